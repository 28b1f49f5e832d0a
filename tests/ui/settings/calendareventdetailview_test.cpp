/*
 * Opens the sheet of one calendar event and checks its texts, its buttons and the links in its
 * notes. The fixture prepares an event at 10:00 with three rings and a clock at 09:00; a test
 * changes the event, the actions or the clock and then calls open(), which builds the sheet from
 * them. Confirming runs a coroutine that stays suspended until the test advances the sleeper, so
 * the state in between can be checked. Links handed on by the sheet are collected in a list
 * instead of being opened.
 */
#include "platform/calendar/eventstore.h"
#include "support/eventloop.h"
#include "support/fakecalendareventactions.h"
#include "support/manualsleeper.h"
#include "support/testcalendarcontext.h"
#include "ui/settings/calendareventdetailview.h"

#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace brisvel;
using namespace brisvel::testing;

namespace {

// A test assigns the time directly and nobody is told, so a sheet already open notices the change
// at its next refresh, by refreshNow() or by its own timer.
class MovableClock final : public core::Clock {
public:
    core::Date now() const override { return at; }
    core::Date at;
};

// An acknowledgement the test finishes by hand: it ends when the sleeper is advanced.
QCoro::Task<> pendingAcknowledge(std::shared_ptr<ManualSleeper> sleeper, int* calls) {
    // Counted before the first suspension. A QCoro task starts running when it is called, so the
    // count is up as soon as the click returns. The sleeper is taken by value so that the
    // suspended coroutine keeps it alive.
    ++*calls;
    co_await sleeper->sleep(std::chrono::milliseconds(1));
}

class EventDetailTest : public ::testing::Test {
protected:
    EventDetailTest() {
        m_start = *m_calendar.date(2025, 12, 15, 10, 0);
        m_clock.at = m_start.adding(-3600);
        m_event.event.eventID = "ev";
        m_event.event.title = "  ";
        m_event.event.startDate = m_start;
        m_event.event.calendarID = "cal";
        // Comes after the event's fields and m_start are set, because ring() copies the event and
        // computes from the start. The three fire at 09:50, 10:00 and 10:01.
        m_event.alarms = {ring(10, 0), ring(0, 0), ring(0, 1)};
        m_actions.calendars = {
            platform::EventCalendar{QStringLiteral("cal"), QStringLiteral("Trabajo"), {}, {}}};
        m_actions.confirm = [this](const core::CalendarEventSnapshot&) {
            return pendingAcknowledge(m_sleeper, &m_calls);
        };
    }
    // The alarm holds its own copy of the event, so a test that later edits m_event.event does not
    // change the alarms made here.
    core::CalendarEventAlarm ring(std::int64_t lead, std::int64_t index) const {
        core::CalendarEventAlarm alarm;
        alarm.id = core::Uuid::random();
        alarm.event = m_event.event;
        alarm.leadMinutes = lead;
        alarm.ringIndex = index;
        // The lead is taken off the start and each further ring comes a minute later: lead 10 and
        // index 0 give 10:00 - 600 s = 09:50, lead 0 and index 1 give 10:01.
        alarm.fireDate =
            m_start.adding(-60.0 * static_cast<double>(lead) + 60.0 * static_cast<double>(index));
        return alarm;
    }
    ui::CalendarEventDetailView::Dependencies deps() {
        return {.actions = m_actions, .time = m_time, .openUrl = [this](const QUrl& url) {
                    m_opened.append(url);
                }};
    }
    std::unique_ptr<ui::CalendarEventDetailView> open(ui::CalendarEventDetailView::Dependencies d) {
        auto view = std::make_unique<ui::CalendarEventDetailView>(m_event, std::move(d));
        view->show();
        return view;
    }

    // The calendar and the clock are declared before m_time, which is constructed from both.
    core::Calendar m_calendar{"UTC", "es_ES", 2};
    MovableClock m_clock;
    TestCalendarContext m_time{m_clock, m_calendar};
    FakeCalendarEventActions m_actions;
    core::Date m_start;
    core::SyncedCalendarEvent m_event;
    std::shared_ptr<ManualSleeper> m_sleeper = std::make_shared<ManualSleeper>();
    int m_calls = 0;
    QList<QUrl> m_opened;
};

TEST_F(EventDetailTest, showsTheEventWithItsRingsAndNoEndWithoutOne) {
    auto view = open(deps());
    const QStringList texts = view->shownTexts();
    EXPECT_TRUE(texts.contains(QStringLiteral("Evento"))); // a blank title
    EXPECT_TRUE(texts.contains(QStringLiteral("Trabajo")));
    EXPECT_TRUE(texts.contains(QStringLiteral("10 min antes")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Al empezar")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Sin confirmar")));
    EXPECT_TRUE(texts.contains(
        QStringLiteral("El evento viene de tu aplicación de calendario; para cambiarlo, edítalo ahí.")));
    EXPECT_FALSE(texts.contains(QStringLiteral("Termina")));
    EXPECT_FALSE(texts.contains(QStringLiteral("Duración")));
    EXPECT_EQ(view->openCalendarButton(), nullptr); // no calendar application

    // 5400 seconds are 90 minutes, shown below as one hour and 30 minutes. The calendar identifier
    // is changed to one that matches no known calendar, so no calendar name may appear.
    m_event.event.endDate = m_start.adding(5400);
    m_event.event.calendarID = "gone";
    m_actions.calendarApp = true;
    auto second = open(deps());
    EXPECT_TRUE(second->shownTexts().contains(QStringLiteral("1 hora y 30 minutos")));
    EXPECT_FALSE(second->shownTexts().contains(QStringLiteral("Trabajo")));
    ASSERT_NE(second->openCalendarButton(), nullptr);
    second->openCalendarButton()->click();
    EXPECT_EQ(m_actions.calendarAppStarts, 1);
    EXPECT_TRUE(second->isVisible()); // the sheet stays open
}

TEST_F(EventDetailTest, enteradoWaitsForTheStartOfAConfirmedEventAndClosesAfterConfirming) {
    auto view = open(deps());
    EXPECT_FALSE(view->acknowledgeButton()->isEnabled());
    EXPECT_EQ(view->confirmationFooter()->text(),
              QStringLiteral("Ya lo confirmaste. Podrás volver a confirmarlo cuando empiece el evento."));
    // Exactly the start, not a moment after it: the button must already be enabled at that
    // instant.
    m_clock.at = m_start;
    view->refreshNow();
    ASSERT_TRUE(view->acknowledgeButton()->isEnabled());
    EXPECT_TRUE(view->confirmationFooter()->text().startsWith(QStringLiteral("Mientras no lo confirmes")));

    view->acknowledgeButton()->click();
    EXPECT_EQ(m_calls, 1);
    EXPECT_TRUE(view->isVisible()) << "open until the confirmation and its resync end";
    EXPECT_FALSE(view->acknowledgeButton()->isEnabled());
    // The button is disabled while the confirmation is pending, so a second click starts no second
    // one and the count stays at 1.
    view->acknowledgeButton()->click();
    EXPECT_EQ(m_calls, 1);
    // Ends the 1 ms sleep and lets the coroutine finish. The sheet closes through the event loop,
    // hence the wait.
    m_sleeper->advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(waitUntil([&] { return !view->isVisible(); }));
    EXPECT_EQ(view->result(), QDialog::Accepted);
}

// Opened a moment before the start of a confirmed event: "Enterado" and its footer change at the start
// of the minute, not a minute after the sheet opened.
TEST_F(EventDetailTest, enteradoAndItsFooterChangeAtTheStartOfTheMinute) {
    // 0.4 seconds before 10:00, so a timer aimed at the next minute fires almost at once.
    m_clock.at = m_start.adding(-0.4);
    auto view = open(deps());
    EXPECT_FALSE(view->acknowledgeButton()->isEnabled());
    // The clock goes on (moved by hand here, as time passes while the timer waits).
    m_clock.at = m_start.adding(0.01);
    // The limit of 10 seconds is what tells the two timers apart: one that counted a full minute
    // from the opening would not fire in time.
    EXPECT_TRUE(waitUntil([&] { return view->acknowledgeButton()->isEnabled(); }, std::chrono::seconds(10)));
    EXPECT_TRUE(view->confirmationFooter()->text().startsWith(QStringLiteral("Mientras no lo confirmes")));
}

TEST_F(EventDetailTest, notesLinkOnlyWebAndMailAddressesThroughTheAppsHandler) {
    m_event.event.notes =
        "Sala <b>3</b>: https://meet.example.com/x?a=1&b=2\njavascript:alert(1) ana@example.com";
    m_event.event.location = "https://no-link.example.com";
    auto view = open(deps());
    ASSERT_NE(view->notesLabel(), nullptr);
    const QString html = view->notesLabel()->text();
    EXPECT_TRUE(html.contains(QStringLiteral("&lt;b&gt;3&lt;/b&gt;")))
        << "markup of the notes is shown as text";
    // Two links, the web address and the mail address; the javascript text gets none.
    EXPECT_EQ(html.count(QStringLiteral("<a href=")), 2);
    EXPECT_TRUE(html.contains(QStringLiteral("href=\"mailto:ana@example.com\"")));
    // With this off, QLabel emits a signal for a clicked link instead of opening it itself, which
    // leaves the choice to the sheet.
    EXPECT_FALSE(view->notesLabel()->openExternalLinks());
    EXPECT_TRUE(view->shownTexts().contains(QStringLiteral("https://no-link.example.com")));

    // Called directly, without the label, so the check of the scheme has to be in openLink() too
    // and not just in the making of the HTML. One of the three addresses gets through.
    view->openLink(QStringLiteral("https://meet.example.com/x?a=1&b=2"));
    view->openLink(QStringLiteral("javascript:alert(1)"));
    view->openLink(QStringLiteral("file:///etc/passwd"));
    ASSERT_EQ(m_opened.size(), 1);
    EXPECT_EQ(m_opened.front().host(), QStringLiteral("meet.example.com"));
}

} // namespace
