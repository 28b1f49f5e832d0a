#pragma once

// Shared by the CSV screens' tests: a reminder store in a temporary folder with a fixed clock (Monday
// 10 March 2025, 9:00 UTC) and the UTC calendar, the user's locale set to Spanish in UTC, and file
// choosers that tests answer themselves.
#include "services/stores/reminderstorefixture.h"
#include "ui/importing/csvactions.h"
#include "ui/importing/csvfiledialogs.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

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

class CSVScreenTest : public ReminderStoreTest {
protected:
    void SetUp() override {
        for (const char* name : {"LC_ALL", "TZ"}) {
            const char* value = std::getenv(name);
            m_savedEnvironment.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
        setenv("LC_ALL", "es_ES.UTF-8", 1);
        setenv("TZ", "UTC", 1);
        m_store = makeStore();
        m_window = std::make_unique<QWidget>();
        m_window->resize(440, 760);
        m_window->show();
        m_actions = std::make_unique<ui::CSVActions>(
            *m_store, m_window.get(), ui::CSVActions::Dependencies{&m_clock, [] { return calendar(); }, m_dialogs});
    }
    void TearDown() override {
        m_actions.reset();
        m_window.reset();
        for (const auto& [name, value] : m_savedEnvironment) {
            if (value) {
                setenv(name, value->c_str(), 1);
            } else {
                unsetenv(name);
            }
        }
    }

    QString writeFile(const QString& name, const QByteArray& bytes) const {
        const QString file = m_dir.path() + QLatin1Char('/') + name;
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return file;
    }

    std::shared_ptr<FakeCSVFileDialogs> m_dialogs = std::make_shared<FakeCSVFileDialogs>();
    std::unique_ptr<services::ReminderStore> m_store;
    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<ui::CSVActions> m_actions;

private:
    std::vector<std::pair<const char*, std::optional<std::string>>> m_savedEnvironment;
};

} // namespace brisvel::testing
