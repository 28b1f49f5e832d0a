/*
 * Finds the app's program and starts it detached on a link. main() passes the result of
 * findAppProgram() to the constructor, and WidgetsWindow calls open() on each request. An empty
 * path is a valid state: it means nothing was found, and open() then returns false.
 */
#include "widgets/applauncher.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace brisvel::widgets {

namespace {

// The isFile() test matters because directories usually carry the executable bit too.
bool isProgram(const QString& path) {
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

} // namespace

QString AppLauncher::findAppProgram() {
    const QString name = QString::fromLatin1(kProgramName);
    QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(name);
    if (isProgram(beside)) {
        return beside;
    }
    // findExecutable() returns only executable files, so this result needs no isProgram() check.
    if (QString onPath = QStandardPaths::findExecutable(name); !onPath.isEmpty()) {
        return onPath;
    }
#ifdef BRISVEL_BUILD_APP_PROGRAM
    // A run from the build folder, before anything is installed.
    if (QString built = QStringLiteral(BRISVEL_BUILD_APP_PROGRAM); isProgram(built)) {
        return built;
    }
#endif
    return {};
}

AppLauncher::AppLauncher(QString program, const QProcessEnvironment& environment)
    : m_program(std::move(program)), m_environment(environment) {}

bool AppLauncher::open(const QUrl& url, qint64* pid) const {
    if (m_program.isEmpty() || !url.isValid()) {
        return false;
    }
    QProcess process;
    process.setProgram(m_program);
    // Full encoding percent-encodes spaces and non-ASCII characters, so the link stays one plain
    // argument.
    process.setArguments({url.toString(QUrl::FullyEncoded)});
    process.setProcessEnvironment(m_environment);
    process.setStandardInputFile(QProcess::nullDevice());
    // A detached process outlives the local QProcess, which is destroyed on return.
    return process.startDetached(pid);
}

} // namespace brisvel::widgets
