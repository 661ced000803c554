#include "pedigree/EigenaarBlok.h"

#include "platform/print/Canvas.h"

namespace pedigree {

namespace {

// Name line of the bottom block per layout: y, start size and the block's
// width (mm), which ends before the boxes to its right.
struct NaamRegel {
    double y;
    int grootte;
    double breedte;
};

NaamRegel OnderNaam(StamLayout l) {
    switch (l) {
    case StamLayout::HalfBlad: return {115, 13, 75};
    case StamLayout::Gen3: return {252, 13, 67};
    case StamLayout::Gen4Extra: return {256, 13, 45};
    case StamLayout::Gen5: return {252, 13, 60};
    case StamLayout::Gen6: return {252, 11, 51};
    case StamLayout::Gen7: return {256, 13, 45};
    default: return {252, 13, 75};   // 4 generations, and a page without layout
    }
}

// The width of the columns of the vertical layout's top block: from 8 mm to
// the subject's frame at 76 mm, and from 124 mm to the page frame at 194.5 mm.
constexpr double kVerticaalLinks = 67;
constexpr double kVerticaalRechts = 70;

class Blok {
public:
    Blok(print::Canvas& c, const StamMaat& m) : c_(c), m_(m) {}
    // One line within its width at the current font; the next line starts
    // from the same size again.
    void Regel(double xMm, double yMm, const QString& tekst, double breedteMm) {
        const int grootte = c_.GetFont().size;
        Tekst(xMm, yMm, Past(tekst, breedteMm));
        c_.SetFontSize(grootte);
    }
    // The name in bold from its start size; the lines under it keep the size
    // it was given.
    void Naam(double xMm, double yMm, const QString& naam, int grootte, double breedteMm, const QColor& kleur) {
        c_.SetFontStyle(print::fsBold);
        c_.SetFontSize(grootte);
        c_.SetFontColor(kleur);
        Tekst(xMm, yMm, Past(naam, breedteMm));
    }

private:
    void Tekst(double xMm, double yMm, const QString& tekst) {
        c_.TextOut(int(xMm * m_.px + m_.margeLinksPx), int(yMm * m_.py + m_.margeBovenPx), tekst);
    }
    // Every text of the block stays within its width: the font is made a
    // point smaller at a time until the text fits, and what does not fit
    // even at one point is cut off at the end.
    QString Past(const QString& tekst, double breedteMm) {
        const double ruimte = breedteMm * m_.px;
        int grootte = c_.GetFont().size;
        while (grootte > 1 && c_.TextWidth(tekst) > ruimte) c_.SetFontSize(--grootte);
        QString t = tekst;
        while (!t.isEmpty() && c_.TextWidth(t) > ruimte) t.chop(1);
        return t;
    }

    print::Canvas& c_;
    StamMaat m_;
};

// "Tel." + prefix + the first number, then " / " and the second when there is
// one; empty when both are empty.
QString Telefoon(const EigenaarGegevens& e, const QString& scheiding) {
    if (e.telefoonnr1.isEmpty() && e.telefoonnr2.isEmpty()) return {};
    QString t = QStringLiteral("Tel.") + scheiding + e.telefoonnr1;
    if (!e.telefoonnr2.isEmpty()) t += QStringLiteral(" / ") + e.telefoonnr2;
    return t;
}

}  // namespace

void TekenEigenaarGegevens(print::Canvas& c, const StamMaat& m, StamLayout l, const EigenaarGegevens& e,
                           const QString& printFont, const QColor& naamKleur, const QColor& standaardKleur) {
    Blok b(c, m);
    c.SetFontName(printFont);
    QString naam = e.naam;
    while (naam.endsWith(QLatin1Char(' '))) naam.chop(1);
    const QString plaats = e.postCode + QStringLiteral("  ") + e.woonplaats;
    const QString cityRegel = e.city + QStringLiteral(" ") + e.postCode;
    auto gewoon = [&] {
        c.SetFontStyle(print::fsNone);
        c.SetFontColor(standaardKleur);
    };

    if (l == StamLayout::Verticaal) {
        const double yNaam = e.engels ? 17 : 18;
        b.Naam(8, yNaam, naam, 14, kVerticaalLinks, naamKleur);
        gewoon();
        double y = yNaam + 6;
        b.Regel(8, y, e.adres, kVerticaalLinks);
        if (e.engels) {
            b.Regel(8, y += 4, e.woonplaats, kVerticaalLinks);
            b.Regel(8, y += 4, cityRegel, kVerticaalLinks);
        } else {
            b.Regel(8, y += 4, plaats, kVerticaalLinks);
        }
        y = 18;
        b.Regel(124, y, Telefoon(e, QStringLiteral(": ")), kVerticaalRechts);
        if (!e.email.isEmpty()) b.Regel(124, y += 4, e.email, kVerticaalRechts);
        if (!e.extra2.isEmpty()) b.Regel(124, y += 4, e.extra2, kVerticaalRechts);
        return;
    }

    const NaamRegel n = OnderNaam(l);
    b.Naam(0, n.y, naam, n.grootte, n.breedte, naamKleur);
    gewoon();
    if (l == StamLayout::Gen6 || l == StamLayout::Gen7) c.SetFontSize(7);
    QStringList regels;
    if (e.engels) {
        regels << e.adres << e.woonplaats << cityRegel << Telefoon(e, QStringLiteral(": "));
        if (!e.email.isEmpty()) regels << e.email;
    } else {
        regels << e.adres << plaats;
        if (l == StamLayout::Gen4Extra) {
            regels << (e.telefoonnr1.isEmpty() ? QString() : QStringLiteral("Tel.:") + e.telefoonnr1)
                   << (e.telefoonnr2.isEmpty() ? QString() : QStringLiteral("Tel.:") + e.telefoonnr2);
        } else {
            regels << Telefoon(e, QStringLiteral(":"));
        }
        if (!e.email.isEmpty()) regels << e.email;
        if (!e.extra2.isEmpty()) regels << e.extra2;
    }
    double y = n.y + 2;
    for (const QString& r : regels) b.Regel(0, y += 4, r, n.breedte);
}

void TekenPaginanummer(print::Canvas& c, const StamMaat& m, int pagina) {
    c.TextOut(int(10 * m.px + m.margeLinksPx), int(280 * m.py + m.margeBovenPx),
              QString(45, QLatin1Char(' ')) + QStringLiteral("- ") + QString::number(pagina) + QStringLiteral(" -"));
}

void PrintNotitiesLijst(print::Canvas& c, const StamMaat& m, const QStringList& lijst,
                        const std::function<void()>& nieuwePagina) {
    if (lijst.isEmpty()) return;
    const QString scheiding(20, QLatin1Char('='));
    int regel = 2, pagina = 1;
    for (qsizetype i = 0; i < lijst.size(); ++i) {
        const bool kop = i == 0 || lijst.at(i - 1).left(20) == scheiding;
        c.SetFontName(kop ? QStringLiteral("Arial") : QStringLiteral("Orator10 BT"));
        c.SetFontStyle(kop ? print::fsBold : print::fsNone);
        c.SetFontSize(kop ? 11 : 8);
        c.TextOut(int(10 * m.px + m.margeLinksPx), int(4 * regel * m.py + m.margeBovenPx), lijst.at(i));
        if (++regel > 68) {
            regel = 1;
            TekenPaginanummer(c, m, pagina);
            if (nieuwePagina) nieuwePagina();
            ++pagina;
        }
    }
    TekenPaginanummer(c, m, pagina);
}

}  // namespace pedigree
