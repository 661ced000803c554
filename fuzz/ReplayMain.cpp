// Replays the seed corpus of a fuzz target through its entry point without
// libFuzzer, so that the ordinary sanitizer build catches a regression. Each
// argument is a file or a folder of files; a failed check aborts. The empty
// input comes first, as libFuzzer gives it first: a target that cannot take
// it cannot fuzz at all.

#include "fuzz/FuzzSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

int Replay(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        std::exit(2);
    }
    const QByteArray bytes = file.readAll();
    std::fprintf(stderr, "replay %s (%lld bytes)\n", qPrintable(path), static_cast<long long>(bytes.size()));
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    static const uint8_t kNothing[1] = {};
    std::fprintf(stderr, "replay the empty input\n");
    LLVMFuzzerTestOneInput(kNothing, 0);
    int count = 0;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (QFileInfo(arg).isDir()) {
            const QFileInfoList files = QDir(arg).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
            for (const QFileInfo& f : files) count += Replay(f.absoluteFilePath());
        } else {
            count += Replay(arg);
        }
    }
    if (count == 0) {
        std::fprintf(stderr, "no corpus file given\n");
        return 2;
    }
    std::fprintf(stderr, "%d inputs replayed\n", count);
    return 0;
}
