#pragma once

#include "core/assistant/reminderextraction.h"
#include "core/foundation/calendarcontext.h"
#include "ui/assistant/assistantsettingsview.h"

#include <QStringList>
#include <functional>
#include <vector>

class QWidget;

namespace brisvel::platform {
class CameraCapture;
}
namespace brisvel::services {
class AssistantService;
class GroqKeyStore;
class ReminderStore;
struct DictationEnvironment;
} // namespace brisvel::services

namespace brisvel::ui {

class SystemSettingsLink;

// What the two capture screens use of the app: where reviewed reminders go, whether a key is stored,
// the extraction request, the time, and the controls that other screens provide. Built with
// designated initializers; what is required has no default.
struct CaptureDependencies {
    using Drafts = std::vector<core::ReminderExtraction::Draft>;

    services::ReminderStore& store;
    services::GroqKeyStore& keys;
    // Text or photos into drafts.
    services::AssistantService& assistant;
    const core::CalendarContext& time;
    // Each screen's dictation sessions are made from this.
    const services::DictationEnvironment& dictation;
    // The assistant settings screen that the setup prompt opens.
    AssistantSettingsView::Dependencies assistantSettings;
    // "Abrir Configuración" of a refused microphone: the desktop's sound settings.
    SystemSettingsLink& soundSettings;
    platform::CameraCapture* camera = nullptr; // none: no "Tomar foto"
    // The image chooser: calls back with the chosen files (never blocks); empty: a file dialog.
    std::function<void(QWidget* parent, std::function<void(QStringList)> chosen)> chooseImages = {};
};

} // namespace brisvel::ui
