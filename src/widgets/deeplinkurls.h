#pragma once

#include <QUrl>

namespace brisvel::widgets {

// The two links of the widgets, built once from fixed literals: the reminder list, and voice capture.
const QUrl& homeDeepLinkURL();
const QUrl& voiceRecordingDeepLinkURL();

} // namespace brisvel::widgets
