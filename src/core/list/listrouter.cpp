/*
 * Keeps one sheet shown at most and a queue of waiting ones, and reports what each request changed
 * for the presenter to carry out. Requests reach present, which swaps sheets at once, directly or
 * through presentOrWait, which may queue instead. Both a swap and a dismissal pass through
 * closeShown, which hands back a chosen completion. Only sheetDismissed brings a waiting sheet up.
 */
#include "core/list/listrouter.h"

#include <algorithm>

namespace brisvel::core {

ListRouter::Change ListRouter::closeShown() {
    Change change;
    if (!m_sheet) {
        return change;
    }
    if (std::holds_alternative<ReminderSheetID>(*m_sheet) && m_completingFromSheet) {
        change.completeReminder = m_completingFromSheet;
    }
    // Cleared whichever sheet was up, so a choice cannot carry over to a later action sheet.
    m_completingFromSheet.reset();
    change.closed = std::move(m_sheet);
    // A moved-from optional still holds a value, so without the reset the router would go on
    // reporting a shown sheet.
    m_sheet.reset();
    return change;
}

ListRouter::Change ListRouter::present(ListSheet sheet) {
    if (m_sheet && sheetIdentity(*m_sheet) == sheetIdentity(sheet)) {
        // The same item: the shown sheet stays and shows the newer value.
        m_sheet = std::move(sheet);
        return {};
    }
    Change change = closeShown();
    // Copied here and moved below, because the router and the Change each need their own value.
    m_sheet = sheet;
    change.opened = std::move(sheet);
    return change;
}

ListRouter::Change ListRouter::presentOrWait(ListSheet sheet, bool shownMayGo) {
    // A request for the sheet already shown never waits: present just refreshes its value.
    if (!m_sheet || shownMayGo || sheetIdentity(*m_sheet) == sheetIdentity(sheet)) {
        return present(std::move(sheet));
    }
    const std::string identity = sheetIdentity(sheet);
    const bool alreadyWaiting =
        std::any_of(m_waiting.begin(), m_waiting.end(),
                    [&](const ListSheet& waiting) { return sheetIdentity(waiting) == identity; });
    // A repeated request is dropped: the sheet already waiting keeps its place and its value.
    if (!alreadyWaiting) {
        m_waiting.push_back(std::move(sheet));
    }
    return {};
}

void ListRouter::openWaiting(Change& change) {
    if (m_sheet || m_waiting.empty()) {
        return;
    }
    m_sheet = m_waiting.front();
    m_waiting.erase(m_waiting.begin());
    change.opened = m_sheet;
}

std::optional<ImportPreviewSheet> ListRouter::waitingImportPreview() const {
    for (const ListSheet& sheet : m_waiting) {
        if (const auto* preview = std::get_if<ImportPreviewSheet>(&sheet)) {
            return *preview;
        }
    }
    return std::nullopt;
}

ListRouter::Change ListRouter::openImportPreview(Uuid previewID) {
    // One import at a time: a newer preview takes the place of one still waiting.
    dropWaitingImportPreview();
    // Over the file chooser the preview comes up at once; over an editor it is queued.
    return presentOrWait(ImportPreviewSheet{previewID}, showImporter());
}

void ListRouter::dropWaitingImportPreview() {
    std::erase_if(m_waiting,
                  [](const ListSheet& sheet) { return std::holds_alternative<ImportPreviewSheet>(sheet); });
}

void ListRouter::actionSheetChoseCompletion(Uuid reminderID) {
    const auto sheet = acting();
    if (sheet && sheet->id == reminderID) {
        m_completingFromSheet = reminderID;
    }
}

ListRouter::Change ListRouter::actionSheetRequestsEdit(Uuid reminderID) {
    // The identities "acting/…" and "editor/…" differ, so present closes the action sheet, and a
    // completion chosen there returns in the same Change.
    return present(EditorTarget::edit(reminderID));
}

ListRouter::Change ListRouter::sheetDismissed() {
    // Must come before openWaiting, which does nothing while a sheet is still set.
    Change change = closeShown();
    openWaiting(change);
    return change;
}

ListRouter::Change ListRouter::setSceneActive(bool active) {
    m_sceneActive = active;
    return active ? actOnPendingDeepLink() : Change{};
}

ListRouter::Change ListRouter::openPendingOptions(Uuid reminderID) {
    Change change = present(ReminderSheetID{reminderID});
    change.playsHaptic = true;
    return change;
}

ListRouter::Change ListRouter::openPendingEvent(std::optional<SyncedCalendarEvent> event) {
    if (!event) {
        return {};
    }
    Change change = present(std::move(*event));
    change.playsHaptic = true;
    return change;
}

ListRouter::Change ListRouter::handleOpenURL(std::string_view url) {
    m_pendingDeepLink = deepLinkFromUrl(url);
    return m_sceneActive ? actOnPendingDeepLink() : Change{};
}

ListRouter::Change ListRouter::actOnPendingDeepLink() {
    if (!m_pendingDeepLink) {
        return {};
    }
    const DeepLink link = *m_pendingDeepLink;
    // Cleared before acting, so one link is acted on once even if the scene becomes active again.
    m_pendingDeepLink.reset();
    switch (link) {
    case DeepLink::home:
        // Every sheet goes, those waiting too.
        m_waiting.clear();
        return closeShown();
    case DeepLink::voiceRecording: {
        // The editor, the action sheet, the settings and another capture give way; the event detail,
        // the import preview and the file chooser stay, and the voice capture waits for them.
        const bool shownStays = showingEvent() || importPreview() || showImporter();
        // With settings up the capture replaces them; with an event detail up it joins the queue.
        return presentOrWait(AssistantSource::voice, !shownStays);
    }
    }
    return {};
}

} // namespace brisvel::core
