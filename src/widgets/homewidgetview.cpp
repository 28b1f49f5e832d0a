/*
 * Passes the home link, logo painter and texts to WidgetView; the last text is empty, as
 * HomeWidget offers no inline form.
 */
#include "widgets/homewidgetview.h"

#include "widgets/deeplinkurls.h"
#include "widgets/logoglyph.h"

namespace brisvel::widgets {

HomeWidgetView::HomeWidgetView(WidgetFamily family, QWidget* parent)
    : WidgetView(family, homeDeepLinkURL(),
                 Content{&LogoGlyph::paint, QStringLiteral("Recordatorios"), QStringLiteral("Abrir Brisvel"),
                         QString()},
                 parent) {}

} // namespace brisvel::widgets
