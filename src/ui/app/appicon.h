#pragma once

#include <QIcon>

namespace brisvel::ui {

// The app's icon: a white alarm clock on a rounded square in the app's tint. The installed theme icon
// "brisvel-reminders" is used when the desktop has it; this drawing otherwise (the tray, a run from the
// build folder).
//
// `IconSizes::small` draws only the sizes up to 48 pixels (title bars, task bars): enough for the first
// frame, which then does not wait for the large ones (nor send them to the display).
enum class IconSizes { small, all };
QIcon appIcon(IconSizes sizes = IconSizes::all);

} // namespace brisvel::ui
