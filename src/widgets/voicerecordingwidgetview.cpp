/*
 * Supplies WidgetView with the voice link, the badged logo and the texts.
 */
#include "widgets/voicerecordingwidgetview.h"

#include "widgets/deeplinkurls.h"
#include "widgets/logowithmicbadge.h"

namespace brisvel::widgets {

namespace {

// Fixes the badge colour to white, which leaves the painter-and-area signature that Content takes,
// the same as LogoGlyph::paint.
void paintLogo(QPainter& painter, const QRectF& area) {
    LogoWithMicBadge::paint(painter, area, Qt::white);
}

} // namespace

VoiceRecordingWidgetView::VoiceRecordingWidgetView(WidgetFamily family, QWidget* parent)
    : WidgetView(family, voiceRecordingDeepLinkURL(),
                 Content{&paintLogo, QStringLiteral("Grabar recordatorio"),
                         QStringLiteral("Grabar recordatorio"), QStringLiteral("Grabar recordatorio")},
                 parent) {}

} // namespace brisvel::widgets
