/*
 * Checks the preview sheet on its own, with CSV text passed straight to the import flow, and then
 * the Qt file choosers. A test builds a view, waits for its planner to be current, works the
 * switches or buttons, and reads the result from the list's drawn rows, the painted pixels or the
 * store. The fixture's clock decides what is past due, so moving it while a sheet is open stands
 * for time going by. The chooser tests use plain dialogs and need neither the store nor the clock.
 */
#include "core/importing/csvimportflow.h"
#include "support/eventloop.h"
#include "ui/foundation/toggleswitch.h"
#include "ui/importing/csvuitest.h"
#include "ui/importing/importpreviewlist.h"
#include "ui/importing/importpreviewview.h"

#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace brisvel;
using brisvel::testing::drainEvents;
using brisvel::testing::waitUntil;
using brisvel::ui::ImportPreviewList;
using brisvel::ui::ImportPreviewView;

namespace {

class ImportPreviewViewTest : public brisvel::testing::CSVScreenTest {
protected:
    // The text must parse: on a failed outcome std::get throws instead of giving a preview. The
    // returned pointer owns the view although the window is its parent; it is destroyed at the end
    // of the test, before TearDown deletes the window.
    std::unique_ptr<ImportPreviewView> makeView(std::string_view csv, const std::string& fileName) {
        auto outcome = core::CSVImportFlow::run(csv, fileName, m_clock.now(), calendar());
        auto view = std::make_unique<ImportPreviewView>(std::get<core::ImportPreview>(std::move(outcome)),
                                                        *m_store, m_time, m_window.get());
        // open() shows the sheet and returns at once, so the test can go on while the plan is
        // made.
        view->open();
        EXPECT_TRUE(waitUntil([&] { return view->planner()->isCurrent(); }));
        return view;
    }

    // How many pixels are close to the colour: text is anti-aliased, so its core pixels are counted.
    static int pixelsNear(const QImage& image, const QColor& color) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                // Adds up the differences of the three channels. A pixel of 245, 70, 60 is 10 + 11
                // + 12 = 33 away from the red 255, 59, 48 and counts, while the orange 255, 149, 0
                // is 138 away and does not, so the two colours are never mixed up.
                if (std::abs(pixel.red() - color.red()) + std::abs(pixel.green() - color.green()) +
                        std::abs(pixel.blue() - color.blue()) <
                    40) {
                    ++count;
                }
            }
        }
        return count;
    }
};

} // namespace

// The preview of a file with every kind of row, as the user sees it. With BRISVEL_SCREENSHOT_DIR set, the
// pictures of its top and its end are kept there as importpreview.png and importpreview-end.png.
TEST_F(ImportPreviewViewTest, drawsIssuesInRedAndOrangeAndPlannedRowsWithTheirLabels) {
    // Makes the first row of the file a duplicate, which keeps it out of the planned rows.
    m_store->add(reminder("Pagar la luz", at(14, 8, 30)));
    const auto view = makeView(
        "Recordatorio,Fecha límite,Repetir,Completado\n"
        "Pagar la luz,2025-03-14 08:30,,\n"
        "Regar las plantas del balcón,2025-03-07 08:00,cada día,\n"
        "Llamar a la señora Núñez para confirmar la cita del dentista del jueves,2025-03-09 18:30,,\n"
        "Revisión del coche (ITV),2025-04-02 10:00,cada año,\n"
        "Enviar el informe trimestral,2025-03-03 12:00,,2025-03-03 12:40\n"
        "Tomar la pastilla,2025-03-10 08:00,cada 8 horas,\n"
        ",2025-03-15 10:00,,\n"
        "Comprar pan,mañana,,\n"
        "Bailar salsa,2025-03-12 19:00,a veces,\n",
        "Due - Recordatorios.csv");
    view->resize(480, 860);
    drainEvents();
    // Taken before any scrolling, so the pixel counts below refer to the top of the list whether
    // or not pictures are saved.
    const QImage image = view->grab().toImage();
    if (const QByteArray folder = qgetenv("BRISVEL_SCREENSHOT_DIR"); !folder.isEmpty()) {
        image.save(QDir(QString::fromLocal8Bit(folder)).filePath(QStringLiteral("importpreview.png")));
        view->list()->verticalScrollBar()->setValue(view->list()->verticalScrollBar()->maximum());
        view->grab().save(
            QDir(QString::fromLocal8Bit(folder)).filePath(QStringLiteral("importpreview-end.png")));
        view->list()->verticalScrollBar()->setValue(0);
    }
    // The picture is measured in device pixels, so the expected size is scaled for high-density
    // screens.
    EXPECT_EQ(image.size(), QSize(480, 860) * image.devicePixelRatio());
    EXPECT_GT(pixelsNear(image, QColor(0xFF, 0x3B, 0x30)), 20);  // skipped rows, past-due dates
    EXPECT_GT(pixelsNear(image, QColor(0xFF, 0x95, 0x00)), 10);  // the repeat that was not read
    EXPECT_GT(pixelsNear(image, QColor(0x34, 0xC7, 0x59)), 200); // the two switches, on

    const ImportPreviewList* list = view->list();
    std::vector<ImportPreviewList::DrawnRow> planned;
    for (std::size_t i = 0; i < list->rowCount(); ++i) {
        if (list->drawnRow(i).kind == ImportPreviewList::RowKind::planned) {
            planned.push_back(list->drawnRow(i));
        }
    }
    // Nine rows, less the duplicate, the one without a title and the one whose date "mañana"
    // cannot be read. "Bailar salsa" stays, without its repeat.
    ASSERT_EQ(planned.size(), 6u);
    EXPECT_EQ(planned[0].texts.mid(0, 2), (QStringList{"Regar las plantas del balcón", "Mañana, 8:00"}));
    EXPECT_EQ(planned[0].texts.size(), 3); // with its summary
    // A past-due row that does not repeat has no next date to move to: it stays on yesterday, in
    // red, and has no third text.
    EXPECT_EQ(planned[1].texts,
              (QStringList{"Llamar a la señora Núñez para confirmar la cita del dentista del jueves",
                           "Ayer, 18:30"}));
    EXPECT_EQ(planned[1].colors[1], QColor(0xFF, 0x3B, 0x30));
    // A completed row shows when it was completed, 12:40, instead of its due time of 12:00, and in
    // grey although that date is past.
    EXPECT_EQ(planned[3].texts,
              (QStringList{"Enviar el informe trimestral", "Completado lun, 3 mar, 12:40"}));
    EXPECT_EQ(planned[3].colors[1], QColor(0x6C, 0x6C, 0x70));
    // Every 8 hours from 8:00 today, the first time after 9:00 is 16:00, so the row moves within
    // the same day.
    EXPECT_EQ(planned[4].texts.mid(0, 2), (QStringList{"Tomar la pastilla", "Hoy, 16:00"}));
}

// The two rows differ only in the case of the title, so they are duplicates of each other inside
// the file, and both are planned once the switch is off.
TEST_F(ImportPreviewViewTest, switchesAnswerTheKeyboard) {
    const auto view = makeView("Uno,2025-03-14 09:00\nuno,2025-03-14 09:00\n", "dos.csv");
    ui::ToggleSwitch* skip = view->skipDuplicatesSwitch();
    // Key presses reach the switch as they would after tabbing to it, with no mouse involved.
    skip->setFocus(Qt::TabFocusReason);
    QTest::keyClick(skip, Qt::Key_Space);
    EXPECT_FALSE(skip->isChecked());
    ASSERT_TRUE(waitUntil([&] { return view->planner()->isCurrent(); }));
    EXPECT_FALSE(view->planner()->skipDuplicates());
    EXPECT_EQ(view->planner()->plan()->reminders.size(), 2u);
    // Escape closes the sheet without importing.
    QTest::keyClick(view.get(), Qt::Key_Escape);
    // The view can still be asked here because the test owns it and closing only hides it.
    EXPECT_FALSE(view->isVisible());
    EXPECT_TRUE(m_store->reminders().empty());
}

TEST_F(ImportPreviewViewTest, aPlanBeingRebuiltDisablesImportAndFadesAfterAMoment) {
    const auto view = makeView("Uno,2025-03-14 09:00\n", "uno.csv");
    EXPECT_TRUE(view->importButton()->isEnabled());
    // No events run between this click and the checks below, so the rebuild cannot have finished
    // yet. The row is not past due, but the changed option alone is enough to start a new plan.
    view->advancePastDueSwitch()->click();
    EXPECT_TRUE(view->planner()->isPlanning());
    EXPECT_FALSE(view->importButton()->isEnabled()); // the plan shown is not the one of the options
    EXPECT_FALSE(view->list()->showsPlanning());     // no flicker for a quick rebuild
    ASSERT_TRUE(waitUntil([&] { return view->planner()->isCurrent(); }));
    EXPECT_TRUE(view->importButton()->isEnabled());
    EXPECT_FALSE(view->list()->showsPlanning());
}

// A repeating row that falls due while the sheet is open is moved on when "Importar" is pressed, as the
// option says; with the option off, or for a one-off row, the date stays as read.
TEST_F(ImportPreviewViewTest, aRepeatingRowThatFallsDueWhileOpenIsMovedOnAtImport) {
    struct Case {
        bool advance;
        std::string title;
        core::Date expectedRepeating;
    };
    // The store is shared by both passes, so the titles differ to keep the second pass's rows from
    // being duplicates of the first's. Only the repeating row with the option on goes from the
    // 10th to the 11th.
    const Case cases[] = {{false, "Sin mover", at(10, 9, 30)}, {true, "Movido", at(11, 9, 30)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // The previous pass left the clock at 9:45, when the 9:30 rows would already be due at the
        // first plan.
        m_clock.set(at(10, 9));
        const std::string csv =
            c.title + " agua,2025-03-10 09:30,cada día\n" + c.title + " luz,2025-03-10 09:30,\n";
        const auto view = makeView(csv, "agua.csv");
        // Clicks only when the switch is not yet in the wanted state, as a click always inverts
        // it.
        if (view->advancePastDueSwitch()->isChecked() != c.advance) {
            view->advancePastDueSwitch()->click();
            ASSERT_TRUE(waitUntil([&] { return view->planner()->isCurrent(); }));
        }
        ASSERT_EQ(view->planner()->plan()->reminders.size(), 2u);
        EXPECT_EQ(view->planner()->plan()->reminders[0].dueDate, at(10, 9, 30)); // not due yet

        // Only the clock moves and no events run before the click, so the date has to be worked
        // out again during the import itself.
        m_clock.set(at(10, 9, 45)); // the sheet sat open past the row's time
        view->importButton()->click();
        EXPECT_FALSE(view->isVisible());
        const auto& stored = m_store->reminders();
        ASSERT_GE(stored.size(), 2u);
        // Each pass appends two reminders, the repeating one first, so the last two belong to this
        // pass even when the store already holds four.
        const core::Reminder& repeating = stored[stored.size() - 2];
        const core::Reminder& once = stored.back();
        EXPECT_EQ(repeating.title, c.title + " agua");
        EXPECT_EQ(repeating.dueDate, c.expectedRepeating);
        EXPECT_EQ(once.dueDate, at(10, 9, 30));
    }
}

TEST(QtCSVFileDialogs, importerTakesCsvTsvAndTextFilesAndHandsOverThePath) {
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("lista.tsv")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file can stay empty, since the chooser only needs it to exist.
    file.close();
    ui::QtCSVFileDialogs dialogs(folder.path());
    QString chosen;
    std::unique_ptr<QDialog> dialog(
        dialogs.importDialog(nullptr, [&](const QString& path) { chosen = path; }));
    auto* files = qobject_cast<QFileDialog*>(dialog.get());
    ASSERT_NE(files, nullptr);
    EXPECT_EQ(files->acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(files->fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(files->nameFilters(), ui::QtCSVFileDialogs::importNameFilters());
    EXPECT_TRUE(files->nameFilters().front().contains(QStringLiteral("*.tsv")));
    EXPECT_EQ(files->selectedNameFilter(), files->nameFilters().front());
    // Qt's own dialog can be driven from code, while a native one would belong to the platform.
    files->setOption(QFileDialog::DontUseNativeDialog);
    files->open();
    files->selectFile(file.fileName());
    // Called through the QDialog pointer because accept() is protected in QFileDialog.
    dialog->accept(); // as the dialog's own button does
    // Canonical paths are compared because the temporary folder may be reached through a symbolic
    // link.
    EXPECT_EQ(QFileInfo(chosen).canonicalFilePath(), QFileInfo(file.fileName()).canonicalFilePath());
}

TEST(QtCSVFileDialogs, exporterProposesTheNameAndSavesAsCsv) {
    QTemporaryDir folder;
    ui::QtCSVFileDialogs dialogs(folder.path());
    QString chosen;
    std::unique_ptr<QDialog> dialog(dialogs.exportDialog(nullptr,
                                                         QStringLiteral("Recordatorios 2025-03-04.csv"),
                                                         [&](const QString& path) { chosen = path; }));
    auto* files = qobject_cast<QFileDialog*>(dialog.get());
    ASSERT_NE(files, nullptr);
    EXPECT_EQ(files->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(files->defaultSuffix(), "csv");
    files->setOption(QFileDialog::DontUseNativeDialog);
    files->open();
    // The proposed name is already selected before the user types anything.
    ASSERT_EQ(files->selectedFiles().size(), 1);
    EXPECT_EQ(QFileInfo(files->selectedFiles().front()).fileName(), "Recordatorios 2025-03-04.csv");
    // No file of that name exists in the new folder, so accepting does not stop to ask about
    // overwriting.
    dialog->accept(); // as the dialog's own button does
    EXPECT_EQ(chosen, QDir(folder.path()).filePath(QStringLiteral("Recordatorios 2025-03-04.csv")));
}
