/*
 * Maps a sheet to the string that decides whether the presenter keeps or replaces it, by visiting
 * the variant with one overload per alternative.
 */
#include "core/list/listsheet.h"

namespace brisvel::core {

namespace {

// The prefix keeps kinds apart: an action sheet and an import preview with equal UUIDs still
// differ. Settings and importer carry no data, so each has one constant identity.
struct IdentityOf {
    std::string operator()(const EditorTarget& target) const { return "editor/" + target.id(); }
    std::string operator()(AssistantSource source) const { return "assistant/" + std::string(toRaw(source)); }
    std::string operator()(const ReminderSheetID& sheet) const { return "acting/" + sheet.id.toString(); }
    std::string operator()(const SyncedCalendarEvent& event) const { return "event/" + event.id(); }
    std::string operator()(const SettingsSheet&) const { return "settings"; }
    std::string operator()(const ImporterSheet&) const { return "importer"; }
    std::string operator()(const ImportPreviewSheet& preview) const {
        return "importPreview/" + preview.id.toString();
    }
};

} // namespace

std::string sheetIdentity(const ListSheet& sheet) {
    return std::visit(IdentityOf{}, sheet);
}

} // namespace brisvel::core
