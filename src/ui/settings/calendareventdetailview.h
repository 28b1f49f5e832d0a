#pragma once

#include "core/foundation/calendarcontext.h"
#include "core/models/syncedcalendarevent.h"

#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <functional>

// moc cannot parse the coroutine headers; it needs only the class declarations.
#ifndef Q_MOC_RUN
#include <qcoro/qcorotask.h>
#endif

class QLabel;
class QPushButton;

namespace brisvel::ui {

class CalendarEventActions;
class FormPage;

// "Evento": the details of one calendar event with its planned rings, "Enterado" to confirm it (the sheet
// closes once the confirmation and its resync are done), and "Abrir en tu aplicación de calendario" to start
// the desktop's calendar application. Links in the notes open only through the app's own handler, and only
// for http, https and mailto addresses.
class CalendarEventDetailView final : public QDialog {
    Q_OBJECT

public:
    struct Dependencies {
        // The event's calendar, the confirmation ("Enterado") with its resync, and the calendar
        // application (its button shown only when it can be opened).
        CalendarEventActions& actions;
        // "Now" for "Enterado" and its footer, and the calendar of the dates shown.
        const core::CalendarContext& time;
        // Opens a link of the notes; empty: the desktop's handler.
        std::function<void(const QUrl&)> openUrl = {};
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
    // The screen's sections, built and wired in the order they are shown (which is the tab order).
    void addTitleSection(FormPage* page);
    void addDateSection(FormPage* page, const core::Date& now, const core::Calendar& calendar);
    void addAcknowledgeSection(FormPage* page);
    void addLocationSection(FormPage* page);
    void addNotesSection(FormPage* page);
    void addAlarmsSection(FormPage* page);
    void addOpenCalendarSection(FormPage* page);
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
