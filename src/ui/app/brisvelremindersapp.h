#pragma once

#include "core/list/scenephase.h"
#include "ui/list/reminderlistview.h"

#include <QObject>
#include <QPointer>
#include <chrono>
#include <functional>

// moc cannot parse the coroutine headers; it needs only the class declarations.
#ifndef Q_MOC_RUN
#include <qcoro/qcorotask.h>
#endif

class QSystemTrayIcon;
class QMenu;

namespace brisvel::platform {
class BackgroundRefreshScheduler;
class SystemTimeEvents;
} // namespace brisvel::platform

namespace brisvel::services {
class CalendarEventSource;
} // namespace brisvel::services

namespace brisvel::ui {

class ScenePhaseSource;

// The resident app: the list window, the tray icon that keeps the app running while the window is
// closed ("Abrir Brisvel", "Salir"), and the work that belongs to the app rather than to a screen:
// following the alarm service from launch on, the activation and backgrounding work of every
// scene-phase change, and the background refresh that keeps calendar-event rings planned.
class BrisvelRemindersApp final : public QObject {
    Q_OBJECT

public:
    // The shared objects the app holds.
    struct Objects {
        services::ReminderStore& store;
        services::SettingsStore& settings;
        services::AlarmSyncService& alarms;
        services::CalendarEventSource& calendarEvents;
        platform::BackgroundRefreshScheduler& refreshScheduler;
        // The machine's suspend, resume and clock changes; null: none are followed (tests).
        platform::SystemTimeEvents* timeEvents = nullptr;
        // Awaited before following the alarm service (may be empty): the app's alarms file is read then,
        // and the first pass waits for that read without holding up the event loop.
        std::function<QCoro::Task<>()> alarmsRead = {};
    };

    BrisvelRemindersApp(const Objects& objects, ReminderListView::Hooks hooks, QObject* parent = nullptr);
    ~BrisvelRemindersApp() override;

    // Shows the window (unless `hidden`: started at login), puts the icon in the tray, follows the
    // calendars' changes (a change or a finished read requests a sync, the window shown or not) and runs
    // the work of the first scene phase. Following the alarm service, with its first pass, starts from the
    // event loop once the window has painted its first frame with rows (or its first frame when the list has
    // none; at the latest after kFirstPaintWait).
    void start(bool hidden);
    static constexpr std::chrono::milliseconds kFirstPaintWait{1000};
    // Brings the window up, in front.
    void showWindow();
    // What a later start handed over: nothing (show the window) or a URL (show it and follow the link).
    void handleMessage(const QString& message);
    // "Salir": the process ends; scheduled alarms stay on disk and ring at the next start.
    void quit();

    ReminderListView* window() const { return m_window; }
    ScenePhaseSource* scenePhaseSource() const { return m_phase; }
    QSystemTrayIcon* trayIcon() const { return m_tray; }

    // The work of a change of scene phase.
    void scenePhaseChanged(core::ScenePhase phase);
    // The background refresh: one full sync, then the next refresh when a calendar is chosen.
    static QCoro::Task<> calendarRefreshTask(QPointer<BrisvelRemindersApp> app);

signals:
    // The first frame is on screen (or, started hidden, the event loop runs): once per start, before the
    // first alarm pass. Work that can wait for it starts here.
    void firstFrameShown();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool hasChosenCalendars() const;
    void startFollowingAlarms();

    Objects m_objects;
    ReminderListView* m_window = nullptr;
    ScenePhaseSource* m_phase = nullptr;
    QSystemTrayIcon* m_tray = nullptr;
    QMenu* m_trayMenu = nullptr;
    bool m_quitting = false;
    bool m_phaseDelivered = false;
    bool m_waitingForFirstPaint = false;
    bool m_followingAlarms = false;
};

} // namespace brisvel::ui
