#pragma once

// Where the season results file comes from and where it is read: the
// member's file is taken from a folder (the root of a stick or the folder
// an e-mail attachment was saved in), copied into the work folder "Tmp" of
// the start folder and unpacked there when it is a zip archive; the form's
// choices live in "PresDisk.cfg".

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

#include "imports/Schrijver.h"
#include "platform/text/CodePage.h"

namespace imports {

inline const QString kTmpMap = QStringLiteral("Tmp");
// A results file larger than this is not a results file: it is refused
// before it is read (also what a zip archive may unpack).
inline constexpr qint64 kMaxBestand = qint64(64) << 20;

// Reads a results file whole; false with the reason when the name is not a
// file, the file is too large or cannot be read.
bool LeesBestand(const QString& pad, QByteArray& inhoud, QString* fout = nullptr);

// ".zip", ".PR9", ".PR8", ".PR7", ".PR6", ".PR5": the order they are looked for.
const QStringList& SeizoenExtensies();

// The member's file with that extension in the folder, its name compared
// without regard to case; empty when there is none.
QString ZoekSeizoenBestand(const QString& map, const QString& lidnummer, const QString& extensie);

// True when the folder holds the member's ".zip", ".PR8" or ".PR9".
bool HeeftSeizoenBestand(const QString& map, const QString& lidnummer);

// Removes the member's old copies with these extensions from the work
// folder (made when missing); a copy that cannot be removed goes to
// `nietVerwijderd` and the rest goes on.
void RuimTmpOp(const QString& tmp, const QString& lidnummer, const QStringList& extensies,
               const std::function<void(const QString& pad)>& nietVerwijderd);

// Copies the member's first season file found in the folder into the work
// folder and unpacks a zip archive there: only the member's season files,
// under plain names, within the size limit. Fails with the message to show:
// "Prestatiebestand niet gevonden", "Fout bij copiëren bestand" or "Fout
// bij uitpakken bestand".
void HaalVanMap(const QString& bron, const QString& tmp, const QString& lidnummer);

// "PresDisk.cfg": the folder chosen last and the sixteen level choices.
struct PresDiskCfg {
    bool bestaat = false;
    QString map;
    Toewijzing niveaus{};  // -1: no choice (an index the lists do not have)
};
// A line that is not "key=value", a key it does not know and a level value
// that is not a number are passed over.
PresDiskCfg LeesPresDiskCfg(const QString& pad, text::CodePage codePage);
bool SchrijfPresDiskCfg(const QString& pad, const PresDiskCfg& cfg, text::CodePage codePage, QString* fout = nullptr);

}  // namespace imports
