#pragma once

#include <memory>
#include <string>
#include <vector>

namespace brisvel::core {

struct Reminder;

// The search's folded form (SearchMatcher::fold) of every title of a list of reminders, kept from one
// list to the next: a title is folded when it first appears or changes, not at every keystroke.
class FoldedTitles {
public:
    // The folded titles of `reminders`, in their order. A list seen before (the same vector, unchanged)
    // costs nothing; a new one folds only the titles not folded already.
    const std::vector<std::string>& of(const std::shared_ptr<const std::vector<Reminder>>& reminders);

private:
    std::weak_ptr<const std::vector<Reminder>> m_list; // not kept alive: a list is never changed
    std::vector<std::string> m_titles;                 // the titles folded, in the list's order
    std::vector<std::string> m_folded;
};

} // namespace brisvel::core
