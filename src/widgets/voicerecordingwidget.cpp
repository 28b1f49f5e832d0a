/*
 * Describes the voice widget as data: what it is called, the forms it has, its link and how to
 * build its view.
 */
#include "widgets/voicerecordingwidget.h"

#include "widgets/deeplinkurls.h"
#include "widgets/voicerecordingwidgetview.h"

namespace brisvel::widgets {

WidgetConfiguration VoiceRecordingWidget::body() {
    WidgetConfiguration configuration;
    configuration.kind = QString::fromLatin1(kind);
    configuration.displayName = QStringLiteral("Grabar recordatorio");
    configuration.description = QStringLiteral("Abre Brisvel grabando para crear recordatorios con la voz.");
    // The inline form is offered here alone in the bundle, so `--family inline` without `--widget`
    // shows just this widget.
    configuration.supportedFamilies = {WidgetFamily::circular, WidgetFamily::rectangular,
                                       WidgetFamily::inlineText};
    configuration.url = voiceRecordingDeepLinkURL();
    configuration.content = [](WidgetFamily family, QWidget* parent) -> std::unique_ptr<WidgetView> {
        return std::make_unique<VoiceRecordingWidgetView>(family, parent);
    };
    return configuration;
}

} // namespace brisvel::widgets
