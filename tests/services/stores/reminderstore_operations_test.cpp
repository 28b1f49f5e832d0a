// The operations of the reminder store: what each changes, records for undo, saves and requests.
#include "core/list/datelabels.h"
#include "reminderstorefixture.h"
#include "services/stores/undoablechange.h"
#include "support/signalcounter.h"

#include <algorithm>

using namespace brisvel;
using namespace brisvel::testing;
using core::Reminder;
using core::Uuid;
using services::ReminderStore;

namespace {
// Drives a single ReminderStore through its public operations and, after each, checks the list,
// the undo record, the file and the number of sync requests. SetUp puts four reminders in the
// store; a test then calls m_sync.reset() and markFile() before a step, so that
// expectSavedAndSynced or expectUntouched judges that step alone. No test moves the clock: it
// stands at 9:00 on day 10, and expected times such as at(10, 9, 10) are counted from there. Where
// a call must leave the undo record alone, the test keeps a copy of the record and compares it
// afterwards.
std::vector<Uuid> ids(const std::vector<Reminder>& reminders) {
    std::vector<Uuid> out;
    for (const Reminder& reminder : reminders) {
        out.push_back(reminder.id);
    }
    return out;
}

// Every call draws a new random id, so a test that needs the same alarm twice has to keep the
// returned value, as forA and forB do, rather than call this again with the same date.
core::ScheduledAlarm alarm(core::Date fireDate) {
    return {Uuid::random(), fireDate, "firma"};
}
} // namespace

// A store holding four reminders, A to D, saved once; counters reset.
class ReminderStoreOperations : public ReminderStoreTest {
protected:
    void SetUp() override {
        m_store = makeStore();
        // All four fall due after 9:00, the time on the clock, so the import finds none overdue
        // and sets no retryFrom on them.
        m_a = reminder("A", at(10, 10));
        m_b = reminder("B", at(10, 11));
        m_c = reminder("C", at(10, 12));
        m_d = reminder("D", at(10, 13));
        // Imported rather than added with addAll because an import records nothing for undo, so
        // each test starts with undoable() empty.
        m_store->importReminders({m_a, m_b, m_c, m_d});
        // The reset and the mark come after the import, or its own save would count against the
        // first step of every test.
        m_sync.reset();
        markFile();
    }

    // Returns a reference into the store's own list, so take a copy before calling anything that
    // changes the list. If two reminders share an id, the first one is returned; an unknown id
    // throws, which fails the test at once instead of letting it go on with no reminder.
    const Reminder& stored(Uuid id) const {
        for (const Reminder& reminder : m_store->reminders()) {
            if (reminder.id == id) {
                return reminder;
            }
        }
        throw std::runtime_error("no such reminder");
    }
    // An empty string stands for no record, so comparing with an expected message fails cleanly
    // rather than reading an empty optional.
    QString undoMessage() const { return m_store->undoable() ? m_store->undoable()->message : QString(); }
    // Neither saved nor requested a sync since the set-up (or the last mark).
    void expectUntouched() const {
        EXPECT_FALSE(savedSinceMark());
        EXPECT_EQ(m_sync.requests(), 0);
    }
    void expectSavedAndSynced() const {
        EXPECT_TRUE(savedSinceMark());
        // The file holds exactly the list's text (the store re-encodes only changed reminders).
        EXPECT_EQ(fileBytes(), QByteArray::fromStdString(core::encodeReminderArray(m_store->reminders())));
        // Equal bytes do not show that the text can be read back; this decodes the file and
        // compares the reminders themselves.
        EXPECT_EQ(fileReminders(), m_store->reminders());
        // Exactly one request, so call this after a single operation since the last
        // m_sync.reset(); two syncing operations would count 2 and fail.
        EXPECT_EQ(m_sync.requests(), 1);
    }

    std::unique_ptr<ReminderStore> m_store;
    // The reminders as SetUp built them. Later operations change the store's list and not these,
    // so use them for their ids and read the present state through stored().
    Reminder m_a, m_b, m_c, m_d;
};

TEST_F(ReminderStoreOperations, addAppendsWithoutUndoRecordAndAddAllRecordsItsCount) {
    const Reminder single = reminder("Uno", at(11, 9));
    m_store->add(single);
    EXPECT_EQ(m_store->reminders().back(), single);
    EXPECT_FALSE(m_store->undoable());
    expectSavedAndSynced();

    // No test for an existing id: a second reminder with the same id is appended too.
    Reminder sameID = m_a;
    sameID.title = "A otra vez";
    m_sync.reset();
    markFile();
    m_store->add(sameID);
    EXPECT_EQ(m_store->reminders().back(), sameID);
    expectSavedAndSynced();
    m_store->deleteReminders({m_a.id});
    // Uses up the delete's record. The loop below takes its own list before each batch, so it does
    // not depend on how the two reminders sharing an id come back.
    m_store->undo();

    struct Case {
        std::size_t count;
        const char* message;
    };
    // One reminder gets the singular text without a number; three get the plural text with the
    // count in front.
    for (const Case& c : {Case{1, "Recordatorio agregado"}, Case{3, "3 recordatorios agregados"}}) {
        std::vector<Reminder> batch;
        for (std::size_t i = 0; i < c.count; ++i) {
            batch.push_back(reminder("Lote " + std::to_string(i), at(12, 9)));
        }
        const auto before = m_store->reminders();
        m_store->addAll(batch);
        ASSERT_TRUE(m_store->undoable());
        EXPECT_EQ(undoMessage(), QString::fromUtf8(c.message));
        // A record keeps the former state of changed reminders in previous and the new ones in
        // added. Adding changes no existing reminder, so previous is empty and undo has only to
        // remove what added lists.
        EXPECT_TRUE(m_store->undoable()->previous.empty());
        EXPECT_EQ(m_store->undoable()->added.size(), c.count);
        m_store->undo();
        EXPECT_EQ(m_store->reminders(), before); // exactly the added ones are gone
    }

    m_sync.reset();
    markFile();
    // Empty input has to return before the save and the sync request, for addAll and
    // importReminders alike.
    m_store->addAll({});
    m_store->importReminders({});
    expectUntouched();
}

TEST_F(ReminderStoreOperations, addAllAndImportReArmOverdueReminders) {
    // Turned off before the reminders go in, since the expectations below rest on nothing being
    // left to ring once the due time has passed.
    m_followUp.isEnabled = false;
    Reminder overdue = reminder("Vencido", at(10, 8));
    m_store->addAll({overdue});
    // Due an hour ago with nothing left to ring: rings again at the end of the current minute.
    EXPECT_EQ(stored(overdue.id).retryFrom, at(10, 9, 1));

    Reminder imported = reminder("Importado", at(9, 8));
    const auto record = m_store->undoable();
    m_store->importReminders({imported});
    // Due a day earlier than the first one, yet re-armed for the same 9:01: the retry time is
    // counted from now, not from the due date.
    EXPECT_EQ(stored(imported.id).retryFrom, at(10, 9, 1));
    EXPECT_EQ(m_store->undoable(), record); // importing records nothing and keeps the record
}

TEST_F(ReminderStoreOperations, updateKeepsStoredAlarmsAndTellsEditsFromCompletions) {
    m_store->applyScheduledAlarms({{m_a.id, {alarm(at(10, 10))}}});
    const auto alarms = stored(m_a.id).scheduledAlarms;
    m_sync.reset();
    markFile();

    // A copy that differs only in its alarms changes nothing.
    Reminder onlyAlarms = stored(m_a.id);
    onlyAlarms.scheduledAlarms = {alarm(at(11, 11))};
    m_store->update(onlyAlarms);
    expectUntouched();
    EXPECT_FALSE(m_store->undoable());

    Reminder renamed = stored(m_a.id);
    renamed.title = "A cambiado";
    // The caller's copy arrives without alarms; update must ignore that and keep the stored ones,
    // as checked below.
    renamed.scheduledAlarms.clear();
    m_store->update(renamed);
    EXPECT_EQ(undoMessage(), QStringLiteral("Recordatorio modificado"));
    EXPECT_EQ(stored(m_a.id).title, "A cambiado");
    EXPECT_EQ(stored(m_a.id).scheduledAlarms, alarms);
    expectSavedAndSynced();

    Reminder completed = stored(m_b.id);
    // Goes through the same update call as the rename above; the completion fields being filled in
    // is what selects the other message.
    completed.completedAt = m_clock.now();
    completed.lastCompletedAt = m_clock.now();
    m_store->update(completed);
    EXPECT_EQ(undoMessage(), QStringLiteral("Recordatorio completado"));

    // Undo brings the old fields back but keeps the alarms the reminder has now.
    Reminder edited = stored(m_c.id);
    edited.note = "nota";
    m_store->update(edited);
    // Written after the edit was recorded, so the record knows only the earlier alarms. Undo must
    // not bring those back over the newer ones.
    m_store->applyScheduledAlarms({{m_c.id, {alarm(at(10, 12))}}});
    const auto newAlarms = stored(m_c.id).scheduledAlarms;
    m_store->undo();
    EXPECT_EQ(stored(m_c.id).note, "");
    EXPECT_EQ(stored(m_c.id).scheduledAlarms, newAlarms);

    m_sync.reset();
    markFile();
    Reminder stranger = reminder("Nadie", at(10, 10));
    // An id not in the list is ignored, not added as a new reminder.
    m_store->update(stranger);
    expectUntouched();
}

TEST_F(ReminderStoreOperations, completeRecordsTheCompletionMessage) {
    m_store->complete(m_a.id);
    EXPECT_EQ(stored(m_a.id).completedAt, m_clock.now());
    EXPECT_EQ(undoMessage(), QStringLiteral("Recordatorio completado"));
    expectSavedAndSynced();

    Reminder daily = reminder("Pastilla", at(10, 9));
    // A repeating reminder is not closed by completing it: the due date moves from day 10 at 9:00
    // to day 11 at 9:00, completedAt stays empty and only lastCompletedAt tells that it was done.
    daily.repeatRule = core::RepeatRule(); // every day at 9:00
    m_store->add(daily);
    m_store->complete(daily.id);
    const Reminder& moved = stored(daily.id);
    EXPECT_FALSE(moved.completedAt);
    EXPECT_EQ(moved.dueDate, at(11, 9));
    EXPECT_EQ(moved.lastCompletedAt, m_clock.now());
    // The date part is built with the same relativeDateText call arguments the message needs, so
    // this checks the prefix and the date chosen, not the wording of the label.
    EXPECT_EQ(undoMessage(),
              QStringLiteral("Completado · siguiente ") +
                  QString::fromStdString(core::relativeDateText(at(11, 9), m_clock.now(), calendar())));
}

TEST_F(ReminderStoreOperations, markPendingReopensAndIgnoresUnknownIds) {
    m_store->markPending(m_b.id); // not completed: still recorded and saved
    EXPECT_EQ(undoMessage(), QStringLiteral("Marcado como pendiente"));
    expectSavedAndSynced();

    m_store->complete(m_b.id);
    const Reminder completed = stored(m_b.id);
    m_store->markPending(m_b.id);
    EXPECT_FALSE(stored(m_b.id).completedAt);
    // Reopening clears completedAt alone; the last completion time and the due date stay as
    // completing left them.
    EXPECT_EQ(stored(m_b.id).lastCompletedAt, completed.lastCompletedAt);
    EXPECT_EQ(stored(m_b.id).dueDate, completed.dueDate);

    const auto record = m_store->undoable();
    m_sync.reset();
    markFile();
    m_store->markPending(Uuid::random());
    expectUntouched();
    EXPECT_EQ(m_store->undoable(), record);
}

TEST_F(ReminderStoreOperations, snoozeMovesTheDueDateFromNow) {
    struct Case {
        std::int64_t value;
        core::TimeAmount::Unit unit;
        core::Date due;
        const char* message;
    };
    const Case cases[] = {
        {10, core::TimeAmount::Unit::minute, at(10, 9, 10), "Se recordará en 10 minutos"},
        {1, core::TimeAmount::Unit::hour, at(10, 10), "Se recordará en 1 hora"},
        {1, core::TimeAmount::Unit::week, at(17, 9), "Se recordará en 1 semana"},
    };
    // Every case snoozes the same reminder, which shows that the time is counted from now and not
    // from the due date. After the first case it is due at 9:10, yet one hour more gives 10:00,
    // not 10:10.
    for (const Case& c : cases) {
        Reminder retrying = stored(m_a.id);
        // Set anew for each case, so that the check below sees the snooze clear it; a retry time
        // left behind would outlive the new due date.
        retrying.retryFrom = at(10, 8);
        m_store->update(retrying);
        m_store->snooze(m_a.id, c.value, c.unit, true);
        EXPECT_EQ(stored(m_a.id).dueDate, c.due);
        EXPECT_FALSE(stored(m_a.id).retryFrom);
        EXPECT_EQ(undoMessage(), QString::fromUtf8(c.message));
    }

    const auto record = m_store->undoable();
    m_sync.reset();
    markFile();
    // The last argument decides whether the snooze is recorded for undo. With false the due date
    // still moves, from 11:00 to 9:05, and is saved and synced, but the earlier record stays in
    // place.
    m_store->snooze(m_b.id, 5, core::TimeAmount::Unit::minute, false);
    EXPECT_EQ(stored(m_b.id).dueDate, at(10, 9, 5));
    EXPECT_EQ(m_store->undoable(), record);
    expectSavedAndSynced();

    m_sync.reset();
    markFile();
    m_store->snooze(Uuid::random(), 5, core::TimeAmount::Unit::minute, true);
    expectUntouched();
    EXPECT_EQ(m_store->undoable(), record);
}

TEST_F(ReminderStoreOperations, deleteRecordsCountAndUndoPutsRemindersBackInPlace) {
    // Gives B an alarm first, so that the check at the end, that it comes back without alarms, has
    // something to lose.
    m_store->applyScheduledAlarms({{m_b.id, {alarm(at(10, 11))}}});
    m_sync.reset();
    markFile();

    const auto record = m_store->undoable();
    // When no id matches, nothing is recorded, so the earlier undo stays available.
    m_store->deleteReminders({Uuid::random(), Uuid::random()});
    expectUntouched();
    EXPECT_EQ(m_store->undoable(), record);

    m_store->deleteReminders({m_b.id});
    EXPECT_EQ(undoMessage(), QStringLiteral("Recordatorio eliminado"));
    expectSavedAndSynced();
    m_store->undo();

    // Ids out of list order, one of them unknown: the message counts the 3 reminders removed, not
    // the 4 ids passed.
    m_store->deleteReminders({m_d.id, m_b.id, m_a.id, Uuid::random()});
    EXPECT_EQ(undoMessage(), QStringLiteral("3 recordatorios eliminados"));
    EXPECT_EQ(ids(m_store->reminders()), std::vector<Uuid>{m_c.id});
    // add makes no record, so the undo below still reverts the delete. The three go back to their
    // old places around C and E stays last: A, B, C, D, E.
    m_store->add(reminder("E", at(10, 14)));
    m_store->undo();
    const std::vector<Uuid> expected{m_a.id, m_b.id, m_c.id, m_d.id};
    // Must be an ASSERT: the next line forms begin() + 4, which is only valid with at least four
    // elements.
    ASSERT_EQ(m_store->reminders().size(), 5u);
    EXPECT_EQ(ids({m_store->reminders().begin(), m_store->reminders().begin() + 4}), expected);
    EXPECT_TRUE(stored(m_b.id).scheduledAlarms.empty()); // restored without its old alarms
    EXPECT_FALSE(m_store->undoable());
}

TEST_F(ReminderStoreOperations, deleteCompletedRemovesOnlyCompletedReminders) {
    // With nothing completed there is nothing to delete, and no record may appear.
    m_store->deleteCompleted();
    EXPECT_FALSE(m_store->undoable());
    m_store->complete(m_a.id);
    m_store->complete(m_c.id);
    m_store->deleteCompleted();
    EXPECT_EQ(ids(m_store->reminders()), (std::vector<Uuid>{m_b.id, m_d.id}));
    // The delete's record has replaced that of the second completion, since the store holds a
    // single record.
    EXPECT_EQ(undoMessage(), QStringLiteral("2 recordatorios eliminados"));
}

TEST_F(ReminderStoreOperations, checklistNoteAndMutate) {
    const core::ChecklistItem item{Uuid::random(), "Leche", false};
    m_store->setChecklist(m_a.id, std::vector<core::ChecklistItem>{item});
    expectSavedAndSynced();
    m_sync.reset();
    markFile();
    m_store->setChecklist(m_a.id, stored(m_a.id).checklist); // not compared: saved again
    expectSavedAndSynced();

    // The three toggles below share this one reset, hence the 3 requests expected at the end,
    // while the file is marked again only before the last toggle.
    m_sync.reset();
    m_store->toggleChecklistItem(m_a.id, item.id);
    EXPECT_TRUE(stored(m_a.id).checklist->front().isDone);
    m_store->toggleChecklistItem(m_a.id, item.id);
    EXPECT_FALSE(stored(m_a.id).checklist->front().isDone);
    markFile();
    m_store->toggleChecklistItem(m_b.id, item.id); // no checklist: unchanged, still saved
    EXPECT_TRUE(savedSinceMark());
    EXPECT_EQ(m_sync.requests(), 3);

    m_sync.reset();
    markFile();
    // The note is trimmed at both ends before it is stored.
    m_store->setNote(m_b.id, "  \n Comprar pan\t ");
    EXPECT_EQ(stored(m_b.id).note, "Comprar pan");
    EXPECT_TRUE(savedSinceMark());
    // Unlike the checklist operations, a new note is saved without asking for a sync.
    EXPECT_EQ(m_sync.requests(), 0);
    markFile();
    // Trimming comes before the comparison: this text becomes "Comprar pan", equals the stored
    // note, and so nothing is saved.
    m_store->setNote(m_b.id, "Comprar pan \n");
    EXPECT_FALSE(savedSinceMark());

    // nullopt takes the checklist away altogether, which is not the same as an empty one:
    // moveIntoChecklist accepts a target with an empty checklist and refuses one with none.
    m_store->setChecklist(m_b.id, std::nullopt);
    EXPECT_FALSE(stored(m_b.id).checklist);
    m_sync.reset();
    markFile();
    // mutate cannot tell whether the function changed anything, so even an empty one saves and
    // asks for a sync.
    m_store->mutate(m_c.id, [](Reminder&) {});
    expectSavedAndSynced();
}

TEST_F(ReminderStoreOperations, moveIntoChecklistTurnsTheSourceIntoAnItemOfTheTarget) {
    Reminder target = stored(m_b.id);
    // Empty but present, which is enough to make B a valid target; the same on C below is enough
    // to bar it as a source.
    target.checklist = std::vector<core::ChecklistItem>{};
    // Stored through update, which keeps the outer spaces; setNote would have trimmed them and the
    // note checks below would prove less.
    target.note = " Lista de la compra \n";
    m_store->update(target);
    m_store->setNote(m_a.id, "\tMarca blanca ");
    Reminder withChecklist = stored(m_c.id);
    withChecklist.checklist = std::vector<core::ChecklistItem>{};
    m_store->update(withChecklist);
    m_sync.reset();
    markFile();
    const auto record = m_store->undoable();

    // Cases that do nothing: onto itself, a source with a checklist, a target without one, no target.
    m_store->moveIntoChecklist(m_a.id, "x", m_a.id);
    m_store->moveIntoChecklist(m_c.id, "x", m_b.id);
    m_store->moveIntoChecklist(m_a.id, "x", m_d.id);
    m_store->moveIntoChecklist(m_a.id, "x", Uuid::random());
    m_store->moveIntoChecklist(Uuid::random(), "x", m_b.id);
    expectUntouched();
    EXPECT_EQ(m_store->undoable(), record);

    const auto before = m_store->reminders();
    m_store->moveIntoChecklist(m_a.id, "Yogur", m_b.id);
    EXPECT_EQ(undoMessage(), QStringLiteral("Agregado a «B»"));
    EXPECT_EQ(ids(m_store->reminders()), (std::vector<Uuid>{m_b.id, m_c.id, m_d.id}));
    ASSERT_EQ(stored(m_b.id).checklist->size(), 1u);
    EXPECT_EQ(stored(m_b.id).checklist->front().title, "Yogur");
    EXPECT_FALSE(stored(m_b.id).checklist->front().isDone);
    // The target's note is trimmed, then a blank line and the source's note follow. A's note was
    // already trimmed to "Marca blanca" by setNote.
    EXPECT_EQ(stored(m_b.id).note, "Lista de la compra\n\nMarca blanca");
    expectSavedAndSynced();

    m_store->undo();
    // The move removes A and changes B in one record, so a single undo restores both, B's
    // untrimmed note included.
    EXPECT_EQ(m_store->reminders(), before);

    // An empty source note leaves the target's note exactly as it was.
    m_store->moveIntoChecklist(m_d.id, "Huevos", m_b.id);
    EXPECT_EQ(stored(m_b.id).note, " Lista de la compra \n");
}

TEST_F(ReminderStoreOperations, rearmOverdueSkipsRingingRemindersAndSavesOnlyOnChange) {
    m_followUp.isEnabled = false;
    Reminder ringing = reminder("Sonando", at(10, 8));
    Reminder overdue = reminder("Vencido", at(10, 8));
    m_store->importReminders({ringing, overdue});
    // Both were re-armed on import; put them back to overdue with nothing to ring.
    Reminder clearRinging = stored(ringing.id);
    clearRinging.retryFrom.reset();
    Reminder clearOverdue = stored(overdue.id);
    clearOverdue.retryFrom.reset();
    m_store->update(clearRinging);
    m_store->update(clearOverdue);
    // Comes after the updates and gives only one reminder an alarm; the other has none, which is
    // the sole difference that matters to the call below.
    m_store->applyScheduledAlarms({{ringing.id, {alarm(at(10, 8))}}});
    m_sync.reset();
    markFile();

    const auto held = m_store->snapshot();
    // Takes the ids of ringing alarms, not of reminders. A reminder that owns one of them is
    // passed over, so only the other gets a retry time, 9:01.
    m_store->rearmOverdue({stored(ringing.id).scheduledAlarms.front().id});
    EXPECT_FALSE(stored(ringing.id).retryFrom);
    EXPECT_EQ(stored(overdue.id).retryFrom, at(10, 9, 1));
    const auto heldOverdue = std::find_if(held->begin(), held->end(),
                                          [&](const Reminder& shared) { return shared.id == overdue.id; });
    ASSERT_NE(heldOverdue, held->end());
    EXPECT_FALSE(heldOverdue->retryFrom) << "a list shared before the change stays as it was";
    expectSavedAndSynced();

    m_sync.reset();
    markFile();
    m_store->rearmOverdue({}); // no longer ringing: re-armed now
    EXPECT_EQ(stored(ringing.id).retryFrom, at(10, 9, 1));
    expectSavedAndSynced();

    m_sync.reset();
    markFile();
    const auto unchanged = m_store->snapshot();
    m_store->rearmOverdue({}); // nothing left to change
    expectUntouched();
    // Compares the shared pointers, not the contents: an equal list in a new copy would fail here.
    EXPECT_EQ(m_store->snapshot(), unchanged) << "nothing to change copies nothing";
}

TEST_F(ReminderStoreOperations, applyScheduledAlarmsWritesBackWithoutAskingForASync) {
    SignalCounter changes(m_store.get(), &ReminderStore::remindersChanged);
    const std::vector<core::ScheduledAlarm> forA{alarm(at(10, 10)), alarm(at(10, 10, 1))};
    const std::vector<core::ScheduledAlarm> forB{alarm(at(10, 11))};
    m_store->applyScheduledAlarms({{m_a.id, forA}, {m_b.id, forB}});
    EXPECT_EQ(stored(m_a.id).scheduledAlarms, forA);
    EXPECT_EQ(stored(m_b.id).scheduledAlarms, forB);
    EXPECT_TRUE(savedSinceMark());
    // The alarm records are what the sync writes back, so a request from here would make each sync
    // bring on another.
    EXPECT_EQ(m_sync.requests(), 0);
    // Two reminders changed but one notification: the map is applied as a whole.
    EXPECT_EQ(changes.take(), 1);

    // The same map again: no notification, no save.
    markFile();
    m_store->applyScheduledAlarms({{m_a.id, forA}, {m_b.id, forB}});
    EXPECT_FALSE(savedSinceMark());
    EXPECT_EQ(changes.take(), 0);

    // A reminder missing from the map loses its records; an empty map empties every reminder.
    m_store->applyScheduledAlarms({{m_a.id, forA}});
    EXPECT_TRUE(stored(m_b.id).scheduledAlarms.empty());
    EXPECT_EQ(stored(m_a.id).scheduledAlarms, forA);
    m_store->applyScheduledAlarms({});
    EXPECT_TRUE(stored(m_a.id).scheduledAlarms.empty());
    // The file must be emptied of alarms too, not just the list in memory.
    EXPECT_TRUE(fileReminders().front().scheduledAlarms.empty());
    EXPECT_EQ(m_sync.requests(), 0);
    EXPECT_FALSE(m_store->undoable());
}

TEST_F(ReminderStoreOperations, undoRecordIsReplacedDismissedOnlyByItsOwnIdAndUndoneOnce) {
    m_store->undo(); // no record: nothing at all
    expectUntouched();

    m_store->complete(m_a.id);
    const Uuid older = m_store->undoable()->id;
    // There is room for one record, so completing B drops the one for A.
    m_store->complete(m_b.id);
    const Uuid newer = m_store->undoable()->id;
    EXPECT_NE(older, newer);

    SignalCounter undoChanges(m_store.get(), &ReminderStore::undoableChanged);
    // A dismissal that arrives late, for a record already replaced, must not take away the newer
    // one; that is why the call needs an id.
    m_store->dismissUndo(older);
    ASSERT_TRUE(m_store->undoable());
    EXPECT_EQ(m_store->undoable()->id, newer);
    EXPECT_EQ(undoChanges.take(), 0);
    m_store->dismissUndo(newer);
    EXPECT_FALSE(m_store->undoable());
    EXPECT_EQ(undoChanges.take(), 1);
    EXPECT_TRUE(stored(m_b.id).completedAt); // dismissing keeps the change
}

TEST_F(ReminderStoreOperations, settersNotifyOnlyRealChanges) {
    SignalCounter reminders(m_store.get(), &ReminderStore::remindersChanged);
    SignalCounter pending(m_store.get(), &ReminderStore::pendingOptionsReminderIDChanged);
    SignalCounter lastError(m_store.get(), &ReminderStore::lastErrorChanged);
    SignalCounter undoable(m_store.get(), &ReminderStore::undoableChanged);

    m_store->setReminders(m_store->reminders());
    m_store->setPendingOptionsReminderID(std::nullopt);
    m_store->setLastError(std::nullopt);
    // The counts cannot be negative, so a sum of 0 means that none of the three signals was sent.
    EXPECT_EQ(reminders.take() + pending.take() + lastError.take(), 0);

    m_store->setPendingOptionsReminderID(m_a.id);
    m_store->setPendingOptionsReminderID(m_a.id);
    EXPECT_EQ(pending.take(), 1);
    m_store->setLastError(QStringLiteral("x"));
    m_store->setLastError(QStringLiteral("x"));
    EXPECT_EQ(lastError.take(), 1);
    m_store->setUndoable(std::nullopt);
    m_store->setUndoable(std::nullopt);
    // This setter does not compare: both calls notify, although there was no record before either
    // of them.
    EXPECT_EQ(undoable.take(), 2);

    // Direct assignments neither save nor ask for a sync, even of a different list.
    m_store->setReminders({m_a});
    EXPECT_EQ(reminders.take(), 1);
    expectUntouched();

    // Operations that change an element in place always notify, also when nothing changed.
    m_store->mutate(m_a.id, [](Reminder&) {});
    EXPECT_EQ(reminders.take(), 1);
}

// A snapshot is the list as it was when taken: every kind of change (in place, appended, removed,
// written back by the sync, undone) leaves it as it was and shows in the store's list; a snapshot taken
// with no change between is the very same list, not a copy.
TEST_F(ReminderStoreOperations, aSnapshotNeverChangesAndCostsNoCopyWithoutAChange) {
    const std::vector<Reminder> before = m_store->reminders();
    const auto first = m_store->snapshot();
    EXPECT_EQ(m_store->snapshot(), first);

    struct Case {
        const char* name;
        std::function<void()> change;
    };
    // The cases run in order on the same store and build on each other: "undo" needs the record
    // left by "delete" and brings D back, so it would change nothing of that kind if moved or run
    // alone.
    const Case cases[] = {
        {"complete", [&] { m_store->complete(m_a.id); }},
        {"setNote", [&] { m_store->setNote(m_b.id, "nota"); }},
        {"snooze", [&] { m_store->snooze(m_c.id, 10, core::TimeAmount::Unit::minute, true); }},
        {"add", [&] { m_store->add(reminder("E", at(10, 14))); }},
        {"delete", [&] { m_store->deleteReminders({m_d.id}); }},
        {"undo", [&] { m_store->undo(); }},
        {"applyScheduledAlarms",
         [&] {
             m_store->applyScheduledAlarms({{m_a.id, {alarm(at(10, 10))}}});
         }},
        {"mutate", [&] { m_store->mutate(m_b.id, [](Reminder& reminder) { reminder.title = "B2"; }); }},
    };
    for (const Case& c : cases) {
        const auto held = m_store->snapshot();
        // A real copy of the elements, taken before the change; comparing held with another
        // pointer to the same list would prove nothing.
        const std::vector<Reminder> copy = *held;
        c.change();
        EXPECT_EQ(*held, copy) << c.name;
        // Makes sure the operation did change the list, or the check before it would pass without
        // testing anything.
        EXPECT_NE(m_store->reminders(), copy) << c.name;
        EXPECT_EQ(*m_store->snapshot(), m_store->reminders()) << c.name;
    }
    // This snapshot has been held through all eight changes, not just one.
    EXPECT_EQ(*first, before);
}
