#pragma once

// Unit3: the data module TDM, kept under its unit name (DataModule, DM).
//
// The data module: every dataset over the tables of the program, their data
// sources, the query of a bird's results by placing and the batch move, with
// the rules that every writer gets for free (the key rule, the pair rule,
// the duplicate-key messages, the calculated fields and the flights' year
// filter). One instance, DM, made by the program at start.
//
// Posts are durable when they return (each post outside a transaction is
// committed at once), so the after-post flush needs no code of its own.

#include <QString>
#include <vector>

#include "platform/db/BatchMove.h"
#include "platform/db/DataSource.h"
#include "platform/db/Dataset.h"
#include "platform/db/Query.h"

namespace core {

class TDM {
public:
    TDM();
    ~TDM();
    TDM(const TDM&) = delete;
    TDM& operator=(const TDM&) = delete;

    // ---- Table datasets
    db::Dataset tbZoekRing{"tbZoekRing"};
    db::Dataset tbVluchten{"tbVluchten"};
    db::Dataset tbPrestats{"tbPrestats"};
    db::Dataset tbPrestatsD{"tbPrestatsD"};
    db::Dataset tbZoekVlu{"tbZoekVlu"};
    db::Dataset tbKoppels{"tbKoppels"};
    db::Dataset tbKweek{"tbKweek"};
    db::Dataset tbDuifCods{"tbDuifCods"};
    db::Dataset tbDuiven{"tbDuiven"};
    db::Dataset tbPrest{"tbPrest"};
    db::Dataset tbZoekKoppel{"tbZoekKoppel"};
    db::Dataset tbKweekOpSl1{"tbKweekOpSl1"};
    db::Dataset tbKweekOpSl2{"tbKweekOpSl2"};
    db::Dataset tbEigenaar{"tbEigenaar"};
    db::Dataset tbLosplts{"tbLosplts"};
    db::Dataset tbPrestatsD2{"tbPrestatsD2"};
    db::Dataset tbHoklst{"tbHoklst"};
    db::Dataset tbDuifSel{"tbDuifSel"};
    db::Dataset tbKwkRnd{"tbKwkRnd"};
    db::Dataset tbNakomel{"tbNakomel"};
    db::Dataset tbGeneratie{"tbGeneratie"};
    db::Dataset tbDfKleur{"tbDfKleur"};
    db::Dataset tbLanden{"tbLanden"};
    db::Dataset tbBestPres{"tbBestPres"};
    db::Dataset tbBestDuif{"tbBestDuif"};
    db::Dataset tbAankomst{"tbAankomst"};
    db::Dataset tbDuifCtr{"tbDuifCtr"};
    db::Dataset tbPresKlas{"tbPresKlas"};
    db::Dataset tbAdressen{"tbAdressen"};
    db::Dataset tbVerkSel{"tbVerkSel"};
    db::Dataset tbPlaatsen{"tbPlaatsen"};
    db::Dataset tbConversie{"tbConversie"};
    db::Dataset tbDuiven2{"tbDuiven2"};
    db::Dataset tbKopSel{"tbKopSel"};
    db::Dataset tbRassen{"tbRassen"};
    db::Dataset tbPrintList{"tbPrintList"};
    db::Dataset tbDiary{"tbDiary"};
    db::Dataset tbDiaryPg{"tbDiaryPg"};
    db::Dataset tbDiaryPg2{"tbDiaryPg2"};
    db::Dataset tbDiaryPg3{"tbDiaryPg3"};
    db::Dataset tbDiary3{"tbDiary3"};
    db::Dataset tbDiary4{"tbDiary4"};
    db::Dataset tbDiaryCat{"tbDiaryCat"};
    db::Dataset tbBestPres2{"tbBestPres2"};
    db::Dataset tbDiary5{"tbDiary5"};
    db::Dataset tbDuifSel2{"tbDuifSel2"};

    // ---- The query and the batch move
    // The results of the bird that is current in tbPrestatsD (by its whole
    // key), joined to their flights, best placing first. Read-only.
    db::Query qrPrestDuifKl{"qrPrestDuifKl"};
    // Append-update from tbConversie; destination and mappings set by its user.
    db::BatchMove BatchMove1;

    // ---- Data sources
    db::DataSource dsZoekRing{&tbZoekRing};
    db::DataSource dsVluchten{&tbVluchten};
    db::DataSource dsPrestats{&tbPrestats};
    db::DataSource dsPrestatsD{&tbPrestatsD};
    db::DataSource dsZoekVlu{&tbZoekVlu};
    db::DataSource dsKoppels{&tbKoppels};
    db::DataSource dsKweek{&tbKweek};
    db::DataSource dsDuifCods{&tbDuifCods};
    db::DataSource dsDuiven{&tbDuiven};
    db::DataSource dsPrest{&tbPrest};
    db::DataSource dsZoekKoppel{&tbZoekKoppel};
    db::DataSource dsKweekOpSl1{&tbKweekOpSl1};
    db::DataSource dsKweekOpSl2{&tbKweekOpSl2};
    db::DataSource dsEigenaar{&tbEigenaar};
    db::DataSource dsLosplts{&tbLosplts};
    db::DataSource dsPrestatsD2{&tbPrestatsD2};
    db::DataSource dsHoklst{&tbHoklst};
    db::DataSource dsDuifSel{&tbDuifSel};
    db::DataSource dsKwkRnd{&tbKwkRnd};
    db::DataSource dsNakomel{&tbNakomel};
    db::DataSource dsGeneratie{&tbGeneratie};
    db::DataSource dsDfKleur{&tbDfKleur};
    db::DataSource dsLanden{&tbLanden};
    db::DataSource dsBestPres{&tbBestPres};
    db::DataSource dsBestDuif{&tbBestDuif};
    db::DataSource dsAankomst{&tbAankomst};
    db::DataSource dsDuifCtr{&tbDuifCtr};
    db::DataSource dsPresKlas{&tbPresKlas};
    db::DataSource dsAdressen{&tbAdressen};
    db::DataSource dsVerkSel{&tbVerkSel};
    db::DataSource dsPlaatsen{&tbPlaatsen};
    db::DataSource dsDuiven2{&tbDuiven2};
    db::DataSource dsKopSel{&tbKopSel};
    db::DataSource dsRassen{&tbRassen};
    db::DataSource dsPrintList{&tbPrintList};
    db::DataSource dsDiary{&tbDiary};
    db::DataSource dsDiaryPg{&tbDiaryPg};
    db::DataSource dsDiaryPg3{&tbDiaryPg3};
    db::DataSource dsDiary3{&tbDiary3};
    db::DataSource dsDiaryCat{&tbDiaryCat};
    db::DataSource dsDiary5{&tbDiary5};
    db::DataSource dsPrestDuifKl{&qrPrestDuifKl};

    // ---- Operations
    // The year of the flights' filter. The filter of tbVluchten shows the
    // flights dated in that year while it is switched on (a blank date counts
    // as 30-12-1899). A year outside 1 to 9999 has no flights: the filter then
    // shows none.
    void SetFilterJaar(int jaar);
    int FilterJaar() const { return filterJaar_; }

    // Makes "~PrtList.db" empty: dsPrintList disabled, tbPrintList closed,
    // the file made anew. Both stay so; the caller opens and enables them.
    void CreatePrintList();

    // ---- Reaching the components by name
    const std::vector<db::Dataset*>& TableDatasets() const { return tables_; }
    const std::vector<db::DataSource*>& DataSources() const { return sources_; }
    db::Dataset* FindDataset(const QString& name) const;  // tables and the query
    db::DataSource* FindDataSource(const QString& name) const;
    // A persistent field by its component name: the dataset's name followed
    // by the field's name without brackets ("tbVluchtenAantalDuiven12").
    db::Field* FindField(const QString& componentName) const;

private:
    void SetupDuiven();
    void SetupVluchten();
    void SetupKweek();
    void SetupStamgegevens();
    void SetupDagboek();
    void SetupWerktabellen();

    int filterJaar_ = 0;
    std::vector<db::Dataset*> tables_;
    std::vector<db::DataSource*> sources_;
};

// The one data module of the program; set by the program at start (and by
// tests for their own module).
extern TDM* DM;

}  // namespace core
