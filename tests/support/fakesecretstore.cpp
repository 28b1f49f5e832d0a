/*
 * Keeps secrets in a map and handles each request in the same order: count the call, return the
 * failure code set for that kind of call if there is one, and only then touch the map. A failure
 * code stays in force until the test clears it. The secret and setSecret methods go straight to
 * the map, so a test can inspect or prepare it without changing a count or meeting a failure.
 */
#include "support/fakesecretstore.h"

namespace brisvel::testing {

namespace {
// The newline keeps the parts apart: "ab" with "c" and "a" with "bc" would share a key if simply
// joined.
QString slot(const QString& service, const QString& account) {
    return service + QLatin1Char('\n') + account;
}
platform::SecretStore::Result failure(int code) {
    return {platform::SecretStore::Result::Status::failed, {}, code};
}
} // namespace

QCoro::Task<platform::SecretStore::Result> FakeSecretStore::read(QString service, QString account) {
    ++reads;
    if (failReads) {
        co_return failure(*failReads);
    }
    const auto it = m_secrets.constFind(slot(service, account));
    if (it == m_secrets.constEnd()) {
        co_return Result{Result::Status::notFound, {}, 0};
    }
    co_return Result{Result::Status::ok, *it, 0};
}

QCoro::Task<platform::SecretStore::Result> FakeSecretStore::write(QString service, QString account,
                                                                  QByteArray secret) {
    ++writes;
    if (failWrites) {
        co_return failure(*failWrites);
    }
    m_secrets.insert(slot(service, account), secret);
    co_return Result{Result::Status::ok, {}, 0};
}

QCoro::Task<platform::SecretStore::Result> FakeSecretStore::remove(QString service, QString account) {
    ++removals;
    if (failRemovals) {
        co_return failure(*failRemovals);
    }
    const bool removed = m_secrets.remove(slot(service, account)) > 0;
    co_return Result{removed ? Result::Status::ok : Result::Status::notFound, {}, 0};
}

std::optional<QByteArray> FakeSecretStore::secret(const QString& service, const QString& account) const {
    const auto it = m_secrets.constFind(slot(service, account));
    if (it == m_secrets.constEnd()) {
        return std::nullopt;
    }
    return *it;
}

void FakeSecretStore::setSecret(const QString& service, const QString& account, const QByteArray& secret) {
    m_secrets.insert(slot(service, account), secret);
}

} // namespace brisvel::testing
