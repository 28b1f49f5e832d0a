#pragma once

#include "core/foundation/calendarcontext.h"
#include "core/foundation/uuid.h"
#include "core/importing/csvdocument.h"
#include "core/importing/csvimportflow.h"
#include "core/importing/importpreview.h"
#include "ui/foundation/alertdialog.h"

#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>
#include <unordered_map>

class QDialog;
class QWidget;

namespace brisvel::services {
class ReminderStore;
}

namespace brisvel::ui {

class CSVFileDialogs;
class ImportPreviewView;

// The reminder list's CSV import and export, everything but the menu entries that start them.
//
// Import: the importer (a file chooser for CSV, TSV and text files) hands over a path; the file is read
// and imported on a worker thread with the current time and the user's calendar; then either
// previewReady names a new ImportPreview, which the list shows with makePreview, or the import alert
// "No se pudo importar" tells why not. Nothing reaches the store until the preview's "Importar".
//
// Export: exportCSV takes every reminder of the store now, sorted by due date, proposes
// "Recordatorios AAAA-MM-DD.csv" in a save dialog and writes the chosen file atomically; a failure
// brings up the export alert "No se pudo exportar".
//
// Dialogs and alerts are window-modal over the window given, opened with open(), and delete themselves
// when closed.
class CSVActions final : public QObject {
    Q_OBJECT

public:
    static constexpr const char* kImportAlertTitle = "No se pudo importar";
    static constexpr const char* kExportAlertTitle = "No se pudo exportar";
    static constexpr const char* kAlertButton = "Aceptar";

    struct Dependencies {
        // "Now" and the user's calendar, read when an import or an export starts.
        const core::CalendarContext& time;
        std::shared_ptr<CSVFileDialogs> dialogs = {}; // the Qt file dialogs when null (tests)
    };

    CSVActions(services::ReminderStore& store, QWidget* window, Dependencies dependencies,
               QObject* parent = nullptr);
    ~CSVActions() override;

    // ---- Import

    // The importer, window-modal over `parent` and not shown yet; a file chosen in it goes to importFile.
    QDialog* makeImporter(QWidget* parent);
    // Opens the importer over the window.
    void startImport();
    // Reads and imports the file off the main thread; then previewReady, or the import alert. A later
    // call, or cancelPendingImport, drops an import still being read.
    void importFile(const QString& path);
    bool isImporting() const { return m_importing; }
    // The name of the file being read, while one is.
    const QString& importingFileName() const { return m_importingFileName; }
    // Drops an import still being read and every preview made but not taken by makePreview.
    void cancelPendingImport();
    // The file name of a preview made but not taken yet; empty for an unknown id.
    QString previewFileName(core::Uuid previewID) const;
    // The preview sheet of a preview made by importFile (each is handed out once), window-modal over
    // `parent` and not shown yet; null for an unknown id.
    ImportPreviewView* makePreview(core::Uuid previewID, QWidget* parent);
    // Opens the preview sheet over the window.
    ImportPreviewView* openPreview(core::Uuid previewID);

    // The import alert with the message given (the list's own failures, such as the file chooser's).
    void showImportError(const QString& message);
    // The message of the import alert while it is up.
    const std::optional<QString>& importError() const { return m_importError; }
    AlertDialog* importAlert() const { return m_importAlert; }

    // ---- Export

    // "Exportar CSV…": the document of all reminders now, then the save dialog.
    void exportCSV();
    // The document being exported and its proposed name, while the save dialog is up.
    const std::optional<core::CSVDocument>& exportFile() const { return m_exportFile; }
    const QString& exportFileName() const { return m_exportFileName; }
    QDialog* exporter() const { return m_exporter; }
    const std::optional<QString>& exportError() const { return m_exportError; }
    AlertDialog* exportAlert() const { return m_exportAlert; }

signals:
    // A file was read into a preview; the list shows it (makePreview or openPreview).
    void previewReady(brisvel::core::Uuid previewID);
    // The import of a file ended without a preview (the import alert is up).
    void importFailed(const QString& message);
    // A read started, ended or was dropped (isImporting tells which).
    void importingChanged();
    // An export was written to the path.
    void exported(const QString& path);

private:
    void finishImport(core::CSVImportFlow::Outcome outcome);
    void setImporting(bool importing, const QString& fileName = {});
    void writeExport(const QString& path, const core::CSVDocument& document);
    void showExportError(const QString& message);
    void showAlert(const char* title, const QString& message, std::optional<QString>& state,
                   QPointer<AlertDialog>& current);

    services::ReminderStore& m_store;
    QPointer<QWidget> m_window;
    const core::CalendarContext& m_time;
    std::shared_ptr<CSVFileDialogs> m_dialogs;

    int m_importGeneration = 0;
    bool m_importing = false;
    QString m_importingFileName;
    std::unordered_map<core::Uuid, core::ImportPreview> m_previews;
    std::optional<QString> m_importError;
    QPointer<AlertDialog> m_importAlert;

    std::optional<core::CSVDocument> m_exportFile;
    QString m_exportFileName;
    QPointer<QDialog> m_exporter;
    std::optional<QString> m_exportError;
    QPointer<AlertDialog> m_exportAlert;
};

} // namespace brisvel::ui
