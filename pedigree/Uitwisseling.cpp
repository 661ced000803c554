/*
 * Converts birds between the database table and exchange files made of fixed-width records. On
 * export, VoegStamboomToe walks one bird's ancestors and VoegDuifcodeToe does this for each bird
 * with a given code; both collect into a RecordLijst, which SchrijfW60 writes behind a control
 * record, scrambled with a key. On import, LeesUitwisselBestand chooses the plain or the W60
 * reader by file name, and ImporteerRecords adds the records to the table in one transaction. Both
 * directions share one field table, and must use the same code page for text outside ASCII to
 * survive.
 */
#include "pedigree/Uitwisseling.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "pedigree/VakPrint.h"
#include "platform/db/Dataset.h"
#include "platform/db/Transaction.h"
#include "platform/fs/Replace.h"

namespace pedigree {

const QString kGeenControleRecord =
    QStringLiteral("Het in te lezen W60-bestand bevat geen geldig controle-record aan het begin!");
const QString kFoutBijOpenen = QStringLiteral("Fout bij openen bestand");

namespace {

// Place (from 0) and width of each field of a record.
struct Veld {
    // Counted in bytes of the encoded record, not in characters of a QString.
    int begin, breedte;
};
// The fields join without gaps: each begin is the previous begin plus its width, as in kRing 9 + 7
// = 16 for kRingKort. Widening one field shifts all that follow, and files written before then no
// longer read correctly.
constexpr Veld kOrgan{0, 5}, kJaar{5, 4}, kRing{9, 7}, kRingKort{16, 3}, kNaam{19, 20}, kCodes{39, 10},
    kFokker{49, 20}, kLand{69, 5}, kKleur{74, 20}, kVaderOrgan{94, 5}, kVaderJaar{99, 4}, kVaderRing{103, 7},
    kMoederOrgan{110, 5}, kMoederJaar{115, 4}, kMoederRing{119, 7}, kGeslacht{126, 1}, kOpmerkingen{127, 400},
    kRas{527, 20};

// The scramble's fixed addend.
constexpr quint8 kOptelling = 0x5B;

// Strips spaces only, and only at the end; leading blanks, tabs and no-break spaces stay, which
// QString::trimmed would remove.
QString ZonderStaart(QString s) {
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == QLatin1Char(' ')) --n;
    s.truncate(n);
    return s;
}

// Writes only the bytes the value has, so the record must already hold blanks as padding. The cut
// to the width comes after encoding: a name of 25 bytes loses its last 5 instead of running into
// kCodes.
void Plaats(QByteArray& record, Veld v, const QString& waarde, text::CodePage cp) {
    const QByteArray bytes = text::Encode(waarde, cp).left(v.breedte);
    record.replace(v.begin, bytes.size(), bytes);
}

// Control characters turn into blanks before the end is stripped, so a trailing CR or NUL
// disappears while one in the middle leaves a blank.
QString Lees(const QByteArray& record, Veld v, text::CodePage cp) {
    QString s = text::Decode(record.mid(v.begin, v.breedte), cp);
    for (QChar& c : s)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) c = QLatin1Char(' ');
    return ZonderStaart(s);
}

// A year of the file: four digits as they stand, anything else 1900.
QString JaarOf1900(const QString& jaar) {
    if (jaar.size() != 4) return QStringLiteral("1900");
    // Compared by range because QChar::isDigit also accepts digits of other scripts.
    for (QChar c : jaar)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return QStringLiteral("1900");
    return jaar;
}

// Accented and non-Latin letters do not count, as they would with QChar::isLetterOrNumber.
bool IsAsciiLetterOfCijfer(QChar c) {
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
           (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

// Exactly 8 bytes, the length that the control record check compares: "1234" gets four blanks
// behind it.
QByteArray Sleutel8(const QString& deel) {
    return deel.left(8).toLatin1().leftJustified(8, ' ');
}

// Reads the record the cursor is on, so the result depends on the last search or move in that
// dataset.
QString Tekst(db::Dataset& ds, const char* veld) { return ds.FieldByName(QLatin1String(veld)).AsString(); }

// Carries only the error text, so records read before a refusal are dropped.
UitwisselInhoud Geweigerd(const QString& fout) {
    UitwisselInhoud u;
    u.fout = fout;
    return u;
}

}  // namespace

// ---- Records ------------------------------------------------------------------------------------

QByteArray MaakRecord(const UitwisselDuif& d, text::CodePage cp) {
    QByteArray r(kRecordLengte, ' ');
    Plaats(r, kOrgan, d.organ, cp);
    Plaats(r, kJaar, d.jaar, cp);
    Plaats(r, kRing, d.ring, cp);
    Plaats(r, kRingKort, d.ringKort, cp);
    Plaats(r, kNaam, d.naam, cp);
    Plaats(r, kCodes, d.codes, cp);
    Plaats(r, kFokker, d.fokker, cp);
    Plaats(r, kLand, d.land, cp);
    Plaats(r, kKleur, d.kleur, cp);
    Plaats(r, kVaderOrgan, d.vaderOrgan, cp);
    Plaats(r, kVaderJaar, d.vaderJaar, cp);
    Plaats(r, kVaderRing, d.vaderRing, cp);
    Plaats(r, kMoederOrgan, d.moederOrgan, cp);
    Plaats(r, kMoederJaar, d.moederJaar, cp);
    Plaats(r, kMoederRing, d.moederRing, cp);
    Plaats(r, kGeslacht, d.geslacht, cp);
    // Remark line i has its own slot at kOpmerkingen.begin + i * kOpmerkingBreedte and needs no
    // separator. Missing lines stay blank and surplus ones are left out.
    for (int i = 0; i < kOpmerkingRegels && i < d.opmerkingen.size(); ++i)
        Plaats(r, {kOpmerkingen.begin + i * kOpmerkingBreedte, kOpmerkingBreedte}, d.opmerkingen.at(i), cp);
    Plaats(r, kRas, d.ras, cp);
    return r;
}

// A short record is padded first, so fields beyond its end read as empty.
UitwisselDuif LeesRecord(const QByteArray& record, text::CodePage cp) {
    const QByteArray r = record.left(kRecordLengte).leftJustified(kRecordLengte, ' ');
    UitwisselDuif d;
    d.organ = Lees(r, kOrgan, cp);
    d.jaar = Lees(r, kJaar, cp);
    d.ring = Lees(r, kRing, cp);
    d.ringKort = Lees(r, kRingKort, cp);
    d.naam = Lees(r, kNaam, cp);
    d.codes = Lees(r, kCodes, cp);
    d.fokker = Lees(r, kFokker, cp);
    d.land = Lees(r, kLand, cp);
    d.kleur = Lees(r, kKleur, cp);
    d.vaderOrgan = Lees(r, kVaderOrgan, cp);
    d.vaderJaar = Lees(r, kVaderJaar, cp);
    d.vaderRing = Lees(r, kVaderRing, cp);
    d.moederOrgan = Lees(r, kMoederOrgan, cp);
    d.moederJaar = Lees(r, kMoederJaar, cp);
    d.moederRing = Lees(r, kMoederRing, cp);
    d.geslacht = Lees(r, kGeslacht, cp);
    // Blank lines are added as empty strings too, which keeps each remark line at its own
    // position.
    for (int i = 0; i < kOpmerkingRegels; ++i)
        d.opmerkingen << Lees(r, {kOpmerkingen.begin + i * kOpmerkingBreedte, kOpmerkingBreedte}, cp);
    d.ras = Lees(r, kRas, cp);
    return d;
}

// The wrapped remarks are cut to the line limit before blank lines are dropped, so the room this
// frees goes to the best performances and not to later remarks. With 20 lines, 18 wrapped lines of
// which 3 are blank leave 15, and 5 performance lines still fit.
QStringList UitwisselOpmerkingen(const QString& opmerkingen, const QString& bestePrestaties) {
    QStringList regels;
    const QStringList getoond = WrapRegels(opmerkingen, kOpmerkingBreedte).mid(0, kOpmerkingRegels);
    for (const QString& r : getoond) {
        const QString kaal = ZonderStaart(r);
        if (!kaal.trimmed().isEmpty()) regels << kaal;
    }
    if (!bestePrestaties.isEmpty()) regels << bestePrestaties.split(QLatin1Char('\r'));
    return regels.mid(0, kOpmerkingRegels);
}

// ---- Scramble -----------------------------------------------------------------------------------

Sleutel MaakSleutel(const QByteArray& sleutelTekst) {
    // Padding makes every index below valid for a key shorter than 8 bytes.
    const QByteArray t = sleutelTekst.left(8).leftJustified(8, ' ');
    Sleutel s{};
    for (int j = 1; j <= 8; ++j)
        for (int k = 1; k <= 8; ++k) {
            // Each of the 64 bytes mixes key character j, counted from the front, with character
            // k, counted from the back. For "ABCDEFGH" the first byte uses A (65) and H (72): 2015
            // + 1224 + 7 + 3 = 3249, which is 177 modulo 256.
            const int a = quint8(t.at(j - 1)), b = quint8(t.at(8 - k));
            s[size_t(8 * (j - 1) + k - 1)] = quint8(a * 31 + b * 17 + 7 * j + 3 * k);
        }
    return s;
}

// Adds key byte, position and addend modulo 256: byte 65 at position 0 with key byte 177 gives 65
// + 177 + 0 + 91 = 333, stored as 77. The position counts from the start of the file, so the whole
// file must go through in one call.
QByteArray Versleutel(const QByteArray& bytes, const Sleutel& s) {
    QByteArray uit(bytes.size(), '\0');
    for (qsizetype n = 0; n < bytes.size(); ++n)
        uit[n] = char(quint8(quint8(bytes.at(n)) + s[size_t(n % 64)] + quint8(n) + kOptelling));
    return uit;
}

// Subtracts the same three terms in the same modulo arithmetic, so 77 at position 0 becomes 65
// again. Any change to Versleutel must be mirrored here.
QByteArray Ontsleutel(const QByteArray& bytes, const Sleutel& s) {
    QByteArray uit(bytes.size(), '\0');
    for (qsizetype n = 0; n < bytes.size(); ++n)
        uit[n] = char(quint8(quint8(bytes.at(n)) - s[size_t(n % 64)] - quint8(n) - kOptelling));
    return uit;
}

// Keeps what can stand in a file name and be read back from it: "12-34/5" becomes "12345".
QString LidnummerInNaam(const QString& lidnummer) {
    QString uit;
    for (QChar c : lidnummer)
        if (IsAsciiLetterOfCijfer(c)) uit += c;
    return uit;
}

// SleutelUitNaam skips the 8 letters of "Stamboom" by count, so a prefix of another length breaks
// reading.
QString W60Naam(const QString& lidnummer) {
    return QStringLiteral("Stamboom") + LidnummerInNaam(lidnummer) + QStringLiteral(".W60");
}

// Must equal what SleutelUitNaam gets from W60Naam for the same number: "12-345" gives the file
// Stamboom12345.W60, and both yield "12345" plus three blanks.
QByteArray SleutelTekst(const QString& lidnummer) { return Sleutel8(LidnummerInNaam(lidnummer)); }

// Only the last suffix is dropped and the rest of the name counts. A copy named "Stamboom12345
// (1).W60" gives the key "12345 (1", which no longer matches its control record.
QByteArray SleutelUitNaam(const QString& bestandsnaam) {
    const QString basis = QFileInfo(bestandsnaam).completeBaseName();
    QString deel;
    for (QChar c : basis.mid(8))
        if (c.unicode() < 0x80) deel += c;
        else deel += QLatin1Char('?');
    return Sleutel8(deel);
}

// ---- Record lists -----------------------------------------------------------------------------

bool RecordLijst::Voeg(const QByteArray& record) { return records_.emplace(record.toLower(), record).second; }

// Null means the bird has not been looked up yet. One that was looked up in vain has an entry with
// gevonden false.
const RecordLijst::Bekend* RecordLijst::ZoekBekend(const QString& sleutel) const {
    const auto it = bekend_.find(sleutel);
    return it == bekend_.end() ? nullptr : &it->second;
}

// Hands out the records as first added, not their lower-case keys, which serve to keep out
// duplicates that differ only in letter case. The order is the container's, not that of adding.
std::vector<QByteArray> RecordLijst::Records() const {
    std::vector<QByteArray> uit;
    uit.reserve(records_.size());
    for (const auto& [sleutel, record] : records_) uit.push_back(record);
    return uit;
}

// ---- Files --------------------------------------------------------------------------------------

UitwisselInhoud LeesW60Bytes(const QByteArray& bestand, const QByteArray& sleutelTekst) {
    const QByteArray tekst = Ontsleutel(bestand, MaakSleutel(sleutelTekst));
    // The unscrambled file must begin with the key itself. A wrong key, for instance after
    // renaming the file, spoils this text and is caught here.
    if (tekst.size() < kRecordLengte || tekst.left(8) != sleutelTekst.left(8).leftJustified(8, ' '))
        return Geweigerd(kGeenControleRecord);
    UitwisselInhoud u;
    // Starts behind the control record and steps over each line end without checking it; the last
    // record may therefore lack its line end.
    for (qsizetype begin = kRegelLengte; begin < tekst.size(); begin += kRegelLengte) {
        const QByteArray regel = tekst.mid(begin, kRegelLengte);
        // A last record cut short is a damaged file: nothing of it is taken.
        if (regel.size() < kRecordLengte)
            return Geweigerd(QStringLiteral("Het W60-bestand is beschadigd: het laatste record is onvolledig."));
        u.records.push_back(regel.left(kRecordLengte));
    }
    u.ok = true;
    return u;
}

// Accepts CR, LF or CR LF as line end and brings each line to the record length. An empty line
// becomes a blank record, which ImporteerRecords skips for want of a ring.
UitwisselInhoud LeesPlatBytes(const QByteArray& bestand) {
    UitwisselInhoud u;
    qsizetype begin = 0;
    while (begin < bestand.size()) {
        qsizetype eind = begin;
        while (eind < bestand.size() && bestand.at(eind) != '\r' && bestand.at(eind) != '\n') ++eind;
        u.records.push_back(bestand.mid(begin, std::min<qsizetype>(eind - begin, kRecordLengte))
                                .leftJustified(kRecordLengte, ' '));
        // CR LF is one line end; without this step each such line would be followed by an extra
        // blank record.
        if (eind < bestand.size() && bestand.at(eind) == '\r' && eind + 1 < bestand.size() && bestand.at(eind + 1) == '\n')
            ++eind;
        begin = eind + 1;
    }
    u.ok = true;
    return u;
}

bool IsPlatUitwisselNaam(const QString& bestandsnaam) {
    const QString naam = QFileInfo(bestandsnaam).fileName().toUpper();
    return naam == QStringLiteral("STAMBOOM.W20") || naam == QStringLiteral("STAMBOOM.W50");
}

UitwisselInhoud LeesUitwisselBestand(const QString& pad) {
    const QFileInfo info(pad);
    const bool plat = IsPlatUitwisselNaam(pad);
    if (pad.isEmpty() || (!plat && info.suffix().toUpper() != QStringLiteral("W60"))) return Geweigerd(kFoutBijOpenen);
    if (!info.isFile())
        return Geweigerd(QStringLiteral("Bestand") + QStringLiteral(" ") + pad + QStringLiteral(" ") +
                         QStringLiteral("Niet gevonden"));
    if (info.size() > kMaxUitwisselBestand)
        return Geweigerd(QStringLiteral("Het bestand ") + pad + QStringLiteral(" is te groot om een uitwisselbestand te zijn."));
    QFile f(pad);
    if (!f.open(QIODevice::ReadOnly)) return Geweigerd(kFoutBijOpenen);
    // Asks for one byte over the limit, so a file that grew after the size check is refused rather
    // than silently cut.
    const QByteArray bytes = f.read(kMaxUitwisselBestand + 1);
    if (bytes.size() > kMaxUitwisselBestand)
        return Geweigerd(QStringLiteral("Het bestand ") + pad + QStringLiteral(" is te groot om een uitwisselbestand te zijn."));
    return plat ? LeesPlatBytes(bytes) : LeesW60Bytes(bytes, SleutelUitNaam(pad));
}

// The key must be the one SleutelUitNaam derives from pad, since a reader has only the file name
// to go by.
bool SchrijfW60(const QString& pad, const QByteArray& sleutelTekst, const RecordLijst& lijst, QString* fout) {
    const QByteArray sleutel = sleutelTekst.left(8).leftJustified(8, ' ');
    QByteArray tekst;
    tekst.reserve(qsizetype(lijst.Aantal() + 1) * kRegelLengte);
    // The control record: the key in the first 8 bytes, then blanks up to the record length.
    tekst += sleutel.leftJustified(kRecordLengte, ' ');
    tekst += "\r\n";
    for (const QByteArray& r : lijst.Records()) {
        tekst += r.left(kRecordLengte).leftJustified(kRecordLengte, ' ');
        tekst += "\r\n";
    }
    return fs::WriteReplacing(pad, Versleutel(tekst, MaakSleutel(sleutel)), fs::Durability::Durable, fout);
}

// ---- Export -------------------------------------------------------------------------------------

int VoegStamboomToe(db::Dataset& duiven, const QString& jaar, const QString& organ, const QString& ring,
                    RecordLijst& lijst, text::CodePage cp, const BestePrestatiesBron& beste) {
    struct Pos {
        QString organ, jaar, ring;
    };
    // Five generations: 1 the subject, 2 and 3 the parents, up to 16 to 31. Slot 0 is unused.
    std::array<Pos, 32> pos;
    pos[1] = {organ, jaar, ring};
    int gevonden = 0;
    for (int i = 1; i <= 31; ++i) {
        const Pos& p = pos[size_t(i)];
        bool isJaar = false;
        const int j = p.jaar.toInt(&isJaar);
        // Built from the year as a number, so "2005" and "02005" are the same bird.
        const QString sleutel = QString::number(j) + QLatin1Char('|') + p.organ + QLatin1Char('|') + p.ring;
        RecordLijst::Bekend b;
        // A bird already met, in this pedigree or an earlier one on the same list, is not searched
        // again; the remembered parents let the walk go on.
        if (const RecordLijst::Bekend* al = lijst.ZoekBekend(sleutel)) {
            b = *al;
        } else {
            // FindKey also puts the cursor on the bird whose fields are read below.
            b.gevonden = isJaar && !p.ring.isEmpty() && duiven.FindKey({j, p.organ, p.ring});
            if (b.gevonden) {
                UitwisselDuif d;
                d.organ = Tekst(duiven, "DuifOrgan");
                d.jaar = Tekst(duiven, "DuifJaar");
                d.ring = Tekst(duiven, "DuifRing");
                d.ringKort = Tekst(duiven, "DuifRingKort");
                d.naam = Tekst(duiven, "Duifnaam");
                // Exactly one character per code, a blank for an empty one, so code c stays at
                // place c: A as code 1 and B as code 3 give "A B" and seven blanks.
                for (int c = 1; c <= 10; ++c)
                    d.codes += duiven.FieldByName(QStringLiteral("Duifcode%1").arg(c)).AsString().left(1).leftJustified(1, QLatin1Char(' '));
                d.fokker = Tekst(duiven, "Fokker");
                d.land = Tekst(duiven, "Land");
                d.kleur = Tekst(duiven, "Kleur");
                d.vaderOrgan = b.vaderOrgan = Tekst(duiven, "VaderOrgan");
                d.vaderJaar = b.vaderJaar = Tekst(duiven, "VaderJaar");
                d.vaderRing = b.vaderRing = Tekst(duiven, "VaderRing");
                d.moederOrgan = b.moederOrgan = Tekst(duiven, "MoederOrgan");
                d.moederJaar = b.moederJaar = Tekst(duiven, "MoederJaar");
                d.moederRing = b.moederRing = Tekst(duiven, "MoederRing");
                d.geslacht = Tekst(duiven, "Geslacht");
                d.ras = Tekst(duiven, "Ras");
                d.opmerkingen = UitwisselOpmerkingen(Tekst(duiven, "Opmerkingen"),
                                                     beste ? beste(d.organ, j, d.ring) : QString());
                lijst.Voeg(MaakRecord(d, cp));
            }
            lijst.Onthoud(sleutel, b);
        }
        if (b.gevonden) ++gevonden;
        // Parents of positions 16 to 31 would be 32 to 63, beyond the array.
        if (i > 15) continue;
        if (b.gevonden) {
            pos[size_t(2 * i)] = {b.vaderOrgan, b.vaderJaar, b.vaderRing};
            pos[size_t(2 * i + 1)] = {b.moederOrgan, b.moederJaar, b.moederRing};
        } else {
            // An unknown bird still gets two parent entries. Their empty ring prevents a table
            // search, and their whole branch shares the key "0||".
            pos[size_t(2 * i)] = pos[size_t(2 * i + 1)] = {QString(), QStringLiteral("0"), QString()};
        }
    }
    // Counts filled positions, so an ancestor occurring twice counts twice, and birds already on
    // the list count as well.
    return gevonden;
}

// Needs two datasets: VoegStamboomToe moves the cursor of duiven, which would make this loop lose
// its place if it ran over the same one.
int VoegDuifcodeToe(db::Dataset& zoekRing, db::Dataset& duiven, const QString& code, RecordLijst& lijst,
                    text::CodePage cp, const BestePrestatiesBron& beste, const std::function<void(int)>& voortgang) {
    // Filter and index are cleared so that the loop meets every bird; the earlier settings are not
    // put back.
    zoekRing.Close();
    zoekRing.SetFiltered(false);
    zoekRing.SetFilter({});
    zoekRing.SetIndexName(QString());
    zoekRing.Open();
    const db::ControlsDisabledGuard stil(zoekRing);
    int aantal = 0;
    for (zoekRing.First(); !zoekRing.Eof(); zoekRing.Next()) {
        bool heeft = false;
        for (int c = 1; c <= 10 && !heeft; ++c)
            heeft = zoekRing.FieldByName(QStringLiteral("Duifcode%1").arg(c)).AsString() == code;
        if (!heeft) continue;
        VoegStamboomToe(duiven, Tekst(zoekRing, "DuifJaar"), Tekst(zoekRing, "DuifOrgan"), Tekst(zoekRing, "DuifRing"),
                        lijst, cp, beste);
        // Counts birds carrying the code, not records added to the list.
        ++aantal;
        if (voortgang) voortgang(aantal);
    }
    return aantal;
}

// ---- Import -------------------------------------------------------------------------------------

namespace {

class ImportFout : public std::runtime_error {
public:
    explicit ImportFout(const QString& tekst) : std::runtime_error(tekst.toStdString()) {}
};

// The 20 remark lines, each right-trimmed and followed by CR.
QString OpmerkingenTekst(const QStringList& regels) {
    QString uit;
    // Always writes the full number of CRs, so even empty remarks give a non-empty text, and a
    // later import finds remarks present and leaves them alone.
    for (int i = 0; i < kOpmerkingRegels; ++i) uit += (i < regels.size() ? regels.at(i) : QString()) + QLatin1Char('\r');
    return uit;
}

}  // namespace

ImportUitslag ImporteerRecords(db::Dataset& duiven, const std::vector<QByteArray>& records, text::CodePage cp,
                               const std::function<void(int, int)>& voortgang) {
    ImportUitslag uitslag;
    duiven.CheckBrowseMode();
    // FindKey below searches by year, organisation and ring, so the default index must be active.
    // It stays so afterwards.
    if (!duiven.IndexName().isEmpty()) duiven.SetIndexName(QString());
    const db::ControlsDisabledGuard stil(duiven);
    // Held in an optional so that the catch block can end it before refreshing the dataset.
    std::optional<db::Transaction> tx(std::in_place, std::initializer_list<db::Dataset*>{&duiven});
    const int n = int(records.size());
    try {
        for (int i = 0; i < n; ++i) {
            if (voortgang) voortgang(i + 1, n);
            const UitwisselDuif d = LeesRecord(records[size_t(i)], cp);
            if (d.ring.isEmpty()) {
                ++uitslag.overgeslagen;
                continue;
            }
            // The replaced year is used for searching as well as storing: a record with year "98"
            // is looked up and inserted under 1900.
            const QString jaar = JaarOf1900(d.jaar);
            const bool bestaat = duiven.FindKey({jaar.toInt(), d.organ, d.ring});
            // field name -> value, set only where the bird has none yet
            std::vector<std::pair<QString, QString>> waarden;
            // A field of blanks is empty, as the table sees trailing blanks;
            // other white space (a no-break space) is a value.
            auto leeg = [&](const char* veld) {
                // For a new bird the cursor is not on its record, so the table fields must not be
                // consulted.
                if (!bestaat) return true;
                const QString w = duiven.FieldByName(QLatin1String(veld)).AsString();
                return std::all_of(w.begin(), w.end(), [](QChar c) { return c == QLatin1Char(' '); });
            };
            // Remarks of twenty empty lines are remarks all the same.
            const bool opmerkingenLeeg = !bestaat || duiven.FieldByName(QStringLiteral("Opmerkingen")).AsString().isEmpty();
            auto zet = [&](const char* veld, const QString& waarde) {
                if (leeg(veld) && !waarde.isEmpty()) waarden.emplace_back(QLatin1String(veld), waarde);
            };
            zet("Duifnaam", d.naam);
            zet("Fokker", d.fokker);
            zet("Land", d.land);
            zet("Kleur", d.kleur);
            // A parent is taken whole (organisation, ring and year) when the
            // bird has no ring of that parent yet.
            auto ouder = [&](const QString& rol, const QString& organ, const QString& jaar, const QString& ring) {
                // The ring alone decides: organisation and year follow it even where the table
                // already has them, but an empty organisation in the file replaces nothing.
                if (!leeg(rol == u"Vader" ? "VaderRing" : "MoederRing") || ring.isEmpty()) return;
                waarden.emplace_back(rol + QStringLiteral("Ring"), ring);
                if (!organ.isEmpty()) waarden.emplace_back(rol + QStringLiteral("Organ"), organ);
                waarden.emplace_back(rol + QStringLiteral("Jaar"), JaarOf1900(jaar));
            };
            ouder(QStringLiteral("Vader"), d.vaderOrgan, d.vaderJaar, d.vaderRing);
            ouder(QStringLiteral("Moeder"), d.moederOrgan, d.moederJaar, d.moederRing);
            zet("Geslacht", d.geslacht);
            zet("Ras", d.ras);
            if (opmerkingenLeeg) waarden.emplace_back(QStringLiteral("Opmerkingen"), OpmerkingenTekst(d.opmerkingen));
            if (bestaat) {
                // Reached without values only when the bird already has remarks. It then counts as
                // neither added, supplemented nor skipped.
                if (waarden.empty()) continue;
                duiven.Edit();
                ++uitslag.aangevuld;
            } else {
                duiven.Insert();
                // The key fields are set for new birds only; an existing bird was found by them.
                duiven.FieldByName(QStringLiteral("DuifJaar")).SetAsString(jaar);
                duiven.FieldByName(QStringLiteral("DuifOrgan")).SetAsString(d.organ);
                duiven.FieldByName(QStringLiteral("DuifRing")).SetAsString(d.ring);
                duiven.FieldByName(QStringLiteral("DuifRingKort")).SetAsString(d.ringKort);
                ++uitslag.toegevoegd;
            }
            for (const auto& [veld, waarde] : waarden) duiven.FieldByName(veld).SetAsString(waarde);
            duiven.Post();
            // A dataset still outside Browse after Post has not stored the bird. Throwing here
            // undoes the birds saved before it as well.
            if (duiven.State() != db::DsState::Browse)
                throw ImportFout(QStringLiteral("Duif ") + d.organ + QLatin1Char('-') + jaar + QLatin1Char('-') + d.ring +
                                 QStringLiteral(" kan niet worden opgeslagen."));
        }
        tx->Commit();
    } catch (...) {
        // The open edit is dropped first, then the transaction; the caller gets the exception and
        // no counts.
        if (duiven.Editing()) duiven.Cancel();
        tx.reset();   // rolls back before the cursor reads again
        duiven.Refresh();
        throw;
    }
    return uitslag;
}

}  // namespace pedigree
