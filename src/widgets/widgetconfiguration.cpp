/*
 * Converts forms to and from their command-line names and tells whether a widget has a form.
 */
#include "widgets/widgetconfiguration.h"

#include <algorithm>

namespace brisvel::widgets {

QString toRaw(WidgetFamily family) {
    switch (family) {
    case WidgetFamily::circular:
        return QStringLiteral("circular");
    case WidgetFamily::rectangular:
        return QStringLiteral("rectangular");
    case WidgetFamily::inlineText:
        return QStringLiteral("inline");
    }
    // Reached only for a value outside the enumerators.
    return {};
}

// Compares with toRaw(), so each name is written once; a new form must be added to this list too.
// The match is exact: "Inline" gives nullopt.
std::optional<WidgetFamily> widgetFamilyFromRaw(const QString& raw) {
    for (const WidgetFamily family :
         {WidgetFamily::circular, WidgetFamily::rectangular, WidgetFamily::inlineText}) {
        if (toRaw(family) == raw) {
            return family;
        }
    }
    return std::nullopt;
}

bool WidgetConfiguration::supports(WidgetFamily family) const {
    return std::find(supportedFamilies.begin(), supportedFamilies.end(), family) != supportedFamilies.end();
}

} // namespace brisvel::widgets
