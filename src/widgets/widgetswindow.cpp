/*
 * Builds one view per configuration, lays them in a row and starts the app when a view asks to
 * open its link. Launch results go out as signals, and a failure also shows a warning. The window
 * has no frame, so it paints its own background and handles dragging and closing itself. It
 * reports its closing through closed(), which main() connects to quitting.
 */
#include "widgets/widgetswindow.h"

#include "widgets/widgetview.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>

namespace brisvel::widgets {

namespace {

constexpr int kMargin = 8;
constexpr int kSpacing = 6;

} // namespace

// The provider is used only here, for the timeline, and no reference is kept; main() passes a
// temporary.
WidgetsWindow::WidgetsWindow(const std::vector<WidgetConfiguration>& widgets, WidgetFamily family,
                             AppLauncher launcher, const StaticWidgetProvider& provider, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_launcher(std::move(launcher)), m_timeline(provider.timeline()) {
    setWindowTitle(QStringLiteral("Widgets de Brisvel"));
    setAccessibleName(windowTitle());
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    layout->setSpacing(kSpacing);
    // Ties the window's size to the layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // The widgets show no data: the one entry of the timeline is drawn once and ignored.
    for (const WidgetConfiguration& widget : widgets) {
        // The window is passed as the parent and owns the view, so the unique_ptr must let go of
        // it.
        WidgetView* view = widget.content(family, this).release();
        view->setToolTip(widget.description);
        view->setAccessibleDescription(widget.description);
        connect(view, &WidgetView::openRequested, this, &WidgetsWindow::open);
        layout->addWidget(view, 0, Qt::AlignVCenter);
        m_views.push_back(view);
    }
}

void WidgetsWindow::open(const QUrl& url) {
    qint64 pid = 0;
    if (m_launcher.open(url, &pid)) {
        emit appStarted(url, pid);
        return;
    }
    emit launchFailed(url);
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Brisvel"),
                                QStringLiteral("No se pudo abrir Brisvel."), QMessageBox::Ok, this);
    // An empty path means no program was found; otherwise one was found but did not start.
    box->setInformativeText(
        m_launcher.program().isEmpty()
            ? QStringLiteral("No se encuentra el programa brisvel-reminders. ¿Está instalado?")
            : QStringLiteral("No se pudo iniciar %1.").arg(m_launcher.program()));
    box->setAttribute(Qt::WA_DeleteOnClose);
    // open() returns at once, so the box lives on the heap and deletes itself when closed.
    box->open();
}

void WidgetsWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, QColor(44, 50, 66));
    gradient.setColorAt(1, QColor(26, 29, 40));
    painter.fillRect(rect(), gradient);
    painter.setPen(QColor(255, 255, 255, 36));
    // Half a pixel inwards puts the one-pixel outline on pixel centres, within the window on all
    // four sides.
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

void WidgetsWindow::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    emit closed();
}

void WidgetsWindow::contextMenuEvent(QContextMenuEvent* event) {
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(QStringLiteral("Cerrar"), this, &QWidget::close);
    // popup() does not wait for a choice, hence the heap menu that deletes itself.
    menu->popup(event->globalPos());
}

void WidgetsWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        m_drag.press(this, event->globalPosition().toPoint());
    }
}

void WidgetsWindow::mouseMoveEvent(QMouseEvent* event) {
    // In a move event button() is always NoButton; the held buttons are in buttons().
    if (event->buttons() & Qt::LeftButton) {
        m_drag.move(this, event->globalPosition().toPoint());
    }
}

void WidgetsWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        m_drag.release();
    }
}

} // namespace brisvel::widgets
