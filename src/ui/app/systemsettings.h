#pragma once

namespace brisvel::ui {

// Opens the desktop's settings of notifications (GNOME, KDE Plasma, Xfce, whichever is installed).
// Nothing happens when none is found.
void openNotificationSettings();

// Whether one of those settings programs is installed, so that opening them can show something.
bool canOpenNotificationSettings();

} // namespace brisvel::ui
