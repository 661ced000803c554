#include "pigeons/DuifFotoBeeld.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include "platform/fs/Replace.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <csetjmp>
#include <cstdio>
#include <functional>
#include <memory>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// jpeglib.h needs FILE and size_t first.
#include <jerror.h>
#include <jpeglib.h>

namespace pigeons {

namespace {

const QString kGeenFoto = QStringLiteral("Geen geldige foto");
const QString kBeschadigd = QStringLiteral("Foto is beschadigd of onvolledig");
const QString kTeGroot = QStringLiteral("Foto is te groot (%1 x %2 punten)");
const QString kNietGevonden = QStringLiteral("Foto niet gevonden");

QString TeGroot(QSize s) { return kTeGroot.arg(s.width()).arg(s.height()); }

BeeldSoort SoortVan(const QByteArray& begin) {
    if (begin.size() >= 3 && uchar(begin[0]) == 0xFF && uchar(begin[1]) == 0xD8 && uchar(begin[2]) == 0xFF)
        return BeeldSoort::Jpeg;
    if (begin.size() >= 2 && begin[0] == 'B' && begin[1] == 'M') return BeeldSoort::Bmp;
    return BeeldSoort::Onbekend;
}

bool IsGroot(QSize s) { return qint64(s.width()) * s.height() > kGrootBeeldPunten; }

// A picture of RGB32 pixels. A big one gets a buffer of its own in huge
// pages where the system offers them: a map of 100 MB then costs a few
// dozen page faults instead of 25,000, which on a busy or virtual machine
// take longer than reading the file.
QImage NieuwBeeld(QSize s) {
    const qsizetype perRij = qsizetype(s.width()) * 4;
    const size_t bytes = size_t(perRij) * size_t(s.height());
    constexpr size_t kBlok = 2u << 20;
    if (bytes < 4 * kBlok) return QImage(s, QImage::Format_RGB32);
    void* data = std::aligned_alloc(kBlok, (bytes + kBlok - 1) / kBlok * kBlok);
    if (!data) return {};
    ::madvise(data, bytes, MADV_HUGEPAGE);
    return QImage(static_cast<uchar*>(data), s.width(), s.height(), perRij, QImage::Format_RGB32,
                  [](void* d) { std::free(d); }, data);
}

// ---- libjpeg ------------------------------------------------------------------
//
// libjpeg reports a fatal error through error_exit, which must not return:
// it jumps back to the setjmp of the reading or writing routine. Those
// routines keep every value that changes after their setjmp in a heap
// object (the reader or writer below), never in a local with a destructor,
// so the jump skips nothing that needs cleaning up.

struct JpegFout {
    jpeg_error_mgr pub;
    jmp_buf sprong;
    char tekst[JMSG_LENGTH_MAX];
    bool afgebroken;  // the data ended before the picture did
    bool teGroot;     // the picture needs more memory than it may have
};

[[noreturn]] void JpegFoutExit(j_common_ptr c) {
    auto* f = reinterpret_cast<JpegFout*>(c->err);
    (*c->err->format_message)(c, f->tekst);
    const int code = c->err->msg_code;
    if (code == JERR_NO_BACKING_STORE || code == JERR_OUT_OF_MEMORY || code == JERR_WIDTH_OVERFLOW) f->teGroot = true;
    std::longjmp(f->sprong, 1);
}

// A file that ends early, or whose coded data stops at a marker before the
// picture is complete, is damaged: libjpeg would fill the rest with grey.
void JpegBericht(j_common_ptr c, int niveau) {
    auto* f = reinterpret_cast<JpegFout*>(c->err);
    const int code = c->err->msg_code;
    if (niveau < 0 && (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER)) f->afgebroken = true;
}

void ZetFoutAfhandeling(JpegFout& f, j_common_ptr c) {
    c->err = jpeg_std_error(&f.pub);
    f.pub.error_exit = JpegFoutExit;
    f.pub.emit_message = JpegBericht;
    f.tekst[0] = 0;
    f.afgebroken = false;
    f.teGroot = false;
}

// The memory libjpeg may take for one picture: the whole coefficient buffer
// of a progressive photo of the largest size shown at full size fits.
constexpr long kJpegGeheugen = 192L << 20;

// The smallest number of blocks of one component. Complete coded data
// needs at least one bit for each block of every component (the shortest
// Huffman code); arithmetic coding can go further below, to a 64th of that.
qint64 MinsteBestandsGrootte(const jpeg_decompress_struct& c) {
    qint64 blokken = -1;
    for (int i = 0; i < c.num_components; ++i) {
        const jpeg_component_info& k = c.comp_info[i];
        const qint64 n = qint64(k.width_in_blocks) * qint64(k.height_in_blocks);
        if (blokken < 0 || n < blokken) blokken = n;
    }
    if (blokken < 0) return 0;
    return c.arith_code ? blokken / 512 : blokken / 8;
}

// The bytes of libjpeg's coefficient buffer: a progressive picture keeps
// every coefficient of the whole picture until its last scan.
qint64 CoefficientBuffer(const jpeg_decompress_struct& c) {
    if (!jpeg_has_multiple_scans(const_cast<j_decompress_ptr>(&c))) return 0;
    qint64 bytes = 0;
    for (int i = 0; i < c.num_components; ++i) {
        const jpeg_component_info& k = c.comp_info[i];
        const qint64 w = (qint64(k.width_in_blocks) + k.h_samp_factor - 1) / k.h_samp_factor * k.h_samp_factor;
        const qint64 h = (qint64(k.height_in_blocks) + k.v_samp_factor - 1) / k.v_samp_factor * k.v_samp_factor;
        bytes += w * h * DCTSIZE2 * qint64(sizeof(JCOEF));
    }
    return bytes;
}

struct JpegLezer {
    jpeg_decompress_struct cinfo{};
    JpegFout fout{};
    FILE* fp = nullptr;
    bool gemaakt = false;
    QImage beeld;
    std::vector<JSAMPLE> rij;  // one CMYK row
    ~JpegLezer() {
        if (gemaakt) jpeg_destroy_decompress(&cinfo);
        if (fp) std::fclose(fp);
    }
};

// The scale 1/d (d = 1, 2, 4 or 8) that still gives at least `doel`.
int SchaalDeler(QSize bron, QSize doel) {
    for (int d : {8, 4, 2}) {
        const int w = (bron.width() + d - 1) / d, h = (bron.height() + d - 1) / d;
        if (w >= doel.width() && h >= doel.height()) return d;
    }
    return 1;
}

bool JpegOpen(JpegLezer* l, const QString& pad) {
    l->fp = std::fopen(QFile::encodeName(pad).constData(), "rb");
    return l->fp != nullptr;
}

// Header only, or header and pixels. Everything that changes after the
// setjmp lives in *l.
bool JpegVerwerk(JpegLezer* l, bool decodeer, QSize doel) {
    ZetFoutAfhandeling(l->fout, reinterpret_cast<j_common_ptr>(&l->cinfo));
    if (setjmp(l->fout.sprong)) return false;
    jpeg_create_decompress(&l->cinfo);
    l->gemaakt = true;
    jpeg_stdio_src(&l->cinfo, l->fp);
    jpeg_read_header(&l->cinfo, TRUE);
    if (!decodeer) return true;

    // Refuse before any pixel is decoded: a file far too small for the size
    // it claims is damaged, and a picture whose coefficients alone would
    // pass the memory bound is too big.
    l->cinfo.mem->max_memory_to_use = kJpegGeheugen;
    struct stat st;
    if (::fstat(fileno(l->fp), &st) == 0 && qint64(st.st_size) < MinsteBestandsGrootte(l->cinfo)) {
        l->fout.afgebroken = true;
        return false;
    }
    if (CoefficientBuffer(l->cinfo) > kJpegGeheugen) {
        l->fout.teGroot = true;
        return false;
    }

    const QSize bron(int(l->cinfo.image_width), int(l->cinfo.image_height));
    l->cinfo.scale_num = 1;
    l->cinfo.scale_denom = unsigned(SchaalDeler(bron, doel));
    const bool cmyk = l->cinfo.jpeg_color_space == JCS_CMYK || l->cinfo.jpeg_color_space == JCS_YCCK;
    l->cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRX;
    jpeg_start_decompress(&l->cinfo);
    const int w = int(l->cinfo.output_width), h = int(l->cinfo.output_height);
    l->beeld = NieuwBeeld(QSize(w, h));
    if (l->beeld.isNull()) {
        std::snprintf(l->fout.tekst, sizeof l->fout.tekst, "out of memory");
        jpeg_abort_decompress(&l->cinfo);
        return false;
    }
    if (cmyk) l->rij.resize(size_t(w) * 4);
    // Adobe writes CMYK inverted; the marker tells.
    const bool omgekeerd = l->cinfo.saw_Adobe_marker;
    while (l->cinfo.output_scanline < l->cinfo.output_height && !l->fout.afgebroken) {
        const int y = int(l->cinfo.output_scanline);
        if (!cmyk) {
            JSAMPROW r = reinterpret_cast<JSAMPROW>(l->beeld.scanLine(y));
            jpeg_read_scanlines(&l->cinfo, &r, 1);
            continue;
        }
        JSAMPROW r = l->rij.data();
        jpeg_read_scanlines(&l->cinfo, &r, 1);
        auto* uit = reinterpret_cast<QRgb*>(l->beeld.scanLine(y));
        for (int x = 0; x < w; ++x) {
            int c = r[4 * x], m = r[4 * x + 1], ye = r[4 * x + 2], k = r[4 * x + 3];
            if (!omgekeerd) c = 255 - c, m = 255 - m, ye = 255 - ye, k = 255 - k;
            uit[x] = qRgb(c * k / 255, m * k / 255, ye * k / 255);
        }
    }
    if (l->fout.afgebroken) {
        jpeg_abort_decompress(&l->cinfo);
        return false;
    }
    jpeg_finish_decompress(&l->cinfo);
    return !l->fout.afgebroken;
}

QSize JpegGrootte(const JpegLezer& l) { return QSize(int(l.cinfo.image_width), int(l.cinfo.image_height)); }

struct JpegSchrijver {
    jpeg_compress_struct cinfo{};
    JpegFout fout{};
    FILE* fp = nullptr;
    bool gemaakt = false;
    ~JpegSchrijver() {
        if (gemaakt) jpeg_destroy_compress(&cinfo);
        if (fp) std::fclose(fp);
    }
};

bool JpegSchrijf(JpegSchrijver* s, const QImage* beeld, int kwaliteit) {
    ZetFoutAfhandeling(s->fout, reinterpret_cast<j_common_ptr>(&s->cinfo));
    if (setjmp(s->fout.sprong)) return false;
    jpeg_create_compress(&s->cinfo);
    s->gemaakt = true;
    jpeg_stdio_dest(&s->cinfo, s->fp);
    s->cinfo.image_width = JDIMENSION(beeld->width());
    s->cinfo.image_height = JDIMENSION(beeld->height());
    s->cinfo.input_components = 4;
    s->cinfo.in_color_space = JCS_EXT_BGRX;
    jpeg_set_defaults(&s->cinfo);
    jpeg_set_quality(&s->cinfo, kwaliteit, TRUE);
    jpeg_start_compress(&s->cinfo, TRUE);
    while (s->cinfo.next_scanline < s->cinfo.image_height) {
        auto r = const_cast<JSAMPROW>(reinterpret_cast<const JSAMPLE*>(beeld->constScanLine(int(s->cinfo.next_scanline))));
        jpeg_write_scanlines(&s->cinfo, &r, 1);
    }
    jpeg_finish_compress(&s->cinfo);
    return true;
}

// ---- BMP ------------------------------------------------------------------------

// What a BMP's file header and info header say. Rows run from the bottom
// up unless the height is negative (top-down, as many programs write them).
struct BmpInfo {
    quint32 dataBegin = 0;
    quint32 kopGrootte = 0;  // 12 for the old OS/2 header, 40 or more otherwise
    qint64 breedte = 0;
    qint64 hoogte = 0;       // as stored: negative for a top-down picture
    int bits = 0;
    quint32 compressie = 0;
    QSize Grootte() const { return QSize(int(breedte), int(std::abs(hoogte))); }
    // Uncompressed rows of a fixed width (run-length coded rows are not).
    bool VasteRijen() const { return kopGrootte >= 40 && (compressie == 0 || compressie == 3); }
    // A side is at most INT_MAX and the bits at most 65535: the product
    // stays far inside 64 bits whatever the header says.
    qint64 RijBytes() const { return (breedte * bits + 31) / 32 * 4; }
};

// The headers; false when they are cut short or give no size a picture can
// have (the sides must fit in an int, like every picture Qt holds).
bool LeesBmpInfo(QFile& f, BmpInfo& info) {
    const QByteArray k = f.read(34);
    if (k.size() < 26 || k[0] != 'B' || k[1] != 'M') return false;
    auto u32 = [&k](int at) {
        quint32 v = 0;
        for (int i = 3; i >= 0; --i) v = (v << 8) | uchar(k[at + i]);
        return v;
    };
    auto u16 = [&k](int at) { return quint32(uchar(k[at])) | (quint32(uchar(k[at + 1])) << 8); };
    info.dataBegin = u32(10);
    info.kopGrootte = u32(14);
    if (info.kopGrootte == 12) {
        info.breedte = u16(18);
        info.hoogte = u16(20);
        info.bits = int(u16(24));
    } else {
        if (info.kopGrootte < 40 || k.size() < 34) return false;
        info.breedte = qint32(u32(18));
        info.hoogte = qint32(u32(22));
        info.bits = int(u16(28));
        info.compressie = u32(30);
    }
    return info.breedte > 0 && info.hoogte != 0 && info.breedte <= INT_MAX && std::abs(info.hoogte) <= INT_MAX;
}

bool LeesBmpInfo(const QString& pad, BmpInfo& info) {
    QFile f(pad);
    return f.open(QIODevice::ReadOnly) && LeesBmpInfo(f, info);
}

// An uncompressed BMP must hold every row its header promises; Qt would
// read a shorter file without a word.
bool BmpVolledig(const QString& pad, const BmpInfo& info) {
    if (!info.VasteRijen()) return true;  // the old OS/2 header and run-length coding: left to Qt
    // Rows times their bytes can pass 64 bits for a hostile header: no
    // file is that big.
    qint64 pixelBytes = 0;
    if (__builtin_mul_overflow(info.RijBytes(), std::abs(info.hoogte), &pixelBytes)) return false;
    return QFileInfo(pad).size() - qint64(info.dataBegin) >= pixelBytes;
}

// The common maps and photos, 24 bits uncompressed, read a band of rows at
// a time into one small buffer and turned from blue-green-red into the
// picture's rows, either way up. Qt's reader takes several times as long
// for a big map.
QImage LeesBmp24(const QString& pad, const BmpInfo& info) {
    QFile f(pad);
    if (!f.open(QIODevice::ReadOnly) || !f.seek(info.dataBegin)) return {};
    const QSize s = info.Grootte();
    QImage beeld = NieuwBeeld(s);
    if (beeld.isNull()) return {};
    const qint64 rij = info.RijBytes();
    const int perBand = int(std::max<qint64>(1, (1 << 20) / rij));
    std::vector<uchar> band(size_t(rij * perBand));
    const bool onderOp = info.hoogte > 0;
    const int w = s.width();
    for (int gelezen = 0; gelezen < s.height();) {
        const int n = std::min(perBand, s.height() - gelezen);
        if (f.read(reinterpret_cast<char*>(band.data()), rij * n) != rij * n) return {};
        for (int i = 0; i < n; ++i, ++gelezen) {
            const uchar* bron = band.data() + rij * i;
            auto* doel = reinterpret_cast<quint32*>(beeld.scanLine(onderOp ? s.height() - 1 - gelezen : gelezen));
            for (int x = 0; x < w; ++x, bron += 3)
                doel[x] = 0xFF000000u | quint32(bron[2]) << 16 | quint32(bron[1]) << 8 | bron[0];
        }
    }
    return beeld;
}

// Qt refuses to decode a picture of more than its allocation limit (128 MB
// unless raised): raise it to what the largest picture shown whole needs,
// so that a picture within the limits here is never refused there.
void RuimteVoorQt() {
    const int nodig = int((kGrootBeeldPunten * 4 + (1 << 20) - 1) >> 20) + 1;
    if (QImageReader::allocationLimit() > 0 && QImageReader::allocationLimit() < nodig) QImageReader::setAllocationLimit(nodig);
}

QSize Passend(QSize bron, QSize doos) {
    if (!doos.isValid() || doos.isEmpty()) return bron;
    if (bron.width() <= doos.width() && bron.height() <= doos.height()) return bron;
    return bron.scaled(doos, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

}  // namespace

bool LeesBeeldKop(const QString& pad, BeeldKop& kop, QString* fout) {
    kop = {};
    auto zeg = [fout](const QString& t) {
        if (fout) *fout = t;
        return false;
    };
    QFile f(pad);
    if (!f.open(QIODevice::ReadOnly)) return zeg(kNietGevonden);
    kop.soort = SoortVan(f.read(3));
    f.close();
    switch (kop.soort) {
        case BeeldSoort::Jpeg: {
            auto l = std::make_unique<JpegLezer>();
            if (!JpegOpen(l.get(), pad)) return zeg(kNietGevonden);
            if (!JpegVerwerk(l.get(), false, {})) return zeg(kGeenFoto);
            kop.grootte = JpegGrootte(*l);
            break;
        }
        case BeeldSoort::Bmp: {
            BmpInfo info;
            if (!LeesBmpInfo(pad, info)) return zeg(kGeenFoto);
            kop.grootte = info.Grootte();
            break;
        }
        case BeeldSoort::Onbekend: return zeg(kGeenFoto);
    }
    if (kop.grootte.isEmpty()) return zeg(kGeenFoto);
    return true;
}

GeladenBeeld LaadBeeld(const QString& pad, QSize doos) {
    GeladenBeeld uit;
    BeeldKop kop;
    if (!LeesBeeldKop(pad, kop, &uit.fout)) return uit;
    uit.origineel = kop.grootte;
    const qint64 punten = qint64(kop.grootte.width()) * kop.grootte.height();

    // What the caller gets: the doos, or the full size unless that is huge.
    QSize doel;
    if (doos.isValid() && !doos.isEmpty()) {
        doel = Passend(kop.grootte, doos);
    } else if (IsGroot(kop.grootte)) {
        doel = Passend(kop.grootte, QSize(kVerkleindeZijde, kVerkleindeZijde));
        uit.verkleind = true;
    } else {
        doel = kop.grootte;
    }

    if (kop.soort == BeeldSoort::Jpeg) {
        if (punten > kMaxBeeldPunten) {
            uit.fout = TeGroot(kop.grootte);
            return uit;
        }
        auto l = std::make_unique<JpegLezer>();
        if (!JpegOpen(l.get(), pad)) {
            uit.fout = kNietGevonden;
            return uit;
        }
        if (!JpegVerwerk(l.get(), true, doel)) {
            uit.fout = l->fout.afgebroken ? kBeschadigd : l->fout.teGroot ? TeGroot(kop.grootte) : kGeenFoto;
            return uit;
        }
        uit.beeld = std::move(l->beeld);
    } else {
        // Qt decodes a BMP whole: refuse what would not fit in memory.
        if (IsGroot(kop.grootte)) {
            uit.fout = TeGroot(kop.grootte);
            uit.verkleind = false;
            return uit;
        }
        BmpInfo info;
        if (!LeesBmpInfo(pad, info) || !BmpVolledig(pad, info)) {
            uit.fout = kBeschadigd;
            return uit;
        }
        QImage b;
        if (info.VasteRijen() && info.compressie == 0 && info.bits == 24) {
            b = LeesBmp24(pad, info);
        } else {
            RuimteVoorQt();
            QImageReader r(pad, "bmp");
            r.read(&b);
        }
        if (b.size() != kop.grootte) {
            uit.fout = kBeschadigd;
            return uit;
        }
        uit.beeld = std::move(b);
    }
    if (uit.beeld.size() != doel)
        uit.beeld = uit.beeld.scaled(doel, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return uit;
}

namespace {

// Writes the picture through the file system's one replace: the old file
// stays whole until the new one is.
// `schrijf` may name the system's cause of a failed write outside the file's
// own device in *systeemfout.
// The cause of a failure goes to *fout ("de schijf is vol").
bool SchrijfVervangend(const QString& pad, QString* fout,
                       const std::function<bool(fs::ReplacementFile&, int* systeemfout)>& schrijf) {
    fs::ReplacementFile uit(pad);
    if (!uit.IsOpen()) {
        if (fout) *fout = uit.Error();
        return false;
    }
    QString oorzaak;
    int systeemfout = 0;
    if (!schrijf(uit, &systeemfout)) {
        if (fout) *fout = systeemfout != 0 ? fs::Cause(systeemfout) : uit.WriteError();
        return false;
    }
    if (!uit.Commit(fs::Durability::Durable, &oorzaak)) {
        if (fout) *fout = oorzaak;
        return false;
    }
    return true;
}

}  // namespace

bool SchrijfJpeg(const QImage& beeld, const QString& pad, int kwaliteit, QString* fout) {
    if (beeld.isNull()) {
        if (fout) *fout = kGeenFoto;
        return false;
    }
    const QImage rgb = beeld.convertToFormat(QImage::Format_RGB32);
    return SchrijfVervangend(pad, fout, [&](fs::ReplacementFile& uit, int* systeemfout) {
        auto s = std::make_unique<JpegSchrijver>();
        const int fd = ::dup(uit.File().handle());
        s->fp = fd < 0 ? nullptr : ::fdopen(fd, "wb");
        if (!s->fp) {
            *systeemfout = errno;
            if (fd >= 0) ::close(fd);
            return false;
        }
        errno = 0;
        bool ok = JpegSchrijf(s.get(), &rgb, kwaliteit);
        if (!ok) *systeemfout = errno;
        if (std::fclose(s->fp) != 0 && ok) {
            *systeemfout = errno;
            ok = false;
        }
        s->fp = nullptr;
        return ok;
    });
}

bool SchrijfBmp(const QImage& beeld, const QString& pad, QString* fout) {
    if (beeld.isNull()) {
        if (fout) *fout = kGeenFoto;
        return false;
    }
    return SchrijfVervangend(pad, fout, [&](fs::ReplacementFile& uit, int*) { return beeld.save(&uit.File(), "BMP"); });
}

QSize PanelMaat(QSize beeld, int zijde) {
    if (beeld.width() <= 0 || beeld.height() <= 0) return {};
    if (beeld.height() > beeld.width())
        return QSize(int(std::lround(double(beeld.width()) * zijde / beeld.height())), zijde);
    return QSize(zijde, int(std::lround(double(beeld.height()) * zijde / beeld.width())));
}

}  // namespace pigeons
