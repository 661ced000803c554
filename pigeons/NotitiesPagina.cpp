/*
 * Reads a bird's data and draws its notes page on a print canvas. LeesNotitiesPagina fills the
 * header fields only; the caller adds the remark and notes lines, for which MemoRegels does the
 * wrapping. PrintNotities first draws the block of NotitiesKop and then the notes, relying on the
 * font that block leaves set. Positions are in page units, and Schaal turns them into pixels.
 */
#include "pigeons/NotitiesPagina.h"

#include <QTextLayout>

#include "core/Hulpfuncties.h"
#include "platform/db/Dataset.h"
#include "platform/print/Canvas.h"

namespace pigeons {

namespace {

constexpr double kBreedte = 196.0;
constexpr double kHoogte = 290.0;

// Page units to device pixels: scaled per axis, the offset added, truncated.
struct Schaal {
    double sx, sy;
    float yOffset, xOffset;
    Schaal(print::Canvas& c, float y, float x)
        : sx(c.PageWidth() / kBreedte), sy(c.PageHeight() / kHoogte), yOffset(y), xOffset(x) {}
    // With a page 1960 pixels wide sx is 10, so X(29) with an offset of 3 gives 293.
    int X(double units) const { return int(xOffset + units * sx); }
    int Y(double units) const { return int(yOffset + units * sy); }
};

void NotitiesFont(print::Canvas& c) {
    c.SetFontName(QStringLiteral("Orator10 BT"));
    c.SetFontSize(8);
    c.SetFontStyle(print::fsNone);
}

}  // namespace

NotitiesPagina LeesNotitiesPagina(db::Dataset& d) {
    auto v = [&d](const char* veld) { return d.FieldByName(QLatin1String(veld)).AsString(); };
    NotitiesPagina p;
    p.land = v("Land");
    p.organ = v("DuifOrgan");
    p.jaar = v("DuifJaar");
    p.ring = v("DuifRing");
    p.geslacht = v("Geslacht");
    p.duifnaam = v("Duifnaam");
    p.ras = v("Ras");
    p.kleur = v("Kleur");
    p.fokker = v("Fokker");
    p.vaderOrgan = v("VaderOrgan");
    p.vaderJaar = v("VaderJaar");
    p.vaderRing = v("VaderRing");
    p.moederOrgan = v("MoederOrgan");
    p.moederJaar = v("MoederJaar");
    p.moederRing = v("MoederRing");
    return p;
}

QStringList MemoRegels(const QString& tekst, const QFont& font, int breedte) {
    QStringList regels;
    if (tekst.isEmpty()) return regels;
    QString genormaliseerd = tekst;
    // The pair "\r\n" must be replaced first; otherwise the lone "\r" rule would turn each pair
    // into two line breaks.
    genormaliseerd.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList alineas = genormaliseerd.split(QLatin1Char('\n'));
    // A closing line break starts no line of its own.
    if (alineas.size() > 1 && alineas.last().isEmpty()) alineas.removeLast();
    for (const QString& alinea : alineas) {
        // An empty paragraph is a blank line in the memo and must keep its place in the list.
        if (alinea.isEmpty()) {
            regels << QString();
            continue;
        }
        QTextLayout layout(alinea, font);
        QTextOption optie;
        // Breaks between words where possible, and inside a word that is wider than the line by
        // itself.
        optie.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(optie);
        layout.beginLayout();
        for (QTextLine lijn = layout.createLine(); lijn.isValid(); lijn = layout.createLine()) {
            // The width decides how much text the line takes, so it must be set before textStart
            // and textLength are read. At least 1 pixel is used, also for a zero or negative
            // width. Trimming drops the blank left at a wrap, but also any indent.
            lijn.setLineWidth(qMax(1, breedte));
            regels << alinea.mid(lijn.textStart(), lijn.textLength()).trimmed();
        }
        layout.endLayout();
    }
    return regels;
}

void NotitiesKop(print::Canvas& c, const NotitiesPagina& p, int regel, float yOffset, float xOffset) {
    const Schaal s(c, yOffset, xOffset);
    // The block hangs from this height: the title at y, the data rows from y + 8 to y + 28, the
    // remarks from y + 12 to y + 36.
    const double y = 4.0 * regel;

    c.SetFontName(QStringLiteral("Arial"));
    c.SetFontSize(15);
    c.SetFontStyle(print::fsBold);
    c.TextOut(s.X(40), s.Y(y), QStringLiteral("Notities van") + QStringLiteral(": ") + p.land + QLatin1Char(' ') +
                                    core::RingToText(p.organ, p.jaar, p.ring) + QStringLiteral("   ") + p.geslacht);

    NotitiesFont(c);
    const QString ouders[2] = {core::RingToText(p.vaderOrgan, p.vaderJaar, p.vaderRing),
                               core::RingToText(p.moederOrgan, p.moederJaar, p.moederRing)};
    const std::pair<QString, QString> links[] = {
        {QStringLiteral("Duifnaam"), p.duifnaam}, {QStringLiteral("Ras"), p.ras},
        {QStringLiteral("Kleur"), p.kleur},       {QStringLiteral("Kweker"), p.fokker},
        {QStringLiteral("Vader"), ouders[0]},     {QStringLiteral("Moeder"), ouders[1]},
    };
    for (int i = 0; i < 6; ++i) {
        c.TextOut(s.X(10), s.Y(y + 8 + 4 * i), links[i].first);
        c.TextOut(s.X(29), s.Y(y + 8 + 4 * i), QStringLiteral(": ") + links[i].second);
    }
    c.TextOut(s.X(71), s.Y(y + 8), QStringLiteral("Opmerkingen") + QStringLiteral(" :"));

    // Three columns of seven remark lines; the third column holds six.
    const double kolommen[3] = {71, 108, 145};
    // Index 19 gives column 19 / 7 = 2 and row 19 % 7 = 5, so it lands at x 145, y + 32. Remarks
    // after the twentieth are not drawn, and missing ones are drawn as empty text.
    for (int i = 0; i < kMaxOpmerkingRegels; ++i) {
        const QString tekst = i < p.opmerkingen.size() ? p.opmerkingen[i] : QString();
        c.TextOut(s.X(kolommen[i / 7]), s.Y(y + 12 + 4 * (i % 7)), tekst);
    }
}

int PrintNotities(print::Canvas& c, const NotitiesPagina& p, int startRegel, int doel, float yOffset, float xOffset) {
    const bool printer = doel == 20;
    NotitiesKop(c, p, startRegel, yOffset, xOffset);
    const Schaal s(c, yOffset, xOffset);
    // The lowest remark stands at line startRegel + 9, so one line stays blank before the notes.
    int regel = startRegel + 11;
    int getekend = 0;
    for (const QString& tekst : p.notities) {
        c.TextOut(s.X(10), s.Y(4.0 * regel), tekst);
        ++getekend;
        ++regel;
        if (regel > kNotitiesLaatsteRegel) {
            if (!printer) break;
            if (getekend == p.notities.size()) break;   // no empty page after the last line
            c.NewPage();
            regel = kNotitiesVervolgRegel;
        }
    }
    return getekend;
}

}  // namespace pigeons
