/*
 * Asks for the current calendar on every call, keeping no copy.
 */
#include "app/systemcalendarcontext.h"

namespace brisvel::app {

core::Calendar SystemCalendarContext::calendar() const {
    return core::Calendar::current();
}

} // namespace brisvel::app
