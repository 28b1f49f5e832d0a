// The list screen offscreen: rows from the stores, clicks, long presses, swipes, checkboxes, the
// banners' buttons, the menu, the bars, the undo banner, and the sheets opened by the list and by
// requests from outside.
#include "core/list/listentry.h"
#include "platform/alarms/localalarmservice.h"
#include "platform/stores/atomicfile.h"
#include "services/alarms/alarmsavewarning.h"
#include "services/stores/undoablechange.h"
#include "support/eventloop.h"
#include "support/listenvironment.h"
#include "support/runtask.h"
#include "ui/assistant/photocaptureview.h"
#include "ui/assistant/voicecaptureview.h"
#include "ui/editing/reminderactionsheet.h"
#include "ui/editing/remindereditorview.h"
#include "ui/foundation/accessibilitynotice.h"
#include "ui/list/bottombars.h"
#include "ui/list/emptystateview.h"
#include "ui/list/reminderrowsview.h"
#include "ui/list/undotoast.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>
#include <QWindow>
#include <atomic>
#include <gtest/gtest.h>

using namespace brisvel;
using brisvel::testing::ListEnvironment;

namespace {

class ListViewTest : public ::testing::Test {
protected:
    ListViewTest() : m_env(core::Date{}) { m_env.clock.set(m_env.at(2025, 12, 15, 10, 0)); }

    void show(ui::ReminderListView::Hooks hooks) {
        m_view = m_env.makeView(std::move(hooks));
        m_view->resize(430, 900);
        m_view->show();
        settle();
    }
    void show() {
        auto hooks = m_env.hooks();
        hooks.celebrate = [this](core::CompletionAnimation animation) {
            m_celebrations.push_back(animation);
        };
        show(std::move(hooks));
    }
    static void settle() {
        for (int i = 0; i < 5; ++i) {
            QApplication::processEvents();
        }
    }

    core::Reminder add(const std::string& title, core::Date due) {
        core::Reminder reminder = ListEnvironment::reminder(title, due);
        auto all = m_env.store->reminders();
        all.push_back(reminder);
        m_env.store->setReminders(all);
        return reminder;
    }
    const core::Reminder* stored(core::Uuid id) const {
        for (const auto& reminder : m_env.store->reminders()) {
            if (reminder.id == id) {
                return &reminder;
            }
        }
        return nullptr;
    }

    ui::ReminderListModel& model() const { return *m_view->model(); }
    ui::ReminderRowsView& rows() const { return *m_view->rowsView(); }
    int rowOf(core::Uuid id) const {
        for (int row = 0; row < model().rowCount(); ++row) {
            if (const auto* reminder = model().reminderAt(row); reminder && reminder->id == id) {
                return row;
            }
        }
        return -1;
    }
    QRect card(int row) const {
        return rows().rowDelegate()->cardRect(rows().visualRect(model().index(row)), row);
    }
    // A point of the row's body away from its checkboxes.
    QPoint body(int row) const { return {card(row).right() - 24, card(row).top() + 10}; }

    void mouse(QEvent::Type type, QPoint pos, Qt::MouseButtons buttons = Qt::LeftButton) {
        QWidget* viewport = rows().viewport();
        QMouseEvent event(type, pos, viewport->mapToGlobal(pos),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    }
    void click(QPoint pos) {
        mouse(QEvent::MouseButtonPress, pos);
        mouse(QEvent::MouseButtonRelease, pos, Qt::NoButton);
        settle();
    }
    // A horizontal drag of the row by dx that is let go, and the spring that follows.
    void drag(int row, int dx) {
        const QPoint from = body(row) - QPoint(dx > 0 ? card(row).width() - 60 : 0, 0);
        mouse(QEvent::MouseButtonPress, from);
        for (int step = 1; step <= 10; ++step) {
            mouse(QEvent::MouseMove, from + QPoint(dx * step / 10, 0));
        }
        mouse(QEvent::MouseButtonRelease, from + QPoint(dx, 0), Qt::NoButton);
        QTest::qWait(300);
        settle();
    }
    // Closes the open row and waits until it is back in place.
    void closeSwipeAndWait() {
        rows().closeSwipe(false);
        ASSERT_TRUE(brisvel::testing::waitUntil([this] { return rows().swipedRow() == -1; }));
        settle();
    }
    QString sheetTitle() const {
        QDialog* dialog = m_view->sheets()->dialog();
        return dialog ? dialog->windowTitle() : QString();
    }

    ListEnvironment m_env;
    std::unique_ptr<ui::ReminderListView> m_view;
    std::vector<core::CompletionAnimation> m_celebrations;
};

} // namespace

TEST_F(ListViewTest, rowsFollowTheStoreTheClockAndTheSearch) {
    const auto later = add("Revisión del coche", m_env.at(2025, 12, 15, 10, 30));
    add("Pagar el gimnasio", m_env.at(2025, 12, 20, 9, 0));
    show();
    ASSERT_GE(rowOf(later.id), 0);
    EXPECT_EQ(model().sectionAt(rowOf(later.id)), core::SectionKind::today);

    // The minute clock moves the reminder into "Vencidos" at its due minute.
    m_env.clock.set(m_env.at(2025, 12, 15, 10, 30));
    m_view->refreshClock();
    EXPECT_EQ(model().sectionAt(rowOf(later.id)), core::SectionKind::overdue);

    // A failed save brings the file banner to the top.
    m_env.store->setLastError(QStringLiteral("No se pudieron guardar los recordatorios."));
    ASSERT_NE(model().bannerAt(0), nullptr);
    EXPECT_EQ(model().bannerAt(0)->kind, core::StatusBanner::Kind::fileError);

    // The search bar: Ctrl+F opens it with the focus, typing filters, closing empties the search.
    m_view->activateWindow();
    QTest::keyClick(m_view.get(), Qt::Key_F, Qt::ControlModifier);
    settle();
    ASSERT_TRUE(m_view->isSearching());
    EXPECT_TRUE(m_view->searchBar()->isVisible());
    EXPECT_FALSE(m_view->addBar()->isVisible());
    QTest::keyClicks(m_view->searchBar()->field(), QStringLiteral("COCHE"));
    EXPECT_GE(rowOf(later.id), 0);
    EXPECT_EQ(model().rowCount(), 3); // the banner, the header, the reminder
    m_view->searchBar()->closeButton()->click();
    EXPECT_FALSE(m_view->isSearching());
    EXPECT_TRUE(model().searchText().isEmpty());
    EXPECT_TRUE(m_view->searchBar()->field()->text().isEmpty());
    EXPECT_EQ(model().rowCount(), 5);
}

TEST_F(ListViewTest, clickOpensTheEditorAndAHeldPressTheActionSheet) {
    const auto reminder = add("Llamar a Ana", m_env.at(2025, 12, 15, 12, 0));
    show();
    click(body(rowOf(reminder.id)));
    EXPECT_EQ(m_view->sheets()->router().editing(), core::EditorTarget::edit(reminder.id));
    EXPECT_EQ(sheetTitle(), QStringLiteral("Editar recordatorio"));
    EXPECT_EQ(m_view->sheets()->dialog()->windowModality(), Qt::WindowModal);
    m_view->sheets()->dialog()->reject();
    settle();
    EXPECT_FALSE(m_view->sheets()->router().sheet());

    const QPoint point = body(rowOf(reminder.id));
    mouse(QEvent::MouseButtonPress, point);
    QTest::qWait(ui::ReminderRowsView::kLongPressMilliseconds + 150);
    mouse(QEvent::MouseButtonRelease, point, Qt::NoButton);
    settle();
    EXPECT_EQ(m_view->sheets()->router().acting(), core::ReminderSheetID{reminder.id});
    EXPECT_NE(qobject_cast<ui::ReminderActionSheet*>(m_view->sheets()->dialog()), nullptr);
    EXPECT_FALSE(m_view->sheets()->router().editing());

    // A press that moves more than 10 points is no long press.
    m_view->sheets()->dialog()->reject();
    settle();
    mouse(QEvent::MouseButtonPress, point);
    mouse(QEvent::MouseMove, point + QPoint(0, 14));
    QTest::qWait(ui::ReminderRowsView::kLongPressMilliseconds + 150);
    mouse(QEvent::MouseButtonRelease, point + QPoint(0, 14), Qt::NoButton);
    settle();
    EXPECT_FALSE(m_view->sheets()->router().sheet());
}

TEST_F(ListViewTest, aCompletionChosenInTheActionSheetWaitsForTheSheetToClose) {
    const auto reminder = add("Pastilla", m_env.at(2025, 12, 15, 9, 0));
    show();
    m_view->sheets()->apply(m_view->sheets()->router().openActionSheet(reminder.id));
    m_view->sheets()->router().actionSheetChoseCompletion(reminder.id);
    EXPECT_FALSE(stored(reminder.id)->isCompleted());
    m_view->sheets()->dialog()->reject();
    settle();
    EXPECT_TRUE(stored(reminder.id)->isCompleted());
    // The action sheet plays its own feedback: no row completion was counted.
    EXPECT_EQ(m_view->completedTrigger(), 0);
    EXPECT_TRUE(m_celebrations.empty());
}

TEST_F(ListViewTest, theActionSheetSnoozesWithUndoAndHandsEditingToTheList) {
    const auto reminder = add("Pastilla", m_env.at(2025, 12, 15, 9, 0));
    show();
    m_view->sheets()->apply(m_view->sheets()->router().openActionSheet(reminder.id));
    QDialog* sheet = m_view->sheets()->dialog();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("Completar o posponer"));
    QPushButton* tenMinutes = nullptr;
    for (auto* button : sheet->findChildren<QPushButton*>()) {
        if (button->text() == QStringLiteral("10 min")) {
            tenMinutes = button;
        }
    }
    ASSERT_NE(tenMinutes, nullptr);
    tenMinutes->click();
    settle();
    EXPECT_EQ(stored(reminder.id)->dueDate, m_env.clock.now().adding(600));
    EXPECT_TRUE(m_env.store->undoable().has_value());
    EXPECT_FALSE(m_view->sheets()->dialog());

    m_view->sheets()->apply(m_view->sheets()->router().openActionSheet(reminder.id));
    for (auto* button : m_view->sheets()->dialog()->findChildren<QPushButton*>()) {
        if (button->text() == QStringLiteral("Elegir otra fecha…")) {
            button->click();
        }
    }
    settle();
    EXPECT_EQ(m_view->sheets()->router().editing(), core::EditorTarget::edit(reminder.id));
    EXPECT_EQ(sheetTitle(), QStringLiteral("Editar recordatorio"));
}

TEST_F(ListViewTest, swipes) {
    const auto one = add("Uno", m_env.at(2025, 12, 15, 12, 0));
    const auto two = add("Dos", m_env.at(2025, 12, 15, 13, 0));
    const auto three = add("Tres", m_env.at(2025, 12, 15, 14, 0));
    show();

    // A full right-to-left swipe completes, with the haptic and the chosen celebration.
    drag(rowOf(one.id), -330);
    EXPECT_TRUE(stored(one.id)->isCompleted());
    EXPECT_EQ(m_view->completedTrigger(), 1);
    EXPECT_EQ(m_celebrations, std::vector<core::CompletionAnimation>{core::CompletionAnimation::fireworks});
    EXPECT_TRUE(m_view->undoToast()->isVisible());

    // A short swipe springs back; a longer one leaves the buttons open, "Posponer" opens the sheet.
    drag(rowOf(two.id), 20);
    EXPECT_EQ(rows().swipedRow(), -1);
    drag(rowOf(two.id), 120);
    ASSERT_EQ(rows().swipedRow(), rowOf(two.id));
    EXPECT_DOUBLE_EQ(rows().swipeOffset(), 2.0 * rows().rowDelegate()->style().swipeButtonWidth);
    const QRect open = card(rowOf(two.id));
    click(QPoint(open.left() + rows().rowDelegate()->style().swipeButtonWidth * 3 / 2, open.center().y()));
    EXPECT_EQ(m_view->sheets()->router().acting(), core::ReminderSheetID{two.id});
    m_view->sheets()->dialog()->reject();
    settle();

    // A full left-to-right swipe deletes, with the undo banner; "Deshacer" brings it back.
    drag(rowOf(three.id), 330);
    EXPECT_EQ(stored(three.id), nullptr);
    EXPECT_EQ(m_view->undoToast()->message(), QStringLiteral("Recordatorio eliminado"));
    m_view->undoToast()->undoButton()->click();
    settle();
    EXPECT_NE(stored(three.id), nullptr);
    EXPECT_FALSE(m_view->undoToast()->isVisible());

    // With the complete edge on the left the sides swap, and there is no "Posponer".
    auto settings = m_env.settings->stored();
    settings.swipeCompleteDirection = core::SwipeCompleteDirection::leftToRight;
    m_env.settings->update(settings);
    drag(rowOf(two.id), 330);
    EXPECT_TRUE(stored(two.id)->isCompleted());
}

// What the screen shows while a row is dragged sideways, by the mouse and by a touchpad's sideways
// scroll, at several offsets and after parts of the row are drawn again alone (a badge's frame, a strip
// a scroll uncovers): the row's texts stay on screen beside the buttons, as they are at rest. Dragged to
// the right the row goes along; dragged to the left it stays and the buttons come in over its right end,
// as the texts that start at its left would otherwise leave the card blank.
TEST_F(ListViewTest, aRowDraggedSidewaysKeepsItsTexts) {
    const auto one = add("Llamar al dentista mañana", m_env.at(2025, 12, 15, 12, 0));
    add("Dos", m_env.at(2025, 12, 15, 13, 0));
    show();
    m_view->resize(430, 420); // on a scaled screen too
    settle();
    const int row = rowOf(one.id);
    QWidget* window = m_view->window();
    // The window's own pixels, partial repaints and all, not a fresh drawing of the viewport.
    const auto onScreen = [window] {
        QWindow* handle = window->windowHandle();
        return handle->screen()->grabWindow(handle->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    };
    const QRect cardInViewport = card(row);
    const QRect cardOnScreen(rows().viewport()->mapTo(window, cardInViewport.topLeft()),
                             cardInViewport.size());
    const QColor cardColour = rows().rowDelegate()->style().card;
    const auto far = [](QColor a, QColor b, int by) {
        return std::abs(a.red() - b.red()) > by || std::abs(a.green() - b.green()) > by ||
               std::abs(a.blue() - b.blue()) > by;
    };
    rows().viewport()->repaint();
    settle();
    const QImage rest = onScreen();
    // The row's content on screen beside the buttons at `offset`, against the row at rest (moved along
    // by a drag to the right): the ink at rest and how much of it is missing or misplaced.
    const auto compare = [&](const QImage& moved, int offset) {
        // In the grab's pixels, which a scaled screen may make more than the list's.
        const double ratio = window->windowHandle()->devicePixelRatio();
        const auto px = [ratio](double v) { return static_cast<int>(std::lround(v * ratio)); };
        const int inset = static_cast<int>(rows().rowDelegate()->style().radius) + 2;
        const int left = px(cardOnScreen.left() + std::max(offset, 0) + inset);
        const int right = px(cardOnScreen.right() + std::min(offset, 0) - inset);
        int ink = 0;
        int wrong = 0;
        for (int y = px(cardOnScreen.top() + 2); y < px(cardOnScreen.bottom() - 2); ++y) {
            for (int x = left; x <= right; ++x) {
                // A shift by a part of a pixel blends a glyph's edge with its neighbours.
                const double shift = std::max(offset, 0) * ratio;
                const QColor before = rest.pixelColor(x - static_cast<int>(std::lround(shift)), y);
                const QColor floor = rest.pixelColor(x - static_cast<int>(std::floor(shift)), y);
                const QColor ceil = rest.pixelColor(x - static_cast<int>(std::ceil(shift)), y);
                const QColor now = moved.pixelColor(x, y);
                ink += far(before, cardColour, 60) ? 1 : 0;
                wrong += far(floor, now, 60) && far(ceil, now, 60) ? 1 : 0;
            }
        }
        return std::pair{ink, wrong};
    };
    const auto expectTheRowAsAtRest = [&](const char* when) {
        SCOPED_TRACE(when);
        ASSERT_EQ(rows().swipedRow(), row);
        const int offset = static_cast<int>(std::lround(rows().swipeOffset()));
        const auto [ink, wrong] = compare(onScreen(), offset);
        ASSERT_GT(ink, 60) << "too little of the row is left beside the buttons at " << offset;
        // A row whose texts are gone misses all its ink; one moved by a part of a screen pixel (a
        // scaled screen) draws its glyphs' edges a little differently.
        const double shift = std::max(offset, 0) * window->windowHandle()->devicePixelRatio();
        EXPECT_LT(wrong, shift == std::round(shift) ? ink / 10 : ink / 3)
            << "at offset " << offset << ": " << wrong << " of " << ink;
    };
    // After the drag's own paints, a strip across the texts drawn alone, then a band down the row.
    const auto drawPartsAgain = [&] {
        const QRect inRow = rows().visualRect(model().index(row));
        rows().viewport()->update(QRect(inRow.left(), inRow.top() + 8, inRow.width(), 6));
        settle();
        expectTheRowAsAtRest("a strip across the row drawn alone");
        rows().viewport()->update(QRect(inRow.center().x() - 20, inRow.top(), 24, inRow.height()));
        settle();
        expectTheRowAsAtRest("a band down the row drawn alone");
    };

    for (const int direction : {-1, 1}) {
        SCOPED_TRACE(direction < 0 ? "to the left" : "to the right");
        // The mouse: pressed on the row and moved sideways, with the screen looked at on the way.
        const QPoint from = body(row) - QPoint(direction > 0 ? card(row).width() - 60 : 0, 0);
        mouse(QEvent::MouseButtonPress, from);
        for (const int dx : {12, 25, 47, 80, 123}) {
            mouse(QEvent::MouseMove, from + QPoint(direction * dx, 0), Qt::LeftButton);
            if (dx == 12) {
                // Held still longer than a sideways scroll takes to settle: the row stays under the
                // pointer, whatever scroll came just before.
                QTest::qWait(300);
            }
            settle();
            ASSERT_EQ(rows().swipeOffset(), direction * dx);
            expectTheRowAsAtRest("mouse");
            drawPartsAgain();
        }
        mouse(QEvent::MouseButtonRelease, from + QPoint(direction * 123, 0), Qt::NoButton);
        // Open once the spring has brought it to its buttons' width.
        const double buttonWidth = rows().rowDelegate()->style().swipeButtonWidth;
        ASSERT_TRUE(brisvel::testing::waitUntil([&] {
            const double open = std::abs(rows().swipeOffset()) / buttonWidth;
            return rows().swipedRow() == row && open >= 1.0 && open == std::round(open);
        }));
        settle();
        expectTheRowAsAtRest("open");
        closeSwipeAndWait();

        // Two fingers on a touchpad: sideways pixel deltas, then a wheel's sideways angle deltas.
        const QPoint at = body(row);
        for (const bool pixels : {true, false}) {
            SCOPED_TRACE(pixels ? "touchpad" : "sideways wheel");
            for (int step = 0; step < 5; ++step) {
                const QPoint delta(-direction * 9, step % 2);
                QWheelEvent wheel(at, rows().viewport()->mapToGlobal(at), pixels ? delta : QPoint(),
                                  pixels ? delta * 2 : QPoint(-direction * 120, 0), Qt::NoButton,
                                  Qt::NoModifier, step == 0 ? Qt::ScrollBegin : Qt::ScrollUpdate, false);
                QApplication::sendEvent(rows().viewport(), &wheel);
                settle();
                expectTheRowAsAtRest("scrolled");
                drawPartsAgain();
            }
            closeSwipeAndWait();
        }
    }
}

// "Completar" removes the row only when the completion takes it out of its section: a one-off reminder
// always, a repeating one whose next date stays in "Más adelante" never; that one springs back into
// place when swiped fully, and its date moves on.
TEST_F(ListViewTest, completingTakesTheRowOutOnlyWhenItLeavesItsSection) {
    const auto once = add("Una vez", m_env.at(2025, 12, 15, 12, 0));
    auto daily = ListEnvironment::reminder("Cada día", m_env.at(2026, 1, 10, 9, 0));
    daily.repeatRule = core::RepeatRule(core::RepeatRule::Frequency::daily, 1, daily.dueDate, m_env.calendar);
    auto all = m_env.store->reminders();
    all.push_back(daily);
    m_env.store->setReminders(all);
    show();

    const auto completeButton = [&](core::Uuid id) {
        const auto group = rows().rowDelegate()->swipeGroup(rowOf(id), -1.0);
        EXPECT_FALSE(group.empty());
        return group.empty() ? core::RowActionButton{} : group.front();
    };
    EXPECT_EQ(completeButton(once.id).label, "Completar");
    EXPECT_TRUE(completeButton(once.id).isDestructive);
    EXPECT_EQ(completeButton(daily.id).label, "Completar");
    EXPECT_FALSE(completeButton(daily.id).isDestructive);

    // A full swipe of the repeating one: the row never goes further than the finger took it.
    const int row = rowOf(daily.id);
    const QPoint from = body(row);
    mouse(QEvent::MouseButtonPress, from);
    for (int step = 1; step <= 10; ++step) {
        mouse(QEvent::MouseMove, from + QPoint(-330 * step / 10, 0));
    }
    const double released = std::abs(rows().swipeOffset());
    mouse(QEvent::MouseButtonRelease, from + QPoint(-330, 0), Qt::NoButton);
    double furthest = 0.0;
    ASSERT_TRUE(brisvel::testing::waitUntil([&] {
        furthest = std::max(furthest, std::abs(rows().swipeOffset()));
        return rows().swipedRow() == -1;
    }));
    settle();
    EXPECT_LE(furthest, released);
    EXPECT_EQ(stored(daily.id)->dueDate, m_env.at(2026, 1, 11, 9, 0));
    EXPECT_GE(rowOf(daily.id), 0);
}

TEST_F(ListViewTest, aCheckboxTogglesItsItemOnly) {
    auto reminder = ListEnvironment::reminder("Compra", m_env.at(2025, 12, 15, 19, 0));
    reminder.checklist = std::vector<core::ChecklistItem>{{core::Uuid::random(), "Pan", false}};
    m_env.store->setReminders({reminder});
    show();
    const QRect cardRect = card(rowOf(reminder.id));
    // The checklist line is the second line of the row.
    const int lineHeight = QFontMetrics(rows().rowDelegate()->style().body).height();
    click(QPoint(cardRect.left() + 22, cardRect.top() + 12 + lineHeight + 8));
    EXPECT_TRUE((*stored(reminder.id)->checklist)[0].isDone);
    EXPECT_FALSE(m_view->sheets()->router().sheet());
    EXPECT_FALSE(m_env.store->undoable().has_value());
}

TEST_F(ListViewTest, completedGroupToggleAndContextMenu) {
    const auto done = add("Hecho", m_env.at(2025, 12, 14, 9, 0));
    m_env.store->complete(done.id);
    m_env.store->setUndoable(std::nullopt);
    show();
    ASSERT_EQ(rowOf(done.id), -1); // the group starts folded
    int toggle = -1;
    for (int row = 0; row < model().rowCount(); ++row) {
        if (model().entry(row).kind == core::ListEntry::Kind::completedToggle) {
            toggle = row;
        }
    }
    ASSERT_GE(toggle, 0);
    EXPECT_EQ(model().data(model().index(toggle)).toString(), QStringLiteral("Mostrar completados (1)"));
    click(card(toggle).center());
    ASSERT_TRUE(model().showCompleted());
    const int row = rowOf(done.id);
    ASSERT_GE(row, 0);

    // The context menu of a completed row: "Marcar como pendiente", "Editar", "Eliminar".
    QStringList labels;
    QTimer::singleShot(100, [&labels] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (QAction* action : menu->actions()) {
            labels << action->text();
        }
        menu->actions().first()->trigger();
        menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, body(row), rows().viewport()->mapToGlobal(body(row)));
    QApplication::sendEvent(rows().viewport(), &event);
    settle();
    EXPECT_EQ(labels, (QStringList{QStringLiteral("Marcar como pendiente"), QStringLiteral("Editar"),
                                   QStringLiteral("Eliminar")}));
    EXPECT_FALSE(stored(done.id)->isCompleted());
    EXPECT_EQ(m_env.store->undoable()->message, QStringLiteral("Marcado como pendiente"));
}

TEST_F(ListViewTest, theUndoBannerDismissesItselfTenSecondsAfterEachChange) {
    const auto one = add("Uno", m_env.at(2025, 12, 15, 12, 0));
    const auto two = add("Dos", m_env.at(2025, 12, 15, 13, 0));
    show();
    double& now = m_env.continuousClock.now;
    now = 100.0;
    m_env.store->deleteReminders({one.id});
    ASSERT_TRUE(m_view->undoToast()->isVisible());
    now = 108.0;
    m_env.store->deleteReminders({two.id}); // a newer change: ten seconds again
    now = 112.0;
    m_view->undoToast()->checkTimer();
    EXPECT_TRUE(m_view->undoToast()->isVisible());
    now = 118.0;
    m_view->undoToast()->checkTimer();
    EXPECT_FALSE(m_env.store->undoable().has_value());
    EXPECT_FALSE(m_view->undoToast()->isVisible());
    // Closing leaves the reminders as they are.
    const auto three = add("Tres", m_env.at(2025, 12, 15, 14, 0));
    m_env.store->deleteReminders({three.id});
    m_view->undoToast()->closeButton()->click();
    EXPECT_FALSE(m_env.store->undoable().has_value());
    EXPECT_EQ(stored(three.id), nullptr);
}

// A screen reader reads a row as a sighted user reads it: the title, the due label, that it is overdue,
// the next ring, the repeat summary and the checklist's progress, in that order.
TEST_F(ListViewTest, aRowIsReadAsEverythingItShows) {
    core::Reminder made = ListEnvironment::reminder("Tomar la pastilla", m_env.at(2025, 12, 15, 9, 0));
    made.scheduledAlarms = {{core::Uuid::random(), m_env.at(2025, 12, 15, 10, 30), "sig"}};
    made.repeatRule = core::RepeatRule(core::RepeatRule::Frequency::daily, 1, 9, 0, {}, 1, false, 0, 1, 1);
    made.checklist = std::vector<core::ChecklistItem>{{core::Uuid::random(), "Agua", true},
                                                      {core::Uuid::random(), "Comida", false},
                                                      {core::Uuid::random(), "Anotar", false}};
    m_env.store->setReminders({made});
    show();
    const int row = rowOf(made.id);
    ASSERT_GE(row, 0);
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&rows());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->text(QAccessible::Name), QStringLiteral("Recordatorios"));
    QAccessibleInterface* cell = list->child(row);
    ASSERT_NE(cell, nullptr);
    const QString name = cell->text(QAccessible::Name);

    const auto& shown = model().reminderPresentation(row);
    ASSERT_EQ(shown.status.size(), 2U); // the red due label and "Vuelve a sonar"
    ASSERT_TRUE(shown.repeat.has_value());
    const QStringList parts{QStringLiteral("Tomar la pastilla"),
                            QString::fromStdString(shown.status[0].text),
                            QStringLiteral("vencido"),
                            QString::fromStdString(shown.status[1].text),
                            QString::fromStdString(shown.repeat->text),
                            QStringLiteral("1 de 3 casillas marcadas")};
    EXPECT_EQ(name, parts.join(QStringLiteral(", ")));
    EXPECT_TRUE(shown.status[1].text.starts_with("Vuelve a sonar "));
    // What is drawn is still the title alone.
    EXPECT_EQ(model().index(row).data(Qt::DisplayRole).toString(), QStringLiteral("Tomar la pastilla"));
}

// Back in the list (Tab from the bottom bar, or the end of a sheet), a screen reader hears the row the
// user left, not the list's name alone.
TEST_F(ListViewTest, theListReadsItsCurrentRowWhenItGetsTheFocusBack) {
    add("Uno", m_env.at(2025, 12, 15, 12, 0));
    const auto two = add("Dos", m_env.at(2025, 12, 15, 13, 0));
    show();
    QApplication::setActiveWindow(m_view.get());
    rows().setCurrentIndex(model().index(rowOf(two.id)));
    rows().setFocus(Qt::TabFocusReason);
    rows().clearFocus();
    settle();
    ASSERT_FALSE(rows().hasFocus());

    std::vector<int> focusedChildren;
    const auto previous = ui::setAccessibilityObserver([&](const QAccessibleEvent& event) {
        if (event.type() == QAccessible::Focus && event.object() == &rows()) {
            focusedChildren.push_back(event.child());
        }
    });
    rows().setFocus(Qt::TabFocusReason);
    settle();
    ui::setAccessibilityObserver(previous);
    ASSERT_TRUE(rows().hasFocus());
    EXPECT_EQ(focusedChildren, std::vector<int>{rowOf(two.id)});
    QAccessibleInterface* cell = QAccessible::queryAccessibleInterface(&rows())->child(rowOf(two.id));
    EXPECT_TRUE(cell->text(QAccessible::Name).startsWith(QStringLiteral("Dos, ")));
}

// The undo banner is in the accessible tree, a notification named by its message with "Deshacer" inside,
// and it is announced when it appears and when a newer change replaces its message.
TEST_F(ListViewTest, theUndoBannerIsAnnouncedWithItsUndoButton) {
    const auto one = add("Uno", m_env.at(2025, 12, 15, 12, 0));
    const auto two = add("Dos", m_env.at(2025, 12, 15, 13, 0));
    show();
    QStringList announced;
    const auto previous = ui::setAccessibilityObserver([&](const QAccessibleEvent& event) {
        if (event.type() == QAccessible::Alert && event.object() == m_view->undoToast()) {
            announced.append(m_view->undoToast()->accessibleName());
        }
    });
    m_env.store->complete(one.id);
    settle();
    m_env.store->deleteReminders({two.id});
    settle();
    ui::setAccessibilityObserver(previous);

    EXPECT_EQ(announced, (QStringList{QStringLiteral("Recordatorio completado"),
                                      QStringLiteral("Recordatorio eliminado")}));
    QAccessibleInterface* banner = QAccessible::queryAccessibleInterface(m_view->undoToast());
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->role(), QAccessible::Notification);
    EXPECT_EQ(banner->text(QAccessible::Name), QStringLiteral("Recordatorio eliminado"));
    EXPECT_TRUE(banner->text(QAccessible::Description).contains(QStringLiteral("Deshacer")));
    QAccessibleInterface* undo = QAccessible::queryAccessibleInterface(m_view->undoToast()->undoButton());
    EXPECT_GE(banner->indexOfChild(undo), 0);
    EXPECT_EQ(undo->text(QAccessible::Name), QStringLiteral("Deshacer"));
}

TEST_F(ListViewTest, menuEmptyStateAndBottomBar) {
    show();
    EXPECT_TRUE(m_view->emptyState()->isVisible());
    emit m_view->moreMenu()->aboutToShow();
    QStringList labels;
    for (QAction* action : m_view->moreMenu()->actions()) {
        labels << action->text();
    }
    // The two entries of an empty store, then "Salir" after a separator.
    EXPECT_EQ(labels, (QStringList{QStringLiteral("Importar CSV…"), QStringLiteral("Configuración"),
                                   QString(), QStringLiteral("Salir")}));

    const auto done = add("Hecho", m_env.at(2025, 12, 14, 9, 0));
    m_env.store->complete(done.id);
    // Completed reminders count: no empty state while a search finds nothing either.
    EXPECT_FALSE(m_view->emptyState()->isVisible());
    emit m_view->moreMenu()->aboutToShow();
    const auto actions = m_view->moreMenu()->actions();
    ASSERT_EQ(actions.size(), 6);
    EXPECT_EQ(actions[3]->text(), QStringLiteral("Eliminar completados"));
    actions[3]->trigger();
    EXPECT_TRUE(m_env.store->reminders().empty());
    EXPECT_TRUE(m_view->undoToast()->isVisible());
    EXPECT_TRUE(m_view->emptyState()->isVisible());

    // The four buttons of the bar open the search and the three sheets.
    m_view->addBar()->button(1)->click();
    EXPECT_EQ(sheetTitle(), QStringLiteral("Nuevo con una foto"));
    m_view->addBar()->button(2)->click();
    EXPECT_EQ(sheetTitle(), QStringLiteral("Nuevo con la voz"));
    m_view->addBar()->button(3)->click();
    EXPECT_EQ(sheetTitle(), QStringLiteral("Nuevo recordatorio"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the sheets taken down are gone
    EXPECT_TRUE(m_view->findChildren<ui::PhotoCaptureView*>().empty());
    EXPECT_TRUE(m_view->findChildren<ui::VoiceCaptureView*>().empty());
    EXPECT_EQ(m_view->findChildren<ui::ReminderEditorView*>().size(), 1);
    m_view->addBar()->button(0)->click();
    EXPECT_TRUE(m_view->isSearching());
}

TEST_F(ListViewTest, outsideRequestsWaitForTheActiveScene) {
    const auto reminder = add("Pastilla", m_env.at(2025, 12, 15, 9, 0));
    show();
    m_view->sheets()->apply(m_view->sheets()->router().openEditor(core::EditorTarget::newReminder()));

    // An alarm's "open" action while the app is in the background.
    m_env.store->setPendingOptionsReminderID(reminder.id);
    settle();
    EXPECT_EQ(sheetTitle(), QStringLiteral("Nuevo recordatorio"));
    EXPECT_TRUE(m_env.store->pendingOptionsReminderID().has_value());
    m_view->setSceneActive(true);
    settle();
    EXPECT_FALSE(m_env.store->pendingOptionsReminderID().has_value());
    EXPECT_EQ(m_view->sheets()->router().acting(), core::ReminderSheetID{reminder.id});

    // While active, at once; two links before activation: only the last counts.
    m_view->handleOpenURL(QStringLiteral("brisvel://voice-recording"));
    EXPECT_EQ(sheetTitle(), QStringLiteral("Nuevo con la voz"));
    m_view->setSceneActive(false);
    m_view->handleOpenURL(QStringLiteral("brisvel://voice-recording"));
    m_view->handleOpenURL(QStringLiteral("brisvel://home"));
    EXPECT_TRUE(m_view->sheets()->dialog());
    m_view->setSceneActive(true);
    settle();
    EXPECT_FALSE(m_view->sheets()->dialog());

    // An event alarm's "open" action: the event shown if it is still listed, nothing otherwise.
    core::CalendarEventAlarm ring;
    ring.id = core::Uuid::random();
    ring.event.eventID = "ev";
    ring.event.title = "Dentista";
    ring.event.startDate = m_env.at(2025, 12, 15, 11, 0);
    ring.fireDate = ring.event.startDate.adding(-600);
    m_env.alarms->setScheduledEventAlarms({ring});
    m_env.alarms->setPendingOpenedEventID(ring.event.occurrenceKey());
    settle();
    EXPECT_FALSE(m_env.alarms->pendingOpenedEventID().has_value());
    EXPECT_EQ(sheetTitle(), QStringLiteral("Evento"));
    m_view->sheets()->dialog()->reject();
    settle();
    m_env.alarms->setPendingOpenedEventID("nope|0");
    settle();
    EXPECT_FALSE(m_env.alarms->pendingOpenedEventID().has_value());
    EXPECT_FALSE(m_view->sheets()->dialog());
}

TEST_F(ListViewTest, anEventRowNamesItsCalendarAndAFullSwipeConfirmsIt) {
    platform::EventCalendar work;
    work.calendarIdentifier = QStringLiteral("trabajo");
    work.title = QStringLiteral("Trabajo");
    work.color = QStringLiteral("#34aadc");
    m_env.eventActions.calendars.push_back(work);
    // Only the list's side: the confirmation is recorded, not carried to the alarms (whose own tests
    // cover it).
    m_env.eventActions.confirm = nullptr;
    core::CalendarEventAlarm ring;
    ring.id = core::Uuid::random();
    ring.event.eventID = "reunion";
    ring.event.title = "Reunión";
    ring.event.startDate = m_env.at(2025, 12, 15, 11, 0);
    ring.event.calendarID = "trabajo";
    ring.leadMinutes = 10;
    ring.fireDate = ring.event.startDate.adding(-600.0);
    m_env.alarms->setScheduledEventAlarms({ring});
    show();
    int row = -1;
    for (int candidate = 0; candidate < model().rowCount(); ++candidate) {
        if (model().eventAt(candidate) != nullptr) {
            row = candidate;
        }
    }
    ASSERT_GE(row, 0);
    ASSERT_TRUE(model().eventCalendar(row).has_value());
    EXPECT_EQ(model().eventCalendar(row)->title, QStringLiteral("Trabajo"));
    EXPECT_EQ(model().eventCalendar(row)->color, QColor(0x34, 0xAA, 0xDC));

    // "Enterado", the trailing button, runs on a full swipe to the left.
    drag(row, -330);
    ASSERT_TRUE(brisvel::testing::waitUntil([this] { return !m_env.eventActions.acknowledged.empty(); }));
    ASSERT_EQ(m_env.eventActions.acknowledged.size(), 1U);
    EXPECT_EQ(m_env.eventActions.acknowledged.front().eventID, "reunion");
}

TEST_F(ListViewTest, theAllowAlarmsBannerAsksForPermission) {
    m_env.alarmService.setState(platform::AlarmAuthorizationState::notDetermined);
    m_env.alarms->setAuthorizationState(platform::AlarmAuthorizationState::notDetermined);
    m_env.alarmService.answerRequestsWith(platform::AlarmAuthorizationState::denied);
    show();
    ASSERT_NE(model().bannerAt(0), nullptr);
    ASSERT_EQ(model().bannerAt(0)->kind, core::StatusBanner::Kind::allowAlarms);
    click(QPoint(card(0).left() + 40, card(0).center().y()));
    EXPECT_TRUE(brisvel::testing::waitUntil(
        [&] { return m_env.alarmService.calls().contains(QStringLiteral("requestAuthorization")); }));
    EXPECT_TRUE(brisvel::testing::waitUntil([&] {
        return model().bannerAt(0) != nullptr &&
               model().bannerAt(0)->kind == core::StatusBanner::Kind::alarmsOff;
    }));
}

TEST_F(ListViewTest, theBannerForAlarmsThatCannotBeSavedLastsWhileTheDiskIsFull) {
    // The alarm service over a writer that fails like a full disk while `diskFull`.
    QTemporaryDir folder;
    std::atomic<bool> diskFull = true;
    platform::LocalAlarmService alarmService(folder.path(), m_env.clock, nullptr);
    alarmService.setWriteFunction(
        [&diskFull](const QString& path, const QByteArray& bytes) -> platform::Result<void> {
            if (diskFull) {
                return platform::Failure{QStringLiteral("No queda espacio en el dispositivo")};
            }
            return platform::AtomicFile::write(path, bytes);
        });
    int notified = 0;
    services::AlarmSaveWarning warning(alarmService,
                                       [&notified](const QString&, const QString&) { ++notified; });
    auto hooks = m_env.hooks();
    hooks.saveWarning = &warning;
    show(std::move(hooks));
    const auto bannerKinds = [this] {
        std::vector<core::StatusBanner::Kind> kinds;
        for (int row = 0; row < model().rowCount(); ++row) {
            if (const auto* banner = model().bannerAt(row)) {
                kinds.push_back(banner->kind);
            }
        }
        return kinds;
    };
    const auto writeAnAlarm = [&alarmService] {
        platform::AlarmConfiguration configuration;
        configuration.fireDate = core::Date{800'000'000.0};
        configuration.title = QStringLiteral("Regar las plantas");
        EXPECT_TRUE(
            brisvel::testing::runTask(alarmService.schedule(core::Uuid::random(), std::move(configuration))));
        return static_cast<bool>(alarmService.flush());
    };
    EXPECT_TRUE(bannerKinds().empty());

    ASSERT_FALSE(writeAnAlarm());
    settle();
    EXPECT_EQ(bannerKinds(), std::vector{core::StatusBanner::Kind::alarmsUnsaved});
    EXPECT_EQ(model().bannerAt(0)->title, "No se pueden guardar las alarmas");
    ASSERT_FALSE(writeAnAlarm()); // a failed retry keeps it, and tells no one again
    settle();
    EXPECT_EQ(bannerKinds(), std::vector{core::StatusBanner::Kind::alarmsUnsaved});
    EXPECT_EQ(notified, 1);

    diskFull = false;
    ASSERT_TRUE(writeAnAlarm());
    settle();
    EXPECT_TRUE(bannerKinds().empty());
    m_view.reset(); // before the warning it reads
}
