/*
 * Works out where a sheet goes and how big it is. fitSize() sets the size before showing; place()
 * takes that size, finds the parent window, screen and frame, and lets the pure calculation in
 * fit() shrink, centre and clamp it.
 */
#include "ui/foundation/sheetgeometry.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace brisvel::ui::sheetgeometry {

QMargins frameOf(const QWidget* widget) {
    if (widget != nullptr && widget->isVisible()) {
        const QRect frame = widget->frameGeometry();
        const QRect client = widget->geometry();
        const QMargins margins(client.left() - frame.left(), client.top() - frame.top(),
                               frame.right() - client.right(), frame.bottom() - client.bottom());
        // No top margin counts as a frame not yet known, so the assumed title bar is used.
        if (margins.top() > 0) {
            return margins;
        }
    }
    return {0, kAssumedTitleBar, 0, 0};
}

namespace {

const QWidget* parentWindow(const QWidget* sheet) {
    const QWidget* parent = sheet->parentWidget();
    return parent != nullptr ? parent->window() : nullptr;
}

} // namespace

QRect fit(QSize preferred, const QRect& available, const std::optional<QRect>& over, const QMargins& frame) {
    const QRect room = available.marginsRemoved(frame);
    // Without room the clamps below would get reversed bounds, so the size is kept and only
    // centring is attempted.
    if (room.width() <= 0 || room.height() <= 0) {
        return {over ? over->center() - QPoint(preferred.width() / 2, preferred.height() / 2) : QPoint(),
                preferred};
    }
    const QSize size = preferred.boundedTo(room.size());
    const QPoint centre = over && over->isValid() ? over->center() : room.center();
    // right() is the last pixel inside: with room 0 to 999 and width 400, x ends at 999 + 1 - 400
    // = 600.
    const int x = std::clamp(centre.x() - size.width() / 2, room.left(), room.right() + 1 - size.width());
    const int y = std::clamp(centre.y() - size.height() / 2, room.top(), room.bottom() + 1 - size.height());
    return {QPoint(x, y), size};
}

QRect availableArea(const QWidget* widget) {
    const QScreen* screen = nullptr;
    if (widget != nullptr) {
        // A sheet is a window itself, so its parent's window decides the screen.
        const QWidget* window = widget->isWindow() && widget->parentWidget() != nullptr
                                    ? widget->parentWidget()->window()
                                    : widget->window();
        screen = window->screen();
    }
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    return screen != nullptr ? screen->availableGeometry() : QRect();
}

void fitSize(QWidget* sheet, QSize preferred) {
    const QRect available = availableArea(sheet);
    const QRect room = available.marginsRemoved(frameOf(nullptr));
    // No screen gives an invalid room, and the preferred size is kept.
    sheet->resize(room.isValid() ? preferred.boundedTo(room.size()) : preferred);
}

void place(QWidget* sheet) {
    const QWidget* parent = parentWindow(sheet);
    std::optional<QRect> over;
    if (parent != nullptr && parent->isVisible() && !parent->isMinimized()) {
        over = parent->geometry();
    }
    // The size the sheet asked for, never below what its layout needs, unless the screen is smaller.
    QSize preferred = sheet->size().expandedTo(sheet->minimumSizeHint());
    if (sheet->layout() == nullptr) {
        preferred = sheet->size();
    }
    // A sheet not yet shown has no known frame of its own, so the parent's stands in.
    const QRect geometry = fit(preferred, availableArea(sheet), over, frameOf(parent));
    sheet->setGeometry(geometry);
}

} // namespace brisvel::ui::sheetgeometry
