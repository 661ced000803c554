/*
 * Lets the user add, rename and delete diary categories. The maintenance window lists core::DM's
 * category table and works on its current record; names are asked through one shared dialog by
 * VraagCategorie, and the changes themselves are made by the diary functions. Renaming and
 * deleting also touch entries, through tbDiary4, so an open tbDiary is refreshed afterwards to
 * show them.
 */
#include "diary/forms/CatOnd.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "core/Unit3.h"
#include "core/forms/Help.h"
#include "diary/Dagboek.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Vorm.h"

// VraagCategorie uses this shared instance and answers as if cancelled while it is null.
TfmToevoegenCategorie* fmToevoegenCategorie = nullptr;
TfmCategorieOnderhoud* fmCategorieOnderhoud = nullptr;

TfmToevoegenCategorie::TfmToevoegenCategorie(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmToevoegenCategorie"));
    edCategorie = ui::Edit(this, QStringLiteral("edCategorie"), 15, 140);
    bbOK = ui::Knop(this, QStringLiteral("bbOK"), QStringLiteral("OK"));
    // Enter in the edit presses OK.
    bbOK->setDefault(true);
    auto* vorm = new QHBoxLayout(this);
    vorm->addWidget(ui::Label(this, QStringLiteral("Categorie"), QStringLiteral("lbCategorie")));
    vorm->addWidget(edCategorie);
    vorm->addWidget(bbOK);
    // Any text is accepted, an empty one too; judging the name is left to the diary functions.
    connect(bbOK, &QPushButton::clicked, this, &QDialog::accept);
}

void TfmToevoegenCategorie::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. Handling them would wipe a name half typed in add mode.
    if (e->spontaneous()) return;
    if (modus_ == 0) {
        setWindowTitle(QStringLiteral("Toevoegen categorie"));
        edCategorie->clear();
    } else {
        setWindowTitle(QStringLiteral("Wijzigen categorie"));
    }
    edCategorie->setFocus();
}

// naam is input only when renaming, where it fills the edit, and is written only after OK, so a
// cancelled dialog leaves the caller's text as it was. The mode must be set before the dialog is
// shown, because showEvent picks the title from it and clears the edit for mode 0.
bool VraagCategorie(int modus, QString& naam) {
    if (!fmToevoegenCategorie) return false;
    fmToevoegenCategorie->SetModus(modus);
    fmToevoegenCategorie->edCategorie->setText(modus == 0 ? QString() : naam);
    if (ui::ShowModal(fmToevoegenCategorie) != ui::mrOk) return false;
    naam = fmToevoegenCategorie->edCategorie->text();
    return true;
}

void MeldCategorieBestaat() {
    ui::MessageBox(QStringLiteral("Categorie bestaat al!"), QStringLiteral("Categorie bestaat al!"), ui::Icon::None, ui::BtnOk);
}

// Builds the window without touching data; the grid gets its data source on the first show.
// Double-clicking a record does the same as bbBewerken.
TfmCategorieOnderhoud::TfmCategorieOnderhoud(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmCategorieOnderhoud"));
    setWindowTitle(QStringLiteral("Categorie"));
    DBGrid1 = ui::Named<ui::DBGrid>(this, QStringLiteral("DBGrid1"));
    DBGrid1->AddColumn(QStringLiteral("CategorieWeergave"), QStringLiteral("Categorie"), 179);
    bbToevoegen = ui::Knop(this, QStringLiteral("bbToevoegen"), QStringLiteral("Toevoegen"));
    bbBewerken = ui::Knop(this, QStringLiteral("bbBewerken"), QStringLiteral("Bewerken"));
    bbVerwijderen = ui::Knop(this, QStringLiteral("bbVerwijderen"), QStringLiteral("Verwijderen"));
    auto* vorm = new QHBoxLayout(this);
    vorm->addWidget(DBGrid1);
    auto* knoppen = new QVBoxLayout;
    for (QPushButton* b : {bbToevoegen, bbBewerken, bbVerwijderen}) knoppen->addWidget(b);
    knoppen->addStretch();
    vorm->addLayout(knoppen);
    connect(bbToevoegen, &QPushButton::clicked, this, [this] { ui::Guard([this] { Toevoegen(); }); });
    connect(bbBewerken, &QPushButton::clicked, this, [this] { ui::Guard([this] { BewerkCategorie(); }); });
    connect(DBGrid1, &ui::DBGrid::RecordDoubleClicked, this, [this] { ui::Guard([this] { BewerkCategorie(); }); });
    connect(bbVerwijderen, &QPushButton::clicked, this, [this] { ui::Guard([this] { Verwijderen(); }); });
    core::KoppelHelp(this, 2126);
}

void TfmCategorieOnderhoud::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (e->spontaneous() || !core::DM) return;
    ui::Guard([this] {
        if (!core::DM->tbDiaryCat.Active()) core::DM->tbDiaryCat.Open();
        // The window can be shown repeatedly; the comparison keeps a grid that is already
        // connected from being attached again.
        if (DBGrid1->Model().DataSource() != &core::DM->dsDiaryCat) DBGrid1->SetDataSource(&core::DM->dsDiaryCat);
    });
}

void TfmCategorieOnderhoud::Toevoegen() {
    QString naam;
    if (!VraagCategorie(0, naam)) return;
    // Only an existing category is reported; an empty name ends without a message.
    if (diary::CategorieToevoegen(core::DM->tbDiaryCat, naam) == diary::CategorieUitkomst::Bestaat) MeldCategorieBestaat();
}

void TfmCategorieOnderhoud::BewerkCategorie() {
    db::Dataset& cat = core::DM->tbDiaryCat;
    if (!cat.Active() || cat.IsEmpty()) return;
    // The stored key is read from the record, not derived from the name, because keys stored under
    // an older rule can differ from what CategorieSleutel gives now. It is taken before the
    // dialog, so it identifies the record the user chose to edit.
    const QString oud = cat.FieldByName(QStringLiteral("CategorieSleutel")).AsString();
    QString naam = cat.FieldByName(QStringLiteral("CategorieWeergave")).AsString();
    if (!VraagCategorie(1, naam)) return;
    if (diary::CategorieHernoemen(cat, core::DM->tbDiary4, oud, naam) == diary::CategorieUitkomst::Bestaat)
        MeldCategorieBestaat();
    // Runs whatever the outcome was, also when the new name was refused or unchanged; only
    // cancelling the dialog skips it.
    if (core::DM->tbDiary.Active()) core::DM->tbDiary.Refresh();
}

// The key decides what is deleted, the name only appears in the question. Both are read before
// asking, and any answer but Yes leaves the category and its entries untouched.
void TfmCategorieOnderhoud::Verwijderen() {
    db::Dataset& cat = core::DM->tbDiaryCat;
    if (!cat.Active() || cat.IsEmpty()) return;
    const QString sleutel = cat.FieldByName(QStringLiteral("CategorieSleutel")).AsString();
    const QString naam = cat.FieldByName(QStringLiteral("CategorieWeergave")).AsString();
    if (ui::MessageBox(QStringLiteral("Verwijderen categorie?"), QStringLiteral("Categorie \"") + naam + QLatin1Char('"'),
                       ui::Icon::None, ui::BtnYes | ui::BtnNo) != ui::mrYes)
        return;
    diary::CategorieVerwijderen(cat, core::DM->tbDiary4, sleutel);
    if (core::DM->tbDiary.Active()) core::DM->tbDiary.Refresh();
}
