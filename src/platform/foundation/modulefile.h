#pragma once

#include <QString>
#include <QStringList>
#include <initializer_list>
#include <memory>
#include <vector>

class QLibrary;

namespace brisvel::platform {

// Where the app's modules are looked for: beside the executable (a build tree), then the installed
// module folder relative to it.
QStringList standardModuleFolders();

// The absolute path of `<name>.so` in the first of `folders` that has it; empty when none does.
QString findModuleFile(const QStringList& folders, const char* name);

// Exported functions of a module, or why they could not be had.
struct ModuleFunction {
    enum class Problem { none, missing, broken };
    void* function = nullptr;     // the first function asked for
    std::vector<void*> functions; // every function asked for, in order (all found, or none)
    Problem problem = Problem::missing;
    QString loaderError;               // broken: the dynamic loader's reason
    std::shared_ptr<QLibrary> library; // kept loaded: objects the module made may outlive their users

    // What to tell of the problem: `missing`, or `broken` with the loader's reason for its "%1"; empty
    // when the function was found.
    QString problemText(const char* missing, const char* broken) const;
};

// Finds `<name>.so` in `folders` (as findModuleFile), loads it and resolves `symbol`.
ModuleFunction loadModuleFunction(const QStringList& folders, const char* name, const char* symbol);
// The same for a module that exports several functions: `broken` (with the loader's reason about the
// first one missing) unless the module has every one of `symbols`.
ModuleFunction loadModuleFunctions(const QStringList& folders, const char* name,
                                   std::initializer_list<const char*> symbols);

} // namespace brisvel::platform
