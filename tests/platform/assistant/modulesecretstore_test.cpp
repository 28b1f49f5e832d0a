// The keyring from its module: without it every call fails as when the desktop has no keyring, and the
// log says why once. (The module against a real keyring: groqkeystore_keyring_test.)
#include "platform/assistant/modulesecretstore.h"
#include "support/recordinglogger.h"
#include "support/runtask.h"
#include "support/unloadablemodule.h"

#include <gtest/gtest.h>

using namespace brisvel;
namespace bt = brisvel::testing;
using platform::ModuleSecretStore;
using platform::SecretStore;

// Each case hands the store a different set of folders from which the module cannot be loaded,
// with the message expected for it. A caller cannot tell a missing module from a broken one by the
// result, only by the log.
TEST(ModuleSecretStore, aMissingOrBrokenModuleIsNoKeyringAndIsLoggedOnce) {
    const brisvel::testing::UnloadableModuleFolders folders(QStringLiteral("brisvel-keyring.so"));
    ASSERT_TRUE(folders.ready());
    for (const auto& c :
         folders.cases(QStringLiteral("Sin llavero: falta el módulo del llavero en esta instalación."),
                       QStringLiteral("Sin llavero: no se pudo cargar el módulo del llavero ("),
                       QStringLiteral(BRISVEL_KEYRING_MODULE_DIR))) {
        // Made anew for each case, together with the store, so that the count of one entry below
        // belongs to this case alone.
        bt::RecordingLogger logger(QStringLiteral("BrisvelReminders"), QStringLiteral("assistant"));
        ModuleSecretStore store(c.folders, &logger);
        EXPECT_TRUE(logger.entries().isEmpty()); // nothing is tried before the first call
        // Values in braces are evaluated in order, so the read is the first call to need the
        // module. The write and the remove then have to fail in the same way without logging
        // again.
        const SecretStore::Result results[] = {
            bt::runTask(store.read(QStringLiteral("s"), QStringLiteral("a"))),
            bt::runTask(store.write(QStringLiteral("s"), QStringLiteral("a"), "secret")),
            bt::runTask(store.remove(QStringLiteral("s"), QStringLiteral("a"))),
        };
        for (const SecretStore::Result& result : results) {
            EXPECT_EQ(result.status, SecretStore::Result::Status::failed);
            EXPECT_EQ(result.errorCode, ModuleSecretStore::kNoKeyringErrorCode);
            EXPECT_TRUE(result.secret.isEmpty());
        }
        EXPECT_FALSE(store.isLoaded());
        // Stops the test here if the count is wrong, since front() below needs an entry to exist.
        ASSERT_EQ(logger.entries().size(), 1);
        EXPECT_EQ(logger.entries().front().level, platform::Logger::Level::error);
        EXPECT_TRUE(logger.entries().front().message.startsWith(c.message))
            << logger.entries().front().message.toStdString();
    }
}
