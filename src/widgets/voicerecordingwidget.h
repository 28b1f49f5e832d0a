#pragma once

#include "widgets/widgetconfiguration.h"

namespace brisvel::widgets {

// The widget that opens the app recording, to create reminders by voice.
struct VoiceRecordingWidget {
    static constexpr const char* kind = "VoiceRecordingWidget";
    static WidgetConfiguration body();
};

} // namespace brisvel::widgets
