// The list's CSV import and export: "Importar CSV…" opens the importer as the list's sheet, the chosen
// file's preview replaces it, "Importar" fills the store; "Exportar CSV…" writes the store's reminders;
// the "home" link closes a preview, also one still being read.
#include "support/eventloop.h"
#include "support/listenvironment.h"
#include "support/userlocale.h"
#include "ui/assistant/voicecaptureview.h"
#include "ui/editing/remindereditorview.h"
#include "ui/foundation/toggleswitch.h"
#include "ui/importing/csvactions.h"
#include "ui/importing/fakecsvfiledialogs.h"
#include "ui/importing/importpreviewview.h"
#include "ui/list/bottombars.h"
#include "ui/list/emptystateview.h"
#include "ui/list/importprogressbar.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QThreadPool>
#include <QToolButton>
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

    // A file of `rows` reminders, enough to take the background read a moment.
    QString bigFile(const QString& name, int rows) const {
        QByteArray bytes = "Título,Fecha límite,Repetir\n";
        for (int i = 0; i < rows; ++i) {
            bytes += "Recordatorio " + QByteArray::number(i) + ",2025-03-20 09:00,cada semana\n";
        }
        return writeFile(name, bytes);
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

// A file read in the background whose preview comes in while the user writes a new reminder: the
// editor and its unsaved draft stay, the bar says the preview waits, and it comes up when the editor
// is closed. While the file is read, the bar says so and can cancel it.
TEST_F(ListCSVTest, aLatePreviewWaitsForTheEditorAndKeepsItsDraft) {
    m_view->csvActions()->importFile(bigFile(QStringLiteral("muchos.csv"), 3000));
    ui::ImportProgressBar* bar = m_view->importProgress();
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->state(), ui::ImportProgressBar::State::reading);
    EXPECT_EQ(bar->message(), QStringLiteral("Leyendo «muchos.csv»…"));

    // The user goes on: a new reminder, its title typed, not saved.
    m_view->addBar()->button(3)->click();
    auto* editor = qobject_cast<ui::ReminderEditorView*>(m_view->sheets()->dialog());
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor->titleEdit(), QStringLiteral("Llamar al fontanero"));
    const QPointer<ui::ReminderEditorView> kept(editor);

    ASSERT_TRUE(waitUntil([&] { return m_view->sheets()->router().waitingImportPreview().has_value(); }));
    brisvel::testing::drainEvents();
    ASSERT_TRUE(kept);
    EXPECT_EQ(m_view->sheets()->dialog(), editor);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->titleEdit()->toPlainText(), QStringLiteral("Llamar al fontanero"));
    EXPECT_EQ(bar->state(), ui::ImportProgressBar::State::waiting);
    EXPECT_TRUE(bar->message().startsWith(QStringLiteral("«muchos.csv» está leído")));

    // Saved and closed by the user: the preview comes up.
    editor->saveButton()->click();
    ASSERT_TRUE(waitUntil([&] { return shownPreview() != nullptr; }));
    EXPECT_EQ(shownPreview()->preview().fileName, "muchos.csv");
    ASSERT_EQ(m_env.store->reminders().size(), 1u);
    EXPECT_EQ(m_env.store->reminders()[0].title, "Llamar al fontanero");
    EXPECT_FALSE(bar->isVisible());
    shownPreview()->cancelButton()->click();
    brisvel::testing::drainEvents();

    // "Cancelar" of the bar drops a file being read: nothing opens when the read ends.
    m_view->csvActions()->importFile(bigFile(QStringLiteral("otro.csv"), 3000));
    ASSERT_TRUE(bar->isVisible());
    bar->cancelButton()->click();
    EXPECT_FALSE(bar->isVisible());
    QThreadPool::globalInstance()->waitForDone();
    brisvel::testing::drainEvents();
    EXPECT_FALSE(m_view->sheets()->dialog());
    EXPECT_FALSE(m_view->sheets()->router().sheet());
    EXPECT_EQ(m_env.store->reminders().size(), 1u);
}

// The voice link keeps an open preview (the user may have reviewed it): the voice capture waits for it,
// and a preview that comes in late waits for the voice capture in turn.
TEST_F(ListCSVTest, theVoiceLinkAndALatePreviewKeepEachOthersSheet) {
    m_view->csvActions()->importFile(writeFile(QStringLiteral("uno.csv"), "Uno,14/03/2025\n"));
    ASSERT_TRUE(waitUntil([&] { return shownPreview() != nullptr; }));
    const QPointer<ui::ImportPreviewView> preview(shownPreview());
    preview->skipDuplicatesSwitch()->click(); // reviewed

    m_view->handleOpenURL(QStringLiteral("brisvel://voice-recording"));
    brisvel::testing::drainEvents();
    ASSERT_TRUE(preview);
    EXPECT_EQ(m_view->sheets()->dialog(), preview.data());
    EXPECT_FALSE(preview->skipDuplicatesSwitch()->isChecked());
    preview->cancelButton()->click();
    ASSERT_TRUE(waitUntil(
        [&] { return qobject_cast<ui::VoiceCaptureView*>(m_view->sheets()->dialog()) != nullptr; }));
    QDialog* voice = m_view->sheets()->dialog();

    m_view->csvActions()->importFile(writeFile(QStringLiteral("dos.csv"), "Dos,14/03/2025\n"));
    ASSERT_TRUE(waitUntil([&] { return m_view->sheets()->router().waitingImportPreview().has_value(); }));
    brisvel::testing::drainEvents();
    EXPECT_EQ(m_view->sheets()->dialog(), voice);
    voice->reject();
    ASSERT_TRUE(waitUntil([&] { return shownPreview() != nullptr; }));
    EXPECT_EQ(shownPreview()->preview().fileName, "dos.csv");
}
