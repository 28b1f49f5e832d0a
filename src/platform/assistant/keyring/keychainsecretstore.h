#pragma once

#include "platform/assistant/secretstore.h"

namespace brisvel::platform {

// SecretStore on QtKeychain over the Secret Service. There is no plain-file fallback: without a
// keyring every call fails.
class KeychainSecretStore final : public SecretStore {
public:
    QCoro::Task<Result> read(QString service, QString account) override;
    QCoro::Task<Result> write(QString service, QString account, QByteArray secret) override;
    QCoro::Task<Result> remove(QString service, QString account) override;
};

} // namespace brisvel::platform
