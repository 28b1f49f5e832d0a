#pragma once

#include <optional>
#include <string_view>

namespace brisvel::core {

// What a link of the app's own scheme asks the list to do.
enum class DeepLink {
    voiceRecording, // "brisvel://voice-recording": open voice capture
    home,           // "brisvel://home": close every sheet, leaving the bare list
};

// The link a URL names. Only the scheme and the host are read, as written: the scheme must be exactly
// "brisvel" and the host exactly "voice-recording" or "home" (letter case counts, percent escapes are
// not decoded). User, password, port, path, query and fragment are ignored. Anything else: absent.
std::optional<DeepLink> deepLinkFromUrl(std::string_view url);

// The scheme and the host of a URL in the generic syntax, as written. Absent when the text has no
// scheme ("home", "//home", "1a:b"), or no authority ("brisvel:home").
struct UrlSchemeAndHost {
    std::string_view scheme;
    std::string_view host; // may be empty ("brisvel:///path")
};
std::optional<UrlSchemeAndHost> urlSchemeAndHost(std::string_view url);

} // namespace brisvel::core
