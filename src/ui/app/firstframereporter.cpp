#include "ui/app/firstframereporter.h"

#include <QEvent>
#include <QWidget>
#include <cstdio>

namespace brisvel::ui {

FirstFrameReporter::FirstFrameReporter(QWidget* widget, QString label, std::function<bool()> condition,
                                       QObject* parent)
    : QObject(parent), m_widget(widget), m_label(std::move(label)), m_condition(std::move(condition)) {
    m_widget->installEventFilter(this);
}

bool FirstFrameReporter::eventFilter(QObject* watched, QEvent* event) {
    if (!m_reported && watched == m_widget && event->type() == QEvent::Paint && m_condition()) {
        m_reported = true;
        m_widget->removeEventFilter(this);
        QMetaObject::invokeMethod(this, &FirstFrameReporter::report, Qt::QueuedConnection);
    }
    return false;
}

void FirstFrameReporter::report() {
    std::fputs((m_label + QLatin1Char('\n')).toUtf8().constData(), stdout);
    std::fflush(stdout);
}

} // namespace brisvel::ui
