/*
 * Holds the out-of-line destructor of the stored-values interface.
 */
#include "platform/stores/userdefaults.h"

namespace brisvel::platform {

UserDefaults::~UserDefaults() = default;

} // namespace brisvel::platform
