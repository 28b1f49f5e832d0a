/*
 * Runs CSV import and export through CSVActions from the file choosers to the reminder store, with
 * real files in a temporary folder. For an import, a chosen file is read in the background,
 * previewReady hands over an id, openPreview turns it into a sheet, and the sheet's planner
 * compares the rows with the store before its buttons are used. For an export, the contents are
 * fixed when it starts and written once a path is chosen. Reading and planning both finish later,
 * so the tests wait for a signal or a current plan before they check texts, and run pending events
 * before they check that sheets and alerts are gone.
 */
#include "core/importing/csvexportflow.h"
#include "services/importing/importplanner.h"
#include "services/stores/undoablechange.h"
#include "support/eventloop.h"
#include "support/signalcounter.h"
#include "ui/foundation/alertdialog.h"
#include "ui/foundation/toggleswitch.h"
#include "ui/importing/csvuitest.h"
#include "ui/importing/importpreviewlist.h"
#include "ui/importing/importpreviewview.h"

#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>
#include <gtest/gtest.h>

using namespace brisvel;
using brisvel::core::Reminder;
using brisvel::testing::drainEvents;
using brisvel::testing::waitUntil;
using brisvel::ui::AlertDialog;
using brisvel::ui::CSVActions;
using brisvel::ui::ImportPreviewList;
using brisvel::ui::ImportPreviewView;
using RowKind = brisvel::ui::ImportPreviewList::RowKind;

namespace {

// A spreadsheet saved as CSV with semicolons, in Windows-1252: a row the store holds already, a daily
// reminder past due, a plain one, an empty row, a row without date and a repeat the parser does not read.
const QByteArray kSpreadsheet = "Recordatorio;Fecha l\xEDmite;Repetir\r\n"
                                "pagar  LUZ;14/03/2025 08:30;\r\n"
                                "Regar las plantas;07/03/2025 08:00;cada d\xED"
                                "a\r\n"
                                "Leer;20/03/2025 21:00;\r\n"
                                ";;\r\n"
                                "Sin fecha;;\r\n"
                                "Bailar;12/03/2025 10:00;a veces\r\n";

class CSVActionsTest : public brisvel::testing::CSVScreenTest {
protected:
    // Imports the file through the importer and opens its preview, with its first plan made.
    ImportPreviewView* openPreviewOf(const QString& path) {
        // The spy has to exist before the import starts, or a quick read could announce its
        // preview unseen.
        QSignalSpy ready(m_actions.get(), &CSVActions::previewReady);
        m_actions->startImport();
        EXPECT_TRUE(m_dialogs->importer() && m_dialogs->importer()->isVisible());
        EXPECT_EQ(m_dialogs->importer()->windowModality(), Qt::WindowModal);
        m_dialogs->chooseImport(path);
        // A helper that returns a value cannot use ASSERT macros, as they return void, so it
        // records the failure and returns null for the caller to assert on.
        if (!waitUntil([&] { return ready.count() == 1; })) {
            ADD_FAILURE() << "no preview";
            return nullptr;
        }
        // The first argument of previewReady is the preview's id, which openPreview exchanges for
        // the sheet.
        ImportPreviewView* view = m_actions->openPreview(ready.at(0).at(0).value<core::Uuid>());
        EXPECT_TRUE(view != nullptr && view->isVisible());
        if (view != nullptr && !waitUntil([&] { return view->planner()->isCurrent(); })) {
            ADD_FAILURE() << "no plan";
        }
        // The caller does not own the sheet, which is destroyed after it closes. Tests that
        // outlive the closing watch it through a QPointer.
        return view;
    }

    // Keeps the order of the list, so an index into the result is the position among rows of that
    // kind.
    static std::vector<QStringList> rowsOf(const ImportPreviewList& list, RowKind kind) {
        std::vector<QStringList> out;
        for (std::size_t i = 0; i < list.rowCount(); ++i) {
            const auto row = list.drawnRow(i);
            if (row.kind == kind) {
                out.push_back(row.texts);
            }
        }
        return out;
    }
    static std::vector<QStringList> infoRows(const ImportPreviewView& view) {
        return rowsOf(*view.list(), RowKind::info);
    }
    // Takes the last header of the list, the one above the planned rows. The list must have at
    // least one header, since back() on an empty vector is undefined; the header is there even
    // when nothing is planned.
    static QString plannedHeader(const ImportPreviewView& view) {
        return rowsOf(*view.list(), RowKind::header).back().front();
    }

    // Toggles a switch as the user does, and waits for the plan of the new option.
    static void click(ImportPreviewView& view, QAbstractButton* button) {
        // The click is handled before mouseClick returns and already marks the plan as outdated.
        // Otherwise the wait below would accept the plan of the old option.
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(waitUntil([&] { return view.planner()->isCurrent(); }));
    }

    // Titles come in the order of the store, so a test can also see where imported reminders were
    // placed.
    std::vector<std::string> storedTitles() const {
        std::vector<std::string> out;
        for (const Reminder& reminder : m_store->reminders()) {
            out.push_back(reminder.title);
        }
        return out;
    }
};

} // namespace

TEST_F(CSVActionsTest, aFileGoesThroughThePreviewIntoTheStore) {
    // Matches the file's "pagar  LUZ" of 14 March 8:30, although case and spacing differ. It must
    // be stored before the preview opens to count in the first plan.
    m_store->add(reminder("Pagar luz", at(14, 8, 30)));
    ImportPreviewView* view = openPreviewOf(writeFile(QStringLiteral("Tareas de casa.csv"), kSpreadsheet));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->windowModality(), Qt::WindowModal);
    EXPECT_TRUE(view->skipDuplicatesSwitch()->isChecked());
    EXPECT_TRUE(view->advancePastDueSwitch()->isChecked());
    // Of the six lines under the header, the empty one and the one without a date are not counted,
    // which leaves 4. "Bailar" counts as read but not as repeating, because its repeat was not
    // understood.
    EXPECT_EQ(infoRows(*view), (std::vector<QStringList>{{"Archivo", "Tareas de casa.csv"},
                                                         {"Filas leídas", "4"},
                                                         {"Con repetición", "1"},
                                                         {"Duplicados omitidos", "1"}}));
    EXPECT_EQ(rowsOf(*view->list(), RowKind::issue),
              (std::vector<QStringList>{{"Sin fecha", "Línea 6: Sin fecha límite"},
                                        {"Bailar", "Línea 7: Repetición no reconocida: a veces"}}));
    // Four rows read less one duplicate.
    EXPECT_EQ(plannedHeader(*view), "Se importarán 3");
    // The past-due daily reminder moved to its next 8:00 after now (Monday 9:00).
    const auto planned = rowsOf(*view->list(), RowKind::planned);
    ASSERT_EQ(planned.size(), 3u);
    // Today's 8:00 has passed as well, so the date goes from 7 March to Tuesday the 11th. Only the
    // first two texts are compared; a repeating row has a third with its summary.
    EXPECT_EQ(planned[0].mid(0, 2), (QStringList{"Regar las plantas", "Mañana, 8:00"}));
    EXPECT_EQ(planned[1], (QStringList{"Leer", "jue, 20 mar, 21:00"}));
    EXPECT_EQ(planned[2], (QStringList{"Bailar", "mié, 12 mar, 10:00"}));
    EXPECT_TRUE(view->importButton()->isEnabled());

    // The raw pointer dangles once the sheet is destroyed, while a QPointer turns null and can
    // still be asked.
    QPointer<ImportPreviewView> guard(view);
    QTest::mouseClick(view->importButton(), Qt::LeftButton);
    drainEvents();
    EXPECT_TRUE(guard.isNull()); // closed and gone
    // Imported reminders follow those already stored, in the order of the file.
    EXPECT_EQ(storedTitles(), (std::vector<std::string>{"Pagar luz", "Regar las plantas", "Leer", "Bailar"}));
    // Index 1 is "Regar las plantas": the store receives the moved date of the plan, not the 7
    // March of the file, and keeps the repeat.
    EXPECT_EQ(m_store->reminders()[1].dueDate, at(11, 8));
    EXPECT_TRUE(m_store->reminders()[1].repeatRule);
    EXPECT_FALSE(m_store->undoable()); // an import records no undo
}

TEST_F(CSVActionsTest, theOptionsChangeThePlanAndCancelAddsNothing) {
    m_store->add(reminder("Pagar luz", at(14, 8, 30)));
    ImportPreviewView* view = openPreviewOf(writeFile(QStringLiteral("tareas.csv"), kSpreadsheet));
    ASSERT_NE(view, nullptr);

    // With duplicates allowed, "pagar  LUZ" joins the other three rows.
    click(*view, view->skipDuplicatesSwitch());
    EXPECT_FALSE(view->planner()->skipDuplicates());
    EXPECT_EQ(plannedHeader(*view), "Se importarán 4");
    EXPECT_EQ(infoRows(*view).size(), 3u); // no "Duplicados omitidos"
    // The title is shown as the file has it, double space and capitals included; the looser
    // comparison serves only to find duplicates.
    EXPECT_EQ(rowsOf(*view->list(), RowKind::planned).front().front(), "pagar  LUZ");

    click(*view, view->advancePastDueSwitch());
    const ImportPreviewList* list = view->list();
    // Holds a copy of the row, and stays empty if no planned row has the title, which the
    // assertion after the loop reports.
    std::optional<ImportPreviewList::DrawnRow> watering;
    for (std::size_t i = 0; i < list->rowCount(); ++i) {
        if (const auto row = list->drawnRow(i);
            row.kind == RowKind::planned && row.texts.front() == "Regar las plantas") {
            watering = row;
        }
    }
    ASSERT_TRUE(watering);
    EXPECT_EQ(watering->texts[1], "vie, 7 mar, 8:00"); // as read, and in red: it is due
    EXPECT_EQ(watering->colors[1], QColor(0xFF, 0x3B, 0x30));
    // Only the date turns red; the title keeps the normal text colour.
    EXPECT_EQ(watering->colors[0], QColor(0x1C, 0x1C, 0x1E));

    // A copy, not a reference, or the store would be compared with itself after the cancel.
    const auto before = m_store->reminders();
    QPointer<ImportPreviewView> guard(view);
    QTest::mouseClick(view->cancelButton(), Qt::LeftButton);
    drainEvents();
    EXPECT_TRUE(guard.isNull());
    EXPECT_EQ(m_store->reminders(), before);
}

// A header alone is a valid file with zero rows, unlike a file of blank lines, which fails as
// empty. The row for skipped duplicates is left out when there are none, and the import button
// stays disabled with nothing to add.
TEST_F(CSVActionsTest, aHeaderWithoutRowsOpensAnEmptyPreview) {
    ImportPreviewView* view =
        openPreviewOf(writeFile(QStringLiteral("vacía.csv"), "Recordatorio,Fecha límite\n"));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(
        infoRows(*view),
        (std::vector<QStringList>{{"Archivo", "vacía.csv"}, {"Filas leídas", "0"}, {"Con repetición", "0"}}));
    EXPECT_EQ(plannedHeader(*view), "Se importarán 0");
    EXPECT_TRUE(rowsOf(*view->list(), RowKind::planned).empty());
    EXPECT_TRUE(rowsOf(*view->list(), RowKind::issue).empty());
    EXPECT_FALSE(view->importButton()->isEnabled());
    view->reject();
}

TEST_F(CSVActionsTest, thePlanFollowsTheStoreButNotThePainting) {
    ImportPreviewView* view = openPreviewOf(writeFile(QStringLiteral("tareas.csv"), kSpreadsheet));
    ASSERT_NE(view, nullptr);
    // Attached after the first plan is made, so the count starts at zero and shows only later
    // plans.
    brisvel::testing::SignalCounter plans(view->planner(), &services::ImportPlanner::planChanged);
    // grab() paints the widget at once, which makes the visible rows write their labels without
    // waiting for a paint event.
    view->grab();
    const std::size_t written = view->list()->labelsWritten();
    EXPECT_GE(written, 1u); // the rows in sight
    view->grab();
    // A second painting of the same rows reuses their labels.
    EXPECT_EQ(view->list()->labelsWritten(), written);
    // Scrolling up and down writes each row's labels once.
    for (int i = 0; i < 6; ++i) {
        // Even passes ask for the content height, which the scroll bar limits to its maximum; odd
        // passes return to the top.
        view->list()->verticalScrollBar()->setValue(i % 2 == 0 ? view->list()->contentHeight() : 0);
        view->grab();
    }
    // The store is empty here, so nothing is a duplicate and all four rows read are planned, which
    // gives the four.
    EXPECT_EQ(view->list()->labelsWritten(), 4u);
    EXPECT_EQ(plans.count(), 0);

    // Another device added "Leer" meanwhile: the preview counts it as a duplicate.
    m_store->add(reminder("LEER", at(20, 21)));
    ASSERT_TRUE(waitUntil([&] { return view->planner()->isCurrent(); }));
    // One change in the store makes one new plan, and the four planned rows become three.
    EXPECT_EQ(plans.count(), 1);
    EXPECT_EQ(plannedHeader(*view), "Se importarán 3");
    view->reject();
}

// Each case fails at a different step: opening the file, decoding it, or finding any content in
// it. All of them must end in the same alert, with no preview and nothing stored.
TEST_F(CSVActionsTest, failedImportsShowTheImportAlert) {
    struct Case {
        const char* name;
        std::optional<QByteArray> bytes; // none: the file is not there
        const char* message;
    };
    // The bytes of "foto.csv" are text in neither encoding: 0x89 cannot start a UTF-8 character,
    // and 0x81 and 0x8D are unassigned in Windows-1252. The length is given explicitly as 10
    // bytes.
    const Case cases[] = {
        {"perdido.csv", std::nullopt, "No se pudo abrir el archivo «perdido.csv» porque no existe."},
        {"foto.csv", QByteArray("\x89PNG\r\n\x1A\n\x81\x8D", 10), "No se pudo leer el archivo como texto."},
        {"nada.csv", QByteArray("\r\n\r\n"), "El archivo está vacío."},
    };
    // Lives across all the cases, while the failure spy below is new for each so that its count
    // starts again at zero.
    QSignalSpy previews(m_actions.get(), &CSVActions::previewReady);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromUtf8(c.name);
        // Without bytes only the path is built, so the file really does not exist.
        const QString path = c.bytes ? writeFile(name, *c.bytes) : m_dir.path() + QLatin1Char('/') + name;
        QSignalSpy failed(m_actions.get(), &CSVActions::importFailed);
        m_actions->startImport();
        m_dialogs->chooseImport(path);
        ASSERT_TRUE(waitUntil([&] { return failed.count() == 1; }));
        AlertDialog* alert = m_actions->importAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_TRUE(alert->isVisible());
        EXPECT_EQ(alert->windowModality(), Qt::WindowModal);
        EXPECT_EQ(alert->title(), "No se pudo importar");
        EXPECT_EQ(alert->message(), QString::fromUtf8(c.message));
        EXPECT_EQ(alert->button()->text(), "Aceptar");
        EXPECT_EQ(m_actions->importError(), QString::fromUtf8(c.message));
        // Dismissing the alert also clears the error, which leaves the next case a fresh state.
        QTest::mouseClick(alert->button(), Qt::LeftButton);
        drainEvents();
        EXPECT_FALSE(m_actions->importError());
        EXPECT_EQ(m_actions->importAlert(), nullptr);
    }
    EXPECT_EQ(previews.count(), 0);
    EXPECT_TRUE(m_store->reminders().empty());
}

TEST_F(CSVActionsTest, aNewerImportOrACancelDropsTheOneBeingRead) {
    const QString first = writeFile(QStringLiteral("uno.csv"), "Uno,14/03/2025\n");
    const QString second = writeFile(QStringLiteral("dos.csv"), "Dos,14/03/2025\n");
    QSignalSpy ready(m_actions.get(), &CSVActions::previewReady);
    // No events run between the two calls, so the second import starts before the outcome of the
    // first can be handled.
    m_actions->importFile(first);
    m_actions->importFile(second);
    ASSERT_TRUE(waitUntil([&] { return ready.count() == 1; }));
    // Gives a late outcome of the first file the chance to arrive, so that the unchanged count
    // means it was dropped.
    drainEvents();
    EXPECT_EQ(ready.count(), 1);
    ImportPreviewView* view = m_actions->openPreview(ready.at(0).at(0).value<core::Uuid>());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->preview().fileName, "dos.csv");
    // A preview is handed out once.
    EXPECT_EQ(m_actions->makePreview(view->preview().id, m_window.get()), nullptr);
    view->reject();

    m_actions->importFile(first);
    // The importing state changes within the calls themselves, without waiting for the reading
    // thread.
    EXPECT_TRUE(m_actions->isImporting());
    m_actions->cancelPendingImport();
    EXPECT_FALSE(m_actions->isImporting());
    // The cancelled read ends and its outcome arrives.
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(5000));
    // The worker has finished by now, so running the events delivers anything it queued; the count
    // stays at the one preview from before.
    drainEvents();
    EXPECT_EQ(ready.count(), 1);
}

// The reminders are added as 20, 1 and 10 March and must be written as 1, 10 and 20, the completed
// one included.
TEST_F(CSVActionsTest, exportWritesAllRemindersByDueDateUnderTheProposedName) {
    Reminder later = reminder("Llamar a Begoña", at(20, 18));
    Reminder done = reminder("Pagar, por fin, la luz", at(1, 7));
    done.completedAt = at(1, 7, 5);
    m_store->add(later);
    m_store->add(done);
    m_store->add(reminder("Regar", at(10, 8)));

    m_actions->exportCSV();
    ASSERT_TRUE(m_dialogs->exporter() && m_dialogs->exporter()->isVisible());
    EXPECT_EQ(m_dialogs->exporter()->windowModality(), Qt::WindowModal);
    // The date in the name comes from the fixture's clock, not from the day the test runs.
    EXPECT_EQ(m_dialogs->suggestedName(), "Recordatorios 2025-03-10.csv");
    EXPECT_EQ(m_actions->exportFileName(), "Recordatorios 2025-03-10.csv");
    ASSERT_TRUE(m_actions->exportFile());

    // The document is the store as it was when the export started.
    m_store->add(reminder("Después", at(11, 8)));
    // "Después" was added after the export started, so it must be absent from the contents checked
    // below.
    QSignalSpy exported(m_actions.get(), &CSVActions::exported);
    const QString path = m_dir.path() + QStringLiteral("/Recordatorios 2025-03-10.csv");
    m_dialogs->chooseExport(path);
    drainEvents();
    EXPECT_EQ(exported.count(), 1);
    // A finished export lets go of its contents, so this is empty again.
    EXPECT_FALSE(m_actions->exportFile());
    EXPECT_EQ(m_actions->exportAlert(), nullptr);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Compared byte by byte: a UTF-8 byte order mark, CRLF line ends, every field quoted, even
    // empty ones, and times in UTC. The quotes keep the commas of "Pagar, por fin, la luz" inside
    // one field.
    EXPECT_EQ(file.readAll().toStdString(),
              "\xEF\xBB\xBF\"Recordatorio\",\"Fecha límite\",\"Repetir\",\"Completado\"\r\n"
              "\"Pagar, por fin, la luz\",\"2025-03-01T07:00:00Z\",\"\",\"2025-03-01T07:05:00Z\"\r\n"
              "\"Regar\",\"2025-03-10T08:00:00Z\",\"\",\"\"\r\n"
              "\"Llamar a Begoña\",\"2025-03-20T18:00:00Z\",\"\",\"\"\r\n");
}

// The parent folder does not exist, and the export reports this instead of creating it. The
// message names only the file, not its whole path.
TEST_F(CSVActionsTest, aFailedExportShowsTheExportAlert) {
    m_store->add(reminder("Regar", at(10, 8)));
    m_actions->exportCSV();
    m_dialogs->chooseExport(m_dir.path() + QStringLiteral("/no hay carpeta/Recordatorios.csv"));
    drainEvents();
    AlertDialog* alert = m_actions->exportAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_TRUE(alert->isVisible());
    EXPECT_EQ(alert->title(), "No se pudo exportar");
    EXPECT_EQ(alert->message(),
              "No se pudo guardar el archivo «Recordatorios.csv» porque la carpeta no existe.");
    EXPECT_EQ(alert->button()->text(), "Aceptar");
    EXPECT_EQ(m_actions->exportError(), alert->message());
    EXPECT_FALSE(m_actions->exportFile()); // the exporter closed
    // click() runs the button's handler directly; the error is checked after the pending events
    // have run.
    alert->button()->click();
    drainEvents();
    EXPECT_FALSE(m_actions->exportError());
}
