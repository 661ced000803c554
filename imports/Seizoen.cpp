/*
 * Reads season result files with fixed columns and writes them through the shared import run.
 * MakeKey derives a 64-byte key from the member number, LoadRecords uses it to turn the bytes into
 * text records of fixed length, and PlainRegels splits plain text into lines instead.
 * LeesSeizoenRecord turns one record into a bird, a flight and a result by the layout of its
 * SeizoenSoort. For the .PR8 and .PR9 kinds ImporteerSeizoen first checks that the records are
 * readable and include a header, and only then starts the run.
 */
#include "imports/Seizoen.h"

#include "core/Hulpfuncties.h"
#include "imports/Velden.h"

namespace imports {

namespace {

// The member-number prefixes whose ".PR6" files are read.
const char* const kPr6Prefixen[] = {"0914", "2105", "2144", "2151", "2152", "2166", "2167", "2168", "2237"};

// A level value counts when it is all digits and above 0.
qint64 NiveauWaarde(const QString& record, int kolom, int breedte) {
    // Anything but digits gives 0, which MapNiveaus drops, so a malformed level value does not
    // refuse the record.
    const QString veld = Kolom(record, kolom, breedte);
    return core::IsAllDigits(veld) ? LeesGeheel(veld).Positief() : 0;
}

// A field the record must either leave blank or give as a number.
bool LeesGetal(const QString& record, int kolom, int breedte, Geheel& uit) {
    uit = LeesGeheel(Kolom(record, kolom, breedte));
    return uit.soort != Geheel::Fout;
}

// The clock date, clock time and nomination of the tail that starts at
// column `van`; false (and the reason) when one of them is malformed.
bool LeesStaart(const QString& r, int van, PrestatieVelden& p, QString& reden) {
    // The tail is 17 columns: the date in 8, the time in 6 and the nomination in 3. From column
    // 173 that is 173 to 180, 181 to 186 and 187 to 189.
    const QString jaar = Kolom(r, van, 4), maand = Kolom(r, van + 4, 2), dag = Kolom(r, van + 6, 2);
    if (dag != u"  " && maand != u"  " && jaar != u"    " && dag != u"00" && maand != u"00" && jaar != u"0000") {
        const std::optional<QDate> d = MaakDatum(dag, maand, jaar);
        if (!d) {
            reden = QStringLiteral("Ongeldige klokdatum");
            return false;
        }
        p.klokDatum = *d;
    }
    const QString uur = Kolom(r, van + 8, 2), min = Kolom(r, van + 10, 2), sec = Kolom(r, van + 12, 2);
    // A blank part or six zeros means no clock time, so 00:00:00 is not stored, while 00:00:01 is.
    if (uur != u"  " && min != u"  " && sec != u"  " && uur + min + sec != u"000000") {
        const std::optional<Kloktijd> k = MaakKloktijd(uur, min, sec);
        if (!k) {
            reden = QStringLiteral("Ongeldige kloktijd");
            return false;
        }
        p.klokTijd = std::array<int, 3>{k->uur, k->minuut, k->seconde};
    }
    const QString getekende = Kolom(r, van + 14, 3);
    if (getekende != u"   ") {
        const Geheel g = LeesGeheel(getekende);
        if (!g.IsOk()) {
            reden = QStringLiteral("Ongeldig getekend nummer");
            return false;
        }
        p.getekende = int(g.waarde);
    }
    return true;
}

}  // namespace

int AantalNiveaus(SeizoenSoort soort) { return soort == SeizoenSoort::PR9 ? 16 : 8; }

// The size includes two closing bytes that LoadRecords cuts off, leaving 341 or 189, which is
// where the last field of the layout ends.
int RecordGrootte(SeizoenSoort soort) { return soort == SeizoenSoort::PR9 ? 343 : 191; }

QString Extensie(SeizoenSoort soort) {
    switch (soort) {
        case SeizoenSoort::PR9: return QStringLiteral(".PR9");
        case SeizoenSoort::PR8: return QStringLiteral(".PR8");
        case SeizoenSoort::PR6: break;
    }
    return QStringLiteral(".PR6");
}

// Row r mixes character r with each character c, using the low byte of both. For "12345678" the
// first key byte is 49 * 1 + 49 * 7 + 101 = 493, which modulo 256 is 237. A length other than 8
// gives no key.
std::optional<Sleutel> MakeKey(const QString& lidnummer) {
    if (lidnummer.size() != 8) return std::nullopt;
    Sleutel s{};
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
            const unsigned a = lidnummer[r].unicode() & 0xFF;
            const unsigned b = lidnummer[c].unicode() & 0xFF;
            s[size_t(r * 8 + c)] = quint8((a * unsigned(2 * c + 1) + b * unsigned(r + 7) + 31u * unsigned(r) +
                                           17u * unsigned(c) + 101u) % 256u);
        }
    }
    return s;
}

QString GeenSleutelTekst() {
    return QStringLiteral("Het lidnummer moet 8 tekens lang zijn om dit prestatiebestand te kunnen lezen");
}

// The key position and the byte counter run on across record borders, so one missing byte spoils
// what follows it. A record is closed when the byte after it arrives, and the last one after the
// loop: 382 bytes at size 191 give two records, and an empty file gives one empty record.
QStringList LoadRecords(const QByteArray& bytes, int recordGrootte, const Sleutel& sleutel, text::CodePage codePage) {
    QStringList records;
    if (recordGrootte < 3) return records;
    const int lengte = recordGrootte - 2;
    QByteArray buffer;
    buffer.reserve(recordGrootte);
    size_t p = 0;
    quint32 n = 0;
    int c = 0;
    for (const char ruw : bytes) {
        ++n;
        const quint8 b = quint8(ruw);
        // Adding 512 keeps the difference above zero, as at most 255 + 255 is taken off. With byte
        // 16, key byte 237 and n = 1 the sum is 290, which is cut to 34.
        const quint8 plain = quint8((unsigned(b) + 512u - sleutel[p] - (n & 0xFF)) & 0xFF);
        p = (p + 1) % sleutel.size();
        if (++c > recordGrootte) {
            records << text::Decode(buffer.left(lengte), codePage);
            buffer.clear();
            c = 1;
        }
        buffer.append(char(plain));
    }
    records << text::Decode(buffer.left(lengte), codePage);
    return records;
}

QStringList PlainRegels(const QByteArray& bytes, text::CodePage codePage) {
    QStringList regels;
    qsizetype begin = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r' && bytes[i] != '\n') continue;
        regels << text::Decode(bytes.mid(begin, i - begin), codePage);
        // CR LF is one line end; without this step it would add an empty line and shift the line
        // numbers in the report.
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        begin = i + 1;
    }
    if (begin < bytes.size()) regels << text::Decode(bytes.mid(begin), codePage);
    return regels;
}

bool LeestPR6(const QString& lidnummer) {
    const QString prefix = lidnummer.left(4);
    for (const char* p : kPr6Prefixen)
        if (prefix == QLatin1String(p)) return true;
    return false;
}

int HeaderIndex(const QStringList& records) {
    for (int i = 0; i < records.size(); ++i)
        if (records[i].startsWith(u'#')) return i;
    return -1;
}

QStringList NiveauNamen(const QString& header, int aantal) {
    QStringList namen;
    // mid counts from 0, so the name of level 1 starts at offset 16, which is column 17. A header
    // that is too short gives empty names, not a shorter list.
    for (int k = 1; k <= aantal; ++k) namen << header.mid(9 * k + 7, 8);
    return namen;
}

namespace {

// The end of a text file after its last line: blanks, line ends and ^Z.
bool IsBestandsEinde(const QString& record, SeizoenSoort soort) {
    if (record.size() >= RecordGrootte(soort) - 2) return false;
    for (const QChar c : record)
        if (c != u' ' && c != u'\r' && c != u'\n' && c != QChar(0x1A)) return false;
    return true;
}

}  // namespace

// A control character shows that the bytes did not become text, as happens with the key of another
// member number. The result is the number of the first such record, counted from eerste, or 0 when
// there is none. A short last record of blanks, line ends or ^Z is left out of the check.
int EersteVreemdRecord(const QStringList& records, SeizoenSoort soort, int eerste) {
    qsizetype n = records.size();
    if (n > 0 && IsBestandsEinde(records.back(), soort)) --n;
    for (int i = 0; i < n; ++i)
        for (const QChar c : records[i])
            if (c.category() == QChar::Other_Control) return eerste + i;
    return 0;
}

QString VreemdBestandTekst(int n) {
    if (n <= 0) return QStringLiteral("Het bestand is geen prestatiebestand: er is geen header-record");
    return QStringLiteral("Het bestand is geen prestatiebestand voor dit lidnummer: record %1 is onleesbaar").arg(n);
}

GelezenRecord LeesSeizoenRecord(const QString& r, SeizoenSoort soort, const Toewijzing& toewijzing) {
    if (GeenRecord(r)) return GelezenRecord::Overslaan();
    const auto weiger = GelezenRecord::Weiger;
    // The organisation stays empty, as no column of this layout is read for it.
    Duifsleutel duif;
    if (!LeesRingJaar(Kolom(r, 1, 2), duif.jaar)) return weiger(QStringLiteral("Ongeldig ringjaar"));
    duif.ring = ZonderSlotspaties(Kolom(r, 3, 7));

    const std::optional<QDate> datum = MaakDatum(Kolom(r, 14, 2), Kolom(r, 12, 2), Kolom(r, 10, 2));
    if (!datum) return weiger(QStringLiteral("Ongeldige vluchtdatum"));
    Geheel afstand, snelheid;
    if (!LeesGetal(r, 41, 7, afstand)) return weiger(QStringLiteral("Ongeldige afstand"));
    if (!LeesGetal(r, 48, 7, snelheid)) return weiger(QStringLiteral("Ongeldige snelheid"));

    const int n = AantalNiveaus(soort);
    VluchtVelden v;
    v.datum = *datum;
    v.code = ZonderSlotspaties(Kolom(r, 16, 3));
    v.losplaats = ZonderSlotspaties(Kolom(r, 19, 20));
    if (afstand.Positief() > 0) v.afstand = double(afstand.waarde) * 0.001;
    const QString wind = Kolom(r, 39, 2);
    if (wind != u"  ") {
        v.windomschrijvingAlsLeeg = ZonderSlotspaties(wind);
        v.windrichting = ZonderSlotspaties(wind);
    }
    // Each level takes 14 columns: prize 4, birds competing 5, points 5. Level 1 runs from 61 to
    // 74, level 8 ends at 172, just before the .PR8 tail, and level 16 ends at 284, just before
    // the .PR9 tail.
    v.aantallen = MapNiveaus(toewijzing, n, [&r](int k) { return NiveauWaarde(r, 14 * k + 51, 5); });

    PrestatieVelden p;
    p.duif = duif;
    p.datum = v.datum;
    p.code = v.code;
    if (snelheid.Positief() > 0) p.snelheid = double(snelheid.waarde) * 0.001;
    p.prijzen = MapNiveaus(toewijzing, n, [&r](int k) { return NiveauWaarde(r, 14 * k + 47, 4); });
    p.punten = MapNiveaus(toewijzing, n, [&r](int k) { return NiveauWaarde(r, 14 * k + 56, 5); });

    QString reden;
    if (soort == SeizoenSoort::PR8 && !LeesStaart(r, 173, p, reden)) return weiger(reden);
    if (soort == SeizoenSoort::PR9) {
        if (!LeesStaart(r, 285, p, reden)) return weiger(reden);
        const QString omschrijving = ZonderSlotspaties(Kolom(r, 302, 18));
        if (!IsBlanco(omschrijving)) v.windomschrijving = omschrijving;
        const QString weer = ZonderSlotspaties(Kolom(r, 320, 20));
        if (!IsBlanco(weer)) v.weer = weer;
        const QString temperatuur = Kolom(r, 340, 2);
        // A temperature of 0 is treated as not given, so the stored one stays.
        if (core::IsAllDigits(temperatuur) && LeesGeheel(temperatuur).waarde != 0)
            v.temperatuur = int(LeesGeheel(temperatuur).waarde);
    }

    GelezenRecord uit;
    uit.werk.duif = DuifVelden{duif, std::nullopt, std::nullopt, false};
    uit.werk.vlucht = std::move(v);
    uit.werk.prestatie = std::move(p);
    return uit;
}

ImportVerslag ImporteerSeizoen(const QStringList& records, SeizoenSoort soort, const Toewijzing& toewijzing,
                               ImportTabellen& tabellen, const Voortgang& voortgang) {
    if (soort != SeizoenSoort::PR6) {
        const int vreemd = EersteVreemdRecord(records, soort);
        // This returns before a run exists, so nothing is written, and the filled stop makes
        // Gelukt() false.
        if (vreemd > 0 || HeaderIndex(records) < 0) {
            ImportVerslag geweigerd;
            geweigerd.stop = VreemdBestandTekst(vreemd);
            return geweigerd;
        }
    }
    return ImporteerRecords(
        records, [&](int, const QString& r) { return LeesSeizoenRecord(r, soort, toewijzing); }, tabellen, voortgang);
}

}  // namespace imports
