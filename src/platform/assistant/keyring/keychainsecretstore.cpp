/*
 * Reads, writes and deletes keyring secrets as coroutines. Each operation makes one job, waits for
 * it in `run` and returns the job's outcome as a `Result`. The operation's own frame holds the
 * job, so the job outlives the wait and can still be asked for its data afterwards.
 */
#include "platform/assistant/keyring/keychainsecretstore.h"

#include <memory>
#include <qcoro/qcorosignal.h>
#include <qt6keychain/keychain.h>

namespace brisvel::platform {

namespace {

template <class Job>
std::unique_ptr<Job, void (*)(Job*)> makeJob(const QString& service, const QString& account) {
    // The waiting coroutine resumes from the job's own `finished` signal, so deleting the job
    // directly could destroy it while it is still emitting.
    std::unique_ptr<Job, void (*)(Job*)> job(new Job(service), [](Job* j) { j->deleteLater(); });
    // With automatic deletion the job would also free itself, and this pointer's deleter would
    // then touch a dead object.
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->setKey(account);
    return job;
}

template <class Job> QCoro::Task<SecretStore::Result> run(Job* job) {
    job->start();
    // The wait connects to the signal only here, so `finished` must come after `start` has
    // returned.
    co_await qCoro(job, &QKeychain::Job::finished);
    SecretStore::Result result;
    switch (job->error()) {
    case QKeychain::NoError:
        result.status = SecretStore::Result::Status::ok;
        break;
    case QKeychain::EntryNotFound:
        result.status = SecretStore::Result::Status::notFound;
        break;
    // Only this branch fills `errorCode`; a missing entry is a status of its own, not a failure.
    default:
        result.status = SecretStore::Result::Status::failed;
        result.errorCode = static_cast<int>(job->error());
        break;
    }
    co_return result;
}

} // namespace

QCoro::Task<SecretStore::Result> KeychainSecretStore::read(QString service, QString account) {
    auto job = makeJob<QKeychain::ReadPasswordJob>(service, account);
    Result result = co_await run(job.get());
    if (result.ok()) {
        result.secret = job->binaryData();
    }
    co_return result;
}

QCoro::Task<SecretStore::Result> KeychainSecretStore::write(QString service, QString account,
                                                            QByteArray secret) {
    auto job = makeJob<QKeychain::WritePasswordJob>(service, account);
    job->setBinaryData(secret);
    co_return co_await run(job.get());
}

QCoro::Task<SecretStore::Result> KeychainSecretStore::remove(QString service, QString account) {
    auto job = makeJob<QKeychain::DeletePasswordJob>(service, account);
    co_return co_await run(job.get());
}

} // namespace brisvel::platform
