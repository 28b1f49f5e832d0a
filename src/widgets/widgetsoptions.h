#pragma once

#include "widgets/widgetconfiguration.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <variant>
#include <vector>

namespace brisvel::widgets {

// What the command line asks for:
//   --family circular|rectangular|inline   the form (rectangular unless given)
//   --widget voice|home                    one widget alone (both unless given)
//   --help                                 the usage text
struct WidgetsOptions {
    WidgetFamily family = WidgetFamily::rectangular;
    std::optional<QString> widgetKind; // the kind of the one widget asked for
    bool help = false;

    // The arguments after the program's name; a Spanish message for a wrong command line.
    static std::variant<WidgetsOptions, QString> parse(const QStringList& arguments);
    // The usage text, in Spanish.
    static QString usage();

    // The widgets of the bundle to show, in the bundle's order: the one asked for, or every one that has
    // the form. A Spanish message when none does.
    std::variant<std::vector<WidgetConfiguration>, QString>
    shownWidgets(const std::vector<WidgetConfiguration>& bundle) const;
};

} // namespace brisvel::widgets
