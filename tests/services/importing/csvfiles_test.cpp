/*
 * Checks the import and export of CSV files on real files in a temporary folder. An import gives
 * either a preview or a message in Spanish, and messageOf reduces both to a string that can be
 * compared. Exports are judged by the returned result and by what is left in the folder. Each test
 * has a fixture of its own, and so a fresh folder that goes away with it.
 */
#include "services/importing/csvfiles.h"
#include "support/civildate.h"
#include "support/filemode.h"
#include "support/otheruser.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace brisvel;
using brisvel::services::CSVFiles;

namespace {

class CSVFilesTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return QDir(m_dir.path()).filePath(name); }
    // ASSERT_TRUE leaves only this helper, not the test that called it: after a failed open the
    // test is marked as failed but runs on. The file is closed on return, so its bytes are written
    // out before the test reads them.
    void writeFile(const QString& name, const QByteArray& bytes) const {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // A file that cannot be opened gives the same empty bytes as an empty one.
    QByteArray fileBytes(const QString& name) const {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir m_dir;
    const core::Calendar m_calendar{"Europe/Madrid", "es_ES", 2};
};

// get_if gives null for a preview, so an unexpected one shows up as readable text in the failure,
// where std::get would throw.
std::string messageOf(const core::CSVImportFlow::Outcome& outcome) {
    const auto* message = std::get_if<std::string>(&outcome);
    return message != nullptr ? *message : "(a preview)";
}

} // namespace

TEST_F(CSVFilesTest, aChosenFileBecomesAPreviewNamedAfterIt) {
    writeFile(QStringLiteral("Mis tareas.csv"), "Nombre;Vence\nPagar luz;2025-03-14 09:00\n");
    const auto outcome =
        CSVFiles::importFile(path(QStringLiteral("Mis tareas.csv")), test::utcDate(2025, 3, 10), m_calendar);
    const auto* preview = std::get_if<core::ImportPreview>(&outcome);
    ASSERT_NE(preview, nullptr) << messageOf(outcome);
    EXPECT_EQ(preview->fileName, "Mis tareas.csv");
    ASSERT_EQ(preview->result.entries.size(), 1u);
    // The row names no time zone, so 09:00 is taken in the calendar's own: Madrid in March before
    // summer time, which is 08:00 UTC.
    EXPECT_EQ(preview->result.entries[0].reminder.dueDate, *m_calendar.date(2025, 3, 14, 9, 0));
}

TEST_F(CSVFilesTest, filesThatCannotBeReadGiveTheirReasonsInSpanish) {
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("carpeta.csv")));
    // mkfifo takes raw bytes, so the accented name has to be encoded as QFile does it, or the
    // import would look for another name.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path(QStringLiteral("tubería.csv"))).constData(), 0600), 0);
    writeFile(QStringLiteral("vacío.csv"), "");
    writeFile(QStringLiteral("binario.csv"), QByteArray("\x81\x8D\x8F", 3));
    // Sparse: no disk space is used, yet reading it whole would take the memory it names.
    writeFile(QStringLiteral("enorme.csv"), "Pagar luz,14/03/2025\n");
    // One byte over the limit is refused; the next test reads a file of exactly the limit.
    ASSERT_TRUE(QFile::resize(path(QStringLiteral("enorme.csv")), CSVFiles::kMaxFileBytes + 1));
    struct Case {
        const char* name;
        const char* message;
    };
    const Case cases[] = {
        {"no está.csv", "No se pudo abrir el archivo «no está.csv» porque no existe."},
        {"carpeta.csv", "No se pudo abrir «carpeta.csv» porque no es un archivo."},
        // A pipe would be read until its writer closes it, which may be never.
        {"tubería.csv", "No se pudo abrir «tubería.csv» porque no es un archivo."},
        {"vacío.csv", "El archivo está vacío."},
        {"binario.csv", "No se pudo leer el archivo como texto."},
        {"enorme.csv",
         "No se pudo abrir el archivo «enorme.csv» porque es demasiado grande: el máximo es de 64 MB."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(messageOf(CSVFiles::importFile(path(QString::fromUtf8(c.name)), test::utcDate(2025, 3, 10),
                                                 m_calendar)),
                  c.message);
    }
}

TEST_F(CSVFilesTest, aFileOfTheLargestSizeIsStillRead) {
    writeFile(QStringLiteral("justo.csv"), "Pagar luz,14/03/2025\n");
    // Growing the file fills it with zero bytes. That is why read is called here and not
    // importFile: only the size matters, not whether the contents make a table.
    ASSERT_TRUE(QFile::resize(path(QStringLiteral("justo.csv")), CSVFiles::kMaxFileBytes));
    const auto bytes = CSVFiles::read(path(QStringLiteral("justo.csv")));
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes.value().size(), CSVFiles::kMaxFileBytes);
}

TEST_F(CSVFilesTest, aFileWithoutReadPermissionIsNamedSo) {
    // Root reads any file: the read runs as a user that permissions bind, who may enter the folder.
    ASSERT_TRUE(QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                        QFile::ReadOther | QFile::ExeOther));
    writeFile(QStringLiteral("privado.csv"), "Pagar luz,14/03/2025\n");
    ASSERT_TRUE(QFile::setPermissions(path(QStringLiteral("privado.csv")), QFileDevice::WriteOwner));
    // The outcome comes back as a number: 0 for the expected message, 1 for any other.
    const int result = brisvel::testing::runAsUnprivilegedUser([this] {
        const std::string message = messageOf(CSVFiles::importFile(path(QStringLiteral("privado.csv")),
                                                                   test::utcDate(2025, 3, 10), m_calendar));
        return message == "No se pudo abrir el archivo «privado.csv» porque no tienes permiso para verlo."
                   ? 0
                   : 1;
    });
    EXPECT_EQ(result, 0);
}

TEST_F(CSVFilesTest, writingReplacesAnEarlierFileWhole) {
    // Longer than the new document of 19 bytes, so writing over it without cutting it short would
    // leave x's at the end.
    writeFile(QStringLiteral("Recordatorios 2025-03-10.csv"), QByteArray(4096, 'x'));
    const core::CSVDocument document{"\xEF\xBB\xBF\"Recordatorio\"\r\n"};
    ASSERT_TRUE(CSVFiles::write(path(QStringLiteral("Recordatorios 2025-03-10.csv")), document));
    EXPECT_EQ(fileBytes(QStringLiteral("Recordatorios 2025-03-10.csv")).toStdString(), document.data);
    EXPECT_EQ(brisvel::testing::fileMode(path(QStringLiteral("Recordatorios 2025-03-10.csv"))), 0600);
    // Nothing else is left in the folder.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST_F(CSVFilesTest, failedWritesGiveTheirReasonsAndLeaveNoFile) {
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("ocupado.csv")));
    const core::CSVDocument document{"x"};
    struct Case {
        QString path;
        const char* message;
    };
    const Case cases[] = {
        {path(QStringLiteral("no existe/Recordatorios.csv")),
         "No se pudo guardar el archivo «Recordatorios.csv» porque la carpeta no existe."},
        {path(QStringLiteral("ocupado.csv")),
         "No se pudo guardar el archivo «ocupado.csv» porque ya hay una carpeta con ese nombre."},
    };
    for (const Case& c : cases) {
        const auto written = CSVFiles::write(c.path, document);
        ASSERT_FALSE(written);
        EXPECT_EQ(written.error().description.toStdString(), c.message);
    }
    // The filter passes over the folder made above, which is meant to stay, and includes hidden
    // files so that a leftover temporary file with a leading dot would be found.
    EXPECT_TRUE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}
