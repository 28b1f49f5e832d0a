#include "core/models/reminderarray.h"

namespace brisvel::core {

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
    const auto value = json::parse(text);
    if (!value) {
        ReminderArrayDecoding result;
        result.documentError.emplace(std::string(), "el texto no es JSON válido");
        return result;
    }
    return decodeReminderArrayJson(*value, decodingTime);
}

ReminderArrayDecoding decodeReminderArrayJson(const json::Json& value, Date decodingTime) {
    ReminderArrayDecoding result;
    if (!value.is_array()) {
        result.documentError.emplace(std::string(), "se esperaba una lista");
        return result;
    }
    result.reminders.reserve(value.size());
    std::size_t index = 0;
    for (const auto& element : value) {
        try {
            result.reminders.push_back(Reminder::fromJson(element, decodingTime, json::indexPath({}, index)));
        } catch (const json::DecodeError& error) {
            result.failures.push_back(ReminderDecodeFailure{index, error});
        }
        ++index;
    }
    return result;
}

json::OrderedJson reminderArrayJson(const std::vector<Reminder>& reminders) {
    json::OrderedJson out = json::OrderedJson::array();
    out.get_ref<json::OrderedJson::array_t&>().reserve(reminders.size());
    for (const auto& reminder : reminders) {
        out.push_back(reminder.toJson());
    }
    return out;
}

std::string encodeReminderArray(const std::vector<Reminder>& reminders) {
    return json::write(reminderArrayJson(reminders), {.sortKeys = true, .escapeSlashes = true});
}

} // namespace brisvel::core
