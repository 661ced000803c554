#pragma once

// The notes page of a bird: a header block with its main data and its
// remarks, followed by its notes, on a portrait page of 196 by 290 units.
// Lines lie 4 units apart (line n at y = 4n units). The notes window prints
// it, and the pedigree print draws it below a half-page pedigree.

#include <QFont>
#include <QString>
#include <QStringList>

namespace db {
class Dataset;
}
namespace print {
class Canvas;
}

namespace pigeons {

struct NotitiesPagina {
    QString land, organ, jaar, ring, geslacht;
    QString duifnaam, ras, kleur, fokker;
    QString vaderOrgan, vaderJaar, vaderRing;
    QString moederOrgan, moederJaar, moederRing;
    QStringList opmerkingen;   // the remark lines as the remarks memo wraps them
    QStringList notities;      // the notes lines as the notes memo wraps them
};

// The header fields of the current bird of `duiven`; the lines stay empty.
NotitiesPagina LeesNotitiesPagina(db::Dataset& duiven);

// Splits a memo text into the lines a memo of that width (pixels) and font
// shows: its own line breaks, then word wrap.
QStringList MemoRegels(const QString& tekst, const QFont& font, int breedte);

constexpr int kNotitiesLaatsteRegel = 68;   // the last line of a page
constexpr int kNotitiesVervolgRegel = 7;    // the first line of a later page
constexpr int kMaxOpmerkingRegels = 20;

// The header block at line `regel` (Arial 15 bold title, then Orator10 BT 8
// points); it leaves the canvas in the notes font.
void NotitiesKop(print::Canvas& canvas, const NotitiesPagina& pagina, int regel, float yOffset, float xOffset);

// The whole page from line startRegel. On the printer (doel 20) the notes go
// on over new pages of the job the caller began (later pages have no
// header); elsewhere drawing stops at the page's end. Offsets are device
// pixels added after scaling. Returns the number of notes lines drawn.
int PrintNotities(print::Canvas& canvas, const NotitiesPagina& pagina, int startRegel, int doel, float yOffset,
                  float xOffset);

}  // namespace pigeons
