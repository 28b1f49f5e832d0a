/*
 * Anchors the interface's virtual destructor in one translation unit.
 */
#include "platform/calendar/eventaccessprompt.h"

namespace brisvel::platform {

EventAccessPrompt::~EventAccessPrompt() = default;

} // namespace brisvel::platform
