// Fuzz target: the picture loader, at full size and into a small box. A
// loaded picture never exceeds the limits; a refused one says why.

#include "fuzz/FuzzSupport.h"
#include "pigeons/DuifFotoBeeld.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = fuzzsupport::WriteScratchFile("foto.jpg", fuzzsupport::Bytes(data, size));
    pigeons::BeeldKop kop;
    QString fout;
    const bool kopGelezen = pigeons::LeesBeeldKop(path, kop, &fout);
    for (QSize doos : {QSize(), QSize(160, 120)}) {
        const pigeons::GeladenBeeld geladen = pigeons::LaadBeeld(path, doos);
        if (!geladen.Ok()) {
            FUZZ_CHECK(!geladen.fout.isEmpty());
            continue;
        }
        FUZZ_CHECK(kopGelezen);
        const QSize s = geladen.beeld.size();
        FUZZ_CHECK(qint64(s.width()) * s.height() <= pigeons::kGrootBeeldPunten);
        if (doos.isValid()) FUZZ_CHECK(s.width() <= doos.width() && s.height() <= doos.height());
    }
    return 0;
}
