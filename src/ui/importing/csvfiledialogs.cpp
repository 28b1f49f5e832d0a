#include "ui/importing/csvfiledialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QStandardPaths>
#include <QTreeView>

namespace brisvel::ui {

namespace {

// The dialog's own words in Spanish, whatever translations the process has loaded.
void setSpanishLabels(QFileDialog* dialog, const QString& accept) {
    dialog->setLabelText(QFileDialog::LookIn, QStringLiteral("Buscar en:"));
    dialog->setLabelText(QFileDialog::FileName, QStringLiteral("Nombre:"));
    dialog->setLabelText(QFileDialog::FileType, QStringLiteral("Tipo:"));
    dialog->setLabelText(QFileDialog::Accept, accept);
    dialog->setLabelText(QFileDialog::Reject, QStringLiteral("Cancelar"));
}

// The detail view's columns wide enough for what they hold: the name takes the room left, size, type
// and date are as wide as their texts, so "711 bytes" is not cut. (A dialog of the desktop's own has
// no such view; nothing is done then.)
void sizeColumns(QFileDialog* dialog) {
    auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    if (view == nullptr) {
        return;
    }
    QHeaderView* header = view->header();
    header->setStretchLastSection(false);
    header->setMinimumSectionSize(60);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < header->count(); ++column) {
        header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    dialog->resize(dialog->size().expandedTo(QSize(760, 460)));
}

// The dialog in Spanish with `accept` on its button, its columns sized, reporting the file chosen.
QDialog* finished(QFileDialog* dialog, const QString& accept, QtCSVFileDialogs::Chosen chosen) {
    setSpanishLabels(dialog, accept);
    sizeColumns(dialog);
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog,
                     [chosen = std::move(chosen)](const QString& path) {
                         if (chosen && !path.isEmpty()) {
                             chosen(path);
                         }
                     });
    return dialog;
}

} // namespace

QtCSVFileDialogs::QtCSVFileDialogs(QString startFolder) : m_startFolder(std::move(startFolder)) {}

QStringList QtCSVFileDialogs::importNameFilters() {
    return {QStringLiteral("Archivos CSV, TSV y de texto (*.csv *.tsv *.tab *.txt *.text)"),
            QStringLiteral("Todos los archivos (*)")};
}

QString QtCSVFileDialogs::folder() const {
    if (!m_startFolder.isEmpty()) {
        return m_startFolder;
    }
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir(documents).exists() ? documents : QDir::homePath();
}

QDialog* QtCSVFileDialogs::importDialog(QWidget* parent, Chosen chosen) {
    auto* dialog = new QFileDialog(parent, QStringLiteral("Importar CSV"), folder());
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilters(importNameFilters());
    dialog->selectNameFilter(importNameFilters().front());
    return finished(dialog, QStringLiteral("Abrir"), std::move(chosen));
}

QDialog* QtCSVFileDialogs::exportDialog(QWidget* parent, const QString& suggestedName, Chosen chosen) {
    auto* dialog = new QFileDialog(parent, QStringLiteral("Exportar CSV"), folder());
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilter(QStringLiteral("Archivos CSV (*.csv)"));
    dialog->setDefaultSuffix(QStringLiteral("csv"));
    dialog->selectFile(suggestedName);
    return finished(dialog, QStringLiteral("Guardar"), std::move(chosen));
}

} // namespace brisvel::ui
