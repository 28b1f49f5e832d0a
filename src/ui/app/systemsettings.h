#pragma once

namespace brisvel::ui {

// Opens the desktop's settings of notifications (GNOME, KDE Plasma, Xfce, whichever is installed).
// Nothing happens when none is found.
void openNotificationSettings();

} // namespace brisvel::ui
