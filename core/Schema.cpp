/*
 * Defines the program's database tables in code and answers questions about them. Small helpers
 * assemble field lists, a function per larger table turns its list into a TableDef, and Build
 * gathers these with a location and a flag into a catalogue. Catalogus makes that catalogue on its
 * first call and hands out the same constant copy from then on, so the lookups can return pointers
 * into it. Creating tables and listing names walk the catalogue, while the comparison at the end
 * works on two definitions it is given. A row namer and the list of table names are registered
 * with the table layer during static initialisation.
 */
#include "core/Schema.h"

#include <functional>

#include "core/Hulpfuncties.h"
#include "platform/db/RowEdit.h"
#include "platform/db/TableFile.h"

namespace core {

using db::DateField;
using db::FieldDef;
using db::FloatField;
using db::IndexDef;
using db::Int32Field;
using db::IntField;
using db::LogicalField;
using db::MemoField;
using db::TableDef;
using db::TextField;

// NivVeld("Prijs", 3) gives "Prijs(3)". The second arg fills the lowest marker still left, so naam
// itself must not contain one such as %1.
QString NivVeld(const QString& naam, int niveau) { return QStringLiteral("%1(%2)").arg(naam).arg(niveau); }

namespace {

using Fields = std::vector<FieldDef>;

// Takes the field by value and returns the changed copy, so it can wrap a field constructor inside
// a list.
FieldDef Required(FieldDef f) {
    f.required = true;
    return f;
}

// Stores the limits in the field; DefVerschillen compares them later, so a changed limit makes
// existing tables differ from the definition.
FieldDef Range(FieldDef f, const QVariant& min, const QVariant& max) {
    f.minValue = min;
    f.maxValue = max;
    return f;
}

// The order of the Add calls becomes the column order. Both arguments must be different vectors,
// because inserting a vector's own range into itself is undefined.
void Add(Fields& to, const Fields& more) { to.insert(to.end(), more.begin(), more.end()); }

// name1 .. nameN, or name(1) .. name(N) for the per-level fields.
Fields Series(int from, int to, const std::function<FieldDef(int)>& make) {
    // Both ends are included: Series(9, 16, make) gives eight fields, and a from above to gives
    // none.
    Fields out;
    for (int i = from; i <= to; ++i) out.push_back(make(i));
    return out;
}

// One descending flag covers the whole index, not a single field. Case sensitivity is left at the
// default of IndexDef.
IndexDef Index(const QString& name, const QStringList& fields, bool descending = false) {
    IndexDef i;
    i.name = name;
    i.fields = fields;
    i.descending = descending;
    return i;
}

// Key and index fields are given by name and must match names in the field list. With the key left
// out the table has no primary key, and nothing here keeps its rows unique.
TableDef Table(const QString& file, Fields fields, QStringList key = {}, std::vector<IndexDef> indexes = {}) {
    TableDef t;
    t.fileName = file;
    t.fields = std::move(fields);
    t.primaryKey = std::move(key);
    t.indexes = std::move(indexes);
    return t;
}

// The bird key in its fixed order of year, organ, ring. Definitions copy it when Build runs and
// are not rebuilt, so it has to be initialised before the first call of Catalogus.
const QStringList kDuifKey = {"DuifJaar", "DuifOrgan", "DuifRing"};

// ---- Pigeons and master data -----------------------------------------------

TableDef Duiven() {
    // The father and mother fields repeat the type and size of the bird's own three key fields, so
    // a parent reference can hold any key of this table. Widening a key field means widening its
    // copies here and in the other tables that hold birds.
    Fields f = {IntField("DuifJaar"), TextField("DuifOrgan", 5), TextField("DuifRing", 7), TextField("Duifnaam", 20)};
    // Gives ten separate one-character columns, Duifcode1 to Duifcode10.
    Add(f, Series(1, 10, [](int i) { return TextField(QStringLiteral("Duifcode%1").arg(i), 1); }));
    Add(f, {TextField("Fokker", 20), TextField("Land", 5), TextField("Kleur", 20),
            TextField("VaderOrgan", 5), IntField("VaderJaar"), TextField("VaderRing", 7),
            TextField("MoederOrgan", 5), IntField("MoederJaar"), TextField("MoederRing", 7),
            TextField("Geslacht", 1), TextField("DuifRingKort", 3), MemoField("Notities", 200), TextField("Afbeelding", 30),
            TextField("GekochtVan", 20), TextField("VerkochtAan", 20), DateField("Aankoopdatum"), DateField("Verkoopdatum"),
            FloatField("Aankoopbedrag"), FloatField("Verkoopbedrag"), TextField("Ras", 20), MemoField("Opmerkingen", 200),
            TextField("Baknr", 4), TextField("AankoopOrdernr", 10), TextField("VerkoopOrdernr", 10),
            TextField("AankoopOrderCode", 1), TextField("VerkoopOrderCode", 1), Int32Field("KleurVoorgrond"),
            Int32Field("KleurAchtergrond"), FloatField("Handelswaarde"), TextField("Dad", 2), TextField("Selectie", 1),
            TextField("Bak", 2)});
    // OpZoekSleutel puts DuifRingKort before DuifOrgan, so a search on year and short ring needs
    // no organ. OpVader and OpMoeder lead from a parent to its young, which the primary key cannot
    // do. OpDad ends with the full bird key, which gives birds with equal Dad a fixed order.
    return Table("Duiven.db", f, kDuifKey,
                 {Index("OpDad", {"Dad", "DuifJaar", "DuifOrgan", "DuifRing"}),
                  Index("OpRingAflopend", kDuifKey, true),
                  Index("OpZoekSleutel", {"DuifJaar", "DuifRingKort", "DuifOrgan", "DuifRing"}),
                  Index("OpVader", {"VaderJaar", "VaderOrgan", "VaderRing"}),
                  Index("OpMoeder", {"MoederJaar", "MoederOrgan", "MoederRing"})});
}

// A bird is named in the table layer's messages by its ring text.
[[maybe_unused]] const bool kDuivenGenoemd = (db::SetRowNamer(QStringLiteral("Duiven.db"), [](const auto& keyValue) {
                                                  // The comma expression registers the namer during
                                                  // static initialisation and then yields true for the
                                                  // constant. The namer receives a function that
                                                  // fetches a key value by field name; organ and ring
                                                  // are trimmed so that padding does not end up in the
                                                  // message.
                                                  return RingToText(keyValue(QStringLiteral("DuifOrgan")).toString().trimmed(),
                                                                    keyValue(QStringLiteral("DuifJaar")).toString(),
                                                                    keyValue(QStringLiteral("DuifRing")).toString().trimmed());
                                              }),
                                              true);

// Holds no column for the owner's name; the address, telephone and e-mail columns are here, and
// OwnerBlock gets its naam from elsewhere.
TableDef Eigenaar() {
    Fields f = {TextField("Key", 2), TextField("Adres", 20), TextField("PostCode", 8), TextField("Woonplaats", 20),
                TextField("Telefoonnr1", 15), TextField("Telefoonnr2", 15), TextField("Faxnr", 15), DateField("Geboortedatum"),
                TextField("Verenigingsnaam", 20), TextField("Verenigingsplaats", 20), TextField("Afdeling", 15)};
    Add(f, Series(1, 4, [](int i) { return TextField(QStringLiteral("Klokmerk%1").arg(i), 15); }));
    Add(f, Series(1, 4, [](int i) { return TextField(QStringLiteral("Kloknum%1").arg(i), 15); }));
    Add(f, {Int32Field("Xcoord"), Int32Field("Ycoord")});
    Add(f, Series(1, 16, [](int i) { return TextField(QStringLiteral("PrestNiv%1").arg(i), 8); }));
    f.push_back(TextField("Landnaam", 5));
    Add(f, Series(1, 3, [](int i) { return TextField(QStringLiteral("DadDfCo%1").arg(i), 1); }));
    Add(f, {FloatField("MinPerc"), Int32Field("MinDuifMee"), IntField("HoklijstJaar")});
    // A loop instead of Series, because each step adds two fields: the order is RingSerie1A,
    // RingSerie1B, RingSerie2A and so on, not all A columns first.
    for (int i = 1; i <= 3; ++i)
        Add(f, {TextField(QStringLiteral("RingSerie%1A").arg(i), 12), TextField(QStringLiteral("RingSerie%1B").arg(i), 12)});
    Add(f, {TextField("VliegDfCode", 1), TextField("KweekDfCode", 1)});
    Add(f, Series(1, 5, [](int i) { return TextField(QStringLiteral("SelDfCo%1").arg(i), 1); }));
    Add(f, {IntField("ZoekJaar"), IntField("KweekJaar"), IntField("PrestJaar"), DateField("PrestStartDatum"),
            DateField("PrestEindDatum")});
    // These flags exist for levels 1 to 8, whereas the PrestNiv texts above run to 16, so code
    // that loops over the levels needs a separate upper bound for each.
    Add(f, Series(1, 8, [](int i) { return LogicalField(QStringLiteral("PrestNiv%1Sel").arg(i)); }));
    Add(f, {TextField("StandaardAfbeelding", 30), TextField("City", 20), TextField("Email", 50), TextField("XPosNeg", 1),
            TextField("XLengte", 7), TextField("YPosNeg", 1), TextField("YBreedte", 7), IntField("MinAfstand"),
            TextField("Extra2", 50)});
    return Table("Eigenaar.db", f, {"Key"});
}

// Naam alone is the primary key, so two addresses cannot share a name, and one person can be
// Koper, Verkoper and Kweker at once through the three flags.
TableDef Adressen() {
    return Table("Adressen.db",
                 {TextField("Naam", 20), TextField("Adres", 20), TextField("Postcode", 10), TextField("Plaats", 20),
                  TextField("Land", 20), TextField("Tel", 20), TextField("Fax", 20), TextField("Mobiel", 20),
                  TextField("Geslacht", 1), TextField("Email", 50), MemoField("Aantekeningen", 50), LogicalField("Koper"),
                  LogicalField("Verkoper"), LogicalField("Kweker"), TextField("Selectie", 1), TextField("City", 20)},
                 {"Naam"});
}

// ---- Flights, release points and results --------------------------------------

TableDef Vluchten() {
    // Makes the bird count of one level, limited to 0 through 99999. It is used for both halves of
    // the levels so that their rules stay equal.
    auto aantal = [](int n) { return Range(Int32Field(NivVeld("AantalDuiven", n)), 0, 99999); };
    Fields f = {Required(DateField("Vluchtdatum")), TextField("Vluchtcode", 3), TextField("Losplaats", 20), FloatField("Afstand"),
                TextField("Windrichting", 3), TextField("Windomschrijving", 18), TextField("Weer", 20), IntField("Temperatuur")};
    Add(f, Series(1, 8, aantal));
    Add(f, {MemoField("Notities", 200), IntField("Afstand_Miles"), IntField("Afstand_Yards")});
    // Levels 9 to 16 come after the notes and the distances, so column order is not level order:
    // AantalDuiven(9) does not follow AantalDuiven(8). Reach these fields by name through NivVeld,
    // not by position.
    Add(f, Series(9, 16, aantal));
    return Table("VLUCHTEN.db", f, {"Vluchtdatum", "Vluchtcode"});
}

// The extra index on YCoord lets release points be read in coordinate order, while the key finds
// one by name.
TableDef Losplts() {
    return Table("Losplts.db",
                 {TextField("Losplaats", 20), Int32Field("XCoord"), Int32Field("YCoord"), TextField("XPosNeg", 1),
                  TextField("XLengte", 7), TextField("YPosNeg", 1), TextField("YBreedte", 7)},
                 {"Losplaats"}, {Index("OpYCoord", {"YCoord"})});
}

TableDef Prestats() {
    Fields f = {IntField("DuifJaar"), TextField("DuifRing", 7), DateField("Vluchtdatum"), TextField("Vluchtcode", 3),
                FloatField("Snelheid"), TextField("Opmerking", 30)};
    // Price and points alternate per level here: Prijs(1), Punten(1), Prijs(2), Punten(2). The
    // levels from 9 up are grouped by kind instead, so no single position formula covers both
    // halves.
    for (int n = 1; n <= 8; ++n) Add(f, {IntField(NivVeld("Prijs", n)), FloatField(NivVeld("Punten", n))});
    Add(f, {FloatField("KlasseringsPerc"), IntField("BesteNiv"), TextField("DuifOrgan", 5)});
    Add(f, Series(1, 8, [](int n) { return IntField(NivVeld("PresPunten", n)); }));
    Add(f, Series(1, 8, [](int n) { return FloatField(NivVeld("PuntenExtra", n)); }));
    Add(f, {IntField("Getekende"), IntField("KloktijdUur"), IntField("KloktijdMin"), IntField("KloktijdSec"),
            DateField("KloktijdDatum")});
    // The second half repeats the four per-level kinds for levels 9 to 16 and brings the table to
    // 78 columns.
    Add(f, Series(9, 16, [](int n) { return IntField(NivVeld("Prijs", n)); }));
    Add(f, Series(9, 16, [](int n) { return FloatField(NivVeld("Punten", n)); }));
    Add(f, Series(9, 16, [](int n) { return IntField(NivVeld("PresPunten", n)); }));
    Add(f, Series(9, 16, [](int n) { return FloatField(NivVeld("PuntenExtra", n)); }));
    // One result per bird per flight. DuifOrgan stands second in the key although its column comes
    // much later, so key order cannot be read off the field list. PerDuif reuses this same list
    // and thus sorts as the primary key does.
    const QStringList sleutel = {"DuifJaar", "DuifOrgan", "DuifRing", "Vluchtdatum", "Vluchtcode"};
    // The detail links take the leading fields of the index: results of a
    // flight by "PerVlu" and "OpKloktijd", of a bird by "PerDuif".
    return Table("PRESTATS.DB", f, sleutel,
                 {Index("PerVlu", {"Vluchtdatum", "Vluchtcode", "DuifJaar", "DuifOrgan", "DuifRing"}),
                  Index("PerDuif", sleutel),
                  Index("OpKloktijd", {"Vluchtdatum", "Vluchtcode", "KloktijdDatum", "KloktijdUur", "KloktijdMin", "KloktijdSec"})});
}

// ---- Breeding and diary -----------------------------------------------------------

TableDef Koppels() {
    // A pair is identified by year, box and pair number, and Kweek starts its own key with the
    // same three fields. The two indexes find the pairs in which a given bird is father or mother.
    return Table("Koppels.DB",
                 {IntField("Jaar"), TextField("Baknr", 4), IntField("Koppelnr"), IntField("VaderJaar"), TextField("VaderOrgan", 5),
                  TextField("VaderRing", 7), IntField("MoederJaar"), TextField("MoederOrgan", 5), TextField("MoederRing", 7),
                  DateField("Koppeldatum"), TextField("Ras", 20), TextField("Selectie", 1)},
                 {"Jaar", "Baknr", "Koppelnr"},
                 {Index("VaderKey", {"VaderJaar", "VaderOrgan", "VaderRing"}),
                  Index("MoederKey", {"MoederJaar", "MoederOrgan", "MoederRing"})});
}

TableDef Kweek() {
    // The pair's key plus Rondenr, so a pair has one row per round with room for two young. A
    // young bird may stand in either place, so finding its nest takes a search on Jong1Key and
    // another on Jong2Key.
    return Table("Kweek.db",
                 {IntField("Jaar"), TextField("Baknr", 4), IntField("Koppelnr"), Required(IntField("Rondenr")), IntField("Jong1Jaar"),
                  TextField("Jong1Organ", 5), TextField("Jong1Ring", 7), DateField("Ei1Datum"), IntField("Jong2Jaar"),
                  TextField("Jong2Organ", 5), TextField("Jong2Ring", 7), DateField("Ei2Datum"), DateField("JongenDatum"),
                  TextField("Opmerking", 30)},
                 {"Jaar", "Baknr", "Koppelnr", "Rondenr"},
                 {Index("Jong1Key", {"Jong1Jaar", "Jong1Organ", "Jong1Ring"}),
                  Index("Jong2Key", {"Jong2Jaar", "Jong2Organ", "Jong2Ring"})});
}

TableDef Diary() {
    // DagVolgnummer tells apart the entries of one day; the date alone would allow a single entry
    // per day.
    return Table("Diary.DB",
                 {DateField("DagboekDatum"), IntField("DagVolgnummer"), TextField("Handeling", 50), MemoField("Omschrijving", 200),
                  TextField("SelDuifcode", 1), TextField("SelDad", 2), TextField("SelGeslacht", 1), IntField("SelDuifJaar"),
                  IntField("Status"), TextField("CategorieSleutel", 15)},
                 {"DagboekDatum", "DagVolgnummer"});
}

TableDef DiaryPg() {
    // Ties one bird to one diary entry: the key is the three bird fields followed by the two key
    // fields of Diary, so a bird is linked to an entry at most once. The indexes serve both
    // directions, from an entry to its birds and from a bird to its entries.
    return Table("DiaryPg.DB",
                 {IntField("DuifJaar"), TextField("DuifOrgan", 5), TextField("DuifRing", 7), DateField("DagboekDatum"),
                  IntField("DagVolgnummer"), TextField("TmpHandeling", 50), LogicalField("TmpStatus")},
                 {"DuifJaar", "DuifOrgan", "DuifRing", "DagboekDatum", "DagVolgnummer"},
                 {Index("OpDatumVolgnummer", {"DagboekDatum", "DagVolgnummer"}),
                  Index("OpRingnummer", {"DuifJaar", "DuifOrgan", "DuifRing"})});
}

// ---- Work tables ------------------------------------------------------------------------

TableDef DuifSel() {
    // Repeats many columns of Duiven, but has one Duifcodes text of 10 characters where Duiven has
    // ten columns of one.
    return Table("DuifSel.db",
                 {IntField("DuifJaar"), TextField("DuifOrgan", 5), TextField("DuifRing", 7), TextField("Duifnaam", 20),
                  TextField("Geslacht", 1), TextField("Kleur", 20), IntField("VaderJaar"), TextField("VaderOrgan", 5),
                  TextField("VaderRing", 7), IntField("MoederJaar"), TextField("MoederOrgan", 5), TextField("MoederRing", 7),
                  TextField("Duifcodes", 10), TextField("Fokker", 20), TextField("Land", 5), TextField("GekochtVan", 20),
                  TextField("VerkochtAan", 20), DateField("Aankoopdatum"), DateField("Verkoopdatum"), FloatField("Aankoopbedrag"),
                  FloatField("Verkoopbedrag"), TextField("Ras", 20), MemoField("Opmerkingen", 200), TextField("Baknr", 4),
                  TextField("Dad", 2), TextField("AankoopOrdernr", 10), TextField("VerkoopOrdernr", 10),
                  TextField("AankoopOrderCode", 1), TextField("VerkoopOrderCode", 1), FloatField("Handelswaarde")},
                 kDuifKey);
}

TableDef Nakomel() {
    // The key is generation and sequence number, not the bird, so the same bird can occur in
    // several rows when it descends along more than one line.
    return Table("Nakomel.db",
                 {IntField("Generatie"), Int32Field("Volgnr"), IntField("DuifJaar"), TextField("DuifRing", 7), TextField("Geslacht", 1),
                  TextField("Duifnaam", 20), IntField("VaderJaar"), TextField("VaderRing", 7), IntField("MoederJaar"),
                  TextField("MoederRing", 7), TextField("Duifcodes", 10), TextField("Fokker", 20), TextField("DuifOrgan", 5),
                  TextField("VaderOrgan", 5), TextField("MoederOrgan", 5), TextField("DuifcodeOK", 1)},
                 {"Generatie", "Volgnr"});
}

TableDef KwkRnd() {
    // Neither the year nor the round is in the key, so the table can hold just one row per box and
    // pair number: two rounds of one pair do not fit together.
    return Table("KwkRnd.db",
                 {TextField("Baknr", 4), IntField("Koppelnr"), DateField("Ei1Datum"), DateField("Ei2Datum"), DateField("JongenDatum"),
                  IntField("Jong1Jaar"), TextField("Jong1Organ", 5), TextField("Jong1Ring", 7), TextField("Jong1Kleur", 20),
                  TextField("Jong1Geslacht", 1), IntField("Jong2Jaar"), TextField("Jong2Organ", 5), TextField("Jong2Ring", 7),
                  TextField("Jong2Kleur", 20), TextField("Jong2Geslacht", 1), TextField("Opmerking", 30)},
                 {"Baknr", "Koppelnr"}, {Index("OpEi1Datum", {"Ei1Datum", "Baknr", "Koppelnr"})});
}

TableDef KopSel() {
    // Has no key and no index, so it guarantees neither unique rows nor an order; a reader that
    // needs one must sort.
    return Table("KopSel.DB",
                 {IntField("Jaar"), TextField("Baknr", 4), IntField("Koppelnr"), IntField("VaderJaar"), TextField("VaderOrgan", 5),
                  TextField("VaderRing", 7), IntField("MoederJaar"), TextField("MoederOrgan", 5), TextField("MoederRing", 7),
                  DateField("Koppeldatum"), TextField("Ras", 20), TextField("VaderTot", 16), TextField("MoederTot", 16),
                  TextField("VaderNaam", 20), TextField("MoederNaam", 29), TextField("VaderKleur", 20),
                  TextField("MoederKleur", 20)});
}

TableDef BestPres() {
    // Klassering is descending in this definition; BestPresDef makes the variant that runs the
    // other way. BesteNiv is a text of 8 here but a number in Prestats, so it cannot be copied
    // across unchanged.
    return Table("BestPres.db",
                 {IntField("DuifJaar"), TextField("DuifRing", 7), DateField("Vluchtdatum"), TextField("Vluchtcode", 3),
                  IntField("Prijs"), Int32Field("AantalDuiven"), FloatField("Snelheid"), FloatField("KlasseringsPerc"),
                  TextField("BesteNiv", 8), TextField("DuifOrgan", 5), IntField("Getekende")},
                 {"DuifJaar", "DuifOrgan", "DuifRing", "Vluchtdatum", "Vluchtcode"},
                 {Index("Klassering", {"KlasseringsPerc", "DuifJaar", "DuifOrgan", "DuifRing"}, true)});
}

TableDef BestDuif() {
    // The three indexes run ascending over the Inv columns, not over the plain ones. Whoever
    // writes KlasseringsPerc, Punten or PrijsPerc must fill the matching Inv column too, or the
    // row lands in the wrong place in that order.
    return Table("BestDuif.db",
                 {IntField("DuifJaar"), TextField("DuifRing", 7), IntField("AantalVlucht"), IntField("AantalPrijs"),
                  FloatField("KlasseringsPerc"), FloatField("KlasseringsPercInv"), FloatField("Punten"), FloatField("PuntenInv"),
                  FloatField("PrijsPerc"), FloatField("PrijsPercInv"), TextField("DuifOrgan", 5), IntField("PresPunten")},
                 kDuifKey,
                 {Index("OpKlassering", {"KlasseringsPercInv"}), Index("OpPrijsPerc", {"PrijsPercInv"}),
                  Index("OpPunten", {"PuntenInv"})});
}

TableDef TmpKopPr() {
    // Prijs leads the key, so reading in key order goes by price first and then by bird and
    // flight.
    return Table("~tmpKopPr.DB",
                 {IntField("Prijs"), IntField("DuifJaar"), TextField("DuifOrgan", 5), TextField("DuifRing", 7),
                  DateField("Vluchtdatum"), TextField("Vluchtcode", 3), IntField("VaderJaar"), TextField("VaderOrgan", 5),
                  TextField("VaderRing", 7), IntField("MoederJaar"), TextField("MoederOrgan", 5), TextField("MoederRing", 7),
                  TextField("DuifRingTot", 16), TextField("VaderRingTot", 16), TextField("MoederRingTot", 16),
                  TextField("Geslacht", 1), TextField("Duifnaam", 20), TextField("Losplaats", 20),
                  TextField("Windrichting", 3), Int32Field("AantalDuiven")},
                 {"Prijs", "DuifJaar", "DuifOrgan", "DuifRing", "Vluchtdatum", "Vluchtcode"});
}

TableDef PresKlas() {
    Fields f = {FloatField("KlasseringsPerc"), IntField("DuifJaar"), TextField("DuifOrgan", 5), TextField("DuifRing", 7),
                DateField("Vluchtdatum"), TextField("Vluchtcode", 3), FloatField("Snelheid"), TextField("Opmerking", 30)};
    // PresPunten joins each level's group here, unlike in Prestats, so copying a result between
    // the two tables has to go by field name.
    for (int n = 1; n <= 8; ++n)
        Add(f, {IntField(NivVeld("Prijs", n)), FloatField(NivVeld("Punten", n)), IntField(NivVeld("PresPunten", n))});
    Add(f, {IntField("BesteNiv"), TextField("Duifnaam", 20)});
    Add(f, Series(1, 8, [](int n) { return FloatField(NivVeld("PuntenExtra", n)); }));
    Add(f, {IntField("KloktijdUur"), IntField("KloktijdMin"), IntField("KloktijdSec"), DateField("KloktijdDatum"),
            IntField("Getekende")});
    Add(f, Series(9, 16, [](int n) { return IntField(NivVeld("Prijs", n)); }));
    Add(f, Series(9, 16, [](int n) { return FloatField(NivVeld("Punten", n)); }));
    Add(f, Series(9, 16, [](int n) { return IntField(NivVeld("PresPunten", n)); }));
    Add(f, Series(9, 16, [](int n) { return FloatField(NivVeld("PuntenExtra", n)); }));
    Add(f, {TextField("Geslacht", 1), IntField("Volgnummer")});
    // The primary key is the sort order: classification percentage first, then clock date, hour,
    // minute and second, and the bird for results that are still equal. Changing a percentage or a
    // clock time therefore changes the key of the row.
    return Table("PresKlas.DB", f,
                 {"KlasseringsPerc", "KloktijdDatum", "KloktijdUur", "KloktijdMin", "KloktijdSec", "DuifJaar", "DuifOrgan", "DuifRing",
                  "Vluchtdatum"});
}

TableDef Hoklst() {
    // Each row holds two birds side by side. RecNr is an ordinary column without key or index, so
    // nothing in the definition keeps it unique.
    return Table("Hoklst.db",
                 {IntField("RecNr"), TextField("DoLand", 5), IntField("DoJaar"), TextField("DoRing", 7), TextField("DoKleur", 20),
                  TextField("DuLand", 5), IntField("DuJaar"), TextField("DuRing", 7), TextField("DuKleur", 20),
                  TextField("DoOrgan", 5), TextField("DuOrgan", 5)});
}

// The birds present in a breeding year; Locatie joins the pair boxes and the
// loft of a bird, so it is a memo that no join outgrows.
TableDef DfSel2() {
    // The bird key allows one row per bird, which is why several places have to be joined in a
    // single field.
    return Table("~DfSel2.DB",
                 {IntField("DuifJaar"), TextField("DuifOrgan", 5), TextField("DuifRing", 7), TextField("Ras", 20),
                  MemoField("Locatie", 20), TextField("Land", 5)},
                 kDuifKey);
}

TableDef VerkSel() {
    // Without a key the same bird may be listed more than once.
    return Table("VerkSel.db",
                 {TextField("DuifRingTot", 16), TextField("Land", 5), TextField("Geslacht", 1), TextField("Duifnaam", 20),
                  TextField("Persoonsnaam", 20), DateField("Datum"), FloatField("Bedrag"), TextField("Ordernr", 10),
                  TextField("OrderCode", 1)});
}

// The race entry sheet: the birds entered with their marks, and the price
// table whose counts follow from the marks. Kept between runs.
TableDef Sheet() {
    Fields f = {IntField("DuifJaar"), TextField("DuifOrgan", 5), TextField("DuifRing", 7), TextField("Kleur", 20),
                TextField("Geslacht", 1)};
    // Makes six one-character mark columns, named as listed, in this order.
    for (const char* kolom : {"Nom", "A", "B", "C", "D", "E"}) f.push_back(TextField(kolom, 1));
    f.push_back(IntField("Teller"));
    // The key keeps a bird from being entered twice; OpTeller gives the rows in Teller order
    // instead of ring order.
    return Table("Sheet.db", f, kDuifKey, {Index("OpTeller", {"Teller"})});
}

// The order of the calls is the order in which CreateTables makes the tables and the name lists
// show them. The result has 32 entries: 15 for DataLocatie, 16 for Startmap and one for
// Vluchtlijnen.
std::vector<TabelInfo> Build() {
    using P = TabelPlaats;
    std::vector<TabelInfo> c;
    // Tables of the data location get false as their last value; for the start folder the caller
    // chooses it.
    auto data = [&](TableDef d) { c.push_back({std::move(d), P::DataLocatie, false}); };
    auto start = [&](TableDef d, bool werk) { c.push_back({std::move(d), P::Startmap, werk}); };
    data(Duiven());
    data(Table("Duifcods.db", {TextField("DuifCode", 1), TextField("Omschrijving", 15)}, {"DuifCode"}));
    data(Table("DfKleur.db", {TextField("DuifKleur", 20)}, {"DuifKleur"}));
    data(Table("Landen.db", {TextField("Land", 5), TextField("Landnaam", 20), IntField("Ringformaat")}, {"Land"}));
    data(Table("Rassen.db", {TextField("Ras", 20)}, {"Ras"}));
    data(Eigenaar());
    data(Adressen());
    data(Vluchten());
    data(Losplts());
    data(Prestats());
    data(Koppels());
    data(Kweek());
    data(Diary());
    data(DiaryPg());
    data(Table("DiaryCt.DB", {TextField("CategorieSleutel", 15), TextField("CategorieWeergave", 15)}, {"CategorieSleutel"}));
    start(Table("Plaatsen.db",
                {TextField("Plaats", 18), TextField("Postcode", 5), TextField("XCoord", 6), TextField("YCoord", 6),
                 TextField("XPosNeg", 1), TextField("XLengte", 7), TextField("YPosNeg", 1), TextField("YBreedte", 7)}),
          false);
    // DuifJaar is a text of 4 here, while the other tables with this key hold the year as a
    // number, so a year must be converted on the way in or out.
    start(Table("~PrtList.db", {TextField("DuifJaar", 4), TextField("DuifOrgan", 5), TextField("DuifRing", 7)}, kDuifKey), true);
    start(DuifSel(), true);
    start(Nakomel(), true);
    start(KwkRnd(), true);
    start(KopSel(), true);
    start(BestPres(), true);
    start(BestDuif(), true);
    start(PresKlas(), true);
    start(TmpKopPr(), true);
    start(Table("Aankomst.db", {IntField("Snelheid"), Int32Field("Tijd"), IntField("Dag")}, {},
                {Index("Snelheid_Reverse", {"Snelheid"}, true)}),
          true);
    start(Hoklst(), true);
    start(VerkSel(), true);
    // False, unlike most of its neighbours, because the entry sheet has to survive from one run to
    // the next.
    start(Sheet(), false);
    start(Table("RaceStand.db", {IntField("Veldnr"), IntField("Aantal"), TextField("Item", 5), FloatField("EenheidPrijs")}), false);
    start(DfSel2(), true);
    // Written out in full because neither helper covers this location. Names and postcodes are
    // indexed for searching, but there is no primary key.
    c.push_back({Table("Leden.db",
                       {TextField("Vernr", 4), TextField("Lidnr", 4), TextField("Naam", 20), TextField("Adres", 25),
                        TextField("Postcode", 6), TextField("Plaats", 18), TextField("XCoord", 6), TextField("YCoord", 6),
                        TextField("Afdnr", 3), TextField("Zoeksleutel", 6), TextField("MutatieDatum", 6)},
                       {}, {Index("OpNaam", {"Naam"}), Index("OpPostcode", {"Postcode"})}),
                 P::Vluchtlijnen, false});
    return c;
}

}  // namespace

// The language runs Build once, even when threads arrive together. The vector is constant and
// lives until the program ends, so pointers to its entries stay valid while the program runs.
const std::vector<TabelInfo>& Catalogus() {
    static const std::vector<TabelInfo> catalogus = Build();
    return catalogus;
}

namespace {

// Handed to the table layer as a function, not as a finished list, and gives names from every
// location.
QStringList AlleTabelNamen() {
    QStringList namen;
    for (const TabelInfo& t : Catalogus()) namen << t.def.fileName;
    return namen;
}

// The catalogue's tables are the ones whose journals and work files beside
// them are the program's (what SQLite keeps beside a user's file is the
// user's).
[[maybe_unused]] const db::KnownTables kTabellenBekend(&AlleTabelNamen);

}  // namespace

// Compares the whole name without regard to case, so "vluchten.DB" finds "VLUCHTEN.db", but a name
// with a folder in front finds nothing. The result points into the catalogue and must not be
// deleted; an unknown name gives nullptr.
const TabelInfo* FindTabelInfo(const QString& fileName) {
    for (const auto& t : Catalogus())
        if (t.def.fileName.compare(fileName, Qt::CaseInsensitive) == 0) return &t;
    return nullptr;
}

// Follows the same name rules as FindTabelInfo and passes its nullptr on, so callers must test the
// result before using it.
const db::TableDef* FindTableDef(const QString& fileName) {
    const TabelInfo* t = FindTabelInfo(fileName);
    return t ? &t->def : nullptr;
}

// Works on a copy, so the catalogue keeps its own direction. With coefficient false Klassering
// stays descending, with true it becomes ascending. The lookup is used without a test because
// Build adds BestPres.db; renaming that entry means changing this line and MadeDefs as well.
db::TableDef BestPresDef(bool coefficient) {
    db::TableDef def = *FindTableDef(QStringLiteral("BestPres.db"));
    for (db::IndexDef& i : def.indexes)
        if (i.name == QLatin1String("Klassering")) i.descending = !coefficient;
    return def;
}

// Gives each form in which a table can be made: none for an unknown name, two for BestPres.db and
// one for the rest. A check of an existing BestPres.db has to accept either form.
std::vector<db::TableDef> MadeDefs(const QString& fileName) {
    const db::TableDef* def = FindTableDef(fileName);
    if (!def) return {};
    // Compares the catalogue's own spelling, not the caller's, so an exact comparison is enough
    // whatever case was passed in.
    if (def->fileName == QLatin1String("BestPres.db")) return {BestPresDef(false), BestPresDef(true)};
    return {*def};
}

QStringList TabelNamen(TabelPlaats plaats) {
    QStringList out;
    for (const auto& t : Catalogus())
        if (t.plaats == plaats) out << t.def.fileName;
    return out;
}

// Goes in catalogue order. If Create throws, the loop stops there and the tables made before it
// remain.
void CreateTables(const QString& folder, TabelPlaats plaats) {
    for (const auto& t : Catalogus())
        if (t.plaats == plaats) db::TableFile::Create(folder, t.def);
}

namespace {
// Two absent limits are equal, and an absent one differs from any number, including 0; without the
// first line a null would convert to 0 and match it. Numbers are compared as doubles, so an
// integer 5 equals 5.0.
bool ZelfdeGrens(const QVariant& a, const QVariant& b) {
    if (a.isNull() || b.isNull()) return a.isNull() == b.isNull();
    return a.toDouble() == b.toDouble();
}
}  // namespace

// Returns one message per difference and an empty list when the definitions agree. Fields and
// indexes are looked up by name, so a different column order is not reported.
QStringList DefVerschillen(const db::TableDef& verwacht, const db::TableDef& gevonden) {
    QStringList out;
    const QString tabel = verwacht.fileName;
    for (const auto& f : verwacht.fields) {
        const db::FieldDef* g = gevonden.Field(f.name);
        if (!g) {
            out << QStringLiteral("%1: veld %2 ontbreekt").arg(tabel, f.name);
            // A missing field has nothing further to compare, and going on would use the null
            // pointer.
            continue;
        }
        // Size counts for text types alone; for other types a different size passes. The strings
        // are filled in one call and the numbers in later ones, each taking the lowest marker
        // left, so the calls must keep this order.
        if (g->type != f.type || (db::IsTextType(f.type) && g->size != f.size))
            out << QStringLiteral("%1: veld %2 is %3 %4, verwacht %5 %6")
                       .arg(tabel, f.name, db::FieldTypeName(g->type)).arg(g->size).arg(db::FieldTypeName(f.type)).arg(f.size);
        // Tested apart from the type, so one field can give two messages.
        if (g->required != f.required || !ZelfdeGrens(g->minValue, f.minValue) || !ZelfdeGrens(g->maxValue, f.maxValue))
            out << QStringLiteral("%1: regels van veld %2 wijken af").arg(tabel, f.name);
    }
    // The pass above starts from the expected fields and cannot see extra ones; this one runs the
    // other way.
    for (const auto& g : gevonden.fields)
        if (!verwacht.Field(g.name)) out << QStringLiteral("%1: onbekend veld %2").arg(tabel, g.name);
    // The order of the key fields counts: the same fields in another order are a difference.
    if (gevonden.primaryKey != verwacht.primaryKey)
        out << QStringLiteral("%1: sleutel %2, verwacht %3").arg(tabel, gevonden.primaryKey.join(';'), verwacht.primaryKey.join(';'));
    for (const auto& i : verwacht.indexes) {
        const db::IndexDef* g = gevonden.Index(i.name);
        if (!g)
            out << QStringLiteral("%1: index %2 ontbreekt").arg(tabel, i.name);
        else if (g->fields != i.fields || g->descending != i.descending || g->caseInsensitive != i.caseInsensitive)
            out << QStringLiteral("%1: index %2 wijkt af").arg(tabel, i.name);
    }
    // Extra indexes show up only through this count and are not named. One missing plus one extra
    // leaves the count equal, and then just the missing one is reported.
    if (gevonden.indexes.size() != verwacht.indexes.size()) out << QStringLiteral("%1: aantal indexen wijkt af").arg(tabel);
    return out;
}

// The name may be in any case, but the table is made with the catalogue's definition and spelling.
// An unknown name throws before anything is created.
void CreateTable(const QString& folder, const QString& fileName) {
    const db::TableDef* def = FindTableDef(fileName);
    if (!def) throw db::DbError(db::TableNotFound, QStringLiteral("Onbekende tabel: %1").arg(fileName), fileName);
    db::TableFile::Create(folder, *def);
}

}  // namespace core
