/*
 * Handles release points outside the window: it reads them from a file with fixed columns, stores
 * them, lists them with their distances and builds the address of an online map. LeesLP yields
 * plain records that ImporteerLP writes to the dataset in one transaction, so reading a bad file
 * touches no table. MaakAfstandenLijst lays out its lines through the page object, whether they go
 * to the printer or to a text list. Angles are texts of seven digits throughout: degrees, minutes,
 * seconds and tenths of a second.
 */
#include "flights/LospOndLogica.h"

#include "platform/text/Format.h"

#include <QByteArray>

#include "core/Hulpfuncties.h"
#include "core/Lorstring.h"
#include "core/Pagina.h"
#include "platform/db/Dataset.h"

namespace flights {

namespace {

// Characters van..tot (1-based, inclusive) of a line; beyond its end empty.
QString Kolommen(const QString& regel, int van, int tot) { return regel.mid(van - 1, tot - van + 1); }

// "5024000" becomes "50%2024%2000.0": degrees, minutes and seconds separated by encoded spaces,
// with the tenths after a point.
QString Decimaal(const QString& cijfers) {
    return cijfers.mid(0, 2) + "%20" + cijfers.mid(2, 2) + "%20" + cijfers.mid(4, 2) + '.' + cijfers.mid(6, 1);
}

}  // namespace

LPInhoud LeesLP(const QByteArray& inhoud) {
    LPInhoud uit;
    // Latin-1 makes one character of each byte, so the column numbers below are also byte
    // positions.
    QString tekst = QString::fromLatin1(inhoud);
    tekst.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList regels = tekst.split('\n');
    // A closing line end leaves one empty piece after the split. For an empty file that is the
    // only piece, and the list without lines is then refused below.
    if (!regels.isEmpty() && regels.back().isEmpty()) regels.removeLast();
    if (regels.isEmpty() || Kolommen(regels[0], 1, 3) != QLatin1String("0LP")) {
        uit.fout = QStringLiteral("Dit is geen geldig losplaatsenbestand!");
        return uit;
    }
    if (Kolommen(regels[0], 8, 9) != QLatin1String("01")) {
        uit.fout = QStringLiteral("Onbekend formaat voor losplaatsenbestand");
        return uit;
    }
    for (int i = 1; i < regels.size(); ++i) {
        const QString& r = regels[i];
        LPLosplaats lp;
        lp.naam = Kolommen(r, 6, 25).trimmed();
        if (lp.naam.isEmpty()) continue;  // an empty line or one without a name adds nothing
        // Column 53 is passed over: "502400" in 47-52 and "0" in 54 together give "5024000".
        lp.yBreedte = Kolommen(r, 47, 52) + Kolommen(r, 54, 54);
        lp.xLengte = Kolommen(r, 57, 62) + Kolommen(r, 64, 64);
        lp.xPosNeg = Kolommen(r, 56, 56) == QLatin1String("-") ? QStringLiteral("-") : QString();
        uit.losplaatsen.push_back(lp);
    }
    return uit;
}

void ImporteerLP(db::Dataset& ds, const std::vector<LPLosplaats>& lijst, bool overschrijven) {
    if (!ds.Active()) ds.Open();
    // The guard works until the function is left, also by an exception, so controls do not follow
    // the cursor through every row.
    const db::ControlsDisabledGuard stil(ds);
    try {
        db::Transaction tx({&ds});
        const QString index = ds.IndexName();
        // FindKey searches along the active index, so the caller's index is set aside here and put
        // back after the commit.
        ds.SetIndexName(QString());
        for (const LPLosplaats& lp : lijst) {
            // Rows inserted earlier in this loop are found too. Of a name that occurs twice in the
            // list the first one stays, or with overschrijven the last one.
            if (ds.FindKey({lp.naam})) {
                if (!overschrijven) continue;
                // Deleting and inserting anew, instead of editing, empties the fields that are not
                // set below, so no old grid coordinates remain beside new angles.
                ds.Delete();
            }
            ds.Insert();
            ds.FieldByName("Losplaats").SetAsString(lp.naam);
            ds.FieldByName("YBreedte").SetAsString(lp.yBreedte);
            ds.FieldByName("XLengte").SetAsString(lp.xLengte);
            ds.FieldByName("XPosNeg").SetAsString(lp.xPosNeg);
            ds.FieldByName("YPosNeg").SetAsString(QString());
            ds.Post();
        }
        tx.Commit();
        ds.SetIndexName(index);
    } catch (...) {
        // The transaction was local to the try block and has already ended here; a row still being
        // inserted has to be dropped before the refresh.
        if (ds.State() == db::DsState::Insert) ds.Cancel();
        ds.Refresh();
        throw;
    }
    ds.Refresh();
    ds.First();
}

void MaakAfstandenLijst(core::TPagina& p, db::Dataset& lp, db::Dataset& eig, Edition editie, QStringList* alsTekst) {
    const bool coord = IsCoordinatenEditie(editie);
    auto veld = [](db::Dataset& ds, const char* naam) { return ds.FieldByName(naam).AsString(); };
    p.SetTitel1(QStringLiteral("    Afstandenkaart"));
    if (coord)
        p.SetTitel2("Latitude " + core::CoordToText(veld(eig, "YPosNeg"), veld(eig, "YBreedte")) + "   Longitude " +
                    core::CoordToText(veld(eig, "XPosNeg"), veld(eig, "XLengte")));
    else
        p.SetTitel2(QString::fromUtf8("Hokco\u00f6rdinaten: ") + veld(eig, "Xcoord") + " - " + veld(eig, "Ycoord"));
    // Titles and columns must be set before the header is printed or taken as text. The second and
    // third headings change places because the grid editions list X first.
    p.SetKolom(1, 20, QStringLiteral("Losplaats"), QString(), true);
    p.SetKolom(2, 13, coord ? QStringLiteral("Latitude") : QStringLiteral("Longitude"), QString(), true);
    p.SetKolom(3, 13, coord ? QStringLiteral("Longitude") : QStringLiteral("Latitude"), QString(), true);
    p.SetKolom(4, 20, QStringLiteral("Afstand"), QString(), true);
    if (alsTekst) {
        alsTekst->clear();
        *alsTekst << p.GetTitel(1) << p.GetTitel(2) << QStringLiteral(" ") << p.KopTekst(1) << QStringLiteral(" ");
    } else {
        p.BeginDoc();
        p.PrintKop();
    }
    // Set after the header, and in force until the cursor is back on the first record.
    const db::ControlsDisabledGuard stil(lp);
    for (lp.First(); !lp.Eof(); lp.Next()) {
        p.SetCel(1, veld(lp, "Losplaats"));
        if (coord) {
            // Right-aligned in 11 of the 13 positions, which keeps two blanks before the next
            // column.
            p.SetCel(2, core::AlignRight(core::CoordToText(veld(lp, "YPosNeg"), veld(lp, "YBreedte")), 11));
            p.SetCel(3, core::AlignRight(core::CoordToText(veld(lp, "XPosNeg"), veld(lp, "XLengte")), 11));
        } else {
            p.SetCel(2, core::AlignRight(veld(lp, "XCoord"), 9));
            p.SetCel(3, core::AlignRight(veld(lp, "YCoord"), 9));
        }
        // Six decimals with the edition's decimal separator, as the screen shows them.
        p.SetCel(4, core::AlignRight(text::FormatFloat(QStringLiteral("0.000000"), lp.FieldByName("Afstand").AsFloat()), 14));
        if (alsTekst) *alsTekst << p.RegelTekst();
        else p.PrintRegel();
    }
    if (!alsTekst) p.EndDoc();
    lp.First();
}

bool KaartCoordinatenGeldig(const QString& yBreedte, const QString& xLengte) {
    for (const QString& c : {yBreedte, xLengte}) {
        // Comparing as text works because both sides have two digits: "0360000" has minutes "60"
        // and is refused, "0535959" passes. Degrees are not looked at.
        if (c.mid(2, 2) > QLatin1String("59") || c.mid(4, 2) > QLatin1String("59")) return false;
        if (c == QLatin1String("0000000")) return false;
    }
    return true;
}

QString KaartAdres(const QString& basis, const QString& yBreedte, const QString& xLengte, const QString& xPosNeg,
                   Edition editie) {
    // Editions not named in the switch keep English.
    QString taal = QStringLiteral("en");
    switch (editie) {
        case Edition::NL: taal = "nl"; break;
        case Edition::DE: taal = "de"; break;
        case Edition::FR: taal = "fr"; break;
        case Edition::HU: taal = "hu"; break;
        case Edition::BENL: taal = "nl"; break;
        case Edition::BEFR: taal = "fr"; break;
        case Edition::PL: taal = "pl"; break;
        case Edition::SK: taal = "sk"; break;
        default: break;
    }
    // Anything but "-" counts as positive, the empty text included. "5024000" and "0340000" for NL
    // give "q=+50%2024%2000.0,+03%2040%2000.0&hl=nl"; the latitude always gets a plus.
    const QString teken = xPosNeg == QLatin1String("-") ? QStringLiteral("-") : QStringLiteral("+");
    return basis + "/maps?q=+" + Decimaal(yBreedte) + ',' + teken + Decimaal(xLengte) + "&hl=" + taal;
}

QString StandaardKaartBasis() { return QStringLiteral("https://maps.google.com"); }

// Decides in MaakAfstandenLijst between angles and grid coordinates; an edition missing here gets
// the grid layout.
bool IsCoordinatenEditie(Edition e) {
    return e == Edition::FR || e == Edition::EN || IsBelgian(e) || e == Edition::NL;
}

}  // namespace flights
