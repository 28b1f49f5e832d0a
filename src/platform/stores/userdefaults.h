#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace brisvel::platform {

// Small values kept by key across launches: bytes (the JSON of the settings and of the calendar-ring
// bookkeeping) and numbers (measured sizes of screens).
class UserDefaults {
public:
    virtual ~UserDefaults();

    // The bytes stored under the key; absent when nothing is stored or the value is not bytes.
    virtual std::optional<QByteArray> data(const QString& key) const = 0;
    virtual void setData(const QString& key, const QByteArray& value) = 0;
    // The number stored under the key; absent when nothing is stored or the value is not a number.
    virtual std::optional<double> number(const QString& key) const = 0;
    virtual void setNumber(const QString& key, double value) = 0;
    virtual void removeValue(const QString& key) = 0;

    // The value stored under the key is there but does not decode as what its reader stores (settings
    // JSON that does not parse, say): the stored values count as damaged, so a copy of them is kept
    // before anything replaces them, and that value is left out of what replaces them. `problem` says
    // why, for the log (never the value itself).
    virtual void reportUndecodable(const QString& key, const QString& problem) = 0;
};

} // namespace brisvel::platform
