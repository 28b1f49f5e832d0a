#pragma once

#include "widgets/widgetconfiguration.h"

namespace brisvel::widgets {

// The widget that opens the reminder list.
struct HomeWidget {
    static constexpr const char* kind = "HomeWidget";
    static WidgetConfiguration body();
};

} // namespace brisvel::widgets
