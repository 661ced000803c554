#pragma once

// TfmPresDiskNL: the season results file issued for the owner's member
// number, from a folder (mode 40) or from the online service (mode 41):
// copied into "Tmp", unpacked, read, its levels mapped onto the owner's,
// and imported. Made for one use by its opener.

#include <QStringList>
#include <functional>

#include "imports/Seizoen.h"
#include "imports/forms/ImportVorm.h"

class TfmPresDiskNL : public imports::TImportVorm {
    Q_OBJECT
public:
    enum Modus { VanMap = 40, VanOnlineDienst = 41 };

    explicit TfmPresDiskNL(QWidget* parent = nullptr);

    // The member number that names the files; from the owner settings of
    // the main window unless set before Init.
    void SetLidnummer(const QString& lidnummer) { lidnummer_ = lidnummer; }
    void Init(int modus);

    void ReadFromDrive();
    void ReadFromCloud();
    // Each reads its kind from "Tmp" and shows the mapping; false when its
    // file is not there.
    bool ReadPR9();
    bool ReadPR8();
    bool ReadPR6();

    // The online service's download of a season ("2019" ..) into the given
    // file; shows its own message and answers false when it fails. Put here
    // by the online service; without it the choice says so.
    static std::function<bool(const QString& seizoen, const QString& bestand)> DownloadPrestatiebestand;

    QLabel* lbVliegseizoen;
    QComboBox* cbJaar;
    QPushButton* bbLadenPrestatiesUitCloud;

protected:
    void showEvent(QShowEvent* e) override;
    void done(int result) override;

private:
    void bbStartLezenClick();
    bool LeesVersleuteld(imports::SeizoenSoort soort);
    void ToonNiveaus(const QStringList& records, int aantal);
    QString Basis() const;

    int modus_ = VanMap;
    bool schijf_ = false;
    std::optional<imports::SeizoenSoort> gelezen_;
    QString lidnummer_;
    QStringList records_;
};
