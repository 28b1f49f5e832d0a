#include "core/list/listrouter.h"

#include <gtest/gtest.h>

using namespace brisvel::core;

namespace {

SyncedCalendarEvent eventNamed(const std::string& id) {
    SyncedCalendarEvent event;
    event.event.eventID = id;
    event.event.startDate = Date::fromUnix(1000);
    return event;
}

std::optional<std::string> identity(const std::optional<ListSheet>& sheet) {
    return sheet ? std::optional<std::string>(sheetIdentity(*sheet)) : std::nullopt;
}

class Router : public ::testing::Test {
protected:
    void SetUp() override { m_router.setSceneActive(true); }

    ListRouter m_router;
    const Uuid m_id = Uuid::random();
};

} // namespace

TEST_F(Router, oneSheetAtATimeAndTheSameItemChangesNothing) {
    auto change = m_router.openEditor(EditorTarget::newReminder());
    EXPECT_FALSE(change.closed);
    EXPECT_EQ(identity(change.opened), "editor/new");
    EXPECT_TRUE(m_router.openEditor(EditorTarget::newReminder()).isEmpty());

    // Another identity replaces the editor.
    change = m_router.openEditor(EditorTarget::edit(m_id));
    EXPECT_EQ(identity(change.closed), "editor/new");
    EXPECT_EQ(identity(change.opened), "editor/" + m_id.toString());

    change = m_router.openSettings();
    EXPECT_EQ(identity(change.closed), "editor/" + m_id.toString());
    EXPECT_TRUE(m_router.showSettings());
    EXPECT_FALSE(m_router.editing());

    change = m_router.sheetDismissed();
    EXPECT_EQ(identity(change.closed), "settings");
    EXPECT_FALSE(m_router.sheet());
    EXPECT_TRUE(m_router.sheetDismissed().isEmpty());
}

TEST_F(Router, aCompletionChosenInTheActionSheetRunsWhenItHasClosed) {
    m_router.openActionSheet(m_id);
    m_router.actionSheetChoseCompletion(Uuid::random()); // another reminder's: ignored
    EXPECT_FALSE(m_router.completingFromSheet());
    m_router.actionSheetChoseCompletion(m_id);
    EXPECT_EQ(m_router.completingFromSheet(), m_id);

    const auto change = m_router.sheetDismissed();
    EXPECT_EQ(change.completeReminder, m_id);
    EXPECT_FALSE(change.playsHaptic); // the action sheet plays its own
    EXPECT_FALSE(m_router.completingFromSheet());

    // Closing without completing changes nothing.
    m_router.openActionSheet(m_id);
    EXPECT_FALSE(m_router.sheetDismissed().completeReminder);

    // An outside request that replaces the sheet applies the chosen completion too.
    m_router.openActionSheet(m_id);
    m_router.actionSheetChoseCompletion(m_id);
    const auto replaced = m_router.handleOpenURL("brisvel://voice-recording");
    EXPECT_EQ(replaced.completeReminder, m_id);
    EXPECT_EQ(m_router.assistant(), AssistantSource::voice);
}

TEST_F(Router, editFromTheActionSheetClosesItAndOpensTheEditor) {
    m_router.openActionSheet(m_id);
    const auto change = m_router.actionSheetRequestsEdit(m_id);
    EXPECT_EQ(identity(change.closed), "acting/" + m_id.toString());
    EXPECT_EQ(m_router.editing(), EditorTarget::edit(m_id));
    EXPECT_FALSE(m_router.acting());
}

TEST_F(Router, outsideRequestsOpenTheirSheetsWithAHaptic) {
    m_router.openEditor(EditorTarget::newReminder());
    auto change = m_router.openPendingOptions(m_id);
    EXPECT_TRUE(change.playsHaptic);
    EXPECT_EQ(identity(change.closed), "editor/new");
    EXPECT_EQ(m_router.acting(), ReminderSheetID{m_id});

    // An event that no longer shows: nothing at all.
    EXPECT_TRUE(m_router.openPendingEvent(std::nullopt).isEmpty());
    EXPECT_EQ(m_router.acting(), ReminderSheetID{m_id});

    change = m_router.openPendingEvent(eventNamed("ev"));
    EXPECT_TRUE(change.playsHaptic);
    EXPECT_EQ(identity(change.opened), "event/ev|1000");
    EXPECT_EQ(m_router.showingEvent()->event.eventID, "ev");
}

TEST_F(Router, deepLinksWaitForTheActiveSceneAndOnlyTheLastCounts) {
    ListRouter router; // starts inactive
    router.openSettings();
    EXPECT_TRUE(router.handleOpenURL("brisvel://voice-recording").isEmpty());
    EXPECT_TRUE(router.handleOpenURL("brisvel://home").isEmpty());
    EXPECT_EQ(router.pendingDeepLink(), DeepLink::home);
    EXPECT_TRUE(router.showSettings());

    const auto change = router.setSceneActive(true);
    EXPECT_EQ(identity(change.closed), "settings");
    EXPECT_FALSE(change.opened);
    EXPECT_FALSE(router.sheet());
    EXPECT_FALSE(router.pendingDeepLink());

    // An unrelated URL discards a link not yet acted on.
    router.setSceneActive(false);
    router.handleOpenURL("brisvel://voice-recording");
    router.handleOpenURL("https://example.com");
    EXPECT_FALSE(router.pendingDeepLink());
    EXPECT_TRUE(router.setSceneActive(true).isEmpty());
}

TEST_F(Router, deepLinksWhileActive) {
    m_router.openEditor(EditorTarget::edit(m_id));
    auto change = m_router.handleOpenURL("brisvel://voice-recording");
    EXPECT_EQ(identity(change.closed), "editor/" + m_id.toString());
    EXPECT_EQ(identity(change.opened), "assistant/voice");
    EXPECT_FALSE(change.playsHaptic);
    // Voice capture already open: nothing changes.
    EXPECT_TRUE(m_router.handleOpenURL("brisvel://voice-recording").isEmpty());

    m_router.openImporter();
    EXPECT_TRUE(m_router.showImporter());
    change = m_router.handleOpenURL("brisvel://home");
    EXPECT_EQ(identity(change.closed), "importer");
    EXPECT_FALSE(m_router.sheet());
    EXPECT_TRUE(m_router.handleOpenURL("brisvel://home").isEmpty());

    const Uuid preview = Uuid::random();
    m_router.openImportPreview(preview);
    EXPECT_EQ(m_router.importPreview()->id, preview);
}

// An import preview that comes in while the user works in another sheet waits for it to close; a newer
// preview takes the place of a waiting one. Only the file chooser, whose work is done, gives way.
TEST_F(Router, aLatePreviewWaitsForTheSheetTheUserIsIn) {
    m_router.openEditor(EditorTarget::newReminder());
    const Uuid first = Uuid::random();
    EXPECT_TRUE(m_router.openImportPreview(first).isEmpty());
    EXPECT_EQ(m_router.editing(), EditorTarget::newReminder());
    EXPECT_EQ(m_router.waitingImportPreview()->id, first);

    const Uuid second = Uuid::random();
    EXPECT_TRUE(m_router.openImportPreview(second).isEmpty());
    ASSERT_EQ(m_router.waiting().size(), 1u);
    EXPECT_EQ(m_router.waitingImportPreview()->id, second);

    auto change = m_router.sheetDismissed();
    EXPECT_EQ(identity(change.closed), "editor/new");
    EXPECT_EQ(identity(change.opened), "importPreview/" + second.toString());
    EXPECT_TRUE(m_router.waiting().empty());
    m_router.sheetDismissed();

    // Dropped while waiting: closing the sheet opens nothing.
    m_router.openSettings();
    m_router.openImportPreview(first);
    m_router.dropWaitingImportPreview();
    change = m_router.sheetDismissed();
    EXPECT_FALSE(change.opened);
    EXPECT_FALSE(m_router.sheet());

    // The file chooser is done once a file is chosen: the preview replaces it.
    m_router.openImporter();
    change = m_router.openImportPreview(first);
    EXPECT_EQ(identity(change.closed), "importer");
    EXPECT_EQ(identity(change.opened), "importPreview/" + first.toString());
}

// The voice link closes the editor, the action sheet, the settings and a photo capture, and keeps the
// event detail, the import preview and the file chooser: the voice capture waits for those. A preview
// coming in late waits for the voice capture in turn. "home" closes everything, the waiting ones too.
TEST_F(Router, theVoiceLinkKeepsTheSheetsItMustNotClose) {
    const Uuid id = Uuid::random();
    const struct {
        ListSheet shown;
        bool closes;
    } cases[] = {
        {EditorTarget::edit(id), true},  {ReminderSheetID{id}, true}, {SettingsSheet{}, true},
        {AssistantSource::photo, true},  {eventNamed("ev"), false},   {ImporterSheet{}, false},
        {ImportPreviewSheet{id}, false},
    };
    for (const auto& c : cases) {
        ListRouter router;
        router.setSceneActive(true);
        SCOPED_TRACE(sheetIdentity(c.shown));
        std::visit(
            [&](const auto& sheet) {
                using T = std::decay_t<decltype(sheet)>;
                if constexpr (std::is_same_v<T, EditorTarget>) {
                    router.openEditor(sheet);
                } else if constexpr (std::is_same_v<T, ReminderSheetID>) {
                    router.openActionSheet(sheet.id);
                } else if constexpr (std::is_same_v<T, SettingsSheet>) {
                    router.openSettings();
                } else if constexpr (std::is_same_v<T, AssistantSource>) {
                    router.openAssistant(sheet);
                } else if constexpr (std::is_same_v<T, SyncedCalendarEvent>) {
                    router.openEvent(sheet);
                } else if constexpr (std::is_same_v<T, ImporterSheet>) {
                    router.openImporter();
                } else {
                    router.openImportPreview(sheet.id);
                }
            },
            c.shown);
        ASSERT_EQ(identity(router.sheet()), sheetIdentity(c.shown));
        auto change = router.handleOpenURL("brisvel://voice-recording");
        if (c.closes) {
            EXPECT_EQ(identity(change.closed), sheetIdentity(c.shown));
            EXPECT_EQ(identity(change.opened), "assistant/voice");
        } else {
            EXPECT_TRUE(change.isEmpty());
            EXPECT_EQ(identity(router.sheet()), sheetIdentity(c.shown));
            ASSERT_EQ(router.waiting().size(), 1u);
            change = router.sheetDismissed();
            EXPECT_EQ(identity(change.opened), "assistant/voice");
        }
        // A late preview does not replace the voice capture.
        const Uuid preview = Uuid::random();
        EXPECT_TRUE(router.openImportPreview(preview).isEmpty());
        EXPECT_EQ(router.assistant(), AssistantSource::voice);
        // "home" closes the capture and drops the preview waiting.
        change = router.handleOpenURL("brisvel://home");
        EXPECT_EQ(identity(change.closed), "assistant/voice");
        EXPECT_FALSE(change.opened);
        EXPECT_TRUE(router.waiting().empty());
    }
}
