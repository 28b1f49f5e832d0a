#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace brisvel::test {

// Sets the user's locale and time zone through the environment for the life of the object, and puts
// the previous values back afterwards.
class ScopedUserLocale {
public:
    ScopedUserLocale(const char* locale, const char* zone) {
        for (const char* name : kNames) {
            const char* value = std::getenv(name);
            m_saved.emplace_back(value ? std::optional<std::string>(value) : std::nullopt);
        }
        set(locale, zone);
    }
    ~ScopedUserLocale() {
        for (std::size_t i = 0; i < std::size(kNames); ++i) {
            if (m_saved[i]) {
                setenv(kNames[i], m_saved[i]->c_str(), 1);
            } else {
                unsetenv(kNames[i]);
            }
        }
    }
    ScopedUserLocale(const ScopedUserLocale&) = delete;
    ScopedUserLocale& operator=(const ScopedUserLocale&) = delete;

    static void set(const char* locale, const char* zone) {
        setenv("LC_ALL", locale, 1);
        setenv("TZ", zone, 1);
    }

private:
    static constexpr const char* kNames[] = {"TZ", "LC_ALL", "LC_TIME", "LANG"};
    std::vector<std::optional<std::string>> m_saved;
};

} // namespace brisvel::test
