#pragma once

// The names of the birds' photos. A photo lives in the start folder and the
// pigeon record keeps only its bare file name (field Afbeelding, at most 30
// characters). A name from the table is never taken as a path.

#include <QString>

namespace pigeons {

inline constexpr int kFotoNaamLengte = 30;

// A bare file name: not empty, no folder separator, not "." or "..".
bool IsKaleFotoNaam(const QString& naam);

// The existing file that a photo name stands for in the folder, found
// without regard to case; "" when there is none or the name is no bare name.
QString FotoPad(const QString& naam, const QString& map);

// The name under which a chosen file goes into the folder: its own name when
// that fits the field and is free there, or already holds this very file or
// a file of the same content; otherwise the same name with a number added
// ("duif_1.jpg"), the name cut so that the whole fits. "" when no free name
// is found.
QString VrijeFotoNaam(const QString& bron, const QString& map, int maxLengte = kFotoNaamLengte);

struct FotoKopie {
    bool ok = false;
    QString naam;  // the bare name in the folder
    QString fout;  // why it failed
};

// Copies the chosen file into the folder under VrijeFotoNaam. A file of
// that name is never overwritten; when the name already holds this file or
// the same content, nothing is copied.
FotoKopie KopieerFotoNaarMap(const QString& bron, const QString& map, int maxLengte = kFotoNaamLengte);

}  // namespace pigeons
