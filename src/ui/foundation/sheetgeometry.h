#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>
#include <optional>

class QWidget;

namespace brisvel::ui {

// Where a sheet (a dialog over a window of the app) opens and how large it is: its preferred size,
// shrunk to the available area of its screen (the screen less its panels, less the frame the window
// manager adds), over the middle of the window it belongs to, and always wholly inside that area, title
// bar included, so that it can be moved. A sheet whose content is taller than that scrolls inside.
namespace sheetgeometry {

// Until a window has been shown, its frame is not known: a title bar of this height is assumed.
inline constexpr int kAssumedTitleBar = 40;

// The client area of a sheet of `preferred` size in `available`, centred over `over` (the client area
// of the window it belongs to) when there is one, else on `available`; `frame` is what the window
// manager draws around it.
QRect fit(QSize preferred, const QRect& available, const std::optional<QRect>& over, const QMargins& frame);

// The frame around `window` as the window manager draws it once shown; before that (or for none), an
// assumed title bar of kAssumedTitleBar.
QMargins frameOf(const QWidget* window);

// The available area of the screen that `widget` (or its parent window) is on; the primary screen's
// when it has none yet.
QRect availableArea(const QWidget* widget);

// Gives `sheet` its preferred size, shrunk to fit the available area of the screen of its parent window.
// Used in place of resize() by every sheet before it is shown.
void fitSize(QWidget* sheet, QSize preferred);

// Places `sheet` (before it is shown) over the middle of its parent window, inside the available area:
// also when the parent window has just been brought up from the tray and is not on screen yet.
void place(QWidget* sheet);

} // namespace sheetgeometry

} // namespace brisvel::ui
