/*
 * Keeps the flight codes that count per race category in a season, as built-in defaults, a small
 * text file and a table in memory that tells whether a code belongs to a category. LaadBestand
 * writes the defaults when the file is missing and passes the lines through Laad into cel_; saving
 * goes back through Regels and MaakRegel. The season set by Laad decides the file name, the number
 * of saved fields and the rows that CodeInCategorie looks in, so a table has to be loaded before
 * it is asked or saved.
 */
#include "competitions/WhzbInstel.h"

#include <QFileInfo>

#include "core/Melding.h"
#include "platform/fs/FindName.h"
#include "platform/fs/Replace.h"
#include "platform/text/TextFile.h"

namespace competitions {

namespace {

// The position of a key in these two lists is its row in cel_, and the labels, limits and defaults
// follow the same order. NAT is row 5 before 2013 and row 7 from then on.
const char* const kVoor2013[] = {"VIT", "MID", "EDF", "ONF", "JNG", "NAT"};
const char* const kVanaf2013[] = {"VIT", "MID", "EDF", "ONF", "JNG", "JN2", "JN3", "NAT"};

// Compares as text, which follows the order of the years only while both have four digits. A
// season after 2014 also gets the eight-key layout, though JaarIndex refuses it.
bool Vanaf2013(const QString& jaar) { return jaar.compare(QLatin1String("2013")) >= 0; }

// The row in the year tables, 0 for 2004 up to 10 for 2014, or -1. The size check refuses text
// that toInt would accept, such as a year with a blank before it.
int JaarIndex(const QString& jaar) {
    bool ok = false;
    const int j = jaar.toInt(&ok);
    if (!ok || jaar.size() != 4 || j < 2004 || j > 2014) return -1;
    return j - 2004;
}

// Limits per season 2004 .. 2014 in the order VIT MID EDF ONF JNG NAT.
constexpr int kLimiet[11][6] = {
    {5, 5, 4, 5, 8, 5},      {6, 6, 5, 5, 8, 5},      {4, 5, 4, 8, 7, 5},      {6, 6, 5, 8, 8, 5},
    {6, 6, 5, 8, 8, 5},      {6, 6, 5, 8, 7, 5},      {6, 6, 5, 7, 7, 5},      {6, 6, 5, 7, 7, 5},
    {10, 10, 10, 10, 10, 10}, {10, 10, 10, 10, 10, 10}, {10, 10, 10, 10, 10, 10}};

// Each entry is a run of three-character codes without the key. 2013 and 2014 have six entries as
// well, so JN2 and JN3 start empty when the defaults are loaded.
const char* const kStandaard[11][6] = {
    {"V01V02V03V04V05", "M01M02M03M04M05", "E01E02E03E04", "O01O02O03O04O05", "J01J02J03J04J05J06J07J08",
     "N01N02N03N04N05"},
    {"V01V02V03V04V05V06", "M01M02M03M04M05M06", "E01E02E03E04E05", "O01O02O03O04O05", "J01J02J03J04J05J06J07J08",
     "N01N02N03N04N05"},
    {"V01V02V03V04", "M01M02M03M04M05", "E01E02E03E04", "O01O02O03O04O05O06O07O08", "J01J02J03J04J05J06J07",
     "N01N02N03N04N05"},
    {"V01V02V03V04V05V06", "M01M02M03M04M05M06", "E01E02E03E04E05", "O01O02O03O04O05O06O07O08",
     "J01J02J03J04J05J06J07J08", "N01N02N03N04N05"},
    {"V01V02V03V04V05V06", "M01M02M03M04M05M06", "E01E02E03E04E05", "A01A02A04A06A07O01O02O03",
     "J01J02J03J04J05J06J07A08", "N01N02N03N04N05"},
    {"V01V02V03V04V05V06", "M01M02M03M04M05M06", "A06A07A08A09E01", "A01A02A03A04A05A11O01O02",
     "J01J02J03J04J05J06A10", "N01N02N03N04N05"},
    {"V14V15V16V17V18V19", "M18M20M22M25M26M28", "E19E21E23E25E27", "A22A24A25A27A28A30A31", "J29J30J31J32J33J34J35",
     "N32N33N34N35N36"},
    {"V14V15V16V17V18V19", "M19M20M22M24M26M28", "E19E21E23E25E27", "A22A24A25A27A28A30A31", "J30J31J32J33J34J35J36",
     "N32N33N34N35N36"},
    {"V14V15V16V17V18V19V21V23", "M19M20M22M24M26M27M28", "E19E21E23E25E27E29", "A22A24A25A27A28A30A31",
     "J27J28J29J30J31J32J33J34J35J36", "N32N33N34N35N36N37"},
    {"V14V15V16V17V18V19V21V23", "M19M20M22M24M26M27M28M29", "E19E21E23E25E27E29E31", "A22A24A25A27A28A30A31",
     "J27J28J29J30J31J32J33J34J35J36", "N32N33N34N35N36N37N38"},
    {"V14V15V16V17V18V19V21V23", "M19M20M22M24M26M28", "E19E21E23E25E27E29E31", "A22A24A25A27A30",
     "J27J28J29J30J31J32J33J34J35J36", "N32N33N34N35N36N37N38"},
};

int BasisIndex(const QString& sleutel) {
    for (int i = 0; i < 6; ++i)
        if (sleutel == QLatin1String(kVoor2013[i])) return i;
    return -1;
}

// The file in the folder ("" is the current folder), in the spelling the
// folder has, or under the given name when it is not there.
QString PadIn(const QString& map, const QString& naam) {
    const QString gevonden = fs::FindName(map, naam);
    const QString dir = fs::AbsolutePath(map);
    return dir + u'/' + (gevonden.isEmpty() ? naam : gevonden);
}

// Takes off tabs and other control characters too, so a cell of three blanks counts as empty.
QString ZonderSlot(QString s) {
    while (!s.isEmpty() && s.back().unicode() <= 32) s.chop(1);
    return s;
}

}  // namespace

int WhzbCodeTabel::Rij(const QString& jaar, const QString& sleutel) {
    if (Vanaf2013(jaar)) {
        for (int i = 0; i < 8; ++i)
            if (sleutel == QLatin1String(kVanaf2013[i])) return i;
        return -1;
    }
    return BasisIndex(sleutel);
}

QStringList WhzbCodeTabel::Sleutels(const QString& jaar) {
    QStringList out;
    if (Vanaf2013(jaar))
        for (const char* s : kVanaf2013) out << QLatin1String(s);
    else
        for (const char* s : kVoor2013) out << QLatin1String(s);
    return out;
}

int WhzbCodeTabel::Limiet(const QString& jaar, const QString& sleutel) {
    const int j = JaarIndex(jaar);
    if (j < 0) return 0;
    // The six-column limit table has no place for JN2 and JN3, hence their own answer: 10 from
    // 2013 (index 9), none before. For the other keys the table decides: EDF in 2004 is row 0,
    // column 2, which gives 4.
    if (sleutel == QLatin1String("JN2") || sleutel == QLatin1String("JN3")) return j >= 9 ? 10 : 0;
    const int b = BasisIndex(sleutel);
    return b < 0 ? 0 : kLimiet[j][b];
}

bool WhzbCodeTabel::HeeftInstellingen(const QString& jaar) { return JaarIndex(jaar) >= 0; }

QStringList WhzbCodeTabel::Standaard(const QString& jaar) {
    const int j = JaarIndex(jaar);
    QStringList out;
    if (j < 0) return out;
    // The first line for 2004 becomes VITV01V02V03V04V05, the form that Laad splits.
    for (int i = 0; i < 6; ++i) out << QLatin1String(kVoor2013[i]) + QLatin1String(kStandaard[j][i]);
    return out;
}

QStringList WhzbCodeTabel::HelpTekst(const QString& jaar) {
    const int j = JaarIndex(jaar);
    if (j < 0) return {};
    const QString eerste = QStringLiteral("Wijzig indien noodzakelijk voor de onderstaande categorieën de");
    if (j >= 8) {
        return {eerste, QStringLiteral("vluchtcodes. U dient van elke categorie de vluchtcodes van het"),
                j == 10 ? QStringLiteral("vliegprogramma van de afdeling in volgorde in te vullen. ")
                        : QStringLiteral("vliegprogramma van de afdeling in te vullen. ")};
    }
    QStringList out = {eerste, QStringLiteral("vluchtcodes. U dient van elke categorie de eerste vluchtcodes van het"),
                       QStringLiteral("vliegprogramma van de afdeling in te vullen. Het juiste aantal vluchten dat"),
                       QStringLiteral("u in moet vullen staat tussen haakjes bij elke categorie aangegeven.")};
    if (j == 0) return out;
    // One text for each season from 2005 to 2011, hence j - 1. The other seasons have returned
    // above, which keeps the index in range.
    static const char* const derby[] = {"(27-8) + de 7", "(26-8) + de 6", "(27-8) + de 7", "(23-8) + de 7",
                                        "(22-8) + de 6", "(4-9) + de 6",  "(10-9) + de 6"};
    out << QString() << QStringLiteral("Voor categorie Jong tellen Nat.derbyconc %1 daaraan vooraf-").arg(QLatin1String(derby[j - 1]))
        << QStringLiteral("gaande jonge duiven vluchten.");
    return out;
}

QStringList WhzbCodeTabel::RijLabels(const QString& jaar) {
    const int j = JaarIndex(jaar);
    if (j < 0) return {};
    if (j >= 9)
        return {"Vitesse ", "Midfond ", "Dagfond ", "Overnachtfond ", "Jong (Vitesse) ", "Jong (Midfond) ", "Jong (Dagfond) ",
                "Natour"};
    if (j == 8)
        return {"Beste vitesseduif ", "Beste midfondduif ", "Beste eendaagse fondduif ", "Beste overnachtduif ",
                "Beste jonge duif ", "Beste natourduif"};
    const char* const namen[] = {"Beste vitesseduif", "Beste midfondduif", "Beste eendaagse fondduif",
                                 "Beste overnachtduif", "Beste jonge duif", "Beste natourduif"};
    QStringList out;
    // The first label for 2004 reads "Beste vitesseduif (5)". The number comes from the table that
    // also limits the fields saved by MaakRegel.
    for (int i = 0; i < 6; ++i)
        out << QStringLiteral("%1 (%2)%3").arg(QLatin1String(namen[i])).arg(kLimiet[j][i]).arg(i == 4 ? QStringLiteral(" ") : QString());
    return out;
}

void WhzbCodeTabel::Laad(const QString& jaar, const QStringList& regels) {
    jaar_ = jaar;
    for (auto& rij : cel_)
        for (auto& c : rij) c.clear();
    for (const QString& regel : regels) {
        const int rij = Rij(jaar, regel.left(3));
        if (rij < 0) continue;
        // Field k starts at character 3 * k, right after the key: VITV01V02 gives V01, V02 and
        // eight empty cells. Column 0 stays unused. A second line with the same key replaces the
        // whole row.
        for (int k = 1; k <= kWhzbCodes; ++k) cel_[size_t(rij)][size_t(k)] = regel.mid(3 * k, 3);
    }
}

bool WhzbCodeTabel::LaadBestand(const QString& map, const QString& jaar, QString* fout) {
    const QString naam = BestandsNaam(jaar);
    const QString pad = PadIn(map, naam);
    if (!QFileInfo::exists(pad) && HeeftInstellingen(jaar)) {
        if (!text::WriteLinesAtomic(pad, Standaard(jaar), text::CodePage::Cp1252, fout)) {
            // Sets the new season with an empty table, so that no codes of an earlier season
            // remain after the failure.
            Laad(jaar, {});
            return false;
        }
    }
    const text::ReadResult r = text::ReadLines(pad, text::CodePage::Cp1252);
    Laad(jaar, r.ok ? r.lines : QStringList());
    // A file that does not exist is no failure here: a season outside 2004 to 2014 ends with an
    // empty table and true.
    if (!r.ok && r.exists) {
        if (fout) *fout = r.error;
        return false;
    }
    return true;
}

QString WhzbCodeTabel::MaakRegel(const QString& sleutel, int rij) const {
    QString out = sleutel;
    const int limiet = Limiet(jaar_, sleutel);
    for (int k = 1; k <= kWhzbCodes; ++k) {
        QString c = Cel(rij, k).toUpper().left(3).leftJustified(3, u' ');
        // Codes past the limit stay in the table but are not saved: EDF in 2004 keeps fields 1 to
        // 4 and gets blanks in 5 to 10. Blanks hold the places, because Laad finds a field by its
        // position only.
        out += k > limiet ? QStringLiteral("   ") : c;
    }
    return out;
}

QStringList WhzbCodeTabel::Regels() const {
    QStringList out;
    const QStringList sleutels = Sleutels(jaar_);
    // The index can serve as the row because Sleutels and Rij use the same lists.
    for (int i = 0; i < sleutels.size(); ++i) out << MaakRegel(sleutels[i], i);
    return out;
}

bool WhzbCodeTabel::BewaarBestand(const QString& map, QString* fout) const {
    if (!HeeftInstellingen(jaar_)) return true;
    return text::WriteLinesAtomic(PadIn(map, BestandsNaam(jaar_)), Regels(), text::CodePage::Cp1252, fout);
}

QString WhzbCodeTabel::Cel(int rij, int kolom) const {
    if (rij < 0 || rij >= kWhzbRijen || kolom < 1 || kolom > kWhzbCodes) return {};
    return cel_[size_t(rij)][size_t(kolom)];
}

// Stores the text as given. Upper case, cutting and padding are done in MaakRegel, so until the
// table is saved and loaded again the code checks compare with the raw text.
void WhzbCodeTabel::SetCel(int rij, int kolom, const QString& tekst) {
    if (rij < 0 || rij >= kWhzbRijen || kolom < 1 || kolom > kWhzbCodes) return;
    cel_[size_t(rij)][size_t(kolom)] = tekst;
}

bool WhzbCodeTabel::CodeInCategorie(const QString& sleutel, const QString& code) const {
    const int rij = Rij(jaar_, sleutel);
    if (rij < 0) {
        // Before 2013 an unknown key, such as JN2, gives false without a message.
        if (Vanaf2013(jaar_)) core::ShowMessage(QStringLiteral("Categorie fout: ") + sleutel);
        return false;
    }
    for (int k = 1; k <= kWhzbCodes; ++k)
        if (cel_[size_t(rij)][size_t(k)] == code) return true;
    return false;
}

bool WhzbCodeTabel::CodeInEersteN(const QString& sleutel, const QString& code, int n) const {
    // Rows are looked up in the 2013 layout whatever jaar_ holds, so the table must be loaded for
    // a season from 2013.
    const int rij = Rij(QStringLiteral("2013"), sleutel);
    if (rij < 0) {
        core::ShowMessage(QStringLiteral("Categorie fout: ") + sleutel);
        return false;
    }
    if (rij >= 4 && rij <= 6) {
        bool gevonden = false;
        int geteld = 0;
        // Blank cells are passed over without being counted. With n = 3, two codes in JNG and the
        // rest of that row blank, the first code of JN2 is the third and last one compared.
        for (int r = 4; r <= 6 && geteld < n; ++r)
            for (int k = 1; k <= kWhzbCodes && geteld < n; ++k) {
                const QString& c = cel_[size_t(r)][size_t(k)];
                if (c == code) gevonden = true;
                if (!ZonderSlot(c).isEmpty()) ++geteld;
            }
        return gevonden;
    }
    // Here n counts positions, so a blank cell uses up one of them.
    for (int k = 1; k <= std::min(n, kWhzbCodes); ++k)
        if (cel_[size_t(rij)][size_t(k)] == code) return true;
    return false;
}

}  // namespace competitions
