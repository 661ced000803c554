/*
 * Edits one row of the release points or places through data-bound controls. A single base class
 * builds all four dialogs; the derived classes only pass the name field, the kind of coordinates
 * and the postcode setting. The caller puts the table into insert or edit state before showing a
 * dialog, and the controls work on that row through the shared data source. Each way out settles
 * the row before closing: OK posts it, the others cancel it.
 */
#include "flightlines/forms/Onderhoud.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "flightlines/Locaties.h"
#include "platform/db/DataSource.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Vorm.h"

namespace flightlines {

TfmLosplaatsenOnderhoudDu* fmLosplaatsenOnderhoudDu = nullptr;
TfmPlaatsenOnderhoudDu* fmPlaatsenOnderhoudDu = nullptr;
TfmLosplaatsenOnderhoud* fmLosplaatsenOnderhoud = nullptr;
TfmPlaatsenOnderhoud* fmPlaatsenOnderhoud = nullptr;

namespace {

// A maxTyped of 0 sets no limit of its own on the edit.
ui::DBEdit* VeldEdit(QWidget* ouder, const QString& naam, db::DataSource& bron, const QString& veld, int maxTyped = 0) {
    auto* e = ui::Named<ui::DBEdit>(ouder, naam);
    e->SetDataSource(&bron);
    e->SetDataField(veld);
    if (maxTyped > 0) e->SetMaxTyped(maxTyped);
    return e;
}

}  // namespace

// postcodeLengte carries two things: a negative value leaves the postcode row out, 0 shows it
// without a typing limit, and a positive value shows it with that limit. lengteBreedte chooses
// between angles with sign buttons and plain X and Y. The source is kept as a reference, so it
// must outlive the dialog.
OnderhoudVenster::OnderhoudVenster(QWidget* parent, const QString& naam, const QString& titel, db::DataSource& bron,
                                   const QString& naamVeld, bool lengteBreedte, int postcodeLengte)
    : QDialog(parent), bron_(bron), lengteBreedte_(lengteBreedte) {
    setObjectName(naam);
    setWindowTitle(titel);
    auto* raster = new QGridLayout(this);
    // The next free grid row. It moves on only with the last control of a row, so the controls
    // before it share the same number.
    int rij = 0;
    DBEdit1 = VeldEdit(this, QStringLiteral("DBEdit1"), bron, naamVeld);
    raster->addWidget(ui::Label(this, naamVeld), rij, 0);
    raster->addWidget(DBEdit1, rij++, 1, 1, 3);
    if (postcodeLengte >= 0) {
        raster->addWidget(ui::Label(this, QStringLiteral("Postcode (cijfers)")), rij, 0);
        raster->addWidget(VeldEdit(this, QStringLiteral("DBEdit2"), bron, QStringLiteral("Postcode"), postcodeLengte), rij++, 1);
    }
    const bool plaatsen = postcodeLengte >= 0;
    if (lengteBreedte) {
        // Latitude above longitude, each with its sign.
        Button1 = ui::Knop(this, QStringLiteral("Button1"), QStringLiteral("+/-"));
        Button2 = ui::Knop(this, QStringLiteral("Button2"), QStringLiteral("+/-"));
        // The numbers cross over: the latitude has Button1 with DBText2, the longitude has Button2
        // with DBText1.
        DBText2 = ui::Named<ui::DBText>(this, QStringLiteral("DBText2"));
        DBText2->SetDataSource(&bron);
        DBText2->SetDataField(QStringLiteral("YPosNeg"));
        DBText1 = ui::Named<ui::DBText>(this, QStringLiteral("DBText1"));
        DBText1->SetDataSource(&bron);
        DBText1->SetDataField(QStringLiteral("XPosNeg"));
        // A fixed width keeps the angle edits in place when the sign text changes.
        for (QLabel* t : {static_cast<QLabel*>(DBText1), static_cast<QLabel*>(DBText2)}) t->setFixedWidth(12);
        // The object names differ per kind of dialog. In the places dialog "DBEdit2" is already
        // taken by the postcode, so the longitude is called "DBEdit3" there.
        edBreedte = VeldEdit(this, plaatsen ? QStringLiteral("DBEdit4") : QStringLiteral("DBEdit5"), bron, QStringLiteral("YBreedte"));
        edLengte = VeldEdit(this, plaatsen ? QStringLiteral("DBEdit3") : QStringLiteral("DBEdit2"), bron, QStringLiteral("XLengte"));
        raster->addWidget(ui::Label(this, QStringLiteral("Latitude")), rij, 0);
        raster->addWidget(Button1, rij, 1);
        raster->addWidget(DBText2, rij, 2);
        raster->addWidget(edBreedte, rij++, 3);
        raster->addWidget(ui::Label(this, QStringLiteral("Longitude")), rij, 0);
        raster->addWidget(Button2, rij, 1);
        raster->addWidget(DBText1, rij, 2);
        raster->addWidget(edLengte, rij++, 3);
        connect(Button1, &QPushButton::clicked, this, [this] { ui::Guard([this] { Button1Click(); }); });
        connect(Button2, &QPushButton::clicked, this, [this] { ui::Guard([this] { Button2Click(); }); });
    } else {
        // The captions match those of the other branch, but these edits are bound to XCoord and
        // YCoord and take six characters. The sign buttons and the angle members stay null in this
        // form.
        raster->addWidget(ui::Label(this, QStringLiteral("Longitude")), rij, 0);
        raster->addWidget(VeldEdit(this, QStringLiteral("DBEdit3"), bron, QStringLiteral("XCoord"), 6), rij++, 1);
        raster->addWidget(ui::Label(this, QStringLiteral("Latitude")), rij, 0);
        raster->addWidget(VeldEdit(this, QStringLiteral("DBEdit4"), bron, QStringLiteral("YCoord"), 6), rij++, 1);
    }
    bbOK = ui::Knop(this, QStringLiteral("bbOK"), QStringLiteral("OK"));
    bbOK->setDefault(true);
    bbAnnuleren = ui::Knop(this, QStringLiteral("bbAnnuleren"), QStringLiteral("Annuleren"));
    auto* knoppen = new QHBoxLayout;
    knoppen->addStretch(1);
    knoppen->addWidget(bbOK);
    knoppen->addWidget(bbAnnuleren);
    // The buttons close the grid at whatever row is free: row 4 for a place (name, postcode and
    // two coordinates in rows 0 to 3), row 3 for a release point.
    raster->addLayout(knoppen, rij, 0, 1, 4);
    connect(bbOK, &QPushButton::clicked, this, [this] { ui::Guard([this] { bbOKClick(); }); });
    connect(bbAnnuleren, &QPushButton::clicked, this, [this] { ui::Guard([this] { bbAnnulerenClick(); }); });
}

db::Dataset& OnderhoudVenster::Tabel() { return *bron_.DataSet(); }

void OnderhoudVenster::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (lengteBreedte_) DBEdit1->setFocus();
}

// Posting comes before closing, because a refusal has to leave this method before done() is
// reached. A row that is not being edited has nothing to post and the dialog just closes.
void OnderhoudVenster::bbOKClick() {
    // A post that the table refuses leaves the dialog open on the row.
    if (Tabel().Editing()) Tabel().Post();
    done(ui::mrOk);
}

// Cancels the row itself, since done() does not pass through reject().
void OnderhoudVenster::bbAnnulerenClick() {
    if (Tabel().Editing()) Tabel().Cancel();
    done(ui::mrCancel);
}

// Escape ends up here in Qt. The cancel has its own guard and the closing stands outside it, so
// closing does not depend on the cancel succeeding.
void OnderhoudVenster::reject() {
    ui::Guard([this] {
        if (Tabel().Editing()) Tabel().Cancel();
    });
    QDialog::reject();
}

// QDialog's own close handling may call reject() after this. The Editing() test makes that second
// pass harmless, as the row has then left its edit state.
void OnderhoudVenster::closeEvent(QCloseEvent* e) {
    ui::Guard([this] {
        if (Tabel().Editing()) Tabel().Cancel();
    });
    QDialog::closeEvent(e);
}

// Flips the sign field of the current row and puts the focus back in the angle, so typing can go
// on there. The inner call names its namespace because this method hides the free function that
// does the flip.
void OnderhoudVenster::WisselTeken(const QString& veld, ui::DBEdit* hoek) {
    // A typed angle goes into the row before the sign changes it.
    if (Tabel().Editing()) Tabel().UpdateRecord();
    flightlines::WisselTeken(Tabel(), veld);
    if (hoek) hoek->setFocus();
}

void OnderhoudVenster::Button1Click() { WisselTeken(QStringLiteral("YPosNeg"), edBreedte); }
void OnderhoudVenster::Button2Click() { WisselTeken(QStringLiteral("XPosNeg"), edLengte); }

// The -1 leaves out the postcode row, which release points do not have here.
TfmLosplaatsenOnderhoudDu::TfmLosplaatsenOnderhoudDu(db::DataSource& bron, QWidget* parent)
    : OnderhoudVenster(parent, QStringLiteral("fmLosplaatsenOnderhoudDu"), QStringLiteral("Onderhoud losplaatsen"), bron,
                       QStringLiteral("Losplaats"), true, -1) {}

// The 0 shows the postcode without a typing limit, unlike the grid dialog for places below, which
// stops at four characters.
TfmPlaatsenOnderhoudDu::TfmPlaatsenOnderhoudDu(db::DataSource& bron, QWidget* parent)
    : OnderhoudVenster(parent, QStringLiteral("fmPlaatsenOnderhoudDu"), QStringLiteral("Onderhoud plaatsen"), bron,
                       QStringLiteral("Plaats"), true, 0) {}

TfmLosplaatsenOnderhoud::TfmLosplaatsenOnderhoud(db::DataSource& bron, QWidget* parent)
    : OnderhoudVenster(parent, QStringLiteral("fmLosplaatsenOnderhoud"), QStringLiteral("Onderhoud losplaatsen"), bron,
                       QStringLiteral("Losplaats"), false, -1) {}

TfmPlaatsenOnderhoud::TfmPlaatsenOnderhoud(db::DataSource& bron, QWidget* parent)
    : OnderhoudVenster(parent, QStringLiteral("fmPlaatsenOnderhoud"), QStringLiteral("Onderhoud plaatsen"), bron,
                       QStringLiteral("Plaats"), false, 4) {}

}  // namespace flightlines
