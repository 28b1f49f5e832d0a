// The widgets are drawn for one entry dated at the request and never reloaded.
#include "widgets/staticwidgetprovider.h"

#include <gtest/gtest.h>

using namespace brisvel::widgets;

// The provider asks a clock function for the time, and the clock here reads a local variable, so
// the test can move time between requests.
TEST(StaticWidgetProvider, givesOneEntryDatedAtEachRequestAndNeverReloads) {
    QDateTime now = QDateTime(QDate(2026, 12, 17), QTime(9, 0), Qt::UTC);
    const StaticWidgetProvider provider([&now] { return now; });

    const StaticWidgetTimeline timeline = provider.timeline();
    ASSERT_EQ(timeline.entries.size(), 1U);
    EXPECT_EQ(timeline.entries[0].date, now);
    EXPECT_EQ(timeline.policy, StaticWidgetTimeline::ReloadPolicy::never);

    // The clock now reads 09:01:30, so a date kept from the first request would fail.
    now = now.addSecs(90);
    EXPECT_EQ(provider.snapshot().date, now);
    EXPECT_EQ(provider.placeholder().date, now);
    EXPECT_EQ(provider.timeline().entries.at(0).date, now);
}
