#pragma once

#include "platform/assistant/secretstore.h"

#include <QStringList>
#include <memory>

class QLibrary;

namespace brisvel::platform {

class Logger;

// The function the keyring module exports, by this name: a new store the caller owns.
using SecretStoreFactory = SecretStore* (*)();
inline constexpr const char* kSecretStoreFactoryName = "brisvel_create_secret_store";

// The desktop keyring of the keyring module (the keyring client library), loaded at the first call
// rather than at every start. The module is looked for in the folders given, in order. When it cannot be
// loaded, the reason is logged once ("Sin llavero: ...") and every call fails as when the desktop has no
// keyring.
class ModuleSecretStore final : public SecretStore {
public:
    static constexpr const char* kModuleName = "brisvel-keyring";
    // The keyring library's number for "no keyring service available", given by every call without
    // the module.
    static constexpr int kNoKeyringErrorCode = 5;

    // `logger` (may be null) hears why the module could not be loaded.
    explicit ModuleSecretStore(QStringList folders, Logger* logger = nullptr);
    ~ModuleSecretStore() override;
    ModuleSecretStore(const ModuleSecretStore&) = delete;
    ModuleSecretStore& operator=(const ModuleSecretStore&) = delete;

    // The folders of this installation: next to the executable (a build tree), then the app's library
    // folder of the install layout.
    static QStringList standardFolders();

    QCoro::Task<Result> read(QString service, QString account) override;
    QCoro::Task<Result> write(QString service, QString account, QByteArray secret) override;
    QCoro::Task<Result> remove(QString service, QString account) override;

    // Whether the module has been loaded (false before the first call, and when it could not be).
    bool isLoaded() const { return m_store != nullptr; }
    // Why the module could not be loaded, in Spanish, to follow "Sin llavero: " (empty when it was, or
    // was not tried yet).
    const QString& loadError() const { return m_loadError; }

private:
    SecretStore* store();

    QStringList m_folders;
    Logger* m_logger;
    bool m_tried = false;
    QString m_loadError;
    std::shared_ptr<QLibrary> m_library; // never unloaded: jobs it started may still be queued
    std::unique_ptr<SecretStore> m_store;
};

} // namespace brisvel::platform
