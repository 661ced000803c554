/*
 * Works out the season standings of racing pigeons and the entry files that go with them.
 * LeesTbotbVluchten reads the flights with their results into memory; TbotbRun makes a text line
 * of a result that scores, sorts the lines so that a bird's own stand together from its best
 * coefficient on, and counts them into categories bird by bird. VoerTbotbUit runs this chain and
 * then writes the lists. The archive packs entry files that are already on the disk, so it comes
 * after the writing. Printing splits the report at the line of "=" signs that opens a bird's
 * block.
 */
#include "competitions/Tbotb.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <cmath>

#include "core/HulpfunctiesDb.h"
#include "core/Melding.h"
#include "core/PrintSettings.h"
#include "platform/print/Canvas.h"
#include "platform/db/TableFile.h"
#include "platform/fs/Replace.h"
#include "platform/text/Format.h"
#include "platform/text/FormatSettings.h"
#include "platform/text/TextFile.h"
#include "platform/zip/Zip.h"

namespace competitions {

namespace {

// Exactly w characters come out: a longer text loses its end, a shorter one is filled with blanks.
// The columns of the result line depend on this, because they are later cut out again by position.
QString Links(const QString& s, int w) { return s.left(w).leftJustified(w, u' '); }
// Only the filling goes to the left. A text that is too long still loses its last characters, not
// its first: "123456" in 5 columns becomes "12345".
QString Rechts(const QString& s, int w) { return s.left(w).rightJustified(w, u' '); }
// The same, appended to a line being built.
void LinksErbij(QString& uit, QStringView s, qsizetype w) {
    const qsizetype n = std::min(s.size(), w);
    uit.append(s.first(n));
    uit.resize(uit.size() + (w - n), u' ');
}
void RechtsErbij(QString& uit, QStringView s, qsizetype w) {
    const qsizetype n = std::min(s.size(), w);
    uit.resize(uit.size() + (w - n), u' ');
    uit.append(s.first(n));
}
// Takes off blanks at the end only. Names cut from padded columns and names read from the tables
// both pass through here, so that they give equal keys.
QString Slot(QString s) {
    while (!s.isEmpty() && s.back() == u' ') s.chop(1);
    return s;
}
// The loop stops at the closing zero of the list before comparing it, so the null character that
// Eerste gives for an empty code matches no list.
bool Een(QChar c, const char* letters) {
    for (const char* p = letters; *p; ++p)
        if (c == QLatin1Char(*p)) return true;
    return false;
}
// A key starts with blanks when the organisation is empty, since that takes up six columns; the
// title of a block shows the key without them.
QString ZonderVoorloop(const QString& s) {
    qsizetype i = 0;
    while (i < s.size() && s[i] == u' ') ++i;
    return s.mid(i);
}
QChar Eerste(const QString& s) { return s.isEmpty() ? QChar() : s.front(); }
// A text as a field of an entry file: the file has no quoting, so a ";" in
// it would shift every field after it, a line break would split the line,
// and a '"' would open a quoted field for a CSV reader (running on over the
// lines after it, or dropping the quotes of "Orleans"). A ";" becomes a ",",
// a line break a blank and a '"' a "'", so the field keeps its length and
// the line its fields.
QString InzendVeld(QString s) {
    for (QChar& c : s) {
        if (c == u';') c = u',';
        else if (c == u'\r' || c == u'\n') c = u' ';
        else if (c == u'"') c = u'\'';
    }
    return s;
}
// The line without regard to case: for a line of ASCII only (the common
// case) its lower case, made directly; otherwise Qt's case folding.
QString Vouw(const QString& s, bool* ascii) {
    // The buffer starts without content and is filled character by character. The first character
    // outside ASCII abandons it, and the whole text is folded by Qt instead.
    QString uit(s.size(), Qt::Uninitialized);
    QChar* o = uit.data();
    for (const QChar c : s) {
        const char16_t u = c.unicode();
        if (u >= 0x80) {
            *ascii = false;
            return s.toCaseFolded();
        }
        *o++ = u >= u'A' && u <= u'Z' ? QChar(char16_t(u + 32)) : c;
    }
    *ascii = true;
    return uit;
}

// Skips what is not a digit, so the decimal separator does not matter: " 7,1234" and " 7.1234"
// both give 71234, the coefficient in ten-thousandths. A text without digits gives 0.
int Digits(QStringView s) {
    int v = 0;
    for (QChar c : s)
        if (c.isDigit()) v = v * 10 + c.digitValue();
    return v;
}

// What differs between the seasons.
struct Regels {
    int seizoen = 2013;
    int categorieen = 6;      // 5 in 2011 (no Y)
    // The number of "E" results that are taken, and also the number a bird must have to qualify in
    // that category.
    int eLimiet = 3;
    bool rTeltA = false;      // 2011: "A" results count with the "E" results of R
    QChar letter;             // season letter (2012, 2013)
};

// The six categories in report order; 2011 leaves out Y.
const char kLetters[] = "VEAJYR";

// The marks of the categories taken: their letters, "-" for the others; the
// season without Y leaves that place out.
QString Markeringen(const std::array<bool, 6>& m, bool met5) {
    // The places follow kLetters: 0 is V, 1 E, 2 A, 3 J, 4 Y and 5 R. With V, Y and R taken the
    // text is "V---YR"; in the season without Y the same marks give "V---R".
    char tekens[6];
    int n = 0;
    for (int c = 0; c < 6; ++c) {
        if (met5 && c == 4) continue;
        tekens[n++] = m[size_t(c)] ? kLetters[c] : '-';
    }
    return QString::fromLatin1(tekens, n);
}

// A bird by its whole key (organisation and ring without trailing blanks).
struct DuifSleutel {
    qint64 jaar = 0;
    QString organ, ring;
    bool operator==(const DuifSleutel&) const = default;
};
// QHash finds this function through the type of the key. It must use the same fields as the
// comparison, or equal birds could land under different hashes.
size_t qHash(const DuifSleutel& k, size_t seed = 0) { return qHashMulti(seed, k.jaar, k.organ, k.ring); }

// One collected result.
struct Lijn {
    QString tekst;        // the result line
    QString gevouwen;     // the line without regard to case
    bool ascii = false;   // the line holds ASCII only
    QString sleutel;      // columns 1-18
    int coef = 0;         // ten-thousandths
    int meters = 0;
    QString code;
    std::array<bool, 6> mark{};
};

// The running count of one bird, by category in the order of kLetters: results taken, those with a
// coefficient of at most 1.0000, those over a long distance, and the sum of the coefficients. rE
// counts the results that help to meet the minimum of two that R asks for.
struct Teller {
    std::array<int, 6> tel{}, top{}, lang{}, som{};
    int rE = 0;
};

// Always two digits for day and month and four for the year, so the date fills its column of ten
// characters with a separator of one character.
QString Datum(const QDate& d) {
    const QChar sep = text::GetFormatSettings().dateSeparator;
    return QStringLiteral("%1%2%3%4%5").arg(d.day(), 2, 10, QChar(u'0')).arg(sep).arg(d.month(), 2, 10, QChar(u'0')).arg(sep).arg(d.year(), 4, 10, QChar(u'0'));
}

}  // namespace

// The sum is in ten-thousandths: 123456 becomes " 12,3456". Below one whole point the part before
// the comma stays blank, so 5000 becomes "   ,5000". The comma is fixed here and does not follow
// the format settings.
QString TbotbPuntenTekst(int som) {
    const int heel = som / 10000;
    const int rest = som % 10000;
    return (heel == 0 ? QStringLiteral("   ") : Rechts(QString::number(heel), 3)) + u',' +
           QStringLiteral("%1").arg(rest, 4, 10, QChar(u'0'));
}

// The first line that starts with the four characters of the club decides; the division is the two
// characters after the fifth, so "1234;07" gives "07" for club "1234". "00" means not found, and
// VoerTbotbUit tests for exactly that value.
QString ZoekAfdeling(const QStringList& regels, const QString& club) {
    for (const QString& r : regels)
        if (r.left(4) == club) return r.mid(5, 2);
    return QStringLiteral("00");
}

// The number becomes part of file names, so only ASCII letters and digits pass; a length other
// than eight is refused, the empty text included.
bool GeldigLidnummer(const QString& lidnummer) {
    if (lidnummer.size() != 8) return false;
    for (QChar c : lidnummer)
        if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'))) return false;
    return true;
}

QString VluBestand(const QString& lid) { return lid + QStringLiteral("_vlu.csv"); }
QString DuiBestand(const QString& lid) { return lid + QStringLiteral("_dui.csv"); }
QString ArchiefNaam(const QString& lid) { return QStringLiteral("TBOTB_") + lid + QStringLiteral(".ZIP"); }

QString TekstBestandsNaam(const QString& naam) {
    return naam.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive) ? naam : naam + QStringLiteral(".txt");
}

// Does its work in two passes: first the results of the season become lines with the categories
// they could count for, then the sorted lines are counted per bird. A season other than the three
// known ones returns an outcome with nothing filled in.
TbotbUitkomst TbotbRun(const TbotbInvoer& in) {
    TbotbUitkomst u;
    Regels rg;
    // The values stand in the order of the fields of Regels: season, number of categories, limit
    // for E, whether A counts for the minimum of R, and the season letter, which is worked out
    // below.
    if (in.seizoen == QLatin1String("2011")) rg = {2011, 5, 4, true, QChar()};
    else if (in.seizoen == QLatin1String("2012")) rg = {2012, 6, 4, false, QChar()};
    else if (in.seizoen == QLatin1String("2013")) rg = {2013, 6, 3, false, QChar()};
    else return u;
    const int s = rg.seizoen;
    const QString& seizoen = in.seizoen;
    const QString vorigJaar = QString::number(s - 1);
    const QDate van(s, 1, 1), tot(s, 12, 31);
    const QString& afd = in.afdeling;
    // Entry files only for a member number that can name them.
    u.metInzending = s != 2011 && GeldigLidnummer(in.lidnummer);

    // The season letter is N unless a flight within the season has a code that starts with O.
    // Division 11 in 2013 goes back to N whatever its flights are. The rules of 2011 name their
    // letters themselves and leave it empty.
    if (s != 2011) {
        rg.letter = u'N';
        for (const TbotbVlucht& v : in.vluchten)
            if (v.datum >= van && v.datum <= tot && Eerste(v.code) == u'O') rg.letter = u'O';
        if (s == 2013 && afd == QLatin1String("11")) rg.letter = u'N';
    }
    const QChar sl = rg.letter;

    // Collection.
    std::vector<Lijn> lijnen;
    // Lines already collected, by their text without regard to case; only the key matters. A
    // second line that differs in capitals alone is not listed or counted again.
    QHash<QString, int> gezien;
    struct VluRegel {
        QString organ, ring;
        int jaar;
        QString tekst;
    };
    // vluPerDuif refers to these lines by index and not by pointer, because the vector may move
    // its contents while it grows.
    std::vector<VluRegel> vluRegels;
    // The entry lines of each bird, in the order they were made.
    QHash<DuifSleutel, std::vector<size_t>> vluPerDuif;
    const QChar dec = text::GetFormatSettings().decimalSeparator;
    for (const TbotbVlucht& v : in.vluchten) {
        // A flight without a valid date also fails this test, since an invalid date sorts before
        // the first of January.
        if (!(v.datum >= van && v.datum <= tot)) continue;
        if (s == 2013) {
            const QString& c = v.code;
            if (afd == QLatin1String("05") &&
                (c == QLatin1String("V25") || c == QLatin1String("V27") || c == QLatin1String("V29") || c == QLatin1String("M30")))
                continue;
            if (afd == QLatin1String("01") && c == QLatin1String("V24")) continue;
            // Two digits compare as text in the same order as their numbers: "V50" stays in and
            // "V51" is left out.
            if (afd == QLatin1String("06") && c.mid(1, 2) > QLatin1String("50")) continue;
        }
        // A flight of exactly 60 km does not count; it must be farther.
        if (!(v.afstand > 60.0)) continue;
        // Cuts the distance to whole metres. The small addition keeps a product that ends just
        // below a whole number, such as 123455.9999999999, from losing a metre.
        const int meters = int(std::trunc(v.afstand * 1000.0 + 1e-7));
        // The flight's part of every line, made once per flight.
        const QString vluchtDeel = Links(v.code, 3) + u' ' + Links(Datum(v.datum), 10) + u' ' + Links(v.losplaats, 20) + u' ' +
                                   Rechts(text::FloatToStr(v.afstand), 9) + u' ';
        // The metres stand in seven digits with zeros in front: 123.456 km is written as 0123456.
        const QString inzendDeel = Links(InzendVeld(v.code), 3) + u';' + QStringLiteral("%1").arg(meters, 7, 10, QChar(u'0')) + u';';
        const QString inzendVlucht = v.datum.toString(QStringLiteral("dd/MM/yyyy")) + u';' + Links(InzendVeld(v.losplaats), 20) + u';';
        for (const TbotbResultaat& r : v.resultaten) {
            // Starts above the limit of 10, so the first level that qualifies is taken. niv stays
            // 0 when none does, and the result is then skipped.
            float best = 99.0f;
            int niv = 0;
            for (int n = 1; n <= 16; ++n) {
                if (v.aantal[size_t(n)] > 0 && r.prijs[size_t(n)] > 0) {
                    // More than 5000 competing birds count as 5000: prize 40 among 8000 gives 40 *
                    // 100 / 5000 = 0.8 and not 0.5.
                    const int mee = std::min(v.aantal[size_t(n)], 5000);
                    const float coef = float(r.prijs[size_t(n)] * 100.0 / mee);
                    // Only the best tenth scores: prize 20 of 200 gives 10 and counts, prize 25
                    // gives 12.5 and does not. On equal coefficients the lowest level number
                    // stays, because the comparison is strict.
                    if (coef <= 10.0f && coef < best) {
                        best = coef;
                        niv = n;
                    }
                }
            }
            if (niv == 0) continue;
            const QString jaar = QString::number(r.jaar);
            const QChar l = Eerste(v.code);
            // The years compare as text, which is the order of the numbers as long as both have
            // four digits. Older means hatched before the season.
            const bool ouder = jaar < seizoen;
            std::array<bool, 6> m{};
            if (s == 2011) {
                // In 2011 place 4 is never set, as that season has no Y. The letters X and G serve
                // both V and J here, so the age of the bird decides between the two.
                m[0] = Een(l, "VMNOXG") && v.afstand <= 500.0 && ouder;
                m[1] = l == u'E' && ouder;
                m[2] = Een(l, "AZ") && ouder;
                m[3] = Een(l, "JNXG") && jaar == seizoen;
                m[5] = Een(l, "VMEAZNOXG") && ouder;
            } else {
                // The flights that serve both Y and R. A bird of 2012 on a V flight of 300 km in
                // season 2013 gets V, Y and R at once, because a yearling is also older than the
                // season; one of 2013 gets no mark from that flight.
                const bool vmes = Een(l, "VME") || l == sl;
                m[0] = (Een(l, "VM") || l == sl) && v.afstand <= 500.0 && ouder;
                m[1] = l == u'E' && ouder;
                m[2] = (Een(l, "AZ") || (s == 2013 && v.code == QLatin1String("G31"))) && ouder;
                m[3] = Een(l, "JN") && jaar == seizoen;
                m[4] = vmes && jaar == vorigJaar;
                m[5] = vmes && ouder;
            }
            const QString marks = Markeringen(m, rg.categorieen == 5);
            bool eenMark = false;
            // A result without a mark is still listed among the results; only its entry line is
            // left out.
            for (int c = 0; c < 6; ++c) eenMark = eenMark || (m[size_t(c)] && !(rg.categorieen == 5 && c == 4));
            // QString::number writes a point in any locale, so the separator of the format
            // settings is put in afterwards.
            QString coefTekst = QString::number(double(best), 'f', 4);
            coefTekst.replace(u'.', dec);
            // Eighteen characters: six for the organisation, four for the year, a dash and seven
            // for the ring. The lambda begin cuts the bird out of these same positions, so a
            // change of width has to be made in both places.
            QString sleutel;
            sleutel.reserve(18);
            LinksErbij(sleutel, r.organ, 6);
            LinksErbij(sleutel, jaar, 4);
            sleutel += u'-';
            LinksErbij(sleutel, r.ring, 7);
            QString lijn;
            lijn.reserve(sleutel.size() + vluchtDeel.size() + marks.size() + 40);
            lijn += sleutel;
            lijn += u' ';
            RechtsErbij(lijn, coefTekst, 8);
            lijn += u' ';
            lijn += vluchtDeel;
            RechtsErbij(lijn, QString::number(niv), 2);
            lijn += u'(';
            LinksErbij(lijn, in.niveauNamen[size_t(niv)], 8);
            lijn += u')';
            RechtsErbij(lijn, QString::number(r.prijs[size_t(niv)]), 5);
            lijn += u' ';
            RechtsErbij(lijn, QString::number(v.aantal[size_t(niv)]), 5);
            lijn += u' ';
            lijn += marks;
            bool ascii = false;
            if (QString gevouwen = Vouw(lijn, &ascii); !gezien.contains(gevouwen)) {
                gezien.insert(gevouwen, 1);
                Lijn lj;
                lj.gevouwen = std::move(gevouwen);
                lj.ascii = ascii;
                // The key takes positions 0 to 17, then come a blank and the coefficient in 19 to
                // 26. Its largest value, 10.0000, has seven characters, so 20 to 26 holds it whole
                // and gives 100000. This must be read before the line is moved away just below.
                lj.coef = Digits(QStringView(lijn).mid(20, 7));
                lj.tekst = std::move(lijn);
                lj.sleutel = std::move(sleutel);
                lj.meters = meters;
                lj.code = v.code;
                lj.mark = m;
                lijnen.push_back(std::move(lj));
            }
            if (eenMark) {
                QString tekst;
                tekst.reserve(in.lidnummer.size() + inzendDeel.size() + inzendVlucht.size() + coefTekst.size() + 40);
                tekst += u';';
                tekst += in.lidnummer;
                tekst += u';';
                tekst += jaar.mid(2, 2);
                tekst += u';';
                LinksErbij(tekst, InzendVeld(r.ring), 7);
                tekst += u';';
                tekst += inzendDeel;
                tekst += QString::number(r.prijs[size_t(niv)]);
                tekst += u';';
                tekst += QString::number(v.aantal[size_t(niv)]);
                tekst += u';';
                tekst += inzendVlucht;
                for (const QChar c : coefTekst) tekst += c == u',' ? QChar(u'.') : c;  // a point whatever the separator
                for (int c = 0; c < 6; ++c) {
                    tekst += u';';
                    // The entry line has a field for each of the six categories, with a dash where
                    // the result does not qualify.
                    tekst += m[size_t(c)] ? QChar(QLatin1Char(kLetters[c])) : QChar(u'-');
                }
                // These are the two characters backslash and n, not a line break; the lines of the
                // birds end in the same way.
                tekst += QLatin1String("\\n");
                // The size before the addition is the index that the new line is about to get, so
                // this has to stand before the push_back.
                vluPerDuif[DuifSleutel{r.jaar, Slot(r.organ), Slot(r.ring)}].push_back(vluRegels.size());
                vluRegels.push_back({Slot(r.organ), Slot(r.ring), r.jaar, std::move(tekst)});
            }
        }
    }
    // Sorted as text without regard to case; blanks before digits keep each
    // bird's results together from the best coefficient on.
    // Two lines of ASCII compare as their lower case does, unit by unit.
    std::stable_sort(lijnen.begin(), lijnen.end(), [](const Lijn& a, const Lijn& b) {
        return a.ascii && b.ascii ? QStringView(a.gevouwen).compare(QStringView(b.gevouwen)) < 0
                                  : a.tekst.compare(b.tekst, Qt::CaseInsensitive) < 0;
    });
    for (const Lijn& l : lijnen) u.uitslagen << l.tekst;

    // Counting.
    const bool met5 = rg.categorieen == 5;
    const QString kop6 = met5
        ? QStringLiteral("      Ringnummer     Punten Vlu Datum      Losplaats              Afstand Spelverband Prijs   Mee VEAJR  VEAJR")
        : QStringLiteral("      Ringnummer     Punten Vlu Datum      Losplaats              Afstand Spelverband Prijs   Mee VEAJYR  VEAJYR");
    // From here down to jaar is the state of the bird being counted. begin resets it, tel adds a
    // result and eind closes the block, so they must run in that order for one bird before the
    // next begins.
    QStringList blok;
    Teller t;
    QString huidig;
    TbotbDuif duif;
    QString organ, ring;
    int jaar = 0;
    // The verdict of a bird that qualifies nowhere. It must have as many dashes as eind writes
    // places, five without Y and six with it.
    const QString geen = met5 ? QStringLiteral("-----") : QStringLiteral("------");
    // The lines every block shares, made once.
    const QString streep(111, u'=');
    const QString titel = QStringLiteral("                        The Best Of The Best ") + seizoen + QStringLiteral("     ringnummer: ");
    const QString categKop = QString(met5 ? 98 : 99, u' ') + QStringLiteral("Categ  Tellen");
    const QString voldoet = QString(met5 ? 77 : 78, u' ') + QStringLiteral("Duif voldoet in categorie   ");
    const QString afkortingen =
        met5 ? QStringLiteral("V=Vitesse/Midfond, E=Eendaagse fond, A=Grote fond, J=Jong, R=All-round")
             : QStringLiteral("V=Vitesse/Midfond, E=Eendaagse fond, A=Grote fond, J=Jong, Y=Jaarling, R=All-round");
    const QString afkortingenKop = QStringLiteral("Afkortingen categorieën:");

    const auto begin = [&](const Lijn& l) {
        t = Teller{};
        blok.clear();
        // The line of "=" signs has to come first in the block: DrukTbotbRapport recognises the
        // start of a bird by it.
        blok << streep << titel + ZonderVoorloop(l.sleutel) << QString() << QString() << categKop << kop6 << QString();
        organ = Slot(l.tekst.left(6));
        jaar = l.tekst.mid(6, 4).trimmed().toInt();
        ring = Slot(l.tekst.mid(11, 7));
        // The lookup may be left unset. The bird then counts as not found, with sex and colour
        // empty, but its results are counted all the same.
        duif = in.zoekDuif ? in.zoekDuif(organ, jaar, ring) : TbotbDuif{};
        if (!duif.gevonden) duif = TbotbDuif{};
    };
    // Offers one result to the categories it is marked for. The lines come in order of
    // coefficient, so taking the first ones that fit takes the best ones. The categories count
    // apart from each other, and one result can be taken in several.
    const auto tel = [&](const Lijn& l) {
        const bool lang = l.meters >= 250000;
        // V is already limited to 500 km by its mark. Y has no such limit, so here a flight beyond
        // 500 km may be taken but does not count as a long one.
        const bool jaarLang = l.meters >= 250000 && l.meters <= 500000;
        const bool top = l.coef <= 10000;
        std::array<bool, 6> genomen{};
        for (int c = 0; c < 6; ++c) {
            if (!l.mark[size_t(c)] || (met5 && c == 4)) continue;
            const int n = t.tel[size_t(c)];
            bool neem = false;
            if (c == 0 || c == 4) {
                const bool l2 = c == 0 ? lang : jaarLang;
                const int nl = t.lang[size_t(c)];
                // Ten results, at least three of them long. The last three places are held back as
                // needed: with seven taken and none long, a short result is passed over and a
                // later long one is taken, even with a worse coefficient. After eight at least one
                // is long, after nine at least two, after ten at least three.
                neem = !(n >= 10 || (n == 7 && nl < 1 && !l2) || (n == 8 && nl < 2 && !l2) || (n == 9 && nl < 3 && !l2));
                if (neem && l2) ++t.lang[size_t(c)];
                if (neem && top) ++t.top[size_t(c)];
            } else if (c == 1) {
                neem = n < rg.eLimiet;
            } else if (c == 2) {
                neem = n < 3;
            } else if (c == 3) {
                neem = n < 6;
                if (neem && top) ++t.top[3];
            } else {
                const QChar e = Eerste(l.code);
                const bool ea = e == u'E' || e == u'A';
                // Twelve results. The eleventh place goes to an E or A flight if rE is still 0,
                // and the twelfth if it is still below 2; other flights are passed over until
                // then.
                neem = !(n >= 12 || (n == 10 && t.rE < 1 && !ea) || (n == 11 && t.rE < 2 && !ea));
                if (neem && (e == u'E' || (rg.rTeltA && e == u'A'))) ++t.rE;
            }
            if (neem) {
                ++t.tel[size_t(c)];
                t.som[size_t(c)] += l.coef;
                genomen[size_t(c)] = true;
            }
        }
        const QString marks = Markeringen(genomen, met5);
        bool een = false;
        for (int c = 0; c < 6; ++c) een = een || (genomen[size_t(c)] && !(met5 && c == 4));
        // The line already ends in the categories the result could count for; the second group of
        // marks shows where it was really taken. A result taken nowhere is left out of the block.
        if (een) blok << l.tekst + QStringLiteral("  ") + marks;
    };
    // Closes the block of a bird: gives the verdict and the totals, adds the block to the lists
    // and, where an entry is possible, makes its entry lines.
    const auto eind = [&]() {
        std::array<bool, 6> ok{};
        // Taking ten results does not make a bird qualify: two of them must also have a
        // coefficient of at most 1.0000 and three must be long.
        ok[0] = t.tel[0] == 10 && t.top[0] >= 2 && t.lang[0] >= 3;
        ok[1] = t.tel[1] == rg.eLimiet;
        ok[2] = t.tel[2] == 3;
        ok[3] = t.tel[3] == 6 && t.top[3] >= 2;
        ok[4] = !met5 && t.tel[4] == 10 && t.top[4] >= 2 && t.lang[4] >= 3;
        ok[5] = t.tel[5] == 12 && t.rE >= 2;
        QString oordeel;
        for (int c = 0; c < 6; ++c) {
            if (met5 && c == 4) continue;
            oordeel += ok[size_t(c)] ? QChar(QLatin1Char(kLetters[c])) : QChar(u'-');
        }
        blok << QString() << voldoet + oordeel << QString();
        // The labels are filled to equal length so that the totals stand below each other.
        const char* const labels[] = {"Totaal Vitesse/Midfond:", "Totaal Eendaagse fond: ", "Totaal Overnachtfond:  ",
                                      "Totaal Jong:           ", "Totaal Jaarling:       ", "Totaal All-Round:      "};
        for (int c = 0; c < 6; ++c)
            if (ok[size_t(c)] && t.som[size_t(c)] > 0) blok << QLatin1String(labels[c]) + TbotbPuntenTekst(t.som[size_t(c)]);
        blok << QString() << QString() << QString() << afkortingenKop << afkortingen << QString() << QString();
        // This list gets the block of any bird with a result; the report below gets only those
        // that qualify somewhere.
        u.alleDuiven << blok;
        if (oordeel == geen) return;
        u.gekwalificeerd = true;
        u.rapport << blok;
        if (!u.metInzending) return;
        // The entry takes the marked results of the bird, including those that tel passed over
        // because a category was full.
        if (auto it = vluPerDuif.constFind(DuifSleutel{jaar, organ, ring}); it != vluPerDuif.cend())
            for (size_t i : *it) {
                const VluRegel& v = vluRegels[i];
                if (v.jaar == jaar && v.organ == organ && v.ring == ring) u.vluInzending << v.tekst;
            }
        u.duiInzending << u';' + in.lidnummer + u';' + QString::number(jaar).mid(2, 2) + u';' + Links(InzendVeld(ring), 7) + u';' +
                              InzendVeld(duif.geslacht) + u';' + InzendVeld(duif.kleur) + QStringLiteral(";;;;;;\\n");
        const QString g = duif.geslacht.toUpper();
        // An entry needs M or V as sex, in either case, and a colour that is not blank. A bird
        // that lacks one is named in ontbrekend, which gets its heading with the first such bird.
        if (!((g == QLatin1String("M") || g == QLatin1String("V")) && !duif.kleur.trimmed().isEmpty())) {
            if (u.ontbrekend.isEmpty())
                u.ontbrekend << QStringLiteral("Het verzendbestand kan niet worden aangemaakt omdat voor de volgende ringnummer(s) ")
                             << QStringLiteral("geslacht of kleur ontbreken:") << QString();
            u.ontbrekend << QString::number(jaar) + u'-' + Links(ring, 7);
        }
    };
    bool eerste = true;
    for (const Lijn& l : lijnen) {
        // A new key means a new bird, because the sorting put equal keys together. The last bird
        // has no successor to close it, so eind is called once more after the loop.
        if (eerste || l.sleutel != huidig) {
            if (!eerste) eind();
            begin(l);
            huidig = l.sleutel;
            eerste = false;
        }
        tel(l);
    }
    if (!eerste) eind();
    // Keeps the report from being empty: the reader and the printer then get this one sentence.
    if (u.rapport.isEmpty()) u.rapport << QStringLiteral("Geen duiven gevonden die aan een categorie voldoen!");
    return u;
}

std::vector<TbotbVlucht> LeesTbotbVluchten(const QString& map, int seizoen) {
    std::vector<TbotbVlucht> uit;
    // The dates are stored as ISO text, where the order of the text is the order of the days, so
    // the query can compare them as strings.
    const QString van = QDate(seizoen, 1, 1).toString(Qt::ISODate), tot = QDate(seizoen, 12, 31).toString(Qt::ISODate);
    QHash<QByteArray, size_t> plek;  // date and code as stored, by "date|code"
    {
        auto f = db::TableFile::Open(map, QStringLiteral("VLUCHTEN.db"));
        QString sql = QStringLiteral("SELECT \"Vluchtdatum\", \"Vluchtcode\", \"Losplaats\", \"Afstand\"");
        for (int n = 1; n <= 16; ++n) sql += QStringLiteral(", \"AantalDuiven(%1)\"").arg(n);
        db::Stmt st = f->Read(sql + QStringLiteral(" FROM data WHERE \"Vluchtdatum\" >= ?1 AND \"Vluchtdatum\" <= ?2 "
                                                   "ORDER BY \"Vluchtdatum\", \"Vluchtcode\""));
        st.BindAll({van, tot});
        while (st.Step()) {
            TbotbVlucht v;
            v.datum = QDate::fromString(st.Column(0).toString(), Qt::ISODate);
            v.code = Slot(st.IsNull(1) ? QString() : st.Column(1).toString());
            v.losplaats = st.IsNull(2) ? QString() : st.Column(2).toString();
            v.afstand = st.IsNull(3) ? 0.0 : st.Column(3).toDouble();
            // Columns 0 to 3 are the date, code, place and distance, so level 1 stands in column 4
            // and level 16 in column 19.
            for (int n = 1; n <= 16; ++n) v.aantal[size_t(n)] = int(st.Int64(3 + n));
            // Notes the place the flight is about to get, so it stands before the push_back. The
            // code goes in without trailing blanks, just as the results below look it up.
            plek.insert((st.Column(0).toString() + u'|' + v.code).toUtf8(), uit.size());
            uit.push_back(std::move(v));
        }
        f->EndRead();
    }
    // Only the levels at which a flight had competing birds can give a
    // coefficient; the prizes of the others stay 0.
    std::vector<int> niveaus;
    for (int n = 1; n <= 16; ++n)
        if (std::any_of(uit.begin(), uit.end(), [n](const TbotbVlucht& v) { return v.aantal[size_t(n)] > 0; })) niveaus.push_back(n);
    auto f = db::TableFile::Open(map, QStringLiteral("PRESTATS.DB"));
    QString sql = QStringLiteral("SELECT \"Vluchtdatum\", \"Vluchtcode\", \"DuifJaar\", \"DuifOrgan\", \"DuifRing\"");
    for (int n : niveaus) sql += QStringLiteral(", \"Prijs(%1)\"").arg(n);
    // One pass over the stored rows beats walking the flight index and
    // fetching every row it names from all over the file; the results of
    // each flight are then put in the order of that index (code, year,
    // organisation, ring, each as the file compares them) here.
    db::Stmt st = f->Read(sql + QStringLiteral(" FROM data NOT INDEXED WHERE \"Vluchtdatum\" >= ?1 AND \"Vluchtdatum\" <= ?2"));
    st.BindAll({van, tot});
    struct Gelezen {
        QByteArray volgorde;  // the place of the result in its flight, as bytes to compare
        size_t vlucht;
        TbotbResultaat r;
    };
    // A text column's bytes as stored; a value of another kind as its text.
    QByteArray omgezet;
    // A converted value is returned as a view into omgezet, which the next conversion overwrites.
    // A caller must therefore copy or use the bytes before it asks for another column.
    const auto bytes = [&st, &omgezet](int i) -> QByteArrayView {
        switch (st.KindOf(i)) {
            case db::Stmt::Kind::Null: return {};
            case db::Stmt::Kind::Text: return st.Text(i);
            case db::Stmt::Kind::Other: break;
        }
        omgezet = st.Column(i).toString().toUtf8();
        return omgezet;
    };
    // The stored value of a column appended to a sort key so that the keys
    // compare byte by byte as the file orders the values: no value first,
    // then numbers, then texts by their bytes (a shorter text first).
    const auto erbij = [&st, &bytes](QByteArray& sleutel, int i, bool getal) {
        const db::Stmt::Kind soort = st.KindOf(i);
        if (soort == db::Stmt::Kind::Null) {
            sleutel += '\0';
            return;
        }
        if (soort == db::Stmt::Kind::Other && getal) {
            sleutel += '\1';
            // Flipping the sign bit puts negative numbers before positive ones, and writing the
            // highest byte first makes byte order equal to number order. The year 2012 becomes 80
            // 00 00 00 00 00 07 DC.
            const quint64 v = quint64(st.Int64(i)) ^ (quint64(1) << 63);
            for (int b = 56; b >= 0; b -= 8) sleutel += char((v >> b) & 0xFF);
            return;
        }
        sleutel += soort == db::Stmt::Kind::Text ? '\2' : '\1';
        const QByteArrayView tekst = bytes(i);
        if (!tekst.contains('\0')) {
            sleutel += tekst;
        } else {
            for (const char c : tekst) {
                sleutel += c;
                if (c == '\0') sleutel += '\xFF';  // a zero byte inside the text stays below its end
            }
        }
        // Two zero bytes close the text. They sort a shorter text before a longer one that begins
        // the same, and keep the columns apart: "AB" with "C" does not get the same key as "A"
        // with "BC".
        sleutel += '\0';
        sleutel += '\0';
    };
    const auto tekstVan = [&bytes](int i) { return Slot(QString::fromUtf8(bytes(i))); };
    std::vector<Gelezen> gelezen;
    QByteArray vorige, vluchtSleutel;
    qsizetype vlucht = -1;
    bool eerste = true;
    while (st.Step()) {
        // The flight by the date and code as stored (the code without its trailing blanks).
        vluchtSleutel = bytes(0).toByteArray();
        vluchtSleutel += '|';
        QByteArrayView code = bytes(1);
        while (!code.isEmpty() && code.back() == ' ') code.chop(1);
        vluchtSleutel += code;
        // Rows of one flight that follow each other share a single lookup. A flight that was not
        // found is remembered as -1 as well, and its rows are dropped below.
        if (eerste || vluchtSleutel != vorige) {
            const auto it = plek.constFind(vluchtSleutel);
            vlucht = it == plek.cend() ? -1 : qsizetype(*it);
            vorige = vluchtSleutel;
            eerste = false;
        }
        if (vlucht < 0) continue;
        Gelezen g{{}, size_t(vlucht), {}};
        g.volgorde.reserve(48);
        // Columns 1 to 4 are the code, year, organisation and ring; only the year is treated as a
        // number.
        for (int i = 1; i <= 4; ++i) erbij(g.volgorde, i, i == 2);
        g.r.jaar = int(st.Int64(2));
        g.r.organ = tekstVan(3);
        g.r.ring = tekstVan(4);
        // The prize columns exist only for the levels in niveaus. With levels 1 and 3, column 5
        // goes to prijs[1] and column 6 to prijs[3].
        for (size_t k = 0; k < niveaus.size(); ++k) g.r.prijs[size_t(niveaus[k])] = int(st.Int64(5 + int(k)));
        gelezen.push_back(std::move(g));
    }
    f->EndRead();
    std::vector<size_t> orde(gelezen.size());
    for (size_t i = 0; i < orde.size(); ++i) orde[i] = i;
    // Sorts indexes and not the records themselves, which would be heavier to move. Equal keys
    // fall back on the index, so they keep the order in which they were read.
    std::sort(orde.begin(), orde.end(), [&gelezen](size_t a, size_t b) {
        const Gelezen& x = gelezen[a];
        const Gelezen& y = gelezen[b];
        if (x.vlucht != y.vlucht) return x.vlucht < y.vlucht;
        const int c = QtPrivate::compareMemory(x.volgorde, y.volgorde);
        return c != 0 ? c < 0 : a < b;
    });
    // An index occurs once in orde, so its result can be moved out without being needed again.
    for (size_t i : orde) uit[gelezen[i].vlucht].resultaten.push_back(std::move(gelezen[i].r));
    return uit;
}

// Reads the birds once and returns a lookup on that copy; later changes in the table do not show
// in it. When two rows have the same key after trimming, the last one read stays.
std::function<TbotbDuif(const QString&, int, const QString&)> TbotbDuivenVan(const QString& map) {
    // Shared ownership keeps the table alive after this function returns, and lets copies of the
    // returned function use the same one.
    auto duiven = std::make_shared<QHash<DuifSleutel, TbotbDuif>>();
    auto f = db::TableFile::Open(map, QStringLiteral("Duiven.db"));
    db::Stmt st = f->Read(QStringLiteral("SELECT \"DuifJaar\", \"DuifOrgan\", \"DuifRing\", \"Geslacht\", \"Kleur\" FROM data"));
    while (st.Step()) {
        duiven->insert(DuifSleutel{st.Int64(0), Slot(st.Column(1).toString()), Slot(st.Column(2).toString())},
                       {true, st.IsNull(3) ? QString() : Slot(st.Column(3).toString()),
                        st.IsNull(4) ? QString() : Slot(st.Column(4).toString())});
    }
    f->EndRead();
    return [duiven](const QString& organ, int jaar, const QString& ring) {
        // An unknown bird gives a default TbotbDuif, which the caller tells apart by gevonden.
        return duiven->value(DuifSleutel{jaar, Slot(organ), Slot(ring)});
    };
}

// Stops at the first file that cannot be written and returns false; files written before it stay.
// The lists of the report come first, so they are there even if an entry file fails.
bool SchrijfTbotbBestanden(const QString& map, const QString& lid, const TbotbUitkomst& u, QString* fout) {
    const QString dir = fs::AbsolutePath(map) + u'/';
    const auto schrijf = [&](const QString& naam, const QStringList& regels) {
        return text::WriteLinesAtomic(dir + naam, regels, text::CodePage::Cp1252, fout);
    };
    // The report's lists are made anew on every run: written whole, not
    // waited for until they are on the disk (the entry files are).
    const auto werkbestand = [&](const QString& naam, const QStringList& regels) {
        return text::WriteWorkLines(dir + naam, regels, text::CodePage::Cp1252, fout);
    };
    if (!werkbestand(QStringLiteral("tmpLst1"), u.uitslagen) || !werkbestand(QStringLiteral("tmpLst3"), u.alleDuiven) ||
        !werkbestand(QStringLiteral("tmpLst4"), u.rapport))
        return false;
    // Having no complete entry is not an error: the lists are written and the result is true.
    if (!u.InzendingKlaar()) return true;
    return schrijf(DuiBestand(lid), u.duiInzending) && schrijf(VluBestand(lid), u.vluInzending);
}

bool MaakTbotbArchief(const QString& startMap, const QString& doelMap, const QString& lid, QString* fout) {
    const QDir start(startMap.isEmpty() ? QStringLiteral(".") : startMap);
    zipfile::Packer p(fs::AbsolutePath(ArchiefNaam(lid), doelMap));
    for (const QString& naam : {DuiBestand(lid), VluBestand(lid)}) {
        // Both entry files must exist. The first one missing ends the work before Write is called,
        // with its name in the message.
        if (!QFileInfo::exists(start.absoluteFilePath(naam))) {
            if (fout) *fout = QStringLiteral("Bestand niet gevonden: ") + naam;
            return false;
        }
        // The second argument is the name within the archive, so the folder of the file does not
        // go into it.
        p.AddFile(start.absoluteFilePath(naam), naam);
    }
    const zipfile::Result r = p.Write();
    if (!r && fout) *fout = r.error;
    return r.ok;
}

}  // namespace competitions

namespace competitions {

// gedraaid is set once the standings are worked out, inzendingGemaakt only after the files are
// written. A return before the reading therefore leaves gedraaid unset, while a failure to write
// still hands back the standings.
TbotbRunUitkomst VoerTbotbUit(const TbotbOpdracht& o) {
    TbotbRunUitkomst r;
    const QString& s = o.seizoen;
    if (s != QLatin1String("2011") && s != QLatin1String("2012") && s != QLatin1String("2013")) {
        core::ShowMessage(QStringLiteral("Regels niet bekend!"));
        return r;
    }
    TbotbInvoer in;
    in.seizoen = s;
    in.lidnummer = o.lidnummer;
    in.niveauNamen = o.niveauNamen;
    if (s == QLatin1String("2013")) {
        const QString naam = QStringLiteral("VerAfd") + s + QStringLiteral(".cfg");
        const QDir start(o.startMap.isEmpty() ? QStringLiteral(".") : o.startMap);
        // The file is extracted only when it is missing, so one that is already there is used as
        // it stands. Whether extraction worked shows in the reading that follows.
        if (!QFileInfo::exists(start.absoluteFilePath(naam))) core::ExtractVerAfdCfg(s);
        const text::ReadResult regels = text::ReadLines(start.absoluteFilePath(naam), text::CodePage::Cp1252);
        if (!regels.ok) {
            core::ShowMessage(QStringLiteral("Het bestand ") + naam + QStringLiteral(" kon niet worden gevonden"));
            return r;
        }
        // The first four characters of the member number are the club, which is what ZoekAfdeling
        // compares with.
        const QString club = o.lidnummer.left(4);
        in.afdeling = ZoekAfdeling(regels.lines, club);
        if (in.afdeling == QLatin1String("00")) {
            core::ShowMessage(QStringLiteral("Het verenigingsnummer ") + club +
                              QStringLiteral(" kon niet worden gevonden in het verenigingsbestand ") + naam);
            return r;
        }
    }
    in.vluchten = LeesTbotbVluchten(o.dataMap, s.toInt());
    in.zoekDuif = TbotbDuivenVan(o.dataMap);
    r.uitkomst = TbotbRun(in);
    r.gedraaid = true;
    const TbotbUitkomst& u = r.uitkomst;
    // The standings are shown all the same; only the entry files wait for a
    // member number that can name them.
    if (s != QLatin1String("2011") && !GeldigLidnummer(o.lidnummer))
        core::ShowMessage(QStringLiteral("Het lidnummer \"") + o.lidnummer +
                          QStringLiteral("\" kan de inzendbestanden geen naam geven: een lidnummer bestaat uit 8 letters of cijfers.") +
                          QStringLiteral("\n\nEr worden geen inzendbestanden gemaakt."));
    if (u.metInzending && u.gekwalificeerd && !u.ontbrekend.isEmpty())
        core::MessageBox(u.ontbrekend.join(u'\n'), QStringLiteral("Ontbrekende gegevens"), core::Icoon::Waarschuwing, core::KnopOk);
    QString fout;
    if (!SchrijfTbotbBestanden(o.startMap, o.lidnummer, u, &fout)) {
        core::ShowMessage(QStringLiteral("Fout bij opslaan") + QStringLiteral("\n\n") + fout);
        return r;
    }
    r.inzendingGemaakt = u.InzendingKlaar();
    return r;
}

}  // namespace competitions

namespace competitions {

void DrukTbotbRapport(print::Canvas& c, const QStringList& rapport, const core::OwnerBlock& e, int startRij) {
    c.SetOrientation(print::Orientation::Portrait);
    c.BeginDoc(QStringLiteral("Veldrinax"));
    // Divides the page into 290 units down and 196 across, so the layout does not depend on the
    // resolution. A row takes 4 units: row 70 starts at 280.
    const double rijEenheid = c.PageHeight() / 290.0;
    const double kolomEenheid = c.PageWidth() / 196.0;
    c.SetFont(print::Font{QStringLiteral("Orator10 BT"), 8, print::fsNone, Qt::black});
    const auto schrijf = [&](int rij, const QString& tekst) {
        c.TextOut(int(10 * kolomEenheid), int(4 * rij * rijEenheid), tekst);
    };
    // The last row that fits above the bottom of the page.
    const int laatsteRij = 70;
    // Used only for text before the first line of "=" signs, such as the single sentence of a
    // report without birds. With startRij 0 that lands on row 5, because the row is raised before
    // printing.
    int rij = startRij + 4;
    bool eersteBlok = true;
    for (const QString& regel : rapport) {
        // This line is not printed itself: it starts a new page, except for the first block, and
        // the owner's address comes in its place.
        if (regel.startsWith(QLatin1String("====="))) {
            if (!eersteBlok) c.NewPage();
            eersteBlok = false;
            schrijf(2, e.naam);
            schrijf(3, e.adres);
            schrijf(4, e.postCode + QStringLiteral("  ") + e.woonplaats);
            schrijf(5, QStringLiteral("Tel.: ") + e.telefoonnr1);
            schrijf(6, QStringLiteral("     ") + e.telefoonnr2);
            if (!e.faxnr.trimmed().isEmpty()) schrijf(7, QStringLiteral("Fax: ") + e.faxnr);
            // The address ends at row 7 at the latest; the next line raises this to 10 and starts
            // there.
            rij = 9;
            continue;
        }
        // A block too long for its page goes on at row 2 of a new one, without the address.
        if (++rij > laatsteRij) {
            c.NewPage();
            rij = 2;
        }
        schrijf(rij, regel);
    }
    c.EndDoc();
}

}  // namespace competitions
