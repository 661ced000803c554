/*
 * Fills a family tree by number, each bird found handing the keys of its parents to positions
 * further on. The finder is a callback, so the tree itself knows no table; the one made here moves
 * a dataset cursor and reads the parents from the row it reaches. Keys are compared without
 * trailing blanks.
 */
#include "pedigree/Stamboom.h"

#include "platform/db/Dataset.h"

namespace pedigree {

namespace {
// Only the end is trimmed: "12  " equals "12", but " 12" does not.
QString Rechts(const QString& s) {
    int n = int(s.size());
    while (n > 0 && s.at(n - 1).isSpace()) --n;
    return s.left(n);
}
}  // namespace

bool DuifSleutel::IsJongeDuif() const {
    return Rechts(organ) == QLatin1String("99999") && jaar == 9999 && Rechts(ring) == QLatin1String("9999999");
}

bool DuifSleutel::operator==(const DuifSleutel& o) const {
    return jaar == o.jaar && Rechts(organ) == Rechts(o.organ) && Rechts(ring) == Rechts(o.ring);
}

// Counts the halvings down to 0: 5, 2, 1 makes generation 3.
int CalcGeneratie(int positie) {
    if (positie < 1 || positie > 127) return 0;
    int g = 0;
    while (positie > 0) {
        positie >>= 1;
        ++g;
    }
    return g;
}

// The finder holds a reference, so the dataset must outlive it.
DuifZoeker ZoekerOp(db::Dataset& duiven) {
    return [&duiven](const DuifSleutel& s, DuifOuders& ouders) {
        // An open edit is settled before the key search: a changed row is posted, an untouched one
        // cancelled.
        if (duiven.Editing()) {
            if (duiven.Modified())
                duiven.Post();
            else
                duiven.Cancel();
        }
        duiven.SetKey();
        duiven.FieldByName(QStringLiteral("DuifJaar")).SetAsInteger(s.jaar);
        duiven.FieldByName(QStringLiteral("DuifOrgan")).SetAsString(s.organ);
        duiven.FieldByName(QStringLiteral("DuifRing")).SetAsString(s.ring);
        if (!duiven.GotoKey()) return false;
        auto veld = [&duiven](const char* naam) { return duiven.FieldByName(QLatin1String(naam)); };
        ouders.vader = {veld("VaderOrgan").AsString(), veld("VaderRing").AsString(), veld("VaderJaar").AsInteger()};
        ouders.moeder = {veld("MoederOrgan").AsString(), veld("MoederRing").AsString(), veld("MoederJaar").AsInteger()};
        return true;
    };
}

TStamboom::TStamboom() {
    for (int i = 0; i < kPosities; ++i) ZetPositie(i, {});
}

void TStamboom::ZetPositie(int positie, const DuifSleutel& sleutel) {
    if (positie < 0 || positie >= kPosities) return;
    PosOrgan[size_t(positie)] = sleutel.organ;
    PosRing[size_t(positie)] = sleutel.ring;
    PosJaar[size_t(positie)] = sleutel.jaar;
}

DuifSleutel TStamboom::Sleutel(int positie) const {
    if (positie < 0 || positie >= kPosities) return {};
    return {PosOrgan[size_t(positie)], PosRing[size_t(positie)], PosJaar[size_t(positie)]};
}

// Refreshes the found mark of this position but leaves the parents' positions as they were.
bool TStamboom::Zoek(int positie, const DuifZoeker& zoek) {
    DuifOuders ouders;
    const bool gevonden = !Leeg(positie) && zoek(Sleutel(positie), ouders);
    PosGevonden[size_t(positie)] = gevonden ? 1 : 0;
    return gevonden;
}

// With 32 positions the parents are written for 1 to 15, the last pair being 30 and 31; 16 to 31
// are only looked up.
void TStamboom::Vul(int aantalPosities, const DuifZoeker& zoek, const std::function<void(int)>& bezoek) {
    if (aantalPosities > 128) aantalPosities = 128;
    const DuifSleutel onbekend{QStringLiteral(" "), QStringLiteral(" "), 0};
    // Ascending order matters: 2p and 2p + 1 lie beyond p, so a position holds its key before its
    // turn comes.
    for (int p = 1; p < aantalPosities; ++p) {
        DuifOuders ouders;
        const bool gevonden = !Leeg(p) && zoek(Sleutel(p), ouders);
        PosGevonden[size_t(p)] = gevonden ? 1 : 0;
        if (p < aantalPosities / 2) {
            // Unknown parents are overwritten as well, so nothing of an earlier tree remains in
            // these positions.
            ZetPositie(2 * p, gevonden ? ouders.vader : onbekend);
            ZetPositie(2 * p + 1, gevonden ? ouders.moeder : onbekend);
        }
        // Runs before the next lookup moves the cursor away.
        if (bezoek) bezoek(p);
    }
}

}  // namespace pedigree
