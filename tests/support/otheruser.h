#pragma once

#include <functional>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace brisvel::testing {

// The user that a test running as root becomes to meet permission checks: "nobody".
constexpr uid_t kOtherUser = 65534;

// Runs `body` as a user that file permissions apply to, and gives its result (0 to 255). A test run
// as root (as CI runs) forks a child that drops to `kOtherUser` first; any other user runs it here.
// The child only runs `body`, then ends without running the process's exit handlers.
inline int runAsUnprivilegedUser(const std::function<int()>& body) {
    if (::geteuid() != 0) {
        return body();
    }
    const pid_t child = ::fork();
    if (child < 0) {
        return 255;
    }
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(kOtherUser) != 0 || ::setuid(kOtherUser) != 0) {
            ::_exit(254);
        }
        ::_exit(body() & 0xff);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
        return 255;
    }
    return WEXITSTATUS(status);
}

} // namespace brisvel::testing
