/*
 * Keeps the interface's virtual destructor in one compiled place; implementations can be destroyed
 * through a base pointer.
 */
#include "services/alarms/syncrequester.h"

namespace brisvel::services {

SyncRequester::~SyncRequester() = default;

} // namespace brisvel::services
