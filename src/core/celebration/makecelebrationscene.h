#pragma once

#include "core/celebration/celebrationscene.h"
#include "core/models/appsettings.h"

#include <memory>

namespace brisvel::core {

// A new scene for the animation, not yet configured; none for `off`.
std::shared_ptr<CelebrationScene> makeCelebrationScene(CompletionAnimation animation, Vec2 size,
                                                       CelebrationEnvironment environment);

// The picker's symbol and one-line description of each animation.
std::string_view symbolName(CompletionAnimation animation);
std::string_view summary(CompletionAnimation animation);

} // namespace brisvel::core
