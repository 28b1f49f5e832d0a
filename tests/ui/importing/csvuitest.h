#pragma once

// Shared by the CSV screens' tests: a reminder store in a temporary folder with a fixed clock (Monday
// 10 March 2025, 9:00 UTC) and the UTC calendar, the user's locale set to Spanish in UTC, and file
// choosers that tests answer themselves.
#include "core/foundation/calendarcontext.h"
#include "services/stores/reminderstorefixture.h"
#include "support/userlocale.h"
#include "ui/importing/csvactions.h"
#include "ui/importing/fakecsvfiledialogs.h"

#include <QWidget>
#include <memory>

namespace brisvel::testing {

class CSVScreenTest : public ReminderStoreTest {
protected:
    void SetUp() override {
        m_store = makeStore();
        m_window = std::make_unique<QWidget>();
        m_window->resize(440, 760);
        m_window->show();
        m_actions = std::make_unique<ui::CSVActions>(
            *m_store, m_window.get(), ui::CSVActions::Dependencies{.time = m_time, .dialogs = m_dialogs});
    }
    void TearDown() override {
        m_actions.reset();
        m_window.reset();
    }

    QString writeFile(const QString& name, const QByteArray& bytes) const {
        const QString file = m_dir.path() + QLatin1Char('/') + name;
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return file;
    }

    test::ScopedUserLocale m_locale{"es_ES.UTF-8", "UTC"};
    // The screens' time: the fixture's clock and the UTC calendar.
    core::FixedCalendarContext m_time{m_clock, calendar()};
    std::shared_ptr<FakeCSVFileDialogs> m_dialogs = std::make_shared<FakeCSVFileDialogs>();
    std::unique_ptr<services::ReminderStore> m_store;
    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<ui::CSVActions> m_actions;
};

} // namespace brisvel::testing
