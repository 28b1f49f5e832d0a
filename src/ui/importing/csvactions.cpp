/*
 * Carries reminders between CSV files and the store, with window-modal dialogs and a worker
 * thread. On the way in, a path chosen in the importer goes to importFile, whose result comes back
 * on this object's thread and ends in m_previews or in an alert; makePreview then moves the
 * preview out into its view. m_importGeneration decides whether a finished read still counts. On
 * the way out, exportCSV takes a snapshot of the store before the save dialog opens, and
 * writeExport writes that snapshot to the chosen path.
 */
#include "ui/importing/csvactions.h"

#include "core/importing/csvexportflow.h"
#include "services/importing/csvfiles.h"
#include "services/stores/reminderstore.h"
#include "ui/foundation/alertdialog.h"
#include "ui/importing/csvfiledialogs.h"
#include "ui/importing/importpreviewview.h"

#include <QDialog>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

namespace brisvel::ui {

// The store and the calendar context are held by reference and must outlive this object.
CSVActions::CSVActions(services::ReminderStore& store, QWidget* window, Dependencies dependencies,
                       QObject* parent)
    : QObject(parent), m_store(store), m_window(window), m_time(dependencies.time),
      m_dialogs(dependencies.dialogs ? std::move(dependencies.dialogs)
                                     : std::make_shared<QtCSVFileDialogs>()) {}

CSVActions::~CSVActions() = default;

// ---- Import

QDialog* CSVActions::makeImporter(QWidget* parent) {
    // The dialog is built for `parent`, which may outlive this object, so the callback checks a
    // QPointer first.
    QDialog* dialog =
        m_dialogs->importDialog(parent, [self = QPointer<CSVActions>(this)](const QString& path) {
            if (self) {
                self->importFile(path);
            }
        });
    dialog->setWindowModality(Qt::WindowModal);
    return dialog;
}

void CSVActions::startImport() {
    QDialog* dialog = makeImporter(m_window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

void CSVActions::importFile(const QString& path) {
    // Each call makes the reads before it stale: with file A started as 1 and file B as 2, A's
    // result finds 1 != 2 and is dropped.
    const int generation = ++m_importGeneration;
    m_previews.clear(); // one import at a time: a preview of an earlier file not shown yet is dropped
    setImporting(true, QFileInfo(path).fileName());
    // Clock and calendar are read here and copied into the task, so the worker touches neither
    // m_time nor this object.
    const core::Date now = m_time.now();
    auto* watcher = new QFutureWatcher<core::CSVImportFlow::Outcome>(this);
    connect(watcher, &QFutureWatcher<core::CSVImportFlow::Outcome>::finished, this,
            [this, watcher, generation] {
                // Comes before the test below so that the watcher of a stale read is freed too;
                // deferred, because this runs inside the watcher's own signal.
                watcher->deleteLater();
                if (generation != m_importGeneration) {
                    return; // overtaken or cancelled
                }
                auto outcome = watcher->future().takeResult();
                // Cleared first: whoever hears previewReady or importFailed already finds
                // isImporting() false.
                setImporting(false);
                finishImport(std::move(outcome));
            });
    // A file of tens of thousands of rows takes a second to read; the window goes on meanwhile.
    watcher->setFuture(QtConcurrent::run([path, now, calendar = m_time.calendar()] {
        return services::CSVFiles::importFile(path, now, calendar);
    }));
}

void CSVActions::finishImport(core::CSVImportFlow::Outcome outcome) {
    if (auto* preview = std::get_if<core::ImportPreview>(&outcome)) {
        // The id is copied because the next line moves from the preview.
        const core::Uuid id = preview->id;
        m_previews.insert_or_assign(id, std::move(*preview));
        emit previewReady(id);
        return;
    }
    const QString message = QString::fromStdString(std::get<std::string>(outcome));
    showImportError(message);
    emit importFailed(message);
}

void CSVActions::cancelPendingImport() {
    // The worker is not stopped; it reads to its end and its result is ignored.
    ++m_importGeneration;
    m_previews.clear();
    setImporting(false);
}

void CSVActions::setImporting(bool importing, const QString& fileName) {
    // The name counts too: a second file chosen during a read changes only the name, and that
    // still has to be announced.
    const bool changed = importing != m_importing || fileName != m_importingFileName;
    m_importing = importing;
    m_importingFileName = fileName;
    if (changed) {
        emit importingChanged();
    }
}

QString CSVActions::previewFileName(core::Uuid previewID) const {
    const auto found = m_previews.find(previewID);
    return found == m_previews.end() ? QString() : QString::fromStdString(found->second.fileName);
}

ImportPreviewView* CSVActions::makePreview(core::Uuid previewID, QWidget* parent) {
    const auto found = m_previews.find(previewID);
    if (found == m_previews.end()) {
        return nullptr;
    }
    // Moved out and erased, so a second call with the same id gets null.
    core::ImportPreview preview = std::move(found->second);
    m_previews.erase(found);
    return new ImportPreviewView(std::move(preview), m_store, m_time, parent);
}

ImportPreviewView* CSVActions::openPreview(core::Uuid previewID) {
    ImportPreviewView* view = makePreview(previewID, m_window);
    if (view != nullptr) {
        view->setAttribute(Qt::WA_DeleteOnClose);
        view->open();
    }
    return view;
}

void CSVActions::showImportError(const QString& message) {
    showAlert(kImportAlertTitle, message, m_importError, m_importAlert);
}

// ---- Export

void CSVActions::exportCSV() {
    // Must come before the new document is set: reject() ends in the finished handler below, which
    // clears m_exportFile and m_exportFileName while m_exporter is still the old dialog.
    if (m_exporter) {
        m_exporter->reject();
    }
    const core::Calendar calendar = m_time.calendar();
    m_exportFileName = QString::fromStdString(core::CSVExportFlow::suggestedFileName(m_time.now(), calendar));
    m_exportFile = core::CSVExportFlow::document(m_store.reminders(), calendar);

    // The document is the one taken now, whatever the store does while the dialog is up.
    QDialog* dialog = m_dialogs->exportDialog(
        m_window, m_exportFileName,
        [self = QPointer<CSVActions>(this), document = *m_exportFile](const QString& path) {
            if (self) {
                self->writeExport(path, document);
            }
        });
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    connect(dialog, &QDialog::finished, this, [this, dialog] {
        // A dialog that has been replaced must not clear the newer one's document.
        if (m_exporter == dialog) {
            m_exportFile.reset();
            m_exportFileName.clear();
        }
    });
    m_exporter = dialog;
    dialog->open();
}

void CSVActions::writeExport(const QString& path, const core::CSVDocument& document) {
    const auto written = services::CSVFiles::write(path, document);
    if (!written) {
        showExportError(written.error().description);
        return;
    }
    emit exported(path);
}

void CSVActions::showExportError(const QString& message) {
    showAlert(kExportAlertTitle, message, m_exportError, m_exportAlert);
}

// One alert of each kind at a time: a new message replaces the one shown. Closing the alert clears its
// message.
void CSVActions::showAlert(const char* title, const QString& message, std::optional<QString>& state,
                           QPointer<AlertDialog>& current) {
    if (current) {
        // Cut off first, so the old alert's finished handler can't reset the message stored next.
        current->disconnect(this);
        current->close();
    }
    state = message;
    auto* alert =
        new AlertDialog(QString::fromUtf8(title), message, QString::fromUtf8(kAlertButton), m_window);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    // `state` is a member of this object and the connection ends with the object, so the captured
    // reference stays valid.
    connect(alert, &QDialog::finished, this, [&state] { state.reset(); });
    current = alert;
    alert->open();
}

} // namespace brisvel::ui
