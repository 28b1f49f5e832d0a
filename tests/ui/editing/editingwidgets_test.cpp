// The smaller editing widgets offscreen: the slide control, the action sheet's fitted height and late
// completion, and the checklist views.
#include "core/editing/actionsheetrules.h"
#include "support/listenvironment.h"
#include "ui/editing/checklistfullscreenview.h"
#include "ui/editing/checklistpickerview.h"
#include "ui/editing/quickadjustgridview.h"
#include "ui/editing/reminderactionsheet.h"
#include "ui/editing/slidetoconfirm.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace brisvel;
using brisvel::testing::ListEnvironment;

namespace editingwidgets_test {

namespace {

// Runs a fixed number of event passes, so that work one pass posts for the next, such as the
// layout after a show or a resize, is done before the checks. It does not wait for timers that
// have yet to expire.
void settle() {
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
    }
}

} // namespace

// One counter follows every way to confirm: the drag, the Return key, confirm() and the
// accessibility press. The first control must raise it to 1 and the second to 2, so a repeated
// signal from either shows up as a wrong total.
TEST(SlideToConfirmWidget, dragsKeysAndTheAccessibilityActionConfirmOnce) {
    int confirmations = 0;
    ui::SlideToConfirm slide(QStringLiteral("Desliza para completar"), Qt::green);
    QObject::connect(&slide, &ui::SlideToConfirm::confirmed, [&] { ++confirmations; });
    slide.resize(360, 60);
    slide.show();
    settle();
    // Half the height in from the left edge, where the knob rests at offset 0. The presses that
    // are meant to grab it start from this point.
    const QPointF knob(30, 30);
    // Delivers the event straight to the control and returns once it is handled, so the state can
    // be read on the next line. The buttons argument is what is still held after the event, hence
    // NoButton on each release.
    const auto send = [&](QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, slide.mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(&slide, &event);
    };
    // Short of 90 %: back to the start.
    send(QEvent::MouseButtonPress, knob, Qt::LeftButton);
    send(QEvent::MouseMove, knob + QPointF(200, 0), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, knob + QPointF(200, 0), Qt::NoButton);
    EXPECT_EQ(slide.state().offset(), 0.0);
    EXPECT_EQ(confirmations, 0);
    // A drag on the track, away from the knob, does nothing.
    send(QEvent::MouseButtonPress, QPointF(300, 30), Qt::LeftButton);
    send(QEvent::MouseMove, QPointF(350, 30), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, QPointF(350, 30), Qt::NoButton);
    EXPECT_EQ(slide.state().offset(), 0.0);
    // To the end.
    send(QEvent::MouseButtonPress, knob, Qt::LeftButton);
    // The pointer ends at x = 430, beyond the 360-pixel control. The overshoot must count as
    // reaching the end, not as leaving the control.
    send(QEvent::MouseMove, knob + QPointF(400, 0), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, knob + QPointF(400, 0), Qt::NoButton);
    EXPECT_EQ(confirmations, 1);
    EXPECT_TRUE(slide.isConfirmed());
    // Once confirmed, the control takes no second confirmation, either from the keyboard or from a
    // direct call, and the count stays at 1.
    QTest::keyClick(&slide, Qt::Key_Return);
    slide.confirm();
    EXPECT_EQ(confirmations, 1);

    ui::SlideToConfirm accessible(QStringLiteral("Desliza"), Qt::green);
    QObject::connect(&accessible, &ui::SlideToConfirm::confirmed, [&] { ++confirmations; });
    // Qt keeps and owns the interface it returns, so the test must not delete it. This control is
    // never shown: the action has to work without a visible window.
    QAccessibleInterface* interface = QAccessible::queryAccessibleInterface(&accessible);
    ASSERT_NE(interface, nullptr);
    EXPECT_EQ(interface->text(QAccessible::Name), QStringLiteral("Desliza"));
    QAccessibleActionInterface* actions = interface->actionInterface();
    ASSERT_NE(actions, nullptr);
    // The same interface is asked again after each change, so the list of actions must be worked
    // out on each call. Press is offered while the control is enabled and not yet confirmed, and
    // disappears after the confirmation below.
    accessible.setConfirmEnabled(false);
    EXPECT_TRUE(actions->actionNames().isEmpty());
    accessible.setConfirmEnabled(true);
    ASSERT_EQ(actions->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(confirmations, 2);
    EXPECT_TRUE(actions->actionNames().isEmpty());
}

// The height is remembered without the sheet's fixed 72 points, and the celebration must outlive
// the sheet that started it. The steps build on each other: read the stored height, measure the
// content, then complete and destroy the sheet.
TEST(ActionSheetWidget, fitsItsHeightRemembersItAndCompletesAfterClosingEarly) {
    ListEnvironment env(core::Date{});
    env.clock.set(env.at(2025, 12, 15, 10));
    auto reminder = ListEnvironment::reminder("Pastilla", env.at(2025, 12, 15, 9));
    env.store->setReminders({reminder});
    // Stored before the sheet is built, because the height is checked right after construction,
    // before the first show or measure.
    env.defaults.setNumber(QString::fromLatin1(core::ActionSheetRules::kHeightKey), 400);
    bool completionChosen = false;
    // Filled through a reference after the sheet is gone, so it has to live outside the sheet and
    // last until the wait below ends.
    std::vector<core::CompletionAnimation> celebrations;
    ui::ReminderActionSheet::Dependencies deps{
        .store = *env.store,
        .settings = *env.settings,
        .time = env.time,
        .defaults = &env.defaults,
        .celebrate = [&](core::CompletionAnimation a) { celebrations.push_back(a); }};
    // Held by pointer so that the test can destroy the sheet while its completion is still
    // pending.
    auto sheet = std::make_unique<ui::ReminderActionSheet>(
        reminder.id, deps, [&] { completionChosen = true; }, std::function<void()>{});
    EXPECT_EQ(sheet->sheetHeight(), 472.0); // 400 stored + 72
    sheet->show();
    settle();
    // Replaces the stored 400 with the measured height. That number depends on the fonts, so the
    // checks below compare only its relation to the sheet: stored plus 72.
    sheet->fitToContent();
    const auto stored = env.defaults.number(QString::fromLatin1(core::ActionSheetRules::kHeightKey));
    ASSERT_TRUE(stored.has_value());
    EXPECT_GT(*stored, 0.0);
    EXPECT_EQ(sheet->sheetHeight(), *stored + 72.0);
    const int writes = env.defaults.writes();
    sheet->fitToContent(); // the same measure writes nothing
    EXPECT_EQ(env.defaults.writes(), writes);

    // Slid to complete, then closed by the user before the 0.35 s: the celebration still plays.
    sheet->slide()->confirm();
    EXPECT_TRUE(completionChosen);
    // No events run between confirm() and the destruction, so the delayed part is certainly still
    // pending when the sheet goes. The 5000 ms are only an upper bound; the wait ends at the first
    // celebration.
    sheet->reject();
    sheet.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !celebrations.empty(); }, 5000));
    EXPECT_EQ(celebrations.front(), core::CompletionAnimation::fireworks);

    // A reminder that is gone.
    ui::ReminderActionSheet missing(core::Uuid::random(), deps, {}, {});
    // An id that is not in the store leaves the sheet without a slide control, so callers of
    // slide() have to expect null here.
    EXPECT_TRUE(missing.showsMissingReminder());
    EXPECT_EQ(missing.windowTitle(), QStringLiteral("Completar o posponer"));
    EXPECT_NE(missing.findChild<QLabel*>(QStringLiteral("missingReminder")), nullptr);
    EXPECT_EQ(missing.slide(), nullptr);
}

// The view shows two of the three items but hands back the whole list, so positions in the
// callback's list match the original ones and not the visible rows.
TEST(ChecklistViews, fullScreenTogglesShownItemsAndTurnsCompactWhenLow) {
    std::vector<core::ChecklistItem> items{{core::Uuid::random(), "Pan", true},
                                           {core::Uuid::random(), "  ", false},
                                           {core::Uuid::random(), "Leche", false}};
    int toggles = 0;
    // Keeps the latest list the way an owner would. An empty title is passed on purpose, to get
    // the placeholder heading.
    ui::ChecklistFullScreenView view(QString(), items, [&](const std::vector<core::ChecklistItem>& next) {
        items = next;
        ++toggles;
    });
    view.resize(900, 700);
    view.show();
    settle();
    EXPECT_EQ(view.heading()->text(), QStringLiteral("Sin título"));
    EXPECT_FALSE(view.isCompact());
    ASSERT_EQ(view.rows().size(), 2U);
    // The first row is "Pan", which starts as done, so one click has to clear it.
    view.rows().front()->click();
    EXPECT_FALSE(items[0].isDone);
    EXPECT_FALSE(items[1].isDone); // the blank item stays untouched
    EXPECT_EQ(toggles, 1);
    // Only the height changes, from 700 to 400 at the same width, so the compact layout is decided
    // by the height.
    view.resize(900, 400);
    settle();
    EXPECT_TRUE(view.isCompact());
}

// Every row's box stands level with the first line of its text: done or not, short or wrapped.
TEST(ChecklistViews, fullScreenBoxesAreLevelWithTheirText) {
    std::vector<core::ChecklistItem> items{
        {core::Uuid::random(), "Pan", false},
        {core::Uuid::random(), "Leche", true},
        {core::Uuid::random(), "Una casilla con un texto tan largo que ocupa más de una línea en la pantalla",
         false}};
    // A desktop font larger than the box: the text's first line is taller than the box beside it.
    const QFont savedFont = QApplication::font();
    // The larger font is the application's only while the view is built. It is put back before any
    // check can end the test early, so later tests do not inherit it.
    QFont large = savedFont;
    large.setPointSizeF(18);
    QApplication::setFont(large);
    ui::ChecklistFullScreenView view(QString(), items,
                                     [&](const std::vector<core::ChecklistItem>& next) { items = next; });
    QApplication::setFont(savedFont);
    view.resize(1000, 700); // the long item on one line, in a row measured for two
    view.show();
    settle();
    ASSERT_EQ(view.rows().size(), 3U);
    for (QPushButton* row : view.rows()) {
        // A row's two labels are told apart by their text: the box has none. This works because
        // every item in this test has a visible text.
        const auto labels = row->findChildren<QLabel*>();
        const auto box =
            std::find_if(labels.begin(), labels.end(), [](QLabel* l) { return l->text().isEmpty(); });
        const auto text =
            std::find_if(labels.begin(), labels.end(), [](QLabel* l) { return !l->text().isEmpty(); });
        ASSERT_TRUE(box != labels.end() && text != labels.end());
        const int boxMiddle = (*box)->geometry().center().y();
        // Where the label draws its first line: at the top of its contents, or lower by half the room
        // left when it centres its text in a row taller than the text.
        const QRect contents = (*text)->contentsRect();
        // heightForWidth() includes the label's margins while contentsRect() leaves them out, so
        // the margins are added back. With contents 60 high, a height of 34 and margins of 2 + 2,
        // the text takes 30 and starts (60 - 34 + 4) / 2 = 15 lower.
        int top = (*text)->geometry().top() + contents.top();
        if ((*text)->alignment() & Qt::AlignVCenter) {
            top += (contents.height() - (*text)->heightForWidth((*text)->width()) +
                    (*text)->contentsMargins().top() + (*text)->contentsMargins().bottom()) /
                   2;
        }
        // Half a line below the top is the middle of the first line, however many lines follow.
        // The 2 pixels allowed take up the rounding of the integer halves.
        const int firstLineMiddle = top + QFontMetrics((*text)->font()).lineSpacing() / 2;
        EXPECT_LE(std::abs(boxMiddle - firstLineMiddle), 2) << (*text)->text().toStdString();
    }
}

// The reminder being edited is never offered as a choice, so a store that holds nothing else gives
// the empty state.
TEST(ChecklistViews, pickerShowsItsEmptyStateAndFollowsTheStore) {
    ListEnvironment env(core::Date{});
    env.clock.set(env.at(2025, 12, 15, 10));
    auto edited = ListEnvironment::reminder("Editado", env.at(2025, 12, 15, 9));
    edited.checklist = std::vector<core::ChecklistItem>{};
    env.store->setReminders({edited});
    std::vector<core::Uuid> chosen;
    ui::ChecklistPickerView picker(*env.store, edited.id, env.time,
                                   [&](core::Uuid id) { chosen.push_back(id); });
    picker.show();
    settle();
    EXPECT_TRUE(picker.showsEmptyState());
    auto other = ListEnvironment::reminder("Ferretería", env.at(2025, 12, 14, 18));
    other.checklist = std::vector<core::ChecklistItem>{};
    // The picker is already open and no events run before the checks, so it has to follow the
    // store's change at once. The other reminder's checklist has no items and is listed all the
    // same.
    env.store->setReminders({edited, other});
    EXPECT_FALSE(picker.showsEmptyState());
    ASSERT_EQ(picker.rowCount(), 1);
    // Return acts on the current row, so the row is made current first.
    picker.list()->setCurrentIndex(picker.list()->model()->index(0, 0));
    QTest::keyClick(picker.list(), Qt::Key_Return);
    EXPECT_EQ(chosen, std::vector<core::Uuid>{other.id});
    picker.reject();
    EXPECT_EQ(chosen.size(), 1U); // cancelling chooses nothing
}

} // namespace editingwidgets_test
