#pragma once

#include <QObject>

namespace brisvel::testing {

// Counts emissions of one signal without arguments.
class SignalCounter {
public:
    template <class Sender, class Signal> SignalCounter(Sender* sender, Signal signal) {
        m_connection = QObject::connect(sender, signal, [this] { ++m_count; });
    }
    ~SignalCounter() { QObject::disconnect(m_connection); }
    SignalCounter(const SignalCounter&) = delete;
    SignalCounter& operator=(const SignalCounter&) = delete;

    int count() const { return m_count; }
    // The count since the last call.
    int take() {
        const int count = m_count;
        m_count = 0;
        return count;
    }

private:
    QMetaObject::Connection m_connection;
    int m_count = 0;
};

} // namespace brisvel::testing
