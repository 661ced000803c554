/*
 * Stores what the readers take from their files: flights, results and birds go into three tables
 * inside one transaction. ImporteerRecords drives the run: it builds an ImportRun, has the reader
 * turn each record into a GelezenRecord, and then skips it, counts its refusal or passes its parts
 * to Schrijf. Schrijf checks the bird keys and lets ImportSchrijver find, edit or insert the rows
 * through the cursors of ImportTabellen, which must outlive the run. The commit waits for Einde,
 * which also hands over the report with the counts and refusals.
 */
#include "imports/Schrijver.h"

#include "core/Hulpfuncties.h"
#include "core/Schema.h"

namespace imports {

namespace {

// The FindKey calls below pass their values in the order of these fields, so the two must change
// together.
const QString kVluchtSleutel = QStringLiteral("Vluchtdatum;Vluchtcode");
const QString kPrestSleutel = QStringLiteral("DuifJaar;DuifOrgan;DuifRing;Vluchtdatum;Vluchtcode");

// The first line numbers a summary names per reason.
constexpr size_t kGenoemdeRegels = 10;

void Open(db::Dataset& ds, const QString& map, const QString& bestand, const QString& index) {
    ds.SetDatabaseName(map);
    ds.SetTableName(bestand);
    ds.SetIndexFieldNames(index);
    ds.Open();
}

void Zet(db::Field& f, const QString& tekst) {
    if (f.AsString() != tekst) f.SetAsString(tekst);
}

}  // namespace

Toewijzing GeenToewijzing() {
    Toewijzing t{};
    return t;
}

// With file levels 1 and 2 both mapped to owner level 3, the values 12 and 7 leave 7 in slot 3,
// and the values 12 and 0 leave 12. The bound of 16 keeps k inside the 17 slots of Toewijzing,
// however large aantal is.
NivWaarden MapNiveaus(const Toewijzing& toewijzing, int aantal, const std::function<qint64(int)>& waarde) {
    NivWaarden uit{};
    for (int k = 1; k <= aantal && k <= 16; ++k) {
        const int m = toewijzing[size_t(k)];
        if (m < 1 || m > core::kNiveaus) continue;
        const qint64 v = waarde(k);
        if (v > 0) uit[size_t(m)] = v;
    }
    return uit;
}

bool NietsToegewezen(const Toewijzing& toewijzing, int aantal) {
    for (int k = 1; k <= aantal && k <= 16; ++k)
        if (toewijzing[size_t(k)] > 0) return false;
    return true;
}

bool Duifsleutel::Geldig() const { return jaar > 0 && !ring.trimmed().isEmpty(); }

QString SleutelTeLang(const Duifsleutel& s, bool ringAfgekapt) {
    if (s.organ.size() > kOrganBreedte) return QStringLiteral("Organisatie langer dan %1 tekens").arg(kOrganBreedte);
    if (ringAfgekapt || s.ring.size() > kRingBreedte) return QStringLiteral("Ringnummer langer dan %1 tekens").arg(kRingBreedte);
    return {};
}

QString Duifsleutel::Tekst() const {
    return core::RingToText(organ, jaar > 0 ? QString::number(jaar) : QString(), ring);
}

ImportTabellen::ImportTabellen(const QString& map) {
    Open(vluchten, map, QStringLiteral("VLUCHTEN.db"), kVluchtSleutel);
    Open(prestaties, map, QStringLiteral("PRESTATS.DB"), kPrestSleutel);
    Open(duiven, map, QStringLiteral("Duiven.db"), QStringLiteral("DuifJaar;DuifOrgan;DuifRing"));
}

// Looks up the level fields once, so that writing a record need not build their names again. The
// pointers lead into the datasets of the tables.
ImportSchrijver::ImportSchrijver(ImportTabellen& tabellen) : t_(tabellen) {
    for (int m = 1; m <= core::kNiveaus; ++m) {
        niv_.aantal[size_t(m)] = &t_.vluchten.FieldByName(core::NivVeld(QStringLiteral("AantalDuiven"), m));
        niv_.prijs[size_t(m)] = &t_.prestaties.FieldByName(core::NivVeld(QStringLiteral("Prijs"), m));
        niv_.punten[size_t(m)] = &t_.prestaties.FieldByName(core::NivVeld(QStringLiteral("Punten"), m));
    }
}

bool ImportSchrijver::VluchtBestaat(const QDate& datum, const QString& code) {
    return t_.vluchten.FindKey({datum, code});
}

bool ImportSchrijver::DuifBestaat(const Duifsleutel& s) {
    return s.Geldig() && t_.duiven.FindKey({s.jaar, s.organ, s.ring});
}

void ImportSchrijver::SchrijfVlucht(const VluchtVelden& v) {
    db::Dataset& ds = t_.vluchten;
    // FindKey leaves the cursor on the row it finds, and Edit works on that row. The key fields
    // are set only for a new row.
    if (ds.FindKey({v.datum, v.code})) {
        ds.Edit();
    } else {
        ds.Insert();
        ds.FieldByName(QStringLiteral("Vluchtdatum")).SetAsDate(v.datum);
        ds.FieldByName(QStringLiteral("Vluchtcode")).SetAsString(v.code);
    }
    // A failing field or Post must not leave the dataset in edit state, so the row is cancelled
    // before the error goes on to the caller.
    try {
        if (v.losplaats && !v.losplaats->trimmed().isEmpty()) Zet(ds.FieldByName(QStringLiteral("Losplaats")), *v.losplaats);
        if (v.afstand && *v.afstand > 0) ds.FieldByName(QStringLiteral("Afstand")).SetAsFloat(*v.afstand);
        // This goes before the plain windomschrijving, so when a record gives both, the plain one
        // wins, whatever was stored.
        if (v.windomschrijvingAlsLeeg) {
            db::Field& f = ds.FieldByName(QStringLiteral("Windomschrijving"));
            if (f.AsString().isEmpty()) f.SetAsString(*v.windomschrijvingAlsLeeg);
        }
        if (v.windrichting) Zet(ds.FieldByName(QStringLiteral("Windrichting")), *v.windrichting);
        if (v.windomschrijving) Zet(ds.FieldByName(QStringLiteral("Windomschrijving")), *v.windomschrijving);
        if (v.weer) Zet(ds.FieldByName(QStringLiteral("Weer")), *v.weer);
        if (v.temperatuur) ds.FieldByName(QStringLiteral("Temperatuur")).SetAsInteger(*v.temperatuur);
        for (int m = 1; m <= core::kNiveaus; ++m)
            if (v.aantallen[size_t(m)] > 0) niv_.aantal[size_t(m)]->SetAsInteger(int(v.aantallen[size_t(m)]));
        ds.Post();
    } catch (...) {
        if (ds.Editing()) ds.Cancel();
        throw;
    }
}

bool ImportSchrijver::ZoekPrestatie(const Duifsleutel& duif, const QDate& datum, const QString& code) {
    return t_.prestaties.FindKey({duif.jaar, duif.organ, duif.ring, datum, code});
}

void ImportSchrijver::SchrijfPrestatie(const PrestatieVelden& p) {
    db::Dataset& ds = t_.prestaties;
    if (ZoekPrestatie(p.duif, p.datum, p.code)) {
        ds.Edit();
    } else {
        ds.Insert();
        ds.FieldByName(QStringLiteral("DuifJaar")).SetAsInteger(p.duif.jaar);
        ds.FieldByName(QStringLiteral("DuifOrgan")).SetAsString(p.duif.organ);
        ds.FieldByName(QStringLiteral("DuifRing")).SetAsString(p.duif.ring);
        ds.FieldByName(QStringLiteral("Vluchtdatum")).SetAsDate(p.datum);
        ds.FieldByName(QStringLiteral("Vluchtcode")).SetAsString(p.code);
    }
    try {
        if (p.snelheid && *p.snelheid > 0) ds.FieldByName(QStringLiteral("Snelheid")).SetAsFloat(*p.snelheid);
        for (int m = 1; m <= core::kNiveaus; ++m) {
            if (p.prijzen[size_t(m)] > 0) niv_.prijs[size_t(m)]->SetAsInteger(int(p.prijzen[size_t(m)]));
            // Points arrive in tenths: 1234 is stored as 123.4.
            if (p.punten[size_t(m)] > 0) niv_.punten[size_t(m)]->SetAsFloat(double(p.punten[size_t(m)]) * 0.1);
        }
        if (p.klokDatum) ds.FieldByName(QStringLiteral("KloktijdDatum")).SetAsDate(*p.klokDatum);
        if (p.klokTijd) {
            ds.FieldByName(QStringLiteral("KloktijdUur")).SetAsInteger((*p.klokTijd)[0]);
            ds.FieldByName(QStringLiteral("KloktijdMin")).SetAsInteger((*p.klokTijd)[1]);
            ds.FieldByName(QStringLiteral("KloktijdSec")).SetAsInteger((*p.klokTijd)[2]);
        }
        if (p.getekende) ds.FieldByName(QStringLiteral("Getekende")).SetAsInteger(*p.getekende);
        ds.Post();
    } catch (...) {
        if (ds.Editing()) ds.Cancel();
        throw;
    }
}

// Looks in bekend_ first, then in the table, and adds the bird only when neither has it. With
// aanvullen set the table is read even for a known bird, as its sex or country may still be
// missing. Completing a stored bird returns false, since the result reports additions only.
bool ImportSchrijver::SchrijfDuif(const DuifVelden& d) {
    db::Dataset& ds = t_.duiven;
    const Duifsleutel& s = d.sleutel;
    // The separator keeps the parts apart: organisation "1" with ring "23" would otherwise read
    // the same as "12" with "3".
    const QString sleutel = QString::number(s.jaar) + u'|' + s.organ + u'|' + s.ring;
    if (!d.aanvullen && bekend_.contains(sleutel)) return false;
    const bool gevonden = ds.FindKey({s.jaar, s.organ, s.ring});
    if (gevonden) bekend_.insert(sleutel);
    if (gevonden && !d.aanvullen) return false;
    try {
        if (gevonden) {
            // Only what is missing: a sex other than "M" or "V", an empty country.
            const QString nu = ds.FieldByName(QStringLiteral("Geslacht")).AsString().toUpper();
            // A stored sex in lower case counts as known, because nu was put in upper case.
            const bool geslacht = d.geslacht && nu != u"M" && nu != u"V" && nu != *d.geslacht;
            const bool land = d.land && !d.land->isEmpty() && ds.FieldByName(QStringLiteral("Land")).AsString().isEmpty();
            if (!geslacht && !land) return false;
            ds.Edit();
            if (geslacht) ds.FieldByName(QStringLiteral("Geslacht")).SetAsString(*d.geslacht);
            if (land) ds.FieldByName(QStringLiteral("Land")).SetAsString(*d.land);
            ds.Post();
            return false;
        }
        ds.Insert();
        ds.FieldByName(QStringLiteral("DuifJaar")).SetAsInteger(s.jaar);
        ds.FieldByName(QStringLiteral("DuifOrgan")).SetAsString(s.organ);
        ds.FieldByName(QStringLiteral("DuifRing")).SetAsString(s.ring);
        ds.FieldByName(QStringLiteral("DuifRingKort")).SetAsString(core::MakeDuifRingKort(s.ring));
        if (d.geslacht) ds.FieldByName(QStringLiteral("Geslacht")).SetAsString(*d.geslacht);
        if (d.land) ds.FieldByName(QStringLiteral("Land")).SetAsString(*d.land);
        ds.Post();
        // Remembered only after Post has succeeded, so a bird whose insert failed is not taken for
        // stored.
        bekend_.insert(sleutel);
        return true;
    } catch (...) {
        if (ds.Editing()) ds.Cancel();
        throw;
    }
}

// volgorde_ keeps the reasons in order of first appearance, which the map, sorted by text, would
// lose.
void Weigeringen::Voeg(int regel, const QString& reden) {
    auto [it, nieuw] = groepen_.try_emplace(reden);
    if (nieuw) volgorde_.push_back(reden);
    ++it->second.aantal;
    if (it->second.regels.size() < kGenoemdeRegels) it->second.regels.push_back(regel);
    ++aantal_;
}

QString Weigeringen::Samenvatting() const {
    QStringList regels;
    for (const QString& reden : volgorde_) {
        const Groep& g = groepen_.at(reden);
        QStringList nummers;
        for (int r : g.regels) nummers << QString::number(r);
        QString lijst = nummers.join(QStringLiteral(", "));
        // Twelve lines refused for one reason show the first ten numbers followed by ", ...",
        // while the count still says 12.
        if (g.aantal > int(g.regels.size())) lijst += QStringLiteral(", ...");
        regels << QStringLiteral("%1: %2 %3 (%4 %5)")
                      .arg(reden)
                      .arg(g.aantal)
                      .arg(g.aantal == 1 ? enkel_ : meer_, enkel_, lijst);
    }
    return regels.join(u'\n');
}

QString StopTekst(const QString& tekst, int regel) { return QStringLiteral("%1 (regel %2)").arg(tekst).arg(regel); }

ImportRun::ImportRun(ImportTabellen& tabellen)
    : tx_({&tabellen.vluchten, &tabellen.prestaties, &tabellen.duiven}), schrijver_(tabellen) {}

// Both key checks come before the first write, so a refused or stopping record leaves no row
// behind. A key that is too long refuses just this record and returns true, so the run goes on; a
// bird without a year or ring sets the stop message and returns false.
bool ImportRun::Schrijf(int regel, const RecordWerk& werk) {
    if (Gestopt()) return false;
    for (const Duifsleutel* s : {werk.duif ? &werk.duif->sleutel : nullptr, werk.prestatie ? &werk.prestatie->duif : nullptr})
        if (const QString reden = s ? SleutelTeLang(*s) : QString(); !reden.isEmpty()) {
            Weiger(regel, reden);
            return true;
        }
    if (werk.duif && !werk.duif->sleutel.Geldig()) {
        verslag_.stop = StopTekst(QStringLiteral("Duif kan niet worden toegevoegd"), regel);
        return false;
    }
    if (werk.duif && schrijver_.SchrijfDuif(*werk.duif)) ++verslag_.duivenToegevoegd;
    if (werk.vlucht) schrijver_.SchrijfVlucht(*werk.vlucht);
    if (werk.prestatie) schrijver_.SchrijfPrestatie(*werk.prestatie);
    // Counts the record once, however many rows it wrote.
    ++verslag_.geschreven;
    return true;
}

ImportVerslag ImporteerRecords(const QStringList& records, const RecordLezer& lees, ImportTabellen& tabellen,
                               const Voortgang& voortgang, const std::function<void(ImportRun&)>& vooraf) {
    // When an exception leaves this function, run is destroyed without reaching Einde, so its
    // transaction is not committed.
    ImportRun run(tabellen);
    if (vooraf) vooraf(run);
    const int totaal = int(records.size());
    for (int i = 0; i < totaal; ++i) {
        // Progress is reported before the record is read, so skipped and refused records move it
        // on too.
        if (voortgang) voortgang(i + 1, totaal);
        const GelezenRecord rec = lees(i + 1, records[i]);
        if (rec.overslaan) continue;
        if (!rec.weigering.isEmpty()) {
            run.Weiger(i + 1, rec.weigering);
            continue;
        }
        // A stop only ends the loop; Einde still commits the records written before it.
        if (!run.Schrijf(i + 1, rec.werk)) break;
    }
    return run.Einde();
}

ImportVerslag ImportRun::Einde() {
    // The commit comes first, so a report reaches the caller only once the rows are stored. The
    // report is moved out, so this is to be called once per run.
    tx_.Commit();
    return std::move(verslag_);
}

// The list has one entry per owner level in either case, so index n - 1 is level n; without an
// open, filled table the names are empty.
QStringList EigenaarNiveaus(db::Dataset& eigenaar) {
    QStringList namen;
    for (int n = 1; n <= core::kNiveaus; ++n)
        namen << (eigenaar.Active() && !eigenaar.IsEmpty()
                      ? eigenaar.FieldByName(QStringLiteral("PrestNiv%1").arg(n)).AsString()
                      : QString());
    return namen;
}

}  // namespace imports
