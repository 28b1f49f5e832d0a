#pragma once

#include <string>
#include <string_view>

namespace brisvel::core {

// The list's search: the search text trimmed of spaces (Unicode space separators) and tabs at both ends
// (line breaks stay), matched as a substring of a title ignoring letter case and diacritics
// ("cafe" finds "Café", "NUÑEZ" finds "Núñez"). An empty trimmed text filters nothing.
class SearchMatcher {
public:
    SearchMatcher() = default;
    explicit SearchMatcher(std::string_view searchText);

    // The search text without its leading and trailing spaces and tabs.
    static std::string trimmedSearchText(std::string_view searchText);

    // Lower case without diacritics: the same text as text::folded gives, faster for Latin texts.
    static std::string fold(std::string_view text);

    // False when the trimmed text is empty: every item is shown.
    bool isActive() const { return m_active; }
    // True when the title contains the trimmed text, or when the search is not active.
    bool matches(std::string_view title) const;
    // The same for a title already folded (`fold`).
    bool matchesFolded(std::string_view foldedTitle) const {
        return !m_active || foldedTitle.find(m_needle) != std::string_view::npos;
    }

private:
    bool m_active = false;
    std::string m_needle; // the trimmed text, folded
};

} // namespace brisvel::core
