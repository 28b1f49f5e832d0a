#pragma once

#include <QByteArray>
#include <QString>
#ifndef Q_MOC_RUN
#include <qcoro/qcorotask.h>
#endif

namespace brisvel::platform {

// The desktop's keyring: one secret per service and account. Calls are asynchronous because the
// keyring may ask the user to unlock it.
class SecretStore {
public:
    struct Result {
        enum class Status { ok, notFound, failed };
        Status status = Status::failed;
        QByteArray secret; // read: the stored bytes
        int errorCode = 0; // failed: the keyring library's error number
        bool ok() const { return status == Status::ok; }
    };

    virtual ~SecretStore() = default;
    virtual QCoro::Task<Result> read(QString service, QString account) = 0;
    // Writes the secret in place of any earlier one; a failed write leaves the earlier one stored.
    virtual QCoro::Task<Result> write(QString service, QString account, QByteArray secret) = 0;
    // Removing a secret that is not there is ok or notFound, never failed.
    virtual QCoro::Task<Result> remove(QString service, QString account) = 0;
};

} // namespace brisvel::platform
