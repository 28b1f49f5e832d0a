#pragma once

#include <QString>
#include <QStringList>

namespace brisvel::platform {

// Where the app's modules are looked for: beside the executable (a build tree), then the installed
// module folder relative to it.
QStringList standardModuleFolders();

// The absolute path of `<name>.so` in the first of `folders` that has it; empty when none does.
QString findModuleFile(const QStringList& folders, const char* name);

} // namespace brisvel::platform
