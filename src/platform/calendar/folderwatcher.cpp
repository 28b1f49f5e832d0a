#include "platform/calendar/folderwatcher.h"

#include <QFile>
#include <QSocketNotifier>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <sys/inotify.h>
#include <sys/vfs.h>
#include <unistd.h>
#include <utility>

namespace brisvel::platform {

namespace {

// Everything that changes what a folder lists or what its files hold, and the end of the folder itself.
constexpr std::uint32_t kEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_MODIFY |
                                  IN_CLOSE_WRITE | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
// The watch is gone, or no longer follows the path.
constexpr std::uint32_t kWatchEnds = IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT;

// File systems whose files may change without this machine's kernel knowing: network shares and user-space
// file systems. Their folders are checked rather than trusted to a watch.
bool changesAreAllSeen(const QString& folder) {
    struct statfs info {};
    if (::statfs(QFile::encodeName(folder).constData(), &info) != 0) {
        return false;
    }
    switch (static_cast<unsigned long>(info.f_type)) {
    case 0x6969UL:     // NFS
    case 0x517BUL:     // SMB
    case 0xFF534D42UL: // CIFS
    case 0xFE534D42UL: // SMB2
    case 0x65735546UL: // FUSE (sshfs, rclone, ...)
    case 0x01021997UL: // 9P
    case 0x00C36400UL: // Ceph
    case 0x5346414FUL: // AFS
    case 0x6B414653UL: // kAFS
    case 0x73757245UL: // Coda
    case 0x47504653UL: // GPFS
    case 0x0BD00BD0UL: // Lustre
        return false;
    default:
        return true;
    }
}

} // namespace

FolderWatcher::FolderWatcher(int maxFolders, QObject* parent)
    : QObject(parent), m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), m_maxFolders(maxFolders) {
    if (m_fd >= 0) {
        m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &FolderWatcher::onReadable);
    }
}

FolderWatcher::~FolderWatcher() {
    delete m_notifier; // before its descriptor is closed
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

void FolderWatcher::setMaxFolders(int maxFolders) {
    const std::lock_guard lock(m_mutex);
    m_maxFolders = maxFolders;
    if (maxFolders >= 0 && m_folders.size() > maxFolders) {
        // Given up whole: the next setFolders watches those that fit, in path order, under new watches.
        for (const Folder& folder : std::as_const(m_folders)) {
            ::inotify_rm_watch(m_fd, folder.descriptor);
        }
        m_folders.clear();
        m_byDescriptor.clear();
    }
}

void FolderWatcher::setFolders(const QSet<QString>& folders) {
    bool drained = false;
    {
        const std::lock_guard lock(m_mutex);
        drained = drainLocked();
        QStringList gone;
        QStringList kept;
        for (auto it = m_folders.cbegin(); it != m_folders.cend(); ++it) {
            (folders.contains(it.key()) ? kept : gone).append(it.key());
        }
        for (const QString& path : gone) {
            const int descriptor = m_folders.value(path).descriptor;
            ::inotify_rm_watch(m_fd, descriptor);
            forgetLocked(descriptor);
        }
        for (const QString& path : kept) {
            recheckLocked(path);
        }
        QStringList added(folders.begin(), folders.end());
        added.sort();
        for (const QString& path : added) {
            watchLocked(path);
        }
    }
    if (drained) {
        emit changed();
    }
}

void FolderWatcher::watchLocked(const QString& path) {
    if (m_fd < 0 || m_folders.contains(path) || (m_maxFolders >= 0 && m_folders.size() >= m_maxFolders) ||
        !changesAreAllSeen(path)) {
        return;
    }
    const int descriptor = ::inotify_add_watch(m_fd, QFile::encodeName(path).constData(), kEvents);
    // A second path to a folder already watched (a link) shares its watch: it is left to be checked.
    if (descriptor < 0 || m_byDescriptor.contains(descriptor)) {
        return;
    }
    m_folders.insert(path, Folder{descriptor, ++m_lastWatch, false, {}});
    m_byDescriptor.insert(descriptor, path);
}

void FolderWatcher::recheckLocked(const QString& path) {
    const auto it = m_folders.constFind(path);
    if (it == m_folders.cend()) {
        return;
    }
    const int before = it->descriptor;
    const int now = ::inotify_add_watch(m_fd, QFile::encodeName(path).constData(), kEvents);
    if (now == before) {
        return; // still the folder watched
    }
    ::inotify_rm_watch(m_fd, before);
    forgetLocked(before);
    if (now < 0 || m_byDescriptor.contains(now)) {
        return; // gone, or now a second path to a folder watched: left to be checked
    }
    if (!changesAreAllSeen(path)) {
        ::inotify_rm_watch(m_fd, now);
        return;
    }
    m_folders.insert(path, Folder{now, ++m_lastWatch, false, {}});
    m_byDescriptor.insert(now, path);
}

QStringList FolderWatcher::folders() const {
    const std::lock_guard lock(m_mutex);
    QStringList paths = m_folders.keys();
    paths.sort();
    return paths;
}

FolderWatcher::Changes FolderWatcher::take(const QString& folder) {
    Changes changes;
    bool drained = false;
    {
        const std::lock_guard lock(m_mutex);
        drained = drainLocked();
        recheckLocked(folder);
        const auto it = m_folders.find(folder);
        if (it != m_folders.end()) {
            changes.watch = it->watch;
            changes.names.swap(it->names);
            it->taken = true;
        }
    }
    if (drained) {
        emit changed();
    }
    return changes;
}

std::size_t FolderWatcher::pendingNames() const {
    const std::lock_guard lock(m_mutex);
    std::size_t count = 0;
    for (const Folder& folder : m_folders) {
        count += folder.names.size();
    }
    return count;
}

void FolderWatcher::onReadable() {
    bool drained = false;
    {
        const std::lock_guard lock(m_mutex);
        drained = drainLocked();
    }
    if (drained) {
        emit changed();
    }
}

void FolderWatcher::forgetLocked(int descriptor) {
    const auto path = m_byDescriptor.find(descriptor);
    if (path != m_byDescriptor.end()) {
        m_folders.remove(*path);
        m_byDescriptor.erase(path);
    }
}

bool FolderWatcher::drainLocked() {
    if (m_fd < 0) {
        return false;
    }
    bool any = false;
    alignas(inotify_event) std::array<char, std::size_t{64} * 1024> buffer{};
    for (;;) {
        const ssize_t count = ::read(m_fd, buffer.data(), buffer.size());
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            return any; // nothing more queued
        }
        any = true;
        for (std::size_t offset = 0; offset + sizeof(inotify_event) <= static_cast<std::size_t>(count);) {
            inotify_event event{};
            std::memcpy(&event, buffer.data() + offset, sizeof event);
            const char* name = buffer.data() + offset + sizeof event;
            offset += sizeof event + event.len;
            if ((event.mask & IN_Q_OVERFLOW) != 0) {
                // Events were lost: no watch can be trusted to have reported everything, nor to follow its
                // path still (its folder may have gone, the end of its watch among the events lost).
                for (Folder& folder : m_folders) {
                    folder.watch = ++m_lastWatch;
                    folder.taken = false;
                    folder.names.clear();
                }
                const QStringList paths = m_folders.keys();
                for (const QString& path : paths) {
                    recheckLocked(path);
                }
                continue;
            }
            if ((event.mask & kWatchEnds) != 0) {
                if ((event.mask & IN_IGNORED) == 0) {
                    ::inotify_rm_watch(m_fd, event.wd);
                }
                forgetLocked(event.wd);
                continue;
            }
            const auto path = m_byDescriptor.constFind(event.wd);
            if (path == m_byDescriptor.constEnd() || event.len == 0) {
                continue;
            }
            Folder& folder = m_folders[*path];
            std::string entry(name, ::strnlen(name, event.len));
            if (folder.names.size() >= (folder.taken ? kMaxNames : kMaxNamesUntaken) &&
                !folder.names.contains(entry)) {
                // Too many to keep: the reader checks the whole folder instead.
                folder.watch = ++m_lastWatch;
                folder.taken = false;
                folder.names.clear();
                continue;
            }
            folder.names.insert(std::move(entry));
        }
    }
}

} // namespace brisvel::platform
