#pragma once

#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace brisvel::testing {

// Two folders to look for the module `fileName` in where it cannot be loaded: one without it, and one
// holding a file of its name that is not a shared library.
class UnloadableModuleFolders {
public:
    explicit UnloadableModuleFolders(const QString& fileName) {
        QFile notALibrary(m_broken.filePath(fileName));
        m_ready = m_missing.isValid() && m_broken.isValid() && notALibrary.open(QIODevice::WriteOnly) &&
                  notALibrary.write("not a shared library") > 0;
    }

    bool ready() const { return m_ready; }
    QString missing() const { return m_missing.path(); }
    QString broken() const { return m_broken.path(); }

private:
    QTemporaryDir m_missing;
    QTemporaryDir m_broken;
    bool m_ready = false;
};

} // namespace brisvel::testing
