#pragma once

#include <QString>
#include <functional>

class QDialog;
class QWidget;

namespace brisvel::ui {

// The file choosers of the CSV import and export, behind one seam so that tests can choose files
// without a file dialog. Each builds a dialog that is not shown yet; the caller makes it window-modal
// and opens it with open().
class CSVFileDialogs {
public:
    using Chosen = std::function<void(const QString& path)>;

    virtual ~CSVFileDialogs() = default;

    // Chooses one existing file to import: comma- or tab-separated or plain text. `chosen` hears its path.
    virtual QDialog* importDialog(QWidget* parent, Chosen chosen) = 0;
    // Chooses where to save an export, proposing `suggestedName` (with its ".csv"). `chosen` hears the
    // path, once the user has agreed to replace a file that exists there.
    virtual QDialog* exportDialog(QWidget* parent, const QString& suggestedName, Chosen chosen) = 0;
};

// The Qt file dialogs (the desktop's own where the platform offers them).
class QtCSVFileDialogs final : public CSVFileDialogs {
public:
    // Folder the dialogs start in: the user's documents folder when empty.
    explicit QtCSVFileDialogs(QString startFolder = {});

    QDialog* importDialog(QWidget* parent, Chosen chosen) override;
    QDialog* exportDialog(QWidget* parent, const QString& suggestedName, Chosen chosen) override;

    // The name filters of the importer, the first one selected.
    static QStringList importNameFilters();

private:
    QString folder() const;

    QString m_startFolder;
};

} // namespace brisvel::ui
