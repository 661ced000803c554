/*
 * Searches a bird's descendants generation by generation, stores them as rows in a work table and
 * turns that table into a printed or plain text list. Each round reads the previous generation
 * back from the table and looks up the children of those birds through the father and mother
 * indexes. The set of rings already found keeps a bird from being stored twice. The chosen codes
 * do not steer the search: each row is marked as passing or not, and a filter applies that mark
 * afterwards.
 */
#include "pedigree/Nakomelingen.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "core/Hulpfuncties.h"
#include "core/Pagina.h"
#include "core/TekstBestand.h"
#include "platform/db/Dataset.h"
#include "platform/print/RecordingCanvas.h"

namespace pedigree {

namespace {

// The role is the prefix of the field names: "Vader" reads VaderOrgan, VaderJaar and VaderRing.
// The same text serves as search key and as printed ring.
QString Ring(db::Dataset& ds, const QString& rol) {
    return core::RingToText(ds.FieldByName(rol + "Organ").AsString(), ds.FieldByName(rol + "Jaar").AsString(),
                            ds.FieldByName(rol + "Ring").AsString());
}

}  // namespace

QString DuifcodesTekst(db::Dataset& duif) {
    QString codes;
    for (int i = 1; i <= 10; ++i) codes += duif.FieldByName(QStringLiteral("Duifcode%1").arg(i)).AsString().trimmed();
    return codes;
}

// The "*" counts only in first place; further on it is compared like an ordinary code. The bird's
// codes are trimmed but the chosen ones are not, so they have to arrive without blanks around
// them. An empty choice gives "N" for every bird.
QString BepaalDuifcodeOK(const QStringList& codes, db::Dataset& duif) {
    if (!codes.isEmpty() && codes[0] == QLatin1String("*")) return QStringLiteral("J");
    for (int i = 1; i <= 10; ++i) {
        const QString code = duif.FieldByName(QStringLiteral("Duifcode%1").arg(i)).AsString().trimmed();
        if (code.isEmpty()) continue;
        for (const QString& gekozen : codes)
            if (!gekozen.isEmpty() && code == gekozen) return QStringLiteral("J");
    }
    return QStringLiteral("N");
}

// 99 stays 99, while 0 and 100 both become 1.
int GeldigeGeneraties(int n) { return (n < 1 || n >= 100) ? 1 : n; }

// The work table has to be empty on entry: rows already in it with generation g - 1 would be taken
// as parents too.
int TNakomZoeker::Zoek(const QString& organ, const QString& jaar, const QString& ring, int generaties,
                       const QStringList& codes) {
    codes_ = codes;
    gevonden_.clear();
    aantal_ = 0;
    generatie_ = 1;
    bool ok = false;
    const int jaarGetal = jaar.trimmed().toInt(&ok);
    // Thrown before the work table is opened or changed.
    if (!ok) throw std::runtime_error("Onjuiste waarde voor ringjaar");
    if (!nakomel_.Active()) nakomel_.Open();
    // The walk below must see every stored bird, because one that fails the code or sex choice can
    // still have descendants that pass.
    nakomel_.SetFiltered(false);
    generaties = std::max(generaties, 1);

    const db::ControlsDisabledGuard nakomelStil(nakomel_);
    const db::ControlsDisabledGuard zoekStil(zoek_);

    if (OnGeneratie) OnGeneratie(1);
    ZoekKinderen(jaarGetal, organ, ring);
    for (int g = 2; g <= generaties; ++g) {
        generatie_ = g;
        if (OnGeneratie) OnGeneratie(g);
        // The birds of the previous generation first, then their children:
        // appending while walking would move the cursor under our feet.
        struct Sleutel {
            int jaar;
            QString organ, ring;
        };
        std::vector<Sleutel> vorige;
        nakomel_.Refresh();
        for (nakomel_.First(); !nakomel_.Eof(); nakomel_.Next())
            if (nakomel_.FieldByName("Generatie").AsInteger() == g - 1)
                vorige.push_back({nakomel_.FieldByName("DuifJaar").AsInteger(),
                                  nakomel_.FieldByName("DuifOrgan").AsString(),
                                  nakomel_.FieldByName("DuifRing").AsString()});
        // A generation without birds ends the search early. With 5 generations asked and no
        // grandchildren, round 2 adds nothing and round 3 stops here, after OnGeneratie(3) was
        // called.
        if (vorige.empty()) break;
        for (const Sleutel& s : vorige) ZoekKinderen(s.jaar, s.organ, s.ring);
    }
    return aantal_;
}

// The sex of the bird is not consulted; both roles are tried, and the one that does not apply
// yields no rows.
void TNakomZoeker::ZoekKinderen(int jaar, const QString& organ, const QString& ring) {
    ZoekRun(QStringLiteral("OpVader"), QStringLiteral("Vader"), jaar, organ, ring);
    ZoekRun(QStringLiteral("OpMoeder"), QStringLiteral("Moeder"), jaar, organ, ring);
}

// Index and role must belong together: the loop walks neighbouring rows of the index for as long
// as the fields of that role still name the same parent.
void TNakomZoeker::ZoekRun(const QString& index, const QString& rol, int jaar, const QString& organ,
                           const QString& ring) {
    // An empty ring is no bird: it would match every bird without that parent.
    if (ring.trimmed().isEmpty()) return;
    zoek_.SetFiltered(false);
    zoek_.Close();
    zoek_.SetIndexName(index);
    zoek_.Open();
    if (!zoek_.FindKey({jaar, organ, ring})) return;
    // Built by the same function as the text of each row, so both sides of the comparison have the
    // same format.
    const QString gezocht = core::RingToText(organ, QString::number(jaar), ring);
    while (!zoek_.Eof() && Ring(zoek_, rol) == gezocht) {
        VoegNakomelingToe();
        zoek_.Next();
    }
}

// Copies the current row of the search cursor to the work table, unless that bird was stored
// before.
void TNakomZoeker::VoegNakomelingToe() {
    const QString ring = Ring(zoek_, QStringLiteral("Duif"));
    // A bird that is both child and grandchild, as from a father mated to his daughter, keeps
    // generation 1. Since it is not stored again, its own children are looked up in one round
    // only.
    if (!gevonden_.insert(ring).second) return;
    ++aantal_;
    // The count is reported before the row is posted, so a handler cannot yet rely on finding the
    // bird in the table.
    if (OnGevonden) OnGevonden(aantal_);
    nakomel_.Append();
    nakomel_.FieldByName("Generatie").SetAsInteger(generatie_);
    nakomel_.FieldByName("Volgnr").SetAsInteger(aantal_);
    // Fields are copied by name, so both tables need these names.
    for (const char* veld : {"DuifOrgan", "DuifJaar", "DuifRing", "Geslacht", "Duifnaam", "VaderOrgan", "VaderJaar",
                             "VaderRing", "MoederOrgan", "MoederJaar", "MoederRing"}) {
        const QString naam = QString::fromLatin1(veld);
        nakomel_.FieldByName(naam).SetValue(zoek_.FieldByName(naam).Value());
    }
    nakomel_.FieldByName("Duifcodes").SetAsString(DuifcodesTekst(zoek_));
    nakomel_.FieldByName("DuifcodeOK").SetAsString(BepaalDuifcodeOK(codes_, zoek_));
    nakomel_.Post();
}

// Any value other than 1 or 2 leaves just the code condition.
db::Filter NakomFilter(int geslacht) {
    db::Filter f = db::Filter::Eq(QStringLiteral("DuifcodeOK"), QStringLiteral("J"));
    if (geslacht == 1) return db::Filter::All({f, db::Filter::Eq(QStringLiteral("Geslacht"), QStringLiteral("M"))});
    if (geslacht == 2) return db::Filter::All({f, db::Filter::Eq(QStringLiteral("Geslacht"), QStringLiteral("V"))});
    return f;
}

// Walks the rows that the filter on the table lets through and sets none itself.
QStringList DrukNakomLijst(db::Dataset& nakomel, const QString& ringTekst, print::Canvas* canvas) {
    print::RecordingCanvas alleenTekst;
    core::TPagina pagina(0, 7, 9, 1, canvas ? canvas : &alleenTekst);
    pagina.SetTitel2(QStringLiteral("Nakomelingenlijst van") + QLatin1Char(' ') + ringTekst);
    pagina.SetGroteTitel(2);
    pagina.SetKolom(1, 3, QStringLiteral("Gen"), {}, true);
    pagina.SetKolom(2, 16, QStringLiteral("Ringnr"), {}, true);
    pagina.SetKolom(3, 3, QStringLiteral(" G"), {}, true);
    pagina.SetKolom(4, 20, QStringLiteral("Duifnaam"), {}, true);
    pagina.SetKolom(5, 11, QStringLiteral("Duifcodes"), {}, true);
    pagina.SetKolom(6, 16, QStringLiteral("Vader"), {}, true);
    pagina.SetKolom(7, 16, QStringLiteral("Moeder"), {}, true);
    if (canvas) {
        pagina.BeginDoc();
        pagina.PrintKop();
    }
    QStringList regels;
    regels << QString() << pagina.TekstKop();

    // Back on the first row once the controls follow again (also after an error).
    struct NaarBegin {
        db::Dataset& ds;
        ~NaarBegin() { ds.First(); }
    } naarBegin{nakomel};
    const db::ControlsDisabledGuard stil(nakomel);
    int vorigeGeneratie = 0;
    for (nakomel.First(); !nakomel.Eof(); nakomel.Next()) {
        const int generatie = nakomel.FieldByName("Generatie").AsInteger();
        // The blank line between generations goes to the canvas only, not into the returned lines.
        // The value 0 means no row has been handled yet, which prevents a blank line before the
        // first one.
        if (vorigeGeneratie != 0 && generatie != vorigeGeneratie && canvas) pagina.SkipRegel();
        vorigeGeneratie = generatie;
        pagina.SetCel(1, QLatin1Char(' ') + nakomel.FieldByName("Generatie").AsString());
        pagina.SetCel(2, Ring(nakomel, QStringLiteral("Duif")));
        pagina.SetCel(3, QLatin1Char(' ') + nakomel.FieldByName("Geslacht").AsString());
        pagina.SetCel(4, nakomel.FieldByName("Duifnaam").AsString());
        pagina.SetCel(5, nakomel.FieldByName("Duifcodes").AsString());
        pagina.SetCel(6, Ring(nakomel, QStringLiteral("Vader")));
        pagina.SetCel(7, Ring(nakomel, QStringLiteral("Moeder")));
        regels << pagina.RegelTekst();
        if (canvas) pagina.PrintRegel();
    }
    if (canvas) pagina.EndDoc();
    return regels;
}

// The extension is added even if the name has one: "lijst.txt" becomes "lijst.txt.txt".
bool SchrijfNakomTekst(const QStringList& regels, const QString& naam) {
    return core::SaveTextLines(naam + QStringLiteral(".txt"), regels);
}

}  // namespace pedigree
