// The list screen as a desktop user meets it: a long list that stays where it was scrolled, the whole
// list run from the keyboard, the window inside a small screen and a readable width when maximised, the
// colours following a light/dark switch, "Salir", and sheets that are dialogs.
#include "core/list/listentry.h"
#include "services/stores/undoablechange.h"
#include "support/eventloop.h"
#include "support/listenvironment.h"
#include "ui/foundation/colorscheme.h"
#include "ui/foundation/windowplacement.h"
#include "ui/list/bottombars.h"
#include "ui/list/reminderrowsview.h"
#include "ui/list/undotoast.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace brisvel;
using brisvel::testing::ListEnvironment;

namespace {

class ListDesktopTest : public ::testing::Test {
protected:
    ListDesktopTest() : m_env(core::Date{}) { m_env.clock.set(m_env.at(2025, 12, 15, 10, 0)); }

    ui::ReminderListView::Hooks hooks() {
        auto hooks = m_env.hooks();
        hooks.windowSettingsPath = m_settings.filePath(QStringLiteral("window.conf"));
        return hooks;
    }
    void show(ui::ReminderListView::Hooks viewHooks) {
        m_view = m_env.makeView(std::move(viewHooks));
        m_view->resize(430, 900);
        m_view->show();
        settle();
    }
    void show() { show(hooks()); }
    static void settle() { brisvel::testing::drainEvents(); }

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
    int current() const { return rows().currentIndex().isValid() ? rows().currentIndex().row() : -1; }
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(&rows(), static_cast<Qt::Key>(key), modifiers);
        settle();
    }
    // The row at the top of the list's viewport and where its top stands.
    std::pair<std::string, int> top() const {
        const QModelIndex index = rows().indexAt(QPoint(rows().viewport()->width() / 2, 0));
        return {index.isValid() ? model().identityAt(index.row()) : std::string(),
                rows().visualRect(index).top()};
    }
    // Lets the list finish laying out its rows (a long list is laid out a batch at a time).
    void layOutAll() const {
        ASSERT_TRUE(brisvel::testing::waitUntil(
            [this] { return rows().visualRect(model().index(model().rowCount() - 1)).isValid(); }));
        settle();
    }
    // The labels of the context menu that opens while `trigger` runs; the menu's `choose`-th entry is
    // chosen (none when negative).
    QStringList contextMenu(const std::function<void()>& trigger, int choose) {
        QStringList labels;
        QTimer::singleShot(0, [&labels, choose] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu == nullptr) {
                return;
            }
            for (QAction* action : menu->actions()) {
                labels << action->text();
            }
            if (choose >= 0) {
                menu->actions().at(choose)->trigger();
            }
            menu->close();
        });
        trigger();
        settle();
        return labels;
    }

    ListEnvironment m_env;
    QTemporaryDir m_settings;
    std::unique_ptr<ui::ReminderListView> m_view;
};

} // namespace

TEST_F(ListDesktopTest, aLongListKeepsTheRowAtTheTopAcrossTheMinuteAndTheCompletedToggle) {
    // A heavy user's list: 10,000 reminders, one an hour from now on, and 200 completed ones.
    std::vector<core::Reminder> all;
    all.reserve(10200);
    for (int i = 0; i < 10000; ++i) {
        all.push_back(ListEnvironment::reminder("Recordatorio " + std::to_string(i),
                                                m_env.at(2025, 12, 15, 10, 30).adding(3600.0 * i)));
    }
    for (int i = 0; i < 200; ++i) {
        auto done = ListEnvironment::reminder("Hecho " + std::to_string(i), m_env.at(2025, 12, 1, 9, 0));
        done.completedAt = m_env.at(2025, 12, 2, 9, 0).adding(60.0 * i);
        all.push_back(done);
    }
    m_env.store->setReminders(all);
    show();
    layOutAll();

    // Scrolled to January, a little into a row.
    const int january = rowOf(all[500].id);
    ASSERT_GT(january, 400);
    rows().scrollTo(model().index(january), QAbstractItemView::PositionAtTop);
    rows().verticalScrollBar()->setValue(rows().verticalScrollBar()->value() + 7);
    settle();
    const auto before = top();
    ASSERT_EQ(before.first, model().identityAt(january));
    ASSERT_EQ(before.second, -7);

    // The minute tick rebuilds every row: the list does not move.
    m_env.clock.set(m_env.at(2025, 12, 15, 10, 1));
    m_view->refreshClock();
    settle();
    EXPECT_EQ(top(), before);
    // Nor when the batches of a fresh layout have run.
    layOutAll();
    EXPECT_EQ(top(), before);

    // "Mostrar completados" adds 200 rows at the end: the list stays.
    model().setShowCompleted(true);
    settle();
    layOutAll();
    EXPECT_EQ(top(), before);

    // A reminder that becomes overdue moves to the top section, above the rows in sight: they stay in
    // sight where they were.
    m_env.clock.set(m_env.at(2025, 12, 15, 10, 30));
    m_view->refreshClock();
    settle();
    layOutAll();
    EXPECT_EQ(top(), before);

    // At the top, the list stays at the top.
    rows().verticalScrollBar()->setValue(0);
    m_env.clock.set(m_env.at(2025, 12, 15, 10, 31));
    m_view->refreshClock();
    layOutAll();
    EXPECT_EQ(rows().verticalScrollBar()->value(), 0);
}

TEST_F(ListDesktopTest, theWholeListRunsFromTheKeyboard) {
    const auto first = add("Llamar a Ana", m_env.at(2025, 12, 15, 12, 0));
    const auto second = add("Pagar la luz", m_env.at(2025, 12, 16, 9, 0));
    auto done = ListEnvironment::reminder("Renovar el DNI", m_env.at(2025, 12, 10, 9, 0));
    done.completedAt = m_env.at(2025, 12, 11, 9, 0);
    auto all = m_env.store->reminders();
    all.push_back(done);
    m_env.store->setReminders(all);
    show();

    // The list has the focus from the start; the ring waits for the keyboard.
    EXPECT_TRUE(rows().hasFocus());
    EXPECT_EQ(rows().focusedRow(), -1);
    // Tab reaches the list: the first row in sight is current, with its ring.
    m_view->moreButton()->setFocus(Qt::TabFocusReason);
    rows().setFocus(Qt::TabFocusReason);
    settle();
    ASSERT_TRUE(rows().hasFocus());
    EXPECT_EQ(current(), rowOf(first.id));
    EXPECT_EQ(rows().focusedRow(), rowOf(first.id));

    // Arrows pass over the section headers; Home and End reach the first and last rows.
    key(Qt::Key_Down);
    EXPECT_EQ(current(), rowOf(second.id));
    key(Qt::Key_Down);
    const int toggle = current();
    ASSERT_GE(toggle, 0);
    EXPECT_EQ(model().entry(toggle).kind, core::ListEntry::Kind::completedToggle);
    key(Qt::Key_Down); // the last row: it stays
    EXPECT_EQ(current(), toggle);
    key(Qt::Key_Home);
    EXPECT_EQ(current(), rowOf(first.id));
    key(Qt::Key_End);
    EXPECT_EQ(current(), toggle);
    key(Qt::Key_PageUp);
    EXPECT_EQ(current(), rowOf(first.id));
    key(Qt::Key_Up);
    EXPECT_EQ(current(), rowOf(first.id));

    // Return opens the row as a click does; Space the action sheet, as the held press.
    key(Qt::Key_Return);
    EXPECT_EQ(m_view->sheets()->router().editing(), core::EditorTarget::edit(first.id));
    m_view->sheets()->dialog()->reject();
    settle();
    rows().setFocus(Qt::TabFocusReason);
    key(Qt::Key_Space);
    EXPECT_EQ(m_view->sheets()->router().acting(), core::ReminderSheetID{first.id});
    m_view->sheets()->dialog()->reject();
    settle();

    // Return on the toggle shows the completed reminders; Space on a completed row opens its menu.
    rows().setFocus(Qt::TabFocusReason);
    key(Qt::Key_End);
    key(Qt::Key_Return);
    ASSERT_TRUE(model().showCompleted());
    key(Qt::Key_End);
    EXPECT_EQ(current(), rowOf(done.id));
    const QStringList completedMenu = contextMenu([this] { key(Qt::Key_Space); }, -1);
    EXPECT_EQ(completedMenu, (QStringList{QStringLiteral("Marcar como pendiente"), QStringLiteral("Editar"),
                                          QStringLiteral("Eliminar")}));

    // The Menu key and Shift+F10: the menu of the current row, not of the row under the pointer.
    rows().setCurrentIndex(model().index(rowOf(second.id)));
    QTest::mouseMove(rows().viewport(), rows().visualRect(model().index(rowOf(first.id))).center());
    const QStringList openMenu = contextMenu([this] { key(Qt::Key_Menu); }, 0); // "Completar"
    ASSERT_FALSE(openMenu.isEmpty());
    EXPECT_EQ(openMenu.first(), QStringLiteral("Completar"));
    EXPECT_TRUE(stored(second.id)->isCompleted());
    EXPECT_FALSE(stored(first.id)->isCompleted());
    m_env.store->undo();
    settle();
    rows().setCurrentIndex(model().index(rowOf(first.id)));
    const QStringList shiftF10 = contextMenu([this] { key(Qt::Key_F10, Qt::ShiftModifier); }, -1);
    EXPECT_EQ(shiftF10, openMenu);

    // Delete deletes the current row, with undo; the current row moves on to a neighbour.
    rows().setCurrentIndex(model().index(rowOf(first.id)));
    key(Qt::Key_Delete);
    EXPECT_EQ(stored(first.id), nullptr);
    ASSERT_TRUE(m_env.store->undoable().has_value());
    EXPECT_EQ(m_env.store->undoable()->message, QStringLiteral("Recordatorio eliminado"));
    EXPECT_TRUE(m_view->undoToast()->isVisible());
    m_env.store->undo();
    EXPECT_NE(stored(first.id), nullptr);

    // A click puts the pointer in charge: no ring, but the keyboard goes on from the row clicked.
    const QRect secondRect = rows().visualRect(model().index(rowOf(second.id)));
    QTest::mousePress(rows().viewport(), Qt::LeftButton, Qt::NoModifier, secondRect.center());
    EXPECT_EQ(rows().focusedRow(), -1);
    EXPECT_EQ(current(), rowOf(second.id));
    QTest::mouseRelease(rows().viewport(), Qt::LeftButton, Qt::NoModifier, secondRect.center());
    settle();
    if (m_view->sheets()->dialog() != nullptr) {
        m_view->sheets()->dialog()->reject();
        settle();
    }
}

TEST_F(ListDesktopTest, aBannerButtonIsReachedAndPressedFromTheKeyboard) {
    m_env.alarms->setAuthorizationState(platform::AlarmAuthorizationState::denied);
    m_env.notificationSettings.available = true;
    show();
    ASSERT_NE(model().bannerAt(0), nullptr);
    m_view->moreButton()->setFocus(Qt::TabFocusReason);
    rows().setFocus(Qt::TabFocusReason);
    settle();
    EXPECT_EQ(current(), 0);
    key(Qt::Key_Return);
    EXPECT_EQ(m_env.notificationSettings.opened, 1);

    // Where nothing can be opened, the banner has no button and the keyboard passes it by.
    m_env.notificationSettings.available = false;
    show();
    ASSERT_NE(model().bannerAt(0), nullptr);
    EXPECT_TRUE(model().bannerAt(0)->buttonText.empty());
    EXPECT_FALSE(rows().isFocusable(0));
}

TEST_F(ListDesktopTest, theWindowOpensInsideASmallScreenAndThenWhereTheUserLeftIt) {
    // A 1366×768 screen with a panel of 32 pixels at the bottom.
    const QRect available(0, 0, 1366, 736);
    auto viewHooks = hooks();
    viewHooks.availableGeometry = [available] { return available; };
    m_view = m_env.makeView(viewHooks);
    const QRect first = m_view->geometry();
    const int titleBar = ui::WindowPlacement::kAssumedTitleBar;
    EXPECT_TRUE(available.contains(first.adjusted(0, -titleBar, 0, 0)))
        << first.x() << "," << first.y() << " " << first.width() << "×" << first.height();
    EXPECT_EQ(first.width(), ui::ReminderListView::kPreferredWidth);
    EXPECT_EQ(first.height(), available.height() - titleBar);
    m_view->show();
    settle();
    // The bottom bar is inside the window.
    const QRect bar(m_view->addBar()->mapTo(m_view.get(), QPoint(0, 0)), m_view->addBar()->size());
    EXPECT_TRUE(m_view->rect().contains(bar));

    // The user moves and resizes it; the next start opens it there.
    m_view->setGeometry(200, 60, 520, 600);
    settle();
    m_view.reset();
    m_view = m_env.makeView(viewHooks);
    EXPECT_EQ(m_view->geometry(), QRect(200, 60, 520, 600));

    // Remembered on a larger screen, it comes back inside a smaller one.
    m_view->show();
    m_view->setGeometry(900, 300, 700, 900);
    settle();
    m_view.reset();
    m_view = m_env.makeView(viewHooks);
    EXPECT_TRUE(available.contains(m_view->geometry().adjusted(0, -titleBar, 0, 0)));

    // Left maximised, it opens maximised.
    m_view->showMaximized();
    settle();
    m_view.reset();
    m_view = m_env.makeView(viewHooks);
    EXPECT_TRUE(m_view->windowState().testFlag(Qt::WindowMaximized));
}

TEST_F(ListDesktopTest, fitKeepsAWindowInsideTheAvailableArea) {
    const QRect available(0, 0, 1366, 736);
    const QMargins frame(0, 40, 0, 0);
    const struct {
        std::optional<QRect> saved;
        QRect placed;
    } cases[] = {
        // First start: the preferred size, shrunk to the height there is, centred.
        {std::nullopt, QRect(463, 40, 440, 696)},
        // Saved and inside: as it was.
        {QRect(100, 80, 500, 600), QRect(100, 80, 500, 600)},
        // Off the right and bottom edges: moved back in.
        {QRect(1200, 500, 500, 400), QRect(866, 336, 500, 400)},
        // Under the title bar's room at the top: moved down.
        {QRect(10, 0, 500, 400), QRect(10, 40, 500, 400)},
        // Larger than the screen: shrunk to it.
        {QRect(0, 0, 2000, 1200), QRect(0, 40, 1366, 696)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ui::WindowPlacement::fit(c.saved, available, QSize(440, 760), frame), c.placed);
    }
}

TEST_F(ListDesktopTest, aMaximisedWindowKeepsTheContentAtAReadableWidthCentred) {
    add("Llamar a Ana", m_env.at(2025, 12, 15, 12, 0));
    show();
    m_view->resize(1366, 700);
    settle();
    const int row = 1; // the reminder, under the header "Hoy"
    ASSERT_NE(model().reminderAt(row), nullptr);
    const QRect card = rows().rowDelegate()->cardRect(rows().visualRect(model().index(row)), row);
    EXPECT_LE(card.width(), ui::ReminderListView::kMaxContentWidth);
    const int viewport = rows().viewport()->width();
    EXPECT_NEAR(card.left(), viewport - card.right() - 1, 2); // centred
    const QRect bar(m_view->addBar()->mapTo(m_view.get(), QPoint(0, 0)), m_view->addBar()->size());
    EXPECT_LE(bar.width(), ui::ReminderListView::kMaxContentWidth);
    EXPECT_NEAR(bar.left(), m_view->width() - bar.right() - 1, 2);
}

TEST_F(ListDesktopTest, theListFollowsALightDarkSwitchWhileItRuns) {
    add("Llamar a Ana", m_env.at(2025, 12, 15, 12, 0));
    const QPalette original = QApplication::palette();
    QPalette light = original;
    light.setColor(QPalette::Window, QColor(0xEF, 0xEF, 0xEF));
    QApplication::setPalette(light);
    show();
    EXPECT_EQ(rows().rowDelegate()->style().card, ui::ColorScheme::light().card);
    const int row = 1;
    const QPoint inCard =
        rows().rowDelegate()->cardRect(rows().visualRect(model().index(row)), row).topLeft() + QPoint(60, 4);
    EXPECT_EQ(rows().viewport()->grab().toImage().pixelColor(inCard), ui::ColorScheme::light().card);

    QPalette dark = original;
    dark.setColor(QPalette::Window, QColor(0x2A, 0x2A, 0x2A));
    dark.setColor(QPalette::WindowText, Qt::white);
    QApplication::setPalette(dark);
    settle();
    EXPECT_EQ(rows().rowDelegate()->style().card, ui::ColorScheme::dark().card);
    EXPECT_EQ(rows().viewport()->grab().toImage().pixelColor(inCard), ui::ColorScheme::dark().card);
    EXPECT_EQ(m_view->palette().color(QPalette::Window), ui::ColorScheme::dark().background);
    QApplication::setPalette(original);
    settle();
}

TEST_F(ListDesktopTest, salirQuitsFromTheMenuAndWithCtrlQ) {
    int quits = 0;
    auto viewHooks = hooks();
    viewHooks.quit = [&quits] { ++quits; };
    show(std::move(viewHooks));
    emit m_view->moreMenu()->aboutToShow();
    const auto actions = m_view->moreMenu()->actions();
    ASSERT_FALSE(actions.isEmpty());
    EXPECT_EQ(actions.last()->text(), QStringLiteral("Salir"));
    EXPECT_EQ(actions.last()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    actions.last()->trigger();
    EXPECT_EQ(quits, 1);
    // The shortcut works with the menu closed.
    m_view->activateWindow();
    QTest::keyClick(m_view.get(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(quits, 2);
}

TEST_F(ListDesktopTest, sheetsAreDialogsWithOnlyACloseButton) {
    show();
    m_view->addBar()->button(3)->click();
    QDialog* sheet = m_view->sheets()->dialog();
    ASSERT_NE(sheet, nullptr);
    const Qt::WindowFlags flags = sheet->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    sheet->reject();
    settle();
}

// Scrolled to the end, then a search: its results show from the first match on, for every new text;
// Escape closes the search and gives the keyboard back to the rows.
TEST_F(ListDesktopTest, aSearchShowsItsResultsFromTheTopAndEscapeReturnsToTheRows) {
    for (int i = 0; i < 40; ++i) {
        add("Tarea " + std::to_string(i), m_env.at(2025, 12, 16 + i / 10, 9 + i % 10, 0));
    }
    show();
    m_view->resize(430, 500);
    settle();
    QScrollBar* bar = rows().verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    for (const QString& text : {QStringLiteral("Tarea"), QStringLiteral("Tarea 1")}) {
        SCOPED_TRACE(text.toStdString());
        bar->setValue(bar->maximum());
        m_view->addBar()->button(0)->click(); // search
        settle();
        ASSERT_TRUE(m_view->searchBar()->isVisible());
        QLineEdit* field = m_view->searchBar()->field();
        field->setFocus();
        QTest::keyClicks(field, text);
        settle();
        EXPECT_EQ(bar->value(), 0);
        // The close button's shortcut: the button shows its press before it acts.
        QTest::keyClick(field, Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([this] { return !m_view->searchBar()->isVisible(); }));
        EXPECT_TRUE(rows().hasFocus());
    }
}

// A sheet asked for by an alarm's or a notification's "open" while the window is in the tray opens over
// the window once it is back, inside the screen, title bar included.
TEST_F(ListDesktopTest, aSheetOpenedFromTheTrayOpensOverTheWindow) {
    const auto reminder = add("Llamar a Ana", m_env.at(2025, 12, 15, 12, 0));
    show();
    m_view->setGeometry(560, 60, 430, 500);
    settle();
    m_view->hide();
    m_view->setSceneActive(false);
    m_env.store->setPendingOptionsReminderID(reminder.id);
    settle();
    EXPECT_EQ(m_view->sheets()->dialog(), nullptr);
    m_view->show();
    m_view->setSceneActive(true);
    settle();
    QDialog* sheet = m_view->sheets()->dialog();
    ASSERT_NE(sheet, nullptr);
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(available.contains(sheet->frameGeometry()));
    EXPECT_TRUE(m_view->geometry().contains(sheet->geometry().center()))
        << sheet->geometry().x() << "," << sheet->geometry().y();
    sheet->reject();
    settle();
}

// A reminder due within a minute (a snooze keeps its seconds) is overdue at its due time, not at the
// next minute's start.
TEST_F(ListDesktopTest, aReminderIsOverdueAtItsDueTimeNotAtTheNextMinute) {
    const auto snoozed = add("Pastilla", m_env.at(2025, 12, 15, 10, 0).adding(30));
    show();
    const auto sectionOf = [this](core::Uuid id) {
        const int row = rowOf(id);
        return row < 0 ? std::string() : model().entry(row).identity(model().content()).substr(0, 7);
    };
    EXPECT_EQ(sectionOf(snoozed.id), "today/r");
    m_env.clock.set(m_env.at(2025, 12, 15, 10, 0).adding(31));
    m_view->refreshClock(); // the list's timer, at the due time
    settle();
    EXPECT_EQ(sectionOf(snoozed.id), "overdue");
}
