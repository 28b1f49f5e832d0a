/*
 * Answers each request with an entry dated by the injected clock. The clock is called anew each
 * time, so two requests may carry different dates.
 */
#include "widgets/staticwidgetprovider.h"

namespace brisvel::widgets {

StaticWidgetProvider::StaticWidgetProvider(Clock clock) : m_clock(std::move(clock)) {}

StaticWidgetEntry StaticWidgetProvider::placeholder() const {
    return StaticWidgetEntry{m_clock()};
}

StaticWidgetEntry StaticWidgetProvider::snapshot() const {
    return StaticWidgetEntry{m_clock()};
}

StaticWidgetTimeline StaticWidgetProvider::timeline() const {
    return StaticWidgetTimeline{{StaticWidgetEntry{m_clock()}}, StaticWidgetTimeline::ReloadPolicy::never};
}

} // namespace brisvel::widgets
