#pragma once

#include "core/foundation/date.h"
#include "core/foundation/uuid.h"

#include <string>
#include <vector>

namespace brisvel::core {

// One alarm the alarm service holds, as much of it as the alarm window's cards depend on.
struct HeldAlarm {
    Uuid id;
    bool ringing = false; // alerting now (a waiting or snoozed alarm is not)
    Date fireDate;
    // The alarm's metadata record as stored (which reminder or calendar event it rings for); empty:
    // none.
    std::string metadata;
};

// One card of the alarm window: the ringing alarms of one reminder or calendar event.
struct AlarmCardGroup {
    Uuid shown;                // the newest of them, whose title, buttons and sound the card shows
    std::vector<Uuid> ringing; // every one of them, in the order the service listed them

    bool operator==(const AlarmCardGroup&) const = default;
};

// The cards for the alarms ringing now, top to bottom. Ringing alarms with the same metadata ring for
// the same reminder or event and share a card (a follow-up ring joins the ring before it); an alarm
// without metadata has a card of its own. A card shows its newest alarm: the latest fire date, and of
// equal dates the greatest id. The cards run latest first; cards of equal dates in the order of the ids
// they show. Alarms that do not ring have no card.
std::vector<AlarmCardGroup> alarmCards(const std::vector<HeldAlarm>& alarms);

} // namespace brisvel::core
