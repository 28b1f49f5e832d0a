#pragma once

#include "core/models/reminder.h"

#include <cstddef>
#include <vector>

namespace brisvel::core {

// The reminders that make up the top of the list, with no search, at any later moment: the `count`
// open reminders due earliest (equal due dates in store order), or, when fewer are open, all of them
// followed by the latest completed ones up to `count` in all. The list sorts its open reminders by due
// date alone and cuts its sections at boundaries that only move with time, so the passing of time moves
// these reminders between sections but never lets another reminder before them. Calendar events and
// banners, which are not reminders, are not part of it.
//
// Gives their indices in `reminders`, in the order the list shows them.
std::vector<std::size_t> firstScreenIndices(const std::vector<Reminder>& reminders, std::size_t count);

} // namespace brisvel::core
