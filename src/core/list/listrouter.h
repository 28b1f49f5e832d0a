#pragma once

#include "core/foundation/uuid.h"
#include "core/list/deeplink.h"
#include "core/list/listsheet.h"

#include <optional>
#include <string_view>
#include <vector>

namespace brisvel::core {

// Which screen the reminder list shows over itself, and the requests that change it.
//
// One sheet at a time: opening a sheet takes down the one shown first (a request for the sheet already
// shown, by identity, changes nothing). Requests from outside (an alarm's "open" action, an event
// alarm's "open" action, a deep link) are acted on only while the scene is active; the caller holds the
// first two until then, the router holds the last link received.
//
// Two requests never take down a sheet the user may be working in: an import preview that comes in
// while another sheet is up (the file is read in the background, the user went on meanwhile), and the
// voice capture of a deep link while the event detail, the import preview or the file chooser is up.
// Such a sheet waits, in the order the requests came, and comes up when the shown one goes down.
//
// A completion chosen in the action sheet is not applied while the sheet is up: it is handed back in
// the Change that takes the action sheet down, however it goes.
class ListRouter {
public:
    // What the presenter must do, in order: take `closed` down, complete `completeReminder`, put `opened`
    // up, play the success haptic.
    struct Change {
        std::optional<ListSheet> closed;
        std::optional<Uuid> completeReminder;
        std::optional<ListSheet> opened;
        bool playsHaptic = false;

        bool isEmpty() const { return !closed && !completeReminder && !opened && !playsHaptic; }
    };

    const std::optional<ListSheet>& sheet() const { return m_sheet; }
    // The sheets waiting for the shown one to go down, first to come up first.
    const std::vector<ListSheet>& waiting() const { return m_waiting; }
    // The import preview waiting, if any.
    std::optional<ImportPreviewSheet> waitingImportPreview() const;
    // The sheet fields, read from the one shown.
    std::optional<EditorTarget> editing() const { return shown<EditorTarget>(); }
    std::optional<AssistantSource> assistant() const { return shown<AssistantSource>(); }
    std::optional<ReminderSheetID> acting() const { return shown<ReminderSheetID>(); }
    std::optional<SyncedCalendarEvent> showingEvent() const { return shown<SyncedCalendarEvent>(); }
    bool showSettings() const { return shown<SettingsSheet>().has_value(); }
    bool showImporter() const { return shown<ImporterSheet>().has_value(); }
    std::optional<ImportPreviewSheet> importPreview() const { return shown<ImportPreviewSheet>(); }

    const std::optional<Uuid>& completingFromSheet() const { return m_completingFromSheet; }
    const std::optional<DeepLink>& pendingDeepLink() const { return m_pendingDeepLink; }
    bool isSceneActive() const { return m_sceneActive; }

    // The list's own requests: rows, bottom bar, menu, empty state.
    Change openEditor(EditorTarget target) { return present(target); }
    Change openAssistant(AssistantSource source) { return present(source); }
    Change openActionSheet(Uuid reminderID) { return present(ReminderSheetID{reminderID}); }
    Change openEvent(SyncedCalendarEvent event) { return present(std::move(event)); }
    Change openSettings() { return present(SettingsSheet{}); }
    Change openImporter() { return present(ImporterSheet{}); }
    // Waits while another sheet is up (and replaces an earlier preview waiting); the file chooser, whose
    // work is done once a file is chosen, is taken down.
    Change openImportPreview(Uuid previewID);
    // The import preview waiting is dropped (the user cancelled the import).
    void dropWaitingImportPreview();

    // The action sheet chose to complete its reminder: remembered until the sheet is down. Ignored when
    // no action sheet is shown for that reminder.
    void actionSheetChoseCompletion(Uuid reminderID);
    // The action sheet asks for the editor: it goes down and the editor of its reminder comes up.
    Change actionSheetRequestsEdit(Uuid reminderID);
    // The shown sheet went away by itself (the user closed it, or it closed itself).
    Change sheetDismissed();

    // The scene became active or stopped being active. Becoming active acts on a pending deep link.
    Change setSceneActive(bool active);
    // An alarm's "open" action for a reminder (the caller clears its pending id and calls this only while
    // the scene is active): haptic, then the reminder's action sheet. Whether the reminder still exists is
    // the action sheet's concern.
    Change openPendingOptions(Uuid reminderID);
    // An event alarm's "open" action, with the listed event it names (absent when none matches: nothing
    // opens and no haptic plays). The caller clears its pending key either way.
    Change openPendingEvent(std::optional<SyncedCalendarEvent> event);
    // A URL handed to the app: its link (or none, which discards a link not yet acted on) becomes the
    // pending link, acted on at once while the scene is active.
    Change handleOpenURL(std::string_view url);

private:
    template <class T> std::optional<T> shown() const {
        if (m_sheet) {
            if (const T* value = std::get_if<T>(&*m_sheet)) {
                return *value;
            }
        }
        return std::nullopt;
    }
    Change present(ListSheet sheet);
    // Presents the sheet now when nothing is up (or when what is up may go), else lets it wait.
    Change presentOrWait(ListSheet sheet, bool shownMayGo);
    Change closeShown();
    // After the shown sheet went down: the first waiting one comes up.
    void openWaiting(Change& change);
    Change actOnPendingDeepLink();

    std::optional<ListSheet> m_sheet;
    std::vector<ListSheet> m_waiting;
    std::optional<Uuid> m_completingFromSheet;
    std::optional<DeepLink> m_pendingDeepLink;
    bool m_sceneActive = false;
};

} // namespace brisvel::core
