// Test helper: saves two different files over one path, alternately, as fast as it can, until it is
// killed. Prints "ready" once the first save is on disk. Used by the kill test of the atomic writer.
//
//   atomic_save_loop <path>
#include "platform/stores/atomicfile.h"

#include <QByteArray>
#include <QString>

#include <cstdio>

namespace {
// A JSON list of `count` numbered entries: lists of different lengths differ in every save.
QByteArray list(int count) {
    QByteArray out = "[";
    for (int i = 0; i < count; ++i) {
        out += (i > 0 ? "," : "") + QByteArray(R"({"id":)") + QByteArray::number(i) +
               R"(,"title":"Recordatorio número )" + QByteArray::number(i) + R"("})";
    }
    return out + "]";
}
} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: atomic_save_loop <path>\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    const QByteArray lists[2] = {list(400), list(150)};
    for (unsigned long long round = 0;; ++round) {
        if (!brisvel::platform::AtomicFile::write(path, lists[round % 2])) {
            return 1;
        }
        if (round == 0) {
            std::puts("ready");
            std::fflush(stdout);
        }
    }
}
