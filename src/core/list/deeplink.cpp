/*
 * Splits a URL into scheme and host by hand, then compares both with the app's own links. The
 * parts are views into the caller's text and are valid only as long as it is.
 */
#include "core/list/deeplink.h"

namespace brisvel::core {

namespace {

bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isSchemeCharacter(char c) {
    return isAsciiLetter(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

} // namespace

std::optional<UrlSchemeAndHost> urlSchemeAndHost(std::string_view url) {
    // scheme = ALPHA *( ALPHA / DIGIT / "+" / "-" / "." ), ended by ":".
    const std::size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0 || !isAsciiLetter(url[0])) {
        return std::nullopt;
    }
    for (std::size_t i = 1; i < colon; ++i) {
        if (!isSchemeCharacter(url[i])) {
            return std::nullopt;
        }
    }
    UrlSchemeAndHost parts;
    parts.scheme = url.substr(0, colon);

    // An authority only follows "//"; without it the URL has no host.
    std::string_view rest = url.substr(colon + 1);
    // substr stops at the end of the text, so a rest shorter than two characters just compares
    // unequal.
    if (rest.substr(0, 2) != "//") {
        return std::nullopt;
    }
    rest.remove_prefix(2);
    std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    // [ userinfo "@" ] host [ ":" port ]
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
        authority.remove_prefix(at + 1);
    }
    if (!authority.empty() && authority.front() == '[') {
        // A bracketed IPv6 host has colons of its own, so it ends at "]" and keeps its brackets:
        // "[::1]:80" gives "[::1]". Without a "]" the whole authority is the host.
        const std::size_t close = authority.find(']');
        parts.host = close == std::string_view::npos ? authority : authority.substr(0, close + 1);
    } else {
        parts.host = authority.substr(0, authority.find(':'));
    }
    return parts;
}

std::optional<DeepLink> deepLinkFromUrl(std::string_view url) {
    const auto parts = urlSchemeAndHost(url);
    if (!parts || parts->scheme != "brisvel" || parts->host.empty()) {
        return std::nullopt;
    }
    if (parts->host == "voice-recording") {
        return DeepLink::voiceRecording;
    }
    if (parts->host == "home") {
        return DeepLink::home;
    }
    return std::nullopt;
}

} // namespace brisvel::core
