// Runs one operation of the API key store against the desktop keyring this process finds on its
// session bus, and prints the outcome. Keyring tests start it once per step, each time with a fresh
// process: the keyring client library keeps the first bus connection it makes for the whole process.
//
//   keyring_key_store save <key>   prints "saved" or "failed <lastError>"
//   keyring_key_store read         prints "key <hex of the key>" or "none"
//   keyring_key_store remove       prints "removed"
#include "platform/assistant/modulesecretstore.h"
#include "services/assistant/groqkeystore.h"

#include <QCoreApplication>
#include <QTextStream>
#include <qcoro/qcorotask.h>

using namespace brisvel;

namespace {

QCoro::Task<QString> run(services::GroqKeyStore& store, QStringList arguments) {
    const QString command = arguments.value(1);
    if (command == QLatin1String("save") && arguments.size() == 3) {
        const bool saved = co_await store.save(arguments[2]);
        co_return saved ? QStringLiteral("saved")
                        : QStringLiteral("failed ") + store.lastError().value_or(QString());
    }
    if (command == QLatin1String("read")) {
        const auto key = co_await store.readKey();
        co_return key ? QStringLiteral("key ") + QString::fromLatin1(QByteArray::fromStdString(*key).toHex())
                      : QStringLiteral("none");
    }
    if (command == QLatin1String("remove")) {
        co_await store.remove();
        co_return QStringLiteral("removed");
    }
    co_return QStringLiteral("usage: keyring_key_store save <key> | read | remove");
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The keyring module as the app loads it.
    platform::ModuleSecretStore secrets({QStringLiteral(BRISVEL_KEYRING_MODULE_DIR)});
    services::GroqKeyStore store(secrets);
    const QString outcome = QCoro::waitFor(run(store, QCoreApplication::arguments()));
    QTextStream(stdout) << outcome << Qt::endl;
    return outcome.startsWith(QLatin1String("usage")) ? 2 : 0;
}
