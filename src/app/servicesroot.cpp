/*
 * Builds the services as a chain in which later ones take earlier ones.
 */
#include "app/servicesroot.h"

#include "core/foundation/calendarcontext.h"

namespace brisvel::app {

// The header's member order must keep m_keys, m_services and m_groq ahead of m_assistant. Only
// single fields of `platform` are moved from, so the rest stays readable.
ServicesRoot::ServicesRoot(Platform platform)
    : m_alarmSaveWarning(platform.stores.alarmService, std::move(platform.notice)),
      m_services(platform.stores), m_keys(platform.keyring), m_groq(platform.transport),
      m_assistant(m_keys, m_services.settings(), m_groq, platform.stores.time),
      m_dictation{
          .makeBackend = std::move(platform.makeRecorder),
          .clipFolder = platform.clipFolder,
          .clock = platform.stores.time.clock(),
          .assistant = m_assistant,
      },
      m_eventActions(m_services.calendarEvents(), m_services.alarms(), platform.calendarApp) {}

} // namespace brisvel::app
