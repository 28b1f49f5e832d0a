#pragma once

// Fixture calendars: iCalendar text written into a test's temporary folders, and the access prompt of
// the calendar store answered by the test.
#include "platform/calendar/eventaccessprompt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace brisvel::testing {

// A calendar file holding the given content lines (VEVENT blocks), with CRLF line ends.
inline QString vcalendar(const QStringList& lines) {
    return QStringLiteral("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Tests//EN\r\n") +
           lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\nEND:VCALENDAR\r\n");
}

// Writes the file in place (truncating an existing one), creating its folders.
inline void writeFile(const QString& path, const QString& text) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toUtf8());
}

// Answers the store's question for calendar access as the test says, and counts the questions.
class ScriptedPrompt final : public platform::EventAccessPrompt {
public:
    bool answer = true;
    int asked = 0;
    QCoro::Task<bool> askForFullAccess() override {
        ++asked;
        co_return answer;
    }
};

} // namespace brisvel::testing
