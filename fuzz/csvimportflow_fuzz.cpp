// Feeds arbitrary bytes through the whole import of a chosen file: decoding, reading the rows, the plan
// with both options on and off against a store holding the file's first reminders, and the preview's
// row texts. Nothing may crash or hang; every read reminder is planned or counted as a duplicate; and
// the export of the plan reads back row for row (as reminders or as skipped rows).
#include "core/importing/csvexportflow.h"
#include "core/importing/csvimportflow.h"
#include "core/importing/importplan.h"
#include "core/importing/importpreviewpresentation.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <variant>

using namespace brisvel::core;

namespace {

const Calendar& madrid() {
    static const Calendar calendar("Europe/Madrid", "es_ES", 2);
    return calendar;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 4096) {
        return 0; // rows, not length, are what this target is about
    }
    const Date now = *madrid().date(2025, 3, 10, 9, 0);
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto outcome = CSVImportFlow::run(bytes, "fuzz.csv", now, madrid());
    const auto* preview = std::get_if<ImportPreview>(&outcome);
    if (preview == nullptr) {
        if (std::get<std::string>(outcome).empty()) {
            std::abort(); // an alert always says something
        }
        return 0;
    }
    const auto read = preview->result.reminders();
    const std::vector<Reminder> stored(read.begin(),
                                       read.begin() + static_cast<std::ptrdiff_t>(read.size() / 2));
    for (const bool skip : {true, false}) {
        for (const bool advance : {true, false}) {
            const auto plan = ImportPlan::build(read, stored, skip, advance, now, madrid());
            if (plan.reminders.size() + static_cast<std::size_t>(plan.skippedDuplicates) != read.size() ||
                (!skip && plan.skippedDuplicates != 0)) {
                std::abort();
            }
            for (std::size_t i = 0; i < plan.reminders.size() && i < 8; ++i) {
                ImportPreviewPresentation::plannedRow(plan.reminders[i], now, madrid());
            }
            ImportPreviewPresentation::infoRows(*preview, plan);

            const auto back = CSVImportFlow::run(CSVExportFlow::document(plan.reminders, madrid()).data,
                                                 "x.csv", now, madrid());
            const auto* again = std::get_if<ImportPreview>(&back);
            std::size_t skipped = 0;
            for (const auto& issue :
                 again ? again->result.issues : std::vector<ReminderCSVImporter::Issue>{}) {
                skipped += issue.kind == ReminderCSVImporter::Issue::Kind::skipped ? 1 : 0;
            }
            if (again == nullptr || again->result.entries.size() + skipped != plan.reminders.size()) {
                std::abort();
            }
        }
    }
    for (const auto& issue : preview->result.issues) {
        ImportPreviewPresentation::issueRow(issue);
    }
    return 0;
}
