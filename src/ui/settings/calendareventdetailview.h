#pragma once

#include "core/foundation/calendar.h"
#include "core/foundation/clock.h"
#include "core/models/syncedcalendarevent.h"

#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <optional>

// moc cannot parse the coroutine headers; it needs only the class declarations.
#ifndef Q_MOC_RUN
#include <qcoro/qcorotask.h>
#endif

class QLabel;
class QPushButton;

namespace brisvel::platform {
struct EventCalendar;
}

namespace brisvel::ui {

// "Evento": the details of one calendar event with its planned rings, "Enterado" to confirm it (the sheet
// closes once the confirmation and its resync are done), and "Abrir en tu aplicación de calendario" to start
// the desktop's calendar application. Links in the notes open only through the app's own handler, and only
// for http, https and mailto addresses.
class CalendarEventDetailView final : public QDialog {
    Q_OBJECT

public:
    struct Dependencies {
        // The event's calendar among the known ones.
        std::function<std::optional<platform::EventCalendar>(const std::string& calendarID)> calendarLookup;
        // The confirmation ("Enterado") with its resync.
        std::function<QCoro::Task<>(const core::CalendarEventSnapshot&)> acknowledge;
        // Starts the calendar application; empty or `canOpenCalendar` false: the button is not shown.
        std::function<void()> openCalendar;
        std::function<bool()> canOpenCalendar;
        // Opens a link of the notes; the desktop's handler by default.
        std::function<void(const QUrl&)> openUrl;
        const core::Clock* clock = nullptr;       // required
        std::function<core::Calendar()> calendar; // the host's current calendar when empty
    };

    CalendarEventDetailView(core::SyncedCalendarEvent event, Dependencies dependencies,
                            QWidget* parent = nullptr);

    QPushButton* acknowledgeButton() const { return m_acknowledge; }
    QPushButton* openCalendarButton() const { return m_openCalendar; }
    QLabel* notesLabel() const { return m_notes; }
    QLabel* confirmationFooter() const { return m_footer; }
    // Reads the clock again for "Enterado" and its footer (done at the start of every minute).
    void refreshNow();
    // The handler of a click on a link of the notes.
    void openLink(const QString& link);
    // The texts shown, in order, for tests.
    QStringList shownTexts() const;

    // The notes as rich text: the text escaped, its links made into anchors.
    static QString linkifiedText(const QString& notes);

private:
    void armMinuteTimer();
    static QCoro::Task<> acknowledgeAndClose(QPointer<CalendarEventDetailView> view);

    core::SyncedCalendarEvent m_event;
    Dependencies m_dependencies;
    QPushButton* m_acknowledge = nullptr;
    QPushButton* m_openCalendar = nullptr;
    QLabel* m_footer = nullptr;
    QLabel* m_notes = nullptr;
    QTimer m_minuteTimer;
    bool m_acknowledging = false;
};

} // namespace brisvel::ui
