#pragma once

#include "platform/assistant/secretstore.h"

#include <QMap>
#include <optional>

namespace brisvel::testing {

// A keyring in memory. A failure code makes the next calls of that kind fail with it, leaving the
// stored secrets as they were; every call is counted.
class FakeSecretStore final : public platform::SecretStore {
public:
    QCoro::Task<Result> read(QString service, QString account) override;
    QCoro::Task<Result> write(QString service, QString account, QByteArray secret) override;
    QCoro::Task<Result> remove(QString service, QString account) override;

    std::optional<QByteArray> secret(const QString& service, const QString& account) const;
    void setSecret(const QString& service, const QString& account, const QByteArray& secret);

    std::optional<int> failReads;
    std::optional<int> failWrites;
    std::optional<int> failRemovals;
    int reads = 0;
    int writes = 0;
    int removals = 0;

private:
    QMap<QString, QByteArray> m_secrets; // "service\naccount" -> secret
};

} // namespace brisvel::testing
