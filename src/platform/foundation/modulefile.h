#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class QLibrary;

namespace brisvel::platform {

// Where the app's modules are looked for: beside the executable (a build tree), then the installed
// module folder relative to it.
QStringList standardModuleFolders();

// The absolute path of `<name>.so` in the first of `folders` that has it; empty when none does.
QString findModuleFile(const QStringList& folders, const char* name);

// One exported function of a module, or why it could not be had.
struct ModuleFunction {
    enum class Problem { none, missing, broken };
    void* function = nullptr;
    Problem problem = Problem::missing;
    QString loaderError;               // broken: the dynamic loader's reason
    std::shared_ptr<QLibrary> library; // kept loaded: objects the module made may outlive their users

    // What to tell of the problem: `missing`, or `broken` with the loader's reason for its "%1"; empty
    // when the function was found.
    QString problemText(const char* missing, const char* broken) const;
};

// Finds `<name>.so` in `folders` (as findModuleFile), loads it and resolves `symbol`.
ModuleFunction loadModuleFunction(const QStringList& folders, const char* name, const char* symbol);

} // namespace brisvel::platform
