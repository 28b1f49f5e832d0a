// The app's question for calendar access, the real box offscreen, asked from the calendar screen of
// "Configuración" over the real calendar store: the answer clicked is what the store keeps, and with
// access the calendar list comes on the screen.
#include "platform/calendar/icseventstore.h"
#include "services/calendar/calendareventsource.h"
#include "support/eventloop.h"
#include "support/fakerefreshscheduler.h"
#include "support/fakesystemsettingslink.h"
#include "support/icsfiles.h"
#include "support/listenvironment.h"
#include "support/messageboxes.h"
#include "ui/app/dialogeventaccessprompt.h"
#include "ui/celebration/celebrationtextures.h"
#include "ui/settings/calendarsettingsview.h"
#include "ui/settings/settingsview.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace brisvel;
using namespace brisvel::testing;

namespace {

// Drives the calendar access question from the click to the kept answer. The fixture writes a
// one-event calendar to a temporary folder, builds the event store over it, puts the calendar
// source on top of the store and opens the settings on their calendar screen. A click there leads
// to a box from `m_prompt`, which the test answers; the result is read back from the defaults, the
// source's status and the rows on the screen. Answers arrive through the event loop, so the tests
// wait for a condition before they check. The last test also asks a prompt directly, with no store
// in between.
class AccessQuestionTest : public ::testing::Test {
protected:
    AccessQuestionTest() : m_env(core::Date{}) {
        // The folder name is what the tests look up later: `calendars/trabajo` is listed as the
        // row `vdir:trabajo`.
        writeFile(m_folder.filePath(QStringLiteral("calendars/trabajo/displayname")),
                  QStringLiteral("Trabajo\n"));
        writeFile(m_folder.filePath(QStringLiteral("calendars/trabajo/cita.ics")),
                  vcalendar({QStringLiteral("BEGIN:VEVENT"), QStringLiteral("UID:cita"),
                             QStringLiteral("SUMMARY:Cita"), QStringLiteral("DTSTART:20251215T110000Z"),
                             QStringLiteral("END:VEVENT")}));
        // Only the first of the three roots has files in it; nothing is written under the two
        // `evolution` paths, so the one calendar the tests look for comes from `calendars`.
        m_store = std::make_unique<platform::IcsEventStore>(
            m_env.defaults, m_calendarLogger, m_prompt, m_env.time,
            platform::IcsCalendarRoots{m_folder.filePath(QStringLiteral("calendars")),
                                       m_folder.filePath(QStringLiteral("evolution/calendar")),
                                       m_folder.filePath(QStringLiteral("evolution/sources"))});
        // Takes `*m_store`, so the store has to be built first. `m_env.sync` goes in here because
        // its request count is how a test sees that a granted access leads to new planning.
        m_calendars =
            std::make_unique<services::CalendarEventSource>(services::CalendarEventSource::Dependencies{
                *m_store, m_env.sync, m_scheduler,
                std::make_shared<RecordingLogger>(QStringLiteral("BrisvelReminders"),
                                                  QStringLiteral("calendar")),
                m_env.clock, [] { return std::string("es_ES"); }});
        // The window the question belongs to, as the list window is in the app.
        m_window.resize(440, 700);
        m_window.show();
        // Set before any test clicks the request button, so that the first box already has its
        // window.
        m_prompt.setParentWindow(&m_window);
        m_settings = std::make_unique<ui::SettingsView>(
            ui::SettingsView::Dependencies{.settings = *m_env.settings,
                                           .alarms = *m_env.alarms,
                                           .calendarEvents = *m_calendars,
                                           .textures = m_textures,
                                           .systemSettings = m_systemSettings},
            &m_window);
        m_settings->setWindowModality(Qt::WindowModal);
        m_settings->open();
        // From here `currentPage()` is the calendar screen, which `screen()` relies on.
        m_settings->openCalendars();
    }

    // Null when another page is showing. The page and its buttons are fetched anew on each call,
    // so the waits below see what the screen holds after an answer.
    ui::CalendarSettingsView* screen() const {
        return qobject_cast<ui::CalendarSettingsView*>(m_settings->currentPage());
    }
    // Empty until an answer is kept, which tells "never asked" apart from the stored `denied`.
    std::optional<QByteArray> stored() const {
        return m_env.defaults.data(platform::IcsEventStore::accessKey);
    }

    ListEnvironment m_env;
    QTemporaryDir m_folder;
    RecordingLogger m_calendarLogger{QStringLiteral("BrisvelReminders"), QStringLiteral("calendar")};
    ui::DialogEventAccessPrompt m_prompt;
    FakeRefreshScheduler m_scheduler;
    std::unique_ptr<platform::IcsEventStore> m_store;
    std::unique_ptr<services::CalendarEventSource> m_calendars;
    ui::CelebrationTextures m_textures;
    FakeSystemSettingsLink m_systemSettings;
    QWidget m_window;
    // A child of `m_window`, yet owned here. Being declared after the window it is destroyed first
    // and leaves its parent's child list; in the other order the window would delete it and this
    // pointer would delete it again.
    std::unique_ptr<ui::SettingsView> m_settings;
};

} // namespace

// "Permitir" keeps the access and lists the calendars; "No permitir" keeps the refusal and offers to ask
// again, which asks with the same box.
TEST_F(AccessQuestionTest, theAnswerClickedIsKeptAndAccessListsTheCalendars) {
    ASSERT_NE(screen(), nullptr);
    ASSERT_NE(screen()->requestButton(), nullptr);
    // Opening the calendar screen stores nothing by itself; the key appears only after an answer.
    EXPECT_FALSE(stored().has_value());

    screen()->requestButton()->click();
    ASSERT_TRUE(answerMessageBox(QStringLiteral("No permitir")));
    // The "ask again" button is the sign that the refusal has reached the screen, so the checks
    // after it don't race with the answer.
    ASSERT_TRUE(waitUntil([&] { return screen()->askAgainButton() != nullptr; }));
    EXPECT_EQ(stored(), QByteArray("denied"));
    EXPECT_EQ(screen()->calendarRow(QStringLiteral("vdir:trabajo")), nullptr);
    EXPECT_EQ(m_calendars->authorizationStatus(), platform::EventAuthorizationStatus::denied);

    screen()->askAgainButton()->click();
    ASSERT_TRUE(answerMessageBox(QStringLiteral("Permitir")));
    ASSERT_TRUE(waitUntil([&] { return screen()->calendarRow(QStringLiteral("vdir:trabajo")) != nullptr; }));
    EXPECT_EQ(stored(), QByteArray("fullAccess"));
    EXPECT_EQ(m_calendars->authorizationStatus(), platform::EventAuthorizationStatus::fullAccess);
    // Lets pending events run before looking, so a second box queued by the granted access would
    // be caught here.
    drainEvents();
    EXPECT_EQ(shownMessageBox(), nullptr);
}

TEST_F(AccessQuestionTest, permitirAtTheFirstQuestionListsTheCalendars) {
    // GoogleTest builds a new fixture for each test, so this starts with no kept answer and not
    // from the refusal of the test above.
    screen()->requestButton()->click();
    ASSERT_TRUE(answerMessageBox(QStringLiteral("Permitir")));
    ASSERT_TRUE(waitUntil([&] { return screen()->calendarRow(QStringLiteral("vdir:trabajo")) != nullptr; }));
    EXPECT_EQ(stored(), QByteArray("fullAccess"));
    EXPECT_GE(m_env.sync.requests(), 1); // access granted: the alarms are planned again
}

// A box closed without a choice (Escape, the window's close button) is a refusal; a box taken down with
// its window answers too, so the request never waits for ever.
TEST_F(AccessQuestionTest, aBoxClosedWithoutAChoiceIsARefusal) {
    screen()->requestButton()->click();
    QMessageBox* box = nullptr;
    // The box is taken as a pointer, not answered by a button's text, because the next step closes
    // it without clicking a button.
    ASSERT_TRUE(waitUntil([&] { return (box = shownMessageBox()) != nullptr; }));
    box->reject();
    // Waits for any answer and compares afterwards, so a wrong one shows up as a value and not as
    // a timeout.
    ASSERT_TRUE(waitUntil([&] { return stored().has_value(); }));
    EXPECT_EQ(stored(), QByteArray("denied"));

    bool answered = false;
    // Starts as true so that the false expected at the end can come only from the prompt's result.
    bool allowed = true;
    // `done` is set after `result`, so once it is seen true the result is final. The coroutine
    // keeps references to its arguments, which must live until it has finished.
    const auto ask = [](ui::DialogEventAccessPrompt& prompt, bool& done, bool& result) -> QCoro::Task<> {
        result = co_await prompt.askForFullAccess();
        done = true;
    };
    // Held by pointer so that it can be destroyed while its box is still open.
    auto window = std::make_unique<QWidget>();
    window->show();
    ui::DialogEventAccessPrompt prompt;
    prompt.setParentWindow(window.get());
    // The returned task is dropped on purpose: a QCoro task starts running at the call and goes on
    // without its handle.
    ask(prompt, answered, allowed);
    ASSERT_TRUE(waitUntil([] { return shownMessageBox() != nullptr; }));
    window.reset();
    EXPECT_TRUE(waitUntil([&] { return answered; }));
    EXPECT_FALSE(allowed);
}
