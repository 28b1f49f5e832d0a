#pragma once

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <cstddef>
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
// A watch follows the folder it was set on, not its path: where the path comes to lead to another folder
// (the folder or one above it renamed and made again, a link repointed), the watch is set anew, under a
// new number. Paths are checked so at every setFolders, at every take of the folder and whenever events
// were lost.
//
// The names kept for a folder are bounded: a folder whose names run over gets a new watch number instead, so
// that its reader checks it whole. Few are kept for a folder not taken under its watch yet (a reader that
// has not taken that number checks the folder whole anyway): folders no reader takes (roots, accounts, the
// parent of a missing folder) hold little however busy they are.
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
    // The names kept for every folder, awaiting their `take`, of the events taken from the kernel so far; for
    // tests.
    std::size_t pendingNames() const;

    // Names kept per folder before its reader is sent to check it whole; for a folder not taken under its
    // watch yet, and for one that is.
    static constexpr std::size_t kMaxNamesUntaken = 64;
    static constexpr std::size_t kMaxNames = 4096;

signals:
    void changed();

private:
    struct Folder {
        int descriptor = -1;
        std::uint64_t watch = 0;
        // Taken under this watch number.
        bool taken = false;
        std::set<std::string> names;
    };

    // Reads what the kernel has queued into the folders' names; true when there was anything. Called with
    // the lock held.
    bool drainLocked();
    void forgetLocked(int descriptor);
    // Watches `path` unless it is, or cannot be, watched; under a new number.
    void watchLocked(const QString& path);
    // Sets the folder's watch anew where its path no longer leads to the folder watched (adding a watch to a
    // folder already watched gives its descriptor back; another folder gets another one).
    void recheckLocked(const QString& path);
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
