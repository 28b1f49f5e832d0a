#pragma once

#include "platform/stores/userdefaults.h"

#include <QMap>
#include <QVariant>

namespace brisvel::testing {

// User defaults in memory. Counts writes so tests can tell whether something was saved.
class FakeUserDefaults final : public platform::UserDefaults {
public:
    std::optional<QByteArray> data(const QString& key) const override;
    void setData(const QString& key, const QByteArray& value) override;
    std::optional<double> number(const QString& key) const override;
    void setNumber(const QString& key, double value) override;
    void removeValue(const QString& key) override;

    // Stores any value, also of a kind the interface never writes (a text, say).
    void setRaw(const QString& key, const QVariant& value) { m_values.insert(key, value); }
    int writes() const { return m_writes; }
    bool contains(const QString& key) const { return m_values.contains(key); }

private:
    QMap<QString, QVariant> m_values;
    int m_writes = 0;
};

} // namespace brisvel::testing
