#pragma once

#include "platform/stores/userdefaults.h"

#include <QMap>
#include <QStringList>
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
    // Recorded only: the value stays, as it would in the file until a change replaces it.
    void reportUndecodable(const QString& key, const QString& problem) override;

    // Stores any value, also of a kind the interface never writes (a text, say).
    void setRaw(const QString& key, const QVariant& value) { m_values.insert(key, value); }
    int writes() const { return m_writes; }
    bool contains(const QString& key) const { return m_values.contains(key); }
    const QStringList& undecodableKeys() const { return m_undecodable; }

private:
    QMap<QString, QVariant> m_values;
    QStringList m_undecodable;
    int m_writes = 0;
};

} // namespace brisvel::testing
