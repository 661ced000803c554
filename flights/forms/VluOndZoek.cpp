/*
 * Lists flights from a chosen year onward and moves tbVluchten to the one picked. Showing the
 * dialog restores the last year, binds grid and navigator to tbZoekVlu and filters it; the button,
 * Enter and leaving the year field filter again. The choice is simply where tbZoekVlu's cursor
 * stands on OK, and KiesVlucht carries its date and code over to tbVluchten.
 */
#include "flights/forms/VluOndZoek.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "core/Hulpfuncties.h"
#include "core/Settings.h"
#include "core/Unit3.h"
#include "core/forms/hoofmenu.h"
#include "flights/VluOndLogica.h"
#include "flights/forms/VluchtenVormHulp.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Vorm.h"

TfmZoekVlu* fmZoekVlu = nullptr;

const char* const TfmZoekVlu::JaarSleutel = "PresZoek_Jaar";

namespace {
// Null as long as there is no main window, so callers test the result before reading or writing.
TSettingsFile* Instellingen() { return fmHoofdScherm ? fmHoofdScherm->SettingsFile() : nullptr; }
}  // namespace

TfmZoekVlu::TfmZoekVlu(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmZoekVlu"));
    setWindowTitle(QStringLiteral("Zoeken vlucht"));
    auto* lbJaar = new QLabel(QStringLiteral("Vanaf jaar"), this);
    meJaar = ui::Named<QLineEdit>(this, QStringLiteral("meJaar"));
    meJaar->setMaxLength(4);
    meJaar->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9 ]{0,4}")), meJaar));
    meJaar->setFixedWidth(60);
    // Lets eventFilter see Enter and the loss of focus in the year field.
    meJaar->installEventFilter(this);
    btZoek = ui::Knop(this, "btZoek", "Zoeken");
    DBGrid1 = new ui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->Model().SetColumns({{"Vluchtdatum", "Vluchtdatum", 90}, {"Vluchtcode", "Vluchtcode", 85},
                                 {"Losplaats", "Losplaats", 150}, {"Afstand", "Afstand", 80}});
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBNavigator1 = new ui::DBNavigator(this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    bbOK = ui::Knop(this, "bbOK", "OK");

    auto* boven = new QHBoxLayout;
    boven->addWidget(lbJaar);
    boven->addWidget(meJaar);
    boven->addWidget(btZoek);
    boven->addStretch();
    auto* onder = new QHBoxLayout;
    onder->addWidget(DBNavigator1);
    onder->addStretch();
    onder->addWidget(bbOK);
    auto* vorm = new QVBoxLayout(this);
    vorm->addLayout(boven);
    vorm->addWidget(DBGrid1, 1);
    vorm->addLayout(onder);
    resize(480, 400);

    connect(btZoek, &QPushButton::clicked, this, [this] { ui::Guard([this] { FilterOpJaar(); }); });
    connect(bbOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(DBGrid1, &ui::DBGrid::RecordDoubleClicked, this, &QDialog::accept);
    ui::VolgendBijVol(meJaar, DBGrid1, 4);
}

// Writes the cleaned year back to the field, so the text shown matches the filter in force. The
// cursor goes to the first flight each time, so an earlier choice in the list is lost when the
// filter is applied again.
void TfmZoekVlu::FilterOpJaar() {
    const QString jaar = flights::ZoekJaarTekst(meJaar->text());
    meJaar->setText(jaar);
    db::Dataset& zv = core::DM->tbZoekVlu;
    if (!zv.Active()) zv.Open();
    zv.SetFilter(flights::ZoekVluFilter(core::DigitsToInt(jaar)));
    zv.SetFiltered(true);
    zv.Refresh();
    zv.First();
    DBGrid1->FollowCursor();
}

// A year that normalizes to nothing gives a message and leaves the previous filter in place;
// otherwise the normalized year is filtered on.
void TfmZoekVlu::JaarVerlaten() {
    const QString jaar = core::NormalizeJaar(meJaar->text());
    meJaar->setText(jaar);
    if (jaar.isEmpty()) {
        ui::ShowMessage(QStringLiteral("Geen jaartal ingegeven"));
        return;
    }
    FilterOpJaar();
}

bool TfmZoekVlu::eventFilter(QObject* o, QEvent* e) {
    if (o == meJaar && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            ui::Guard([this] { FilterOpJaar(); });
            // Enter is consumed here; passed on, the dialog could take it as a press on its
            // default button.
            return true;
        }
    }
    // The event still goes on to the base class, so the edit handles its own loss of focus.
    if (o == meJaar && e->type() == QEvent::FocusOut) ui::Guard([this] { JaarVerlaten(); });
    return QDialog::eventFilter(o, e);
}

void TfmZoekVlu::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    ui::Guard([this] {
        // The stored year is used when there is a settings file, the current year when there is
        // none, and 2000 when the result is empty, as on a first run with nothing stored.
        QString jaar = Instellingen() ? Instellingen()->ReadString(QLatin1String(JaarSleutel)) : QString();
        if (!Instellingen()) jaar = core::GetHuidigJaar();
        if (jaar.isEmpty()) jaar = QStringLiteral("2000");
        meJaar->setText(jaar);
        DBGrid1->SetDataSource(&core::DM->dsZoekVlu);
        DBNavigator1->SetDataSource(&core::DM->dsZoekVlu);
        FilterOpJaar();
        meJaar->setFocus();
    });
}

// Accepting and rejecting both pass through here, so the year is kept for the next showing even
// when no flight was taken.
void TfmZoekVlu::done(int result) {
    if (Instellingen()) Instellingen()->WriteString(QLatin1String(JaarSleutel), meJaar->text());
    QDialog::done(result);
}

namespace flights {

bool KiesVlucht() {
    if (!fmZoekVlu) return false;
    if (ui::ShowModal(fmZoekVlu) != ui::mrOk) return false;
    db::Dataset& zv = core::DM->tbZoekVlu;
    if (zv.IsEmpty()) {
        ui::ShowMessage(QStringLiteral("Geen vluchten gevonden!"));
        return false;
    }
    db::Dataset& vl = core::DM->tbVluchten;
    // tbVluchten must be out of any edit before its cursor moves. A new record in which nothing
    // was entered is dropped; a changed new record or an open edit is posted; a table in browse is
    // left alone.
    if (vl.State() == db::DsState::Insert && !vl.Modified()) vl.Cancel();
    else if (vl.State() != db::DsState::Browse) vl.Post();
    // The key is date first, then code. The result is false when tbVluchten has no such flight.
    return vl.FindKey({zv.FieldByName("Vluchtdatum").AsDate(), zv.FieldByName("Vluchtcode").AsString()});
}

}  // namespace flights
