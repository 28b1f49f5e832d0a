/*
 * Decodes an array of reminders straight from scanner events, without a JSON tree of the whole
 * text, and gives up on anything unusual without saying why. The scanner reports keys, values and
 * brackets to PlainReader, which tracks the open record on a small stack, fills the reminder in
 * place and returns false to stop. A failure means only that the text is not plain. A long text
 * can be cut into runs with cutReminderArray, each counted with countRunRecords and decoded on its
 * own by decodePlainReminderElements.
 */
#include "core/models/plainreminderarray.h"

#include "core/foundation/json.h"
#include "core/foundation/plainjsonscanner.h"
#include "core/models/reminder.h"

#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <set>
#include <span>
#include <string>

namespace brisvel::core {

namespace {

using json::Json;

// The members the reader knows, across the four records; `other` is any other key, whose value
// Reminder::fromJson never reads and the reader skips.
enum class Field : std::uint8_t {
    other,
    // Reminder
    id,
    title,
    dueDate,
    snoozedUntil,
    repeatRule,
    retryFrom,
    completedAt,
    lastCompletedAt,
    createdAt,
    scheduledAlarms,
    scheduledAlarm,
    checklist,
    note,
    // RepeatRule
    frequency,
    interval,
    hour,
    minute,
    weekdays,
    dayOfMonth,
    lastDayOfMonth,
    weekdayOrdinal,
    ordinalWeekday,
    month,
    // ScheduledAlarm and ChecklistItem, besides id and title
    fireDate,
    signature,
    isDone,
};

using FieldSet = std::uint32_t;
// One bit per field, so FieldSet has room for 32 enumerators; the last, `isDone`, is number 26.
// `title` is number 2 and gives 4.
constexpr FieldSet bit(Field field) {
    return FieldSet{1} << static_cast<unsigned>(field);
}

// Pairs a JSON key with its field. Each kind of record has its own table, so a name counts only
// where it belongs: "title" inside a repeat rule is `other`.
struct Key {
    std::string_view name;
    Field field;
};
constexpr Key kReminderKeys[] = {
    {"id", Field::id},
    {"title", Field::title},
    {"dueDate", Field::dueDate},
    {"snoozedUntil", Field::snoozedUntil},
    {"repeatRule", Field::repeatRule},
    {"retryFrom", Field::retryFrom},
    {"completedAt", Field::completedAt},
    {"lastCompletedAt", Field::lastCompletedAt},
    {"createdAt", Field::createdAt},
    {"scheduledAlarms", Field::scheduledAlarms},
    {"scheduledAlarm", Field::scheduledAlarm},
    {"checklist", Field::checklist},
    {"note", Field::note},
};
constexpr Key kRuleKeys[] = {
    {"frequency", Field::frequency},
    {"interval", Field::interval},
    {"hour", Field::hour},
    {"minute", Field::minute},
    {"weekdays", Field::weekdays},
    {"dayOfMonth", Field::dayOfMonth},
    {"lastDayOfMonth", Field::lastDayOfMonth},
    {"weekdayOrdinal", Field::weekdayOrdinal},
    {"ordinalWeekday", Field::ordinalWeekday},
    {"month", Field::month},
};
constexpr Key kAlarmKeys[] = {
    {"id", Field::id}, {"fireDate", Field::fireDate}, {"signature", Field::signature}};
constexpr Key kItemKeys[] = {{"id", Field::id}, {"title", Field::title}, {"isDone", Field::isDone}};
// The members an alarm, and below it a checklist item, must have shown by its closing brace;
// endObject tests them.
constexpr FieldSet kAlarmFields = bit(Field::id) | bit(Field::fireDate) | bit(Field::signature);
constexpr FieldSet kItemFields = bit(Field::id) | bit(Field::title) | bit(Field::isDone);

// The match is exact, case included, so "ID" gives `other` and its value is skipped.
Field fieldOf(std::span<const Key> keys, std::string_view name) {
    for (const Key& key : keys) {
        if (key.name == name) {
            return key.field;
        }
    }
    return Field::other;
}

// Where the reader stands: the innermost open value.
enum class Context : std::uint8_t {
    none,        // before the array, or after it
    array,       // the reminders array
    reminder,    // a reminder record
    rule,        // its repeat rule
    weekdays,    // the rule's weekdays
    alarms,      // its scheduled alarms
    alarm,       // one of them
    legacyAlarm, // the legacy single scheduled alarm
    checklist,   // its checklist
    item,        // one checklist item
    skipped,     // a container under a key nobody reads
};

// The members of a repeat rule as read so far, holding the defaults RepeatRule::fromJson gives to
// absent and null members.
struct RuleMembers {
    RepeatRule::Frequency frequency = RepeatRule::Frequency::daily;
    std::int64_t interval = 1;
    std::int64_t hour = 9;
    std::int64_t minute = 0;
    std::set<std::int64_t> weekdays;
    std::int64_t dayOfMonth = 1;
    bool lastDayOfMonth = false;
    std::int64_t weekdayOrdinal = 0;
    std::int64_t ordinalWeekday = 1;
    std::int64_t month = 1;
};

// A present, non-null value converted as ObjectReader converts it; false when it does not convert.
template <class Value, class T, class Convert> bool readValue(const Value& value, T& out, Convert convert) {
    // `out` is written only after a successful conversion, so a failure leaves it as it was.
    const auto converted = convert(value);
    if (!converted) {
        return false;
    }
    out = *converted;
    return true;
}
// The same for an optional member: null leaves `out` as it is (absent, or the default).
template <class T, class Convert> bool readOptional(const Json& value, T& out, Convert convert) {
    // Serves optional members and plain ones with a default alike, since both can be assigned from
    // the converted value.
    return value.is_null() || readValue(value, out, convert);
}
bool readUuid(const std::string& text, Uuid& out) {
    return readValue(text, out, [](const std::string& t) { return Uuid::parse(t); });
}

// Where the reader puts the reminders it decodes: at the end of a list, or into the given reminders in
// turn (each made as a new Reminder is), refusing one more than they are.
class ReminderSlots {
public:
    explicit ReminderSlots(std::vector<Reminder>& list) : m_list(&list) {}
    explicit ReminderSlots(std::span<Reminder> slots) : m_slots(slots) {}

    // Use the pointer at once: in list mode a later call may reallocate the vector. For this
    // reason the reader asks back() again at each event.
    Reminder* next() {
        if (m_list != nullptr) {
            return &m_list->emplace_back();
        }
        return m_used == m_slots.size() ? nullptr : &m_slots[m_used++];
    }
    // Needs an earlier successful next(); before that there is no reminder to return.
    Reminder& back() { return m_list != nullptr ? m_list->back() : m_slots[m_used - 1]; }
    std::size_t used() const { return m_list != nullptr ? m_list->size() : m_used; }

private:
    // Null selects the fixed slots; otherwise the slots and m_used play no part.
    std::vector<Reminder>* m_list = nullptr;
    std::span<Reminder> m_slots;
    std::size_t m_used = 0;
};

// The scanner's handler: builds each reminder in place from the events and stops the scan (returns
// false) at the first thing that is not plainly valid.
class PlainReader {
public:
    PlainReader(Date decodingTime, ReminderSlots reminders)
        : m_decodingTime(decodingTime), m_reminders(reminders) {}

    std::size_t decodedCount() const { return m_reminders.used(); }

    // True once the outer array has closed; from then on startArray refuses another one.
    bool finished() const { return m_finished; }

    // Scalars come as small trees, so each converts through the very functions ObjectReader uses.
    bool scalar(const Json& value) {
        switch (context()) {
        case Context::skipped:
            return true;
        case Context::reminder:
            return reminderScalar(value);
        case Context::rule:
            return ruleScalar(value);
        case Context::weekdays: {
            std::int64_t day = 0;
            if (!readValue(value, day, json::asInt64)) {
                return false;
            }
            // The set drops repeats: [2, 2, 5] leaves 2 and 5.
            m_rule.weekdays.insert(day);
            return true;
        }
        case Context::alarm:
        case Context::legacyAlarm:
            if (m_field == Field::fireDate) {
                return readValue(value, currentAlarm().fireDate, json::asDate);
            }
            // An alarm's id and signature are text, so a number, boolean or null under either
            // fails here.
            return m_field == Field::other;
        case Context::item:
            if (m_field == Field::isDone) {
                return readValue(value, currentItem().isDone, json::asBool);
            }
            return m_field == Field::other;
        // A bare scalar outside the array, or directly among the reminders, alarms or checklist
        // items, is not plain.
        default:
            return false;
        }
    }

    bool string(const std::string& value) {
        switch (context()) {
        case Context::skipped:
            return true;
        case Context::reminder:
            return reminderString(value);
        case Context::rule:
            // The one text member of a rule; a name that fromRaw does not know fails the decode.
            if (m_field == Field::frequency) {
                return readValue(value, m_rule.frequency,
                                 [](const std::string& raw) { return fromRaw<RepeatRule::Frequency>(raw); });
            }
            return m_field == Field::other;
        case Context::alarm:
        case Context::legacyAlarm:
            switch (m_field) {
            case Field::id:
                return readUuid(value, currentAlarm().id);
            case Field::signature:
                currentAlarm().signature = value;
                return true;
            default:
                return m_field == Field::other;
            }
        case Context::item:
            switch (m_field) {
            case Field::id:
                return readUuid(value, currentItem().id);
            case Field::title:
                currentItem().title = value;
                return true;
            default:
                return m_field == Field::other;
            }
        default:
            return false;
        }
    }

    // Sets m_field, which the next value event reads. The levels share that one variable: after a
    // nested record closes it still holds that record's last key. This does no harm, because the
    // outer record goes on with a new key or its closing brace.
    bool key(const std::string& name) {
        switch (context()) {
        case Context::skipped:
            // Keys inside a skipped value are not looked up, so a familiar name in there has no
            // effect.
            return true;
        case Context::reminder:
            return member(kReminderKeys, name, m_reminderFields);
        case Context::rule:
            return member(kRuleKeys, name, m_ruleFields);
        case Context::alarm:
        case Context::legacyAlarm:
            return member(kAlarmKeys, name, m_recordFields);
        case Context::item:
            return member(kItemKeys, name, m_recordFields);
        default:
            return false;
        }
    }

    bool startObject() {
        switch (context()) {
        case Context::array:
            return beginReminder();
        case Context::skipped:
            // Skipped containers are counted, not pushed, so they can nest deeper than the fixed
            // stack allows.
            ++m_skipDepth;
            return true;
        case Context::reminder:
            if (m_field == Field::repeatRule) {
                // The reader reuses one rule for the reminders in turn; without this reset, an
                // hour left out here would take the value of an earlier rule.
                m_rule = RuleMembers{};
                m_ruleFields = 0;
                return push(Context::rule);
            }
            if (m_field == Field::scheduledAlarm) {
                // Kept aside, not added to the reminder yet, because a list of alarms may still
                // follow and take precedence. endReminder decides.
                m_legacyAlarm = ScheduledAlarm{};
                m_recordFields = 0;
                return push(Context::legacyAlarm);
            }
            return skipOther();
        case Context::alarms:
            // Added before its members are read, so currentAlarm() finds it at the back of the
            // list.
            m_reminders.back().scheduledAlarms.emplace_back();
            m_recordFields = 0;
            return push(Context::alarm);
        case Context::checklist:
            // startArray has already created the checklist, so the optional holds a value here.
            m_reminders.back().checklist->emplace_back();
            m_recordFields = 0;
            return push(Context::item);
        // None of these records has a known member that is an object, so one is accepted only
        // under an unknown key.
        case Context::rule:
        case Context::alarm:
        case Context::legacyAlarm:
        case Context::item:
            return skipOther();
        default:
            return false;
        }
    }

    bool endObject() {
        switch (context()) {
        case Context::skipped:
            return leaveSkipped();
        case Context::reminder:
            // Popping before the checks is harmless on failure, since returning false ends the
            // scan.
            pop();
            return endReminder();
        case Context::rule:
            pop();
            return endRule();
        case Context::alarm:
            pop();
            // Each bit of the mask must be set: an alarm with an id and a fire date but no
            // signature fails the decode.
            return (m_recordFields & kAlarmFields) == kAlarmFields;
        case Context::legacyAlarm:
            pop();
            m_hasLegacyAlarm = true;
            return (m_recordFields & kAlarmFields) == kAlarmFields;
        case Context::item:
            pop();
            return (m_recordFields & kItemFields) == kItemFields;
        default:
            return false;
        }
    }

    bool startArray() {
        switch (context()) {
        case Context::none:
            // The outermost array opens once. The element decoders call this themselves, since
            // their text has no brackets.
            return !m_finished && push(Context::array);
        case Context::skipped:
            ++m_skipDepth;
            return true;
        case Context::reminder:
            if (m_field == Field::scheduledAlarms) {
                // Set even for an empty list, so "[]" also overrides the legacy alarm; a null goes
                // through reminderScalar and leaves the flag clear.
                m_hasAlarmList = true;
                return push(Context::alarms);
            }
            if (m_field == Field::checklist) {
                // Makes the checklist present though empty, so "[]" stays distinct from an absent
                // or null one.
                m_reminders.back().checklist.emplace();
                return push(Context::checklist);
            }
            return skipOther();
        case Context::rule:
            return m_field == Field::weekdays ? push(Context::weekdays) : skipOther();
        case Context::alarm:
        case Context::legacyAlarm:
        case Context::item:
            return skipOther();
        default:
            return false;
        }
    }

    bool endArray() {
        switch (context()) {
        case Context::skipped:
            return leaveSkipped();
        case Context::array:
            pop();
            m_finished = true;
            return true;
        case Context::weekdays:
        case Context::alarms:
        case Context::checklist:
            pop();
            return true;
        default:
            return false;
        }
    }

private:
    // The bottom entry is `none` and is not popped in any context that closes something, so the
    // index stays valid.
    Context context() const { return m_stack[m_depth - 1]; }
    bool push(Context context) {
        // The deepest path is none, array, reminder, alarms, alarm, skipped: six entries, the
        // exact size of the stack. A further level of records needs a larger array, or its text is
        // refused here.
        if (m_depth == m_stack.size()) {
            return false;
        }
        m_stack[m_depth++] = context;
        return true;
    }
    void pop() { --m_depth; }

    // A container under a key nobody reads; any other container where a scalar belongs is not plain.
    bool skipOther() {
        if (m_field != Field::other) {
            return false;
        }
        // The container itself is level 1. For an unknown key holding {"a": [1]} the depth goes 1,
        // 2, 1, 0, and at 0 leaveSkipped returns to the record.
        m_skipDepth = 1;
        return push(Context::skipped);
    }
    bool leaveSkipped() {
        if (--m_skipDepth == 0) {
            pop();
        }
        return true;
    }

    // A known key seen twice is not plain (the thorough reading keeps the last value).
    bool member(std::span<const Key> keys, const std::string& name, FieldSet& seen) {
        m_field = fieldOf(keys, name);
        if (m_field == Field::other) {
            // Unknown keys may repeat, since their values are dropped anyway.
            return true;
        }
        // The first "dueDate" sets bit 3, value 8; a second one finds it set and stops the scan.
        if ((seen & bit(m_field)) != 0) {
            return false;
        }
        seen |= bit(m_field);
        return true;
    }

    ScheduledAlarm& currentAlarm() {
        // Valid only while an alarm is open: the context tells the one kept aside from the last
        // element of the list.
        return context() == Context::legacyAlarm ? m_legacyAlarm : m_reminders.back().scheduledAlarms.back();
    }
    ChecklistItem& currentItem() { return m_reminders.back().checklist->back(); }

    bool beginReminder() {
        Reminder* reminder = m_reminders.next();
        if (reminder == nullptr) {
            return false;
        }
        // Stands for a missing or null "createdAt"; a date in the text overwrites it.
        reminder->createdAt = m_decodingTime;
        // Clears what the previous record left behind. A stale m_snoozedUntil, for one, would
        // replace this reminder's due date. The rule and record fields are cleared when their own
        // objects open.
        m_reminderFields = 0;
        m_dueDate.reset();
        m_snoozedUntil.reset();
        m_hasAlarmList = false;
        m_hasLegacyAlarm = false;
        return push(Context::reminder);
    }

    bool reminderString(const std::string& value) {
        Reminder& reminder = m_reminders.back();
        switch (m_field) {
        case Field::id:
            return readUuid(value, reminder.id);
        case Field::title:
            reminder.title = value;
            return true;
        case Field::note:
            reminder.note = value;
            return true;
        // Text under a date or container key fails; only unknown keys may hold it.
        default:
            return m_field == Field::other;
        }
    }

    bool reminderScalar(const Json& value) {
        Reminder& reminder = m_reminders.back();
        switch (m_field) {
        case Field::other:
            return true;
        case Field::title:
        case Field::note:
        case Field::repeatRule:
        case Field::scheduledAlarms:
        case Field::scheduledAlarm:
        case Field::checklist:
            return value.is_null(); // null reads as absent
        // This date and the snoozed one wait in the reader because the keys may come in either
        // order; endReminder weighs them together.
        case Field::dueDate:
            // A null due date is fine only beside "snoozedUntil"; leave that to the thorough reading.
            return readValue(value, m_dueDate, json::asDate);
        case Field::snoozedUntil:
            return readOptional(value, m_snoozedUntil, json::asDate);
        case Field::retryFrom:
            return readOptional(value, reminder.retryFrom, json::asDate);
        case Field::completedAt:
            return readOptional(value, reminder.completedAt, json::asDate);
        case Field::lastCompletedAt:
            return readOptional(value, reminder.lastCompletedAt, json::asDate);
        case Field::createdAt:
            return readOptional(value, reminder.createdAt, json::asDate);
        // Reached by "id", which must be text.
        default:
            return false;
        }
    }

    bool ruleScalar(const Json& value) {
        switch (m_field) {
        case Field::other:
            return true;
        case Field::weekdays:
            return value.is_null();
        case Field::interval:
            return readOptional(value, m_rule.interval, json::asInt64);
        case Field::hour:
            return readOptional(value, m_rule.hour, json::asInt64);
        case Field::minute:
            return readOptional(value, m_rule.minute, json::asInt64);
        case Field::dayOfMonth:
            return readOptional(value, m_rule.dayOfMonth, json::asInt64);
        case Field::lastDayOfMonth:
            return readOptional(value, m_rule.lastDayOfMonth, json::asBool);
        case Field::weekdayOrdinal:
            return readOptional(value, m_rule.weekdayOrdinal, json::asInt64);
        case Field::ordinalWeekday:
            return readOptional(value, m_rule.ordinalWeekday, json::asInt64);
        case Field::month:
            return readOptional(value, m_rule.month, json::asInt64);
        // Reached by "frequency": it is required text, so even a null fails here.
        default:
            return false;
        }
    }

    bool endReminder() {
        Reminder& reminder = m_reminders.back();
        // Only the id and a due date are demanded; other members left out keep the values of a new
        // Reminder, with the decoding time as creation date.
        if ((m_reminderFields & bit(Field::id)) == 0) {
            return false;
        }
        // "snoozedUntil", when present, is the due date and "dueDate" is not read.
        if (m_snoozedUntil) {
            reminder.dueDate = *m_snoozedUntil;
        } else if (m_dueDate) {
            reminder.dueDate = *m_dueDate;
        } else {
            return false;
        }
        // The legacy single alarm counts only without a list.
        if (!m_hasAlarmList && m_hasLegacyAlarm) {
            // Moving it out is fine, as startObject resets m_legacyAlarm before the next one is
            // read.
            reminder.scheduledAlarms.push_back(std::move(m_legacyAlarm));
        }
        return true;
    }

    bool endRule() {
        // The frequency has no fallback; a rule that gives nothing else gets interval 1 at hour 9,
        // minute 0.
        if ((m_ruleFields & bit(Field::frequency)) == 0) {
            return false;
        }
        // The constructor applies the range rules, as RepeatRule::fromJson does.
        m_reminders.back().repeatRule = RepeatRule(
            m_rule.frequency, m_rule.interval, m_rule.hour, m_rule.minute, m_rule.weekdays, m_rule.dayOfMonth,
            m_rule.lastDayOfMonth, m_rule.weekdayOrdinal, m_rule.ordinalWeekday, m_rule.month);
        return true;
    }

    const Date m_decodingTime;
    ReminderSlots m_reminders;
    // Deepest plain nesting: array, reminder, list or rule, element or weekdays, skipped value.
    std::array<Context, 6> m_stack{Context::none};
    std::size_t m_depth = 1;
    // Open containers inside the skipped value, itself included; 0 when nothing is being skipped.
    std::size_t m_skipDepth = 0;
    bool m_finished = false;

    Field m_field = Field::other; // the member whose value comes next, in the innermost object
    FieldSet m_reminderFields = 0;
    FieldSet m_ruleFields = 0;
    // One set is enough for both kinds, because an alarm and a checklist item are not open at the
    // same time; each clears it on opening.
    FieldSet m_recordFields = 0; // of the open alarm or checklist item
    std::optional<Date> m_dueDate;
    std::optional<Date> m_snoozedUntil;
    bool m_hasAlarmList = false;
    bool m_hasLegacyAlarm = false;
    ScheduledAlarm m_legacyAlarm;
    RuleMembers m_rule;
};

// Where one record ends and the next begins: every record of the file's form starts with a key in "c"
// ("checklist", "completedAt" or the ever-present "createdAt"); its lists' elements do not.
constexpr std::string_view kRecordBoundary = R"(},{"c)";

// Bytes of a typical record: the first reservation, so that a usual file fills one block.
constexpr std::size_t kTypicalRecordBytes = 320;

} // namespace

std::optional<std::vector<Reminder>> decodePlainReminderArray(std::string_view text, Date decodingTime) {
    std::vector<Reminder> reminders;
    // A text of 3200 bytes reserves 11 places; the extra one covers texts shorter than a typical
    // record.
    reminders.reserve(text.size() / kTypicalRecordBytes + 1);
    // The reader fills this vector through a pointer, so the vector must outlive it.
    PlainReader reader(decodingTime, ReminderSlots(reminders));
    // Reminders decoded before a failure are discarded with the vector; the caller gets all of
    // them or none.
    if (!json::PlainJsonScanner<PlainReader>(text, reader).scan() || !reader.finished()) {
        return std::nullopt;
    }
    return reminders;
}

// Cuts the array text, without parsing it, into at most `parts` runs of whole records that can be
// decoded separately. Each cut falls on the first record boundary at or after an even share of the
// text. The outer brackets and the commas at the cuts are left out. Text that is not enclosed in
// brackets gives no runs.
std::vector<std::string_view> cutReminderArray(std::string_view text, std::size_t parts) {
    constexpr std::string_view kSpace = " \t\r\n";
    const std::size_t first = text.find_first_not_of(kSpace);
    const std::size_t last = text.find_last_not_of(kSpace);
    // Blank text has no first character, so that is ruled out before anything is indexed.
    if (first == std::string_view::npos || first == last || text[first] != '[' || text[last] != ']') {
        return {};
    }
    const std::string_view inside = text.substr(first + 1, last - first - 1);
    std::vector<std::string_view> runs;
    std::size_t start = 0;
    // Zero parts count as one: the loop does not run and the division below does not meet a zero.
    for (std::size_t part = 1; part < std::max<std::size_t>(parts, 1); ++part) {
        // For 1000 bytes in 4 parts the targets are 250, 500 and 750.
        const std::size_t target = inside.size() * part / parts;
        // A long record can carry the previous cut past this target. Searching from here might
        // then find a boundary before `start`, and the run length would wrap.
        if (target <= start) {
            continue;
        }
        // This cannot match inside a string of valid JSON, where a quote is escaped, so a title
        // with braces does not cause a cut.
        const std::size_t boundary = inside.find(kRecordBoundary, target);
        // No record starts after the target, so the rest becomes the last run.
        if (boundary == std::string_view::npos) {
            break;
        }
        // With the "}" at 260, the run ends just after it, the comma at 261 is dropped and the
        // next run starts at 262.
        runs.push_back(inside.substr(start, boundary + 1 - start)); // up to the "}"
        start = boundary + 2;                                       // from the "{"
    }
    // Added even when empty, so "[]" gives one empty run, which countRunRecords counts as 0.
    runs.push_back(inside.substr(start));
    return runs;
}

std::optional<std::vector<Reminder>> decodePlainReminderElements(std::string_view elements,
                                                                 Date decodingTime) {
    std::vector<Reminder> reminders;
    reminders.reserve(elements.size() / kTypicalRecordBytes + 1);
    PlainReader reader(decodingTime, ReminderSlots(reminders));
    // The reader is told of the brackets the run lacks. The closing call also fails if a record is
    // still open.
    if (!reader.startArray() || !json::PlainJsonScanner<PlainReader>(elements, reader).scanElements() ||
        !reader.endArray()) {
        return std::nullopt;
    }
    return reminders;
}

// Fills existing storage, so runs can be decoded into neighbouring stretches of one vector. Each
// slot must hold a new Reminder: members missing from the text keep what the slot had, and alarms
// are appended to its list. On failure some slots may already be filled.
bool decodePlainReminderElements(std::string_view elements, Date decodingTime, std::span<Reminder> into) {
    PlainReader reader(decodingTime, ReminderSlots(into));
    // Too many records fail when the slots run out, too few in the final comparison, so the span
    // must match the run exactly.
    return reader.startArray() && json::PlainJsonScanner<PlainReader>(elements, reader).scanElements() &&
           reader.endArray() && reader.decodedCount() == into.size();
}

// Counts a run's records by their boundaries alone, to size the slots for it: two boundaries mean
// three records. Records that start with another key are missed, and the slot decoder then refuses
// the run.
std::size_t countRunRecords(std::string_view run) {
    // A blank run has to be caught first, because the count below starts at 1 for the record
    // before any boundary.
    if (run.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        return 0;
    }
    std::size_t count = 1;
    for (std::size_t at = run.find(kRecordBoundary); at != std::string_view::npos;
         at = run.find(kRecordBoundary, at + kRecordBoundary.size())) {
        ++count;
    }
    return count;
}

} // namespace brisvel::core
