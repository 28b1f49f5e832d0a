#include "platform/foundation/modulefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace brisvel::platform {

QStringList standardModuleFolders() {
    const QString executableFolder = QCoreApplication::applicationDirPath();
    return {executableFolder, QDir(executableFolder).filePath(QStringLiteral(BRISVEL_MODULE_DIR_FROM_BIN))};
}

QString findModuleFile(const QStringList& folders, const char* name) {
    const QString fileName = QStringLiteral("%1.so").arg(QString::fromUtf8(name));
    for (const QString& folder : folders) {
        const QString candidate = QDir(folder).filePath(fileName);
        if (QFileInfo::exists(candidate)) {
            return QFileInfo(candidate).absoluteFilePath();
        }
    }
    return {};
}

} // namespace brisvel::platform
