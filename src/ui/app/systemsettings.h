#pragma once

namespace brisvel::ui {

// Opens the desktop's settings of notifications (GNOME, KDE Plasma, Xfce, whichever is installed).
// Nothing happens when none is found.
void openNotificationSettings();

// Whether one of those settings programs is installed, so that opening them can show something.
bool canOpenNotificationSettings();

// Opens the desktop's sound settings, where the microphone is chosen (GNOME, KDE Plasma, or the
// PulseAudio volume control). Nothing happens when none is found.
void openSoundSettings();

} // namespace brisvel::ui
