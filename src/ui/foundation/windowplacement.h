#pragma once

#include "ui/foundation/sheetgeometry.h"

#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QSettings;
class QWidget;

namespace brisvel::ui {

// Where a main window opens, and what it remembers of where the user put it.
//
// The first time, the window takes its preferred size, shrunk to fit the available area of its screen
// (the screen less its panels, and less the title bar the window manager adds), and is centred there.
// After that it opens with the size and position the user last gave it, kept in a settings file, brought
// back inside the available area when the screen got smaller or the window would sit off screen. A
// window left maximised opens maximised.
class WindowPlacement final : public QObject {
    Q_OBJECT

public:
    // The window's client area (without the frame) and whether it was maximised.
    struct Saved {
        QRect geometry;
        bool maximized = false;
    };

    // `settingsPath`: the INI file the placement is kept in; empty: "window.conf" in the app's
    // configuration folder.
    WindowPlacement(QWidget* window, QString settingsPath, QSize preferred, QObject* parent = nullptr);
    ~WindowPlacement() override;

    // The available area of the screen; empty: that of the window's screen (the primary one before the
    // window is shown).
    void setAvailableGeometry(std::function<QRect()> available) { m_available = std::move(available); }

    // Places the window (before it is shown): where it was, or at its preferred size, inside the screen.
    void restore();
    // What the settings file holds, if anything.
    std::optional<Saved> saved() const;

    // The client area for a window in `available`, given what was saved (if anything) and the margins
    // of the frame the window manager draws around it.
    static QRect fit(const std::optional<QRect>& saved, const QRect& available, QSize preferred,
                     const QMargins& frame);

    // Until the window has been shown, the frame is not known: a title bar of this height is assumed.
    static constexpr int kAssumedTitleBar = sheetgeometry::kAssumedTitleBar;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void save() const;
    QRect availableGeometry() const;
    QMargins frameMargins() const;

    QPointer<QWidget> m_window;
    std::unique_ptr<QSettings> m_settings; // written back by Qt shortly after a change, and at the end
    QSize m_preferred;
    std::function<QRect()> m_available;
    bool m_restoring = false;
};

} // namespace brisvel::ui
