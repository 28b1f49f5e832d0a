// Holds the one-scan reading of reminders files to the thorough one, on any text: the plain JSON scanner
// must give nlohmann-json's own tree wherever it reads at all; the one-scan decoder, when it decodes,
// exactly the reminders the tree decoder gives; decodeReminderArray the tree decoder's reminders,
// failures and document error in every case; the runs of a cut array, when each decodes (one by one or in
// place), the tree decoder's reminders; and the record writer the tree writer's bytes.
#include "../tests/core/foundation/plainjsontree.h"
#include "core/foundation/json.h"
#include "core/models/plainreminderarray.h"
#include "core/models/reminderarray.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <string_view>
#include <vector>

using namespace brisvel::core;

namespace {

bool sameError(const json::DecodeError& a, const json::DecodeError& b) {
    return a.path() == b.path() && std::strcmp(a.what(), b.what()) == 0;
}

bool sameDecoding(const ReminderArrayDecoding& a, const ReminderArrayDecoding& b) {
    if (a.reminders != b.reminders || a.failures.size() != b.failures.size() ||
        a.documentError.has_value() != b.documentError.has_value()) {
        return false;
    }
    for (std::size_t i = 0; i < a.failures.size(); ++i) {
        if (a.failures[i].index != b.failures[i].index ||
            !sameError(a.failures[i].error, b.failures[i].error)) {
            return false;
        }
    }
    return !a.documentError || sameError(*a.documentError, *b.documentError);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Date decodingTime{762000000.0};

    if (const auto scanned = brisvel::testing::PlainJsonTree::scan(text)) {
        const auto parsed = json::parse(text);
        if (!parsed || !brisvel::testing::sameTree(*scanned, *parsed)) {
            std::abort();
        }
    }

    const ReminderArrayDecoding thorough = decodeReminderArrayFromTrees(text, decodingTime);
    if (const auto plain = decodePlainReminderArray(text, decodingTime)) {
        if (!thorough.succeeded() || *plain != thorough.reminders) {
            std::abort();
        }
    }
    if (!sameDecoding(decodeReminderArray(text, decodingTime), thorough)) {
        std::abort();
    }
    // Decoded run by run, the text gives the thorough reading's reminders, or some run does not decode.
    std::vector<Reminder> byRuns;
    bool everyRun = true;
    for (const std::string_view run : cutReminderArray(text, 3)) {
        const auto reminders = decodePlainReminderElements(run, decodingTime);
        if (!reminders) {
            everyRun = false;
            break;
        }
        byRuns.insert(byRuns.end(), reminders->begin(), reminders->end());
    }
    if (everyRun && !cutReminderArray(text, 3).empty() &&
        (!thorough.succeeded() || byRuns != thorough.reminders)) {
        std::abort();
    }
    // Decoded in place, each run into as many reminders as countRunRecords tells: the same reminders, or
    // some run does not decode.
    const auto runs = cutReminderArray(text, 3);
    std::size_t count = 0;
    for (const std::string_view run : runs) {
        count += countRunRecords(run);
    }
    if (count <= 4096) {
        std::vector<Reminder> inPlace(count);
        bool everyPlace = !runs.empty();
        std::size_t offset = 0;
        for (const std::string_view run : runs) {
            const std::size_t runCount = countRunRecords(run);
            everyPlace = everyPlace &&
                         decodePlainReminderElements(run, decodingTime,
                                                     std::span<Reminder>(inPlace).subspan(offset, runCount));
            offset += runCount;
        }
        if (everyPlace && (!thorough.succeeded() || inPlace != thorough.reminders)) {
            std::abort();
        }
    }

    std::string records = "[";
    for (const auto& reminder : thorough.reminders) {
        std::string record;
        appendReminderRecord(record, reminder);
        if (record != json::write(reminder.toJson(), {.sortKeys = true, .escapeSlashes = true})) {
            std::abort();
        }
        records += (records.size() > 1 ? "," : "") + record;
    }
    if (encodeReminderArray(thorough.reminders) != records + "]") {
        std::abort();
    }
    return 0;
}
