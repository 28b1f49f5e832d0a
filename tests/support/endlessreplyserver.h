#pragma once

#include <QUrl>
#include <atomic>
#include <thread>

namespace brisvel::testing {

// An HTTP server on 127.0.0.1 on a thread of its own, so that it sends while the test's main thread is
// busy: it answers its one request with a 200 whose body never ends, sent as fast as the client's
// socket takes it.
class EndlessReplyServer {
public:
    EndlessReplyServer() = default;
    ~EndlessReplyServer();
    EndlessReplyServer(const EndlessReplyServer&) = delete;
    EndlessReplyServer& operator=(const EndlessReplyServer&) = delete;

    bool start();
    QUrl url() const; // http://127.0.0.1:port/openai/v1/models

    // Bytes the system took from the server's socket so far.
    long long bytesSent() const { return m_sent.load(); }
    // The client has taken nothing for a while: its socket and buffers are full.
    bool isStalled() const { return m_stalled.load(); }

private:
    void serve();

    int m_listener = -1;
    unsigned short m_port = 0;
    std::thread m_thread;
    std::atomic<long long> m_sent{0};
    std::atomic<bool> m_stalled{false};
    std::atomic<bool> m_stop{false};
};

} // namespace brisvel::testing
