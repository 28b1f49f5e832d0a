#pragma once

#include "platform/stores/userdefaults.h"

#include <QHash>

namespace brisvel::bench {

// Settings kept in memory for the calendar benches: bytes by key, no numbers, nothing reported.
class MemoryDefaults final : public platform::UserDefaults {
public:
    std::optional<QByteArray> data(const QString& key) const override {
        const auto it = m_data.constFind(key);
        return it == m_data.constEnd() ? std::nullopt : std::optional<QByteArray>(*it);
    }
    void setData(const QString& key, const QByteArray& value) override { m_data.insert(key, value); }
    std::optional<double> number(const QString&) const override { return std::nullopt; }
    void setNumber(const QString&, double) override {}
    void removeValue(const QString& key) override { m_data.remove(key); }
    void reportUndecodable(const QString&, const QString&) override {}

private:
    QHash<QString, QByteArray> m_data;
};

} // namespace brisvel::bench
