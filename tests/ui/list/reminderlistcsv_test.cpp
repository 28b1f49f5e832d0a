// The list's CSV import and export: "Importar CSV…" opens the importer as the list's sheet, the chosen
// file's preview replaces it, "Importar" fills the store; "Exportar CSV…" writes the store's reminders;
// the "home" link closes a preview, also one still being read.
#include "support/eventloop.h"
#include "support/listenvironment.h"
#include "support/userlocale.h"
#include "ui/importing/csvactions.h"
#include "ui/importing/fakecsvfiledialogs.h"
#include "ui/importing/importpreviewview.h"
#include "ui/list/emptystateview.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QThreadPool>
#include <gtest/gtest.h>

using namespace brisvel;
using brisvel::testing::FakeCSVFileDialogs;
using brisvel::testing::ListEnvironment;
using brisvel::testing::waitUntil;

namespace {

class ListCSVTest : public ::testing::Test {
protected:
    ListCSVTest() : m_env(core::Date{}) {
        m_env.clock.set(m_env.at(2025, 3, 10, 10, 0));
        auto hooks = m_env.hooks();
        hooks.csvFileDialogs = m_dialogs;
        m_view = m_env.makeView(std::move(hooks));
        m_view->resize(430, 800);
        m_view->show();
        m_view->setSceneActive(true);
        brisvel::testing::drainEvents();
    }

    QAction* menuEntry(const QString& label) const {
        emit m_view->moreMenu()->aboutToShow();
        for (QAction* action : m_view->moreMenu()->actions()) {
            if (action->text() == label) {
                return action;
            }
        }
        return nullptr;
    }

    QString writeFile(const QString& name, const QByteArray& bytes) const {
        const QString path = m_env.dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    ui::ImportPreviewView* shownPreview() const {
        return qobject_cast<ui::ImportPreviewView*>(m_view->sheets()->dialog());
    }

    test::ScopedUserLocale m_locale{"es_ES.UTF-8", "Europe/Madrid"};
    ListEnvironment m_env;
    std::shared_ptr<FakeCSVFileDialogs> m_dialogs = std::make_shared<FakeCSVFileDialogs>();
    std::unique_ptr<ui::ReminderListView> m_view;
};

} // namespace

TEST_F(ListCSVTest, importFromTheEmptyStateThroughThePreviewIntoTheStore) {
    ASSERT_TRUE(m_view->emptyState()->isVisible());
    emit m_view->emptyState()->importRequested();
    EXPECT_TRUE(m_view->sheets()->router().showImporter());
    ASSERT_NE(m_dialogs->importer(), nullptr);
    EXPECT_EQ(m_view->sheets()->dialog(), m_dialogs->importer());
    EXPECT_TRUE(m_dialogs->importer()->isVisible());

    m_dialogs->chooseImport(writeFile(QStringLiteral("due.csv"),
                                      "Title,Due Date,Repeat\n"
                                      "Water the plants,2025-03-07T08:00:00Z,Every day\n"
                                      "Call mum,2025-03-15T18:00:00Z,\n"));
    ASSERT_TRUE(waitUntil([&] { return shownPreview() != nullptr; }));
    ui::ImportPreviewView* preview = shownPreview();
    EXPECT_TRUE(m_view->sheets()->router().importPreview().has_value());
    EXPECT_FALSE(m_view->sheets()->router().showImporter());
    EXPECT_EQ(preview->preview().fileName, "due.csv");
    EXPECT_EQ(preview->windowModality(), Qt::WindowModal);
    ASSERT_TRUE(waitUntil([&] { return preview->importButton()->isEnabled(); }));

    preview->importButton()->click();
    brisvel::testing::drainEvents();
    EXPECT_FALSE(m_view->sheets()->dialog());
    EXPECT_FALSE(m_view->sheets()->router().sheet());
    ASSERT_EQ(m_env.store->reminders().size(), 2u);
    EXPECT_EQ(m_env.store->reminders()[0].title, "Water the plants");
    EXPECT_EQ(m_env.store->reminders()[0].dueDate,
              m_env.at(2025, 3, 11, 9, 0)); // 8:00 UTC, moved to tomorrow
    EXPECT_FALSE(m_view->emptyState()->isVisible());
}

TEST_F(ListCSVTest, theMenuImportsAndTheImportAlertShowsAFailure) {
    QAction* import = menuEntry(QStringLiteral("Importar CSV…"));
    ASSERT_NE(import, nullptr);
    import->trigger();
    m_dialogs->chooseImport(writeFile(QStringLiteral("vacío.csv"), ""));
    ASSERT_TRUE(waitUntil([&] { return m_view->csvActions()->importAlert() != nullptr; }));
    EXPECT_EQ(m_view->csvActions()->importAlert()->message(), "El archivo está vacío.");
    EXPECT_EQ(m_view->csvActions()->importAlert()->parentWidget(), m_view.get());
    EXPECT_FALSE(m_view->sheets()->dialog());
}

TEST_F(ListCSVTest, theHomeLinkClosesThePreviewAndDropsAnImportBeingRead) {
    m_view->csvActions()->importFile(writeFile(QStringLiteral("uno.csv"), "Uno,14/03/2025\n"));
    ASSERT_TRUE(waitUntil([&] { return shownPreview() != nullptr; }));
    m_view->handleOpenURL(QStringLiteral("brisvel://home"));
    brisvel::testing::drainEvents();
    EXPECT_FALSE(m_view->sheets()->dialog());
    EXPECT_FALSE(m_view->sheets()->router().importPreview());

    m_view->csvActions()->importFile(writeFile(QStringLiteral("dos.csv"), "Dos,14/03/2025\n"));
    m_view->handleOpenURL(QStringLiteral("brisvel://home"));
    // The dropped read ends and its outcome arrives.
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(5000));
    brisvel::testing::drainEvents();
    EXPECT_FALSE(m_view->sheets()->dialog());
    EXPECT_TRUE(m_env.store->reminders().empty());
}

TEST_F(ListCSVTest, theMenuExportsEveryReminder) {
    EXPECT_EQ(menuEntry(QStringLiteral("Exportar CSV…")), nullptr); // nothing to export yet
    m_env.store->add(ListEnvironment::reminder("Regar", m_env.at(2025, 3, 11, 9, 0)));
    QAction* exportEntry = menuEntry(QStringLiteral("Exportar CSV…"));
    ASSERT_NE(exportEntry, nullptr);
    exportEntry->trigger();
    ASSERT_NE(m_dialogs->exporter(), nullptr);
    EXPECT_EQ(m_dialogs->suggestedName(), "Recordatorios 2025-03-10.csv");
    const QString path = m_env.dir.filePath(QStringLiteral("Recordatorios 2025-03-10.csv"));
    m_dialogs->chooseExport(path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toStdString(),
              "\xEF\xBB\xBF\"Recordatorio\",\"Fecha límite\",\"Repetir\",\"Completado\"\r\n"
              "\"Regar\",\"2025-03-11T08:00:00Z\",\"\",\"\"\r\n");
}
