#pragma once

// Picture files for the tests: small JPEG and BMP files, damaged ones and a
// very large JPEG written row by row (it never exists in memory whole).

#include <QFile>
#include <QImage>
#include <QString>

#include <cstdio>
#include <functional>
#include <vector>
#include <jpeglib.h>

#include "pigeons/DuifFotoBeeld.h"

namespace fototest {

inline QImage Beeld(int w, int h, QColor kleur = QColor(40, 90, 200)) {
    QImage b(w, h, QImage::Format_RGB32);
    b.fill(kleur);
    return b;
}

inline void MaakJpeg(const QString& pad, int w, int h, QColor kleur = QColor(40, 90, 200)) {
    pigeons::SchrijfJpeg(Beeld(w, h, kleur), pad);
}

// Random pixels: the compressed data is most of the file.
inline void MaakRuisJpeg(const QString& pad, int w, int h) {
    QImage b(w, h, QImage::Format_RGB32);
    quint32 x = 12345;
    for (int y = 0; y < h; ++y)
        for (int i = 0; i < w; ++i) {
            x = x * 1103515245u + 12345u;
            b.setPixel(i, y, x >> 8);
        }
    pigeons::SchrijfJpeg(b, pad);
}

inline void MaakBmp(const QString& pad, int w, int h, QColor kleur = QColor(200, 30, 30)) {
    Beeld(w, h, kleur).save(pad, "BMP");
}

inline void Schrijf(const QString& pad, const QByteArray& inhoud) {
    QFile f(pad);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(inhoud);
}

inline QByteArray Lees(const QString& pad) {
    QFile f(pad);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Keeps the first part of a file.
inline void Kap(const QString& pad, double deel) {
    const QByteArray b = Lees(pad);
    Schrijf(pad, b.left(int(b.size() * deel)));
}

// A grey JPEG of w x h written one row at a time.
inline void MaakGroteJpeg(const QString& pad, int w, int h) {
    jpeg_compress_struct c;
    jpeg_error_mgr e;
    c.err = jpeg_std_error(&e);
    jpeg_create_compress(&c);
    FILE* fp = std::fopen(QFile::encodeName(pad).constData(), "wb");
    jpeg_stdio_dest(&c, fp);
    c.image_width = JDIMENSION(w);
    c.image_height = JDIMENSION(h);
    c.input_components = 1;
    c.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 50, TRUE);
    jpeg_start_compress(&c, TRUE);
    std::vector<JSAMPLE> rij(size_t(w), 128);
    JSAMPROW r = rij.data();
    while (c.next_scanline < c.image_height) jpeg_write_scanlines(&c, &r, 1);
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::fclose(fp);
}

// A progressive JPEG of w x h colour pixels (a pattern, so that every scan
// carries data).
inline void MaakProgressieveJpeg(const QString& pad, int w, int h) {
    jpeg_compress_struct c;
    jpeg_error_mgr e;
    c.err = jpeg_std_error(&e);
    jpeg_create_compress(&c);
    FILE* fp = std::fopen(QFile::encodeName(pad).constData(), "wb");
    jpeg_stdio_dest(&c, fp);
    c.image_width = JDIMENSION(w);
    c.image_height = JDIMENSION(h);
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 75, TRUE);
    jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    std::vector<JSAMPLE> rij(size_t(w) * 3);
    while (c.next_scanline < c.image_height) {
        for (size_t i = 0; i < rij.size(); ++i) rij[i] = JSAMPLE((i * 7 + c.next_scanline * 13) & 0xFF);
        JSAMPROW r = rij.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::fclose(fp);
}

// Makes the frame header (SOF0 or SOF2) of a JPEG claim w x h pixels.
inline void ZetJpegMaat(const QString& pad, int w, int h) {
    QByteArray b = Lees(pad);
    qsizetype at = b.indexOf(QByteArray("\xFF\xC2", 2));
    if (at < 0) at = b.indexOf(QByteArray("\xFF\xC0", 2));
    if (at < 0) return;
    b[at + 5] = char(h >> 8);
    b[at + 6] = char(h & 0xFF);
    b[at + 7] = char(w >> 8);
    b[at + 8] = char(w & 0xFF);
    Schrijf(pad, b);
}

// A BMP header that claims w x h pixels of 24 bits, with no pixels after it.
inline QByteArray BmpKop(int w, int h) {
    QByteArray b(54, 0);
    auto put32 = [&b](int at, quint32 v) {
        for (int i = 0; i < 4; ++i) b[at + i] = char((v >> (8 * i)) & 0xFF);
    };
    b[0] = 'B';
    b[1] = 'M';
    const quint32 rij = quint32((w * 3 + 3) / 4 * 4);
    put32(2, 54 + rij * quint32(h));
    put32(10, 54);
    put32(14, 40);
    put32(18, quint32(w));
    put32(22, quint32(h));
    b[26] = 1;   // planes
    b[28] = 24;  // bits per pixel
    return b;
}

// A BMP file as other programs write it, laid out by hand: the 14-byte file
// header, the 40-byte info header, then the rows from the bottom up, or from
// the top down when the stored height is negative. Each row holds blue,
// green, red (and a fourth, unused byte at 32 bits) per pixel and is padded
// to a multiple of 4 bytes. `kleur` gives the pixel at (x, y) counted from
// the top; without it the rows are left as zeros in a sparse file, so that
// a big picture costs no time to write.
inline void MaakBmpBestand(const QString& pad, int w, int h, int bits, bool bovenAf,
                           const std::function<QRgb(int, int)>& kleur = {}) {
    const int perPunt = bits / 8;
    const qint64 rij = (qint64(w) * bits + 31) / 32 * 4;
    QByteArray kop(54, 0);
    auto put32 = [&kop](int at, quint32 v) {
        for (int i = 0; i < 4; ++i) kop[at + i] = char((v >> (8 * i)) & 0xFF);
    };
    kop[0] = 'B';
    kop[1] = 'M';
    put32(2, quint32(54 + rij * h));
    put32(10, 54);
    put32(14, 40);
    put32(18, quint32(w));
    put32(22, quint32(bovenAf ? -h : h));
    kop[26] = 1;  // planes
    kop[28] = char(bits);
    put32(34, quint32(rij * h));
    put32(38, 2835);  // 72 dpi
    put32(42, 2835);
    QFile f(pad);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(kop);
    if (!kleur) {
        f.resize(54 + rij * h);
        return;
    }
    QByteArray regel(int(rij), 0);
    for (int i = 0; i < h; ++i) {
        const int y = bovenAf ? i : h - 1 - i;
        for (int x = 0; x < w; ++x) {
            const QRgb c = kleur(x, y);
            regel[x * perPunt] = char(qBlue(c));
            regel[x * perPunt + 1] = char(qGreen(c));
            regel[x * perPunt + 2] = char(qRed(c));
        }
        f.write(regel);
    }
}

}  // namespace fototest
