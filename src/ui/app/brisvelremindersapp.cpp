#include "ui/app/brisvelremindersapp.h"

#include "core/models/reminder.h"
#include "platform/alarms/systemtimeevents.h"
#include "platform/foundation/backgroundrefreshscheduler.h"
#include "services/alarms/alarmsyncservice.h"
#include "services/calendar/calendareventsource.h"
#include "services/stores/reminderstore.h"
#include "services/stores/settingsstore.h"
#include "ui/app/appicon.h"
#include "ui/app/scenephasesource.h"
#include "ui/foundation/formcontrols.h"
#include "ui/foundation/returnkeyactivation.h"
#include "ui/list/reminderlistmodel.h"
#include "ui/list/reminderrowsview.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>

namespace brisvel::ui {

namespace {

// The launch task: follows the alarm service for the life of the process and runs the first sync.
QCoro::Task<> startObserving(QPointer<services::AlarmSyncService> alarms,
                             std::function<QCoro::Task<>()> alarmsRead) {
    if (alarmsRead) {
        co_await alarmsRead();
    }
    if (alarms) {
        co_await alarms->startObserving();
    }
}

} // namespace

BrisvelRemindersApp::BrisvelRemindersApp(const Objects& objects, ReminderListView::Hooks hooks,
                                         QObject* parent)
    : QObject(parent), m_objects(objects) {
    // Every screen's combo boxes, spin boxes and sliders behave alike (the wheel, their names).
    installFormControls();
    // Return presses the focused button in every window and sheet of the app.
    qApp->installEventFilter(new ReturnKeyActivation(this));
    // "Salir" in the window's menu quits as the tray's does (also where there is no tray).
    hooks.quit = [this] { quit(); };
    m_window = new ReminderListView(objects.store, objects.settings, objects.alarms, std::move(hooks));
    // The small sizes for the first frame; every size once it is shown (startFollowingAlarms).
    m_window->setWindowIcon(appIcon(IconSizes::small));
    m_window->installEventFilter(this);
    m_window->rowsView()->viewport()->installEventFilter(this);
    m_phase = new ScenePhaseSource(*m_window, this);
    // The minute's timer was armed from the first screen's reminders.
    connect(&objects.store, &services::ReminderStore::loaded, m_window, &ReminderListView::refreshClock);
    connect(m_phase, &ScenePhaseSource::phaseChanged, this, &BrisvelRemindersApp::scenePhaseChanged);
    if (objects.timeEvents != nullptr) {
        connect(objects.timeEvents, &platform::SystemTimeEvents::resumed, this, [this] {
            m_window->refreshClock();
            m_phase->notifyResumed();
        });
        connect(objects.timeEvents, &platform::SystemTimeEvents::clockChanged, m_window,
                &ReminderListView::refreshClock);
    }
    connect(&objects.refreshScheduler, &platform::BackgroundRefreshScheduler::refreshDue, this,
            [this](const QString& identifier) {
                if (identifier == services::CalendarEventSource::refreshTaskIdentifier()) {
                    calendarRefreshTask(this);
                }
            });
}

BrisvelRemindersApp::~BrisvelRemindersApp() {
    m_window->rowsView()->viewport()->removeEventFilter(this);
    m_window->removeEventFilter(this);
    delete m_window;
}

void BrisvelRemindersApp::start(bool hidden) {
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        // The window's icon, drawn in the constructor: not drawn again for the tray (which gets the large
        // sizes with the window after the first frame).
        m_tray = new QSystemTrayIcon(m_window->windowIcon(), this);
        m_tray->setToolTip(QStringLiteral("Brisvel"));
        m_trayMenu = new QMenu();
        m_trayMenu->addAction(QStringLiteral("Abrir Brisvel"), this, &BrisvelRemindersApp::showWindow);
        m_trayMenu->addAction(QStringLiteral("Configuración"), this, [this] {
            showWindow();
            m_window->openSettings();
        });
        m_trayMenu->addSeparator();
        m_trayMenu->addAction(QStringLiteral("Salir"), this, &BrisvelRemindersApp::quit);
        m_tray->setContextMenu(m_trayMenu);
        connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) {
                showWindow();
            }
        });
        m_tray->show();
    }
    // The alarms are followed from launch on, also when the window starts hidden; but the first painted
    // frame does not wait for the first alarm pass: it starts once the window has painted (or at the
    // next turn of the event loop when it starts hidden). Meanwhile the alarm service rings what is due
    // on its own timer.
    if (hidden) {
        QTimer::singleShot(0, this, &BrisvelRemindersApp::startFollowingAlarms);
    } else {
        m_waitingForFirstPaint = true;
        QTimer::singleShot(kFirstPaintWait, this, &BrisvelRemindersApp::startFollowingAlarms);
    }
    // The resident app is always running, whether or not its window shows: every change of the calendars,
    // and every background read of them that finishes, leads to a sync from launch on. Started hidden at
    // login, the rings of the events read meanwhile are planned without waiting for the window.
    m_objects.calendarEvents.startObservingStoreChanges();
    connect(
        m_phase, &ScenePhaseSource::phaseChanged, this, [this] { m_phaseDelivered = true; },
        Qt::SingleShotConnection);
    if (!hidden) {
        showWindow();
    }
    // The first scene phase is handled once, also when no change reported it.
    if (!m_phaseDelivered) {
        m_phaseDelivered = true;
        scenePhaseChanged(m_phase->phase());
    }
}

void BrisvelRemindersApp::showWindow() {
    if (m_window->isMinimized()) {
        m_window->showNormal();
    } else {
        m_window->show();
    }
    m_window->raise();
    m_window->activateWindow();
}

void BrisvelRemindersApp::handleMessage(const QString& message) {
    showWindow();
    if (!message.isEmpty()) {
        m_window->handleOpenURL(message);
    }
}

void BrisvelRemindersApp::quit() {
    m_quitting = true;
    m_window->close();
    // exit, not quit: quit() asks every window to close first and is turned down by one that refuses
    // (the alarm window while a card rings, a capture screen while it sends), which would keep the app
    // running through "Salir" and a logout. aboutToQuit still comes, and with it the pending writes.
    QCoreApplication::exit(0);
}

void BrisvelRemindersApp::startFollowingAlarms() {
    m_waitingForFirstPaint = false;
    if (m_followingAlarms) {
        return;
    }
    m_followingAlarms = true;
    const QIcon icon = appIcon(IconSizes::all);
    m_window->setWindowIcon(icon);
    if (m_tray != nullptr) {
        m_tray->setIcon(icon);
    }
    emit firstFrameShown();
    startObserving(QPointer<services::AlarmSyncService>(&m_objects.alarms), m_objects.alarmsRead);
    // The list may show only the first screen's reminders so far: the whole file is read now that this
    // frame is out, and shown once read (unless something needed it before).
    m_objects.store.loadInBackground();
}

bool BrisvelRemindersApp::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint && m_waitingForFirstPaint &&
        watched == (m_window->model()->rowCount() > 0
                        ? static_cast<QObject*>(m_window->rowsView()->viewport())
                        : static_cast<QObject*>(m_window))) {
        // The first frame that shows what the list holds: its rows, or the window when it has none.
        // Queued: it runs once this frame is painted and shown.
        m_waitingForFirstPaint = false;
        QMetaObject::invokeMethod(this, &BrisvelRemindersApp::startFollowingAlarms, Qt::QueuedConnection);
    }
    if (watched == m_window && event->type() == QEvent::Close && !m_quitting) {
        // Closing the window keeps the app running, so alarms keep ringing: to the tray when there is
        // one, else to the task bar.
        event->ignore();
        if (m_tray != nullptr && m_tray->isVisible()) {
            m_window->hide();
        } else {
            m_window->showMinimized();
        }
        return true;
    }
    return QObject::eventFilter(watched, event);
}

bool BrisvelRemindersApp::hasChosenCalendars() const {
    return !m_objects.settings.stored().calendarAlarms.calendarIDs.empty();
}

void BrisvelRemindersApp::scenePhaseChanged(core::ScenePhase phase) {
    const bool active = phase == core::ScenePhase::active;
    if (active) {
        m_window->refreshClock();
    }
    const core::ScenePhaseWork work =
        core::scenePhaseWork(phase, hasChosenCalendars(), m_objects.calendarEvents.isObserving());
    if (work.scheduleBackgroundRefresh) {
        m_objects.calendarEvents.scheduleBackgroundRefresh();
    }
    if (work.refreshCalendars) {
        m_objects.calendarEvents.refresh();
    }
    if (work.startCalendarObservation) {
        m_objects.calendarEvents.startObservingStoreChanges();
    }
    if (work.rearmOverdue) {
        m_objects.store.rearmOverdue(m_objects.alarms.alertingAlarmIDs());
    }
    if (work.requestSync) {
        m_objects.alarms.requestSync();
    }
    // Outside requests wait for the active scene.
    m_window->setSceneActive(active);
}

QCoro::Task<> BrisvelRemindersApp::calendarRefreshTask(QPointer<BrisvelRemindersApp> app) {
    if (!app) {
        co_return;
    }
    QPointer<services::AlarmSyncService> alarms(&app->m_objects.alarms);
    co_await alarms->sync();
    if (app && app->hasChosenCalendars()) {
        app->m_objects.calendarEvents.scheduleBackgroundRefresh();
    }
}

} // namespace brisvel::ui
