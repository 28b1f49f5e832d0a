/*
 * Turns a list of reminders into compact JSON text and reads such text back. Writing appends to
 * one growing string: the array writer calls the record writer for each reminder, which calls the
 * small writers for ids, dates, checklist items, alarms and repeat rules. Reading tries the quick
 * scan first and falls back to building a tree per element, where failures are collected instead
 * of ending the read. The key names and their order are spelled out by hand in the writers, so a
 * key added to a model's toJson must be added here too, at its sorted place.
 */
#include "core/models/reminderarray.h"

#include "core/models/plainreminderarray.h"

#include <array>
#include <nlohmann/json.hpp>

namespace brisvel::core {

namespace {

// The file's options: keys sorted (each writer below lists them in byte order), "/" escaped.
constexpr json::WriteOptions kFileOptions{.sortKeys = true, .escapeSlashes = true};

// The text goes through a fixed array on the stack, and the view takes its length from that array,
// so no terminating zero is needed.
void appendUuid(std::string& out, const Uuid& id) {
    std::array<char, Uuid::kTextSize> text{};
    id.writeText(text.data());
    json::appendString(out, std::string_view(text.data(), text.size()), kFileOptions);
}

void appendDate(std::string& out, Date date) {
    json::appendDouble(out, date.secondsSinceReference);
}

void appendChecklistItem(std::string& out, const ChecklistItem& item) {
    out += R"({"id":)";
    appendUuid(out, item.id);
    out += R"(,"isDone":)";
    json::appendBool(out, item.isDone);
    out += R"(,"title":)";
    json::appendString(out, item.title, kFileOptions);
    out.push_back('}');
}

void appendScheduledAlarm(std::string& out, const ScheduledAlarm& alarm) {
    out += R"({"fireDate":)";
    appendDate(out, alarm.fireDate);
    out += R"(,"id":)";
    appendUuid(out, alarm.id);
    out += R"(,"signature":)";
    json::appendString(out, alarm.signature, kFileOptions);
    out.push_back('}');
}

// All ten keys are written whatever the frequency. RepeatRule::toJson adds them in another order,
// starting with "frequency"; here they must stand sorted already, since text appended piece by
// piece is not reordered later.
void appendRepeatRule(std::string& out, const RepeatRule& rule) {
    out += R"({"dayOfMonth":)";
    json::appendInteger(out, rule.dayOfMonth);
    out += R"(,"frequency":)";
    json::appendString(out, toRaw(rule.frequency), kFileOptions);
    out += R"(,"hour":)";
    json::appendInteger(out, rule.hour);
    out += R"(,"interval":)";
    json::appendInteger(out, rule.interval);
    out += R"(,"lastDayOfMonth":)";
    json::appendBool(out, rule.lastDayOfMonth);
    out += R"(,"minute":)";
    json::appendInteger(out, rule.minute);
    out += R"(,"month":)";
    json::appendInteger(out, rule.month);
    out += R"(,"ordinalWeekday":)";
    json::appendInteger(out, rule.ordinalWeekday);
    out += R"(,"weekdayOrdinal":)";
    json::appendInteger(out, rule.weekdayOrdinal);
    out += R"(,"weekdays":[)";
    bool first = true;
    for (const auto day : rule.weekdays) { // std::set: ascending, as toJson writes them
        // A set has no index to test, so a flag tells the first day apart: {2, 4} gives [2,4] and
        // an empty set gives [].
        if (!first) {
            out.push_back(',');
        }
        first = false;
        json::appendInteger(out, day);
    }
    out += "]}";
}

// Serves both the whole array and the lists inside a record; `append` writes one element and must
// leave the separating commas to this loop. An empty vector gives [].
template <class T, class Append>
void appendList(std::string& out, const std::vector<T>& elements, Append append) {
    out.push_back('[');
    for (std::size_t i = 0; i < elements.size(); ++i) {
        if (i > 0) {
            out.push_back(',');
        }
        append(out, elements[i]);
    }
    out.push_back(']');
}

} // namespace

void appendReminderRecord(std::string& out, const Reminder& reminder) {
    // The keys Reminder::toJson writes, in byte order; "createdAt" is always there, so every member
    // before it ends with a comma and every member after it starts with one.
    out.push_back('{');
    // Tests presence, not size: a checklist without items is written as [] and so stays distinct
    // from an absent one.
    if (reminder.checklist) {
        out += R"("checklist":)";
        appendList(out, *reminder.checklist, appendChecklistItem);
        out.push_back(',');
    }
    if (reminder.completedAt) {
        out += R"("completedAt":)";
        appendDate(out, *reminder.completedAt);
        out.push_back(',');
    }
    out += R"("createdAt":)";
    appendDate(out, reminder.createdAt);
    out += R"(,"dueDate":)";
    appendDate(out, reminder.dueDate);
    out += R"(,"id":)";
    appendUuid(out, reminder.id);
    if (reminder.lastCompletedAt) {
        out += R"(,"lastCompletedAt":)";
        appendDate(out, *reminder.lastCompletedAt);
    }
    if (!reminder.note.empty()) {
        out += R"(,"note":)";
        json::appendString(out, reminder.note, kFileOptions);
    }
    if (reminder.repeatRule) {
        out += R"(,"repeatRule":)";
        appendRepeatRule(out, *reminder.repeatRule);
    }
    if (reminder.retryFrom) {
        out += R"(,"retryFrom":)";
        appendDate(out, *reminder.retryFrom);
    }
    out += R"(,"scheduledAlarms":)";
    appendList(out, reminder.scheduledAlarms, appendScheduledAlarm);
    out += R"(,"title":)";
    json::appendString(out, reminder.title, kFileOptions);
    out.push_back('}');
}

// A document error goes first because it concerns the whole text. Failures are added in array
// order, so the front one has the lowest index.
std::string ReminderArrayDecoding::firstErrorDescription() const {
    if (documentError) {
        return documentError->what();
    }
    if (!failures.empty()) {
        return failures.front().error.what();
    }
    return {};
}

ReminderArrayDecoding decodeReminderArray(std::string_view text, Date decodingTime) {
    // An empty optional only means that the quick scan did not take the text; it carries no
    // reason, so the second reading starts again from the same text to find the errors.
    if (auto reminders = decodePlainReminderArray(text, decodingTime)) {
        ReminderArrayDecoding result;
        result.reminders = std::move(*reminders);
        return result;
    }
    return decodeReminderArrayFromTrees(text, decodingTime);
}

ReminderArrayDecoding decodeReminderArrayFromTrees(std::string_view text, Date decodingTime) {
    ReminderArrayDecoding result;
    const auto status = json::forEachArrayElement(text, [&](std::size_t index, const json::Json& element) {
        // Catching inside the callback lets the elements after a bad one still be read. If the
        // second of three fails, `reminders` holds two entries, the third element now at position
        // 1, while the failure keeps index 1. Only DecodeError is caught here.
        try {
            result.reminders.push_back(Reminder::fromJson(element, decodingTime, json::indexPath({}, index)));
        } catch (const json::DecodeError& error) {
            result.failures.push_back(ReminderDecodeFailure{index, error});
        }
    });
    switch (status) {
    case json::ArrayReadStatus::ok:
        break;
    case json::ArrayReadStatus::notJson:
        // Drops whatever the callback collected before the text proved broken, so no partial list
        // is returned beside the document error.
        result.reminders.clear();
        result.failures.clear();
        result.documentError.emplace(std::string(), "el texto no es JSON válido");
        break;
    case json::ArrayReadStatus::notArray:
        result.documentError.emplace(std::string(), "se esperaba una lista");
        break;
    }
    return result;
}

std::string encodeReminderArray(const std::vector<Reminder>& reminders) {
    // Written straight into a buffer sized for a typical file; no reminder becomes a tree.
    std::string out;
    // Two bytes for the brackets plus an estimate of 400 per reminder, so ten reminders reserve
    // 4002. Longer records still fit, as the string grows when needed.
    out.reserve(2 + reminders.size() * 400);
    appendList(out, reminders, appendReminderRecord);
    return out;
}

} // namespace brisvel::core
