/*
 * Reads, writes and deletes one keyring entry and keeps a small state beside it that says whether
 * a key is there. The state starts as `notRead`; the first finished read, a successful save or a
 * removal moves it to `stored` or `absent`, and it never goes back. `load` is a read whose key is
 * thrown away, done just to settle that state. Changes go through `setState` and `setLastError`,
 * which store the new value before they signal, so a slot reads the new one.
 */
#include "services/assistant/groqkeystore.h"

#include "core/foundation/text.h"
#include "platform/assistant/keychainsecretstore.h"
#include "services/foundation/sharedinstance.h"

#include <algorithm>

namespace brisvel::services {

namespace {

// This pair addresses the entry in reading, writing and removing alike. With either one changed, a
// key already stored would no longer be found.
const QString kService = QString::fromLatin1(GroqKeyStore::kService);
const QString kAccount = QString::fromLatin1(GroqKeyStore::kAccount);

bool hasControlCharacter(const QString& text) {
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.category() == QChar::Other_Control; });
}

} // namespace

GroqKeyStore::GroqKeyStore(platform::SecretStore& secrets, QObject* parent)
    : QObject(parent), m_secrets(secrets) {}

GroqKeyStore& GroqKeyStore::shared() {
    return SharedInstance<GroqKeyStore>::get();
}

std::function<std::unique_ptr<GroqKeyStore>()> GroqKeyStore::defaultSharedFactory() {
    // The keyring object is made on the first call of the factory, not when the factory is handed
    // out, and later calls reuse it.
    return [] {
        // Lives as long as the process, like the shared instance that uses it.
        static platform::KeychainSecretStore* keyring = new platform::KeychainSecretStore();
        return std::make_unique<GroqKeyStore>(*keyring);
    };
}

std::optional<bool> GroqKeyStore::hasKey() const {
    if (m_state == KeyState::notRead) {
        return std::nullopt;
    }
    return m_state == KeyState::stored;
}

void GroqKeyStore::setState(KeyState state) {
    if (m_state != state) {
        m_state = state;
        emit hasKeyChanged();
    }
}

void GroqKeyStore::setLastError(std::optional<QString> error) {
    if (m_lastError != error) {
        m_lastError = std::move(error);
        emit lastErrorChanged();
    }
}

QCoro::Task<> GroqKeyStore::load() {
    if (m_state == KeyState::notRead) {
        co_await readKey();
    }
}

QCoro::Task<std::optional<std::string>> GroqKeyStore::readKey() {
    const platform::SecretStore::Result result = co_await m_secrets.read(kService, kAccount);
    std::optional<std::string> key;
    if (result.ok() && !result.secret.isEmpty()) {
        std::string bytes = result.secret.toStdString();
        if (core::text::isValidUtf8(bytes)) {
            key = std::move(bytes);
        }
    }
    // Tested after the wait, because a save or removal may have settled the state meanwhile and
    // its answer is newer. It also means that a later failed read returns no key but leaves
    // `hasKey` true.
    if (m_state == KeyState::notRead) {
        setState(key ? KeyState::stored : KeyState::absent);
    }
    co_return key;
}

QCoro::Task<bool> GroqKeyStore::save(QString key) {
    // Both checks below and the write use the trimmed text, so white space around a pasted key
    // does no harm.
    const QString trimmed = QString::fromStdString(core::text::trimmed(key.toStdString()));
    // A blank key returns false without a message, and an earlier `lastError` stays.
    if (trimmed.isEmpty()) {
        co_return false;
    }
    if (hasControlCharacter(trimmed)) {
        setLastError(
            QStringLiteral("La clave no puede contener saltos de línea ni otros caracteres de control. "
                           "Cópiala de nuevo sin ellos."));
        co_return false;
    }
    const platform::SecretStore::Result result =
        co_await m_secrets.write(kService, kAccount, trimmed.toUtf8());
    if (result.ok()) {
        // The state changes first, so a slot on `hasKeyChanged` can still see the old error.
        setState(KeyState::stored);
        setLastError(std::nullopt);
    } else {
        setLastError(
            QStringLiteral("No se pudo guardar la clave en el llavero (error %1).").arg(result.errorCode));
    }
    co_return result.ok();
}

QCoro::Task<> GroqKeyStore::remove() {
    co_await m_secrets.remove(kService, kAccount);
    setState(KeyState::absent);
    setLastError(std::nullopt);
}

} // namespace brisvel::services
