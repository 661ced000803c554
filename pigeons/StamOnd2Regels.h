#pragma once

// The rules of the pigeon form that need no window: the organisation lock,
// the parents' sex check and labels, the pigeon-code lists, the address
// block of a buyer or seller and the date parts.

#include <QDate>
#include <QString>
#include <QStringList>

namespace db {
class Dataset;
}

namespace pigeons {

// The country codes whose rings carry no organisation: the organisation edit
// of a new bird is then locked.
bool IsOrganSlotLand(const QString& land);

// The ring of a new bird is complete enough to be stored: year and ring are
// filled.
bool IsRingCompleet(const QString& jaar, const QString& ring);

// What the form shows beside a parent's ring: the bird's country and its name
// (its breed in the French edition); "Onbekend" for a bird not in the file.
struct OuderGegevens {
    QString land;
    QString label;
};
OuderGegevens ZoekOuder(const QString& organ, const QString& jaar, const QString& ring, bool toonRas);

// The warning for a father that is a hen or a mother that is a cock: the ring
// text, two line breaks and "Deze duif is een duivin!" ("... doffer!"); ""
// when the sex fits or the bird is not in the file.
QString OuderGeslachtWaarschuwing(bool vader, const QString& organ, const QString& jaar, const QString& ring);

// A bird is never its own parent: the refusal of a father (vader) or mother
// with the bird's own organisation, year and ring is the ring text, two line
// breaks and "Een duif kan niet zijn eigen vader zijn!" ("... moeder ...");
// "" for any other parent, or when the bird has no ring yet.
struct RingDelen {
    QString organ, jaar, ring;
};
QString EigenOuderWeigering(bool vader, const RingDelen& duif, const RingDelen& ouder);

// The items of the ten pigeon-code lists and the value behind each: " " (no
// code), "<Nieuw>" ("+"), then one item "K - description" per code in code
// order.
class DuifcodeLijst {
public:
    static constexpr int kLeeg = 0;
    static constexpr int kNieuw = 1;

    // Walks the code table from its first row (its controls held still) and
    // leaves it on its first row.
    void Vul(db::Dataset& tbDuifCods);
    const QStringList& Items() const { return items_; }
    // 2 + the code's place; 0 for an empty code or one that is not listed.
    int Index(const QString& code) const;
    // The stored value behind an item: "" for the blank item, "+" for
    // "<Nieuw>", else the code.
    QString Waarde(int index) const;

private:
    QStringList items_;
    QStringList waarden_;
};

// The address of a buyer or seller, one line each, every line ending in a
// line break: Adres; in the English edition Plaats, then City + " " +
// Postcode; otherwise Postcode + two blanks + Plaats followed always by an
// empty line; then Land, "Tel.: ", "Fax.: ", "Mobiel: ", "Email: ". Empty
// fields give no line.
struct AdresVelden {
    QString adres, postcode, plaats, city, land, tel, fax, mobiel, email;
};
AdresVelden LeesAdresVelden(const db::Dataset& tbAdressen);
QString AdresTekst(const AdresVelden& a, bool engels);

// A date split over the three date edits: "" for the empty date; day and
// month with two digits, the year with four.
struct DatumDelen {
    QString dag, maand, jaar;
};
DatumDelen DelenVanDatum(const QDate& datum);

}  // namespace pigeons
