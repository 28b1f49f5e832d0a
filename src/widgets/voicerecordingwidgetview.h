#pragma once

#include "widgets/widgetview.h"

namespace brisvel::widgets {

// The voice widget: the logo with the microphone badge, with "Brisvel" and "Grabar recordatorio" in the
// card form; in the one-line form only the microphone and "Grabar recordatorio".
class VoiceRecordingWidgetView final : public WidgetView {
    Q_OBJECT

public:
    explicit VoiceRecordingWidgetView(WidgetFamily family, QWidget* parent = nullptr);
};

} // namespace brisvel::widgets
