/*
 * Builds the about box's contact texts and chooses which of them an edition shows. Reading starts
 * from the built-in texts and lays numbered lines from the file over them, one list per subject.
 * The panel is then worked out from the edition and those lists alone, without touching the file
 * again.
 */
#include "core/OverInfo.h"

#include "platform/text/TextFile.h"

namespace core {

namespace {

const QString kVerkoop = QStringLiteral("Verkoop en info:");
const QString kBelgie = QStringLiteral("Belgi\u00eb");

// Sets line n (1-based) of a list, growing it as needed.
void SetLine(QStringList& list, int n, int max, const QString& value) {
    if (n < 1 || n > max) return;
    while (list.size() < n) list.append(QString());
    list[n - 1] = value;
}

// Fills the panel's lines from index `from` on.
void Fill(VerkoopPaneel& p, const QStringList& lines, int from = 0) {
    // Lines beyond the panel's last index are left out: starting at index 5, only the first four
    // lines fit.
    for (int i = 0; i < lines.size() && from + i < VerkoopPaneel::Regels; ++i) p.regels[from + i] = lines[i];
}

}  // namespace

OverInfo StandaardOverInfo() {
    OverInfo info;
    info.producent = {QStringLiteral("Veldrinax")};
    return info;
}

OverInfo LeesOverInfo(const QString& fileName, text::CodePage codePage) {
    OverInfo info = StandaardOverInfo();
    const text::ReadResult r = text::ReadLines(fileName, codePage);
    if (!r.ok) return info;
    for (const QString& line : r.lines) {
        const qsizetype eq = line.indexOf(u'=');
        // Skips lines without "=" as well as those with nothing before it.
        if (eq < 1) continue;
        const QString key = line.left(eq);
        const QString value = line.mid(eq + 1);
        bool isNumber = false;
        if (key.startsWith(u"Producent")) {
            // The number follows the nine letters of "Producent". A key without a whole number
            // there, such as "ProducentX", fails the conversion and is ignored.
            const int n = key.mid(9).toInt(&isNumber);
            if (isNumber) SetLine(info.producent, n, 5, value);
        } else if (key.startsWith(u"Auteurs")) {
            const int n = key.mid(7).toInt(&isNumber);
            if (isNumber) SetLine(info.auteurs, n, 5, value);
        } else if (key.startsWith(u"Verkoop_") && key.size() > 11 && key[10] == u'_') {
            const QString edition = key.mid(8, 2);
            const int n = key.mid(11).toInt(&isNumber);
            if (!isNumber) continue;
            QStringList* list = edition == u"FR"   ? &info.verkoopFR
                                : edition == u"HU" ? &info.verkoopHU
                                : edition == u"SP" ? &info.verkoopSP
                                : edition == u"BE" ? &info.verkoopBE
                                                   : nullptr;
            // An edition code without a list of its own is passed over silently.
            if (list) SetLine(*list, n, VerkoopPaneel::Regels, value);
        }
    }
    return info;
}

VerkoopPaneel BepaalVerkoopPaneel(Edition edition, const OverInfo& info) {
    VerkoopPaneel p;
    switch (edition) {
        case Edition::NL:
            p.zichtbaar = false;
            break;
        case Edition::FR:
            // The heading stands in Label2, the partner's lines below it.
            p.regels[4] = kVerkoop + QStringLiteral(" (la Belgique):");
            Fill(p, info.verkoopFR, 5);
            break;
        case Edition::HU:
            p.kop = kVerkoop;
            Fill(p, info.verkoopHU);
            break;
        case Edition::PL:
            // This edition gets the heading only; there is no partner list to fill in below it.
            p.kop = kVerkoop;
            break;
        case Edition::SP:
            p.kop = QStringLiteral("Informaci\u00f3n");
            Fill(p, info.verkoopSP);
            break;
        case Edition::BE:
        case Edition::BENL:
        case Edition::BEFR:
            p.kop = kVerkoop + QStringLiteral(" (") + kBelgie + QStringLiteral("):");
            Fill(p, info.verkoopBE);
            break;
        case Edition::SK:
        case Edition::EN:
            p.laatsteVierOmhoog = true;
            break;
        case Edition::DE:
        case Edition::None:
            break;
    }
    return p;
}

}  // namespace core
