#pragma once

#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <array>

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

    // Where a loader looks, and the start of what it must say then.
    struct Case {
        QStringList folders;
        QString message;
    };
    // The module missing (`missingMessage`), and a broken file of its name found before the built module
    // in `builtFolder` (`brokenMessageStart`: the loader's reason follows it).
    std::array<Case, 2> cases(const QString& missingMessage, const QString& brokenMessageStart,
                              const QString& builtFolder) const {
        return {Case{{missing()}, missingMessage}, Case{{broken(), builtFolder}, brokenMessageStart}};
    }

private:
    QTemporaryDir m_missing;
    QTemporaryDir m_broken;
    bool m_ready = false;
};

} // namespace brisvel::testing
