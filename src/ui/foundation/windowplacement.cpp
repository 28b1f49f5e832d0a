/*
 * Stores a window's client rectangle and maximised flag in an INI file and puts the window back
 * inside the screen's available area. restore() reads the stored values, runs the rectangle
 * through fit() and applies the result. The event filter installed at construction calls save()
 * when the window moves, resizes or changes state. m_restoring links the two paths: while it is
 * up, the events restore() causes are not written back.
 */
#include "ui/foundation/windowplacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QWidget>
#include <algorithm>

namespace brisvel::ui {

namespace {
const QString kGeometryKey = QStringLiteral("window/geometry");
const QString kMaximizedKey = QStringLiteral("window/maximized");
} // namespace

WindowPlacement::WindowPlacement(QWidget* window, QString settingsPath, QSize preferred, QObject* parent)
    : QObject(parent), m_window(window), m_preferred(preferred) {
    if (settingsPath.isEmpty()) {
        settingsPath = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) +
                       QStringLiteral("/window.conf");
    }
    m_settings = std::make_unique<QSettings>(settingsPath, QSettings::IniFormat);
    window->installEventFilter(this);
}

WindowPlacement::~WindowPlacement() = default;

QRect WindowPlacement::fit(const std::optional<QRect>& saved, const QRect& available, QSize preferred,
                           const QMargins& frame) {
    const QRect room = available.marginsRemoved(frame);
    // An empty room means there is no screen, or a frame larger than it; the geometry is then
    // returned without limits, since std::clamp needs a lower bound no greater than the upper one.
    if (room.width() <= 0 || room.height() <= 0) {
        return saved && saved->isValid() ? *saved : QRect(QPoint(0, 0), preferred);
    }
    if (saved && saved->isValid()) {
        const QSize size = saved->size().boundedTo(room.size());
        // The size is bounded first, so the upper limit can't fall below the lower. QRect::right()
        // is left plus width less one, hence the + 1: a window 800 wide saved at x 1800 in a room
        // from 0 to 1919 goes to 1920 - 800 = 1120.
        const int x = std::clamp(saved->x(), room.left(), room.right() + 1 - size.width());
        const int y = std::clamp(saved->y(), room.top(), room.bottom() + 1 - size.height());
        return {QPoint(x, y), size};
    }
    const QSize size = preferred.boundedTo(room.size());
    return {QPoint(room.left() + (room.width() - size.width()) / 2,
                   room.top() + (room.height() - size.height()) / 2),
            size};
}

QRect WindowPlacement::availableGeometry() const {
    if (m_available) {
        return m_available();
    }
    const QScreen* screen =
        m_window && m_window->screen() ? m_window->screen() : QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->availableGeometry() : QRect();
}

QMargins WindowPlacement::frameMargins() const {
    return sheetgeometry::frameOf(m_window.data());
}

std::optional<WindowPlacement::Saved> WindowPlacement::saved() const {
    const QRect geometry = m_settings->value(kGeometryKey).toRect();
    if (!geometry.isValid()) {
        return std::nullopt;
    }
    return Saved{geometry, m_settings->value(kMaximizedKey, false).toBool()};
}

void WindowPlacement::restore() {
    if (!m_window) {
        return;
    }
    m_restoring = true;
    const auto stored = saved();
    const QRect geometry = fit(stored ? std::optional<QRect>(stored->geometry) : std::nullopt,
                               availableGeometry(), m_preferred, frameMargins());
    m_window->setGeometry(geometry);
    // The plain geometry is set first, so that the window has it to return to when the user leaves
    // the maximised state.
    if (stored && stored->maximized) {
        m_window->setWindowState(m_window->windowState() | Qt::WindowMaximized);
    }
    m_restoring = false;
}

void WindowPlacement::save() const {
    if (!m_window || m_restoring || !m_window->isVisible()) {
        return;
    }
    const bool maximized = m_window->isMaximized();
    m_settings->setValue(kMaximizedKey, maximized);
    // In these states the last ordinary geometry stays in the file, so a window left maximised
    // still has a size to go back to next time.
    if (!maximized && !m_window->isMinimized() && !m_window->isFullScreen()) {
        m_settings->setValue(kGeometryKey, m_window->geometry());
    }
}

bool WindowPlacement::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_window) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowStateChange:
            save();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace brisvel::ui
