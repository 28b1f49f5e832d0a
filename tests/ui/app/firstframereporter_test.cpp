// The start-up line of a measured start: asked for just after a paint, so it tells what that frame shows,
// and for the list, only once a row is painted in its viewport (the model holding rows is not enough).
#include "support/eventloop.h"
#include "support/listenvironment.h"
#include "ui/app/firstframereporter.h"
#include "ui/list/reminderrowsview.h"

#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>

using namespace brisvel;
using brisvel::testing::ListEnvironment;

namespace {

// A widget that notes in its paint that it has painted.
class NotingWidget final : public QWidget {
public:
    bool painted = false;

protected:
    void paintEvent(QPaintEvent*) override { painted = true; }
};

} // namespace

TEST(FirstFrameReporterTest, theConditionIsAskedAfterThePaint) {
    NotingWidget widget;
    ui::FirstFrameReporter reporter(widget, QStringLiteral("pintado"), [&widget] { return widget.painted; });
    int reports = 0;
    QObject::connect(&reporter, &ui::FirstFrameReporter::reported, [&reports] { ++reports; });
    widget.resize(100, 100);
    widget.show();
    widget.repaint();
    brisvel::testing::drainEvents();
    // The first paint is what made the condition true: it is the one reported, and only once.
    EXPECT_TRUE(reporter.hasReported());
    widget.repaint();
    brisvel::testing::drainEvents();
    EXPECT_EQ(reports, 1);
}

TEST(FirstFrameReporterTest, theListsFirstRowsAreReportedOnlyOnceARowIsPainted) {
    ListEnvironment env(core::Date{});
    env.clock.set(env.at(2025, 12, 15, 10, 0));
    std::vector<core::Reminder> reminders;
    for (int i = 0; i < 50; ++i) {
        reminders.push_back(ListEnvironment::reminder("Recordatorio " + std::to_string(i),
                                                      env.at(2025, 12, 16, 9, 0).adding(600.0 * i)));
    }
    env.store->setReminders(reminders);
    auto view = env.makeView(env.hooks());
    ui::ReminderRowsView* rows = view->rowsView();
    ui::FirstFrameReporter reporter(*rows->viewport(), QStringLiteral("first-rows"),
                                    [rows] { return rows->paintedRows() > 0; });
    view->resize(430, 900);
    view->show();
    // Painted before the rows are laid out: the model holds rows, the frame shows none.
    ASSERT_GT(view->model()->rowCount(), 50);
    rows->viewport()->repaint();
    EXPECT_EQ(rows->paintedRows(), 0);
    QCoreApplication::sendPostedEvents(&reporter, QEvent::MetaCall);
    EXPECT_FALSE(reporter.hasReported());
    // Laid out and painted: the frame shows rows.
    ASSERT_TRUE(brisvel::testing::waitUntil([&reporter] { return reporter.hasReported(); }));
    EXPECT_GT(rows->paintedRows(), 0);
}
