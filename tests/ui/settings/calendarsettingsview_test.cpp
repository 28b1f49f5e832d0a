/*
 * Runs the calendar settings page against a fixture that controls the access status, the list of
 * calendars, the stored settings and the count of sync requests. A test that needs a given status
 * at the start sets it and calls refresh() before open(). It then clicks the page's widgets and
 * reads the result back from the stored settings or from the texts shown. Answers to access
 * requests arrive later, so those tests wait for the page to change.
 */
#include "settingsfixture.h"
#include "support/eventloop.h"
#include "support/runtask.h"
#include "ui/foundation/toggleswitch.h"
#include "ui/settings/calendarsettingsview.h"
#include "ui/settings/formpage.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace brisvel;
using namespace brisvel::testing;
using platform::EventAuthorizationStatus;

namespace {

class CalendarSettingsViewTest : public ::testing::Test {
protected:
    // Showing the page starts work of its own, such as the observation of the calendars, so the
    // events are drained before a test looks at it.
    void open() {
        m_view = std::make_unique<ui::CalendarSettingsView>(*m_fixture.env.settings, *m_fixture.calendars);
        m_view->show();
        drainEvents();
    }
    bool shows(const QString& text) const { return m_view->shownTexts().contains(text); }
    // Read from the stored settings, not from the rows, so it proves that a click was saved. Order
    // and duplicates are kept.
    std::vector<std::string> chosen() const { return m_fixture.stored().calendarAlarms.calendarIDs; }

    SettingsFixture m_fixture;
    // Declared after the fixture so that it is destroyed first: the page is built on the fixture's
    // settings and calendars.
    std::unique_ptr<ui::CalendarSettingsView> m_view;
};

TEST_F(CalendarSettingsViewTest, undecidedAccessOffersOnlyTheQuestion) {
    open();
    ASSERT_NE(m_view->requestButton(), nullptr);
    EXPECT_EQ(m_view->leadTimePicker(), nullptr);
    EXPECT_EQ(m_view->askAgainButton(), nullptr);
    EXPECT_TRUE(
        m_view->shownTexts().join(QLatin1Char(' ')).contains(QStringLiteral("de los próximos 7 días")));
    EXPECT_TRUE(m_fixture.calendars->isObserving()); // coming on screen started the observation

    // Set while access is still undecided and without a refresh(), so the page has to pick the
    // calendar up once access is granted. Its group is empty, which puts it under "Otros".
    m_fixture.events.setCalendars(
        {{QStringLiteral("a"), QStringLiteral("Casa"), QStringLiteral("#ff0000"), {}}});
    m_view->requestButton()->click();
    // The lead time picker is absent without access, so its appearance marks the end of the
    // request.
    ASSERT_TRUE(waitUntil([&] { return m_view->leadTimePicker() != nullptr; }));
    EXPECT_TRUE(shows(QStringLiteral("Acceso permitido")));
    EXPECT_TRUE(shows(QStringLiteral("Otros")));
    EXPECT_EQ(m_fixture.events.requests(), 1);
}

TEST_F(CalendarSettingsViewTest, aRefusalCanBeTakenBackByAskingAgain) {
    m_fixture.events.setStatus(EventAuthorizationStatus::denied);
    // Passes the new status on to the calendars object before the page opens on it.
    m_fixture.calendars->refresh();
    core::AppSettings settings = m_fixture.stored();
    settings.calendarAlarms.calendarIDs = {"kept"};
    m_fixture.store(settings);
    open();
    EXPECT_TRUE(shows(QStringLiteral("Sin acceso a los eventos")));
    ASSERT_NE(m_view->askAgainButton(), nullptr);
    EXPECT_EQ(m_view->leadTimePicker(), nullptr);

    // Refused again: a failure shows its text; the chosen calendars are kept.
    m_fixture.events.answerRequestsWith(std::nullopt, QStringLiteral("No se pudo preguntar"));
    m_view->askAgainButton()->click();
    ASSERT_TRUE(waitUntil([&] { return shows(QStringLiteral("No se pudo preguntar")); }));
    EXPECT_EQ(chosen(), (std::vector<std::string>{"kept"}));

    m_fixture.events.answerRequestsWith(EventAuthorizationStatus::fullAccess);
    m_view->askAgainButton()->click();
    ASSERT_TRUE(waitUntil([&] { return m_view->leadTimePicker() != nullptr; }));
    // Two questions: the one that failed and the one that was granted. A failure does not use up
    // the chance to ask again.
    EXPECT_EQ(m_fixture.events.requestsAgain(), 2);
    EXPECT_EQ(m_fixture.calendars->authorizationStatus(), EventAuthorizationStatus::fullAccess);
    EXPECT_TRUE(shows(QStringLiteral("No hay calendarios en este equipo.")));
}

TEST_F(CalendarSettingsViewTest, calendarsAreGroupedAndToggledInTheSettings) {
    m_fixture.events.setStatus(EventAuthorizationStatus::fullAccess);
    m_fixture.events.setCalendars(
        {{QStringLiteral("w"), QStringLiteral("Equipo"), {}, QStringLiteral("Trabajo")},
         {QStringLiteral("h"), QStringLiteral("Casa"), QStringLiteral("#00aa00"), {}}});
    m_fixture.calendars->refresh();
    core::AppSettings settings = m_fixture.stored();
    // "w" is stored twice and "x" matches no calendar of the list; the clicks below must leave "x"
    // alone.
    settings.calendarAlarms.calendarIDs = {"w", "x", "w"};
    m_fixture.store(settings);
    open();
    const QStringList texts = m_view->shownTexts();
    EXPECT_LT(texts.indexOf(QStringLiteral("Otros")), texts.indexOf(QStringLiteral("Trabajo")));
    EXPECT_EQ(m_view->leadTimePicker()->currentText(), QStringLiteral("5 minutos antes"));

    // A doubled identifier loses one copy per tap and stays chosen.
    m_view->calendarRow(QStringLiteral("w"))->click();
    // The first copy goes: w, x, w becomes x, w. Since one copy is left, the row still reads as
    // selected. A newly chosen calendar is added at the end, as "h" is next.
    EXPECT_EQ(chosen(), (std::vector<std::string>{"x", "w"}));
    EXPECT_TRUE(
        m_view->calendarRow(QStringLiteral("w"))->accessibleName().endsWith(QStringLiteral("seleccionado")));
    m_view->calendarRow(QStringLiteral("h"))->click();
    EXPECT_EQ(chosen(), (std::vector<std::string>{"x", "w", "h"}));
    m_view->calendarRow(QStringLiteral("h"))->click();
    EXPECT_EQ(chosen(), (std::vector<std::string>{"x", "w"}));

    const int syncs = m_fixture.env.sync.requests();
    m_view->leadTimePicker()->setCurrentIndex(0);
    // QComboBox emits activated for a user's choice but not for setCurrentIndex(), so the signal
    // is sent by hand. Index 0 stands for a lead of 1 minute.
    emit m_view->leadTimePicker()->activated(0);
    EXPECT_EQ(m_fixture.stored().calendarAlarms.leadMinutes, 1);
    m_view->startRingToggle()->click();
    EXPECT_FALSE(m_fixture.stored().calendarAlarms.ringsAcknowledgedAtStart);
    // One request for the lead time and one for the toggle. More would mean that a change is saved
    // or announced twice.
    EXPECT_EQ(m_fixture.env.sync.requests(), syncs + 2);
}

TEST_F(CalendarSettingsViewTest, openingAgainStartsNoSecondObservation) {
    open();
    m_view->hide();
    m_view->show();
    drainEvents();
    ASSERT_TRUE(m_fixture.calendars->isObserving());
    // One observer: a change of the store asks for one sync.
    const int syncs = m_fixture.env.sync.requests();
    m_fixture.events.notifyChanged();
    drainEvents();
    // A second observer left by the second showing would make this two requests.
    EXPECT_EQ(m_fixture.env.sync.requests(), syncs + 1);
}

} // namespace

// Choosing a calendar far down a long list keeps the page where it was and the focus on the row: the
// rows change in place. So does a change of the settings made elsewhere.
TEST_F(CalendarSettingsViewTest, choosingACalendarKeepsTheScrollAndTheFocus) {
    m_fixture.events.setStatus(EventAuthorizationStatus::fullAccess);
    QList<platform::EventCalendar> many;
    for (int i = 0; i < 40; ++i) {
        // Padded to two digits, c00 to c39, so sorting by text gives the numeric order and c38
        // lies near the end of the page.
        const QString id = QStringLiteral("c%1").arg(i, 2, 10, QLatin1Char('0'));
        many.append({id, QStringLiteral("Calendario %1").arg(i, 2, 10, QLatin1Char('0')), {}, {}});
    }
    m_fixture.events.setCalendars(many);
    m_fixture.calendars->refresh();
    open();
    m_view->resize(420, 500);
    drainEvents();

    auto* page = m_view->findChild<ui::FormPage*>();
    ASSERT_NE(page, nullptr);
    QScrollBar* scroll = page->verticalScrollBar();
    // Makes sure that the page really scrolls far; on a page that fits the window, the position
    // could not be lost.
    ASSERT_GT(scroll->maximum(), 1000);
    // A QPointer turns null when its widget is destroyed, so the check after the click finds out
    // whether the row was rebuilt.
    const QPointer<QAbstractButton> row(m_view->calendarRow(QStringLiteral("c38")));
    ASSERT_TRUE(row);
    page->ensureWidgetVisible(row);
    drainEvents();
    const int position = scroll->value();
    // Far from zero, so a page that jumps back to the top cannot pass for one that stayed.
    ASSERT_GT(position, 1000);
    row->setFocus(Qt::TabFocusReason);
    // focusWidget() of the page gives the child that last took the focus inside it, whether or not
    // the window is the active one.
    ASSERT_EQ(m_view->focusWidget(), row.data());

    // A full press and release, unlike click(), so the focus handling of a mouse press is
    // exercised too.
    QTest::mouseClick(row, Qt::LeftButton);
    drainEvents();
    EXPECT_EQ(chosen(), (std::vector<std::string>{"c38"}));
    ASSERT_TRUE(row); // the same row, not a new one
    EXPECT_EQ(m_view->calendarRow(QStringLiteral("c38")), row.data());
    EXPECT_TRUE(row->accessibleName().endsWith(QStringLiteral("seleccionado")));
    EXPECT_EQ(page, m_view->findChild<ui::FormPage*>());
    EXPECT_EQ(scroll->value(), position);
    EXPECT_EQ(m_view->focusWidget(), row.data());

    core::AppSettings settings = m_fixture.stored();
    settings.calendarAlarms.leadMinutes = 10;
    // Saved past the page, as a change made elsewhere would be. The picker has to follow it while
    // the scroll position and the focused row stay as they are.
    m_fixture.store(settings);
    drainEvents();
    EXPECT_EQ(m_view->leadTimePicker()->currentText(), QStringLiteral("10 minutos antes"));
    EXPECT_EQ(scroll->value(), position);
    EXPECT_EQ(m_view->focusWidget(), row.data());
}
