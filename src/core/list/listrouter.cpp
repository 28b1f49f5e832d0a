#include "core/list/listrouter.h"

namespace brisvel::core {

ListRouter::Change ListRouter::closeShown() {
    Change change;
    if (!m_sheet) {
        return change;
    }
    if (std::holds_alternative<ReminderSheetID>(*m_sheet) && m_completingFromSheet) {
        change.completeReminder = m_completingFromSheet;
    }
    m_completingFromSheet.reset();
    change.closed = std::move(m_sheet);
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
    m_sheet = sheet;
    change.opened = std::move(sheet);
    return change;
}

void ListRouter::actionSheetChoseCompletion(Uuid reminderID) {
    const auto sheet = acting();
    if (sheet && sheet->id == reminderID) {
        m_completingFromSheet = reminderID;
    }
}

ListRouter::Change ListRouter::actionSheetRequestsEdit(Uuid reminderID) {
    return present(EditorTarget::edit(reminderID));
}

ListRouter::Change ListRouter::sheetDismissed() {
    return closeShown();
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
    m_pendingDeepLink.reset();
    switch (link) {
    case DeepLink::home:
        return closeShown();
    case DeepLink::voiceRecording:
        return present(AssistantSource::voice);
    }
    return {};
}

} // namespace brisvel::core
