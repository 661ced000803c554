#pragma once

// The restore of a backup archive: the dialog of "Beveiliging terugzetten"
// (the folder that holds "Pluvak9.bck"), and the restore itself, which the
// automatic and cloud restores use without showing the dialog.

#include "backup/forms/MapVorm.h"

class TfmRestore : public backup::TMapVorm {
    Q_OBJECT
public:
    explicit TfmRestore(QWidget* parent = nullptr);

    // Asks first, naming the archive and its date; then puts the archive
    // back (a relative name means the start folder) into the start folder
    // and the data location, and says how it went. The tables are closed
    // afterwards; the caller opens them again. Closes the dialog on success.
    // True when the files were put back.
    bool RestoreBackup(const QString& archief);

    void bbStartRestoreClick();

    QPushButton*& bbStartRestore = bbStart;
};

namespace backup {

// After a restore: the settings as restored (so that the ones in memory do
// not overwrite them at exit), and every table of the data location checked
// and opened again by the main window.
void NaTerugzetten();

}  // namespace backup
