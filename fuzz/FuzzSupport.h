#pragma once

// Shared pieces of the fuzz targets: a check that stops the run with a
// message (libFuzzer and the corpus replay both report an abort), and a
// scratch folder that lives as long as the process.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition)                                                              \
    do {                                                                                   \
        if (!(condition)) {                                                                \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                  \
        }                                                                                  \
    } while (false)

namespace fuzzsupport {

inline QByteArray Bytes(const uint8_t* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// A folder of the process's own, removed when the process ends.
const QString& ScratchFolder();

// Writes the bytes to a file in the scratch folder and returns its path.
QString WriteScratchFile(const QString& name, const QByteArray& bytes);

// Removes everything below the folder (the folder itself stays).
void EmptyFolder(const QString& folder);

}  // namespace fuzzsupport

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
