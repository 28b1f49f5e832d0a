#pragma once

#include "app/appcalendareventactions.h"
#include "services/alarms/alarmsavewarning.h"
#include "services/app/appservices.h"
#include "services/assistant/assistantoperations.h"
#include "services/assistant/dictationsession.h"
#include "services/assistant/groqclient.h"
#include "services/assistant/groqkeystore.h"

namespace brisvel::platform {
class HttpTransport;
class SecretStore;
} // namespace brisvel::platform

namespace brisvel::app {

// The app's services, built once in their order over the platform's interfaces and destroyed in reverse:
// the alarms' save warning, the stores and services of AppServices, the key store over the keyring, the
// speech and language service with the assistant's operations, dictation, and the calendar event actions
// the screens use. Owns all of them; the platform objects must outlive it.
class ServicesRoot {
public:
    struct Platform {
        services::AppServices::Platform stores;
        // Read only when a screen or an operation first needs the key.
        platform::SecretStore& keyring;
        // The speech and language service's HTTP transport.
        platform::HttpTransport& transport;
        // A fresh microphone for each dictation.
        std::function<std::unique_ptr<platform::AudioRecorderBackend>()> makeRecorder;
        // Where dictation keeps its clips (ready to use).
        QString clipFolder;
        // The desktop's calendar program, behind "Abrir Calendario".
        const platform::CalendarAppLauncher& calendarApp;
        // Tells the user something even with the window hidden (a notification).
        services::AlarmSaveWarning::Notify notice;
    };

    explicit ServicesRoot(Platform platform);
    ServicesRoot(const ServicesRoot&) = delete;
    ServicesRoot& operator=(const ServicesRoot&) = delete;

    services::AppServices& services() { return m_services; }
    services::AlarmSaveWarning& alarmSaveWarning() { return m_alarmSaveWarning; }
    services::GroqKeyStore& keys() { return m_keys; }
    services::AssistantOperations& assistant() { return m_assistant; }
    const services::DictationEnvironment& dictation() const { return m_dictation; }
    AppCalendarEventActions& eventActions() { return m_eventActions; }

private:
    // While the alarms cannot be saved they ring from memory; the user is told once per failure, even
    // with the window hidden, and the list shows a banner meanwhile.
    services::AlarmSaveWarning m_alarmSaveWarning;
    services::AppServices m_services;
    services::GroqKeyStore m_keys;
    services::GroqClient m_groq;
    services::AssistantOperations m_assistant;
    const services::DictationEnvironment m_dictation;
    AppCalendarEventActions m_eventActions;
};

} // namespace brisvel::app
