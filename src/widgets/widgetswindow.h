#pragma once

#include "widgets/applauncher.h"
#include "widgets/staticwidgetprovider.h"
#include "widgets/widgetconfiguration.h"
#include "widgets/windowdrag.h"

#include <QWidget>
#include <vector>

namespace brisvel::widgets {

class WidgetView;

// The launcher's window: frameless, above other windows where the window manager allows it, showing the
// given widgets side by side in one form. A click on a widget starts the app on its link; dragging
// anywhere moves the window; its context menu closes it.
class WidgetsWindow final : public QWidget {
    Q_OBJECT

public:
    WidgetsWindow(const std::vector<WidgetConfiguration>& widgets, WidgetFamily family, AppLauncher launcher,
                  const StaticWidgetProvider& provider, QWidget* parent = nullptr);

    const std::vector<WidgetView*>& views() const { return m_views; }
    // What the provider gave to draw: one entry, never reloaded.
    const StaticWidgetTimeline& timeline() const { return m_timeline; }

signals:
    // The app was started on this link, as process `pid`.
    void appStarted(const QUrl& url, qint64 pid);
    // The app did not start for this link (the user is told too).
    void launchFailed(const QUrl& url);
    // The window was closed (its menu's "Cerrar", or the window manager).
    void closed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void open(const QUrl& url);

    AppLauncher m_launcher;
    StaticWidgetTimeline m_timeline;
    std::vector<WidgetView*> m_views;
    WindowDrag m_drag;
};

} // namespace brisvel::widgets
