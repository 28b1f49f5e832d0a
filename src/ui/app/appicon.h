#pragma once

#include <QIcon>

namespace brisvel::ui {

// The app's icon: a white alarm clock on a rounded square in the app's tint. The installed theme icon
// "brisvel-reminders" is used when the desktop has it; this drawing otherwise (the tray, a run from the
// build folder).
//
// `IconSizes::small` draws only the sizes up to 48 pixels (title bars, task bars), and does not look in
// the icon theme: enough for the first frame, which then waits neither for the large sizes (nor sends
// them to the display) nor for reading the theme's index.
enum class IconSizes { small, all };
QIcon appIcon(IconSizes sizes = IconSizes::all);

} // namespace brisvel::ui
