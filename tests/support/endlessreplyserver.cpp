/*
 * Serves one client on a background thread: `start` opens the listener and launches `serve`, which
 * waits for a connection, reads the request headers and then sends until told to stop or the
 * connection fails. The byte count, the stall flag and the stop flag are atomics because the
 * test's thread and the server's thread share them.
 */
#include "support/endlessreplyserver.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace brisvel::testing {

namespace {
// How long the client's socket may take nothing before the server counts as stalled.
constexpr int kStallMilliseconds = 300;
} // namespace

// The order matters: the flag ends the loops, the join waits for the thread, and only then is the
// listener closed, since `serve` may still be polling it. Polls last at most 50 ms, which bounds
// the wait.
EndlessReplyServer::~EndlessReplyServer() {
    m_stop = true;
    if (m_thread.joinable()) {
        m_thread.join();
    }
    if (m_listener >= 0) {
        ::close(m_listener);
    }
}

bool EndlessReplyServer::start() {
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The port stays zero, so the system picks a free one; `getsockname` then writes it back into
    // `address`. It is stored before the thread starts.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listener, 4) != 0 ||
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        return false;
    }
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { serve(); });
    return true;
}

QUrl EndlessReplyServer::url() const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1/openai/v1/models").arg(m_port));
}

void EndlessReplyServer::serve() {
    pollfd waiting{m_listener, POLLIN, 0};
    while (!m_stop && ::poll(&waiting, 1, 50) <= 0) {
    }
    if (m_stop) {
        return;
    }
    const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (client < 0) {
        return;
    }
    std::string request;
    char buffer[4096];
    pollfd peer{client, POLLIN, 0};
    // The blank line ending the headers may arrive split over two reads, so the search covers all
    // the text gathered so far.
    while (!m_stop && request.find("\r\n\r\n") == std::string::npos) {
        if (::poll(&peer, 1, 50) > 0) {
            const ssize_t read = ::read(client, buffer, sizeof buffer);
            if (read <= 0) {
                ::close(client);
                return;
            }
            request.append(buffer, static_cast<std::size_t>(read));
        }
    }
    // Without a Content-Length, the body ends only when the connection closes, so the client keeps
    // reading.
    std::string out = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n";
    static const std::string chunk(64 * 1024, 'a');
    std::size_t offset = 0;
    int idle = 0;
    peer.events = POLLOUT;
    while (!m_stop) {
        // Each poll without room adds 50 ms, so the sixth in a row reaches 300 and reports a
        // stall. The next successful send clears it.
        if (::poll(&peer, 1, 50) <= 0) {
            idle += 50;
            m_stalled = idle >= kStallMilliseconds;
            continue;
        }
        if ((peer.revents & (POLLERR | POLLHUP)) != 0) {
            break;
        }
        if (offset == out.size()) {
            out = chunk;
            offset = 0;
        }
        const ssize_t sent = ::send(client, out.data() + offset, out.size() - offset, MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EAGAIN) {
                continue;
            }
            break;
        }
        // A send may take only part of the buffer; the rest goes out next, before a new chunk is
        // loaded.
        offset += static_cast<std::size_t>(sent);
        m_sent += sent;
        idle = 0;
        m_stalled = false;
    }
    ::close(client);
}

} // namespace brisvel::testing
