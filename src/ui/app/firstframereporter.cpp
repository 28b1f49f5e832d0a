/*
 * Reports the first painted frame that meets a condition. The event filter sees a paint coming and
 * queues check(), which prints the label, saves the optional grab and emits reported(). Until the
 * condition holds, later paints ask again.
 */
#include "ui/app/firstframereporter.h"

#include <QEvent>
#include <QPixmap>
#include <QWidget>
#include <cstdio>

namespace brisvel::ui {

FirstFrameReporter::FirstFrameReporter(QWidget& widget, QString label, std::function<bool()> condition,
                                       QObject* parent)
    : QObject(parent), m_widget(&widget), m_label(std::move(label)), m_condition(std::move(condition)) {
    m_widget->installEventFilter(this);
}

bool FirstFrameReporter::eventFilter(QObject* watched, QEvent* event) {
    // One queued check serves the paints that arrive before it runs.
    if (!m_reported && !m_checkPending && watched == m_widget && event->type() == QEvent::Paint) {
        // The paint has not happened yet: the condition is asked once it has.
        m_checkPending = true;
        QMetaObject::invokeMethod(this, &FirstFrameReporter::check, Qt::QueuedConnection);
    }
    return false;
}

void FirstFrameReporter::check() {
    m_checkPending = false;
    if (m_reported || !m_condition()) {
        return;
    }
    m_reported = true;
    m_widget->removeEventFilter(this);
    std::fputs((m_label + QLatin1Char('\n')).toUtf8().constData(), stdout);
    // Flushed at once, so a reader on a pipe gets the line before the grab takes its time.
    std::fflush(stdout);
    if (!m_screenshotPath.isEmpty()) {
        m_widget->window()->grab().save(m_screenshotPath, "PNG");
    }
    emit reported();
}

} // namespace brisvel::ui
