/*
 * Builds each link on its first call and hands out that same object from then on.
 */
#include "widgets/deeplinkurls.h"

namespace brisvel::widgets {

const QUrl& homeDeepLinkURL() {
    static const QUrl url(QStringLiteral("brisvel://home"), QUrl::StrictMode);
    return url;
}

const QUrl& voiceRecordingDeepLinkURL() {
    static const QUrl url(QStringLiteral("brisvel://voice-recording"), QUrl::StrictMode);
    return url;
}

} // namespace brisvel::widgets
