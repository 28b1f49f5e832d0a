#pragma once

#include "platform/assistant/httptransport.h"

#include <QStringList>
#include <memory>

class QLibrary;

namespace brisvel::platform {

// The function the network module exports, by this name: a new transport the caller owns.
using HttpTransportFactory = HttpTransport* (*)();
inline constexpr const char* kHttpTransportFactoryName = "brisvel_create_http_transport";

// The HTTP transport of the network module (Qt Network and the TLS, proxy and Kerberos libraries it
// brings), loaded at the first request rather than at every start. The module is looked for in the
// folders given, in order. When it cannot be loaded, every request fails with a Spanish text that says
// the installation lacks it (or the loader's reason), so that the user learns why the service cannot be
// reached.
class ModuleHttpTransport final : public HttpTransport {
public:
    static constexpr const char* kModuleName = "brisvel-network";

    explicit ModuleHttpTransport(QStringList folders);
    ~ModuleHttpTransport() override;
    ModuleHttpTransport(const ModuleHttpTransport&) = delete;
    ModuleHttpTransport& operator=(const ModuleHttpTransport&) = delete;

    // The folders of this installation: next to the executable (a build tree), then the app's library
    // folder of the install layout.
    static QStringList standardFolders();

    QCoro::Task<HttpResponse> send(HttpRequest request,
                                   QPointer<HttpCancellation> cancellation = {}) override;

    // Whether the module has been loaded (false before the first request, and when it could not be).
    bool isLoaded() const { return m_transport != nullptr; }
    // Why the module could not be loaded, the whole text for the user (empty when it was, or was not
    // tried yet).
    const QString& loadError() const { return m_loadError; }

private:
    HttpTransport* transport();

    QStringList m_folders;
    bool m_tried = false;
    QString m_loadError;
    std::shared_ptr<QLibrary> m_library; // never unloaded: replies it made may still be queued
    std::unique_ptr<HttpTransport> m_transport;
};

} // namespace brisvel::platform
