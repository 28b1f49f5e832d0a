/*
 * Keeps values of mixed types in one map, where a read succeeds only if the stored type matches
 * exactly.
 */
#include "support/fakeuserdefaults.h"

namespace brisvel::testing {

std::optional<QByteArray> FakeUserDefaults::data(const QString& key) const {
    const QVariant value = m_values.value(key);
    // An absent key gives an invalid QVariant, which fails here just as a wrong type does.
    if (value.typeId() != QMetaType::QByteArray) {
        return std::nullopt;
    }
    return value.toByteArray();
}

void FakeUserDefaults::setData(const QString& key, const QByteArray& value) {
    m_values.insert(key, value);
    ++m_writes;
}

std::optional<double> FakeUserDefaults::number(const QString& key) const {
    const QVariant value = m_values.value(key);
    // Nothing is converted: an int 3 stored through setRaw reads as nullopt, not as 3.0.
    if (value.typeId() != QMetaType::Double) {
        return std::nullopt;
    }
    return value.toDouble();
}

void FakeUserDefaults::setNumber(const QString& key, double value) {
    m_values.insert(key, value);
    ++m_writes;
}

void FakeUserDefaults::removeValue(const QString& key) {
    m_values.remove(key);
    // Counted even when the key was absent.
    ++m_writes;
}

void FakeUserDefaults::reportUndecodable(const QString& key, const QString&) {
    m_undecodable.append(key);
}

} // namespace brisvel::testing
