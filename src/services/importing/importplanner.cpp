#include "services/importing/importplanner.h"

#include "services/stores/reminderstore.h"

#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

namespace brisvel::services {

ImportPlanner::ImportPlanner(std::shared_ptr<const core::ImportPreview> preview, ReminderStore& store,
                             const core::CalendarContext& time, QObject* parent)
    : QObject(parent), m_preview(std::move(preview)), m_store(store), m_time(time) {
    connect(&m_watcher, &QFutureWatcher<Outcome>::finished, this, &ImportPlanner::finish);
    connect(&m_store, &ReminderStore::remindersChanged, this, &ImportPlanner::scheduleRebuild);
    scheduleRebuild();
}

ImportPlanner::~ImportPlanner() {
    m_stop.request_stop();
}

void ImportPlanner::setSkipDuplicates(bool on) {
    if (on != m_skipDuplicates && !m_stopped) {
        m_skipDuplicates = on;
        scheduleRebuild();
    }
}

void ImportPlanner::setAdvancePastDue(bool on) {
    if (on != m_advancePastDue && !m_stopped) {
        m_advancePastDue = on;
        scheduleRebuild();
    }
}

std::vector<core::Reminder> ImportPlanner::remindersForNow() const {
    if (!m_plan) {
        return {};
    }
    std::vector<core::Reminder> reminders = m_plan->reminders;
    if (m_advancePastDue) {
        const core::Date now = m_time.now();
        const core::Calendar calendar = m_planCalendar ? *m_planCalendar : m_time.calendar();
        // Each moved one lies after the plan's time, so the few steps to now are quick.
        for (core::Reminder& reminder : reminders) {
            reminder.rollForward(now, calendar);
        }
    }
    return reminders;
}

void ImportPlanner::stop() {
    m_stopped = true;
    m_stop.request_stop();
    disconnect(&m_store, nullptr, this, nullptr);
    setPlanning(false);
}

void ImportPlanner::scheduleRebuild() {
    if (m_stopped) {
        return;
    }
    setPlanning(true);
    if (m_rebuildScheduled) {
        return;
    }
    m_rebuildScheduled = true;
    QTimer::singleShot(0, this, &ImportPlanner::rebuild);
}

void ImportPlanner::rebuild() {
    m_rebuildScheduled = false;
    if (m_stopped) {
        return;
    }
    // The rebuild running now, if any, is for inputs that are gone.
    m_stop.request_stop();
    m_stop = std::stop_source();
    const core::Date now = m_time.now();
    m_runningCalendar = m_time.calendar();
    // The worker gets copies of everything, and the preview, which nobody changes; even the list of read
    // reminders is taken from it there, so that the window never waits for a copy of a large file.
    m_watcher.setFuture(QtConcurrent::run([preview = m_preview, stored = m_store.reminders(),
                                           skip = m_skipDuplicates, advance = m_advancePastDue, now,
                                           calendar = *m_runningCalendar, stop = m_stop.get_token()] {
        return Outcome{
            core::ImportPlan::build(preview->result.reminders(), stored, skip, advance, now, calendar, stop),
            now};
    }));
}

void ImportPlanner::finish() {
    // A stopped rebuild finishes too; only the result of the latest one, for the inputs as they are,
    // is kept.
    if (m_stopped || m_rebuildScheduled || m_watcher.isCanceled() || m_stop.stop_requested()) {
        return;
    }
    Outcome outcome = m_watcher.future().takeResult();
    m_plan = std::move(outcome.plan);
    m_planTime = outcome.now;
    m_planCalendar = std::move(m_runningCalendar);
    m_runningCalendar.reset();
    setPlanning(false);
    emit planChanged();
}

void ImportPlanner::setPlanning(bool planning) {
    if (planning != m_planning) {
        m_planning = planning;
        emit planningChanged();
    }
}

} // namespace brisvel::services
