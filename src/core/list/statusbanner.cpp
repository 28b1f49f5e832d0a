/*
 * Builds the warnings at the top of the list from a snapshot of inputs. statusBanners tests the
 * conditions in a fixed order and appends a banner for each that holds, while small helpers fill
 * in the recurring shapes. The permission step yields one banner at most, so the result holds
 * between zero and four.
 */
#include "core/list/statusbanner.h"

namespace brisvel::core {

namespace {

// The title line itself carries the action, so buttonText stays empty. isAlert stays false too:
// the permission is still undecided, not refused.
StatusBanner allowAlarms() {
    StatusBanner banner;
    banner.kind = StatusBanner::Kind::allowAlarms;
    banner.title = "Permitir alarmas";
    banner.symbol = "alarm";
    banner.titleIsButton = true;
    banner.action = StatusBanner::Action::requestAlarmAuthorization;
    banner.footer = "Brisvel usa alarmas para que cada recordatorio suene a su hora, aun en silencio.";
    return banner;
}

StatusBanner permissionOff(StatusBanner::Kind kind, std::string title, std::string symbol, std::string detail,
                           bool canOpenSettings) {
    StatusBanner banner;
    banner.kind = kind;
    banner.title = std::move(title);
    banner.symbol = std::move(symbol);
    banner.isAlert = true;
    banner.detail = std::move(detail);
    // Without a settings program both fields keep their defaults, an empty text and Action::none,
    // so the banner still warns but offers no button.
    if (canOpenSettings) {
        banner.buttonText = "Abrir configuración del sistema";
        banner.action = StatusBanner::Action::openSystemSettings;
    }
    return banner;
}

// The whole message goes into the title; detail, button and action keep their empty defaults.
StatusBanner footnote(StatusBanner::Kind kind, std::string text) {
    StatusBanner banner;
    banner.kind = kind;
    banner.title = std::move(text);
    banner.symbol = "exclamationmark.triangle";
    banner.isFootnote = true;
    return banner;
}

} // namespace

std::vector<StatusBanner> statusBanners(const StatusBannerInputs& inputs) {
    std::vector<StatusBanner> banners;
    // Only the channel in use is examined: on the alarm channel, notificationsAuthorized being
    // false adds nothing. `authorized` matches neither inner branch and gives no banner.
    if (inputs.ignoresSilentMode) {
        if (inputs.alarmAuthorization == AlarmAuthorization::notDetermined) {
            banners.push_back(allowAlarms());
        } else if (inputs.alarmAuthorization == AlarmAuthorization::denied) {
            banners.push_back(permissionOff(
                StatusBanner::Kind::alarmsOff, "Las alarmas están desactivadas", "alarm.waves.left.and.right",
                "Sin este permiso los recordatorios no sonarán. Actívalo en la configuración del sistema.",
                inputs.canOpenSystemSettings));
        }
    } else if (!inputs.notificationsAuthorized) {
        // On this desktop notifications are off when no notification server is running: the text says
        // so rather than speak of a permission.
        banners.push_back(permissionOff(
            StatusBanner::Kind::notificationsOff, "Las notificaciones están desactivadas", "bell.slash",
            "No hay un servidor de notificaciones en marcha: sin él los recordatorios no sonarán. Inicia "
            "uno o activa «Sonar aunque esté en silencio».",
            inputs.canOpenSystemSettings));
    }
    // Not exclusive with the permission step: denied alarms and an unwritable file together give
    // two banners, alarmsOff first.
    if (inputs.alarmsUnsaved) {
        StatusBanner banner;
        banner.kind = StatusBanner::Kind::alarmsUnsaved;
        banner.title = kAlarmsUnsavedTitle;
        banner.symbol = "exclamationmark.triangle";
        banner.isAlert = true;
        banner.detail = kAlarmsUnsavedDetail;
        banners.push_back(std::move(banner));
    }
    if (inputs.limitReached) {
        banners.push_back(
            footnote(StatusBanner::Kind::limitReached,
                     "Se alcanzó el máximo de avisos que permite el sistema; los más lejanos se "
                     "programarán cuando se liberen."));
    }
    // Presence decides, not content: a held string gives a banner whatever its text.
    if (inputs.fileError) {
        banners.push_back(footnote(StatusBanner::Kind::fileError, *inputs.fileError));
    }
    return banners;
}

} // namespace brisvel::core
