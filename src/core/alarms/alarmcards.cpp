/*
 * Gathers the ringing alarms into groups in one pass, each group tracking its newest alarm as it
 * grows, then sorts the groups and moves their cards out.
 */
#include "core/alarms/alarmcards.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <unordered_map>

namespace brisvel::core {

std::vector<AlarmCardGroup> alarmCards(const std::vector<HeldAlarm>& alarms) {
    struct Group {
        AlarmCardGroup card;
        Date newest;
    };
    // Groups in the order in which they first appear; keyed by metadata, or by id for an alarm without.
    std::vector<Group> groups;
    std::map<std::string, std::size_t> byMetadata;
    std::unordered_map<Uuid, std::size_t> byID;
    for (const HeldAlarm& alarm : alarms) {
        if (!alarm.ringing) {
            continue;
        }
        // The index a new group would get: try_emplace stores it only for an unseen key, so
        // getting it back means the group must be pushed now.
        const std::size_t next = groups.size();
        const std::size_t index = alarm.metadata.empty()
                                      ? byID.try_emplace(alarm.id, next).first->second
                                      : byMetadata.try_emplace(alarm.metadata, next).first->second;
        if (index == next) {
            groups.push_back({{alarm.id, {alarm.id}}, alarm.fireDate});
            continue;
        }
        Group& group = groups[index];
        group.card.ringing.push_back(alarm.id);
        // Fire dates 10, 20, 20 with ids A, C, B show C: 20 beats 10, and B loses the tie.
        if (group.newest < alarm.fireDate ||
            (!(alarm.fireDate < group.newest) && group.card.shown < alarm.id)) {
            group.card.shown = alarm.id;
            group.newest = alarm.fireDate;
        }
    }
    // Sorting moves the groups, so the indices in both maps are stale afterwards.
    std::stable_sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) {
        return a.newest != b.newest ? b.newest < a.newest : a.card.shown < b.card.shown;
    });
    std::vector<AlarmCardGroup> cards;
    cards.reserve(groups.size());
    for (Group& group : groups) {
        cards.push_back(std::move(group.card));
    }
    return cards;
}

} // namespace brisvel::core
