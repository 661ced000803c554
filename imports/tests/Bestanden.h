#pragma once

// Results files as their makers write them, built from the record layouts:
// the season file (scrambled by the steps the reader undoes), "Prestats.pr6",
// "PR_FLUG.DAT", the DV file and the Bricon clock export. Shared by the
// tests of the readers and of the import forms.

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <map>
#include <vector>

#include "imports/Seizoen.h"

namespace bestanden {

using namespace imports;

// A record text with each value written at its 1-based column; the
// columns between stay blank.
inline void Zet(QString& record, int kolom, const QString& waarde) {
    const int eind = kolom - 1 + int(waarde.size());
    if (record.size() < eind) record += QString(eind - record.size(), u' ');
    record.replace(kolom - 1, waarde.size(), waarde);
}

inline const QString kLid = QStringLiteral("21441234");

// The scrambling the reader undoes: byte n (counted from 1 over the whole
// file) is the plain byte plus key entry p plus n, reduced into 0 to 255;
// p runs through the 64 entries and starts again.
inline QByteArray Scramble(const QByteArray& plain, const Sleutel& key) {
    QByteArray uit;
    size_t p = 0;
    for (qsizetype i = 0; i < plain.size(); ++i) {
        const unsigned n = unsigned(i + 1);
        uit.append(char((unsigned(quint8(plain[i])) + key[p] + n) % 256u));
        p = (p + 1) % 64;
    }
    return uit;
}

// Records of the given size: the text padded with blanks to size - 2, then
// CR LF.
inline QByteArray Bestand(const QStringList& records, int grootte) {
    QByteArray uit;
    for (const QString& r : records) {
        QByteArray b = r.toLatin1().left(grootte - 2);
        b += QByteArray(grootte - 2 - b.size(), ' ');
        uit += b + "\r\n";
    }
    return uit;
}

// A header naming the file levels: name k at columns 9k + 8 to 9k + 15.
inline QString Header(const QStringList& namen) {
    QString h = QStringLiteral("#HEADER");
    for (int k = 1; k <= namen.size(); ++k) Zet(h, 9 * k + 8, namen[k - 1].leftJustified(8, u' '));
    return h;
}

// One result record by the layout of the season file.
struct Record {
    QString ringJaar = "19", ring = "1234567", vluchtJaar = "21", maand = "05", dag = "15", code = "A01",
            losplaats = "Quievrain", wind = "NO", afstand = "0123456", snelheid = "0001500";
    // Per file level k (1-based): prize (4), birds competing (5), points in tenths (5).
    std::vector<std::array<QString, 3>> niveaus;
    // The tail of ".PR8" and ".PR9": clock year (4), month, day, hour, minute,
    // second (2 each), nomination (3); ".PR9" adds wind description (18),
    // weather (20) and temperature (2).
    QString klokJaar = "2021", klokMaand = "05", klokDag = "15", uur = "12", minuut = "34", seconde = "56",
            getekende = "  7", windOms = "Noord-Oost 3", weer = "Zonnig", temperatuur = "18";

    QString Tekst(SeizoenSoort soort) const {
        QString r;
        Zet(r, 1, ringJaar);
        Zet(r, 3, ring);
        Zet(r, 10, vluchtJaar);
        Zet(r, 12, maand);
        Zet(r, 14, dag);
        Zet(r, 16, code);
        Zet(r, 19, losplaats.leftJustified(20, u' '));
        Zet(r, 39, wind);
        Zet(r, 41, afstand);
        Zet(r, 48, snelheid);
        const int n = soort == SeizoenSoort::PR9 ? 16 : 8;
        for (int k = 1; k <= n; ++k) {
            std::array<QString, 3> b = {"0000", "00000", "00000"};
            if (k <= int(niveaus.size())) b = niveaus[size_t(k - 1)];
            Zet(r, 14 * k + 47, b[0]);
            Zet(r, 14 * k + 51, b[1]);
            Zet(r, 14 * k + 56, b[2]);
        }
        if (soort == SeizoenSoort::PR6) return r;
        const int staart = soort == SeizoenSoort::PR9 ? 285 : 173;
        Zet(r, staart, klokJaar);
        Zet(r, staart + 4, klokMaand);
        Zet(r, staart + 6, klokDag);
        Zet(r, staart + 8, uur);
        Zet(r, staart + 10, minuut);
        Zet(r, staart + 12, seconde);
        Zet(r, staart + 14, getekende);
        if (soort == SeizoenSoort::PR9) {
            Zet(r, 302, windOms.leftJustified(18, u' '));
            Zet(r, 320, weer.leftJustified(20, u' '));
            Zet(r, 340, temperatuur);
        }
        return r;
    }
};

// One line of "Prestats.pr6" by its layout.
struct PrestatsRegel {
    QString organ = "NL", jaar = "19", ring = "1234567", vjaar = "21", maand = "06", dag = "05", code = "V01",
            losplaats = "Peronne", wind = "NW", afstand = "  345678", snelheid = "1234567";
    // Per file level n: prize (4), birds competing (5), points in tenths (6).
    std::map<int, std::array<QString, 3>> niveaus;

    QString Tekst() const {
        QString r;
        Zet(r, 1, organ.leftJustified(5, u' '));
        Zet(r, 6, jaar);
        Zet(r, 8, ring);
        Zet(r, 15, vjaar);
        Zet(r, 17, maand);
        Zet(r, 19, dag);
        Zet(r, 21, code);
        Zet(r, 24, losplaats.leftJustified(20, u' '));
        Zet(r, 44, wind);
        Zet(r, 46, afstand.right(7).rightJustified(7, u' '));
        Zet(r, 53, snelheid.rightJustified(7, u' '));
        for (int n = 1; n <= 8; ++n) {
            std::array<QString, 3> b = {"   0", "    0", "     0"};
            if (niveaus.count(n)) b = niveaus.at(n);
            Zet(r, 15 * n + 51, b[0].rightJustified(4, u' '));
            Zet(r, 15 * n + 55, b[1].rightJustified(5, u' '));
            Zet(r, 15 * n + 60, b[2].rightJustified(6, u' '));
        }
        return r;
    }
};

// The header of "Prestats.pr6" with eight level names.
inline QString PrestatsKop() {
    QString h = "#PRESTATS";
    const QStringList namen = {"RV", "Kreis", "Bezirk", "Verband", "Region", "Land", "Bund", "Olympia"};
    for (int n = 1; n <= 8; ++n) Zet(h, 9 * n + 8, namen[n - 1].leftJustified(8, u' '));
    return h;
}

// A "P" line: date as day, month, two-digit year; release point; birds
// competing at the four levels; distance in kilometres.
inline QString PRegel(const QString& ddmmyy, const QString& losplaats, const std::array<int, 4>& aantal, int km) {
    QString r = "P";
    Zet(r, 3, ddmmyy);
    Zet(r, 9, losplaats.leftJustified(15, u' '));
    Zet(r, 27, QString::number(aantal[0]).rightJustified(5, u' '));
    Zet(r, 37, QString::number(km).rightJustified(4, u' '));
    Zet(r, 44, QString::number(aantal[1]).rightJustified(5, u' '));
    Zet(r, 61, QString::number(aantal[2]).rightJustified(5, u' '));
    Zet(r, 78, QString::number(aantal[3]).rightJustified(5, u' '));
    return r;
}

// A "T" line with an organisation (layout A: column 9 is "0") or without
// (layout B), the sex letter and the four prizes.
inline QString TRegelA(const QString& ddmmyy, const QString& organ, const QString& jj, const QString& ring, QChar sekse,
                const std::array<QString, 4>& prijs) {
    QString r = "T";
    Zet(r, 3, ddmmyy);
    Zet(r, 9, organ);
    Zet(r, 14, jj);
    Zet(r, 16, ring.rightJustified(4, u' '));
    Zet(r, 20, sekse);
    for (int k = 0; k < 4; ++k) Zet(r, 21 + 5 * k, prijs[size_t(k)].rightJustified(5, u' '));
    return r;
}
inline QString TRegelB(const QString& ddmmyy, const QString& jj, const QString& ring, QChar sekse, const std::array<QString, 4>& prijs) {
    QString r = "T";
    Zet(r, 3, ddmmyy);
    Zet(r, 9, "N");
    Zet(r, 10, jj);
    Zet(r, 12, ring.rightJustified(7, u' '));
    Zet(r, 20, sekse);
    for (int k = 0; k < 4; ++k) Zet(r, 21 + 5 * k, prijs[size_t(k)].rightJustified(5, u' '));
    return r;
}

inline QByteArray Bestand(const QStringList& regels) { return (regels.join("\r\n") + "\r\n").toLatin1(); }

// "0": index, date (day, month, two-digit year), release point and the
// birds competing of competitions 1 to 5 (competition 1 rightmost).
inline QString VluchtRegel(const QString& index, const QString& ddmmyy, const QString& losplaats, const std::array<int, 5>& aantal) {
    QString r = "0";
    Zet(r, 2, index);
    Zet(r, 5, ddmmyy);
    Zet(r, 19, losplaats.leftJustified(20, u' '));
    const int kolom[5] = {143, 129, 115, 101, 87};
    for (int k = 0; k < 5; ++k) Zet(r, kolom[k], QString::number(aantal[size_t(k)]).rightJustified(5, u' '));
    return r;
}

// "1": index, club, breeder, the loft's distance in metres and the name.
inline QString Fokker(const QString& index, const QString& club, const QString& nr, int meter, const QString& naam) {
    QString r = "1";
    Zet(r, 2, index);
    Zet(r, 4, club);
    Zet(r, 6, nr);
    Zet(r, 27, QString::number(meter).rightJustified(7, u' '));
    Zet(r, 34, naam.leftJustified(20, u' '));
    return r;
}

// "2": index, club, breeder, country, ring year, the ring (organisation at
// 13-16 and number at 17-20, or the number at 14-20 for "NL", "B", "PT"),
// speed in thousandths with its status, places of competitions 1 to 5.
inline QString Uitslag(const QString& index, const QString& club, const QString& nr, const QString& land, const QString& jj,
                const QString& ring13tot20, const QString& snelheid, QChar status, const std::array<int, 5>& plaats) {
    QString r = "2";
    Zet(r, 2, index);
    Zet(r, 4, club);
    Zet(r, 6, nr);
    Zet(r, 9, land.leftJustified(2, u' '));
    Zet(r, 11, jj);
    Zet(r, 13, ring13tot20.leftJustified(8, u' '));
    Zet(r, 34, snelheid.rightJustified(7, u' '));
    Zet(r, 41, status);
    const int kolom[5] = {62, 57, 52, 47, 42};
    for (int k = 0; k < 5; ++k) Zet(r, kolom[k], QString::number(plaats[size_t(k)]).rightJustified(5, u' '));
    return r;
}


// A pigeon block of the export.
inline QString DuifBlok(const QString& flightId, const QString& evaluatie, const QString& tijd, const QString& fedBand,
             const QStringList& posities = {}, const QString& id = "7") {
    QString b = "<Pigeons>\r\n";
    b += "<FlightID>" + flightId + "</FlightID>\r\n";
    b += "<Evaluation>" + evaluatie + "</Evaluation><Time>" + tijd + "</Time>\r\n";
    if (!id.isEmpty()) b += "<ID>" + id + "</ID>\r\n";
    b += "<FedBand>" + fedBand + "</FedBand>\r\n";
    for (int i = 0; i < posities.size(); ++i) b += QStringLiteral("<Position%1>%2</Position%1>\r\n").arg(i + 1).arg(posities[i]);
    return b + "</Pigeons>\r\n";
}
inline QString Timer(const QString& flightId, const QString& inkorven) {
    return "<Timers>\r\n<FlightID>" + flightId + "</FlightID>\r\n<BasketingMasterTime>" + inkorven +
           "</BasketingMasterTime>\r\n</Timers>\r\n";
}


}  // namespace bestanden
