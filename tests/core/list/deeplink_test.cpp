#include "core/list/assistantsource.h"
#include "core/list/deeplink.h"
#include "core/list/editortarget.h"
#include "core/list/listitem.h"
#include "core/list/remindersheetid.h"
#include "core/list/sectionkind.h"
#include "listfixtures.h"

#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <unordered_set>

using namespace brisvel;
using namespace brisvel::core;

TEST(DeepLinks, onlyTheExactSchemeAndHostAsWrittenAreRecognised) {
    const struct {
        const char* url;
        std::optional<DeepLink> link;
    } cases[] = {
        {"brisvel://home", DeepLink::home},
        {"brisvel://voice-recording", DeepLink::voiceRecording},
        {"brisvel://home/anything?x=1#top", DeepLink::home},
        {"brisvel://voice-recording?source=widget", DeepLink::voiceRecording},
        {"brisvel://user:secret@home:8080/path", DeepLink::home},
        {"brisvel://home#", DeepLink::home},
        {"brisvel://Home", std::nullopt},
        {"brisvel://HOME", std::nullopt},
        {"Brisvel://home", std::nullopt},
        {"BRISVEL://home", std::nullopt},
        {"brisvel:home", std::nullopt},
        {"brisvel:/home", std::nullopt},
        {"brisvel:///home", std::nullopt},
        {"brisvel://", std::nullopt},
        {"brisvel://voice%2Drecording", std::nullopt},
        {"brisvel://%68ome", std::nullopt},
        {"https://home", std::nullopt},
        {"brisvel2://home", std::nullopt},
        {"//home", std::nullopt},
        {"home", std::nullopt},
        {"", std::nullopt},
        {":", std::nullopt},
        {"1brisvel://home", std::nullopt},
        {"bris vel://home", std::nullopt},
        {"brisvel://home.", std::nullopt},
        {"brisvel://[home]", std::nullopt},
        {" brisvel://home", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(deepLinkFromUrl(c.url), c.link) << c.url;
    }
}

TEST(DeepLinks, schemeAndHostSplitting) {
    const auto parts = urlSchemeAndHost("web+cal.x-1://me@[::1]:80/a");
    ASSERT_TRUE(parts.has_value());
    EXPECT_EQ(parts->scheme, "web+cal.x-1");
    EXPECT_EQ(parts->host, "[::1]");
    EXPECT_EQ(urlSchemeAndHost("a://b@c@d/x")->host, "d");
    EXPECT_EQ(urlSchemeAndHost("a://[unclosed")->host, "[unclosed");
    EXPECT_EQ(urlSchemeAndHost("a://?q")->host, "");
}

TEST(SheetItems, editorTargetIdentityEqualityAndHashing) {
    const Uuid id = *Uuid::parse("6f1c2b3a-0000-4000-8000-00000000abcd");
    const EditorTarget edit = EditorTarget::edit(id);
    EXPECT_EQ(edit.id(), "6F1C2B3A-0000-4000-8000-00000000ABCD");
    EXPECT_EQ(edit.id(), id.toString());
    EXPECT_EQ(EditorTarget::newReminder().id(), "new");
    EXPECT_EQ(EditorTarget::newReminder(), EditorTarget::newReminder());
    EXPECT_EQ(edit, EditorTarget::edit(id));
    EXPECT_NE(edit, EditorTarget::edit(Uuid::random()));
    // `new` never equals an `edit`, not even of the nil UUID.
    EXPECT_NE(EditorTarget::newReminder(), EditorTarget::edit(Uuid()));

    std::unordered_set<EditorTarget> set{EditorTarget::newReminder(), EditorTarget::newReminder(), edit,
                                         EditorTarget::edit(id), EditorTarget::edit(Uuid())};
    EXPECT_EQ(set.size(), 3u);

    const ReminderSheetID sheet{id};
    EXPECT_EQ(sheet, ReminderSheetID{id});
    EXPECT_EQ(std::hash<ReminderSheetID>{}(sheet), std::hash<Uuid>{}(id));
}

TEST(SheetItems, rawValuesOfAssistantSourceAndSectionKind) {
    EXPECT_EQ(fromRaw<AssistantSource>("voice"), AssistantSource::voice);
    EXPECT_EQ(fromRaw<AssistantSource>("photo"), AssistantSource::photo);
    for (const char* bad : {"Voice", "PHOTO", "", "voice ", "video"}) {
        EXPECT_FALSE(fromRaw<AssistantSource>(bad).has_value()) << bad;
    }
    for (const AssistantSource source : allAssistantSources) {
        EXPECT_EQ(fromRaw<AssistantSource>(toRaw(source)), source);
    }

    const char* raws[] = {"overdue", "today", "tomorrow", "week", "later", "completed"};
    for (std::size_t i = 0; i < allSectionKinds.size(); ++i) {
        EXPECT_EQ(toRaw(allSectionKinds[i]), raws[i]);
        EXPECT_EQ(fromRaw<SectionKind>(raws[i]), allSectionKinds[i]);
    }
    EXPECT_FALSE(fromRaw<SectionKind>("Today").has_value());
    EXPECT_FALSE(fromRaw<SectionKind>("").has_value());

    EXPECT_EQ(sectionHeader(SectionKind::overdue).text, "Vencidos");
    EXPECT_TRUE(sectionHeader(SectionKind::overdue).isAlert);
    EXPECT_EQ(sectionHeader(SectionKind::today).text, "Hoy");
    EXPECT_EQ(sectionHeader(SectionKind::tomorrow).text, "Mañana");
    EXPECT_EQ(sectionHeader(SectionKind::week).text, "Próximos 7 días");
    EXPECT_EQ(sectionHeader(SectionKind::later).text, "Más adelante");
    EXPECT_FALSE(sectionHeader(SectionKind::later).isAlert);
}

TEST(SheetItems, listItemIdentityAndDate) {
    Reminder reminder = test::reminderDue("x", test::utcDate(2025, 12, 15, 10, 0));
    reminder.retryFrom = test::utcDate(2025, 12, 15, 11, 0);
    const ListItem item(reminder);
    EXPECT_EQ(item.id(), "reminder/" + reminder.id.toString());
    EXPECT_EQ(item.date(), reminder.dueDate);

    // An event start before 1970 with a fraction: seconds cut toward zero, with the minus sign.
    SyncedCalendarEvent event;
    event.event.eventID = "abc";
    event.event.startDate = Date::fromUnix(-90.75);
    const ListItem eventItem(event);
    EXPECT_EQ(eventItem.id(), "event/abc|-90");
    EXPECT_EQ(eventItem.date(), event.event.startDate);
    EXPECT_FALSE(eventItem.isReminder());
}
