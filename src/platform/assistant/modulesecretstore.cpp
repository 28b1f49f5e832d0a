/*
 * Forwards keyring calls to a store that a separately loaded module creates. The three operations
 * all go through store(), which tries the load on the first call and afterwards hands back the
 * same pointer, null if that attempt failed. With a null pointer the caller gets the failed result
 * built by noKeyring instead of an exception.
 */
#include "platform/assistant/modulesecretstore.h"

#include "platform/foundation/logger.h"
#include "platform/foundation/modulefile.h"

#include <QLibrary>

namespace brisvel::platform {

namespace {

const char* const kMissingKeyringModule = "falta el módulo del llavero en esta instalación.";
const char* const kBrokenKeyringModule = "no se pudo cargar el módulo del llavero (%1).";

SecretStore::Result noKeyring() {
    SecretStore::Result result;
    result.status = SecretStore::Result::Status::failed;
    result.errorCode = ModuleSecretStore::kNoKeyringErrorCode;
    return result;
}

} // namespace

ModuleSecretStore::ModuleSecretStore(QStringList folders, Logger* logger)
    : m_folders(std::move(folders)), m_logger(logger) {}

ModuleSecretStore::~ModuleSecretStore() = default;

QStringList ModuleSecretStore::standardFolders() {
    return standardModuleFolders();
}

SecretStore* ModuleSecretStore::store() {
    if (m_tried) {
        return m_store.get();
    }
    // Set before the attempt, so a failed load is not retried and the error below is logged at
    // most once per object.
    m_tried = true;
    ModuleFunction loaded = loadModuleFunction(m_folders, kModuleName, kSecretStoreFactoryName);
    m_loadError = loaded.problemText(kMissingKeyringModule, kBrokenKeyringModule);
    if (loaded.problem == ModuleFunction::Problem::none) {
        // The store's code lives in the library, so the handle is kept before the factory runs.
        // m_library is declared ahead of m_store, which means the store is destroyed first.
        m_library = std::move(loaded.library);
        m_store.reset(reinterpret_cast<SecretStoreFactory>(loaded.function)());
    }
    if (!m_loadError.isEmpty() && m_logger != nullptr) {
        m_logger->error(u"Sin llavero: %{public}s", {m_loadError});
    }
    return m_store.get();
}

QCoro::Task<SecretStore::Result> ModuleSecretStore::read(QString service, QString account) {
    if (SecretStore* keyring = store()) {
        co_return co_await keyring->read(std::move(service), std::move(account));
    }
    co_return noKeyring();
}

QCoro::Task<SecretStore::Result> ModuleSecretStore::write(QString service, QString account,
                                                          QByteArray secret) {
    if (SecretStore* keyring = store()) {
        co_return co_await keyring->write(std::move(service), std::move(account), std::move(secret));
    }
    co_return noKeyring();
}

QCoro::Task<SecretStore::Result> ModuleSecretStore::remove(QString service, QString account) {
    if (SecretStore* keyring = store()) {
        co_return co_await keyring->remove(std::move(service), std::move(account));
    }
    co_return noKeyring();
}

} // namespace brisvel::platform
