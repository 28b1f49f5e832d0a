/*
 * Checks how Logger fills placeholders and how the rendered line is delivered, either to a
 * RecordingLogger's entries or through Qt's message system by QtLogger. Rendering is tested
 * directly first, then through error on both loggers.
 */
#include "platform/foundation/logger.h"
#include "support/recordinglogger.h"

#include <QtGlobal>
#include <gtest/gtest.h>

using brisvel::platform::Logger;
using brisvel::platform::QtLogger;
using brisvel::testing::RecordingLogger;

TEST(Logger, renderFillsPlaceholdersInOrderAndHidesPrivateArguments) {
    struct Case {
        const char* format;
        QStringList arguments;
        const char* expected;
    };
    // A private placeholder still uses up its argument: in the last case "b" is consumed but
    // hidden, so the third placeholder gets "c". A placeholder with no argument left becomes empty
    // text, while "% " and "%d" stay as written and their spare argument is ignored.
    const Case cases[] = {
        {"Error al guardar recordatorios: %{public}s",
         {"disco lleno"},
         "Error al guardar recordatorios: disco lleno"},
        {"No se pudo programar «%{private}s»: %{public}s",
         {"Cita médica", "sin espacio"},
         "No se pudo programar «<private>»: sin espacio"},
        {"%{public}s y %{public}s", {"uno"}, "uno y "},
        {"100% seguro %d", {"x"}, "100% seguro %d"},
        {"%{public}s%{private}s%{public}s", {"a", "b", "c"}, "a<private>c"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Logger::render(QString::fromUtf8(c.format), c.arguments), QString::fromUtf8(c.expected))
            << c.format;
    }
}

TEST(Logger, errorWritesTheRenderedLineAtErrorLevel) {
    RecordingLogger logger(QStringLiteral("BrisvelReminders"), QStringLiteral("alarms"));
    logger.error(u"Permiso de alarmas: %{public}s", {QStringLiteral("denegado")});
    // Stops the test here on a wrong count, since front() on an empty list is undefined.
    ASSERT_EQ(logger.entries().size(), 1);
    EXPECT_EQ(logger.entries().front().level, Logger::Level::error);
    EXPECT_EQ(logger.entries().front().message, QStringLiteral("Permiso de alarmas: denegado"));
}

namespace {
struct Captured {
    QtMsgType type;
    QString category;
    QString message;
};
// A Qt message handler is a plain function pointer and cannot carry state, so capture reaches the
// test's list through this.
QList<Captured>* g_captured = nullptr;

void capture(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (g_captured != nullptr) {
        // fromUtf8 copies the category text, so the entry stays valid after the logger is
        // destroyed.
        g_captured->append({type, QString::fromUtf8(context.category), message});
    }
}
} // namespace

TEST(QtLogger, writesCriticalMessagesToTheSubsystemCategory) {
    QList<Captured> captured;
    g_captured = &captured;
    const QtMessageHandler previous = qInstallMessageHandler(capture);
    {
        QtLogger logger(QStringLiteral("BrisvelReminders"), QStringLiteral("store"));
        logger.error(u"No se pudo programar «%{private}s»: %{public}s",
                     {QStringLiteral("Pagar alquiler"), QStringLiteral("límite")});
    }
    // Restored before the pointer is cleared and ahead of the ASSERT, whose early return would
    // otherwise leave capture installed for later tests.
    qInstallMessageHandler(previous);
    g_captured = nullptr;

    ASSERT_EQ(captured.size(), 1);
    EXPECT_EQ(captured.front().type, QtCriticalMsg);
    EXPECT_EQ(captured.front().category, QStringLiteral("BrisvelReminders.store"));
    EXPECT_EQ(captured.front().message, QStringLiteral("No se pudo programar «<private>»: límite"));
}
