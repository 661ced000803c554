// The actions of the pigeon file window on its birds: add, edit, delete,
// copy and search. Each works on the grid's current bird (tbDuiven2) and
// brings the window's pictures and panels up to date afterwards.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

#include "core/Hulpfuncties.h"
#include "core/Unit3.h"
#include "core/forms/RadioGroup.h"
#include "pigeons/CopieDuif.h"
#include "pigeons/forms/CopieDuif.h"
#include "pigeons/forms/DuivBest.h"
#include "pigeons/forms/Notities.h"
#include "pigeons/forms/StamOnd2.h"
#include "pigeons/forms/ZoekRing.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Dialogs.h"

namespace {

// Shared by GeenDuiven and Zoeken, so that an empty grid and a search without results give the
// same message.
const QString kGeenDuiven = QStringLiteral("Geen duiven gevonden");

// Gives empty text when the dataset is closed or holds no record, so that callers may read a field
// without checking first.
QString Veld(db::Dataset& ds, const char* naam) {
    return ds.Active() && !ds.IsEmpty() ? ds.FieldByName(QLatin1String(naam)).AsString() : QString();
}

const QString kSleutel = QStringLiteral("DuifJaar;DuifOrgan;DuifRing");

// The values come in the order of kSleutel: year, DuifOrgan, ring. Without a current record the
// list is empty, which ZetGridOp refuses by its size.
QVariantList Sleutel(db::Dataset& ds) {
    if (!ds.Active() || ds.IsEmpty()) return {};
    return ds.FieldValues(kSleutel);
}

}  // namespace

void TfmDuiven::KoppelActies() {
    const std::pair<QPushButton*, void (TfmDuiven::*)()> acties[] = {
        {bbToevoegen, &TfmDuiven::Toevoegen}, {bbBewerken, &TfmDuiven::Bewerken}, {bbVerwijderen, &TfmDuiven::Verwijderen},
        {bbCopyDuif, &TfmDuiven::CopieerDuif}, {bbZoeken, &TfmDuiven::Zoeken}, {bbNotities, &TfmDuiven::Notities},
    };
    // The init-capture copies the method pointer into the lambda, since the local array is gone by
    // the time a button is clicked.
    for (const auto& [knop, actie] : acties)
        connect(knop, &QPushButton::clicked, this, [this, actie = actie] { ui::Guard([this, actie] { (this->*actie)(); }); });
    connect(DBGrid1, &ui::DBGrid::RecordDoubleClicked, this, [this] { ui::Guard([this] { Bewerken(); }); });
}

// Answers true after telling the user that there is nothing to work on; callers then return at
// once.
bool TfmDuiven::GeenDuiven() {
    db::Dataset& ds = core::DM->tbDuiven2;
    if (ds.Active() && !ds.IsEmpty()) return false;
    ui::ShowMessage(kGeenDuiven);
    return true;
}

void TfmDuiven::ToonNotitiesKnop() {
    bbNotities->setEnabled(!Veld(core::DM->tbDuiven2, "Notities").isEmpty());
}

// Returns true only when the grid ends on the bird. A bird hidden by the selection is shown only
// after the user agrees to widen it; No leaves the filters as they were.
bool TfmDuiven::ZetGridOp(const QVariantList& sleutel) {
    db::Dataset& grid = core::DM->tbDuiven2;
    if (sleutel.size() != 3 || !grid.Active()) return false;
    statusPanels_[1]->clear();
    if (grid.Locate(kSleutel, sleutel)) return true;
    if (ui::MessageBox(QStringLiteral("Selectie uitbreiden?"), QStringLiteral("Duif valt buiten selectie"), ui::Icon::None,
                       ui::BtnYes | ui::BtnNo) != ui::mrYes)
        return false;
    {
        // With their signals blocked, the two boxes change without running their handlers, and the
        // filter is set once below, with both already at their first entry.
        const QSignalBlocker b1(cboDuifcode), b2(cboGeslacht);
        cboDuifcode->setCurrentIndex(0);
        cboGeslacht->setCurrentIndex(0);
    }
    ZetFilter();
    if (grid.Locate(kSleutel, sleutel)) return true;
    // The loft text still excludes the bird; the grid stays on the first bird.
    statusPanels_[1]->setText(QStringLiteral("Duif valt buiten selectie") + QStringLiteral(": ") +
                              core::RingToText(sleutel[1].toString(), sleutel[0].toString(), sleutel[2].toString()));
    return false;
}

// The refresh comes before the move, because a bird just added or copied has to be in the grid
// before Locate can find it. The flags in na let a caller skip the parts its action cannot have
// changed.
void TfmDuiven::Ververs(const NaWijziging& na) {
    if (na.foto) ToonFoto();
    core::DM->tbDuiven2.Refresh();
    if (na.naar) ZetGridOp(*na.naar);
    if (na.overzicht) {
        ToonAantal();
        ToonAfdrukkleuren();
    }
    if (na.notitiesKnop) ToonNotitiesKnop();
    if (na.overzicht) ToonExtraDisplay();
}

// Has no GeenDuiven check, so that the first bird can be added to an empty grid. The key is read
// from tbDuiven once the window has closed, however it was closed.
void TfmDuiven::Toevoegen() {
    if (!fmStamOnd2) return;
    core::TDM& dm = *core::DM;
    fmStamOnd2->SetModeToevoegen();
    ui::ShowModal(fmStamOnd2);
    Ververs({.naar = Sleutel(dm.tbDuiven), .notitiesKnop = false});
}

void TfmDuiven::Bewerken() {
    if (GeenDuiven() || !fmStamOnd2) return;
    core::TDM& dm = *core::DM;
    // The grid and tbDuiven each keep their own position, so tbDuiven is moved to the grid's bird
    // before the window opens.
    dm.tbDuiven.GotoCurrent(dm.tbDuiven2);
    fmStamOnd2->SetModeBewerken();
    ui::ShowModal(fmStamOnd2);
    Ververs({.foto = true});
}

void TfmDuiven::Notities() {
    if (GeenDuiven() || !fmNotities) return;
    core::TDM& dm = *core::DM;
    // The notes window reads its title and text from tbDuiven, not from the grid; without this
    // step it would show whichever bird tbDuiven was on.
    dm.tbDuiven.GotoCurrent(dm.tbDuiven2);
    ui::ShowModal(fmNotities);
    Ververs({.overzicht = false});
}

void TfmDuiven::Verwijderen() {
    if (GeenDuiven()) return;
    db::Dataset& ds = core::DM->tbDuiven2;
    // The title is built before the delete, while the grid still stands on the bird concerned.
    const QString titel = QStringLiteral("Ringnummer ") +
                          core::RingToText(Veld(ds, "DuifOrgan"), Veld(ds, "DuifJaar"), Veld(ds, "DuifRing"));
    if (ui::MessageBox(QStringLiteral("Deze duif verwijderen?"), titel, ui::Icon::None, ui::BtnYes | ui::BtnNo) != ui::mrYes)
        return;
    ds.Delete();
    ToonAantal();
}

void TfmDuiven::CopieerDuif() {
    if (!fmCopieDuif) return;
    core::TDM& dm = *core::DM;
    db::Dataset& grid = dm.tbDuiven2;
    // On an empty grid these are three empty texts, so the copy window opens without a source
    // bird.
    fmCopieDuif->SetDuif(Veld(grid, "DuifJaar"), Veld(grid, "DuifOrgan"), Veld(grid, "DuifRing"));
    if (ui::ShowModal(fmCopieDuif) != ui::mrOk) return;

    const pigeons::CopieUitkomst uitkomst = pigeons::KopieerDuif(
        grid, dm.tbDuiven, fmCopieDuif->edNaarJaar->text(), fmCopieDuif->edNaarOrgan->text(), fmCopieDuif->edNaarRing->text());
    if (uitkomst == pigeons::CopieUitkomst::Bestaat) {
        ui::Warning(QStringLiteral("Fout: duif bestaat reeds!"));
        return;
    }
    // Outcomes other than a made copy end here without a message; only an existing ring number is
    // reported above.
    if (uitkomst != pigeons::CopieUitkomst::Gekopieerd) return;
    if (fmStamOnd2) {
        fmStamOnd2->SetModeBewerken();
        ui::ShowModal(fmStamOnd2);
    }
    // The key is taken from tbDuiven after the edit window has closed, not from the copy window's
    // texts, so that it follows the record as it then stands.
    Ververs({.foto = true, .naar = Sleutel(dm.tbDuiven)});
}

void TfmDuiven::Zoeken() {
    if (!fmZoekRing) return;
    core::TDM& dm = *core::DM;
    if (dm.tbDuiven2.Active()) dm.tbDuiven2.Refresh();
    ToonAfdrukkleuren();
    // Geen gets a message, any other result but Gekozen ends quietly. After a choice tbZoekRing
    // stands on the chosen bird, whose key moves the grid.
    const TfmZoekRing::Uitkomst u = TfmZoekRing::Kies(0, QStringLiteral("*"));
    if (u == TfmZoekRing::Uitkomst::Geen) ui::ShowMessage(kGeenDuiven);
    if (u != TfmZoekRing::Uitkomst::Gekozen) return;
    ZetGridOp(Sleutel(dm.tbZoekRing));
}
