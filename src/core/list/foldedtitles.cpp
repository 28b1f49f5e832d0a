/*
 * Keeps folded titles between calls and reuses them in three steps: the same vector as a whole,
 * then a title at the same position, then the same text anywhere in the previous list.
 */
#include "core/list/foldedtitles.h"

#include "core/list/searchmatcher.h"
#include "core/models/reminder.h"

#include <string_view>
#include <unordered_map>

namespace brisvel::core {

const std::vector<std::string>&
FoldedTitles::of(const std::shared_ptr<const std::vector<Reminder>>& reminders) {
    // An expired pointer never matches, so a new vector placed at a freed one's address is not
    // taken for it.
    if (!m_list.expired() && m_list.lock() == reminders) {
        return m_folded;
    }
    // Built beside the old lists, since `before` holds views into m_titles and m_folded is still
    // read in the loop.
    std::vector<std::string> titles;
    std::vector<std::string> folded;
    titles.reserve(reminders->size());
    folded.reserve(reminders->size());
    // The titles of the list before, by text: found only once a title is not where it was.
    std::unordered_map<std::string_view, std::size_t> before;
    for (std::size_t i = 0; i < reminders->size(); ++i) {
        const std::string& title = (*reminders)[i].title;
        std::size_t found = m_titles.size();
        if (i < m_titles.size() && m_titles[i] == title) {
            found = i;
        } else if (!m_titles.empty()) {
            // Going from A, B to X, A, B builds the map at X; only X is then folded.
            if (before.empty()) {
                before.reserve(m_titles.size());
                for (std::size_t k = 0; k < m_titles.size(); ++k) {
                    before.emplace(m_titles[k], k);
                }
            }
            if (const auto it = before.find(title); it != before.end()) {
                found = it->second;
            }
        }
        titles.push_back(title);
        folded.push_back(found < m_titles.size() ? m_folded[found] : SearchMatcher::fold(title));
    }
    m_list = reminders;
    m_titles = std::move(titles);
    m_folded = std::move(folded);
    return m_folded;
}

} // namespace brisvel::core
