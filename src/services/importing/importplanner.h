#pragma once

#include "core/foundation/calendar.h"
#include "core/foundation/calendarcontext.h"
#include "core/foundation/date.h"
#include "core/importing/importplan.h"
#include "core/importing/importpreview.h"
#include "core/models/reminder.h"

#include <QFutureWatcher>
#include <QObject>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

namespace brisvel::services {

class ReminderStore;

// Keeps the plan of an import in step with what it depends on: the reminders read from the file, the
// reminders in the store, the preview's two options, the current time and the user's calendar.
//
// The plan is rebuilt only when an option or the store's reminders change (a burst of changes in one
// pass of the event loop costs one rebuild), never when the screen is drawn. A rebuild runs on a worker
// thread, so a file of tens of thousands of rows, or rows whose repeats lie far in the past, never
// holds up the window; a rebuild overtaken by a newer one is stopped and its result dropped. The time
// is read when a rebuild starts.
class ImportPlanner final : public QObject {
    Q_OBJECT

public:
    // Plans the reminders read into the preview, at the time and in the calendar `time` gives when a
    // rebuild starts. Both options start on; the first rebuild starts from the event loop.
    ImportPlanner(std::shared_ptr<const core::ImportPreview> preview, ReminderStore& store,
                  const core::CalendarContext& time, QObject* parent = nullptr);
    // Stops a running rebuild; its result is dropped.
    ~ImportPlanner() override;

    bool skipDuplicates() const { return m_skipDuplicates; }
    bool advancePastDue() const { return m_advancePastDue; }
    void setSkipDuplicates(bool on);
    void setAdvancePastDue(bool on);

    // The plan for the inputs as they were when the last finished rebuild started; absent until the
    // first one finishes. A plan being rebuilt stays readable meanwhile (isPlanning() tells).
    const std::optional<core::ImportPlan>& plan() const { return m_plan; }
    // The time the plan was made at, and the calendar it was made with.
    core::Date planTime() const { return m_planTime; }
    const std::optional<core::Calendar>& planCalendar() const { return m_planCalendar; }
    // True from a change of the inputs until the plan for them is ready.
    bool isPlanning() const { return m_planning; }
    // The plan is current: built for the inputs as they are now.
    bool isCurrent() const { return m_plan.has_value() && !m_planning; }

    // The planned reminders as they are to be added now. The plan follows its inputs, not the clock: with
    // "advance" on, a repeating reminder that fell due since the plan was made moves on to its next
    // occurrence here, as the plan made now would move it. Empty without a plan.
    std::vector<core::Reminder> remindersForNow() const;

    // Stops following the store and the options: the plan stays as it is. For a preview that imports
    // its plan, so that its own import does not start a rebuild.
    void stop();

signals:
    void planChanged();
    void planningChanged();

private:
    struct Outcome {
        core::ImportPlan plan;
        core::Date now;
    };

    void scheduleRebuild();
    void rebuild();
    void finish();
    void setPlanning(bool planning);

    std::shared_ptr<const core::ImportPreview> m_preview;
    ReminderStore& m_store;
    const core::CalendarContext& m_time;

    bool m_skipDuplicates = true;
    bool m_advancePastDue = true;
    bool m_rebuildScheduled = false;
    bool m_planning = false;
    bool m_stopped = false;
    std::optional<core::ImportPlan> m_plan;
    core::Date m_planTime;
    std::optional<core::Calendar> m_planCalendar;
    std::optional<core::Calendar> m_runningCalendar;

    std::stop_source m_stop;
    QFutureWatcher<Outcome> m_watcher;
};

} // namespace brisvel::services
