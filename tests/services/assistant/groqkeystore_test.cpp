/*
 * Checks how GroqKeyStore reads, saves and removes one key, with a fake secret store behind it.
 * Tests seed the fake, run each asynchronous call to its end with runTask, then compare the
 * store's state with the fake's contents and its counts of reads, writes and removals. The counts
 * show what returned values cannot: that a refused key was never written, or that a save did not
 * remove the old key first.
 */
#include "services/assistant/groqkeystore.h"
#include "support/fakesecretstore.h"
#include "support/runtask.h"
#include "support/signalcounter.h"

#include <gtest/gtest.h>

using namespace brisvel;
namespace bt = brisvel::testing;
using bt::runTask;
using services::GroqKeyStore;

namespace {

// Must match the pair GroqKeyStore itself uses: a key seeded under another pair would not be
// found.
const QString kService = QStringLiteral("BrisvelReminders.groq");
const QString kAccount = QStringLiteral("apiKey");

class GroqKeyStoreTest : public ::testing::Test {
protected:
    // Declared before store, which is built from it and, as members go in reverse order, destroyed
    // first.
    bt::FakeSecretStore secrets;
    GroqKeyStore store{secrets};
};

} // namespace

TEST_F(GroqKeyStoreTest, readsNothingUntilAskedAndThenSettlesHasKey) {
    secrets.setSecret(kService, kAccount, "gsk_abc");
    EXPECT_EQ(store.keyState(), GroqKeyStore::KeyState::notRead);
    EXPECT_FALSE(store.hasKey());
    EXPECT_EQ(secrets.reads, 0);
    runTask(store.load());
    EXPECT_EQ(store.hasKey(), true);
    EXPECT_EQ(secrets.reads, 1);
    runTask(store.load()); // read once only
    EXPECT_EQ(secrets.reads, 1);
    // Every readKey reads afresh.
    EXPECT_EQ(runTask(store.readKey()), "gsk_abc");
    EXPECT_EQ(secrets.reads, 2);
}

TEST_F(GroqKeyStoreTest, unreadableKeysReadAsNone) {
    // Nothing stored, an empty value, and bytes that are not UTF-8: 0xC3 opens a two-byte
    // sequence, but 0x28 cannot continue one.
    const std::optional<QByteArray> cases[] = {std::nullopt, QByteArray(), QByteArray("\xC3\x28", 2)};
    for (const auto& bytes : cases) {
        bt::FakeSecretStore fresh;
        if (bytes) {
            fresh.setSecret(kService, kAccount, *bytes);
        }
        GroqKeyStore keys(fresh);
        EXPECT_FALSE(runTask(keys.readKey()));
        EXPECT_EQ(keys.hasKey(), false);
    }
    bt::FakeSecretStore failing;
    // A key is stored, so the empty answer can only come from the failing read.
    failing.setSecret(kService, kAccount, "gsk_x");
    failing.failReads = 7;
    GroqKeyStore keys(failing);
    EXPECT_FALSE(runTask(keys.readKey()));
    EXPECT_EQ(keys.hasKey(), false);
    // Stored keys come back as stored, untrimmed.
    bt::FakeSecretStore spaced;
    spaced.setSecret(kService, kAccount, " gsk_y ");
    GroqKeyStore spacedKeys(spaced);
    EXPECT_EQ(runTask(spacedKeys.readKey()), " gsk_y ");
}

TEST_F(GroqKeyStoreTest, saveTrimsAndReplacesInPlace) {
    secrets.setSecret(kService, kAccount, "gsk_old");
    bt::SignalCounter changes(&store, &GroqKeyStore::hasKeyChanged);
    // Trimming comes before the check for control characters: this line break at the end is
    // dropped, while one inside a key gets the key refused.
    EXPECT_TRUE(runTask(store.save(QStringLiteral("  gsk_new \n"))));
    EXPECT_EQ(secrets.secret(kService, kAccount), "gsk_new");
    EXPECT_EQ(store.hasKey(), true);
    EXPECT_FALSE(store.lastError());
    EXPECT_EQ(secrets.removals, 0); // never deleted first
    EXPECT_EQ(changes.count(), 1);
}

TEST_F(GroqKeyStoreTest, blankKeysChangeNothing) {
    secrets.setSecret(kService, kAccount, "gsk_old");
    runTask(store.load());
    EXPECT_FALSE(runTask(store.save(QStringLiteral(" \n\t "))));
    EXPECT_EQ(secrets.writes, 0);
    EXPECT_EQ(store.hasKey(), true);
    // A blank key is turned down without an error, so the returned false is the only sign of it.
    EXPECT_FALSE(store.lastError());
    EXPECT_EQ(secrets.secret(kService, kAccount), "gsk_old");
}

TEST_F(GroqKeyStoreTest, keysWithControlCharactersAreRefused) {
    // Each control character stands inside the key, where trimming cannot reach it. U+0085 lies
    // above ASCII, so a check for codes below 0x20 alone would let it through.
    for (const QString& key : {QStringLiteral("gsk_a\r\nX-Forged: 1"), QStringLiteral("gsk_a\nb"),
                               QString(QStringLiteral("gsk_a")) + QChar(0) + QStringLiteral("b"),
                               QStringLiteral("gsk_a\u0085b")}) {
        EXPECT_FALSE(runTask(store.save(key)));
        ASSERT_TRUE(store.lastError());
        EXPECT_EQ(*store.lastError(),
                  QStringLiteral("La clave no puede contener saltos de línea ni otros caracteres "
                                 "de control. Cópiala de nuevo sin ellos."));
        // Each key tried here starts with gsk_, so finding that in the message would mean it
        // quotes the key.
        EXPECT_FALSE(store.lastError()->contains(QStringLiteral("gsk_")));
    }
    EXPECT_EQ(secrets.writes, 0);
}

TEST_F(GroqKeyStoreTest, aFailedSaveKeepsTheOldKey) {
    secrets.setSecret(kService, kAccount, "gsk_old");
    runTask(store.load());
    secrets.failWrites = -25;
    EXPECT_FALSE(runTask(store.save(QStringLiteral("gsk_new"))));
    EXPECT_EQ(store.lastError(), QStringLiteral("No se pudo guardar la clave en el llavero (error -25)."));
    EXPECT_EQ(store.hasKey(), true);
    EXPECT_EQ(secrets.secret(kService, kAccount), "gsk_old");
    // Deleting before writing would have lost gsk_old when the write failed.
    EXPECT_EQ(secrets.removals, 0);

    secrets.failWrites.reset();
    EXPECT_TRUE(runTask(store.save(QStringLiteral("gsk_new"))));
    EXPECT_FALSE(store.lastError());
}

TEST_F(GroqKeyStoreTest, removeClearsStateEvenWhenNothingIsStoredOrItFails) {
    // The failed save leaves an error and nothing stored, so remove has only the error to clear.
    secrets.failWrites = 5;
    runTask(store.save(QStringLiteral("gsk_x")));
    ASSERT_TRUE(store.lastError());
    runTask(store.remove());
    EXPECT_EQ(store.hasKey(), false);
    EXPECT_FALSE(store.lastError());

    secrets.setSecret(kService, kAccount, "gsk_y");
    secrets.failRemovals = 3;
    runTask(store.remove());
    EXPECT_EQ(store.hasKey(), false);
}
