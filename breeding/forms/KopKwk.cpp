/*
 * Browses the pairs of one breeding year with their rounds and, if wanted, a pedigree picture for
 * the current pair. The actions revolve around the current record of the shared tbKoppels:
 * ZetJaarFilter narrows that table to the year, and a listener on dsKoppels calls KoppelGewijzigd
 * when the record changes. totKey_ and beeld remember what was drawn last, so the picture is
 * redrawn only for another pair. Drawing places a young bird in tbDuiven; done() removes it again,
 * takes off the filter and saves the settings.
 */
#include "breeding/forms/KopKwk.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStatusBar>
#include <QVBoxLayout>

#include "breeding/Koppels.h"
#include "breeding/Kweek.h"
#include "breeding/forms/KopOnd.h"
#include "breeding/forms/KweekVormHulp.h"
#include "breeding/forms/KwkOnd.h"
#include "breeding/forms/ZoekKop.h"
#include "core/Hulpfuncties.h"
#include "core/Settings.h"
#include "core/Unit3.h"
#include "core/forms/Help.h"
#include "core/forms/RadioGroup.h"
#include "core/forms/hoofmenu.h"
#include "pedigree/ProForma.h"
#include "pedigree/forms/PrintStOptions.h"
#include "pedigree/forms/SchermStam.h"
#include "pedigree/forms/SchermStamStart.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Vorm.h"

TfmKoppelsKweek* fmKoppelsKweek = nullptr;

namespace {
db::Dataset& Koppels() { return core::DM->tbKoppels; }
// Null without a main window; showEvent then uses its own defaults and done() saves no settings.
TSettingsFile* Instellingen() { return fmHoofdScherm ? fmHoofdScherm->SettingsFile() : nullptr; }
QString Veld(db::Dataset& ds, const char* veld) { return ds.FieldByName(QString::fromLatin1(veld)).AsString(); }
}  // namespace

TfmKoppelsKweek::TfmKoppelsKweek(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmKoppelsKweek"));
    setWindowTitle(QStringLiteral("Koppel- & kweekgegevens"));
    core::KoppelHelp(this, 1905);
    core::TDM& dm = *core::DM;
    menu = ui::Named<QMenuBar>(this, QStringLiteral("MainMenu1"));
    QMenu* bestand = menu->addMenu(QStringLiteral("&Bestand"));
    bestand->setObjectName(QStringLiteral("mnBestand"));
    mnUpdateDadBak = bestand->addAction(QStringLiteral("Update dad/bak in duifgegevens"));
    mnUpdateDadBak->setObjectName(QStringLiteral("mnUpdateDadBak"));

    edKweekjaar = ui::Edit(this, QStringLiteral("edKweekjaar"), 4, 50);
    bbJaarEerder = ui::Knop(this, QStringLiteral("bbJaarEerder"), QStringLiteral("<"));
    bbJaarLater = ui::Knop(this, QStringLiteral("bbJaarLater"), QStringLiteral(">"));
    DBNavigator1 = ui::Named<ui::DBNavigator>(this, QStringLiteral("DBNavigator1"));
    // The navigator is bound to the pairs here; the two grids get their sources in showEvent.
    DBNavigator1->SetDataSource(&dm.dsKoppels);
    bbZoeken = ui::Knop(this, QStringLiteral("bbZoeken"), QStringLiteral("Zoeken"));
    bbToevoegen = ui::Knop(this, QStringLiteral("bbToevoegen"), QStringLiteral("Toevoegen"));
    bbVerwijderen = ui::Knop(this, QStringLiteral("bbVerwijderen"), QStringLiteral("Verwijderen"));
    bbBewerken = ui::Knop(this, QStringLiteral("bbBewerken"), QStringLiteral("Bewerken"));
    gbGaNaar = ui::Groep(this, QStringLiteral("gbGaNaar"), QStringLiteral("Ga naar"));
    meBaknr = breeding::BakEdit(gbGaNaar, QStringLiteral("meBaknr"), breeding::Bakletters::Hoofdletters);
    (new QHBoxLayout(gbGaNaar))->addWidget(meBaknr);
    rgExtraDisplay = new TRadioGroup(QStringLiteral("rgExtraDisplay"), QStringLiteral("Extra scherm"), this);
    rgExtraDisplay->SetItems({QStringLiteral("Uit"), QStringLiteral("Stamboom")});
    bbAfdrukmenu = ui::Knop(this, QStringLiteral("bbAfdrukmenu"), QStringLiteral("Instellingen"));

    DBGrid1 = ui::Named<ui::DBGrid>(this, QStringLiteral("DBGrid1"));
    for (auto [veld, titel] : {std::pair{"Jaar", "Jaar"}, {"Baknr", "Baknr"}, {"Koppelnr", "Volgnummer"},
                               {"VaderTot", "Vader"}, {"MoederTot", "Moeder"}, {"Koppeldatum", "Koppeldatum"},
                               {"Ras", "Ras"}})
        DBGrid1->AddColumn(QString::fromLatin1(veld), QString::fromLatin1(titel));
    DBGrid2 = ui::Named<ui::DBGrid>(this, QStringLiteral("DBGrid2"));
    for (auto [veld, titel] : {std::pair{"Rondenr", "Rondenr"}, {"Ei1Datum", "Ei 1 datum"}, {"Ei2Datum", "Ei 2 datum"},
                               {"JongenDatum", "Datum jongen"}, {"Jong1Tot", "Jong 1"}, {"Jong2Tot", "Jong 2"},
                               {"Opmerking", "Opmerking"}})
        DBGrid2->AddColumn(QString::fromLatin1(veld), QString::fromLatin1(titel));
    // The grids only display. Pairs and rounds are changed in their own forms, opened by a double
    // click or, for pairs, by bbBewerken.
    for (ui::DBGrid* g : {DBGrid1, DBGrid2}) g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StatusBar1 = ui::Named<QStatusBar>(this, QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    Image1 = ui::Label(this, QString(), QStringLiteral("Image1"));
    ScrollBox1 = ui::Named<QScrollArea>(this, QStringLiteral("ScrollBox1"));
    ScrollBox1->setWidget(Image1);
    // The label keeps the size that the drawing methods give it, so a picture larger than the pane
    // can be scrolled instead of being squeezed.
    ScrollBox1->setWidgetResizable(false);

    auto* links = new QWidget;
    auto* l = new QVBoxLayout(links);
    auto* jaar = new QHBoxLayout;
    jaar->addWidget(ui::Label(this, QStringLiteral("Kweekjaar"), QStringLiteral("Label1")));
    for (QWidget* w : {static_cast<QWidget*>(bbJaarEerder), static_cast<QWidget*>(edKweekjaar),
                       static_cast<QWidget*>(bbJaarLater), static_cast<QWidget*>(DBNavigator1)})
        jaar->addWidget(w);
    jaar->addStretch();
    auto* knoppen = new QHBoxLayout;
    for (QWidget* w : {static_cast<QWidget*>(bbZoeken), static_cast<QWidget*>(bbToevoegen),
                       static_cast<QWidget*>(bbVerwijderen), static_cast<QWidget*>(bbBewerken),
                       static_cast<QWidget*>(gbGaNaar), static_cast<QWidget*>(rgExtraDisplay),
                       static_cast<QWidget*>(bbAfdrukmenu)})
        knoppen->addWidget(w);
    knoppen->addStretch();
    l->addLayout(jaar);
    l->addLayout(knoppen);
    l->addWidget(DBGrid1, 2);
    l->addWidget(DBGrid2, 1);
    Splitter1 = ui::Named<QSplitter>(this, QStringLiteral("Splitter1"));
    // links was created without a parent; the splitter takes ownership of it here.
    Splitter1->addWidget(links);
    Splitter1->addWidget(ScrollBox1);
    auto* vorm = new QVBoxLayout(this);
    vorm->setMenuBar(menu);
    vorm->addWidget(Splitter1, 1);
    vorm->addWidget(StatusBar1);
    resize(1200, 760);

    breeding::BijKlik(bbJaarEerder, this, [this] { bbJaarEerderClick(); });
    breeding::BijKlik(bbJaarLater, this, [this] { bbJaarLaterClick(); });
    breeding::BijKlik(bbZoeken, this, [this] { bbZoekenClick(); });
    breeding::BijKlik(bbToevoegen, this, [this] { bbToevoegenClick(); });
    breeding::BijKlik(bbBewerken, this, [this] { bbBewerkenClick(); });
    breeding::BijKlik(bbVerwijderen, this, [this] { bbVerwijderenClick(); });
    breeding::BijKlik(bbAfdrukmenu, this, [this] { bbAfdrukmenuClick(); });
    connect(DBGrid1, &ui::DBGrid::RecordDoubleClicked, this, [this] { ui::Guard([this] { bbBewerkenClick(); }); });
    connect(DBGrid2, &ui::DBGrid::RecordDoubleClicked, this, [this] { ui::Guard([this] { DBGrid2DblClick(); }); });
    connect(rgExtraDisplay, &TRadioGroup::Clicked, this, [this] { ui::Guard([this] { ToonExtra(); }); });
    connect(mnUpdateDadBak, &QAction::triggered, this, [this] { ui::Guard([this] { mnUpdateDadBakClick(); }); });
    // With "202" the text is only handed to BewaarKweekJaar. The fourth character also moves focus
    // to the grid, and losing focus makes the edit emit editingFinished, whose handler completes
    // the year and sets the filter.
    connect(edKweekjaar, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (!edKweekjaar->hasFocus()) return;
        ui::Guard([t] { breeding::BewaarKweekJaar(core::DM->tbEigenaar, t); });
        if (t.size() >= 4) DBGrid1->setFocus();
    });
    connect(edKweekjaar, &QLineEdit::editingFinished, this, [this] {
        ui::Guard([this] {
            breeding::VoltooiKweekJaar(edKweekjaar);
            ZetJaarFilter();
        });
    });
    connect(meBaknr, &QLineEdit::textEdited, this, [this] {
        if (meBaknr->hasFocus()) ui::Guard([this] { GaNaar(); });
    });
}

// The listener holds this form's pointer while dsKoppels belongs to the data module, so it must be
// removed before the form is gone. If the data module no longer exists there is nothing to detach
// from.
TfmKoppelsKweek::~TfmKoppelsKweek() {
    if (luister_ && core::DM) core::DM->dsKoppels.Unlisten(luister_);
}

void TfmKoppelsKweek::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    meBaknr->clear();
    core::TDM& dm = *core::DM;
    DBGrid1->SetDataSource(&dm.dsKoppels);
    DBGrid2->SetDataSource(&dm.dsKweek);
    // An empty key makes KoppelGewijzigd draw the first pair again, even if it was also the last
    // one drawn in an earlier showing.
    totKey_.clear();
    // The listener stays attached after the dialog closes, so a second showing must not add
    // another one.
    if (!luister_)
        luister_ = dm.dsKoppels.Listen([this](db::DataEvent ev, db::Field*) {
            if (ev == db::DataEvent::RecordChange || ev == db::DataEvent::DataSetChange) KoppelGewijzigd();
        });
    ui::Guard([this, &dm] {
        for (db::Dataset* ds : {&dm.tbKoppels, &dm.tbKweek, &dm.tbDuiven, &dm.tbZoekKoppel})
            if (!ds->Active()) ds->Open();
        edKweekjaar->setText(breeding::LeesKweekJaar(dm.tbEigenaar));
        // Without a settings file the pedigree is on and the left pane gets 667 pixels.
        int extra = 1, split = 667;
        if (TSettingsFile* s = Instellingen()) {
            extra = s->ReadInteger(QStringLiteral("KoppelsKweek_ExtraDisplay"));
            split = s->ReadInteger(QStringLiteral("KoppelsKweek_Split"));
        }
        // A stored value other than 0 counts as the pedigree.
        rgExtraDisplay->SetItemIndex(extra == 0 ? 0 : 1);
        // Both panes ask for at least 20 pixels, so a stored split cannot hide one. With a width
        // of 1200 and a split of 667 they get 667 and 533.
        Splitter1->setSizes({std::max(20, split), std::max(20, width() - split)});
        ZetJaarFilter();
        KoppelGewijzigd();
    });
}

void TfmKoppelsKweek::ToonAantal() {
    StatusBar1->showMessage(QStringLiteral("Aantal koppels: %1").arg(Koppels().Active() ? Koppels().RecordCount() : 0));
}

// Makes the year edit and the list agree. It is called directly after code changes the edit,
// because setText does not emit editingFinished.
void TfmKoppelsKweek::ZetJaarFilter() {
    if (edKweekjaar->text().trimmed().isEmpty()) edKweekjaar->setText(core::GetHuidigJaar());
    bool ok = false;
    const int jaar = edKweekjaar->text().trimmed().toInt(&ok);
    db::Dataset& k = Koppels();
    if (!k.Active()) k.Open();
    // An unfinished change to the current pair is dropped, not stored, before the filter moves
    // away from that record.
    if (k.Editing()) k.Cancel();
    // Text that is not a number filters on year -1, which gives an empty list rather than the
    // pairs of other years.
    k.SetFilter(db::Filter::Eq(QStringLiteral("Jaar"), ok ? jaar : -1));
    k.SetFiltered(true);
    k.First();
    ToonAantal();
    KoppelGewijzigd();
}

void TfmKoppelsKweek::KoppelGewijzigd() {
    db::Dataset& k = Koppels();
    // Records being edited or inserted are passed over, so the picture waits until the table is
    // back in browse state.
    if (!k.Active() || k.State() != db::DsState::Browse) return;
    const QString sleutel = k.IsEmpty() ? QString() : Veld(k, "Jaar") + Veld(k, "Baknr") + Veld(k, "Koppelnr");
    // The test on beeld matters for an empty table: its key is empty, just like totKey_ at the
    // start, and without the test the first picture would not be made. A change that leaves year,
    // box and number alone is not noticed here, which is why bbBewerkenClick calls ToonExtra
    // itself.
    if (sleutel == totKey_ && !beeld.isNull()) return;
    totKey_ = sleutel;
    ui::Guard([this] { ToonExtra(); });
}

void TfmKoppelsKweek::ToonExtra() {
    // The index follows the order given to SetItems: 0 is "Uit" and 1 is "Stamboom".
    if (rgExtraDisplay->ItemIndex() == 1)
        TekenStamboom();
    else
        WisAfbeelding();
}

// Shows a white page instead of no picture. beeld is then no longer null, so KoppelGewijzigd does
// not repeat the work for the same pair. The label is resized by hand because the scroll area does
// not do it.
void TfmKoppelsKweek::WisAfbeelding() {
    beeld = QImage(816, 1172, QImage::Format_RGB32);
    beeld.fill(Qt::white);
    Image1->setPixmap(QPixmap::fromImage(beeld));
    Image1->resize(beeld.size());
}

// The pedigree is that of a young bird, so one with the rings of both parents is first placed in
// tbDuiven and the card is then drawn into beeld. An empty list or a failed drawing gives the
// white page, so a previous pair's pedigree does not stay on screen. The bird remains in the table
// until VerwijderJongeDuif runs.
void TfmKoppelsKweek::TekenStamboom() {
    db::Dataset& k = Koppels();
    if (!k.Active()) return;
    if (k.IsEmpty()) {
        WisAfbeelding();
        return;
    }
    db::Dataset& duiven = core::DM->tbDuiven;
    const breeding::Koppel p = breeding::LeesKoppel(k);
    pedigree::PlaatsJongeDuif(duiven, {p.vader.organ, p.vader.jaar, p.vader.ring, p.moeder.organ, p.moeder.jaar,
                                       p.moeder.ring});
    if (!pedigree::TekenStamkaartKaart(beeld)) {
        WisAfbeelding();
        return;
    }
    Image1->setPixmap(QPixmap::fromImage(beeld));
    Image1->resize(beeld.size());
}

void TfmKoppelsKweek::VerwijderJongeDuif() {
    if (core::DM && core::DM->tbDuiven.Active()) pedigree::VerwijderJongeDuif(core::DM->tbDuiven);
}

// Changes the edit and the filter but does not store the year; done() does that on closing.
void TfmKoppelsKweek::bbJaarEerderClick() {
    edKweekjaar->setText(core::PrevJaarText(edKweekjaar->text()));
    ZetJaarFilter();
}

void TfmKoppelsKweek::bbJaarLaterClick() {
    edKweekjaar->setText(core::NextJaarText(edKweekjaar->text()));
    ZetJaarFilter();
}

void TfmKoppelsKweek::GaNaar() {
    bool ok = false;
    const int jaar = edKweekjaar->text().trimmed().toInt(&ok);
    if (!ok) return;
    // Number 0 sorts before number 1, so the nearest match for a box is its first pair and not a
    // later one. Being called at each typed character, it lets the list follow the box number as
    // it grows.
    Koppels().FindNearest({jaar, breeding::BakWaarde(meBaknr), 0});
}

void TfmKoppelsKweek::bbZoekenClick() {
    if (!fmZoekKop) return;
    fmZoekKop->SetJaar(edKweekjaar->text());
    if (ui::ShowModal(fmZoekKop) != QDialog::Accepted) return;
    if (TfmZoekKop::Leeg()) {
        ui::ShowMessage(QStringLiteral("Geen koppels gevonden!"));
        return;
    }
    // The pair found may belong to another year than the one shown. The year and the filter must
    // therefore be set first, or GotoCurrent would look for a record that the filter hides.
    edKweekjaar->setText(fmZoekKop->meJaar->text());
    ZetJaarFilter();
    Koppels().GotoCurrent(core::DM->tbZoekKoppel);
}

void TfmKoppelsKweek::bbToevoegenClick() {
    if (!fmKopOnd) return;
    fmKopOnd->SetModus(0);
    fmKopOnd->SetKweekJaar(edKweekjaar->text());
    ui::ShowModal(fmKopOnd);
    // Adding changes the number of pairs, so the status bar is brought up to date.
    ToonAantal();
}

void TfmKoppelsKweek::bbBewerkenClick() {
    if (!fmKopOnd || Koppels().IsEmpty()) return;
    fmKopOnd->SetModus(1);
    ui::ShowModal(fmKopOnd);
    // An edit can replace a parent while the key stays the same, so the picture is redrawn here
    // directly.
    ToonExtra();
}

void TfmKoppelsKweek::bbVerwijderenClick() {
    db::Dataset& k = Koppels();
    if (k.IsEmpty()) return;
    // For year 2024, box 12 and number 1 the caption reads "Koppel 2024 - 12 - 1 ".
    const QString kop = QStringLiteral("Koppel ") + Veld(k, "Jaar") + QStringLiteral(" - ") + Veld(k, "Baknr") +
                        QStringLiteral(" - ") + Veld(k, "Koppelnr") + QStringLiteral(" ");
    if (ui::MessageBox(QStringLiteral("Koppel met kweekgegevens verwijderen?"), kop, ui::Icon::Question,
                       ui::BtnYes | ui::BtnNo, this) == ui::mrYes) {
        ui::Zandloper zandloper;
        breeding::VerwijderKoppel(k, core::DM->tbKweekOpSl1);
        // The rounds are deleted through tbKweekOpSl1, a different dataset from the one behind the
        // lower grid, so tbKweek has to be read again.
        core::DM->tbKweek.Refresh();
    }
    ToonAantal();
}

void TfmKoppelsKweek::DBGrid2DblClick() {
    if (fmKweekOnd) ui::ShowModal(fmKweekOnd);
}

void TfmKoppelsKweek::bbAfdrukmenuClick() {
    if (!FmPrintStOptions) return;
    // The options form is shared with printing; here it serves for settings alone, so its print
    // buttons give way to OK. They stay hidden after it closes, until other code shows them again.
    for (QPushButton* b : {FmPrintStOptions->bbPrintToFile, FmPrintStOptions->bbPreview, FmPrintStOptions->bbAfdrukken})
        b->hide();
    FmPrintStOptions->bbOK->show();
    for (QComboBox* c : {FmPrintStOptions->cbFoto1, FmPrintStOptions->cbFoto2, FmPrintStOptions->cbFoto3})
        if (c->currentIndex() == 5) c->setCurrentIndex(0);
    ui::ShowModal(FmPrintStOptions);
    // The pair has not changed, so KoppelGewijzigd would not redraw; the new settings need a
    // direct call.
    ToonExtra();
}

void TfmKoppelsKweek::mnUpdateDadBakClick() {
    ui::Zandloper zandloper;
    // Works on the whole year in the edit, not on the current pair. It is handed tbZoekKoppel
    // instead of tbKoppels, so the grid's own table is not the one used for it.
    breeding::UpdateDadBakJaar(core::DM->tbZoekKoppel, core::DM->tbDuiven, edKweekjaar->text());
}

// Qt brings accept, reject and closing the window together here, so the clean-up is needed in one
// place only.
void TfmKoppelsKweek::done(int r) {
    ui::Guard([this] {
        breeding::BewaarKweekJaar(core::DM->tbEigenaar, edKweekjaar->text());
        // tbKoppels is shared: a filter left on would hide the pairs of other years from forms
        // such as the entry of young birds, which look up pairs in the same table.
        Koppels().SetFiltered(false);
        Koppels().SetFilter(db::Filter());
        if (TSettingsFile* s = Instellingen()) {
            s->WriteInteger(QStringLiteral("KoppelsKweek_ExtraDisplay"), rgExtraDisplay->ItemIndex());
            s->WriteInteger(QStringLiteral("KoppelsKweek_Split"), Splitter1->sizes().value(0));
        }
        // This comes after the filter is taken off, because that can wake the listener, which may
        // draw another pedigree and place a young bird again.
        VerwijderJongeDuif();
    });
    QDialog::done(r);
}
