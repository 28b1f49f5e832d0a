#pragma once

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>

class QSocketNotifier;

namespace brisvel::platform {

// Watches folders for changes of the entries in them, told apart by name: an entry created, written,
// closed after writing, its attributes changed, moved in or out, or removed. One kernel watch per folder,
// however many files it holds.
//
// Some folders are left unwatched, and their readers have to check them themselves: one on a network or
// user-space file system (changes made elsewhere would escape the watch), one past `maxFolders` or the
// system's limit of watches, one that cannot be opened.
//
// `take` may be called on any thread: it first takes what the kernel has queued, so a change finished
// before the call is in its answer. `changed` follows every batch of events, on whichever thread took them.
class FolderWatcher final : public QObject {
    Q_OBJECT

public:
    // At most `maxFolders` folders are watched; a negative number leaves only the system's limit.
    explicit FolderWatcher(int maxFolders = -1, QObject* parent = nullptr);
    ~FolderWatcher() override;
    FolderWatcher(const FolderWatcher&) = delete;
    FolderWatcher& operator=(const FolderWatcher&) = delete;

    // Watches exactly these folders from now on, as far as they can be watched; they are added in path order.
    void setFolders(const QSet<QString>& folders);
    // Lowering the limit below the folders watched gives up every watch until the next setFolders.
    void setMaxFolders(int maxFolders);
    // The folders watched, in path order.
    QStringList folders() const;

    struct Changes {
        // Names the folder's watch; 0 when the folder is not watched. A new watch gets a new number, and so
        // does every watch when events were lost: a reader that checked the whole folder under one watch
        // and finds the same number again has only to look at `names`.
        std::uint64_t watch = 0;
        // The entries that changed since the last `take` of the folder under this watch.
        std::set<std::string> names;
    };
    Changes take(const QString& folder);

signals:
    void changed();

private:
    struct Folder {
        int descriptor = -1;
        std::uint64_t watch = 0;
        std::set<std::string> names;
    };

    // Reads what the kernel has queued into the folders' names; true when there was anything. Called with
    // the lock held.
    bool drainLocked();
    void forgetLocked(int descriptor);
    void onReadable();

    mutable std::mutex m_mutex;
    int m_fd = -1;
    int m_maxFolders;
    std::uint64_t m_lastWatch = 0;
    QHash<QString, Folder> m_folders;
    QHash<int, QString> m_byDescriptor;
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace brisvel::platform
