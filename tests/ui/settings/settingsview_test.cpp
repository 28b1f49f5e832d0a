/*
 * Drives a real settings view through its own controls and checks three things: what ends up in
 * the stored settings, what text and rows the view shows, and how many saves and alarm syncs a
 * change caused. Data goes both ways: a click or picker choice must reach the store, and a value
 * stored behind the view's back must appear in it. Tests that need an unusual starting state store
 * it before opening the view. Work the view defers is run with drainEvents() or waitUntil() before
 * the result is read.
 */
#include "core/settings/settingsscreen.h"
#include "settingsfixture.h"
#include "support/eventloop.h"
#include "ui/celebration/completionanimationpickerview.h"
#include "ui/editing/quickadjustgridview.h"
#include "ui/foundation/returnkeyactivation.h"
#include "ui/foundation/sheetgeometry.h"
#include "ui/foundation/toggleswitch.h"
#include "ui/settings/calendarsettingsview.h"
#include "ui/settings/formpage.h"
#include "ui/settings/gridcelleditor.h"
#include "ui/settings/settingsview.h"
#include "ui/settings/soundpickerview.h"
#include "ui/settings/timeamounteditor.h"
#include "ui/settings/timeamountfields.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QTimeEdit>
#include <QWheelEvent>
#include <gtest/gtest.h>

using namespace brisvel;
using namespace brisvel::testing;
using Unit = core::TimeAmount::Unit;

namespace {

// Holds one fixture and at most one open view. Tests that build their own view, for a parent
// window or for several cases in a loop, use m_fixture directly and leave m_view empty.
class SettingsViewTest : public ::testing::Test {
protected:
    // Shows the view first and only then resets the sync counter and notes the number of writes,
    // so whatever opening causes is not counted as the effect of a test's action.
    void open(ui::SettingsView::Dependencies deps) {
        m_view = std::make_unique<ui::SettingsView>(std::move(deps));
        m_view->show();
        m_fixture.env.sync.reset();
        m_saves = savesNow();
    }
    void open() { open(m_fixture.viewDependencies()); }
    // A user's choice in a picker.
    static void choose(QComboBox* picker, int index) {
        // Setting the index from code does not emit activated(), which Qt keeps for user choices,
        // so it is emitted by hand. It goes out even when the index was already current, just as
        // when a user picks the same entry again.
        picker->setCurrentIndex(index);
        emit picker->activated(index);
    }
    bool shows(const QString& text) const { return m_view->shownTexts().contains(text); }
    // Counts writes to the settings' backing store since the fixture was made, so tests compare
    // two readings instead of expecting a fixed number.
    int savesNow() const { return m_fixture.env.defaults.writes(); }

    SettingsFixture m_fixture;
    // Declared after m_fixture, so the view is destroyed first, while the settings and services it
    // refers to still exist.
    std::unique_ptr<ui::SettingsView> m_view;
    int m_saves = 0;
};

TEST_F(SettingsViewTest, everyAlarmSettingIsStoredAtOnceAndAsksForASync) {
    open();
    auto& sync = m_fixture.env.sync;
    // One user action with the stored value it must lead to; the name tells which step failed,
    // since they share the same two expectations.
    struct Step {
        const char* name;
        std::function<void()> act;
        std::function<bool(const core::AppSettings&)> check;
    };
    // The steps share one view and run in order, each on the settings left by the last. Turning
    // follow-up off comes at the end because it hides the interval and count pickers used just
    // before it.
    const std::vector<Step> steps{
        {"silent mode", [&] { m_view->silentModeToggle()->click(); },
         [](const core::AppSettings& s) { return !s.ignoresSilentMode; }},
        {"stop action", [&] { choose(m_view->stopActionPicker(), 1); },
         [](const core::AppSettings& s) { return s.stopAction == core::AlarmAction::snoozeOptions; }},
        {"second button", [&] { choose(m_view->secondaryActionPicker(), 2); },
         [](const core::AppSettings& s) { return s.secondaryAction == core::AlarmAction::none; }},
        {"default snooze", [&] { choose(m_view->defaultSnoozePicker(), 0); },
         [](const core::AppSettings& s) {
             // Index 0 is the shortest option, 1 minute, and index 2 of the follow-up intervals
             // below is 5 minutes: the checks tie each position in a picker to the value it
             // stores.
             return s.defaultSnooze == core::TimeAmount{1, Unit::minute};
         }},
        {"follow-up interval", [&] { choose(m_view->followUpIntervalPicker(), 2); },
         [](const core::AppSettings& s) {
             return s.followUp.interval == core::TimeAmount{5, Unit::minute};
         }},
        {"follow-up count", [&] { choose(m_view->followUpCountPicker(), 0); },
         [](const core::AppSettings& s) { return s.followUp.count == 3; }},
        {"follow-up off", [&] { m_view->followUpToggle()->click(); },
         [](const core::AppSettings& s) { return !s.followUp.isEnabled; }},
    };
    for (const Step& step : steps) {
        // Read anew for each step, so before + 1 means exactly one request for this action: a
        // missing sync fails, and so does a doubled one.
        const int before = sync.requests();
        step.act();
        EXPECT_TRUE(step.check(m_fixture.stored())) << step.name;
        EXPECT_EQ(sync.requests(), before + 1) << step.name;
    }
    EXPECT_GT(savesNow(), m_saves);

    // Settings that do not touch alarms are saved without a sync.
    const int before = sync.requests();
    // Three changes in a row against one reading of the counter: a sync from any of them would
    // break the equality below.
    choose(m_view->swipeDirectionPicker(), 1);
    m_view->checklistToggle()->click();
    choose(m_view->overdueBasePicker(), 1);
    EXPECT_EQ(m_fixture.stored().swipeCompleteDirection, core::SwipeCompleteDirection::leftToRight);
    EXPECT_TRUE(m_fixture.stored().autoSavesChecklist);
    EXPECT_EQ(m_fixture.stored().overdueAdditionBase, core::OverdueAdditionBase::now);
    EXPECT_EQ(sync.requests(), before);

    // Choosing what is already chosen saves nothing.
    const int saves = savesNow();
    // Both pickers already stand at index 1 from the steps above. The choice still reaches the
    // view through activated(), so it must be recognised as no change; otherwise a save would
    // follow, and for the stop action a sync too.
    choose(m_view->swipeDirectionPicker(), 1);
    choose(m_view->stopActionPicker(), 1);
    EXPECT_EQ(savesNow(), saves);
    EXPECT_EQ(sync.requests(), before);
}

// A turn of the mouse wheel over a picker the page scrolls past: the page scrolls, and no setting
// changes or is saved. Once the picker has the focus, the wheel is the picker's.
TEST_F(SettingsViewTest, theWheelOverAPickerScrollsThePageAndChangesNothing) {
    open();
    m_view->resize(480, 400); // the page scrolls
    drainEvents();
    QScrollBar* scroll = m_view->form()->verticalScrollBar();
    // Without a scroll range the page could not move, and the later check on the scroll position
    // would say nothing about the wheel.
    ASSERT_GT(scroll->maximum(), 0);
    QComboBox* picker = m_view->stopActionPicker();
    // Qt::WheelFocus is a combination of bits that includes click and tab focus, so the masked
    // value is compared with the whole constant. A picker that takes focus by click or tab passes;
    // one that also takes it from the wheel does not.
    ASSERT_NE(picker->focusPolicy() & Qt::WheelFocus, Qt::WheelFocus); // passing over gives no focus
    const core::AppSettings before = m_fixture.stored();
    const int index = picker->currentIndex();
    const auto turn = [&](int delta) {
        const QPointF at = QRectF(picker->rect()).center();
        // A delta of -120 is one notch of a common wheel, turned towards the user, which scrolls
        // down. The event needs both the local and the global position of the picker's centre.
        QWheelEvent wheel(at, picker->mapToGlobal(at), {}, QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        // Delivered at once to the picker. A wheel event that a widget ignores goes on to its
        // parents, which is how the page can scroll although the event was aimed at the picker.
        QApplication::sendEvent(picker, &wheel);
    };

    turn(-120);
    EXPECT_EQ(picker->currentIndex(), index);
    EXPECT_GT(scroll->value(), 0);
    // Lets deferred work run before the store is compared, so a late save would be noticed too.
    drainEvents();
    EXPECT_EQ(m_fixture.stored(), before);
    EXPECT_EQ(savesNow(), m_saves);

    // A widget has the focus only in the active window, so the window is activated first;
    // otherwise hasFocus() would stay false after setFocus().
    QApplication::setActiveWindow(m_view.get());
    picker->setFocus();
    ASSERT_TRUE(picker->hasFocus());
    const int scrolled = scroll->value();
    turn(-120);
    EXPECT_NE(picker->currentIndex(), index);
    // The picker now uses up the event, so one turn must not both change the value and move the
    // page.
    EXPECT_EQ(scroll->value(), scrolled);
}

// Each picker is read by its label, the value as its value (a screen reader used to hear the value twice
// and never the label); the label's buddy is the picker.
TEST_F(SettingsViewTest, everyPickerIsNamedByItsLabel) {
    open();
    const std::pair<QComboBox*, const char*> pickers[] = {
        {m_view->stopActionPicker(), "Al detener"},
        {m_view->secondaryActionPicker(), "Segundo botón"},
        {m_view->followUpIntervalPicker(), "Cada"},
        {m_view->followUpCountPicker(), "Hasta"},
        {m_view->defaultSnoozePicker(), "Posponer por defecto"},
        {m_view->overdueBasePicker(), "Sumar a un vencido"},
        {m_view->swipeDirectionPicker(), "Completar deslizando"},
        {m_view->fireworksPicker(), "Mientras se ven"},
    };
    for (const auto& [picker, label] : pickers) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(picker);
        ASSERT_NE(accessible, nullptr) << label;
        EXPECT_EQ(accessible->role(), QAccessible::ComboBox) << label;
        EXPECT_EQ(accessible->text(QAccessible::Name), QString::fromUtf8(label));
        EXPECT_EQ(accessible->text(QAccessible::Value), picker->currentText()) << label;
        // Asks for the objects that label this picker. Exactly one is expected, and its own name
        // must be the same text, so the link leads to the visible label and is not just a matching
        // string.
        const auto labels = accessible->relations(QAccessible::Label);
        ASSERT_EQ(labels.size(), 1) << label;
        EXPECT_EQ(labels.first().first->text(QAccessible::Name), QString::fromUtf8(label));
    }
    // A row that opens a screen says what it shows.
    const QString sound = QAccessible::queryAccessibleInterface(m_view->soundRow())->text(QAccessible::Name);
    // "Sonido, " is 8 characters long, so a size above 8 means that the name of a sound follows
    // the comma.
    EXPECT_TRUE(sound.startsWith(QStringLiteral("Sonido, ")) && sound.size() > 8) << sound.toStdString();
}

TEST_F(SettingsViewTest, footersAndPickersFollowTheStoredSettings) {
    open();
    EXPECT_TRUE(shows(QString::fromStdString(core::settingsscreen::soundFooter(true))));
    // The toggle starts with silent mode ignored, so this click turns that off, and the footer
    // must switch to the text for false.
    m_view->silentModeToggle()->click();
    EXPECT_TRUE(shows(QString::fromStdString(core::settingsscreen::soundFooter(false))));

    // Follow-up pickers only while rings are on; the footer follows.
    EXPECT_TRUE(m_view->followUpIntervalPicker()->isVisibleTo(m_view.get()));
    // isVisibleTo() asks whether the picker would show if the view did, so the result depends on
    // the row's own hidden state and not on the window.
    m_view->followUpToggle()->click();
    EXPECT_FALSE(m_view->followUpIntervalPicker()->isVisibleTo(m_view.get()));
    EXPECT_FALSE(m_view->followUpCountPicker()->isVisibleTo(m_view.get()));
    EXPECT_TRUE(shows(
        QStringLiteral("Si no tocas ningún botón, el recordatorio queda en «Vencidos» sin volver a sonar.")));
    m_view->followUpToggle()->click();
    // Off and on again must bring back the earlier interval and count: switching follow-up off
    // changes isEnabled and keeps the other two values.
    EXPECT_EQ(m_view->followUpIntervalPicker()->currentText(), QStringLiteral("1 minuto"));
    EXPECT_EQ(m_view->followUpCountPicker()->currentText(), QStringLiteral("10 veces"));

    // A change made elsewhere shows at once: a default of 2 hours names itself on both buttons.
    core::AppSettings next = m_fixture.stored();
    next.defaultSnooze = {2, Unit::hour};
    next.completionAnimation = core::CompletionAnimation::off;
    // Goes straight to the settings, past the view's controls, so the new texts can appear only if
    // the view listens for changes. There is no drainEvents() here: the update has to be finished
    // when store() returns.
    m_fixture.store(next);
    EXPECT_EQ(m_view->stopActionPicker()->itemText(0), QStringLiteral("Posponer 2 h"));
    EXPECT_EQ(m_view->secondaryActionPicker()->itemText(1), QStringLiteral("Posponer 2 h"));
    EXPECT_EQ(m_view->defaultSnoozePicker()->currentText(), QStringLiteral("2 horas"));
    // How to behave while fireworks are on screen matters only if they are the chosen animation,
    // so the row goes away with "off" and returns below with the newly stored interaction already
    // selected.
    EXPECT_FALSE(m_view->fireworksPicker()->isVisibleTo(m_view.get()));
    EXPECT_TRUE(shows(QStringLiteral("Completar un recordatorio no tiene animación.")));
    next.completionAnimation = core::CompletionAnimation::fireworks;
    next.fireworksInteraction = core::FireworksInteraction::tapToFinish;
    m_fixture.store(next);
    EXPECT_TRUE(m_view->fireworksPicker()->isVisibleTo(m_view.get()));
    EXPECT_EQ(m_view->fireworksPicker()->currentText(), QStringLiteral("Tocar para terminar"));
    EXPECT_TRUE(shows(QStringLiteral("1.2 (abc1234)")));
}

TEST_F(SettingsViewTest, aValueNoControlCanShowIsNeverWrittenBack) {
    core::AppSettings odd = m_fixture.stored();
    odd.followUp.interval = {3, Unit::minute}; // not among the options
    odd.followUp.count = 7;
    odd.stopAction = core::AlarmAction::none; // the stop picker has no "none"
    // Stored before open(), so the view has to cope with these values while it fills its pickers
    // for the first time.
    m_fixture.store(odd);
    open();
    // Index -1 is a combo box with nothing selected. Falling back to the first entry would show a
    // setting the user does not have.
    EXPECT_EQ(m_view->followUpIntervalPicker()->currentIndex(), -1);
    EXPECT_EQ(m_view->followUpCountPicker()->currentIndex(), -1);
    EXPECT_EQ(m_view->stopActionPicker()->currentIndex(), -1);
    EXPECT_TRUE(shows(QString::fromStdString(core::settingsscreen::followUpFooter(odd.followUp))));

    // Other edits keep them as stored.
    choose(m_view->secondaryActionPicker(), 2);
    m_view->silentModeToggle()->click();
    EXPECT_EQ(m_fixture.stored().followUp.interval, (core::TimeAmount{3, Unit::minute}));
    EXPECT_EQ(m_fixture.stored().followUp.count, 7);
    EXPECT_EQ(m_fixture.stored().stopAction, core::AlarmAction::none);
}

TEST_F(SettingsViewTest, snoozeOptionsAreListedOnceAndTheLastOneStays) {
    core::AppSettings settings = m_fixture.stored();
    // Stored as 30, 10, 10 and 60 minutes, but shown as three rows from short to long: 10, 30, 60.
    // The duplicate gets no row of its own, and a row's position is not its position in the stored
    // list.
    settings.snoozeOptions = {{30, Unit::minute}, {10, Unit::minute}, {10, Unit::minute}, {1, Unit::hour}};
    settings.defaultSnooze = {10, Unit::minute};
    m_fixture.store(settings);
    open();
    ASSERT_EQ(m_view->snoozeRemoveButtons().size(), 3);
    EXPECT_TRUE(shows(QStringLiteral("Recordar en 10 minutos")));
    EXPECT_TRUE(shows(QStringLiteral("Por defecto")));

    // Removing the default removes both copies and makes the shortest left the default.
    m_view->snoozeRemoveButtons().at(0)->click();
    drainEvents();
    EXPECT_EQ(m_fixture.stored().snoozeOptions,
              (std::vector<core::TimeAmount>{{30, Unit::minute}, {1, Unit::hour}}));
    EXPECT_EQ(m_fixture.stored().defaultSnooze, (core::TimeAmount{30, Unit::minute}));
    // The buttons are fetched again after each removal, because the rows have changed. Row 1 is
    // now the hour, so only 30 minutes remains.
    m_view->snoozeRemoveButtons().at(1)->click();
    drainEvents();
    ASSERT_EQ(m_view->snoozeRemoveButtons().size(), 1);
    const int saves = savesNow();
    // An empty list would leave no default to choose, so pressing the last button must neither
    // save nor remove the row.
    m_view->snoozeRemoveButtons().at(0)->click();
    drainEvents();
    EXPECT_EQ(savesNow(), saves);
    EXPECT_EQ(m_view->snoozeRemoveButtons().size(), 1);

    // "Agregar opción" starts at 15 minutes; "Agregar" appends it.
    m_view->addSnoozeButton()->click();
    auto* editor = qobject_cast<ui::TimeAmountEditor*>(m_view->openEditor());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Nueva opción"));
    EXPECT_EQ(editor->fields()->amount(), (core::TimeAmount{15, Unit::minute}));
    // A null segment means that the unit is not offered: a snooze cannot be given in weeks.
    EXPECT_EQ(editor->fields()->segment(Unit::week), nullptr);
    editor->confirmButton()->click();
    drainEvents();
    // The list is now 30, 15: a new option is stored at the end even though it is the shorter one,
    // since sorting concerns the rows and not the stored order.
    EXPECT_EQ(m_fixture.stored().snoozeOptions.back(), (core::TimeAmount{15, Unit::minute}));

    // "Restaurar opciones" brings back the defaults.
    m_view->restoreSnoozeButton()->click();
    drainEvents();
    EXPECT_EQ(m_fixture.stored().snoozeOptions, core::AppSettings::defaultSnoozeOptions());
}

TEST_F(SettingsViewTest, aGridCellIsEditedInItsOwnKind) {
    core::AppSettings settings = m_fixture.stored();
    // 1500 minutes lies above the stepper's limit and is used further down; the subtractions are
    // left at their defaults.
    settings.quickAdjustGrid.additions = {{5, Unit::minute}, {1500, Unit::minute}};
    m_fixture.store(settings);
    open();
    // Second cell of the third row: "Restar (columna 2)"; saving 2 hours changes only that subtraction.
    m_view->gridView()->button(2, 1)->click();
    auto* editor = qobject_cast<ui::GridCellEditor*>(m_view->openEditor());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Restar (columna 2)"));
    editor->amountFields()->segment(Unit::hour)->click();
    editor->amountFields()->stepper()->setValue(2);
    editor->saveButton()->click();
    drainEvents();
    // The expected row is the default one with a single cell replaced, so a save that disturbed a
    // neighbouring cell would fail as well.
    std::vector<core::TimeAmount> subtractions = core::QuickAdjustGrid::defaultAmounts();
    subtractions[1] = {2, Unit::hour};
    EXPECT_EQ(m_fixture.stored().quickAdjustGrid.subtractions, subtractions);

    // An amount above the stepper's 999 is handed back unchanged when it is saved untouched.
    m_view->gridView()->button(1, 1)->click();
    editor = qobject_cast<ui::GridCellEditor*>(m_view->openEditor());
    ASSERT_NE(editor, nullptr);
    // The stepper can show no more than 999, so reading the amount back from it would turn 1500
    // into 999. The save must keep the original amount as long as the field has not been touched.
    EXPECT_EQ(editor->amountFields()->stepper()->value(), 999);
    editor->saveButton()->click();
    drainEvents();
    EXPECT_EQ(m_fixture.stored().quickAdjustGrid.additions[1], (core::TimeAmount{1500, Unit::minute}));

    // A time cell shows its time and, saved untouched, stays as it was.
    m_view->gridView()->button(0, 3)->click();
    editor = qobject_cast<ui::GridCellEditor*>(m_view->openEditor());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Hora (columna 4)"));
    EXPECT_EQ(editor->timeEdit()->time(), QTime(21, 0));
    const core::AppSettings before = m_fixture.stored();
    editor->saveButton()->click();
    drainEvents();
    EXPECT_EQ(m_fixture.stored(), before);

    m_view->restoreGridButton()->click();
    // Compares the whole grid, so the changed subtraction and the 1500-minute addition must both
    // be gone.
    EXPECT_EQ(m_fixture.stored().quickAdjustGrid, core::QuickAdjustGrid::defaults());
}

TEST_F(SettingsViewTest, rowsSummariseTheirScreens) {
    core::AppSettings settings = m_fixture.stored();
    settings.calendarAlarms.calendarIDs = {"a", "b"};
    m_fixture.store(settings);
    // The status changes in the fake store, and refresh() makes the calendar source read it. While
    // access is denied the row says so, although two calendars are chosen.
    m_fixture.events.setStatus(platform::EventAuthorizationStatus::denied);
    m_fixture.calendars->refresh();
    open();
    EXPECT_TRUE(shows(QStringLiteral("Sin acceso")));
    EXPECT_TRUE(shows(QStringLiteral("Sin clave")));
    EXPECT_FALSE(m_view->assistantRow()->isEnabled()); // no assistant screen given
    m_fixture.events.setStatus(platform::EventAuthorizationStatus::fullAccess);
    m_fixture.calendars->refresh();
    // The view stayed open across the refresh, so the row follows the source; the count matches
    // the two stored IDs.
    EXPECT_TRUE(shows(QStringLiteral("2 calendarios")));

    // The sound screen selects and stores; the row names the sound.
    m_view->soundRow()->click();
    auto* picker = qobject_cast<ui::SoundPickerView*>(m_view->currentPage());
    ASSERT_NE(picker, nullptr);
    picker->rowButton(core::AlarmSound::pulse)->click();
    EXPECT_EQ(m_fixture.stored().sound, core::AlarmSound::pulse);
    m_view->back();
    EXPECT_TRUE(shows(QStringLiteral("Pulso")));

    // The calendar screen is pushed inside the sheet.
    m_view->calendarRow()->click();
    EXPECT_NE(qobject_cast<ui::CalendarSettingsView*>(m_view->currentPage()), nullptr);
    m_view->back();
    // The cast gives both sides the same pointer type for the comparison; going back must return
    // to the same form, not to a new one.
    EXPECT_EQ(m_view->currentPage(), static_cast<QWidget*>(m_view->form()));

    // The animation screen draws its icons from the app's textures, and stores the choice.
    m_view->openAnimation();
    auto* animations = qobject_cast<ui::CompletionAnimationPickerView*>(m_view->currentPage());
    ASSERT_NE(animations, nullptr);
    EXPECT_GT(m_fixture.textures.cachedCount(), 0);
    animations->rowButton(core::CompletionAnimation::hearts)->click();
    EXPECT_EQ(m_fixture.stored().completionAnimation, core::CompletionAnimation::hearts);
}

// The keyring is read when the sheet opens, not before: meanwhile the assistant row says it is waiting,
// then whether a key is stored (a keyring that fails holds none that can be used).
TEST_F(SettingsViewTest, theAssistantRowReadsTheKeyringWhenTheSheetOpens) {
    // The inputs for one keyring and the text expected once it has been read. "failing" holds a
    // key as well as an error, so "Sin clave" there can come only from the failed read.
    struct Case {
        const char* name;
        std::optional<QByteArray> secret;
        std::optional<int> failure;
        QString shown;
    };
    for (const Case& c :
         {Case{"stored", QByteArray("gsk_prueba"), std::nullopt, QStringLiteral("Configurado")},
          Case{"none", std::nullopt, std::nullopt, QStringLiteral("Sin clave")},
          Case{"failing", QByteArray("gsk_prueba"), 5, QStringLiteral("Sin clave")}}) {
        SCOPED_TRACE(c.name);
        // New for each case, so its read counter starts at 0. The store, the keys and the view are
        // declared in that order and destroyed in reverse, so the view never outlives what it
        // reads from.
        FakeSecretStore secrets;
        if (c.secret) {
            secrets.setSecret(QString::fromLatin1(services::GroqKeyStore::kService),
                              QString::fromLatin1(services::GroqKeyStore::kAccount), *c.secret);
        }
        secrets.failReads = c.failure;
        services::GroqKeyStore keys(secrets);
        auto deps = m_fixture.viewDependencies();
        deps.keys = &keys;
        ui::SettingsView view(std::move(deps));
        // Building the view must not touch the keyring, which is why the waiting text is checked
        // before show().
        EXPECT_EQ(secrets.reads, 0);
        EXPECT_TRUE(view.shownTexts().contains(QStringLiteral("Leyendo el llavero…")));
        view.show();
        // The answer may arrive after show() returns, so the test waits for the text instead of
        // looking once.
        EXPECT_TRUE(waitUntil([&] { return view.shownTexts().contains(c.shown); }));
        EXPECT_FALSE(view.shownTexts().contains(QStringLiteral("Leyendo el llavero…")));
        // Showing the view a second time must use the first answer: one read for the lifetime of
        // the view.
        view.hide();
        view.show();
        drainEvents();
        EXPECT_EQ(secrets.reads, 1) << "read once";
    }
}

// "Animación" shows the chosen animation's own picture (the one its row in the picker shows), and
// follows a new choice, previewed as it is clicked.
TEST_F(SettingsViewTest, theAnimationRowShowsTheChosenAnimation) {
    std::vector<core::CompletionAnimation> previews;
    auto deps = m_fixture.viewDependencies();
    deps.previewAnimation = [&previews](core::CompletionAnimation animation) {
        previews.push_back(animation);
    };
    open(std::move(deps));
    ASSERT_EQ(m_fixture.stored().completionAnimation, core::CompletionAnimation::fireworks);
    QLabel* icon = m_view->animationIcon();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->property("symbolName").toString(), QStringLiteral("fireworks"));
    const QImage fireworks = icon->pixmap().toImage();

    m_view->openAnimation();
    auto* picker = qobject_cast<ui::CompletionAnimationPickerView*>(m_view->currentPage());
    ASSERT_NE(picker, nullptr);
    picker->rowButton(core::CompletionAnimation::hearts)->click();
    // One click gives one preview, and opening the picker with fireworks already selected gives
    // none.
    EXPECT_EQ(previews, std::vector<core::CompletionAnimation>{core::CompletionAnimation::hearts});
    m_view->back();
    EXPECT_TRUE(shows(QStringLiteral("Corazones")));
    // The same label is read again after the page was left: the view updates this icon in place,
    // so the pointer taken at the start stays good.
    EXPECT_EQ(icon->property("symbolName").toString(), QStringLiteral("heart"));
    const QImage hearts = icon->pixmap().toImage();
    EXPECT_NE(hearts, fireworks);
    // Rebuilt from the same textures at 36 by 36, keeping proportions and smoothing, then compared
    // as an image. The row must scale its icon in the same way for the two to be equal.
    QPixmap expected = ui::completionAnimationIcon(core::CompletionAnimation::hearts, m_fixture.textures)
                           .scaled(36, 36, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    EXPECT_EQ(hearts, expected.toImage());

    // A change made elsewhere too.
    core::AppSettings next = m_fixture.stored();
    next.completionAnimation = core::CompletionAnimation::off;
    m_fixture.store(next);
    EXPECT_EQ(icon->property("symbolName").toString(), QStringLiteral("slash.circle"));
    EXPECT_NE(icon->pixmap().toImage(), hearts);
}

// The animation picker scrolls inside the sheet: the sheet can be made short, and the last row and the
// footer are still reached.
TEST_F(SettingsViewTest, theAnimationPickerLetsTheSheetBeShort) {
    open();
    // Taken while the form is the current page, as the measure for the picker page: opening it may
    // raise the minimum height no further than the larger of this and 200.
    const int formMinimum = m_view->minimumSizeHint().height();
    m_view->openAnimation();
    drainEvents();
    auto* picker = qobject_cast<ui::CompletionAnimationPickerView*>(m_view->currentPage());
    ASSERT_NE(picker, nullptr);
    EXPECT_LE(m_view->minimumSizeHint().height(), std::max(formMinimum, 200));

    m_view->resize(480, 320);
    drainEvents();
    // A window does not shrink below its minimum size, so getting exactly 320 shows that the page
    // did not force the sheet taller.
    EXPECT_EQ(m_view->height(), 320);
    QAbstractButton* last = picker->rowButton(core::CompletionAnimation::off);
    // The visible region is empty while a widget is scrolled out of its viewport, even though it
    // is not hidden. This also makes sure that there is something to scroll to.
    EXPECT_TRUE(last->visibleRegion().isEmpty()); // below the fold at first
    picker->scrollArea()->ensureWidgetVisible(last);
    drainEvents();
    EXPECT_FALSE(last->visibleRegion().isEmpty());
    last->click();
    EXPECT_EQ(m_fixture.stored().completionAnimation, core::CompletionAnimation::off);
}

TEST_F(SettingsViewTest, alarmPermissionRowsFollowTheService) {
    auto& alarms = *m_fixture.env.alarms;
    // Set before opening for the first state; the later states are set while the view is open and
    // must show without reopening it.
    alarms.setAuthorizationState(platform::AlarmAuthorizationState::notDetermined);
    open();
    EXPECT_TRUE(m_view->alarmPermissionButton()->isVisibleTo(m_view.get()));
    EXPECT_FALSE(m_view->alarmSettingsButton()->isVisibleTo(m_view.get()));

    alarms.setAuthorizationState(platform::AlarmAuthorizationState::denied);
    EXPECT_TRUE(shows(QStringLiteral("Denegadas")));
    EXPECT_FALSE(m_view->alarmPermissionButton()->isVisibleTo(m_view.get()));
    // Once permission is denied, the request button gives way to one that opens the desktop's
    // notification settings; the fake link counts the call.
    ASSERT_TRUE(m_view->alarmSettingsButton()->isVisibleTo(m_view.get()));
    m_view->alarmSettingsButton()->click();
    EXPECT_EQ(m_fixture.systemSettings.opened, 1);

    // An error is independent of the permission, so both texts appear together below. Clearing it
    // afterwards is not followed by a state change, so the view must react to the error on its
    // own.
    alarms.setLastError(QStringLiteral("No se pudo programar"));
    alarms.setAuthorizationState(platform::AlarmAuthorizationState::authorized);
    EXPECT_TRUE(shows(QStringLiteral("Permitidas")));
    EXPECT_TRUE(shows(QStringLiteral("No se pudo programar")));
    alarms.setLastError(std::nullopt);
    EXPECT_FALSE(shows(QStringLiteral("No se pudo programar")));
}

} // namespace

// The settings sheet over a window on a screen shorter than its preferred 760 points: it starts inside
// the available area, title bar included, and its page scrolls; Return presses the focused row.
TEST_F(SettingsViewTest, theSheetFitsTheScreenScrollsAndTakesReturn) {
    ui::ReturnKeyActivation returnKey;
    // A filter on the application object sees the events of every widget. It is a local object, so
    // it is removed at the end of the test, before it goes out of scope.
    qApp->installEventFilter(&returnKey);
    QWidget window;
    window.resize(500, 400);
    window.move(250, 150);
    window.show();
    // The view has both a parent and a unique_ptr. Declared after the window, it is destroyed
    // first and leaves the parent's list of children, so the window does not delete it a second
    // time.
    const auto owned = std::make_unique<ui::SettingsView>(m_fixture.viewDependencies(), &window);
    ui::SettingsView* view = owned.get();
    // A widget with a parent is normally drawn inside it; the dialog flag makes it a window of its
    // own. Changing window flags hides a widget, so this comes before show().
    view->setWindowFlags(Qt::Dialog);
    ui::sheetgeometry::place(view);
    view->show();
    QApplication::processEvents();
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // Keeps the test meaningful: on a screen with 760 or more points available, the sheet would
    // not need to shrink.
    ASSERT_LT(available.height(), 760);
    EXPECT_TRUE(available.contains(view->frameGeometry())) << view->frameGeometry().y();
    EXPECT_LT(view->frameGeometry().height(), 760);
    EXPECT_GT(view->form()->verticalScrollBar()->maximum(), 0);
    // Over the middle of its window.
    EXPECT_LE(std::abs(view->geometry().center().x() - window.geometry().center().x()), 1);

    view->calendarRow()->setFocus();
    QTest::keyClick(view->calendarRow(), Qt::Key_Return);
    EXPECT_NE(qobject_cast<ui::CalendarSettingsView*>(view->currentPage()), nullptr);
    qApp->removeEventFilter(&returnKey);
}
