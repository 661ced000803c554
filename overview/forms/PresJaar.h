#pragma once

// "Jaaroverzicht": the flights of one year, of which the user marks up to
// 100; the results of every pigeon in them side by side as prizes, points
// or coefficients, with totals, prize kilometres and a ranking; the list
// print or text file, the search by short ring and the pedigree of a row.

#include <QDialog>
#include <QStringList>

#include "overview/Diagram.h"
#include "overview/DuifBlad.h"
#include "overview/Jaaroverzicht.h"
#include "platform/db/DataSource.h"
#include "platform/db/Dataset.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TRadioGroup;

namespace ui {
class DBGrid;
}

class TfmPresJaaroverzicht : public QDialog {
    Q_OBJECT
public:
    explicit TfmPresJaaroverzicht(QWidget* parent = nullptr);
    ~TfmPresJaaroverzicht() override;

    void VulVluchten();
    int TelVluchten();
    void SnelSelecteren(bool aan);
    void StartSelectie();
    void MaakOverzicht();
    void ToonMaxVluchten();
    void ZetKnoppen();
    void WisResultaten();
    void DBGrid1DblClick();
    void bbStamboomClick();
    void bbZoekenClick();
    void bbAfdrukkenClick();
    void DrukLijst(bool naarBestand);
    void BewaarTekst();
    void edJaarExit();
    // A chart in the preview, page by page, printed on request.
    void PreviewDiagram(overview::DiagramSoort soort);
    overview::Diagram MaakDiagram(overview::DiagramSoort soort);
    // The pigeon sheet of the current results row in the preview, printed on request.
    void PreviewGrafiek();
    overview::DuifBlad MaakBlad();
    QStringList EigenaarBlok() const;

    const QStringList& Regels() const { return regels_; }
    const overview::Overzicht& LaatsteOverzicht() const { return overzicht_; }

    db::Dataset tbTmpVluchten{QStringLiteral("tbTmpVluchten")};
    db::DataSource dsTmpVluchten{&tbTmpVluchten};
    db::Dataset tbTmpLst{QStringLiteral("tbTmpLst")};
    db::DataSource dsTmpLst{&tbTmpLst};
    db::Dataset tbTmpLst2{QStringLiteral("tbTmpLst2")};
    db::Dataset tbGrafiek{QStringLiteral("tbGrafiek")};

    QLineEdit* edJaar;
    QPushButton* bbJaarEerder;
    QPushButton* bbJaarLater;
    QGroupBox* gbSnelSelecteren;
    QComboBox* cbSelectie;
    QPushButton* bbSelect;
    QPushButton* bbUnselect;
    ui::DBGrid* DBGrid1;
    QComboBox* cbVeldrinaxNiv;
    QComboBox* cbDuifcode;
    QLabel* lbGetekende;
    QComboBox* cbGetekende;
    TRadioGroup* rgWeergave;
    TRadioGroup* rgSortering;
    TRadioGroup* rgGeslacht;
    QCheckBox* cbPerKoppel;
    QPushButton* bbStartSelectie;
    QGroupBox* gbAfdrukken;
    QComboBox* cbLetterGrootte;
    QLabel* lbMaxVlu;
    QPushButton* bbAfdrukken;
    ui::DBGrid* DBGrid2;
    QPushButton* bbStamboom;
    QPushButton* bbZoeken;
    QGroupBox* gbGrafiek;
    QPushButton* bbGrafiek;
    QPushButton* bbInstellingen;
    QPushButton* bbGrafiek2;
    QPushButton* bbGrafiek3;
    QPushButton* bbGrafiek4;
    QLabel* lbStatus1;
    QLabel* lbStatus2;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void rgWeergaveClick(bool bouwen);
    void KeuzeVeranderd();
    void SluitResultaten();
    bool actief_ = false;
    overview::Overzicht overzicht_;
    QStringList regels_;
};

// "Zoeken ringnummer": the short ring (at most 3 characters) and, for a
// table per pair, whether the bird or its parents are searched.
class TfmZoekInJaarPrest : public QDialog {
    Q_OBJECT
public:
    explicit TfmZoekInJaarPrest(QWidget* parent = nullptr);
    void SetOudersZoeken(bool ouders);

    QLineEdit* edVerkortRingnummer;
    TRadioGroup* rgZoekenNaar;
    QPushButton* bbOK;

protected:
    void showEvent(QShowEvent* e) override;
};

extern TfmPresJaaroverzicht* fmPresJaaroverzicht;
extern TfmZoekInJaarPrest* fmZoekInJaarPrest;
