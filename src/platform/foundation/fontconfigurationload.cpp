/*
 * Runs FcInit on its own thread; destroying the returned future waits for it.
 */
#include "platform/foundation/fontconfigurationload.h"

#include <fontconfig/fontconfig.h>

namespace brisvel::platform {

std::future<void> startFontConfigurationLoad() {
    return std::async(std::launch::async, [] { FcInit(); });
}

} // namespace brisvel::platform
