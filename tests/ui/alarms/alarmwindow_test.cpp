/*
 * Drives the alarm window through an alarm service that keeps its data in a temporary directory,
 * with a fixed clock, a monotonic time set by hand and a fake sound player in place of real time
 * and audio. A test schedules an alarm, moves the clock to its fire date and has the service
 * check, which makes the window show a card and play the sound. A new card ignores input until
 * enough monotonic time has passed, so helpers that ring an alarm either step past that delay or
 * stop short of it. Pressing a button stops the alarm in the service and hands its intent to a
 * list the tests compare.
 */
#include "platform/alarms/localalarmservice.h"
#include "support/eventloop.h"
#include "support/fakesoundplayer.h"
#include "support/qtprinters.h"
#include "support/recordinglogger.h"
#include "support/runtask.h"
#include "ui/alarms/alarmcard.h"
#include "ui/alarms/alarmwindow.h"
#include "ui/foundation/accessibilitynotice.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using brisvel::core::Date;
using brisvel::core::FixedClock;
using brisvel::core::Uuid;
using namespace brisvel::platform;
using brisvel::testing::drainEvents;
using brisvel::testing::FakeSoundPlayer;
using brisvel::testing::RecordingLogger;
using brisvel::testing::runTask;
using brisvel::testing::waitForEvent;
using brisvel::ui::AlarmCard;
using brisvel::ui::AlarmWindow;

namespace {

// Every fire date in these tests is counted in seconds from this moment, where the fixture's clock
// also starts, so nothing depends on the real time of day.
const Date kStart{700'000'000.0};
const RgbColor kReminderTint{0.95, 0.38, 0.20};
const RgbColor kEventTint{0.0, 0.60, 0.66};
const AlarmButton kSnooze{QStringLiteral("Posponer 10 min"), QStringLiteral("zzz"), {1, 1, 1}};
const AlarmButton kOpenApp{QStringLiteral("Abrir app"), QStringLiteral("arrow.up.forward.app"), {1, 1, 1}};
const AlarmButton kStop{QStringLiteral("Detener"), QStringLiteral("stop.circle"), {1, 1, 1}};

// Builds both the intents put in a configuration and the ones a test expects back, so a comparison
// fails only on the kind or the alarm's id: the reminder's id is the same for every alarm made
// here.
AlarmIntent intent(AlarmIntent::Kind kind, Uuid alarm) {
    return {kind, QStringLiteral("7F3C2A10-0000-4000-8000-000000000001"),
            QString::fromStdString(alarm.toString())};
}

// A reminder's stop button is a snooze: it stops the alarm and runs snoozeReminder, while the
// secondary button runs snoozeOptions. No metadata is set, so two of these alarms get a card each
// although their intents name the same reminder; a test that wants them to share a card sets equal
// metadata itself.
AlarmConfiguration reminderAlarm(const QString& title, Date fireDate, Uuid alarm) {
    AlarmConfiguration c;
    c.fireDate = fireDate;
    c.title = title;
    c.stopButton = kSnooze;
    c.secondaryButton = kOpenApp;
    c.secondaryButtonIsCustom = true;
    c.stopIntent = intent(AlarmIntent::Kind::snoozeReminder, alarm);
    c.secondaryIntent = intent(AlarmIntent::Kind::snoozeOptions, alarm);
    c.tint = kReminderTint;
    c.soundFileName = QStringLiteral("campana.wav");
    return c;
}

// An event alarm leaves stopButton empty but still has a stop intent: the window supplies the
// button, and pressing it runs calendarEventRingStop. The reminder field of both intents stays
// empty, as no reminder is involved.
AlarmConfiguration eventAlarm(const QString& title, Date fireDate, Uuid alarm) {
    AlarmConfiguration c;
    c.fireDate = fireDate;
    c.title = title;
    c.secondaryButton = kOpenApp; // the stop is the window's own
    c.secondaryButtonIsCustom = true;
    c.stopIntent =
        AlarmIntent{AlarmIntent::Kind::calendarEventRingStop, {}, QString::fromStdString(alarm.toString())};
    c.secondaryIntent =
        AlarmIntent{AlarmIntent::Kind::calendarEventOpenApp, {}, QString::fromStdString(alarm.toString())};
    c.tint = kEventTint;
    c.soundFileName = QStringLiteral("marimba.wav");
    return c;
}

// Members are destroyed in reverse order of declaration, so the service goes before the logger,
// the clock and the directories it was given. Windows belong to the test bodies and are gone
// before the fixture, whose service, player and lists they refer to.
class AlarmWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The files are left empty: the player is a fake and plays nothing, so the sound library
        // needs only names it can find in the directory.
        for (const QString& name : SoundLibrary::kFileNames) {
            QFile file(QDir(sounds.path()).filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        // The service reads its file after construction, through the event loop. Waiting here lets
        // tests schedule and open windows against a loaded service; the restart test makes a
        // second service and leaves out this wait on purpose.
        service = std::make_unique<LocalAlarmService>(data.path(), clock, nullptr, &logger);
        waitForEvent([&] { return service->isLoaded(); });
        drainEvents();
    }

    // The caller owns the window; the fixture keeps a guarded pointer so that seeCards can reach
    // it. All windows of one test share window.conf in the data directory, which is how a later
    // window can find the position an earlier one was moved to.
    std::unique_ptr<AlarmWindow> openWindow() {
        auto window = std::make_unique<AlarmWindow>(*service, player, SoundLibrary({sounds.path()}, {}),
                                                    [this](const AlarmIntent& i) { intents.append(i); });
        // Time on screen is measured on this value and not on the alarm clock, so moving the clock
        // to a fire date does not arm a card by itself.
        window->setMonotonicClock([this] { return monotonic; });
        windows.emplace_back(window.get());
        window->setPlacementFile(QDir(data.path()).filePath(QStringLiteral("window.conf")));
        return window;
    }

    // Schedules the alarm, lets the clock reach it and its card be on screen long enough to answer.
    void ring(Uuid id, const AlarmConfiguration& configuration) {
        // After this the new card accepts clicks and keys. Cards already showing age by the same
        // delay, as they share one monotonic time.
        ringUnseen(id, configuration);
        seeCards(AlarmCard::kArmDelay);
    }
    // Schedules the alarm and lets the clock reach it: its card has only just appeared.
    void ringUnseen(Uuid id, const AlarmConfiguration& configuration) {
        ASSERT_TRUE(runTask(service->schedule(id, configuration)));
        // The clock moves forward or stays, but does not go back: at kStart + 600 an alarm for
        // kStart + 610 moves it to 610, while one for kStart + 60 would leave it at 600 and
        // already be due.
        clock.set(std::max(clock.now(), configuration.fireDate));
        // The clock is fixed, so the check is asked for directly instead of waiting for a timer to
        // notice the fire date.
        service->checkNow();
        drainEvents();
    }
    // The cards stay on screen `seconds` longer.
    void seeCards(double seconds) {
        // Raising the number is not enough: each window still alive is told to look at it again. A
        // window already destroyed has become a null pointer here and is passed over.
        monotonic += seconds;
        for (const QPointer<AlarmWindow>& window : windows) {
            if (window != nullptr) {
                window->checkArming();
            }
        }
    }

    QString sound(const char* name) const { return QDir(sounds.path()).filePath(QString::fromLatin1(name)); }

    QTemporaryDir data;
    QTemporaryDir sounds;
    // Held by reference in the service, also in one made anew during a test, so time goes on from
    // where the test left it across a restart.
    FixedClock clock{kStart};
    RecordingLogger logger{QStringLiteral("BrisvelReminders"), QStringLiteral("alarms")};
    std::unique_ptr<LocalAlarmService> service;
    FakeSoundPlayer player;
    QList<AlarmIntent> intents;
    double monotonic = 100.0;
    std::vector<QPointer<AlarmWindow>> windows;
};

} // namespace

TEST_F(AlarmWindowTest, appearsOnTopWithTheRingingAlarmAndItsSound) {
    auto window = openWindow();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));

    const Uuid id = Uuid::random();
    ASSERT_TRUE(runTask(
        service->schedule(id, reminderAlarm(QStringLiteral("Tomar la pastilla"), kStart.adding(60), id))));
    EXPECT_FALSE(window->isVisible()); // scheduled, not ringing

    clock.advance(60);
    // No events are processed between this call and the checks below, so the card, its contents
    // and the sound must all be in place when checkNow returns.
    service->checkNow();
    ASSERT_TRUE(window->isVisible());
    ASSERT_EQ(window->cards().size(), 1);
    const AlarmCard* card = window->cards().first();
    EXPECT_EQ(card->titleLabel()->text(), QStringLiteral("Tomar la pastilla"));
    // With plain text, a title that happens to contain markup is shown as typed.
    EXPECT_EQ(card->titleLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(card->tint(), QColor::fromRgbF(0.95F, 0.38F, 0.20F));
    EXPECT_EQ(card->stopButton()->text(), QStringLiteral("Posponer 10 min"));
    EXPECT_FALSE(card->stopButton()->icon().isNull());
    ASSERT_NE(card->secondaryButton(), nullptr);
    EXPECT_EQ(card->secondaryButton()->text(), QStringLiteral("Abrir app"));
    EXPECT_FALSE(card->secondaryButton()->icon().isNull());
    // The whole list of calls is compared, so this also proves that the sound was started once and
    // not again for the same alarm.
    EXPECT_EQ(player.calls(),
              QStringList{QStringLiteral("play ") + sound("campana.wav") + QStringLiteral(" loop")});
}

TEST_F(AlarmWindowTest, theStopButtonStopsTheAlarmAndRunsTheStopIntent) {
    auto window = openWindow();
    const Uuid id = Uuid::random();
    ring(id, reminderAlarm(QStringLiteral("Llamar al banco"), kStart.adding(5), id));
    ASSERT_EQ(window->cards().size(), 1);

    QTest::mouseClick(window->cards().first()->stopButton(), Qt::LeftButton);
    // The click takes effect at once, without the event loop: the alarm leaves the service, its
    // intent runs, and with no card left the window hides and the sound stops.
    EXPECT_TRUE(service->alarms().value().isEmpty());
    EXPECT_EQ(intents, QList<AlarmIntent>{intent(AlarmIntent::Kind::snoozeReminder, id)});
    EXPECT_TRUE(window->cards().isEmpty());
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(player.isPlaying());
}

// Both cases stop the alarm; they differ in whether the intent runs. A secondary button that is
// not custom drops its intent even though the configuration holds one.
TEST_F(AlarmWindowTest, theSecondaryButtonRunsItsIntentOnlyWhenCustom) {
    struct Case {
        const char* name;
        bool custom;
        QList<AlarmIntent> expected;
    };
    const Uuid id = Uuid::random();
    const Case cases[] = {
        {"custom", true, {intent(AlarmIntent::Kind::snoozeOptions, id)}},
        {"not custom", false, {}},
    };
    auto window = openWindow();
    for (const Case& c : cases) {
        intents.clear();
        // Counted from the current time because the first case has already moved the clock: the
        // alarms are due at kStart + 1 and then kStart + 2. The id is free to be used again, since
        // the click in the previous case removed its alarm.
        auto configuration = reminderAlarm(QStringLiteral("Regar"), clock.now().adding(1), id);
        configuration.secondaryButtonIsCustom = c.custom;
        ring(id, configuration);
        ASSERT_EQ(window->cards().size(), 1) << c.name;
        QTest::mouseClick(window->cards().first()->secondaryButton(), Qt::LeftButton);
        EXPECT_TRUE(service->alarms().value().isEmpty()) << c.name;
        EXPECT_EQ(intents, c.expected) << c.name;
        drainEvents();
    }
}

TEST_F(AlarmWindowTest, withoutAStopButtonTheWindowOffersItsOwnStop) {
    auto window = openWindow();
    const Uuid id = Uuid::random();
    auto configuration = reminderAlarm(QStringLiteral("Sin botón"), kStart.adding(1), id);
    // With neither button nor intent configured, the card must still offer a way to end the alarm:
    // the window's own stop, no secondary button, and nothing added to the intents.
    configuration.stopButton.reset();
    configuration.stopIntent.reset(); // stop action "none": the alarm simply stops
    configuration.secondaryButton.reset();
    configuration.secondaryIntent.reset();
    ring(id, configuration);
    ASSERT_EQ(window->cards().size(), 1);
    const AlarmCard* card = window->cards().first();
    EXPECT_EQ(card->stopButton()->text(), QStringLiteral("Detener"));
    EXPECT_EQ(card->secondaryButton(), nullptr);
    QTest::mouseClick(card->stopButton(), Qt::LeftButton);
    EXPECT_TRUE(service->alarms().value().isEmpty());
    EXPECT_TRUE(intents.isEmpty());
}

TEST_F(AlarmWindowTest, severalRingingAlarmsAreStackedLatestFirstAndTheLatestIsHeard) {
    auto window = openWindow();
    const Uuid reminder = Uuid::random();
    const Uuid event = Uuid::random();
    const Uuid waiting = Uuid::random();
    // Due an hour after the start, this alarm is still only scheduled when the clock stands at
    // kStart + 20, so two cards are expected from three alarms.
    ASSERT_TRUE(runTask(service->schedule(
        waiting, reminderAlarm(QStringLiteral("Más tarde"), kStart.adding(3600), waiting))));
    ring(reminder, reminderAlarm(QStringLiteral("Sacar la basura"), kStart.adding(10), reminder));
    ring(event, eventAlarm(QStringLiteral("Dentista · Empieza en 5 min"), kStart.adding(20), event));

    ASSERT_EQ(window->cards().size(), 2);
    // The event rang at kStart + 20 and the reminder at kStart + 10, so the event is on top and
    // its sound is the one playing.
    EXPECT_EQ(window->cards().at(0)->id(), event);
    EXPECT_EQ(window->cards().at(1)->id(), reminder);
    EXPECT_EQ(window->cards().at(0)->stopButton()->text(), QStringLiteral("Detener"));
    EXPECT_EQ(window->cards().at(0)->tint(), QColor::fromRgbF(0.0F, 0.60F, 0.66F));
    EXPECT_EQ(player.currentFile(), sound("marimba.wav"));

    // The latest answered: the one below takes over the sound.
    QTest::mouseClick(window->cards().at(0)->stopButton(), Qt::LeftButton);
    EXPECT_EQ(intents.last().kind, AlarmIntent::Kind::calendarEventRingStop);
    ASSERT_EQ(window->cards().size(), 1);
    EXPECT_EQ(window->cards().first()->id(), reminder);
    EXPECT_EQ(player.currentFile(), sound("campana.wav"));
    EXPECT_EQ(player.currentRepeat(), SoundPlayer::Repeat::loop);

    // Cancelled from elsewhere (the sync moved the reminder): the window goes, and the sound with it.
    ASSERT_TRUE(service->cancel(reminder));
    // The card goes because the service no longer has the alarm, without any button being pressed
    // on the window.
    EXPECT_TRUE(window->cards().isEmpty());
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(player.isPlaying());
}

TEST_F(AlarmWindowTest, alarmsStillRingingFromBeforeARestartAreShownAtOnce) {
    const Uuid id = Uuid::random();
    ring(id, reminderAlarm(QStringLiteral("De antes"), kStart.adding(1), id));
    // The first service must be gone before the second opens the same directory. What the second
    // knows of the ringing alarm can come only from the file.
    service.reset();
    service = std::make_unique<LocalAlarmService>(data.path(), clock, nullptr, &logger);
    // Opened while the service still reads its file: the cards come as soon as it has read it.
    auto window = openWindow();
    waitForEvent([&] { return service->isLoaded(); });
    drainEvents();
    ASSERT_EQ(window->cards().size(), 1);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(player.isPlaying());
    // Opened once the file is read: at once.
    auto later = openWindow();
    // No events run after openWindow, so a window made on a loaded service must have its cards by
    // the time it is returned.
    EXPECT_EQ(later->cards().size(), 1);
    EXPECT_TRUE(later->isVisible());
}

TEST_F(AlarmWindowTest, cannotBeClosedWhileAnAlarmRings) {
    auto window = openWindow();
    const Uuid id = Uuid::random();
    ring(id, reminderAlarm(QStringLiteral("Insistente"), kStart.adding(1), id));
    // QWidget::close returns false when the widget refuses its close event. Escape is tried as
    // well, and neither may remove the card or hide the window.
    EXPECT_FALSE(window->close());
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->cards().size(), 1);
}

TEST_F(AlarmWindowTest, returnPressesTheFocusedButtonOrTheTopCardsStop) {
    auto window = openWindow();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Brisvel")); // one name, not the app's twice
    const Uuid first = Uuid::random();
    const Uuid second = Uuid::random();
    ring(first, reminderAlarm(QStringLiteral("Primera"), kStart.adding(1), first));
    ring(second, reminderAlarm(QStringLiteral("Segunda"), kStart.adding(2), second));
    ASSERT_EQ(window->cards().size(), 2);

    // The focus on the secondary button of the lower card: Return presses that one.
    AlarmCard* lower = window->card(first);
    ASSERT_NE(lower, nullptr);
    lower->secondaryButton()->setFocus();
    // The key is sent to the window and not to the button, so it is the window that must find the
    // focused button and press it. Without that, Return would stop the top card's alarm and the
    // intent would be snoozeReminder.
    QTest::keyClick(window.get(), Qt::Key_Return);
    drainEvents();
    ASSERT_EQ(intents.size(), 1);
    EXPECT_EQ(intents.last().kind, AlarmIntent::Kind::snoozeOptions);
    EXPECT_EQ(window->card(first), nullptr);

    // Focus elsewhere: Return stops the alarm of the card on top.
    window->setFocus();
    QTest::keyClick(window.get(), Qt::Key_Enter);
    drainEvents();
    // One intent for each key press: the first answered the lower card, and this one the card that
    // was left.
    ASSERT_EQ(intents.size(), 2);
    EXPECT_EQ(intents.last().kind, AlarmIntent::Kind::snoozeReminder);
    EXPECT_TRUE(window->cards().isEmpty());
    EXPECT_TRUE(service->alarms().value().isEmpty());
}

TEST_F(AlarmWindowTest, aSoundThatCannotPlayLeavesTheAlarmShowing) {
    auto window = openWindow();
    const Uuid id = Uuid::random();
    ring(id, reminderAlarm(QStringLiteral("Sin altavoces"), kStart.adding(1), id));
    // The player fails after it has started. The card must outlive the sound, because it is then
    // the only sign of the alarm, and its stop button must still work.
    player.breakDown(QStringLiteral("no audio output"));
    drainEvents();
    EXPECT_TRUE(window->isVisible());
    ASSERT_EQ(window->cards().size(), 1);
    QTest::mouseClick(window->cards().first()->stopButton(), Qt::LeftButton);
    EXPECT_TRUE(service->alarms().value().isEmpty());
}

// Renders the window with two ringing alarms; with BRISVEL_SCREENSHOT set to a file path, saves it there.
TEST_F(AlarmWindowTest, rendersTheStackedCards) {
    auto window = openWindow();
    const Uuid reminder = Uuid::random();
    const Uuid event = Uuid::random();
    ring(reminder, reminderAlarm(QStringLiteral("Llamar a mamá para felicitarla por su cumpleaños"),
                                 kStart.adding(10), reminder));
    ring(event, eventAlarm(QStringLiteral("Reunión de equipo · Empieza en 5 min"), kStart.adding(20), event));
    drainEvents();
    // Grabbing renders the widget into a pixmap, so the check does not depend on what the screen
    // shows.
    const QImage image = window->grab().toImage();
    ASSERT_FALSE(image.isNull());
    EXPECT_GE(image.height(), 300);
    const QByteArray target = qgetenv("BRISVEL_SCREENSHOT");
    if (!target.isEmpty()) {
        ASSERT_TRUE(image.save(QFile::decodeName(target)));
    }
}

// An unanswered reminder rings again at each follow-up: its alarms share its metadata, and the window
// keeps one card for it, the newest ring's, beside one card per other reminder or event. Answering the
// card stops every ringing alarm of the reminder and runs the newest one's intent, once. With
// BRISVEL_SCREENSHOT set to a file path, the window after ten unanswered follow-ups is saved there.
TEST_F(AlarmWindowTest, tenUnansweredFollowUpsShowOneCardThatAnswersThemAll) {
    auto window = openWindow();
    const QByteArray metadata = R"({"reminderID":"7F3C2A10-0000-4000-8000-000000000001"})";
    QList<Uuid> rings;
    // Eleven rings: the main one at kStart, then ten a minute apart up to kStart + 600. Each is a
    // separate alarm in the service with an id of its own.
    for (int k = 0; k <= 10; ++k) {
        rings.append(Uuid::random());
        AlarmConfiguration ringK =
            reminderAlarm(QStringLiteral("Llamar a mamá para felicitarla por su cumpleaños"),
                          kStart.adding(60.0 * k), rings.last());
        // Equal metadata is what makes these alarms one reminder to the window.
        ringK.metadata = metadata;
        ring(rings.last(), ringK);
        ASSERT_EQ(window->cards().size(), 1) << k;
        EXPECT_EQ(window->cards().first()->id(), rings.last()) << k; // the newer ring replaces the card
    }
    // The older alarms still ring in the service, but their ids no longer lead to a card.
    EXPECT_EQ(window->card(rings.first()), nullptr);
    EXPECT_EQ(window->cards().first()->configuration().fireDate, kStart.adding(600));
    drainEvents();
    const QImage image = window->grab().toImage();
    ASSERT_FALSE(image.isNull());
    EXPECT_LT(image.height(), 400); // one card tall, not eleven
    const QByteArray target = qgetenv("BRISVEL_SCREENSHOT");
    if (!target.isEmpty()) {
        ASSERT_TRUE(image.save(QFile::decodeName(target)));
    }

    // Another reminder and an event keep cards of their own.
    const Uuid other = Uuid::random();
    AlarmConfiguration otherRing = reminderAlarm(QStringLiteral("Regar"), kStart.adding(610), other);
    // The intents still carry the first reminder's id, as the helper gives every alarm the same
    // one. Only the metadata differs, and that is enough for a separate card.
    otherRing.metadata = R"({"reminderID":"7F3C2A10-0000-4000-8000-000000000002"})";
    ring(other, otherRing);
    const Uuid event = Uuid::random();
    ring(event, eventAlarm(QStringLiteral("Dentista · ahora"), kStart.adding(620), event));
    // One for the eleven rings together, one for the other reminder and one for the event.
    ASSERT_EQ(window->cards().size(), 3);

    QTest::mouseClick(window->card(rings.last())->stopButton(), Qt::LeftButton);
    // Eleven alarms stop, but the list holds a single intent, with the newest ring's id. Running
    // one for each alarm would snooze the reminder eleven times.
    EXPECT_EQ(intents, QList<AlarmIntent>{intent(AlarmIntent::Kind::snoozeReminder, rings.last())});
    for (const Uuid& id : rings) {
        EXPECT_FALSE(service->configuration(id).has_value());
    }
    ASSERT_EQ(window->cards().size(), 2);
    // The other reminder and the event keep ringing: answering a card reaches only the alarms that
    // share its metadata.
    EXPECT_EQ(service->alarms().value().size(), 2);
}

// A card that has just appeared does not answer: a key meant for another window or a click in passing
// does nothing until the card has been on screen for a second; then its buttons answer.
TEST_F(AlarmWindowTest, aNewCardIgnoresKeysAndClicksInItsFirstSecond) {
    auto window = openWindow();
    const Uuid id = Uuid::random();
    // The variant that leaves the card unarmed: ring would step past the delay under test.
    ringUnseen(id, reminderAlarm(QStringLiteral("Tomar la pastilla"), kStart.adding(1), id));
    ASSERT_EQ(window->cards().size(), 1);
    AlarmCard* card = window->cards().first();
    EXPECT_FALSE(card->isArmed());

    QTest::keyClick(window.get(), Qt::Key_Return);
    QTest::keyClick(window.get(), Qt::Key_Enter);
    QTest::keyClick(window.get(), Qt::Key_Space);
    QTest::mouseClick(card->stopButton(), Qt::LeftButton);
    QTest::mouseClick(card->secondaryButton(), Qt::LeftButton);
    // Just short of the delay: with one second, monotonic goes from 100 to 100.9, and Return must
    // still do nothing.
    seeCards(AlarmCard::kArmDelay * 0.9);
    QTest::keyClick(window.get(), Qt::Key_Return);
    drainEvents();
    EXPECT_TRUE(intents.isEmpty());
    EXPECT_EQ(service->alarms().value().size(), 1);
    EXPECT_TRUE(player.isPlaying());
    EXPECT_FALSE(card->isArmed());

    // The two steps add up to the delay itself, so a card must arm on reaching it and not only
    // after it. The presses ignored earlier are not made up for: the single intent below comes
    // from the Return that follows.
    seeCards(AlarmCard::kArmDelay * 0.1);
    ASSERT_TRUE(card->isArmed());
    EXPECT_EQ(window->focusWidget(), card->stopButton()); // the focus comes with the answer
    QTest::keyClick(window.get(), Qt::Key_Return);
    drainEvents();
    EXPECT_EQ(intents, QList<AlarmIntent>{intent(AlarmIntent::Kind::snoozeReminder, id)});
    EXPECT_TRUE(service->alarms().value().isEmpty());
}

// A second alarm arriving while the first card has the focus does not take it.
TEST_F(AlarmWindowTest, aNewCardDoesNotTakeTheFocusFromACardBeingAnswered) {
    auto window = openWindow();
    const Uuid first = Uuid::random();
    const Uuid second = Uuid::random();
    ring(first, reminderAlarm(QStringLiteral("Primera"), kStart.adding(1), first));
    // The first card took the focus when it was armed, as no other card had it.
    ASSERT_EQ(window->focusWidget(), window->card(first)->stopButton());
    ringUnseen(second, reminderAlarm(QStringLiteral("Segunda"), kStart.adding(2), second));
    // The second card is now armed and on top, the point at which it would take the focus if the
    // first card did not have it.
    seeCards(AlarmCard::kArmDelay);
    EXPECT_TRUE(window->card(second)->isArmed());
    EXPECT_EQ(window->focusWidget(), window->card(first)->stopButton());
}

// After one of two alarms is answered from the keyboard, the focus is on the other card's first button,
// so the next Space answers it.
TEST_F(AlarmWindowTest, answeringOneOfTwoAlarmsMovesTheFocusToTheNextCard) {
    auto window = openWindow();
    const Uuid first = Uuid::random();
    const Uuid second = Uuid::random();
    ring(first, reminderAlarm(QStringLiteral("Primera"), kStart.adding(1), first));
    ring(second, reminderAlarm(QStringLiteral("Segunda"), kStart.adding(2), second));
    ASSERT_EQ(window->cards().size(), 2);
    AlarmCard* top = window->cards().at(0);
    AlarmCard* below = window->cards().at(1);
    // Needed because the focus is still on the lower card, which was armed first and keeps it when
    // another arrives.
    top->stopButton()->setFocus();
    ASSERT_EQ(window->focusWidget(), top->stopButton());

    // Sent to the focused button itself, since Space is handled by the button, unlike Return in
    // the window. The next press asks for the focus widget again, so it reaches the other card
    // only if the focus has moved there.
    QTest::keyClick(window->focusWidget(), Qt::Key_Space);
    drainEvents();
    ASSERT_EQ(intents.size(), 1);
    ASSERT_EQ(window->cards(), QList<AlarmCard*>{below});
    EXPECT_EQ(window->focusWidget(), below->stopButton());

    QTest::keyClick(window->focusWidget(), Qt::Key_Space);
    drainEvents();
    EXPECT_EQ(intents.size(), 2);
    EXPECT_TRUE(service->alarms().value().isEmpty());
}

// A screen reader hears which reminder rings: the window is an alert named by its cards, each card a group
// named by the title and the time, and every new card is announced.
TEST_F(AlarmWindowTest, theWindowIsAnAlertAndEachCardAGroupNamedByTitleAndTime) {
    QList<QObject*> announced;
    // The observer is shared by the whole process and this one writes to a local list, so the
    // previous one is kept to be put back.
    const auto previous = brisvel::ui::setAccessibilityObserver([&](const QAccessibleEvent& event) {
        if (event.type() == QAccessible::Alert) {
            announced.append(event.object());
        }
    });
    auto window = openWindow();
    const Uuid first = Uuid::random();
    const Uuid second = Uuid::random();
    ring(first, reminderAlarm(QStringLiteral("Tomar la pastilla"), kStart.adding(1), first));
    ring(second, eventAlarm(QStringLiteral("Dentista · Empieza en 5 min"), kStart.adding(2), second));
    // Restored before the first ASSERT in this body: a failed ASSERT returns at once and would
    // leave the observer pointing at a list that no longer exists.
    brisvel::ui::setAccessibilityObserver(previous);

    ASSERT_EQ(window->cards().size(), 2);
    // One announcement for each card, in the order the alarms rang, even though the cards are
    // stacked the other way round.
    EXPECT_EQ(announced, (QList<QObject*>{window->card(first), window->card(second)}));
    QAccessibleInterface* alert = QAccessible::queryAccessibleInterface(window.get());
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->role(), QAccessible::AlertMessage);
    for (const Uuid id : {first, second}) {
        AlarmCard* card = window->card(id);
        ASSERT_FALSE(card->timeLabel()->text().isEmpty());
        QAccessibleInterface* group = QAccessible::queryAccessibleInterface(card);
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->role(), QAccessible::Grouping);
        EXPECT_EQ(group->text(QAccessible::Name),
                  card->titleLabel()->text() + QStringLiteral(", ") + card->timeLabel()->text());
        EXPECT_TRUE(alert->text(QAccessible::Name).contains(group->text(QAccessible::Name)));
        // indexOfChild gives -1 for an interface that is not a child, so this proves that the
        // button can be reached through its card's group.
        EXPECT_GE(group->indexOfChild(QAccessible::queryAccessibleInterface(card->stopButton())), 0);
    }
    // The window's name follows the order of the stack: the event rang last, is on top and is read
    // first.
    EXPECT_TRUE(alert->text(QAccessible::Name)
                    .startsWith(QStringLiteral("Dentista · Empieza en 5 min, ") +
                                window->card(second)->timeLabel()->text()));
}

// The window opens in the middle of the screen (not over the top-left corner, where the window the user
// works in has its buttons), inside the screen and not locked to one width; then where the user moved it.
TEST_F(AlarmWindowTest, opensInTheMiddleOfTheScreenThenWhereTheUserMovedIt) {
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    QPoint moved;
    {
        // The block destroys the first window before the second opens, so the position can pass
        // between them only through the placement file they share.
        auto window = openWindow();
        const Uuid id = Uuid::random();
        ring(id, reminderAlarm(QStringLiteral("Tomar la pastilla"), kStart.adding(60), id));
        ASSERT_TRUE(window->isVisible());
        EXPECT_TRUE(available.contains(window->frameGeometry()));
        // Only the horizontal centre is compared. Two pixels are allowed because centres of
        // integer rectangles are rounded.
        EXPECT_LE(std::abs(window->frameGeometry().center().x() - available.center().x()), 2);
        EXPECT_LT(window->minimumWidth(), window->maximumWidth());
        // Well away from the middle, so that a second window that ignored the saved position and
        // centred itself would fail the last check.
        moved = available.topLeft() + QPoint(40, 60);
        window->move(moved);
        drainEvents();
        // Stopping the alarm in the service hides the window as a user's answer would, but runs no
        // intent.
        service->stop(id);
        drainEvents();
        EXPECT_FALSE(window->isVisible());
    }
    auto window = openWindow();
    const Uuid id = Uuid::random();
    // The clock already stands at kStart + 60 from the first ring, so this alarm is given a later
    // date, kStart + 120.
    ring(id, reminderAlarm(QStringLiteral("Regar"), kStart.adding(120), id));
    ASSERT_TRUE(window->isVisible());
    EXPECT_LE((window->pos() - moved).manhattanLength(), 2); // the test screen's frame may shift a pixel
}
