#pragma once

#include <QIcon>

namespace brisvel::ui {

// The app's icon: a white alarm clock on a rounded square in the app's tint. The installed theme icon
// "brisvel-reminders" is used when the desktop has it; this drawing otherwise (the tray, a run from the
// build folder).
QIcon appIcon();

} // namespace brisvel::ui
