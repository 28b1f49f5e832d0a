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
    ReminderArrayDecoding result;
    const auto status = json::forEachArrayElement(text, [&](std::size_t index, const json::Json& element) {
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

std::string encodeReminderArray(const std::vector<Reminder>& reminders) {
    // One reminder's tree at a time, written straight into a buffer sized for a typical file, so
    // the whole array never exists as a tree.
    constexpr json::WriteOptions options{.sortKeys = true, .escapeSlashes = true};
    std::string out;
    out.reserve(2 + reminders.size() * 400);
    out.push_back('[');
    for (std::size_t i = 0; i < reminders.size(); ++i) {
        if (i > 0) {
            out.push_back(',');
        }
        json::writeTo(out, reminders[i].toJson(), options);
    }
    out.push_back(']');
    return out;
}

} // namespace brisvel::core
