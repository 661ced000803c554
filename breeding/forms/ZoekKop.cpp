/*
 * Lets the user pick a pair from one shared dataset, tbZoekKoppel, by Dad/baknummer, by a parent's
 * full ring or by a shortened ring. The tab page decides the index, and the year field at the top
 * supplies the filter. Typing moves the cursor to the nearest record, except for a shortened ring,
 * which narrows the filter to the selected records. Focus changes do the rest: they complete short
 * years, reapply the year filter and start a search. The dialog hands over no value of its own, so
 * the result is the record on which the dataset stands when it closes.
 */
#include "breeding/forms/ZoekKop.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "breeding/Koppels.h"
#include "breeding/Kweek.h"
#include "breeding/forms/KweekVormHulp.h"
#include "core/Hulpfuncties.h"
#include "core/Settings.h"
#include "core/Unit3.h"
#include "core/forms/hoofmenu.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/Dialogs.h"

TfmZoekKop* fmZoekKop = nullptr;

namespace {
db::Dataset& Zoek() { return core::DM->tbZoekKoppel; }
// Null while there is no main form, so callers test the result before they read or write a
// setting.
TSettingsFile* Instellingen() { return fmHoofdScherm ? fmHoofdScherm->SettingsFile() : nullptr; }
const char* const kTabblad = "ZoekKoppelTabblad";

// Text that is not a whole number filters on year -1, which matches no ordinary year, so the list
// goes empty instead of showing all years. For example " 2024 " gives Jaar = 2024, while "20x"
// gives Jaar = -1.
db::Filter JaarFilter(const QString& jaar) {
    bool ok = false;
    const int j = jaar.trimmed().toInt(&ok);
    return ok ? db::Filter::Eq(QStringLiteral("Jaar"), j) : db::Filter::Eq(QStringLiteral("Jaar"), -1);
}
}  // namespace

// Builds the page for one parent and hands its edits back through the reference parameters. Object
// names are put together from wie, so "Vader" yields gbVader, edVaderJaar and edVaderRingVerkort.
// The page is made without a parent and gets one when addTab takes it over.
QWidget* TfmZoekKop::Pagina(QLineEdit*& jaar, QLineEdit*& organ, QLineEdit*& ring, QLineEdit*& kortJaar,
                            QLineEdit*& kortRing, QGroupBox*& groep, const QString& wie) {
    auto* pagina = new QWidget;
    groep = ui::Groep(pagina, QStringLiteral("gb") + wie, wie);
    jaar = ui::Edit(groep, QStringLiteral("ed") + wie + QStringLiteral("Jaar"), 4, 50);
    organ = ui::Edit(groep, QStringLiteral("ed") + wie + QStringLiteral("Organ"), 5, 60);
    ring = ui::Edit(groep, QStringLiteral("ed") + wie + QStringLiteral("Ring"), 7, 80);
    auto* g = new QHBoxLayout(groep);
    g->addWidget(jaar);
    g->addWidget(organ);
    g->addWidget(ring);
    g->addStretch();
    kortJaar = ui::Edit(pagina, QStringLiteral("ed") + wie + QStringLiteral("JaarVerkort"), 2, 30);
    kortRing = ui::Edit(pagina, QStringLiteral("ed") + wie + QStringLiteral("RingVerkort"), 3, 40);
    auto* l = new QGridLayout(pagina);
    l->addWidget(groep, 0, 0, 1, 4);
    l->addWidget(ui::Label(pagina, QStringLiteral("Jaar verkort")), 1, 0);
    l->addWidget(kortJaar, 1, 1);
    l->addWidget(ui::Label(pagina, QStringLiteral("(x x)")), 1, 2);
    l->addWidget(ui::Label(pagina, QStringLiteral("Verkort ringnummer")), 2, 0);
    l->addWidget(kortRing, 2, 1);
    l->addWidget(ui::Label(pagina, QStringLiteral("(x x x)")), 2, 2);
    l->setColumnStretch(3, 1);
    // The jump goes from the year straight to the ring and passes over the organ field between
    // them.
    ui::VolgendBijVol(jaar, ring, 4);
    ui::VolgendBijVol(kortJaar, kortRing, 2);
    return pagina;
}

TfmZoekKop::TfmZoekKop(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmZoekKop"));
    setWindowTitle(QStringLiteral("Zoeken koppel"));
    resize(760, 480);
    meJaar = ui::Edit(this, QStringLiteral("meJaar"), 4, 50);
    PageControl1 = ui::Named<QTabWidget>(this, QStringLiteral("PageControl1"));
    tsDadBak = new QWidget;
    tsDadBak->setObjectName(QStringLiteral("tsDadBak"));
    meBaknr = breeding::BakEdit(tsDadBak, QStringLiteral("meBaknr"));
    auto* bak = new QHBoxLayout(tsDadBak);
    bak->addWidget(ui::Label(tsDadBak, QStringLiteral("Dad/baknummer")));
    bak->addWidget(meBaknr);
    bak->addStretch();
    tsVader = Pagina(edVaderJaar, edVaderOrgan, edVaderRing, edVaderJaarVerkort, edVaderRingVerkort, gbVader,
                     QStringLiteral("Vader"));
    tsVader->setObjectName(QStringLiteral("tsVader"));
    tsMoeder = Pagina(edMoederJaar, edMoederOrgan, edMoederRing, edMoederJaarVerkort, edMoederRingVerkort, gbMoeder,
                      QStringLiteral("Moeder"));
    tsMoeder->setObjectName(QStringLiteral("tsMoeder"));
    PageControl1->addTab(tsDadBak, QStringLiteral("Dad/baknummer"));
    PageControl1->addTab(tsVader, QStringLiteral("Vader"));
    PageControl1->addTab(tsMoeder, QStringLiteral("Moeder"));

    DBGrid1 = ui::Named<ui::DBGrid>(this, QStringLiteral("DBGrid1"));
    DBGrid1->SetDataSource(&core::DM->dsZoekKoppel);
    for (auto [veld, titel] : {std::pair{"Jaar", "Jaar"}, {"Baknr", "Baknr"}, {"Koppelnr", "Koppelnr"},
                               {"VaderTot", "Vader"}, {"MoederTot", "Moeder"}, {"Koppeldatum", "Koppeldat"},
                               {"Ras", "Ras"}})
        DBGrid1->AddColumn(QString::fromLatin1(veld), QString::fromLatin1(titel));
    DBNavigator1 = ui::Named<ui::DBNavigator>(this, QStringLiteral("DBNavigator1"));
    DBNavigator1->SetDataSource(&core::DM->dsZoekKoppel);
    bbOK = ui::Knop(this, QStringLiteral("bbOK"), QStringLiteral("OK"));
    bbOK->setDefault(true);

    auto* boven = new QHBoxLayout;
    boven->addWidget(ui::Label(this, QStringLiteral("Jaar")));
    boven->addWidget(meJaar);
    boven->addStretch();
    auto* onder = new QHBoxLayout;
    onder->addWidget(DBNavigator1);
    onder->addStretch();
    onder->addWidget(bbOK);
    auto* vorm = new QVBoxLayout(this);
    vorm->addLayout(boven);
    vorm->addWidget(PageControl1);
    vorm->addWidget(DBGrid1, 1);
    vorm->addLayout(onder);

    connect(bbOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(DBGrid1, &ui::DBGrid::RecordDoubleClicked, this, &QDialog::accept);
    // While showEvent restores the saved page, tonen_ keeps this handler quiet, because showEvent
    // does the clearing, filtering and indexing itself.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int i) {
        if (tonen_) return;
        ui::Guard([this, i] { PaginaGekozen(i); });
    });
    // textEdited fires for typing only, so a year put in by code is not stored from here. At four
    // characters the focus moves to the grid, and leaving the field makes FocusVeranderd run
    // ControleerJaar.
    connect(meJaar, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (!meJaar->hasFocus()) return;
        if (t.size() >= 4) DBGrid1->setFocus();
        ui::Guard([t] { breeding::BewaarKweekJaar(core::DM->tbEigenaar, t); });
    });
    // The search comes before the jump to the grid, so the fourth character still counts in it.
    connect(meBaknr, &QLineEdit::textEdited, this, [this] {
        if (!meBaknr->hasFocus()) return;
        ui::Guard([this] { ZoekBak(); });
        if (breeding::BakWaarde(meBaknr).size() >= 4) DBGrid1->setFocus();
    });
    // Each change of the ring searches again, so the cursor follows the typing. Without a parent
    // year there is no start for the key, and the change is ignored.
    for (auto [ring, vader] : {std::pair{&edVaderRing, true}, std::pair{&edMoederRing, false}})
        connect(*ring, &QLineEdit::textChanged, this, [this, vader = vader] {
            if ((vader ? edVaderJaar : edMoederJaar)->text().trimmed().isEmpty()) return;
            ui::Guard([this, vader] { ZoekVolledig(vader); });
        });
    // The selection waits for the third character of the short ring. It also uses kortJaar_, which
    // is set when focus leaves the short year field, so the year has to be entered first.
    for (auto [kort, vader] : {std::pair{&edVaderRingVerkort, true}, std::pair{&edMoederRingVerkort, false}})
        connect(*kort, &QLineEdit::textEdited, this, [this, kort = *kort, vader = vader](const QString& t) {
            if (!kort->hasFocus() || t.size() < 3) return;
            ui::Guard([this, vader] { SelecteerVerkort(vader); });
            DBGrid1->setFocus();
        });
    focus_.Volg(this, [this](const ui::FocusWissel& w) { FocusVeranderd(w); });
}

// setText does not emit textEdited, so a year passed in here is not saved as the owner's breeding
// year at this point. showEvent keeps it, since it only fills a blank field.
void TfmZoekKop::SetJaar(const QString& jaar) { meJaar->setText(jaar); }

// A closed dataset counts as empty and is tested first, so the cursor is not questioned while
// there is none.
bool TfmZoekKop::Leeg() {
    db::Dataset& z = Zoek();
    return !z.Active() || (z.Bof() && z.Eof()) || z.IsEmpty();
}

// Prepares each showing: year, page, blank search fields, filter and index. FilterOpJaar has to
// come before ZetIndex, because it puts the dataset on the pair key and ZetIndex then gives it the
// index of the page.
void TfmZoekKop::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    ui::Guard([this] {
        if (meJaar->text().trimmed().isEmpty()) meJaar->setText(breeding::LeesKweekJaar(core::DM->tbEigenaar));
        int pagina = 0;
        if (TSettingsFile* s = Instellingen()) pagina = s->ReadInteger(QString::fromLatin1(kTabblad));
        tonen_ = true;
        // The saved number is used only when it is 0, 1 or 2; a stored 3 or -1 falls back to the
        // first page.
        PageControl1->setCurrentIndex(pagina >= 0 && pagina < 3 ? pagina : 0);
        tonen_ = false;
        WisZoekvelden();
        FilterOpJaar();
        ZetIndex(PageControl1->currentIndex());
    });
}

// Puts the dataset on the index that the page's search needs and moves focus to the first field of
// that page. The dataset is closed for the switch and reopened, with its controls held still
// meanwhile.
void TfmZoekKop::ZetIndex(int pagina) {
    db::Dataset& z = Zoek();
    db::ControlsDisabledGuard stil(z);
    z.Close();
    if (pagina == 1)
        z.SetIndexName(QStringLiteral("VaderKey"));
    else if (pagina == 2)
        z.SetIndexName(QStringLiteral("MoederKey"));
    else
        z.SetIndexFieldNames(QStringLiteral("Jaar;Baknr;Koppelnr"));
    z.Open();
    QLineEdit* eerste = pagina == 1 ? edVaderJaar : pagina == 2 ? edMoederJaar : meBaknr;
    eerste->setFocus();
}

// Reopens the dataset on the pair key and shows only the chosen year. With a blank year it reports
// this and leaves the filter as it was. Callers that need a parent index must set it afterwards.
void TfmZoekKop::FilterOpJaar() {
    db::Dataset& z = Zoek();
    {
        db::ControlsDisabledGuard stil(z);
        z.Close();
        z.SetIndexFieldNames(QStringLiteral("Jaar;Baknr;Koppelnr"));
    }
    z.Open();
    if (meJaar->text().trimmed().isEmpty()) {
        ui::ShowMessage(QStringLiteral("Geen jaartal ingegeven"));
        return;
    }
    z.SetFilter(JaarFilter(meJaar->text()));
    z.SetFiltered(true);
    z.Refresh();
}

// Completes the year, stores it and filters on it, leaving the index alone. The new filter holds
// the year only, so it also ends a short-ring selection. A blank year stops here with a message
// and changes neither the stored year nor the filter.
void TfmZoekKop::ControleerJaar() {
    meJaar->setText(core::NormalizeJaar(meJaar->text()));
    if (meJaar->text().trimmed().isEmpty()) {
        ui::ShowMessage(QStringLiteral("Geen jaartal ingegeven"));
        return;
    }
    // The year typed short is the owner's breeding year as completed.
    breeding::BewaarKweekJaar(core::DM->tbEigenaar, meJaar->text());
    db::Dataset& z = Zoek();
    if (!z.Active()) z.Open();
    z.SetFilter(JaarFilter(meJaar->text()));
    z.SetFiltered(true);
    z.Refresh();
}

// Signals are blocked so that clearing does not set off the handlers connected to these edits,
// such as the ring search.
void TfmZoekKop::WisZoekvelden() {
    for (QLineEdit* e : {meBaknr, edVaderJaar, edVaderOrgan, edVaderRing, edMoederJaar, edMoederOrgan, edMoederRing,
                         edVaderJaarVerkort, edVaderRingVerkort, edMoederJaarVerkort, edMoederRingVerkort}) {
        const QSignalBlocker blok(e);
        e->clear();
    }
}

// The year is settled before the page changes over, and ZetIndex comes last because FilterOpJaar
// leaves the dataset on the pair key.
void TfmZoekKop::PaginaGekozen(int index) {
    ControleerJaar();
    WisZoekvelden();
    if (index != 0) FilterOpJaar();
    ZetIndex(index);
}

// Searches on the first two fields of the pair key, so it relies on the Jaar;Baknr;Koppelnr index
// that ZetIndex sets for page 0. An empty number or a year that is not numeric leaves the cursor
// where it is.
void TfmZoekKop::ZoekBak() {
    const QString bak = breeding::BakWaarde(meBaknr);
    if (bak.isEmpty()) return;
    bool ok = false;
    const int jaar = meJaar->text().trimmed().toInt(&ok);
    if (!ok) return;
    Zoek().FindNearest({jaar, bak});
}

void TfmZoekKop::ZoekVolledig(bool vader) {
    QLineEdit* jaar = vader ? edVaderJaar : edMoederJaar;
    QLineEdit* organ = vader ? edVaderOrgan : edMoederOrgan;
    QLineEdit* ring = vader ? edVaderRing : edMoederRing;
    bool ok = false;
    const int j = jaar->text().trimmed().toInt(&ok);
    if (!ok) return;
    // A full ring is searched by its parent's index, also after a short-ring
    // search has left the cursor on the pair key.
    db::Dataset& z = Zoek();
    const QString index = vader ? QStringLiteral("VaderKey") : QStringLiteral("MoederKey");
    if (z.IndexName() != index) {
        db::ControlsDisabledGuard stil(z);
        z.SetIndexName(index);
    }
    // The values follow the order year, organ, ring. FindNearest accepts an unfinished ring, so
    // with only the year filled in the cursor already goes to the nearest place for that year.
    z.FindNearest({j, organ->text(), ring->text()});
}

// Shows the pairs of the chosen year that carry "J" in Selectie after the call to
// breeding::SelecteerVerkort. This filter stays until ControleerJaar or FilterOpJaar replaces it
// with the year alone.
void TfmZoekKop::SelecteerVerkort(bool vader) {
    QLineEdit* kort = vader ? edVaderRingVerkort : edMoederRingVerkort;
    db::Dataset& z = Zoek();
    breeding::SelecteerVerkort(z, vader, kortJaar_, kort->text());
    z.SetFilter(JaarFilter(meJaar->text()) && db::Filter::Eq(QStringLiteral("Selectie"), QStringLiteral("J")));
    z.SetFiltered(true);
    z.Refresh();
    z.First();
}

void TfmZoekKop::FocusVeranderd(const ui::FocusWissel& w) {
    if (!w.NaarBinnen(this)) return;
    ui::Guard([this, &w] {
        if (w.van == meJaar) ControleerJaar();
        // Entering a full-ring group reapplies the plain year filter, so a full ring is searched
        // among all pairs of the year and not just those left by a short-ring selection.
        if (w.Betreedt(gbVader) || w.Betreedt(gbMoeder)) ControleerJaar();
        for (auto [jaar, vader] : {std::pair{edVaderJaar, true}, std::pair{edMoederJaar, false}})
            if (w.van == jaar) {
                // The year is completed before the search because ZoekVolledig reads it back from
                // the field.
                jaar->setText(core::NormalizeJaar(jaar->text()));
                if (!jaar->text().isEmpty()) ZoekVolledig(vader);
            }
        // Both parents share kortJaar_, so it holds the short year that was left last. The field
        // itself keeps the text as typed.
        if (w.van == edVaderJaarVerkort) kortJaar_ = core::NormalizeJaar(edVaderJaarVerkort->text());
        if (w.van == edMoederJaarVerkort) kortJaar_ = core::NormalizeJaar(edMoederJaarVerkort->text());
    });
}

// accept and reject both end here, so the page is remembered for the next showEvent whether the
// user confirms or cancels.
void TfmZoekKop::done(int r) {
    if (TSettingsFile* s = Instellingen()) s->WriteInteger(QString::fromLatin1(kTabblad), PageControl1->currentIndex());
    QDialog::done(r);
}
