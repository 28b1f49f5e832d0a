#pragma once

#include "core/assistant/reminderextraction.h"
#include "core/foundation/calendar.h"
#include "core/foundation/clock.h"
#include "platform/assistant/httptransport.h"
#include "ui/assistant/assistantsettingsview.h"

#include <QByteArray>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <string>
#include <vector>
#ifndef Q_MOC_RUN
#include <qcoro/qcorotask.h>
#endif

class QWidget;

namespace brisvel::platform {
class CameraCapture;
}
namespace brisvel::services {
class GroqKeyStore;
class ReminderStore;
struct DictationEnvironment;
} // namespace brisvel::services

namespace brisvel::ui {

// What the two capture screens use of the app: where reviewed reminders go, whether a key is stored,
// the extraction request, the clock and calendar, and the controls that other screens provide.
struct CaptureDependencies {
    using Drafts = std::vector<core::ReminderExtraction::Draft>;
    // Text or photos (JPEG bytes, in order) into drafts; throws a std::exception whose what() is the
    // Spanish text to show. Cancelling `cancellation` aborts the request.
    using Extract = std::function<QCoro::Task<Drafts>(std::string text, std::vector<QByteArray> photos,
                                                      QPointer<platform::HttpCancellation> cancellation)>;

    services::ReminderStore* store = nullptr;  // required
    services::GroqKeyStore* keys = nullptr;    // required
    Extract extract;                           // required
    const core::Clock* clock = nullptr;        // the system clock when null
    std::function<core::Calendar()> calendar;  // the host's current calendar when empty
    platform::CameraCapture* camera = nullptr; // none: no "Tomar foto"
    // Each screen's dictation sessions are made from this.
    const services::DictationEnvironment* dictation = nullptr; // required
    // The assistant settings screen that the setup prompt opens.
    AssistantSettingsView::Dependencies assistantSettings;
    // "Abrir Configuración" of a refused microphone; empty: no such button.
    std::function<void()> openSystemSettings;
    // The image chooser: calls back with the chosen files (never blocks); empty: a file dialog.
    std::function<void(QWidget* parent, std::function<void(QStringList)> chosen)> chooseImages;
};

} // namespace brisvel::ui
