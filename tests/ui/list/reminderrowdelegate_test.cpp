// The rows' heights: a long list lays most rows out by the line counts of their texts and measures them
// when they are painted; whatever a row holds, once painted it is laid out at the height it is drawn at,
// and a window resized or a scroll bar that comes does not leave a row at a stale height.
#include "core/models/repeatrule.h"
#include "support/eventloop.h"
#include "support/listenvironment.h"
#include "ui/list/reminderrowsview.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <gtest/gtest.h>

using namespace brisvel;
using brisvel::testing::ListEnvironment;

namespace {

class RowHeightsTest : public ::testing::Test {
protected:
    RowHeightsTest() : m_env(core::Date{}) { m_env.clock.set(m_env.at(2025, 12, 15, 10, 0)); }

    // Reminders of every shape, many times over, so most are past the rows measured as they are laid out.
    std::vector<core::Reminder> reminders(int copies) {
        using F = core::RepeatRule::Frequency;
        std::vector<core::Reminder> all;
        for (int i = 0; i < copies; ++i) {
            const core::Date due = m_env.at(2025, 12, 16, 9, 0).adding(3600.0 * i);
            all.push_back(ListEnvironment::reminder("Llamar a Ana " + std::to_string(i), due));
            all.push_back(ListEnvironment::reminder(
                "Un título muy largo que no cabe en una línea de la lista y tiene que partirse en varias "
                "líneas, con palabras y más palabras " +
                    std::to_string(i),
                due));
            all.push_back(ListEnvironment::reminder("Dos líneas\nen el título " + std::to_string(i), due));
            all.push_back(ListEnvironment::reminder("Cumpleaños 🎂🎉 " + std::to_string(i), due));
            all.push_back(ListEnvironment::reminder("会議の準備 " + std::to_string(i), due));
            auto listed = ListEnvironment::reminder("Compra " + std::to_string(i), due);
            listed.checklist = std::vector<core::ChecklistItem>{
                {core::Uuid::random(), "Leche", true},
                {core::Uuid::random(), "Una cosa con un nombre larguísimo que ocupa más de una línea entera",
                 false}};
            all.push_back(listed);
            auto repeating = ListEnvironment::reminder("Pastilla " + std::to_string(i), due);
            repeating.repeatRule = core::RepeatRule(F::weekly, 2, 8, 30, {2, 3, 4, 5, 6}, 1, false, 0, 1, 1);
            all.push_back(repeating);
            // Overdue with a later ring: two status lines.
            auto overdue =
                ListEnvironment::reminder("Regar " + std::to_string(i), m_env.at(2025, 12, 15, 9, 0));
            overdue.scheduledAlarms.push_back(
                {core::Uuid::random(), m_env.at(2025, 12, 15, 11, 0), "regar|ring|none|10minute|bell|true"});
            all.push_back(overdue);
        }
        return all;
    }

    void show(int width) {
        m_view = m_env.makeView(m_env.hooks());
        m_view->resize(width, 700);
        m_view->show();
        settle();
    }
    static void settle() { brisvel::testing::drainEvents(); }
    ui::ReminderRowsView& rows() const { return *m_view->rowsView(); }

    // Scrolls through the whole list a screen at a time, painting each, as a user reading it would.
    void readWholeList() {
        QScrollBar* bar = rows().verticalScrollBar();
        for (int value = 0;; value += rows().viewport()->height() / 2) {
            bar->setValue(value);
            rows().viewport()->repaint();
            settle();
            if (value >= bar->maximum()) {
                break;
            }
        }
        rows().viewport()->repaint();
        settle();
    }

    // The rows whose card, drawn in the row's rectangle, does not end where the row ends.
    std::vector<int> rowsAtWrongHeights() const {
        std::vector<int> wrong;
        const ui::ReminderListModel& model = *m_view->model();
        for (int row = 0; row < model.rowCount(); ++row) {
            if (model.reminderAt(row) == nullptr) {
                continue;
            }
            const QRect rect = rows().visualRect(model.index(row));
            const QRect card = rows().rowDelegate()->cardRect(rect, row);
            const int below = row == model.rowCount() - 1 ? ui::ListStyle::fromApplication().margin : 0;
            if (card.bottom() + below != rect.bottom()) {
                wrong.push_back(row);
            }
        }
        return wrong;
    }

    ListEnvironment m_env;
    std::unique_ptr<ui::ReminderListView> m_view;
};

} // namespace

TEST_F(RowHeightsTest, everyPaintedRowIsLaidOutAtItsHeight) {
    m_env.store->setReminders(reminders(40));
    // A narrow window wraps the long texts; a wide one keeps most on one line.
    for (const int width : {300, 430, 1200}) {
        SCOPED_TRACE(width);
        show(width);
        readWholeList();
        EXPECT_EQ(rowsAtWrongHeights(), std::vector<int>{});
        // Narrower: the texts that wrapped, and those that no longer fit, are measured again.
        m_view->resize(width - 70, 700);
        settle();
        readWholeList();
        EXPECT_EQ(rowsAtWrongHeights(), std::vector<int>{});
    }
}

TEST_F(RowHeightsTest, theRowsInViewAreLaidOutAtTheirHeightsAtOnceAfterAScroll) {
    m_env.store->setReminders(reminders(40));
    show(300);
    // Straight to the end, past every row measured so far: one frame later, the rows in view stand right.
    rows().verticalScrollBar()->setValue(rows().verticalScrollBar()->maximum());
    rows().viewport()->repaint();
    settle();
    rows().viewport()->repaint();
    std::vector<int> inViewWrong;
    const QRect area = rows().viewport()->rect();
    for (const int row : rowsAtWrongHeights()) {
        if (rows().visualRect(m_view->model()->index(row)).intersects(area)) {
            inViewWrong.push_back(row);
        }
    }
    EXPECT_EQ(inViewWrong, std::vector<int>{});
}

TEST_F(RowHeightsTest, aStripOfTheWindowDrawnAloneIsDrawnAsInTheWholeWindow) {
    // As a scroll or a frame of the ringing badge draws a part of the list: what falls in that part is
    // drawn as when the whole window is, texts included.
    m_env.store->setReminders(reminders(3));
    show(430);
    const QSize size = m_view->size();
    QImage whole(size, QImage::Format_ARGB32_Premultiplied);
    whole.fill(Qt::magenta);
    m_view->render(&whole);
    const QPoint viewportTop = rows().viewport()->mapTo(m_view.get(), QPoint(0, 0));
    ASSERT_GT(viewportTop.y(), 0);
    for (const int top : {viewportTop.y() + 20, viewportTop.y() + 130, viewportTop.y() + 260}) {
        SCOPED_TRACE(top);
        const QRect strip(0, top, size.width(), 30);
        QImage part(size, QImage::Format_ARGB32_Premultiplied);
        part.fill(Qt::magenta);
        m_view->render(&part, strip.topLeft(), QRegion(strip));
        EXPECT_EQ(part.copy(strip), whole.copy(strip));
    }
}
