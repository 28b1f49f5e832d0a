#pragma once

#include "platform/assistant/secretstore.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#ifndef Q_MOC_RUN
#include <qcoro/qcorotask.h>
#endif

namespace brisvel::services {

// Keeps the user's API key of the speech and language service in the desktop's keyring (service
// "BrisvelReminders.groq", account "apiKey") and tells the screens whether one is stored. The key is
// never held by this object, logged or written anywhere else: every operation reads it afresh.
//
// The keyring is first read when a screen or an operation needs it (`load`, `readKey`), never at
// construction, so a hidden start at login raises no unlock prompt.
class GroqKeyStore : public QObject {
    Q_OBJECT

public:
    static constexpr const char* kService = "BrisvelReminders.groq";
    static constexpr const char* kAccount = "apiKey";
    static constexpr const char* kMissingSharedFactoryMessage = "GroqKeyStore::shared() has no factory";

    enum class KeyState { notRead, stored, absent };

    explicit GroqKeyStore(platform::SecretStore& secrets, QObject* parent = nullptr);

    // The shared instance, over the desktop's keyring. Creating it reads nothing.
    static GroqKeyStore& shared();
    static std::function<std::unique_ptr<GroqKeyStore>()> defaultSharedFactory();

    KeyState keyState() const { return m_state; }
    // Whether a readable key was stored at the last read or write; absent before the first read.
    std::optional<bool> hasKey() const;
    // The Spanish message of the last refused or failed save; cleared by a successful save or a removal.
    const std::optional<QString>& lastError() const { return m_lastError; }

    // Reads the keyring once, if it was not read yet, to settle `hasKey`.
    QCoro::Task<> load();
    // The stored key: absent when the keyring fails, holds nothing, or holds empty or non-UTF-8 bytes.
    // Settles `hasKey` when it was not read yet; changes nothing else.
    QCoro::Task<std::optional<std::string>> readKey();
    // Stores the key trimmed of white space, in place of the old one. A blank key changes nothing; a key
    // holding control characters is refused. A failed write keeps the old key and `hasKey` as they were
    // and sets `lastError`. Returns whether this key was stored.
    QCoro::Task<bool> save(QString key);
    // Deletes the stored key; `hasKey` becomes false and `lastError` is cleared whatever the keyring says.
    QCoro::Task<> remove();

signals:
    void hasKeyChanged();
    void lastErrorChanged();

private:
    void setState(KeyState state);
    void setLastError(std::optional<QString> error);

    platform::SecretStore& m_secrets;
    KeyState m_state = KeyState::notRead;
    std::optional<QString> m_lastError;
};

} // namespace brisvel::services
