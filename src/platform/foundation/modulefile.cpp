/*
 * Finds a module's shared library, loads it and resolves functions by name, giving either all of
 * them or the reason for failure. loadModuleFunctions does the work on the path from
 * findModuleFile; problemText later puts the recorded problem into the caller's words.
 */
#include "platform/foundation/modulefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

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
            // The first folder with the file wins: if that file then fails to load, later folders
            // are not tried.
            return QFileInfo(candidate).absoluteFilePath();
        }
    }
    return {};
}

QString ModuleFunction::problemText(const char* missing, const char* broken) const {
    switch (problem) {
    case Problem::missing:
        return QString::fromUtf8(missing);
    case Problem::broken:
        return QString::fromUtf8(broken).arg(loaderError);
    case Problem::none:
        break;
    }
    return {};
}

ModuleFunction loadModuleFunction(const QStringList& folders, const char* name, const char* symbol) {
    return loadModuleFunctions(folders, name, {symbol});
}

ModuleFunction loadModuleFunctions(const QStringList& folders, const char* name,
                                   std::initializer_list<const char*> symbols) {
    ModuleFunction loaded;
    const QString found = findModuleFile(folders, name);
    if (found.isEmpty()) {
        loaded.problem = ModuleFunction::Problem::missing;
        return loaded;
    }
    loaded.library = std::make_shared<QLibrary>(found);
    for (const char* symbol : symbols) {
        // The first resolve also loads the library, so a file that cannot be loaded and a symbol
        // it lacks both show up here as null.
        void* function = reinterpret_cast<void*>(loaded.library->resolve(symbol));
        if (function == nullptr) {
            loaded.problem = ModuleFunction::Problem::broken;
            loaded.loaderError = loaded.library->errorString();
            // Drops what was already resolved: for symbols a and b with b missing, a is in the
            // list by now.
            loaded.functions.clear();
            return loaded;
        }
        loaded.functions.push_back(function);
    }
    // An empty symbol list leaves a null function with no problem, and the library is not loaded.
    loaded.function = loaded.functions.empty() ? nullptr : loaded.functions.front();
    loaded.problem = ModuleFunction::Problem::none;
    return loaded;
}

} // namespace brisvel::platform
