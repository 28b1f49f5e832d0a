/*
 * Checks which notices appear above the reminder list, in what order and with which texts and
 * buttons. Each test fills a plain set of inputs and asks for the banners, which are worked out
 * from those inputs alone. The silent-mode setting picks the channel, and the channel decides
 * whether the alarm or the notification permission can raise a banner. Trouble with saving or with
 * the alarm limit adds further banners after that one. Several tests go on changing the same
 * inputs, so later checks build on the values set before.
 */
#include "core/list/statusbanner.h"

#include <gtest/gtest.h>
#include <vector>

using namespace brisvel::core;
using Kind = StatusBanner::Kind;

namespace {

// Keeps the order and any duplicates, so comparing the result checks the number and the sequence
// of banners too.
std::vector<Kind> kindsFor(const StatusBannerInputs& inputs) {
    std::vector<Kind> kinds;
    for (const StatusBanner& banner : statusBanners(inputs)) {
        kinds.push_back(banner.kind);
    }
    return kinds;
}

} // namespace

TEST(StatusBanners, theChannelDecidesWhichPermissionIsConsulted) {
    using A = AlarmAuthorization;
    // Each row puts the permission of the channel in use against that of the other one. For
    // example, with silent mode ignored, authorized alarms give no banner even though
    // notifications are off.
    const struct {
        bool ignoresSilentMode;
        AlarmAuthorization alarms;
        bool notifications;
        std::vector<Kind> kinds;
    } cases[] = {
        {true, A::notDetermined, true, {Kind::allowAlarms}},
        {true, A::denied, true, {Kind::alarmsOff}},
        {true, A::authorized, false, {}}, // notifications do not matter on the alarm channel
        {true, A::notDetermined, false, {Kind::allowAlarms}},
        {false, A::authorized, false, {Kind::notificationsOff}},
        {false, A::denied, false, {Kind::notificationsOff}},
        {false, A::denied, true, {}}, // nor alarms on the notification channel
        {false, A::notDetermined, true, {}},
    };
    for (const auto& c : cases) {
        // Fresh inputs in each round leave the limit, the file error and the unsaved flag at their
        // defaults, so just the permission can raise a banner.
        StatusBannerInputs inputs;
        inputs.ignoresSilentMode = c.ignoresSilentMode;
        inputs.alarmAuthorization = c.alarms;
        inputs.notificationsAuthorized = c.notifications;
        EXPECT_EQ(kindsFor(inputs), c.kinds);
    }
    // Nothing at all: the list starts with its sections.
    EXPECT_TRUE(statusBanners(StatusBannerInputs{}).empty());
}

TEST(StatusBanners, allThreeInOrderWithTheirTexts) {
    // The channel is left at its default, which is the alarm one: denying alarms is enough to
    // raise the first banner.
    StatusBannerInputs inputs;
    inputs.alarmAuthorization = AlarmAuthorization::denied;
    inputs.limitReached = true;
    inputs.fileError = "No se pudieron guardar los recordatorios.";
    const auto banners = statusBanners(inputs);
    // This has to stop the test on a wrong count, because the lines below index into the vector.
    ASSERT_EQ(banners.size(), 3u);

    EXPECT_EQ(banners[0].title, "Las alarmas están desactivadas");
    EXPECT_EQ(banners[0].symbol, "alarm.waves.left.and.right");
    EXPECT_TRUE(banners[0].isAlert);
    EXPECT_EQ(banners[0].action, StatusBanner::Action::openSystemSettings);
    EXPECT_FALSE(banners[0].buttonText.empty());

    EXPECT_EQ(banners[1].kind, Kind::limitReached);
    EXPECT_EQ(banners[1].symbol, "exclamationmark.triangle");
    // The limit is shown as a footnote and not as an alert, and it has no action to offer.
    EXPECT_TRUE(banners[1].isFootnote);
    EXPECT_FALSE(banners[1].isAlert);
    EXPECT_EQ(banners[1].action, StatusBanner::Action::none);

    // The store's text, verbatim.
    EXPECT_EQ(banners[2].title, "No se pudieron guardar los recordatorios.");
    EXPECT_EQ(banners[2].kind, Kind::fileError);

    inputs.alarmAuthorization = AlarmAuthorization::notDetermined;
    // The limit and the file error are still set, so taking the front also checks that the
    // permission comes first. The banner is copied because the vector it comes from is gone after
    // this line.
    const StatusBanner allow = statusBanners(inputs).front();
    EXPECT_EQ(allow.title, "Permitir alarmas");
    EXPECT_EQ(allow.symbol, "alarm");
    EXPECT_TRUE(allow.titleIsButton);
    EXPECT_EQ(allow.action, StatusBanner::Action::requestAlarmAuthorization);
    EXPECT_EQ(allow.footer,
              "Brisvel usa alarmas para que cada recordatorio suene a su hora, aun en silencio.");

    // Alarms are still undecided, but on the notification channel that no longer matters and the
    // banner changes to the notification one.
    inputs.ignoresSilentMode = false;
    inputs.notificationsAuthorized = false;
    const StatusBanner off = statusBanners(inputs).front();
    EXPECT_EQ(off.title, "Las notificaciones están desactivadas");
    EXPECT_EQ(off.symbol, "bell.slash");
    EXPECT_NE(off.detail.find("«Sonar aunque esté en silencio»"), std::string::npos);
}

TEST(StatusBanners, withoutANotificationServerTheBannerSaysSoAndOffersOnlyWhatCanBeOpened) {
    StatusBannerInputs inputs;
    inputs.ignoresSilentMode = false;
    inputs.notificationsAuthorized = false;
    const StatusBanner off = statusBanners(inputs).front();
    EXPECT_EQ(off.title, "Las notificaciones están desactivadas");
    // The whole text is compared, since it names both ways out: starting a server or switching to
    // the alarm channel.
    EXPECT_EQ(off.detail,
              "No hay un servidor de notificaciones en marcha: sin él los recordatorios no sonarán. "
              "Inicia uno o activa «Sonar aunque esté en silencio».");
    EXPECT_EQ(off.buttonText, "Abrir configuración del sistema");
    EXPECT_EQ(off.action, StatusBanner::Action::openSystemSettings);

    // No settings program to open: no button that would do nothing, on either channel.
    inputs.canOpenSystemSettings = false;
    // The banner itself stays, because the permission is still missing; the button's text and its
    // action go together.
    const StatusBanner bare = statusBanners(inputs).front();
    EXPECT_EQ(bare.kind, Kind::notificationsOff);
    EXPECT_TRUE(bare.buttonText.empty());
    EXPECT_EQ(bare.action, StatusBanner::Action::none);
    // The same inputs move to the alarm channel, still with no settings program, so its banner
    // must come without an action too.
    inputs.ignoresSilentMode = true;
    inputs.alarmAuthorization = AlarmAuthorization::denied;
    EXPECT_EQ(statusBanners(inputs).front().action, StatusBanner::Action::none);
}

TEST(StatusBanners, alarmsThatCannotBeSavedAreShownOnEitherChannelAfterThePermission) {
    StatusBannerInputs inputs;
    inputs.alarmsUnsaved = true;
    // No permission is reported as denied here, which shows that the saving problem raises its
    // banner by itself.
    const auto alone = statusBanners(inputs);
    ASSERT_EQ(alone.size(), 1u);
    EXPECT_EQ(alone[0].kind, Kind::alarmsUnsaved);
    EXPECT_EQ(alone[0].title, "No se pueden guardar las alarmas");
    EXPECT_EQ(alone[0].detail, "Las alarmas siguen sonando mientras la app esté abierta, pero no se pudieron "
                               "guardar en el disco. Se volverá a intentar.");
    EXPECT_TRUE(alone[0].isAlert);
    EXPECT_EQ(alone[0].action, StatusBanner::Action::none); // nothing the user can press fixes a full disk

    inputs.alarmAuthorization = AlarmAuthorization::denied;
    inputs.limitReached = true;
    inputs.fileError = "No se pudieron guardar los recordatorios.";
    // The order is fixed: permission, unsaved alarms, limit, file error.
    EXPECT_EQ(kindsFor(inputs),
              (std::vector<Kind>{Kind::alarmsOff, Kind::alarmsUnsaved, Kind::limitReached, Kind::fileError}));
    inputs.ignoresSilentMode = false;
    inputs.notificationsAuthorized = false;
    // Alarms are still denied, yet their banner is replaced and not joined by the notification
    // one: four banners, not five.
    EXPECT_EQ(kindsFor(inputs), (std::vector<Kind>{Kind::notificationsOff, Kind::alarmsUnsaved,
                                                   Kind::limitReached, Kind::fileError}));
}
