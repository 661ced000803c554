#pragma once

// The two parts of a printed pedigree that are not the tree: the owner's
// name, address and telephone block on every page, and the notes page that
// follows a pedigree with the notes of its birds.

#include <QColor>
#include <QString>
#include <QStringList>

#include <functional>

#include "pedigree/StamkaartLayout.h"

namespace print {
class Canvas;
}

namespace pedigree {

// The owner's data as the block prints it.
struct EigenaarGegevens {
    QString naam;   // trailing blanks are left out
    QString adres, postCode, woonplaats, city;
    QString telefoonnr1, telefoonnr2;
    QString email, extra2;
    bool engels = false;   // the English edition
};

// The owner block of a layout: the vertical layout's at the top of the page
// with the telephone column on the right, every other layout's at the bottom
// left. The name is bold in naamKleur at the layout's start size; the other
// lines are regular in standaardKleur. Every text keeps within the block's
// width, which ends before the boxes to its right: it is made a point
// smaller until it fits, and cut at its end when even 1 point is too wide.
// Places are grid millimetres plus the margins.
void TekenEigenaarGegevens(print::Canvas& c, const StamMaat& m, StamLayout l, const EigenaarGegevens& e,
                           const QString& printFont, const QColor& naamKleur, const QColor& standaardKleur);

// The page number line of a notes page at 280 mm.
void TekenPaginanummer(print::Canvas& c, const StamMaat& m, int pagina);

// The notes list on the pages of an open print job, from the current page:
// 4 mm a line, line 2 to 68 on the first page and 1 to 68 on later ones;
// the first entry and every entry after a separator of "=" characters are
// heading lines (Arial 11 bold), the others Orator10 BT 8. nieuwePagina
// starts the next page. Nothing happens for an empty list.
void PrintNotitiesLijst(print::Canvas& c, const StamMaat& m, const QStringList& lijst,
                        const std::function<void()>& nieuwePagina);

}  // namespace pedigree
