/*
 * Passes each request on to a transport from a library that is loaded when the first request is
 * sent. `transport` loads it at most once and keeps either the working object or the error text,
 * and `send` turns a missing transport into an exception.
 */
#include "platform/assistant/modulehttptransport.h"

#include "platform/foundation/modulefile.h"

#include <QLibrary>

namespace brisvel::platform {

namespace {

const char* const kMissingNetworkModule =
    "No se puede conectar con el servicio: falta el módulo de red en esta instalación.";
const char* const kBrokenNetworkModule =
    "No se puede conectar con el servicio: no se pudo cargar el módulo de red (%1).";

} // namespace

ModuleHttpTransport::ModuleHttpTransport(QStringList folders) : m_folders(std::move(folders)) {}

ModuleHttpTransport::~ModuleHttpTransport() = default;

QStringList ModuleHttpTransport::standardFolders() {
    return standardModuleFolders();
}

HttpTransport* ModuleHttpTransport::transport() {
    if (m_tried) {
        return m_transport.get();
    }
    // Marks the attempt before its outcome is known: after a failure, every later request fails
    // with the same text until a new object is made.
    m_tried = true;
    ModuleFunction loaded = loadModuleFunction(m_folders, kModuleName, kHttpTransportFactoryName);
    m_loadError = loaded.problemText(kMissingNetworkModule, kBrokenNetworkModule);
    if (loaded.problem == ModuleFunction::Problem::none) {
        m_library = std::move(loaded.library);
        m_transport.reset(reinterpret_cast<HttpTransportFactory>(loaded.function)());
    }
    return m_transport.get();
}

QCoro::Task<HttpResponse> ModuleHttpTransport::send(HttpRequest request,
                                                    QPointer<HttpCancellation> cancellation) {
    HttpTransport* network = transport();
    if (network == nullptr) {
        // Thrown inside a coroutine, so the caller receives it when awaiting the task, just like
        // an error from the loaded transport.
        throw TransportError(TransportError::Kind::failed, m_loadError);
    }
    co_return co_await network->send(std::move(request), std::move(cancellation));
}

} // namespace brisvel::platform
