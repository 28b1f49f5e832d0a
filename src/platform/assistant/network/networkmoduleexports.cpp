// The network module's only exported function (see ModuleHttpTransport).
#include "platform/assistant/modulehttptransport.h"
#include "platform/assistant/network/networkhttptransport.h"

extern "C" __attribute__((visibility("default"))) brisvel::platform::HttpTransport*
brisvel_create_http_transport() {
    return new brisvel::platform::NetworkHttpTransport();
}
