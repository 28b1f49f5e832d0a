#pragma once

#include "ui/importing/csvfiledialogs.h"

#include <QDialog>
#include <QPointer>
#include <QString>
#include <utility>

namespace brisvel::testing {

// File choosers without a file dialog: each builds a plain dialog and keeps the callback, which the
// test calls with the path it "chose".
class FakeCSVFileDialogs final : public ui::CSVFileDialogs {
public:
    QDialog* importDialog(QWidget* parent, Chosen chosen) override {
        m_import = new QDialog(parent);
        m_importChosen = std::move(chosen);
        return m_import;
    }
    QDialog* exportDialog(QWidget* parent, const QString& suggestedName, Chosen chosen) override {
        m_export = new QDialog(parent);
        m_exportChosen = std::move(chosen);
        m_suggestedName = suggestedName;
        return m_export;
    }

    // The user picks the file and the chooser closes, as a file dialog does.
    void chooseImport(const QString& path) {
        m_importChosen(path);
        if (m_import) {
            m_import->accept();
        }
    }
    void chooseExport(const QString& path) {
        m_exportChosen(path);
        if (m_export) {
            m_export->accept();
        }
    }

    QDialog* importer() const { return m_import; }
    QDialog* exporter() const { return m_export; }
    const QString& suggestedName() const { return m_suggestedName; }

private:
    QPointer<QDialog> m_import;
    QPointer<QDialog> m_export;
    Chosen m_importChosen;
    Chosen m_exportChosen;
    QString m_suggestedName;
};

} // namespace brisvel::testing
