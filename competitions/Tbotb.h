#pragma once

// "The Best Of The Best": the birds of one loft over one season (2011, 2012
// or 2013). Every result of the season with a top-ten-percent place at one of
// the sixteen levels is collected with its best level, marked for the six
// categories it may count for, counted per bird from the best coefficient on,
// and reported; for 2012 and 2013 the entry files of the qualifying birds are
// made for sending in.

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <vector>

namespace competitions {

struct TbotbResultaat {
    QString organ;
    int jaar = 0;
    QString ring;
    std::array<int, 17> prijs{};  // 0 when blank
};

struct TbotbVlucht {
    QDate datum;
    QString code;
    QString losplaats;
    double afstand = 0;
    std::array<int, 17> aantal{};  // 0 when blank
    std::vector<TbotbResultaat> resultaten;
};

struct TbotbDuif {
    bool gevonden = false;
    QString geslacht, kleur;
};

struct TbotbInvoer {
    QString seizoen;                       // "2011", "2012" or "2013"
    QString lidnummer;
    QString afdeling;                      // the club's department (2013)
    std::array<QString, 17> niveauNamen;   // 1 .. 16
    std::vector<TbotbVlucht> vluchten;     // every flight, in date and code order
    // The bird by its whole key.
    std::function<TbotbDuif(const QString& organ, int jaar, const QString& ring)> zoekDuif;
};

struct TbotbUitkomst {
    QStringList uitslagen;      // "tmpLst1"
    QStringList alleDuiven;     // "tmpLst3"
    QStringList rapport;        // "tmpLst4", shown and printed
    QStringList vluInzending;   // the flight entry file
    QStringList duiInzending;   // the bird entry file
    QStringList ontbrekend;     // the missing-data message
    bool metInzending = false;  // 2012 and 2013 with a member number that can name them: entry files belong to the run
    bool gekwalificeerd = false;
    // True when the entry files are to be written (2012/2013, a bird
    // qualified, nothing missing).
    bool InzendingKlaar() const { return metInzending && gekwalificeerd && ontbrekend.isEmpty(); }
};

// The sum text of a sum in ten-thousandths: whole part right-aligned in 3
// (blanks for 0), a comma, four decimals ("  7,4000", "   ,5000").
QString TbotbPuntenTekst(int som);

// The department of the club from the lines of the club-to-department file:
// columns 6-7 of the first line whose columns 1-4 are the club; "00" when
// the club is not there.
QString ZoekAfdeling(const QStringList& regels, const QString& club);

// True when the member number can name the entry files: 8 letters or digits.
bool GeldigLidnummer(const QString& lidnummer);

// The run (a season other than 2011 .. 2013 gives an empty outcome).
TbotbUitkomst TbotbRun(const TbotbInvoer& invoer);

// The flights of the data location's tables with their results (flights in
// key order, results in the order of the flight's results).
std::vector<TbotbVlucht> LeesTbotbVluchten(const QString& map, int seizoen);
// The birds of the data location by their whole key.
std::function<TbotbDuif(const QString&, int, const QString&)> TbotbDuivenVan(const QString& map);

// The names of the entry files of a member number.
QString VluBestand(const QString& lidnummer);
QString DuiBestand(const QString& lidnummer);
QString ArchiefNaam(const QString& lidnummer);

// Writes the work files ("tmpLst1", "tmpLst3", "tmpLst4") and, when the
// outcome is ready for it, the two entry files in the folder. False with the
// reason when a file cannot be written.
bool SchrijfTbotbBestanden(const QString& map, const QString& lidnummer, const TbotbUitkomst& u, QString* fout = nullptr);

// Packs the two entry files of the start folder into the archive
// "TBOTB_" + member number + ".ZIP" in the target folder, written under a
// temporary name and renamed when complete. False with the reason.
bool MaakTbotbArchief(const QString& startMap, const QString& doelMap, const QString& lidnummer, QString* fout = nullptr);

// The report as a text file: ".txt" added when the name lacks it.
QString TekstBestandsNaam(const QString& naam);

}  // namespace competitions

namespace competitions {

// One run as the TBOTB window starts it: the checks before anything is
// made (the season, for 2013 the club's department), the run over the data
// location's tables, the work files and the entry files in the start
// folder, and the messages. A member number that cannot name the entry
// files (2012, 2013) is said; the report is made, the entry files are not.
struct TbotbOpdracht {
    QString seizoen;
    QString dataMap;    // the data location ("" the start folder)
    QString startMap;
    QString lidnummer;
    std::array<QString, 17> niveauNamen;
};
struct TbotbRunUitkomst {
    bool gedraaid = false;        // false: refused before anything was made
    bool inzendingGemaakt = false;
    TbotbUitkomst uitkomst;
};
TbotbRunUitkomst VoerTbotbUit(const TbotbOpdracht& o);

}  // namespace competitions

namespace print {
class Canvas;
}
namespace core {
struct OwnerBlock;
}

namespace competitions {

// Prints the report: every bird block on a page of its own under the owner
// block, in a fixed-pitch face; a block longer than a page goes on over the
// next page. The canvas's job is begun and ended here.
void DrukTbotbRapport(print::Canvas& canvas, const QStringList& rapport, const core::OwnerBlock& eigenaar, int startRij = 4);

}  // namespace competitions
