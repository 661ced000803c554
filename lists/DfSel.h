#pragma once

// The pigeon lists by code, of young birds and per loft: the selection of
// birds into the work table "DuifSel.db", and the column list made from
// that table in the layout stored for the list, on paper or as text lines.

#include <QString>
#include <QStringList>
#include <memory>

#include "platform/db/Filter.h"

namespace db {
class Dataset;
class Field;
}
namespace core {
class TPagina;
}

namespace lists {

class TLijstLayout;

// A cursor of its own on the file of `van` (same folder and table), on the
// index `index`, narrowed by `filter` and open (or left closed, for a
// forward read that needs no view); `van` itself is not moved.
std::unique_ptr<db::Dataset> EigenCursor(db::Dataset& van, const QString& index, const db::Filter& filter, bool open = true);

// The bird's pigeon codes Duifcode1 to Duifcode10 joined in that order; a
// code that is empty or a single blank adds nothing.
QString DuifCodes(db::Dataset& duif);

// The ten code fields of a dataset of the pigeon file, found once for a
// walk: Codes() joins them for the record the dataset shows, as DuifCodes.
class Codevelden {
public:
    explicit Codevelden(db::Dataset& ds);
    QString Codes() const;
    // Their names, for a read of only the fields a walk needs.
    static QStringList Namen();

private:
    db::Field* veld_[10];
};

// The code match: with `en` every character of selCodes is "*" or one of
// the bird's codes; otherwise at least one is. Case counts.
bool CodesPassen(const QString& selCodes, bool en, const QString& duifCodes);

struct DuifSelKeuze {
    QString selCodes = QStringLiteral("*");  // "*" stands for all codes
    bool en = false;                          // "en" (true) or "of"
    QChar geslacht = u'A';                    // "A" all, "M" cocks, "V" hens
    bool perJaar = false;                     // only the birds of `jaar`
    QString jaar;
    bool perDad = false;                      // only the birds of loft `dad`
    QString dad;
};

// Appends the birds of the pigeon file of `duiven` that meet the choice to
// the open work table `duifSel` (in one transaction) and gives their count.
// The year compares as the bird's year written as a number, the loft as
// the whole text, case-sensitive. `duiven` is not moved.
int SelecteerOpCodes(db::Dataset& duiven, db::Dataset& duifSel, const DuifSelKeuze& keuze);
// The same for every bird whose loft is exactly `dad` (an empty text: the
// birds without a loft).
int SelecteerOpDad(db::Dataset& duiven, db::Dataset& duifSel, const QString& dad);

// Title line 2 of the list by code: "Duifcodes: " and the code letters
// joined by " en " or " of ", the sex ("Alle", "M" or "V" for the item
// 0, 1 or 2) and, when a loft is chosen, the loft.
QString CodesTitel(const QString& selCodes, bool en, int geslacht, bool perDad, const QString& dad);

// An amount cell: empty for 0, otherwise the value rounded to 7 significant
// digits with 2 decimals (never in exponent form) and the program's decimal
// separator, blanks in front up to the width.
QString BedragCel(double bedrag, int breedte);

// The lines of a remark as the remark memo shows them: its own lines, each
// wrapped before the word that no longer fits the width (a longer word is
// broken where the line is full).
inline constexpr int kOpmerkingBreedte = 20;
QStringList OpmerkingRegels(const QString& opmerking, int breedte = kOpmerkingBreedte);

struct KolomLijstTitels {
    QString titel1;              // printed large
    QString titel2;
    QString titel3;              // the layout's header text
    QString dadOpschrift = QStringLiteral("Dad");  // caption of field 16
    QString aantal;              // the count in the footer ("Aantal duiven")
};

// Makes the list from the rows of the work table in its order, with the
// columns of the calculated layout: to paper (BeginDoc, headers, a row per
// bird, the footer with today's date and the count, EndDoc), or with
// `tekst` into text lines instead (the three titles, the column header, a
// line of one blank and a line per bird; no footer). The work table is
// left on its first row.
void MaakKolomLijst(core::TPagina& pagina, const TLijstLayout& layout, db::Dataset& duifSel,
                    const KolomLijstTitels& titels, QStringList* tekst);

}  // namespace lists
