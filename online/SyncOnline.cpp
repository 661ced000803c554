/*
 * Builds the exchanges with the online service and acts on the replies. An upload reads a table
 * into DataLines, starts a body with Begin, adds DataPayload and posts it; InterpretReply then
 * reads the reply that the frame still holds, so it must run before the next request, and results
 * gather in RunSummary. The addresses come from SetupEndpoints, which the downloads and checks
 * call themselves before they test them. An update is received under a temporary name and gets its
 * own name only after its signature verified. Afgebroken is the shared flag that stops a run
 * between its requests.
 */
#include "online/SyncOnline.h"

#include <QDate>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>

#include "core/Melding.h"
#include "core/Settings.h"
#include "core/Versie.h"
#include "online/OnlineTekst.h"
#include "online/ReplyInterpreter.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/fs/FindName.h"
#include "platform/fs/PathText.h"
#include "platform/fs/Replace.h"
#include "platform/fs/TempName.h"
#include "platform/fs/WorkNames.h"
#include "platform/net/Handtekening.h"
#include "platform/text/FormatSettings.h"
#include "platform/text/TextFile.h"

namespace online {

namespace {

// Message texts break their lines with a bare CR, and CRCR leaves an empty line between two
// sentences.
const QString CR = QStringLiteral("\r");
const QString CRCR = QStringLiteral("\r\r");
// The installer has this one local name in every edition; InstallerNaam gives the name by which
// the service is asked for it.
constexpr char kInstaller[] = "kvupd9.exe";
// A detached signature is 64 bytes; a reply larger than this is none.
constexpr qint64 kMaxHandtekening = 4096;

// A plain pointer that does not own the service. Whoever sets it must set it back to null before
// that service is destroyed, because the free functions at the end test only for null.
TSyncOnline* gDienst = nullptr;

// The test on 128 matters because isLetterOrNumber also accepts letters such as "é". An empty
// string passes, so this does not check that a number was filled in.
bool LettersEnCijfers(const QString& s) {
    for (const QChar c : s)
        if (!(c.isLetterOrNumber() && c.unicode() < 128)) return false;
    return true;
}

QString Lees(db::Dataset& d, const char* veld) { return d.FieldByName(QLatin1String(veld)).AsString(); }

// Fixed-point with `decimalen` decimals of a value rounded to `precisie`
// significant digits; exponent notation when the whole part needs more.
QString Vast(double waarde, int precisie, int decimalen, QChar separator) {
    // The value is first rounded to its significant digits and only then written with fixed
    // decimals, so digits beyond the precision become zeros. With precision 6 and 2 decimals,
    // 12345.67 becomes 12345.7 and then "12345.70". From a million upward the same precision gives
    // exponent notation: 1234567 becomes "1.23457E+06".
    QString uit;
    if (waarde != 0 && std::fabs(waarde) >= std::pow(10.0, precisie))
        uit = QString::number(waarde, 'E', precisie - 1);
    else
        uit = QString::number(QString::number(waarde, 'g', precisie).toDouble(), 'f', decimalen);
    return uit.replace(u'.', separator);
}

// An edition without a case gives an empty name. DownloadUpdate sends the result as the field
// "bestand", once as it is and once with ".sig" behind it.
QString InstallerNaam(Edition e) {
    switch (e) {
    case Edition::NL: return QStringLiteral("kvupd9nl");
    case Edition::BENL: return QStringLiteral("kvupd9bn");
    case Edition::BEFR: return QStringLiteral("kvupd9bf");
    case Edition::EN: return QStringLiteral("kvupd9en");
    case Edition::DE: return QStringLiteral("kvupd9du");
    case Edition::FR: return QStringLiteral("kvupd9fr");
    case Edition::PL: return QStringLiteral("kvupd9pl");
    default: return {};
    }
}

// The index comes from the host's koptekst callback, and -1 stands for no callback, which ends in
// the default text. Only index 10 looks at the edition: Belgian editions get "Reisduif", the
// others "Postduif".
QString Kopregel(int index, Edition e) {
    switch (index) {
    case 0: return QStringLiteral("Pédigree Pigeon");
    case 1: return QStringLiteral("Stamkaart Reisduif");
    case 2: return QStringLiteral("Stammkarte Taube");
    case 3: return QStringLiteral("Pedigrí de la paloma");
    case 4: return QStringLiteral("Pédigree Pigeon");
    case 5: return QStringLiteral("Pedigree for Pigeon");
    case 6: return QStringLiteral("Galamb törzslapja");
    case 7: return QStringLiteral("Pedigree Colombi");
    case 8: return QStringLiteral("Stamkaart Postduif");
    case 9: return QStringLiteral("Rodovnik Goluba");
    case 10: return IsBelgian(e) ? QStringLiteral("Stamkaart Reisduif") : QStringLiteral("Stamkaart Postduif");
    case 11: return QStringLiteral("Drzewo genealogiczne Golebia Pocztowego");
    default: return QStringLiteral("Stamkaart Postduif");
    }
}

// The developer uploads: one row per table row.
enum class Vorm { Tekst, Datum, Nul, Notities, Vast };
// One column of an uploaded table. The defaults let a plain text column be listed by its name
// alone; decimalen and precisie are read only for Vorm::Vast. The name is a bare pointer, so its
// characters must outlive the Veld.
struct Veld {
    const char* naam;
    Vorm vorm = Vorm::Tekst;
    int decimalen = 0;
    int precisie = 0;
};
// Describes one table upload for UploadTabel: the request kind, the table file, the name of the
// body part that carries the rows, the messages and the columns. The order of velden is the order
// of the values in a data line, so inserting or moving a column shifts every value behind it.
struct Tabel {
    int kind;
    const char* bestand;
    const char* deel;
    const char* sleutel;  // key fields joined by ';'
    int geenRijen;
    const char* gelukt;
    const char* mislukt;
    std::vector<Veld> velden;
};

// Built once, at the first call, and unchanged afterwards, so UploadTabel can keep a pointer to an
// element.
const std::vector<Tabel>& Tabellen() {
    static const std::vector<Tabel> tabellen = [] {
        std::vector<Tabel> t;
        std::vector<Veld> vlu = {{"Vluchtdatum", Vorm::Datum}, {"Vluchtcode"}, {"Losplaats"}, {"Afstand", Vorm::Vast, 3, 7},
                                 {"Windrichting"}, {"Windomschrijving"}, {"Weer"}, {"Temperatuur"}};
        // Owns the characters of the numbered column names, since Veld holds only pointers. It is
        // static so that they live as long as the table list. When the list grows, the byte arrays
        // move but their characters stay where they are, so pointers handed out earlier remain
        // valid.
        static QList<QByteArray> namen;
        const auto naam = [](const QString& s) {
            namen.append(s.toLatin1());
            return namen.last().constData();
        };
        // Adds AantalDuiven1 to AantalDuiven16 between the fixed columns.
        for (int n = 1; n <= 16; ++n) vlu.push_back({naam(QStringLiteral("AantalDuiven%1").arg(n))});
        vlu.insert(vlu.end(), {{"Notities", Vorm::Notities}, {"Afstand_Miles"}, {"Afstand_Yards"}});
        t.push_back({kVluchten, "VLUCHTEN.db", "Vluchten", "Vluchtdatum;Vluchtcode", 3, "Uploaden vluchten is voltooid",
                     "Uploaden vluchten mislukt!", vlu});
        std::vector<Veld> pr = {{"DuifJaar"}, {"DuifOrgan"}, {"DuifRing"}, {"Vluchtdatum", Vorm::Datum}, {"Vluchtcode"},
                                {"Snelheid", Vorm::Vast, 3, 7}, {"Opmerking"}};
        // The four columns of one number stay together: Prijs1, Punten1, PresPunten1,
        // PuntenExtra1, then Prijs2 and so on, which makes 64 values in this order.
        for (int n = 1; n <= 16; ++n) {
            pr.push_back({naam(QStringLiteral("Prijs%1").arg(n))});
            pr.push_back({naam(QStringLiteral("Punten%1").arg(n)), Vorm::Vast, 2, 8});
            pr.push_back({naam(QStringLiteral("PresPunten%1").arg(n))});
            pr.push_back({naam(QStringLiteral("PuntenExtra%1").arg(n)), Vorm::Vast, 2, 8});
        }
        pr.insert(pr.end(), {{"KlasseringsPerc", Vorm::Vast, 2, 4}, {"BesteNiv"}, {"Getekende"}, {"KloktijdDatum", Vorm::Datum},
                             {"KloktijdUur"}, {"KloktijdMin"}, {"KloktijdSec"}});
        t.push_back({kPrestaties, "PRESTATS.DB", "Prestats", "DuifJaar;DuifOrgan;DuifRing;Vluchtdatum;Vluchtcode", 4,
                     "Uploaden prestaties is voltooid", "Uploaden prestaties mislukt!", pr});
        t.push_back({kKoppels, "Koppels.DB", "Koppels", "Jaar;Baknr;Koppelnr", 5, "Uploaden koppels is voltooid",
                     "Uploaden koppels mislukt!",
                     {{"Jaar"}, {"Baknr"}, {"Koppelnr"}, {"VaderJaar"}, {"VaderOrgan", Vorm::Nul}, {"VaderRing", Vorm::Nul},
                      {"MoederJaar"}, {"MoederOrgan", Vorm::Nul}, {"MoederRing", Vorm::Nul}, {"Koppeldatum", Vorm::Datum},
                      {"Ras"}, {"Selectie"}}});
        t.push_back({kKweek, "Kweek.db", "Kweek", "Jaar;Baknr;Koppelnr;Rondenr", 6, "Uploaden kweekgegevens voltooid",
                     "Uploaden kweekgegevens mislukt!",
                     {{"Jaar"}, {"Baknr"}, {"Koppelnr"}, {"Rondenr"}, {"Jong1Jaar"}, {"Jong1Organ", Vorm::Nul},
                      {"Jong1Ring", Vorm::Nul}, {"Ei1Datum", Vorm::Datum}, {"Jong2Jaar"}, {"Jong2Organ", Vorm::Nul},
                      {"Jong2Ring", Vorm::Nul}, {"Ei2Datum", Vorm::Datum}, {"JongenDatum", Vorm::Datum}, {"Opmerking"}}});
        return t;
    }();
    return tabellen;
}

// Gives one column of the current record as text. A column that the table does not have and a null
// value both give an empty string, so the data line keeps its place for the value.
QString VeldTekst(db::Dataset& d, const Veld& v, const QString& sep) {
    db::Field* f = d.FindField(QLatin1String(v.naam));
    if (!f || f->IsNull()) return {};
    const text::FormatSettings& fs = text::GetFormatSettings();
    switch (v.vorm) {
    // Day, month and year are formatted apart and joined with the separator from the format
    // settings, so the separator can never be read as a part of a Qt date pattern.
    case Vorm::Datum: {
        const QDate dt = f->AsDate();
        const QString s(fs.dateSeparator);
        return dt.toString(QStringLiteral("dd")) + s + dt.toString(QStringLiteral("MM")) + s + dt.toString(QStringLiteral("yyyy"));
    }
    case Vorm::Nul: return FillLeadingZeros(f->AsString());
    case Vorm::Notities: return JoinLines(f->AsString().left(1000));
    // The decimal separator comes from the file format settings, not from the settings that supply
    // the date separator above. Afstand, with precision 7 and 3 decimals, turns 523.4567 into
    // 523.457 with that separator.
    case Vorm::Vast: return Vast(f->AsFloat(), v.precisie, v.decimalen, text::FileFormatSettings().decimalSeparator);
    default: return f->AsString();
    }
}

}  // namespace

// ---- Settings keys

QString sleutel::Script(int kind) {
    // Related kinds share one script setting: 6 uses that of 4, 8 that of 7 and 13 that of 12.
    // Kind 13 therefore reads "OnlineScript12", while a kind such as 14 reads its own
    // "OnlineScript14".
    const int basis = kind == kPrestatieDatum ? kPrestatiebestand : kind == kUpdate ? kVersie : kind == kBackup ? kBackupLijst : kind;
    return QStringLiteral("OnlineScript%1").arg(basis);
}

// Unlike Script, each kind has its own key here: kind 8 reads "OnlineExtra8" although it shares
// its script with kind 7.
QString sleutel::Extra(int kind) { return QStringLiteral("OnlineExtra%1").arg(kind); }

// The Belgian editions follow their language: BENL shares the key of NL and BEFR that of FR.
// Editions without a case of their own use the international key.
QString sleutel::Site(Edition e) {
    switch (e) {
    case Edition::NL:
    case Edition::BENL: return QStringLiteral("OnlineSiteNL");
    case Edition::DE: return QStringLiteral("OnlineSiteDE");
    case Edition::FR:
    case Edition::BEFR: return QStringLiteral("OnlineSiteFR");
    case Edition::PL: return QStringLiteral("OnlineSitePL");
    default: return QStringLiteral("OnlineSiteINT");
    }
}

// ---- Clean-up

void DeleteTempFiles() {
    // Work files and logs by exact name, without wildcards; a new work file must be added here to
    // be cleaned up. The names are looked up in the folder that is current at the time of the
    // call, and each match is removed.
    static const char* const kNamen[] = {
        "tst", "tstBck", "tstBck1", "tstBck2", "tst0", "tstdc", "tstdc1", "tst1", "tstDV", "tstPDDat", "tstVXVersie",
        "tstUpdVersie", "tstPD", "tst1.csv", "tstVlu", "tstPres", "tstKoppels", "tstKweek", "UploadFotos.log",
        "DlPdDatum.log", "DlVxVersie.log", "UploadDuiven.log", "UploadDuifcodes.log", "UploadNaw.log",
        "UploadInstellingen.log", "UploadBCK.log", "ZoekBCK.log", "DownloadBCK.log", "UploadVluchten.log",
        "UploadPrestats.log", "UploadKoppels.log", "UploadKweek.log"};
    const QDir map = QDir::current();
    for (const char* naam : kNamen)
        for (const QString& b : fs::NamesLike(map.path(), QLatin1String(naam))) QFile::remove(map.filePath(b));
}

// The setting holds the public key as base64 text, and the result is its raw bytes. Without
// settings, or with an empty setting, the key is empty.
QByteArray UpdateSleutel(const TSettingsFile* settings) {
    return QByteArray::fromBase64(
        (settings ? settings->ReadString(QLatin1String(sleutel::kUpdateSleutel)) : QString()).trimmed().toLatin1());
}

// Checks the installer against the file with the same name plus ".sig". fout may be null here, and
// receives the reason when the installer is not an ordinary file.
bool InstallerGeldig(const QString& installer, const QByteArray& updateSleutel, QString* fout) {
    if (!QFileInfo(installer).isFile()) {
        if (fout) *fout = QStringLiteral("geen installatiebestand");
        return false;
    }
    QFile s(installer + QStringLiteral(".sig"));
    // A signature file that cannot be opened gives empty bytes, which go to the verifier like any
    // other signature. The limit keeps a wrongly large file out of memory.
    const QByteArray handtekening = s.open(QIODevice::ReadOnly) ? s.read(kMaxHandtekening) : QByteArray();
    return net::VerifieerEd25519Bestand(installer, handtekening, updateSleutel, fout);
}

namespace {

// The installer and signature an update replaced, on the program's list of
// work names.
[[maybe_unused]] const fs::KnownWorkName kOudBekend[] = {fs::KnownWorkName("kvupd9.exe.oud"),
                                                         fs::KnownWorkName("kvupd9.exe.sig.oud")};

}  // namespace

// Works on the current folder and its "Tmp" subfolder. The key is a parameter, so the clean-up can
// run without a TSyncOnline object.
void OpruimenOnderbrokenDownloads(const QByteArray& updateSleutel) {
    const QDir map = QDir::current();
    // The temporary names of the downloads (TTijdelijkBestand), also of the
    // signature file of earlier versions, but not those of a download that
    // another program in this folder still runs.
    for (const char* doel : {"kvupd9.exe", "kvupd9.exe.sig", "Pluvak9Cloud.BCK"}) RuimTijdelijkeOp(map.path(), QLatin1String(doel));
    // Replaced installers go without a check, since only the file under the installer's own name
    // can still be of use.
    for (const char* oud : {"kvupd9.exe.oud", "kvupd9.exe.sig.oud"})
        for (const QString& b : fs::NamesLike(map.path(), QLatin1String(oud))) QFile::remove(map.filePath(b));
    // An installer is kept only when it verifies against the signature
    // beside it; the signature goes with it.
    for (const QString& b : fs::NamesLike(map.path(), QLatin1String(kInstaller))) {
        const QString installer = map.filePath(b);
        QString fout;
        // A valid installer stays together with its signature. For one that fails, both files go,
        // so that its signature cannot end up beside a later installer.
        if (InstallerGeldig(installer, updateSleutel, &fout)) continue;
        qWarning().noquote() << "online: an installer that does not verify goes:" << fout;
        QFile::remove(installer);
        QFile::remove(installer + QStringLiteral(".sig"));
    }
    // The results files under "Tmp".
    for (const QString& tmp : fs::NamesLike(map.path(), QStringLiteral("Tmp"), fs::Entries::All))
        RuimTijdelijkeOp(map.filePath(tmp), QStringLiteral("*"));
}

// ---- Helpers for the data lines

QStringList WoordTerugloop(const QString& tekst, int breedte) {
    // Breaks text into lines of at most breedte characters, at a space where there is one. breedte
    // must be at least 1: with 0 the cut would take nothing and the remainder would never get
    // shorter. Text without a line break and without content gives one empty line.
    QString t = tekst;
    // CR LF must be replaced first; otherwise its CR would become a line end of its own and every
    // break would count twice.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    QStringList uit;
    const QStringList alineas = t.split(u'\n');
    for (qsizetype a = 0; a < alineas.size(); ++a) {
        // A line break at the very end of the text leaves an empty last paragraph, which is
        // dropped. Empty paragraphs in between are kept as empty lines.
        if (a == alineas.size() - 1 && alineas[a].isEmpty() && a > 0) break;
        QString rest = alineas[a];
        if (rest.isEmpty()) {
            uit << QString();
            continue;
        }
        while (!rest.isEmpty()) {
            if (rest.size() <= breedte) {
                uit << rest;
                break;
            }
            // The search starts at index breedte, one past the last character that fits, so a word
            // that fills the line exactly is kept whole. With width 5, "een twee" is cut at index
            // 3 into "een" and "twee"; "appel ei" is cut at index 5 and gives "appel" and "ei".
            qsizetype knip = rest.lastIndexOf(u' ', breedte);
            // No space within the width, or only one at the start, means cutting through the word
            // at the full width. A cut at 0 would add an empty line without taking any character
            // of the word.
            if (knip <= 0) knip = breedte;
            uit << rest.left(knip).trimmed();
            // The space at the cut stays at the front of the remainder, so leading spaces are
            // removed before the next round.
            rest = rest.mid(knip);
            while (rest.startsWith(u' ')) rest.remove(0, 1);
        }
    }
    return uit;
}

QString Bedrag(double waarde, QChar separator) { return Vast(waarde, 6, 2, separator); }

namespace {

// The pigeon table's fields, looked up once for a whole build.
class Kolommen {
public:
    // Keeps only a reference, so the dataset must outlive this object. The fields are remembered
    // rather than their values: each read gives the value of the record that the cursor stands on.
    explicit Kolommen(db::Dataset& d) : d_(d) {}
    const db::Field& operator()(const char* naam) {
        // Compares the pointers, not the characters. In a loop over records each call passes the
        // same literal again and is found; an equal name at another address is only looked up once
        // more and gives the same field. The names must therefore stay in memory, as literals do.
        for (const auto& [n, f] : velden_)
            if (n == naam) return *f;
        db::Field& f = d_.FieldByName(QLatin1String(naam));
        velden_.emplace_back(naam, &f);
        return f;
    }
    QString Tekst(const char* naam) { return (*this)(naam).AsString(); }

private:
    db::Dataset& d_;
    std::vector<std::pair<const char*, db::Field*>> velden_;
};

const char* const kCodes[] = {"Duifcode1", "Duifcode2", "Duifcode3", "Duifcode4", "Duifcode5",
                              "Duifcode6", "Duifcode7", "Duifcode8", "Duifcode9", "Duifcode10"};

// Builds one data line of 72 values whose meaning lies in their position only. Nothing may be left
// out when it is empty, and a value added in the middle shifts the rest. The caller hands over the
// remarks already wrapped; past the twentieth they are ignored.
QString DuifRegelUit(Kolommen& k, const QString& klant, const QString& lid, const QStringList& opmerkingen, int nummer,
                     const QString& sep, QChar decimaal) {
    QStringList v;
    // The values are 7 for the pigeon itself, 10 codes, 9 for origin and parents, 2 for sex and
    // breed, 20 remarks, 1 for the notes and 23 after them: 72 together.
    v.reserve(72);
    const QString organ = FillLeadingZeros(k.Tekst("DuifOrgan")), jaar = k.Tekst("DuifJaar"),
                  ring = FillLeadingZeros(k.Tekst("DuifRing"));
    const QString ringTekst = RingText(organ, jaar, ring);
    const QString vOrgan = FillLeadingZeros(k.Tekst("VaderOrgan")), vJaar = k.Tekst("VaderJaar"),
                  vRing = FillLeadingZeros(k.Tekst("VaderRing"));
    const QString mOrgan = FillLeadingZeros(k.Tekst("MoederOrgan")), mJaar = k.Tekst("MoederJaar"),
                  mRing = FillLeadingZeros(k.Tekst("MoederRing"));
    // Dates in this line are always yyyy-MM-dd, whatever the format settings say, and a null date
    // is an empty value. The table uploads use VeldTekst instead, with day first.
    const auto datum = [&k](const char* veld) {
        const db::Field& f = k(veld);
        return f.IsNull() ? QString() : f.AsDate().toString(QStringLiteral("yyyy-MM-dd"));
    };
    v << klant + ringTekst << lid << organ << jaar << ring << k.Tekst("DuifRingKort") << k.Tekst("Duifnaam");
    for (const char* c : kCodes) v << k.Tekst(c);
    v << k.Tekst("Fokker") << k.Tekst("Land") << k.Tekst("Kleur") << vOrgan << vJaar << vRing << mOrgan << mJaar << mRing;
    v << k.Tekst("Geslacht") << k.Tekst("Ras");
    // Fills up to twenty places, so that three remarks are followed by seventeen empty values and
    // the notes always come at the same position.
    for (int i = 0; i < 20; ++i) v << (i < opmerkingen.size() ? opmerkingen[i] : QString());
    // Escapes the 48 values gathered so far. The notes are added after this step because
    // JoinMemoLines receives the separator itself; escaping them here as well would treat them
    // twice.
    for (QString& s : v) s = EscapeField(s, sep);
    v << JoinMemoLines(k.Tekst("Notities").left(1000), sep);
    // Marks the first value after the notes, so that the second escaping round starts there and
    // leaves the notes and the values before them alone.
    const qsizetype eerste = v.size();
    v << DashToUnderscore(k.Tekst("Afbeelding")) << k.Tekst("GekochtVan") << k.Tekst("VerkochtAan") << datum("Aankoopdatum")
      << datum("Verkoopdatum") << Bedrag(k("Aankoopbedrag").AsFloat(), decimaal) << Bedrag(k("Verkoopbedrag").AsFloat(), decimaal)
      << k.Tekst("AankoopOrdernr") << k.Tekst("VerkoopOrdernr") << k.Tekst("AankoopOrderCode") << k.Tekst("VerkoopOrderCode")
      << k.Tekst("Baknr") << k.Tekst("Dad") << QString::number(k("KleurVoorgrond").AsInteger())
      << QString::number(k("KleurAchtergrond").AsInteger()) << Bedrag(k("Handelswaarde").AsFloat(), decimaal) << k.Tekst("Selectie")
      << ringTekst << RingText(vOrgan, vJaar, vRing) << RingText(mOrgan, mJaar, mRing) << klant << QString::number(nummer)
      << k.Tekst("Bak");
    for (qsizetype i = eerste; i < v.size(); ++i) v[i] = EscapeField(v[i], sep);
    return v.join(sep);
}

}  // namespace

QString DuifRegel(db::Dataset& d, const QString& klant, const QString& lid, const QStringList& opmerkingen, int nummer,
                  const QString& sep, QChar decimaal) {
    // For a single record: the column cache is made anew in each call. ExporteerDuiven calls
    // DuifRegelUit itself with one cache for all its records.
    Kolommen k(d);
    return DuifRegelUit(k, klant, lid, opmerkingen, nummer, sep, decimaal);
}

// ---- The service

namespace {

// A read-only cursor of the service's own on a table of the data location.
std::unique_ptr<db::Dataset> OpenTabel(const QString& map, const QString& naam) {
    // The dataset is named after the table up to the first dot, so "Duiven.db" gives "tbDuiven".
    // Location, table and read-only mode are set before Open. The caller owns the cursor and
    // closes it by letting it go.
    auto d = std::make_unique<db::Dataset>(QStringLiteral("tb") + naam.section(u'.', 0, 0));
    d->SetDatabaseName(map);
    d->SetTableName(naam);
    d->SetReadOnly(true);
    d->Open();
    return d;
}

}  // namespace

TSyncOnline::TSyncOnline() {
    // The callback of the environment is looked up at each call, so the host may set or change it
    // after construction. The lambda holds this, so the object must stay at its address while its
    // frame is in use.
    frame.tussendoor = [this] {
        if (omgeving.tussendoor) omgeving.tussendoor();
    };
}

// Encodes text for a body part in the code page of the edition. One character outside ASCII is
// enough to send the whole string through the encoder.
QByteArray TSyncOnline::Tekst8(const QString& s) const {
    // Plain ASCII is the same bytes in every code page of the editions.
    for (const QChar c : s)
        if (c.unicode() >= 0x80) return text::Encode(s, EditionCodePage(editie));
    return s.toLatin1();
}

// True only when the marker file is in the current folder and the owner's member number is in the
// comma-separated list of the settings. The file alone has no effect. The owner must be up to date
// before the call, which is why the callers refresh it first.
bool TSyncOnline::OntwikkelaarMarker(const QString& bestand) const {
    if (!settings || fs::NamesLike(QDir::currentPath(), bestand).isEmpty()) return false;
    const QStringList nummers = settings->ReadString(QLatin1String(sleutel::kOntwikkelaars)).split(u',', Qt::SkipEmptyParts);
    const QString lid = eigenaar.lidnummer.trimmed();
    if (lid.isEmpty()) return false;
    for (const QString& n : nummers)
        if (n.trimmed() == lid) return true;
    return false;
}

void TSyncOnline::FormActivate() {
    if (eigenaarBron) eigenaar = eigenaarBron();
    // Only switches test mode on: once set, it is not reset here when the marker file is gone.
    if (OntwikkelaarMarker(QStringLiteral("Testing.cfg"))) TestMode = true;
    SetupEndpoints();
}

// Reads the owner and both addresses again, so changed settings take effect at the next call. It
// also resets the display: the counter goes to 0 of 0 and the photo button is switched off, until
// UploadDuiven finds photos again.
void TSyncOnline::SetupEndpoints() {
    if (eigenaarBron) eigenaar = eigenaarBron();
    const auto lees = [this](const char* k) { return settings ? settings->ReadString(QLatin1String(k)).trimmed() : QString(); };
    bool testServer = false;
    if (OntwikkelaarMarker(QStringLiteral("TestServer.cfg"))) {
        const QStringList namen = fs::NamesLike(QDir::currentPath(), QStringLiteral("TestServer.cfg"));
        const text::ReadResult r = text::ReadLines(namen.value(0), EditionCodePage(editie));
        // The first line of the marker file is the address of the test server. When it is blank
        // the user is told and the address comes from the settings; in both cases the test label
        // is shown.
        if (!r.lines.isEmpty() && !r.lines.first().trimmed().isEmpty()) {
            BaseAddress = r.lines.first().trimmed();
        } else {
            core::ShowMessage(QStringLiteral("Bestand TestServer.cfg is leeg!"));
            BaseAddress = lees(sleutel::kTestAdres);
        }
        testServer = true;
    } else {
        BaseAddress = lees(sleutel::kBasisAdres);
    }
    // The marker file replaces BaseAddress only. Downloads keep using the address from the
    // settings, also on a test server.
    downloadAdres_ = lees(sleutel::kDownloadAdres);
    if (omgeving.testServerLabel) omgeving.testServerLabel(testServer);
    if (settings) BestePrestatiesToevoegen = settings->ReadBool(QStringLiteral("BestePrestatiesNaarOpmerkingen"));
    if (omgeving.teller) omgeving.teller(0, 0);
    if (omgeving.fotoKnop) omgeving.fotoKnop(false);
}

// Uploads and downloads have addresses of their own, so a service can be set up for one and not
// for the other. The caller must pass the direction that matches its request kind in Url.
bool TSyncOnline::IsIngesteld(bool download, bool melden) const {
    return download ? AdresIngesteld(downloadAdres_, sleutel::kDownloadAdres, melden)
                    : AdresIngesteld(BaseAddress, sleutel::kBasisAdres, melden);
}

bool TSyncOnline::AdresIngesteld(const QString& adres, const char* sleutel, bool melden) const {
    if (!adres.isEmpty()) return true;
    if (melden)
        core::MessageBox(QStringLiteral("De online dienst is niet ingesteld.") + CRCR +
                             QStringLiteral("Het adres van de dienst ontbreekt in de instellingen (") + QLatin1String(sleutel) +
                             QStringLiteral(")."),
                         QStringLiteral("Online dienst"), core::Icoon::Stop);
    return false;
}

QString TSyncOnline::Url(int kind) const {
    // The kinds that fetch something go to the download address; the upload of a backup, kind 11,
    // goes to BaseAddress although listing and fetching backups do not.
    const bool download = kind == kPrestatiebestand || kind == kPrestatieDatum || kind == kVersie || kind == kUpdate ||
                          kind == kBackupLijst || kind == kBackup;
    const QString basis = download ? downloadAdres_ : BaseAddress;
    // Address and script are joined as they are, so a slash between them must be part of one of
    // the two settings. Without settings the address alone remains.
    return basis + (settings ? settings->ReadString(sleutel::Script(kind)).trimmed() : QString());
}

// Besides going into the body, the member number becomes the file name of the results file in
// PrestatiebestandPad. With letters and digits only, it cannot contain a folder separator or a
// dot. Empty numbers pass.
bool TSyncOnline::NummersGeldig(bool melden) const {
    if (LettersEnCijfers(eigenaar.klantnummer.trimmed()) && LettersEnCijfers(eigenaar.lidnummer.trimmed())) return true;
    if (melden)
        core::MessageBox(QStringLiteral("Het klantnummer en het lidnummer mogen alleen letters en cijfers bevatten.") + CRCR +
                             QStringLiteral("Er is niets verstuurd."),
                         QStringLiteral("Online dienst"), core::Icoon::Stop);
    return false;
}

// Starts the body with the parts that the requests have in common and returns it for the caller to
// extend. The customer number comes first, the member number only for kinds that ask for it, then
// the version.
TBody TSyncOnline::Begin(int kind, bool metLidnummer, const QString& versie) const {
    TBody b;
    b.WriteFieldPart("Klantnummer", Tekst8(eigenaar.klantnummer.trimmed()));
    if (metLidnummer) b.WriteFieldPart("NPOLidnummer", Tekst8(eigenaar.lidnummer.trimmed()));
    b.WriteFieldPart("Versie", versie.toLatin1());
    return b;
}

Uitkomst TSyncOnline::Stuur(int kind, const TBody& body) { return StuurNaar(kind, Url(kind), body); }

// Wraps one request in the status display. An empty doel keeps the reply in memory; otherwise it
// goes to that file after the check by keur. The call returns only when the request has ended, but
// window messages may be handled meanwhile.
Uitkomst TSyncOnline::StuurNaar(int kind, const QString& url, const TBody& body, const QString& doel,
                                const TRequestFrame::Keuring& keur) {
    const QString status = settings ? settings->ReadString(QLatin1String(sleutel::kStatusTekst)) : QString();
    if (omgeving.status) omgeving.status((status.isEmpty() ? QStringLiteral("Verbinden met de online dienst") : status) +
                                             QStringLiteral(" ..."), true);
    Uitkomst u = doel.isEmpty() ? frame.Post(kind, url, body) : frame.PostNaarBestand(kind, url, body, doel, keur);
    if (omgeving.status) omgeving.status(QString(), false);
    // Passes a cancelled request on to the run it belongs to. The flag is only set here, never
    // cleared: the start of a run or check does that. Requests sent straight through frame do not
    // pass here.
    if (u.afgebroken) Afgebroken = true;
    return u;
}

// A cause from the layers below ("er loopt nog een ander verzoek") as a
// sentence of the message.
static QString Zin(QString oorzaak) {
    // The test for empty is needed because the first character is written in place.
    if (!oorzaak.isEmpty()) oorzaak[0] = oorzaak[0].toUpper();
    return oorzaak;
}

// A reply that came but did not arrive whole (too slow, cut, over its cap,
// not written, no HTTP, sent on elsewhere) is told in the network layer's
// own words; a failed look-up or connection keeps the service's status and
// its advice.
static QString OorzaakTekst(const Uitkomst& u) {
    // An empty result tells the caller to show the status code instead. That also holds for a
    // whole reply with an error status such as 500, where fout is Geen.
    switch (u.fout) {
    case net::Antwoord::Fout::TimeOut:
    case net::Antwoord::Fout::Onvolledig:
    case net::Antwoord::Fout::TeGroot:
    case net::Antwoord::Fout::Bestand:
    case net::Antwoord::Fout::GeenHttp:
    case net::Antwoord::Fout::KopTeGroot:
    case net::Antwoord::Fout::Doorverwezen:
    case net::Antwoord::Fout::TeVaakDoorverwezen: break;
    default: return {};
    }
    return Zin(u.oorzaak);
}

// The order of the tests decides the message. A cancelled request shows nothing; status 0 means
// the frame refused the request, so there is no code to show; a broken transfer shows its cause
// instead of the 404 it also carries. The rest shows the code: 500 gives "Foutcode: 500", and 404
// adds the advice in controleer.
void TSyncOnline::ToonFout(const QString& tekst, const Uitkomst& u, const QString& caption, const QString& controleer) const {
    if (u.afgebroken) return;
    if (u.status == 0) {
        core::MessageBox(tekst + CRCR + Zin(u.oorzaak), caption, core::Icoon::Stop);
        return;
    }
    if (const QString oorzaak = OorzaakTekst(u); !oorzaak.isEmpty()) {
        core::MessageBox(tekst + CRCR + oorzaak, caption, core::Icoon::Stop);
        return;
    }
    QString t = tekst + CRCR + QStringLiteral("Foutcode: ") + QString::number(u.status);
    if (u.status == 404) t += CRCR + controleer;
    core::MessageBox(t, caption, core::Icoon::Stop);
}

void TSyncOnline::VoegToe(const QString& regel) { RunSummary += regel + CRCR; }

// Judges the last reply from the lines and the kind that the frame still holds, and shows the
// message that belongs to the code. An accepted reply gives 0, also when it announced a results
// file; 7000 is returned unchanged after the update was handled, and -1 means that no confirmation
// was found.
int TSyncOnline::InterpretReply(int toonMelding) {
    const Scan s = ScanReply(frame.DocumentRegels(), frame.RequestKind, editie);
    int code = s.code;
    if (const auto m = MeldingVoorCode(code, frame.RequestKind, editie, eigenaar.klantnummer, eigenaar.lidnummer, toonMelding))
        core::MessageBox(m->tekst, m->caption, core::Icoon::Stop);
    // An update reply is judged only by whether it is a program file: what
    // it may announce (a version, a results file) starts nothing.
    const bool handelen = frame.RequestKind != kUpdate;
    if (code == 6000) {
        // An announced results file is not an error, so the result becomes 0 before the questions
        // below. Every way out of this branch then reports success, also when the user declines or
        // the import fails.
        code = 0;
        if (!handelen) return code;
        const QString d = PBDatum(s.regel);
        if (d.isEmpty()) return code;
        const text::ReadResult r = text::ReadLines(QStringLiteral("PrestDatum.cfg"), text::CodePage::Cp1252);
        // Without a stored line this is empty, and any date found counts as newer. The two are
        // compared as text, so they must be written in the same form.
        const QString opgeslagen = r.lines.value(0);
        if (d > opgeslagen &&
            core::MessageBox(QStringLiteral("Er is een nieuw prestatie-bestand voor u gevonden ") + CR +
                                 QStringLiteral("op Veldrinax-Cloud") + CRCR + QStringLiteral("Wilt u deze nu downloaden?"),
                             QStringLiteral("Nieuw prestatiebestand"), core::Icoon::Geen, core::KnopJa | core::KnopNee) == core::mrYes) {
            // The date is kept only when the import went through, so a
            // failed import offers the file again at the next check.
            if (omgeving.importeerPrestatiebestand && omgeving.importeerPrestatiebestand())
                text::WriteLinesAtomic(QStringLiteral("PrestDatum.cfg"), {d}, text::CodePage::Cp1252);
        }
    } else if (code == 7000 && handelen) {
        const QString v = VersieUitRegel(s.regel);
        const QString c = EigenVersie();
        // A version that is equal or older is passed over in silence. The user is told of a newer
        // one but is not asked; CheckForUpdate is the path that asks.
        if (IsNieuwer(v, c)) {
            const Taal t = MeldingTaal(editie);
            QString tekst;
            switch (t) {
            case Taal::NL:
                tekst = QStringLiteral("Uw huidige versie van Veldrinax is ") + c + CRCR + QStringLiteral("Online beschikbare update is: ") +
                        v + CRCR + QStringLiteral("Uw programma zal nu worden geupdate.");
                break;
            case Taal::DE:
                tekst = QStringLiteral("Ihre aktuelle Version von Veldrinaxm ist ") + c + CRCR +
                        QStringLiteral("Version online verfügbar ist: ") + v + CRCR + QStringLiteral("Ihr Programm wird jetzt aktualisiert.");
                break;
            case Taal::FR:
                tekst = QStringLiteral("Votre version actuelle de Veldrinax est ") + c + CRCR +
                        QStringLiteral("La mise à jour disponible en ligne est: ") + v + CRCR +
                        QStringLiteral("Votre programme sera maintenant mis à jour.");
                break;
            default:
                tekst = QStringLiteral("Your current version of Veldrinax is ") + c + CRCR + QStringLiteral("Version available online is: ") +
                        v + CRCR + QStringLiteral("Your program will now be updated.");
            }
            core::ShowMessage(tekst);
            // This sends new requests through the same frame and so replaces the reply being
            // judged here. That does no harm because code, version and line were copied before.
            // The update reply is judged by this same method, but handelen is false for its kind,
            // so it cannot start a second round.
            DownloadUpdate();
        }
    }
    return code;
}

// ---- Upload run

void TSyncOnline::UploadRun() {
    RunSummary.clear();
    Afgebroken = false;
    if (!IsIngesteld(false) || !NummersGeldig()) return;
    if (UploadenAdresGegevens) UploadNaw();
    if (Afgebroken) return;
    // The codes follow only when UploadDuiven returns true, which it also does for an empty pigeon
    // table and for status 404. After another error the codes are skipped, but the settings are
    // still sent.
    if (UploadDuiven() && !Afgebroken) UploadDuifcodes();
    if (Afgebroken) return;
    UploadInstellingen();
    if (Afgebroken) return;
    core::ShowMessage(RunSummary);
}

// Fills DataLines with one line for each pigeon and PhotoFiles with the photos to send, and
// returns 1 when the table is empty, else 0. FieldSeparator must be set before the call, since the
// lines are built with it.
int TSyncOnline::ExporteerDuiven(db::Dataset& d) {
    PhotoFiles.clear();
    DataLines.clear();
    const QString lid = eigenaar.lidnummer;
    const QChar decimaal = text::FileFormatSettings().decimalSeparator;
    if (!d.Active()) d.Open();
    const int n = d.RecordCount();
    int i = 0;
    Kolommen k(d);
    for (d.First(); !d.Eof(); d.Next()) {
        ++i;
        // Updates the counter at every fiftieth record and at the last one: 120 pigeons give 50,
        // 100 and 120.
        if (omgeving.teller && (i % 50 == 0 || i == n)) omgeving.teller(i, n);
        if (omgeving.tussendoor && i % 50 == 0) omgeving.tussendoor();
        QStringList opm;
        for (const QString& r : WoordTerugloop(k.Tekst("Opmerkingen")).mid(0, 20))
            if (!r.isEmpty()) opm << r;
        // The best results come after the pigeon's own remarks and share the same twenty places.
        // With eighteen remarks only two result lines still fit; the cut is made where the data
        // line is built.
        if (BestePrestatiesToevoegen && omgeving.bestePrestaties) {
            const QString best = omgeving.bestePrestaties(FillLeadingZeros(k.Tekst("DuifOrgan")), k("DuifJaar").AsInteger(),
                                                          FillLeadingZeros(k.Tekst("DuifRing")));
            if (!best.isEmpty()) opm << best.split(u'\r');
        }
        DataLines << DuifRegelUit(k, eigenaar.klantnummer, lid, opm.mid(0, 20), i, FieldSeparator, decimaal);
        const QString foto = k.Tekst("Afbeelding").trimmed();
        const QFileInfo info(foto);
        // Only an existing .jpg file under 1,000,000 bytes is queued. The data line names the
        // picture in any case, as it was built before this test.
        if (!foto.isEmpty() && foto.toUpper().endsWith(QLatin1String(".JPG")) && info.isFile() && info.size() < 1000000) {
            // Several pigeons may refer to one picture; it is sent once, with upper and lower case
            // taken as equal.
            bool al = false;
            for (const QString& p : PhotoFiles) al = al || p.compare(foto, Qt::CaseInsensitive) == 0;
            if (!al) PhotoFiles << foto;
        }
    }
    // Sorting fixes the order in which UploadFotos cuts the list into batches, so it no longer
    // depends on the order of the pigeons.
    std::sort(PhotoFiles.begin(), PhotoFiles.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return i == 0 ? 1 : 0;
}

// Every line ends with CR LF, the last one too. Without lines the result is empty rather than a
// single line end.
QByteArray TSyncOnline::DataPayload() const {
    if (DataLines.isEmpty()) return {};
    return Tekst8(DataLines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

bool TSyncOnline::UploadDuiven() {
    if (omgeving.status) omgeving.status(QString(), false);
    FieldSeparator = QStringLiteral("|");
    // The temporary cursor lives until the condition has been evaluated, so the table is closed
    // before the request goes out. What is needed from it is by then copied into DataLines and
    // PhotoFiles.
    if (ExporteerDuiven(*OpenTabel(dataLocatie, QStringLiteral("Duiven.db"))) == 1) {
        core::MessageBox(QStringLiteral("Geen duiven gevonden"), QStringLiteral("Upload fout"), core::Icoon::Stop);
        // An empty table is reported but returns true, so that UploadRun goes on with the pigeon
        // codes.
        return true;
    }
    TBody b = Begin(kDuiven, false, QStringLiteral("2017"));
    b.WriteFieldPart("Extra", Tekst8(settings ? settings->ReadString(sleutel::Extra(kDuiven)) : QString()));
    b.WriteFieldPart("DuiVen", DataPayload(), TBody::Regels::Meer);
    const Uitkomst u = Stuur(kDuiven, b);
    bool gelukt = true;
    if (u.status == 200) {
        const int code = InterpretReply(1);
        if (code == 0) VoegToe(QStringLiteral("Upload duiven is voltooid"));
        // Only code 0 counts as success here, so a reply without a confirmation also keeps the
        // codes from being sent.
        gelukt = code == 0;
    } else {
        ToonFout(QStringLiteral("Uploaden duiven mislukt"), u);
        gelukt = u.status == 404;
    }
    // The photos are counted and the button is switched on whatever the upload gave, because the
    // list was already filled by the export. Sending them is a separate action, UploadFotos.
    const int n = int(PhotoFiles.size());
    if (omgeving.teller) omgeving.teller(0, n);
    VoegToe(QStringLiteral("Aantal gekoppelde foto's: %1").arg(n));
    if (omgeving.fotoKnop && n > 0) omgeving.fotoKnop(true);
    return gelukt;
}

int TSyncOnline::ExporteerDuifcodes(db::Dataset& d) {
    DataLines.clear();
    if (!d.Active()) d.Open();
    const int n = d.RecordCount();
    int k = 0;
    for (d.First(); !d.Eof(); d.Next()) {
        ++k;
        if (omgeving.teller) omgeving.teller(k, n);
        const QString code = Lees(d, "DuifCode").trimmed(), oms = Lees(d, "Omschrijving").trimmed();
        // A code without a description, or the reverse, is left out of the upload, but it has been
        // counted already.
        if (code.isEmpty() || oms.isEmpty()) continue;
        DataLines << EscapeField(eigenaar.klantnummer, FieldSeparator) + FieldSeparator + EscapeField(code, FieldSeparator) +
                         FieldSeparator + EscapeField(oms, FieldSeparator);
    }
    // Counts records, not lines: 2 is returned only for an empty table. A table with nothing but
    // incomplete codes gives 0, and an empty part is sent.
    return k == 0 ? 2 : 0;
}

bool TSyncOnline::UploadDuifcodes() {
    if (omgeving.status) omgeving.status(QString(), false);
    FieldSeparator = QStringLiteral("|");
    if (ExporteerDuifcodes(*OpenTabel(dataLocatie, QStringLiteral("Duifcods.db"))) == 2) {
        core::MessageBox(QStringLiteral("Geen duifcodes gevonden"), QStringLiteral("Upload fout"), core::Icoon::Stop);
    } else {
        TBody b = Begin(kDuifcodes, false, QStringLiteral("2017"));
        b.WriteFieldPart("Extra", Tekst8(settings ? settings->ReadString(sleutel::Extra(kDuifcodes)) : QString()));
        b.WriteFieldPart("DuifCode", DataPayload(), TBody::Regels::Meer);
        const Uitkomst u = Stuur(kDuifcodes, b);
        // Here -1, a reply without a confirmation, also counts as done, where UploadDuiven accepts
        // only 0. The result of this method is true in every case, so failures show only in the
        // messages.
        if (u.status == 200) {
            // An error marker in the reply means the codes were not taken.
            if (InterpretReply(1) <= 0) VoegToe(QStringLiteral("Upload duifcodes voltooid"));
        } else {
            ToonFout(QStringLiteral("Uploaden duifcodes mislukt!"), u);
        }
    }
    if (omgeving.teller) omgeving.teller(0, 0);
    return true;
}

QString TSyncOnline::StandaardFoto() const {
    // NawWaarde encodes with the code page of the edition, so decoding must use the same one to
    // give back a path that the file system can find.
    return text::Decode(NawWaarde(QStringLiteral("StandaardAfbeelding")), EditionCodePage(editie));
}

// Opens the owner table anew for each value and reads its first record, so every call sees the
// data as it is at that moment. Without a record the value is empty.
QByteArray TSyncOnline::NawWaarde(const QString& veld) const {
    const auto e = OpenTabel(dataLocatie, QStringLiteral("Eigenaar.db"));
    e->First();
    return e->Eof() ? QByteArray() : Tekst8(e->FieldByName(veld).AsString().trimmed());
}

// Sends at most aantal photos, starting at index eerste. False means that the body could not be
// made: the user has been told, nothing was sent and u is untouched. True says only that the
// request was made; its outcome is in u.
bool TSyncOnline::PostFotos(const QString& url, int eerste, int aantal, Uitkomst& u) {
    TBody b = Begin(kFotos, false, QStringLiteral("2017"));
    b.WriteFieldPart("Extra", Tekst8(settings ? settings->ReadString(sleutel::Extra(kFotos)) : QString()));
    // Only the batch that starts at 0 asks for removal of the photos. If a later batch did so too,
    // it would ask for removal of those just sent in the same run.
    b.WriteFieldPart("VerwijderFotos", eerste == 0 ? "Ja" : "Nee");
    int nummer = 0;
    // nummer counts within this body and starts again at 1 for each batch, while i runs on through
    // the whole list.
    for (int i = eerste; i < PhotoFiles.size() && nummer < aantal; ++i) {
        if (omgeving.teller) omgeving.teller(i + 1, int(PhotoFiles.size()));
        b.WriteJpegPart(PhotoFiles[i], ++nummer, Tekst8(DashToUnderscore(PhotoFiles[i])));
    }
    // The default photo goes with the first batch only and takes the next number, so after ten
    // photos it is number 11. A file of another type is reported and left out, and the batch is
    // still sent.
    if (eerste == 0) {
        const QString standaard = StandaardFoto();
        if (!standaard.isEmpty() && QFileInfo(standaard).isFile()) {
            if (standaard.toUpper().endsWith(QLatin1String(".JPG")))
                b.WriteJpegPart(standaard, ++nummer, "standaard.jpg");
            else
                core::ShowMessage(QStringLiteral("Standaard foto is geen JPG-bestand!") + CR +
                                  QStringLiteral("Standaard foto wordt niet geupload!"));
        }
    }
    // Errors in reading a photo are kept by the body while parts are added, so this one test
    // covers all of them. It must come before Post, or an incomplete body would go out.
    if (!b.Goed()) {
        core::MessageBox(b.Fout(), QStringLiteral("Upload fout"), core::Icoon::Stop);
        return false;
    }
    u = frame.Post(kFotos, url, b);
    return true;
}

void TSyncOnline::UploadFotos() {
    if (!IsIngesteld(false) || !NummersGeldig()) return;
    const QString url = Url(kFotos);
    QStringList mislukt;
    bool alles = true;
    // Works in batches of ten: 23 photos give batches that start at 0, 10 and 20, the last
    // reported as "Foto's 21 tot en met 23". A batch that fails is noted and the next is still
    // sent; only a cancellation or an unreadable photo ends the loop.
    for (int eerste = 0; eerste < PhotoFiles.size(); eerste += 10) {
        Uitkomst u;
        if (omgeving.status) omgeving.status(QStringLiteral("Uploaden duiffoto's ..."), true);
        const bool verstuurd = PostFotos(url, eerste, 10, u);
        if (omgeving.status) omgeving.status(QString(), false);
        if (!verstuurd) return;  // a photo could not be read: said, and no further batches
        if (u.afgebroken) return;
        const int laatste = std::min(eerste + 10, int(PhotoFiles.size()));
        const QString welke = QStringLiteral("Foto's %1 tot en met %2").arg(eerste + 1).arg(laatste);
        if (u.status == 200) {
            const int code = InterpretReply(1);
            if (code != 0) {
                // Photos need an explicit confirmation: a 200 without one gives -1 and is listed
                // as a failure.
                alles = false;
                if (code == -1) mislukt << welke + QStringLiteral(": geen bevestiging van de dienst");
                else mislukt << welke + QStringLiteral(": fout %1").arg(code);
            }
        } else {
            alles = false;
            const QString oorzaak = OorzaakTekst(u);
            mislukt << welke + (!oorzaak.isEmpty() ? QStringLiteral(": ") + oorzaak
                                                   : QStringLiteral(": Foutcode %1").arg(u.status) +
                                                         (u.status == 404 ? QStringLiteral(" (controleer de internet verbinding)") : QString()));
        }
    }
    if (omgeving.teller) omgeving.teller(0, 0);
    // Without photos the loop sent nothing, so neither success nor failure is reported.
    if (PhotoFiles.isEmpty()) return;
    if (alles)
        core::ShowMessage(QStringLiteral("Uploaden duiffoto's voltooid"));
    else
        core::MessageBox(QStringLiteral("Uploaden duiffoto's mislukt") + CRCR + mislukt.join(CR), QStringLiteral("Upload fout"),
                         core::Icoon::Stop);
}

void TSyncOnline::UploadNaw() {
    TBody b = Begin(kNaw, true, QStringLiteral("2017"));
    b.WriteFieldPart("Extra", Tekst8(settings ? settings->ReadString(sleutel::Extra(kNaw)) : QString()));
    b.WriteFieldPart("RegistratieNaam", Tekst8(eigenaar.naam));
    b.WriteFieldPart("Adres", NawWaarde(QStringLiteral("Adres")));
    b.WriteFieldPart("Postcode", NawWaarde(QStringLiteral("PostCode")));
    b.WriteFieldPart("Woonplaats", NawWaarde(QStringLiteral("Woonplaats")));
    b.WriteFieldPart("Telefoonnr1", NawWaarde(QStringLiteral("Telefoonnr1")));
    b.WriteFieldPart("Telefoonnr2", NawWaarde(QStringLiteral("Telefoonnr2")));
    // Both coordinates are sent twice, in the two notations that CoordToPosText and CoordToDegrees
    // make of the same stored text.
    const QString lat = QString::fromLatin1(NawWaarde(QStringLiteral("YBreedte")));
    const QString lon = QString::fromLatin1(NawWaarde(QStringLiteral("XLengte")));
    b.WriteFieldPart("Latitude", CoordToPosText(lat).toLatin1());
    b.WriteFieldPart("Longitude", CoordToPosText(lon).toLatin1());
    b.WriteFieldPart("VrijeRegel1", NawWaarde(QStringLiteral("Email")));
    b.WriteFieldPart("VrijeRegel2", NawWaarde(QStringLiteral("Extra2")));
    // Without the callback the index is -1, which gives the default heading.
    b.WriteFieldPart("Kopregel", Tekst8(Kopregel(omgeving.koptekst ? omgeving.koptekst() : -1, editie)));
    b.WriteFieldPart("GoogleLat", CoordToDegrees(lat).toLatin1());
    b.WriteFieldPart("GoogleLong", CoordToDegrees(lon).toLatin1());
    const Uitkomst u = Stuur(kNaw, b);
    if (u.status == 200) {
        if (InterpretReply(1) == 0) VoegToe(QStringLiteral("Uploaden NAW voltooid"));
    } else {
        ToonFout(QStringLiteral("Uploaden NAW is mislukt"), u);
    }
}

bool TSyncOnline::UploadInstellingen() {
    // This method can also be called outside a run, through the free function below, so it reads
    // the addresses itself when there are none yet.
    if (BaseAddress.isEmpty()) SetupEndpoints();
    if (!IsIngesteld(false) || !NummersGeldig()) return true;
    TBody b = Begin(kInstellingen, true, QStringLiteral("2020"));
    b.WriteFieldPart("Extra", Tekst8(settings ? settings->ReadString(sleutel::Extra(kInstellingen)) : QString()));
    // A missing callback sends a fixed value, "-1" here and "0" for the next field, so that both
    // parts are always in the body.
    b.WriteFieldPart("tessarion", (omgeving.tessarion ? omgeving.tessarion() : QStringLiteral("-1")).toLatin1());
    b.WriteFieldPart("rerozi", (omgeving.rerozi ? omgeving.rerozi() : QStringLiteral("0")).toLatin1());
    const Uitkomst u = Stuur(kInstellingen, b);
    if (u.status == 200) {
        if (InterpretReply(1) <= 0) VoegToe(QStringLiteral("Upload instellingen voltooid"));
    } else {
        ToonFout(QStringLiteral("Upload instellingen mistlukt"), u);
    }
    return true;
}

// ---- Downloads

QString TSyncOnline::PrestatiebestandPad() const {
    // Uses the folder under the name it has on disk, and "Tmp" when there is none yet.
    // ResultsExtension must be set first, because it becomes part of the path.
    const QStringList tmp = fs::NamesLike(QDir::currentPath(), QStringLiteral("Tmp"), fs::Entries::All);
    return (tmp.isEmpty() ? QStringLiteral("Tmp") : tmp.first()) + u'/' + eigenaar.lidnummer.trimmed() + ResultsExtension;
}

bool TSyncOnline::DownloadPrestatiebestand(const QString& jaar, const QString& gevraagd) {
    SetupEndpoints();
    // Must follow SetupEndpoints, which may replace the owner: the member number tested here is
    // the one that goes into the path.
    if (!IsIngesteld(true) || !NummersGeldig()) return false;
    if (fs::NamesLike(QDir::currentPath(), QStringLiteral("Tmp"), fs::Entries::All).isEmpty())
        QDir().mkpath(QStringLiteral("Tmp"));
    // Four-digit years compare correctly as text: "2018" gives .PR8, "2019" and later give .PR9.
    // This must come before PrestatiebestandPad is called below.
    ResultsExtension = jaar >= QLatin1String("2019") ? QStringLiteral(".PR9") : QStringLiteral(".PR8");
    TBody b = Begin(kPrestatiebestand, true, QStringLiteral("2017"));
    b.WriteFieldPart("Jaar", jaar.toLatin1());
    b.WriteFieldPart("Extra", Tekst8(settings ? settings->ReadString(sleutel::Extra(kPrestatiebestand)) : QString()));
    const QString doel = gevraagd.isEmpty() ? PrestatiebestandPad() : gevraagd;
    if (omgeving.status) omgeving.status(QStringLiteral("Downloaden prestaties ..."), true);
    // The check runs on the received file while the target is still the old one. Without
    // prestatieKeuring every whole reply is accepted.
    const Uitkomst u = frame.PostNaarBestand(kPrestatiebestand, Url(kPrestatiebestand), b, doel,
                                             [this](const QString& pad, QString* fout) {
                                                 return prestatieKeuring ? prestatieKeuring(pad, fout) : true;
                                             });
    if (omgeving.status) omgeving.status(QString(), false);
    if (u.status != 200) {
        ToonFout(QStringLiteral("Downloaden prestaties is mislukt!"), u, QStringLiteral("Download error"),
                 QStringLiteral("Controleer uw internetverbinding"));
        return false;
    }
    // The service can report an error in a reply with status 200. Such a code is tested before
    // bestandGenomen, because InterpretReply has then given its message and the reason for keeping
    // the target would only repeat the failure.
    const int code = InterpretReply(1);
    if (code > 0) return false;
    if (!u.bestandGenomen) {
        core::MessageBox(QStringLiteral("Downloaden prestaties is mislukt!") + CRCR + u.bestandFout, QStringLiteral("Download error"),
                         core::Icoon::Stop);
        return false;
    }
    return true;
}

// The flag is set before the request is ended, so it also stops a run that is between two
// requests, when the frame has nothing to cancel.
void TSyncOnline::Annuleer() {
    Afgebroken = true;
    frame.Annuleer();
}

// The shared body of both silent checks. True means that there is nothing to report, which
// includes a service that is not set up, an unreachable service and a cancelled check. Only a
// reply that arrived can give false, for any code other than 0.
bool TSyncOnline::Controle(int kind, const QString& jaar) {
    Afgebroken = false;
    SetupEndpoints();
    if (!IsIngesteld(true, false) || !NummersGeldig(false)) return true;
    TBody b = Begin(kind, true, QStringLiteral("2017"));
    b.WriteFieldPart("Jaar", jaar.toLatin1());
    b.WriteFieldPart("Extra", Tekst8(settings ? settings->ReadString(sleutel::Extra(kind)) : QString()));
    const Uitkomst u = Stuur(kind, b);
    // Cancelled (the program closing): a reply that came all the same is
    // not acted on, so nothing is asked or shown any more.
    if (u.status != 200 || Afgebroken) return true;
    // With 0 as argument, instead of the 1 that the uploads pass. An announced results file ends
    // as 0 and so as true; an announced version leaves 7000 and gives false.
    return InterpretReply(0) == 0;
}

bool TSyncOnline::CheckPrestatiebestand(const QString& jaar) { return Controle(kPrestatieDatum, jaar); }

bool TSyncOnline::CheckVersie(const QString& jaar) { return Controle(kVersie, jaar); }

// Fetches the installer and then its signature, in two requests. gemeld tells the caller whether
// the signature check was reached, from where on each outcome has its own message. The return
// value cannot show that, as it is also true when the download did not come through.
bool TSyncOnline::DownloadUpdate(bool* gemeld) {
    if (gemeld) *gemeld = false;
    // One update at a time: nothing that a reply leads to starts another.
    if (updateBezig_) return false;
    updateBezig_ = true;
    // Releases the flag on every way out of the method. Without it, one early return would block
    // each later update until the program ends.
    struct Klaar {
        bool& b;
        ~Klaar() { b = false; }
    } klaar{updateBezig_};
    SetupEndpoints();
    if (!IsIngesteld(true, false)) return true;
    // Both requests use the same body and differ only in the name of the file asked for.
    const auto body = [this](const QString& bestand) {
        TBody b = Begin(kUpdate, true, QStringLiteral("2017"));
        b.WriteFieldPart("Jaar", "2017");
        b.WriteFieldPart("Extra", Tekst8(settings ? settings->ReadString(sleutel::Extra(kUpdate)) : QString()));
        b.WriteFieldPart("bestand", bestand.toLatin1());
        return b;
    };
    const QString naam = InstallerNaam(editie);
    const QString installer = QDir::current().absoluteFilePath(QLatin1String(kInstaller));
    // The installer stays under a temporary name of its own until its
    // signature verified; an interrupted download leaves only that name,
    // which the next start removes (OpruimenOnderbrokenDownloads).
    TTijdelijkBestand tijdelijkBestand(installer);
    const QString tijdelijk = tijdelijkBestand.Pad();
    // The temporary path receives the data; the installer's own path is passed only for the cap.
    const Uitkomst u = frame.PostNaarTijdelijk(kUpdate, Url(kUpdate), body(naam), tijdelijk, installer);
    // Returns with gemeld still false, which lets CheckForUpdate tell the user that the update was
    // broken off.
    if (u.status != 200) return true;
    // Judged once: a program file, or false.
    if (InterpretReply(1) != 7030) return false;
    // A program file came: the one of an earlier download goes, as its
    // replacement would.
    QFile::remove(installer);
    QFile::remove(installer + QStringLiteral(".sig"));
    // The detached signature of the installer, asked for under its name + ".sig": 64 bytes, kept in memory.
    const Uitkomst s = frame.Post(kUpdate, Url(kUpdate), body(naam + QStringLiteral(".sig")), kMaxHandtekening);
    if (s.afgebroken) return true;  // cancelled: nothing checked, nothing kept
    // Uses bytes, not tekst: a signature is binary and may contain a zero byte, where tekst would
    // end.
    const QByteArray handtekening = s.status == 200 ? s.bytes : QByteArray();
    // This reason remains when the signature does not have 64 bytes, because the verifier is then
    // not called and cannot fill in its own.
    QString fout = QStringLiteral("geen handtekening");
    // The check is made on the temporary file, so an installer that fails never gets the name
    // under which it could be started. The temporary file goes when tijdelijkBestand ends.
    const bool goed = handtekening.size() == 64 &&
                      net::VerifieerEd25519Bestand(tijdelijk, handtekening, UpdateSleutel(), &fout);
    if (gemeld) *gemeld = true;
    if (!goed) {
        qWarning().noquote() << "online: update refused:" << fout;
        core::ShowMessage(QStringLiteral("De update is afgebroken"));
        return false;
    }
    // Verified: its signature beside it, then its name, each in one step.
    const QString sig = installer + QStringLiteral(".sig");
    // The signature must be written first: if the work stops between the two steps, no installer
    // stands under its own name without its signature. If writing fails, NeemOver is not called.
    if (!fs::WriteReplacing(sig, handtekening, fs::Durability::Durable) || !tijdelijkBestand.NeemOver()) {
        qWarning().noquote() << "online: the installer cannot be stored:" << sig;
        core::ShowMessage(QStringLiteral("De update is afgebroken"));
        return false;
    }
    // StartUpdate verifies once more, now with the two files as they are on disk under their final
    // names.
    return StartUpdate() == 1;
}

// The check on the user's request, so a missing address or an invalid number is reported here,
// unlike in Controle.
void TSyncOnline::CheckForUpdate() {
    Afgebroken = false;
    SetupEndpoints();
    if (!IsIngesteld(true) || !NummersGeldig()) return;
    TBody b = Begin(kVersie, true, QStringLiteral("2017"));
    b.WriteFieldPart("Jaar", "2017");
    b.WriteFieldPart("Extra", Tekst8(settings ? settings->ReadString(sleutel::Extra(kVersie)) : QString()));
    const Uitkomst u = Stuur(kVersie, b);
    if (u.status != 200 || Afgebroken) return;  // no version came: nothing to say
    // Scans the reply directly instead of calling InterpretReply, which would announce the update
    // and start the download without asking.
    const Scan scan = ScanReply(frame.DocumentRegels(), kVersie, editie);
    if (scan.code != 7000) return;
    const QString beschikbaar = VersieUitRegel(scan.regel);
    const QString geinstalleerd = core::ReleaseNummer();
    const QString caption = QStringLiteral("Controleren op updates");
    // An equal version also counts as not newer, so the user gets an answer in that case too.
    if (!IsNieuwer(beschikbaar, geinstalleerd)) {
        core::MessageBox(QStringLiteral("Er is geen nieuwere update beschikbaar") + QStringLiteral(".") + CRCR +
                             QStringLiteral("Programma hoeft niet te worden geupdate"),
                         caption, core::Icoon::Informatie);
        return;
    }
    if (core::MessageBox(QStringLiteral("Geïnstalleerde versie") + QStringLiteral(": ") + geinstalleerd + CRCR +
                             QStringLiteral("Beschikbare update") + QStringLiteral(": ") + beschikbaar + CRCR +
                             QStringLiteral("Nieuwere versie beschikbaar") + QStringLiteral(".") + CRCR +
                             QStringLiteral("Nu downloaden en installeren?"),
                         caption, core::Icoon::Vraag, core::KnopJa | core::KnopNee) != core::mrYes)
        return;
    // The result of DownloadUpdate is left unused, since true can also mean that nothing was
    // fetched; gemeld decides whether a message is still needed.
    bool gemeld = false;
    DownloadUpdate(&gemeld);
    // An installer that was checked has had its own message.
    if (!gemeld && !Afgebroken) core::ShowMessage(QStringLiteral("De update is afgebroken"));
}

QByteArray TSyncOnline::UpdateSleutel() const { return online::UpdateSleutel(settings); }

// Returns 1 when the installer is verified and kept, 0 when it was refused. It reads the signature
// from the file beside the installer, so both must be in the current folder.
int TSyncOnline::StartUpdate() {
    const QString installer = QDir::current().absoluteFilePath(QLatin1String(kInstaller));
    QString fout;
    if (!InstallerGeldig(installer, UpdateSleutel(), &fout)) {
        qWarning().noquote() << "online: update refused:" << fout;
        // An installer that did not verify is not kept.
        QFile::remove(installer);
        QFile::remove(installer + QStringLiteral(".sig"));
        core::ShowMessage(QStringLiteral("De update is afgebroken"));
        return 0;
    }
    // A program for another platform: it is kept, checked, and not run.
    core::ShowMessage(QStringLiteral("De update is gedownload en de handtekening is gecontroleerd.") + CRCR +
                      QStringLiteral("Het installatiebestand staat in:") + CR + fs::Shown(installer) + CRCR +
                      QStringLiteral("Het is een programma voor een ander besturingssysteem en wordt hier niet gestart."));
    return 1;
}

// ---- Developer uploads

QStringList TSyncOnline::TestItems() {
    // The position in this list is the index that TestKnop receives, so adding or moving a text
    // requires the same change in its switch and in its tests on 3, 4 and 6.
    return {QStringLiteral("Uploaden Duiven"),       QStringLiteral("Uploaden Duifcodes"),   QStringLiteral("Uploaden Naw"),
            QStringLiteral("Controle prestbest"),    QStringLiteral("Downloaden prestbest"), QStringLiteral("Uploaden Instellingen"),
            QStringLiteral("Toon CloudBackups"),     QStringLiteral("Uploaden BCK"),         QStringLiteral("Upload Vluchten"),
            QStringLiteral("Upload Prestats"),       QStringLiteral("Upload Koppels"),       QStringLiteral("Upload Kweek")};
}

// Uploads one table as Tabellen describes it. False means that the kind is unknown or the table
// has no rows; nothing is sent then. A failed request still gives true and shows in its message.
bool TSyncOnline::UploadTabel(int kind) {
    const Tabel* t = nullptr;
    for (const Tabel& x : Tabellen())
        if (x.kind == kind) t = &x;
    if (!t) return false;
    if (omgeving.status) omgeving.status(QString(), false);
    FieldSeparator = QStringLiteral("|");
    const auto tabel = OpenTabel(dataLocatie, QLatin1String(t->bestand));
    db::Dataset& d = *tabel;
    DataLines.clear();
    const int n = d.RecordCount();
    int i = 0;
    const QStringList sleutels = QString::fromLatin1(t->sleutel).split(u';');
    for (d.First(); !d.Eof(); d.Next()) {
        ++i;
        if (omgeving.teller) omgeving.teller(i, n);
        // Each line starts with a key made of the customer number and the key fields, joined
        // without a separator: customer K12 with Jaar 2020, Baknr 3 and Koppelnr 7 gives
        // "K12202037".
        QString sleutelTekst = eigenaar.klantnummer;
        for (const QString& s : sleutels) {
            // The key fields are listed as bare names, so a Veld is made for each on the spot. It
            // points into naam, which must therefore live until VeldTekst is done.
            Veld v{nullptr};
            const QByteArray naam = s.toLatin1();
            v.naam = naam.constData();
            // The form follows from the name: Vluchtdatum contains "datum" and is written as a
            // date, the other key fields as plain text.
            v.vorm = s.contains(QLatin1String("datum")) ? Vorm::Datum : Vorm::Tekst;
            sleutelTekst += VeldTekst(d, v, FieldSeparator);
        }
        QString rij = EscapeField(sleutelTekst, FieldSeparator) + FieldSeparator;
        for (const Veld& v : t->velden) rij += EscapeField(VeldTekst(d, v, FieldSeparator), FieldSeparator) + FieldSeparator;
        // Each value already has a separator behind it, so a line ends with two.
        DataLines << rij + FieldSeparator;
    }
    if (i == 0) return false;
    TBody b = Begin(kind, false, QStringLiteral("2020"));
    b.WriteFieldPart("Extra", Tekst8(settings ? settings->ReadString(sleutel::Extra(kind)) : QString()));
    b.WriteFieldPart(t->deel, DataPayload(), TBody::Regels::Meer);
    const Uitkomst u = Stuur(kind, b);
    if (u.status == 200) {
        if (InterpretReply(1) == 0) RunSummary += QLatin1String(t->gelukt) + CRCR;
    } else {
        ToonFout(QString::fromUtf8(t->mislukt), u);
    }
    RunSummary += CRCR;
    return true;
}

void TSyncOnline::TestKnop(int index) {
    if (index < 0 || index >= TestItems().size()) {
        core::ShowMessage(QStringLiteral("Geen geldige test uitgekozen!"));
        return;
    }
    // The cloud list checks the cloud address itself.
    const bool download = index == 3 || index == 4;
    if ((index != 6 && !IsIngesteld(download)) || !NummersGeldig()) return;
    // These two items give their own messages, so RunSummary is neither cleared nor shown for
    // them.
    const bool samenvatting = index != 3 && index != 4;
    if (samenvatting) RunSummary.clear();
    switch (index) {
    case 0: UploadDuiven(); break;
    case 1: UploadDuifcodes(); break;
    case 2: UploadNaw(); break;
    case 3: CheckPrestatiebestand(QStringLiteral("2017")); break;
    case 4: DownloadPrestatiebestand(QStringLiteral("2017")); break;
    case 5: UploadInstellingen(); break;
    case 6:
    case 7:
        if (index == 6 && cloudLijst) cloudLijst();
        if (index == 7 && cloudUpload) cloudUpload();
        break;
    // Items 8 to 11 become kinds 14 to 17, so the last four texts must stay in the order of the
    // kinds: 8 is Vluchten, 11 is Kweek.
    default: UploadTabel(kVluchten + index - 8); break;
    }
    if (samenvatting) core::ShowMessage(RunSummary);
}

// ---- The program's one service

TSyncOnline* Dienst() { return gDienst; }
// Takes no ownership; passing null takes the service away again.
void SetDienst(TSyncOnline* dienst) { gDienst = dienst; }

// Without a service these functions return false, which a caller cannot tell apart from a false
// given by the service itself.
bool CheckPrestatiebestand(const QString& jaar) { return gDienst ? gDienst->CheckPrestatiebestand(jaar) : false; }
bool CheckVersie(const QString& jaar) { return gDienst ? gDienst->CheckVersie(jaar) : false; }
bool UploadInstellingen() { return gDienst ? gDienst->UploadInstellingen() : false; }

}  // namespace online
