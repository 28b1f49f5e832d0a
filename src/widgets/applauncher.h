#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QUrl>

namespace brisvel::widgets {

// Starts `brisvel-reminders <link>` on its own (not a child that dies with the launcher). The app hands
// the link to its running instance, or becomes the instance and follows the link itself.
class AppLauncher {
public:
    static constexpr const char* kProgramName = "brisvel-reminders";

    // The app's program: the one installed beside this program, else the one on the PATH, else the one
    // in the build folder this program was built in. Empty when there is none.
    static QString findAppProgram();

    explicit AppLauncher(QString program,
                         const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

    // Starts the app with the link as its one argument. False when the program is missing or does not
    // start; `pid`, when given, receives the started process's id.
    bool open(const QUrl& url, qint64* pid = nullptr) const;

    const QString& program() const { return m_program; }

private:
    QString m_program;
    QProcessEnvironment m_environment;
};

} // namespace brisvel::widgets
