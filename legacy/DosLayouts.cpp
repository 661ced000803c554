// The column layouts of the export files of the three DOS editions. Columns
// are 1-based; every field is taken as it stands.

#include <QHash>
#include <array>

#include "core/Hulpfuncties.h"
#include "legacy/DosImport.h"
#include "legacy/DosVelden.h"

namespace legacy {

namespace {

using Actie = DosRij::Actie;

// "Prijs(3)": the name of a level's field, made once per name and level.
const QString& Niv(const char* naam, int n) {
    // Index 0 stays unused, so levels 1 to 8 index the array directly; a level above 8 would run
    // past it. Callers copy the name at once, so no reference is held over a later insertion into
    // the hash.
    static QHash<QString, std::array<QString, 9>> namen;
    auto& rij = namen[QLatin1String(naam)];
    if (rij[size_t(n)].isEmpty()) rij[size_t(n)] = QStringLiteral("%1(%2)").arg(QLatin1String(naam)).arg(n);
    return rij[size_t(n)];
}

// A year field as the table takes it: empty for blanks, else the full year.
QVariant Jaar(QStringView veld) {
    const QString j = DosJaar(veld);
    if (j.isEmpty()) return {};
    return QVariant(j.toInt());
}

// The bird's own year: two blanks are read as "00".
QVariant DuifJaar(QStringView veld) { return Jaar(veld == QLatin1String("  ") ? QStringView(u"00") : veld); }

// Passes a missing date on as nullopt, which makes Bewaakt leave the field out, so a found row
// keeps its stored date. A null QVariant would be written and empty the field.
std::optional<QVariant> Datum(const std::optional<QDate>& d) {
    if (!d) return std::nullopt;
    return QVariant(*d);
}

std::optional<QVariant> Geheel(QStringView veld) {
    const auto g = HeelGetal(veld);
    if (!g) return std::nullopt;
    return QVariant(*g);
}

// Only trailing spaces go, so " 12  " becomes " 12" and a text of blanks becomes empty. The key
// checks use that to see whether anything was filled in.
QString ZonderSlot(QString s) {
    while (!s.isEmpty() && s.back() == u' ') s.chop(1);
    return s;
}

DosRij Fout(const QString& tekst) {
    DosRij r;
    r.actie = Actie::Fout;
    r.fout = tekst;
    return r;
}

DosRij Met(Actie actie) {
    DosRij r;
    r.actie = actie;
    return r;
}

// A pair or round number: written as text into a whole-number key field.
std::optional<QVariant> Nummer(QStringView veld, QString& fout) {
    const auto g = HeelGetal(veld);
    if (!g || *g < -32768 || *g > 32767) {
        fout = QStringLiteral("'%1' is geen geldig geheel getal").arg(veld.toString());
        return std::nullopt;
    }
    return QVariant(int(*g));
}

// ---- Owner --------------------------------------------------------------------

struct EigenaarLayout {
    int niveaus;       // level names carried
    int niveauVan;     // column of the first level name
    int landnaam;      // column of Landnaam, 0 when not carried
    bool coordinaten;  // Xcoord, Ycoord at 291 and 297
    bool dadCodes;     // DadDfCo1 .. 3 at 377
};

// Owner data has no key, so sleutel stays empty. The columns up to 271 are the same in the three
// editions; behind them l tells where the level names stand and which extra fields are there.
DosRij Eigenaar(QStringView r, const EigenaarLayout& l) {
    DosRij rij;
    rij.Zet("Adres", Veld(r, 29, 20));
    rij.Zet("PostCode", Veld(r, 49, 7));
    rij.Zet("Woonplaats", Veld(r, 56, 20));
    rij.Zet("Telefoonnr1", Veld(r, 76, 15));
    rij.Bewaakt("Geboortedatum", Datum(DatumDDMMYY(r, 91)));
    rij.Zet("Verenigingsnaam", Veld(r, 97, 20));
    rij.Zet("Verenigingsplaats", Veld(r, 117, 20));
    rij.Zet("Afdeling", Veld(r, 137, 15));
    for (int n = 1; n <= 4; ++n) rij.Zet(QStringLiteral("Klokmerk%1").arg(n), Veld(r, 152 + 15 * (n - 1), 15));
    for (int n = 1; n <= 4; ++n) rij.Zet(QStringLiteral("Kloknum%1").arg(n), Veld(r, 212 + 15 * (n - 1), 15));
    // With niveauVan 292 and four levels the names start at 292, 300, 308 and 316.
    for (int n = 1; n <= l.niveaus; ++n) rij.Zet(QStringLiteral("PrestNiv%1").arg(n), Veld(r, l.niveauVan + 8 * (n - 1), 8));
    if (l.coordinaten) {
        rij.Bewaakt("Xcoord", Geheel(Veld(r, 291, 6)));
        rij.Bewaakt("Ycoord", Geheel(Veld(r, 297, 6)));
    }
    if (l.landnaam) rij.Zet("Landnaam", Veld(r, l.landnaam, 5));
    if (l.dadCodes)
        for (int n = 1; n <= 3; ++n) rij.Zet(QStringLiteral("DadDfCo%1").arg(n), Veld(r, 376 + n, 1));
    return rij;
}

// ---- Birds ----------------------------------------------------------------------

// The key and what follows it; the ring of seven blanks leaves the line out.
bool DuifSleutel(DosRij& rij, QStringView r, const QString& organ, int jaarKolom, int ringKolom) {
    // False tells the caller to return rij at once, as a line to skip or as an error. Seven blanks
    // are tested first, so such a line is passed over without a remark; any other ring without
    // content, or a missing year, ends the run.
    const QString ring = Veld(r, ringKolom, 7);
    if (ring == QLatin1String("       ")) {
        rij.actie = Actie::Overslaan;
        return false;
    }
    const QVariant jaar = DuifJaar(Veld(r, jaarKolom, 2));
    if (ZonderSlot(ring).isEmpty() || jaar.isNull()) {
        rij = Fout(QStringLiteral("Ongeldig ringnummer"));
        return false;
    }
    // The ring goes into the key with its padding, as the columns hold it; only the short ring is
    // made from the trimmed text.
    rij.sleutel = {jaar, organ, ring};
    rij.Zet("DuifRingKort", core::MakeDuifRingKort(ZonderSlot(ring)));
    return true;
}

QString Opmerkingen(QStringView r, int van) {
    QStringList regels;
    // With van 119 the parts start at 119, 139, 159, 179 and 199.
    for (int k = 0; k < 5; ++k) regels << Veld(r, van + 20 * k, 20);
    return VoegOpmerkingenSamen(regels);
}

DosRij StamboomNl6(QStringView r) {
    DosRij rij;
    if (!DuifSleutel(rij, r, QString(), 1, 3)) return rij;
    rij.Zet("Duifnaam", Veld(r, 10, 20));
    for (int n = 1; n <= 10; ++n) rij.Zet(QStringLiteral("Duifcode%1").arg(n), Veld(r, 29 + n, 1));
    rij.Zet("Fokker", Veld(r, 55, 20));
    rij.Zet("Land", Veld(r, 75, 5));
    rij.Zet("Kleur", Veld(r, 80, 20));
    // "0000000" stands for no parent: organisation, year and ring stay empty.
    for (const auto& [ouder, jaar, ring] : {std::tuple{"Vader", 100, 102}, std::tuple{"Moeder", 109, 111}}) {
        const QString p = QLatin1String(ouder);
        const QString ouderRing = Veld(r, ring, 7);
        const bool geen = ouderRing == QLatin1String("0000000");
        // Zet and not Bewaakt: the empty values must be written, or a bird already in the table
        // would keep its former parent.
        rij.Zet(p + "Organ", QString());
        rij.Zet(p + "Jaar", geen ? QVariant() : Jaar(Veld(r, jaar, 2)));
        rij.Zet(p + "Ring", geen ? QString() : ouderRing);
    }
    rij.Zet("Geslacht", Veld(r, 118, 1));
    rij.Zet("Opmerkingen", Opmerkingen(r, 119));
    return rij;
}

// The layout of the German and French editions. The organisation fills the first five columns, so
// year and ring of the bird stand at 6 and 8. Each parent takes fourteen columns for organisation,
// year and ring, from 71 and from 85.
DosRij StamboomMetOrgan(QStringView r) {
    DosRij rij;
    if (!DuifSleutel(rij, r, Veld(r, 1, 5), 6, 8)) return rij;
    rij.Zet("Ras", Veld(r, 15, 20));
    rij.Zet("Duifcode1", Veld(r, 35, 1));
    rij.Zet("Fokker", Veld(r, 36, 20));
    rij.Zet("Land", Veld(r, 56, 5));
    rij.Zet("Kleur", Veld(r, 61, 10));
    rij.Zet("VaderOrgan", Veld(r, 71, 5));
    rij.Zet("VaderJaar", Jaar(Veld(r, 76, 2)));
    rij.Zet("VaderRing", Veld(r, 78, 7));
    rij.Zet("MoederOrgan", Veld(r, 85, 5));
    rij.Zet("MoederJaar", Jaar(Veld(r, 90, 2)));
    rij.Zet("MoederRing", Veld(r, 92, 7));
    rij.Zet("Geslacht", Veld(r, 99, 1));
    rij.Zet("Opmerkingen", Opmerkingen(r, 100));
    return rij;
}

// ---- Results ----------------------------------------------------------------------

struct PrestatieLayout {
    int organ;      // column of the organisation, 0: none
    // Start columns only; Prestatie fixes the widths. LeesDosRegel fills the struct by position,
    // so the order of the members must match its lists.
    int jaar, ring, datum, code, snelheid, opmerking;
    // niveauBreedte is the step from one level to the next: the 4 columns of Prijs plus
    // puntenBreedte plus derdeBreedte. That gives 4 + 7 + 0 = 11, 4 + 6 + 2 = 12 and 4 + 6 + 6 =
    // 16 for the three editions.
    int niveauVan, niveauBreedte;
    int puntenBreedte;
    const char* derde;  // the third field of a level ("PresPunten", "PuntenExtra"), or nullptr
    int derdeBreedte;
};

DosRij Prestatie(QStringView r, const PrestatieLayout& l) {
    const auto datum = DatumYYMMDD(r, l.datum);
    if (!datum) return Met(Actie::Overslaan);
    DosRij rij;
    rij.sleutel = {Jaar(Veld(r, l.jaar, 2)), l.organ ? Veld(r, l.organ, 5) : QString(), Veld(r, l.ring, 7), *datum,
                   Veld(r, l.code, 3)};
    // The column counts in thousandths: 1234567 becomes 1234.567. The value is always offered; the
    // guard only covers a table that refuses it.
    rij.Bewaakt("Snelheid", QVariant(GetalRegel(Veld(r, l.snelheid, 7)) * 0.001));
    rij.Zet("Opmerking", Veld(r, l.opmerking, 30));
    for (int n = 1; n <= 8; ++n) {
        // German edition, level 3: 67 + 12 * 2 = 91, so Prijs stands in 91 to 94, Punten in 95 to
        // 100 and PresPunten in 101 and 102.
        const int van = l.niveauVan + l.niveauBreedte * (n - 1);
        rij.Bewaakt(Niv("Prijs", n), Geheel(Veld(r, van, 4)));
        rij.Bewaakt(Niv("Punten", n), QVariant(GetalRegel(Veld(r, van + 4, l.puntenBreedte)) * 0.01));
        if (l.derde) rij.Bewaakt(Niv(l.derde, n), Geheel(Veld(r, van + 4 + l.puntenBreedte, l.derdeBreedte)));
    }
    return rij;
}

// ---- Pairs and breeding rounds ---------------------------------------------------------

DosRij Koppel(QStringView r, bool metOrgan) {
    QString fout;
    const auto koppelnr = Nummer(Veld(r, 3, 3), fout);
    if (!koppelnr) return Fout(fout);
    const QVariant jaar = Jaar(Veld(r, 1, 2));
    QString baknr = Veld(r, metOrgan ? 34 : 24, 4);
    // A pair without cage number is stored under "0", since an empty one is refused below.
    // CopyBaknrToKweek can then hand that "0" on to the rounds.
    if (baknr == QLatin1String("    ")) baknr = QStringLiteral("0");
    if (jaar.isNull() || ZonderSlot(baknr).isEmpty()) return Fout(QStringLiteral("Ongeldig kooi/baknr"));
    DosRij rij;
    rij.sleutel = {jaar, baknr, *koppelnr};
    // With organisations each parent is five columns wider, so the fields behind both move by ten:
    // the cage number from 24 to 34, Koppeldatum from 28 to 38.
    if (metOrgan) {
        rij.Zet("VaderOrgan", Veld(r, 6, 5));
        rij.Zet("VaderJaar", Jaar(Veld(r, 11, 2)));
        rij.Zet("VaderRing", Veld(r, 13, 7));
        rij.Zet("MoederOrgan", Veld(r, 20, 5));
        rij.Zet("MoederJaar", Jaar(Veld(r, 25, 2)));
        rij.Zet("MoederRing", Veld(r, 27, 7));
        rij.Bewaakt("Koppeldatum", Datum(DatumDDMMYY(r, 38)));
    } else {
        rij.Zet("VaderOrgan", QString());
        rij.Zet("VaderJaar", Jaar(Veld(r, 6, 2)));
        rij.Zet("VaderRing", Veld(r, 8, 7));
        rij.Zet("MoederOrgan", QString());
        rij.Zet("MoederJaar", Jaar(Veld(r, 15, 2)));
        rij.Zet("MoederRing", Veld(r, 17, 7));
        rij.Bewaakt("Koppeldatum", Datum(DatumDDMMYY(r, 28)));
    }
    return rij;
}

DosRij Kweek(QStringView r, bool metOrgan) {
    QString fout;
    const auto koppelnr = Nummer(Veld(r, 3, 3), fout);
    if (!koppelnr) return Fout(fout);
    const auto rondenr = Nummer(Veld(r, 6, 1), fout);
    if (!rondenr) return Fout(fout);
    DosRij rij;
    // The cage number stays empty here, because none is read from the line; CopyBaknrToKweek looks
    // for exactly this empty value when the file is done.
    rij.sleutel = {Jaar(Veld(r, 1, 2)), QString(), *koppelnr, *rondenr};
    // Columns of the two young birds: organisation (0: none), year, ring, egg date.
    struct Jong { int organ, jaar, ring, ei; };
    // The second bird starts 20 columns after the first with an organisation and 15 without. Six
    // columns of egg date close each block, so JongenDatum follows at 47 or 37.
    const Jong jongen[2] = {metOrgan ? Jong{7, 12, 14, 21} : Jong{0, 7, 9, 16},
                            metOrgan ? Jong{27, 32, 34, 41} : Jong{0, 22, 24, 31}};
    for (int j = 0; j < 2; ++j) {
        const QString p = QStringLiteral("Jong%1").arg(j + 1);
        const Jong& c = jongen[j];
        const QString ring = Veld(r, c.ring, 7);
        // Edition 6 writes "0000000" for a round without this young bird.
        const bool geen = !metOrgan && ring == QLatin1String("0000000");
        rij.Zet(p + "Organ", c.organ && !geen ? Veld(r, c.organ, 5) : QString());
        rij.Zet(p + "Jaar", geen ? QVariant() : Jaar(Veld(r, c.jaar, 2)));
        rij.Zet(p + "Ring", geen ? QString() : ring);
        // Read even when there is no young bird, so the egg date of such a round is kept.
        rij.Bewaakt(QStringLiteral("Ei%1Datum").arg(j + 1), Datum(DatumDDMMYY(r, c.ei)));
    }
    rij.Bewaakt("JongenDatum", Datum(DatumDDMMYY(r, metOrgan ? 47 : 37)));
    rij.Zet("Opmerking", Veld(r, metOrgan ? 53 : 43, 30));
    return rij;
}

// ---- Flights, codes and notes -------------------------------------------------------------

DosRij Vlucht(QStringView r, int niveauBreedte) {
    const auto datum = DatumYYMMDD(r, 1);
    if (!datum) return Met(Actie::Overslaan);
    DosRij rij;
    rij.sleutel = {*datum, Veld(r, 7, 3)};
    rij.Zet("Losplaats", Veld(r, 10, 20));
    rij.Zet("Afstand", GetalRegel(Veld(r, 30, 7)) * 0.001);
    rij.Zet("Windomschrijving", Veld(r, 37, 18));
    rij.Zet("Weer", Veld(r, 55, 20));
    rij.Bewaakt("Temperatuur", Geheel(Veld(r, 75, 2)));
    // Five columns are read per level, but the step is 5 in edition 6 and 8 in the others: level 3
    // starts at 87 or at 93.
    for (int n = 1; n <= 8; ++n) rij.Bewaakt(Niv("AantalDuiven", n), Geheel(Veld(r, 77 + niveauBreedte * (n - 1), 5)));
    return rij;
}

DosRij Duifcode(QStringView r) {
    DosRij rij;
    rij.sleutel = {Veld(r, 1, 1)};
    rij.Zet("Omschrijving", Veld(r, 2, 15));
    return rij;
}

DosRij Notities(QStringView r) {
    DosRij rij;
    rij.sleutel = {Jaar(Veld(r, 1, 2)), QString(), Veld(r, 3, 7)};
    QString notities;
    // Twenty lines of 70 columns: k = 1 starts at 10, k = 2 at 80 and k = 20 at 1340. Each gets a
    // carriage return, the last and the blank ones too.
    for (int k = 1; k <= 20; ++k) notities += Veld(r, 70 * k - 60, 70) + u'\r';
    rij.Zet("Notities", notities);
    return rij;
}

}  // namespace

// The order here must match the order in which the layout functions fill sleutel. Notes and birds
// share a key because both go into Duiven.db.
QStringList DosSleutel(DosSoort soort) {
    switch (soort) {
        case DosSoort::Eigenaar: return {};
        case DosSoort::Stamboom:
        case DosSoort::Notities: return {"DuifJaar", "DuifOrgan", "DuifRing"};
        case DosSoort::Prestaties: return {"DuifJaar", "DuifOrgan", "DuifRing", "Vluchtdatum", "Vluchtcode"};
        case DosSoort::Koppels: return {"Jaar", "Baknr", "Koppelnr"};
        case DosSoort::Kweek: return {"Jaar", "Baknr", "Koppelnr", "Rondenr"};
        case DosSoort::Vluchten: return {"Vluchtdatum", "Vluchtcode"};
        case DosSoort::Duifcodes: return {"DuifCode"};
    }
    return {};
}

DosRij LeesDosRegel(DosEditie editie, DosSoort soort, QStringView r) {
    if (LegeRegel(r)) return Met(Actie::LegeRegel);
    const bool nl6 = editie == DosEditie::Nl6;
    switch (soort) {
        case DosSoort::Eigenaar:
            switch (editie) {
                case DosEditie::Nl6: return Eigenaar(r, {8, 304, 372, true, true});
                case DosEditie::Du4: return Eigenaar(r, {8, 292, 360, false, false});
                case DosEditie::Fr3: return Eigenaar(r, {4, 292, 0, false, false});
            }
            break;
        case DosSoort::Stamboom: return nl6 ? StamboomNl6(r) : StamboomMetOrgan(r);
        case DosSoort::Prestaties:
            switch (editie) {
                case DosEditie::Nl6: return Prestatie(r, {0, 1, 3, 10, 16, 19, 26, 62, 11, 7, nullptr, 0});
                case DosEditie::Du4: return Prestatie(r, {1, 6, 8, 15, 21, 24, 31, 67, 12, 6, "PresPunten", 2});
                case DosEditie::Fr3: return Prestatie(r, {1, 6, 8, 15, 21, 24, 31, 67, 16, 6, "PuntenExtra", 6});
            }
            break;
        case DosSoort::Koppels: return Koppel(r, !nl6);
        case DosSoort::Kweek: return Kweek(r, !nl6);
        case DosSoort::Vluchten: return Vlucht(r, nl6 ? 5 : 8);
        case DosSoort::Duifcodes: return Duifcode(r);
        case DosSoort::Notities: return Notities(r);
    }
    return Met(Actie::Overslaan);
}

std::vector<DosBestand> DosBestanden(DosEditie editie) {
    // The order counts: pairs come before the rounds that take their cage numbers, and birds
    // before the notes, which are written only to birds already there.
    std::vector<DosBestand> alle = {
        {"STB00.TXT", "Eigenaarsbestand", DosSoort::Eigenaar, "Eigenaar.db"},
        {"STB01.TXT", "Stamboombestand", DosSoort::Stamboom, "Duiven.db"},
        {"STB02.TXT", "Prestatiebestand", DosSoort::Prestaties, "PRESTATS.DB"},
        {"STB03.TXT", "Koppelbestand", DosSoort::Koppels, "Koppels.DB"},
        {"STB04.TXT", "Kweekbestand", DosSoort::Kweek, "Kweek.db"},
        {"STB05.TXT", "Vluchtenbestand", DosSoort::Vluchten, "VLUCHTEN.db"},
        {"STB06.TXT", "Duifcodebestand", DosSoort::Duifcodes, "Duifcods.db"},
        {"STB07.TXT", "Notities", DosSoort::Notities, "Duiven.db"},
    };
    // The smaller editions have the first files of the same list, so cutting the tail is enough: 7
    // leaves out the notes, 6 the pigeon codes as well.
    alle.resize(editie == DosEditie::Nl6 ? 8 : editie == DosEditie::Du4 ? 7 : 6);
    return alle;
}

}  // namespace legacy
