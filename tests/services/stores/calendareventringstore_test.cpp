#include "core/foundation/json.h"
#include "services/stores/calendareventringstore.h"
#include "support/fakeuserdefaults.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace brisvel;
using namespace brisvel::testing;
using services::CalendarEventRingStore;

namespace {
const QString kKey = QStringLiteral("calendarEventRings.v1");

core::CalendarEventRings sampleRings() {
    core::CalendarEventSnapshot event;
    event.eventID = "evento-1";
    event.title = " Dentista ";
    event.startDate = core::Date{800000000.5};
    event.calendarID = "personal";
    event.location = "Calle Mayor 3";
    core::CalendarEventAlarm ring;
    ring.id = *core::Uuid::parse("0F8FAD5B-D9CB-469F-A165-70867728950E");
    ring.event = event;
    ring.leadMinutes = 5;
    ring.fireDate = core::Date{799999700.5};
    ring.ringIndex = 2;
    core::CalendarEventRings rings;
    rings.current[event.occurrenceKey()] = ring;
    rings.acknowledged["otro|978307200"] = core::Date{799990000.25};
    return rings;
}
} // namespace

TEST(CalendarEventRingStore, savedValueLoadsBackInANewStore) {
    FakeUserDefaults defaults;
    {
        CalendarEventRingStore store(defaults);
        EXPECT_EQ(store.stored(), core::CalendarEventRings{});
        store.setStored(sampleRings());
        EXPECT_EQ(defaults.writes(), 0); // setting alone writes nothing
        store.save();
        EXPECT_EQ(defaults.writes(), 1);
    }
    const auto data = defaults.data(kKey);
    ASSERT_TRUE(data);
    EXPECT_FALSE(data->contains('\n'));
    EXPECT_TRUE(data->startsWith(R"({"current":{)")); // unsorted: "current" before "acknowledged"
    EXPECT_EQ(CalendarEventRingStore(defaults).stored(), sampleRings());
}

TEST(CalendarEventRingStore, anUnreadableValueLoadsAsEmptyAndStaysUntilTheNextSave) {
    const auto full = sampleRings().toJson();
    auto withoutAcknowledged = full;
    withoutAcknowledged.erase("acknowledged");
    auto withoutCurrent = full;
    withoutCurrent.erase("current");
    auto badRing = full;
    badRing["current"].begin().value().erase("ringIndex");
    const QByteArray cases[] = {
        "not json",
        QByteArray::fromStdString(core::json::write(withoutAcknowledged)),
        QByteArray::fromStdString(core::json::write(withoutCurrent)),
        QByteArray::fromStdString(core::json::write(badRing)),
    };
    for (const QByteArray& bytes : cases) {
        FakeUserDefaults defaults;
        defaults.setData(kKey, bytes);
        CalendarEventRingStore store(defaults);
        EXPECT_EQ(store.stored(), core::CalendarEventRings{}) << bytes.constData();
        EXPECT_EQ(defaults.data(kKey), bytes);
        EXPECT_EQ(defaults.writes(), 1);
    }

    FakeUserDefaults notData;
    notData.setRaw(kKey, 42.0);
    EXPECT_EQ(CalendarEventRingStore(notData).stored(), core::CalendarEventRings{});

    // Extra members are ignored.
    auto extra = full;
    extra["version"] = 2;
    FakeUserDefaults withExtra;
    withExtra.setData(kKey, QByteArray::fromStdString(core::json::write(extra)));
    EXPECT_EQ(CalendarEventRingStore(withExtra).stored(), sampleRings());
}
