/*
 * Checks which sound file a lookup returns for a given set of folders. Temporary folders take the
 * place of the app's own sounds and of the user and system data; a test adds empty files step by
 * step and asks again, so each answer shows which candidate wins. The last test turns to the
 * standard folders and looks inside the real files.
 */
#include "platform/alarms/soundlibrary.h"
#include "support/qtprinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using brisvel::platform::SoundLibrary;

namespace {

// Creates the missing parent folders and then an empty file, which is enough because these lookups
// go by name and place.
void touch(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

class SoundLibraryTest : public ::testing::Test {
protected:
    QString app(const QString& name) const { return QDir(appFolder.path()).filePath(name); }
    QString theme(const QTemporaryDir& data, const QString& file) const {
        return QDir(data.path()).filePath(QStringLiteral("sounds/freedesktop/stereo/") + file);
    }
    // Built anew at each call, so files added since the last one count. The missing folder is
    // listed first, so a lookup also has to get past it.
    SoundLibrary library() const {
        return SoundLibrary({missingFolder, appFolder.path()}, {userData.path(), systemData.path()});
    }

    QTemporaryDir appFolder;
    QTemporaryDir userData;
    QTemporaryDir systemData;
    QString missingFolder = QStringLiteral("/nonexistent/brisvel/sounds");
};

} // namespace

TEST_F(SoundLibraryTest, findsTheAppsOwnSoundsByTheirNamesOnly) {
    touch(app(QStringLiteral("campana.wav")));
    touch(app(QStringLiteral("other.wav")));
    EXPECT_EQ(library().appSound(QStringLiteral("campana.wav")), app(QStringLiteral("campana.wav")));
    EXPECT_FALSE(library().appSound(QStringLiteral("marimba.wav"))); // not there
    EXPECT_FALSE(library().appSound(QStringLiteral("other.wav")));   // not one of ours
    EXPECT_FALSE(library().appSound(QStringLiteral("../campana.wav")));
    EXPECT_EQ(library().alarmSound(QStringLiteral("campana.wav")), app(QStringLiteral("campana.wav")));
    // A named sound that is missing gives an empty string, although campana.wav is there to fall
    // back on.
    EXPECT_EQ(library().alarmSound(QStringLiteral("marimba.wav")), QString());
}

TEST_F(SoundLibraryTest, theDefaultIsTheDesktopsThemeSoundElseOurBell) {
    EXPECT_EQ(library().alarmSound(std::nullopt), QString());
    touch(app(QStringLiteral("campana.wav")));
    EXPECT_EQ(library().alarmSound(std::nullopt), app(QStringLiteral("campana.wav")));
    EXPECT_EQ(library().notificationSound(std::nullopt), app(QStringLiteral("campana.wav")));

    // One bell serves both kinds and outranks the app's own file; the more specific names added
    // next outrank it in turn.
    touch(theme(systemData, QStringLiteral("bell.oga")));
    EXPECT_EQ(library().alarmSound(std::nullopt), theme(systemData, QStringLiteral("bell.oga")));
    EXPECT_EQ(library().notificationSound(std::nullopt), theme(systemData, QStringLiteral("bell.oga")));

    touch(theme(systemData, QStringLiteral("alarm-clock-elapsed.oga")));
    touch(theme(systemData, QStringLiteral("message-new-instant.oga")));
    EXPECT_EQ(library().alarmSound(std::nullopt),
              theme(systemData, QStringLiteral("alarm-clock-elapsed.oga")));
    EXPECT_EQ(library().notificationSound(std::nullopt),
              theme(systemData, QStringLiteral("message-new-instant.oga")));

    // The user's data folder comes first.
    touch(theme(userData, QStringLiteral("alarm-clock-elapsed.wav")));
    EXPECT_EQ(library().alarmSound(std::nullopt), theme(userData, QStringLiteral("alarm-clock-elapsed.wav")));
}

TEST(SoundLibrary, theStandardLibraryHasAllSixSounds) {
    const SoundLibrary library = SoundLibrary::standard();
    for (const QString& name : SoundLibrary::kFileNames) {
        const auto path = library.appSound(name);
        ASSERT_TRUE(path) << name.toStdString();
        QFile file(*path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // A WAV file begins with the bytes RIFF, so an empty file under the right name would fail
        // here.
        EXPECT_TRUE(file.read(12).startsWith("RIFF")) << name.toStdString();
    }
}
