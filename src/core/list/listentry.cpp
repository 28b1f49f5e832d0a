/*
 * Flattens a ListContent into the rows as drawn and gives each row a name that outlasts its
 * position. The entries from layout hold positions only, so identity needs the same content they
 * were laid out from. Banner and completed rows use one position, and section items use two.
 * Nothing here changes the content.
 */
#include "core/list/listentry.h"

#include "core/list/sectionrow.h"
#include "core/models/reminder.h"

namespace brisvel::core {

namespace {

std::string_view bannerRaw(StatusBanner::Kind kind) {
    switch (kind) {
    case StatusBanner::Kind::allowAlarms:
        return "allowAlarms";
    case StatusBanner::Kind::alarmsOff:
        return "alarmsOff";
    case StatusBanner::Kind::notificationsOff:
        return "notificationsOff";
    case StatusBanner::Kind::alarmsUnsaved:
        return "alarmsUnsaved";
    case StatusBanner::Kind::limitReached:
        return "limitReached";
    case StatusBanner::Kind::fileError:
        return "fileError";
    }
    // Reached only for a value outside the cases above; the row's identity would then be the bare
    // "banner/".
    return "";
}

} // namespace

std::vector<ListEntry> ListEntry::layout(const ListContent& content, bool showCompleted) {
    std::vector<ListEntry> rows;
    // One row per banner and per section header, plus one for the toggle, counted even when
    // nothing is completed. With 2 banners, sections of 3 and 1 items and 5 completed reminders
    // shown, that is 2 + 2 + 1 + 4 + 5 = 14 rows.
    std::size_t count = content.banners.size() + content.sections.size() + 1;
    for (const ReminderSection& section : content.sections) {
        count += section.items.size();
    }
    count += showCompleted ? content.completed.size() : 0;
    rows.reserve(count);

    for (std::size_t b = 0; b < content.banners.size(); ++b) {
        rows.push_back({Kind::banner, b, 0});
    }
    for (std::size_t s = 0; s < content.sections.size(); ++s) {
        rows.push_back({Kind::sectionHeader, s, 0});
        for (std::size_t i = 0; i < content.sections[s].items.size(); ++i) {
            rows.push_back({Kind::item, s, i});
        }
    }
    // The toggle depends on there being completed reminders, not on showCompleted: it has to stay
    // while the group is hidden, or the group could not be shown again.
    if (!content.completed.empty()) {
        rows.push_back({Kind::completedToggle, 0, 0});
        if (showCompleted) {
            for (std::size_t i = 0; i < content.completed.size(); ++i) {
                rows.push_back({Kind::completedItem, 0, i});
            }
        }
    }
    return rows;
}

// The at() lookups throw std::out_of_range when an entry points past the content it is given.
std::string ListEntry::identity(const ListContent& content) const {
    switch (kind) {
    case Kind::banner:
        // Named by kind, not position, so a banner keeps its identity when another one above it
        // goes. This relies on each kind appearing once at most.
        return "banner/" + std::string(bannerRaw(content.banners.at(section).kind));
    case Kind::sectionHeader:
        return "header/" + std::string(content.sections.at(section).id());
    case Kind::item: {
        const ReminderSection& owner = content.sections.at(section);
        return sectionRowID(owner.kind, owner.items.at(index));
    }
    case Kind::completedToggle:
        return "completed/toggle";
    case Kind::completedItem:
        return "completed/reminder/" + content.completed.at(index)->id.toString();
    }
    return {};
}

CompletedToggle completedToggle(bool showCompleted, std::size_t completedCount) {
    if (showCompleted) {
        return {"Ocultar completados", "chevron.up"};
    }
    return {"Mostrar completados (" + std::to_string(completedCount) + ")", "chevron.down"};
}

} // namespace brisvel::core
