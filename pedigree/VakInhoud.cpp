/*
 * Turns the looked-up data of one bird into the texts of its pedigree box, and a language index
 * into the labels beside the tree. SchermVakTekst tells a found bird, an unfound one and an empty
 * position apart, then takes the ring from GetRingTekst and the two lines from KiesRegels. The box
 * printer calls those two directly, so a change in either shows on screen and on paper. No state
 * is kept between calls.
 */
#include "pedigree/VakInhoud.h"

#include "core/Hulpfuncties.h"

namespace pedigree {

// Only the sex letter is settled here; core::RingToPrintText builds the text and takes the year
// before the ring. Under heading 9 "V" becomes "Z" and anything but "M" or "V", an empty sex
// included, becomes one blank. Under other headings the sex passes unchanged.
QString GetRingTekst(const QString& land, const QString& organ, const QString& geslacht, const QString& ring,
                     const QString& jaar, int koptekst) {
    QString sekse = geslacht;
    if (koptekst == kKoptekstRodovnik) {
        if (geslacht == QLatin1String("M"))
            sekse = QStringLiteral("M");
        else if (geslacht == QLatin1String("V"))
            sekse = QStringLiteral("Z");
        else
            sekse = QStringLiteral(" ");
    }
    return core::RingToPrintText(land, organ, jaar, ring, sekse);
}

// Choice 0 shares the default with every number outside 1 to 5, so both lines are set in all
// cases. The printer takes colours and styles from its own table of field pairs, which must follow
// any change made here.
void KiesRegels(int keuze, const DuifVakGegevens& d, const QString& samenvatting, QString& regelA, QString& regelB) {
    switch (keuze) {
    case 1: regelA = d.duifnaam; regelB = d.fokker; break;
    case 2: regelA = d.ras; regelB = d.fokker; break;
    case 3: regelA = d.duifnaam; regelB = samenvatting; break;
    case 4: regelA = d.ras; regelB = samenvatting; break;
    case 5: regelA = d.fokker; regelB = samenvatting; break;
    default: regelA = d.duifnaam; regelB = d.ras; break;
    }
}

VakTekst SchermVakTekst(const DuifSleutel& s, bool gevonden, const DuifVakGegevens& d, int naamRasFokker,
                        const QString& samenvatting, int koptekst) {
    VakTekst t;
    const QString jaar = QString::number(s.jaar);
    if (gevonden) {
        // A young bird gets no ring but keeps its content lines and colour.
        if (!s.IsJongeDuif()) t.ring = GetRingTekst(d.land, s.organ, d.geslacht, s.ring, jaar, koptekst);
        KiesRegels(naamRasFokker, d, samenvatting, t.regelA, t.regelB);
        t.kleur = d.kleur;
    } else if (!s.Leeg()) {
        // Only the key is known, so the country is two blanks and the sex empty. An empty key
        // skips this branch too and returns four empty texts.
        t.ring = GetRingTekst(QStringLiteral("  "), s.organ, QString(), s.ring, jaar, koptekst);
    }
    return t;
}

// The labels carry no names, so their position is their meaning. Each language must keep the order
// father, mother, grandparents, grandfather, grandmother, great-grandparents, grandfather's
// parents, grandmother's parents, father's side, mother's side.
QStringList LabelTeksten(int taal) {
    switch (taal) {
    case 0:
    case 4:
        return {QStringLiteral("Père"), QStringLiteral("Mère"), QStringLiteral("Grands Parents"),
                QStringLiteral("Grand Père"), QStringLiteral("Grand Mère"), QStringLiteral("Arrière Grands parents"),
                QStringLiteral("Parents Grand-Père"), QStringLiteral("Parents Grand-Mère"),
                QStringLiteral("Coté paternel"), QStringLiteral("Coté maternel")};
    case 1:
    case 8:
        return {QStringLiteral("Vader"), QStringLiteral("Moeder"), QStringLiteral("Grootouders"),
                QStringLiteral("Grootvader"), QStringLiteral("Grootmoeder"), QStringLiteral("Overgrootouders"),
                QStringLiteral("Ouders grootvader"), QStringLiteral("Ouders grootmoeder"),
                QStringLiteral("Vaderszijde"), QStringLiteral("Moederszijde")};
    case 2:
        return {QStringLiteral("Vater"), QStringLiteral("Mutter"), QStringLiteral("Großeltern"),
                QStringLiteral("Großvater"), QStringLiteral("Großmutter"), QStringLiteral("Ureltern"),
                QStringLiteral("Eltern Großvater"), QStringLiteral("Eltern Großmutter"),
                QStringLiteral("Vatersseite"), QStringLiteral("Mutterseite")};
    case 3:
        return {QStringLiteral("Padre"), QStringLiteral("Madre"), QStringLiteral("Abuelos"),
                QStringLiteral("Abuelo"), QStringLiteral("Abuela"), QStringLiteral("Bisabuelos"),
                QStringLiteral("por parte del abuelo"), QStringLiteral("por parte de la abuela"),
                QStringLiteral("Parte del padre"), QStringLiteral("Por parte de madre")};
    case 6:
        return {QStringLiteral("Apa"), QStringLiteral("Anya"), QStringLiteral("Nagyszülők"),
                QStringLiteral("Nagyapa"), QStringLiteral("Nagyanya"), QStringLiteral("Dédnagyszülők"),
                QStringLiteral("Nagyapa szülei"), QStringLiteral("Nagyanya szülei"), QStringLiteral("Apai oldal"),
                QStringLiteral("Anyai oldala")};
    case 11:
        return {QStringLiteral("Ojciec"), QStringLiteral("Matka"), QStringLiteral("Dziadkowie"),
                QStringLiteral("Dziadek"), QStringLiteral("Babcia"), QStringLiteral("Pradziadkowie"),
                QStringLiteral("Rodzice dziadka"), QStringLiteral("Rodzice babci"), QStringLiteral("Strona ojca"),
                QStringLiteral("Strona matki")};
    default:
        return {QStringLiteral("Sire"), QStringLiteral("Dam"), QStringLiteral("Grandparents"),
                QStringLiteral("Grand sire"), QStringLiteral("Grand dam"), QStringLiteral("Great-grandparents"),
                QStringLiteral("Parents grandsire"), QStringLiteral("Parents granddam"), QStringLiteral("Sire's side"),
                QStringLiteral("Dam's side")};
    }
}

}  // namespace pedigree
