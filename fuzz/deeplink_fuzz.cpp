// Reads arbitrary text as a URL handed to the app (a command-line argument or a message from a second
// instance) and routes it. It must never crash, and a recognised link must be exactly one of the two.
#include "core/list/deeplink.h"
#include "core/list/listrouter.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace brisvel::core;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view url(reinterpret_cast<const char*>(data), size);
    const auto parts = urlSchemeAndHost(url);
    if (parts && (parts->scheme.empty() || parts->scheme.size() >= url.size())) {
        std::abort();
    }
    const auto link = deepLinkFromUrl(url);
    if (link && url.substr(0, 10) != "brisvel://") {
        std::abort();
    }
    ListRouter router;
    router.setSceneActive(true);
    router.openSettings();
    const auto change = router.handleOpenURL(url);
    if (link == DeepLink::home && (router.sheet() || !change.closed)) {
        std::abort();
    }
    if (link == DeepLink::voiceRecording && router.assistant() != AssistantSource::voice) {
        std::abort();
    }
    if (!link && !change.isEmpty()) {
        std::abort();
    }
    return 0;
}
