// Draws the product picture and the tool-bar images once, at build time, and
// writes them as a C++ source of raw pixels (core/forms/Voorgetekend.h), so
// that the program shows them at start-up without drawing them.

#include "core/Tekeningen.h"

#include <QGuiApplication>
#include <QSaveFile>

#include <cstdio>

namespace {

// Writes the buffer whole, padding at the end of the rows included, because sizeInBytes counts it.
// Each byte goes out as a decimal number, 24 to a line, so 48 bytes fill two lines.
void Schrijf(QByteArray& uit, const char* naam, const QImage& beeld) {
    uit += "alignas(16) const unsigned char ";
    uit += naam;
    uit += "[] = {";
    const auto* bytes = beeld.constBits();
    const qsizetype n = beeld.sizeInBytes();
    for (qsizetype i = 0; i < n; ++i) {
        if (i % 24 == 0) uit += "\n   ";
        uit += ' ';
        uit += QByteArray::number(bytes[i]);
        uit += ',';
    }
    uit += "\n};\n";
}

// Gives the initializer that ties a pixel array to its size and format. The format is written as
// Qt's enum number and the row length is left out, so a reader has to assume QImage's usual rows,
// padded to four bytes.
QByteArray Beschrijving(const char* naam, const QImage& beeld) {
    return "{" + QByteArray::number(beeld.width()) + ", " + QByteArray::number(beeld.height()) +
           ", QImage::Format(" + QByteArray::number(int(beeld.format())) + "), " + naam + "}";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "gebruik: mkbeelden <bron.cpp>\n");
        return 2;
    }
    QGuiApplication app(argc, argv);  // the fonts of the help image's text
    QByteArray uit =
        "// Written by mkbeelden at build time: the pictures of core/Tekeningen.h.\n"
        "#include \"core/forms/Voorgetekend.h\"\n\n"
        "namespace core::voorgetekend {\n\nnamespace {\n\n";
    const QImage product = core::TekenProductBeeld(core::kProductBeeldMaat);
    Schrijf(uit, "kProductPixels", product);
    // The descriptions are collected while the arrays are written, since the table that names the
    // arrays has to come after them in the source.
    QByteArrayList toolbar;
    for (int i = 0; i < core::kToolbarBeelden; ++i) {
        const QImage beeld = core::TekenToolbarBeeld(i);
        const QByteArray naam = "kToolbarPixels" + QByteArray::number(i);
        Schrijf(uit, naam.constData(), beeld);
        toolbar.append(Beschrijving(naam.constData(), beeld));
    }
    uit += "\n}  // namespace\n\n";
    uit += "const Beeld kProduct = " + Beschrijving("kProductPixels", product) + ";\n";
    uit += "const Beeld kToolbar[" + QByteArray::number(core::kToolbarBeelden) + "] = {\n    " +
           toolbar.join(",\n    ") + ",\n};\n";
    uit += "\n}  // namespace core::voorgetekend\n";

    QSaveFile bestand(QString::fromLocal8Bit(argv[1]));
    // QSaveFile replaces the target only at commit, which is reached only after a full write. A
    // failure therefore leaves an earlier source as it was, and exit code 1 reports it.
    if (!bestand.open(QIODevice::WriteOnly) || bestand.write(uit) != uit.size() || !bestand.commit()) {
        std::fprintf(stderr, "mkbeelden: %s kan niet worden geschreven\n", argv[1]);
        return 1;
    }
    return 0;
}
