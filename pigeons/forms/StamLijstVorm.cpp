/*
 * Runs the maintenance of a master list for forms that differ just in definition, data source,
 * columns and dialog. The buttons and a double click call Toevoegen, Bewerken and Verwijderen
 * inside ui::Guard, and these act on the current row of the data source's table. The dialog
 * gathers the values, while the functions of StamLijst store them. SnelToevoegen is the part that
 * other forms use without showing the list.
 */
#include "pigeons/forms/StamLijstVorm.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

#include "pigeons/StamLijst.h"
#include "pigeons/forms/StamToevoegen.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Vorm.h"

namespace {

// vorm is a reference to the global pointer, so the dialog made here is the one later calls
// return. It has no parent and outlives the form that first asked for it.
template <class T>
TfmToevoegenBasis& Maak(T*& vorm) {
    if (!vorm) vorm = new T;
    return *vorm;
}

}  // namespace

TfmToevoegenBasis& DuifcodeDialoog() { return Maak(fmToevoegenDuifcode); }
TfmToevoegenBasis& KleurDialoog() { return Maak(fmToevoegenKleur); }
TfmToevoegenBasis& LandDialoog() { return Maak(fmToevoegenLand); }
TfmToevoegenBasis& RasDialoog() { return Maak(fmToevoegenRas); }

// Modus 0 prepares the dialog for adding, 1 in Bewerken for changing. The key is read before
// storing and returned as typed, without trimming.
std::optional<QString> SnelToevoegen(TfmToevoegenBasis& dialoog, db::Dataset& ds, const pigeons::StamLijstDef& def) {
    dialoog.SetModus(0);
    if (ui::ShowModal(&dialoog) != ui::mrOk) return std::nullopt;
    const QString sleutel = dialoog.Sleutel();
    pigeons::VoegStamwaardeToe(ds, def, sleutel, dialoog.Tweede());
    return sleutel;
}

// def and bron are kept as references and must outlive the form. dialoog is a function, so the
// dialog is not made until it is needed.
TStamLijstVorm::TStamLijstVorm(const QString& naam, const QString& kop, const pigeons::StamLijstDef& def,
                               db::DataSource& bron, std::vector<ui::GridColumn> kolommen,
                               TfmToevoegenBasis& (*dialoog)(), QWidget* parent)
    : QDialog(parent), def_(def), bron_(bron), dialoog_(dialoog) {
    setObjectName(naam);
    setWindowTitle(kop);

    DBGrid1 = new ui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->Model().SetColumns(std::move(kolommen));
    DBGrid1->horizontalHeader()->setStretchLastSection(true);

    auto knop = [this](const char* naam, const char* tekst) {
        auto* b = ui::Named<QPushButton>(this, QString::fromUtf8(naam), QString::fromUtf8(tekst));
        // Keeps Enter from pressing whichever button has the focus.
        b->setAutoDefault(false);
        return b;
    };
    bbToevoegen = knop("bbToevoegen", "Toevoegen");
    bbBewerken = knop("bbBewerken", "Bewerken");
    bbVerwijderen = knop("bbVerwijderen", "Verwijderen");
    bbSluiten = knop("bbSluiten", "Sluiten");

    auto* knoppen = new QVBoxLayout;
    for (QPushButton* b : {bbToevoegen, bbBewerken, bbVerwijderen}) knoppen->addWidget(b);
    knoppen->addStretch();
    knoppen->addWidget(bbSluiten);
    auto* vorm = new QHBoxLayout(this);
    vorm->addWidget(DBGrid1, 1);
    vorm->addLayout(knoppen);
    resize(420, 380);

    connect(bbToevoegen, &QPushButton::clicked, this, [this] { ui::Guard([this] { Toevoegen(); }); });
    connect(bbBewerken, &QPushButton::clicked, this, [this] { ui::Guard([this] { Bewerken(); }); });
    connect(DBGrid1, &ui::DBGrid::RecordDoubleClicked, this, [this] { ui::Guard([this] { Bewerken(); }); });
    connect(bbVerwijderen, &QPushButton::clicked, this, [this] { ui::Guard([this] { Verwijderen(); }); });
    connect(bbSluiten, &QPushButton::clicked, this, &QDialog::accept);
}

// The grid is connected here and not in the constructor, so that the table is open by then.
void TStamLijstVorm::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    ui::Guard([this] {
        db::Dataset* ds = bron_.DataSet();
        if (!ds->Active()) ds->Open();
        DBGrid1->SetDataSource(&bron_);
        DBGrid1->FollowCursor();
    });
}

void TStamLijstVorm::Toevoegen() {
    db::Dataset& ds = *bron_.DataSet();
    if (!ds.Active()) ds.Open();
    SnelToevoegen(dialoog_(), ds, def_);
    DBGrid1->FollowCursor();
}

void TStamLijstVorm::Bewerken() {
    db::Dataset& ds = *bron_.DataSet();
    if (!ds.Active() || ds.IsEmpty()) return;
    // The old key is taken before the dialog opens: WijzigStamwaarde needs it beside the new one
    // to know what was changed.
    const QString oud = ds.FieldByName(def_.sleutelVeld).AsString();
    const QString tweede = def_.tweedeVeld.isEmpty() ? QString() : ds.FieldByName(def_.tweedeVeld).AsString();
    TfmToevoegenBasis& dialoog = dialoog_();
    dialoog.SetModus(1);
    dialoog.SetWaarden(oud, tweede);
    if (ui::ShowModal(&dialoog) != ui::mrOk) return;
    pigeons::WijzigStamwaarde(ds, def_, oud, dialoog.Sleutel(), dialoog.Tweede());
    DBGrid1->FollowCursor();
}

void TStamLijstVorm::Verwijderen() {
    db::Dataset& ds = *bron_.DataSet();
    if (!ds.Active() || ds.IsEmpty()) return;
    const QString sleutel = ds.FieldByName(def_.sleutelVeld).AsString();
    // Deletes the current row, the one whose key stands in the question's title.
    if (ui::MessageBox(def_.verwijderVraag, pigeons::VerwijderTitel(def_, sleutel), ui::Icon::Question,
                       ui::BtnYes | ui::BtnNo, this) == ui::mrYes)
        ds.Delete();
}
