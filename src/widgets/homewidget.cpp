/*
 * Describes the home widget as data, which WidgetsOptions filters by kind and form and
 * WidgetsWindow turns into a view.
 */
#include "widgets/homewidget.h"

#include "widgets/deeplinkurls.h"
#include "widgets/homewidgetview.h"

namespace brisvel::widgets {

WidgetConfiguration HomeWidget::body() {
    WidgetConfiguration configuration;
    configuration.kind = QString::fromLatin1(kind);
    configuration.displayName = QStringLiteral("Abrir Brisvel");
    configuration.description = QStringLiteral("Abre Brisvel en la lista de recordatorios.");
    // There is no inline form, so `--family inline` leaves this widget out, or gives an error when
    // it was asked for by name.
    configuration.supportedFamilies = {WidgetFamily::circular, WidgetFamily::rectangular};
    configuration.url = homeDeepLinkURL();
    configuration.content = [](WidgetFamily family, QWidget* parent) -> std::unique_ptr<WidgetView> {
        return std::make_unique<HomeWidgetView>(family, parent);
    };
    return configuration;
}

} // namespace brisvel::widgets
