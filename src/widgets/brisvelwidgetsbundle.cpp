/*
 * Lists the widgets on offer; shownWidgets() keeps this order, so it decides their place in the
 * window.
 */
#include "widgets/brisvelwidgetsbundle.h"

#include "widgets/homewidget.h"
#include "widgets/voicerecordingwidget.h"

namespace brisvel::widgets {

std::vector<WidgetConfiguration> BrisvelWidgetsBundle::body() {
    return {VoiceRecordingWidget::body(), HomeWidget::body()};
}

} // namespace brisvel::widgets
