#pragma once

#include "core/models/appsettings.h"

class QWidget;

namespace brisvel::ui {

// Where the completion animations play and what shapes them: the window they play over, the stored
// fireworks interaction and the desktop's motion settings, each asked when an animation starts.
class CelebrationStage {
public:
    virtual ~CelebrationStage() = default;
    // The window to play over: the app's active top-level window, or null when the app is not in the
    // foreground (then nothing plays).
    virtual QWidget* hostWindow() const = 0;
    // The fireworks interaction the user chose.
    virtual core::FireworksInteraction fireworksInteraction() const = 0;
    // Whether the desktop asks for reduced motion (may start a fresh read, which a later show sees).
    virtual bool reducedMotion() = 0;
    // Whether the machine saves power, for the scenes that play lighter then.
    virtual bool lowPowerMode() const = 0;
};

} // namespace brisvel::ui
