// A helper for the unpacking's tests: an unpacking in a process of its own,
// so that a test can preload a stand-in for the disk (platform/fs's
// schrijft_niet: a folder whose sync fails).
//
//   uitpak_hulp <archive> <folder>    unpacks every member of the archive into the folder
//                                      (zipfile::Extract); exit 0 when it did, else 1 with
//                                      what it says on stdout, byte for byte.
//
// With VUDA_UITPAK_FAALT_NA_ZET=<folder> the stand-in's folder
// (VUDA_SCHRIJFT_NIET_MAP) becomes that folder once the first file of the
// swap is moved into place: its syncs fail from then on, not before.

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

#include "platform/fs/Swap.h"
#include "platform/zip/Zip.h"

namespace {

void FailFromTheFirstMove(int point) {
    // Point 0 is the plan written, 1 the first file moved.
    if (point != 1) return;
    if (const char* folder = std::getenv("VUDA_UITPAK_FAALT_NA_ZET")) ::setenv("VUDA_SCHRIJFT_NIET_MAP", folder, 1);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() != 3) return 2;
    fs::testing::SetSwapObserver(FailFromTheFirstMove);
    const zipfile::Result r = zipfile::Extract(a[1], QStringLiteral("*"), a[2]);
    if (r.ok) return 0;
    const QByteArray said = r.error.toUtf8();
    std::fwrite(said.constData(), 1, size_t(said.size()), stdout);
    return 1;
}
