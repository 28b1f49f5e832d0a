#pragma once

#include <future>

namespace brisvel::platform {

// Starts loading the desktop's font configuration (fontconfig: some fifty configuration files and the
// font caches) on a thread of its own, so that it overlaps the connection to the display instead of
// delaying the first text layout. Wait for the result before Qt first asks for a font (once the
// application object exists): the font database then finds the configuration loaded rather than loading
// a second one alongside.
std::future<void> startFontConfigurationLoad();

} // namespace brisvel::platform
