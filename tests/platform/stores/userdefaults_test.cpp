#include "platform/stores/settingsuserdefaults.h"
#include "support/filemode.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using brisvel::platform::SettingsUserDefaults;
using brisvel::testing::fileMode;

namespace {
class SettingsUserDefaultsTest : public ::testing::Test {
protected:
    QTemporaryDir m_dir;
    QString path() const { return m_dir.path() + QStringLiteral("/config/brisvel/defaults.conf"); }
};
} // namespace

TEST_F(SettingsUserDefaultsTest, valuesSurviveANewInstanceAndKeepTheirKind) {
    const QByteArray json = R"({"current":{},"acknowledged":{"a|1":5.5}})";
    const QByteArray binary("\x00\xff\n=[]\\", 8);
    {
        SettingsUserDefaults defaults(path());
        defaults.setData(QStringLiteral("calendarEventRings.v1"), json);
        defaults.setData(QStringLiteral("odd/key with spaces"), binary);
        defaults.setNumber(QStringLiteral("reminderActionSheet.contentHeight"), 412.5);
        defaults.setData(QStringLiteral("gone"), "x");
        defaults.removeValue(QStringLiteral("gone"));
    }
    SettingsUserDefaults reopened(path());
    EXPECT_EQ(reopened.data(QStringLiteral("calendarEventRings.v1")), json);
    EXPECT_EQ(reopened.data(QStringLiteral("odd/key with spaces")), binary);
    EXPECT_EQ(reopened.number(QStringLiteral("reminderActionSheet.contentHeight")), 412.5);
    // A number is not bytes, bytes are not a number, and missing keys give nothing.
    EXPECT_FALSE(reopened.data(QStringLiteral("reminderActionSheet.contentHeight")));
    EXPECT_FALSE(reopened.number(QStringLiteral("calendarEventRings.v1")));
    EXPECT_FALSE(reopened.data(QStringLiteral("gone")));
    EXPECT_FALSE(reopened.data(QStringLiteral("appSettings.v1")));
}

TEST_F(SettingsUserDefaultsTest, fileIsPrivateToItsOwner) {
    SettingsUserDefaults defaults(path());
    defaults.setData(QStringLiteral("appSettings.v1"), "{}");
    EXPECT_EQ(fileMode(path()), 0600);
    EXPECT_EQ(fileMode(QFileInfo(path()).absolutePath()), 0700);
}

TEST(SettingsUserDefaults, standardPathIsInTheXdgConfigFolder) {
    const QString config = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"));
    ASSERT_FALSE(config.isEmpty());
    EXPECT_TRUE(SettingsUserDefaults::standardFilePath().startsWith(config + QLatin1Char('/')));
    EXPECT_TRUE(SettingsUserDefaults::standardFilePath().endsWith(QStringLiteral("/defaults.conf")));
}
