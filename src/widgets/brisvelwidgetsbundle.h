#pragma once

#include "widgets/widgetconfiguration.h"

#include <vector>

namespace brisvel::widgets {

// The widgets the launcher offers, in the order it shows them: the voice widget first.
struct BrisvelWidgetsBundle {
    static std::vector<WidgetConfiguration> body();
};

} // namespace brisvel::widgets
