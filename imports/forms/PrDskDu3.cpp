/*
 * Imports one breeder's results from a DV file. BitBtn1Click chooses the file, and
 * ReadLeistungsdatei parses it into inhoud_, fills the temp grid and has the user pick a breeder
 * through the shared form fmSelLid. The pick fills the club and breeder number fields, and
 * bbStartLezenClick reads those fields, the grid and the level choices to run the import. inhoud_
 * has to stay unchanged between the two steps, as the import uses it again.
 */
#include "imports/forms/PrDskDu3.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <stdexcept>

#include "core/EditionType.h"
#include "imports/SeizoenMap.h"
#include "imports/forms/ImportVorm.h"
#include "imports/forms/SelLid.h"
#include "imports/forms/TempRaster.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Vorm.h"

using namespace imports;

namespace {

// A read-only field whose width follows its length: 2 characters give 34 and 3 give 46, before
// ui::Breedte converts it.
QLineEdit* NummerVeld(QWidget* parent, const char* naam, int lengte) {
    QLineEdit* ed = ui::Edit(parent, QString::fromLatin1(naam), lengte);
    ed->setReadOnly(true);
    ed->setFixedWidth(ui::Breedte(12 * lengte + 10, ed));
    ed->setStyleSheet(QStringLiteral("color: blue; font-weight: bold; background-color: #d4d0c8;"));
    return ed;
}

// "0" in front up to the width.
QString Aangevuld(const QString& tekst, int breedte) { return tekst.rightJustified(breedte, u'0'); }

}  // namespace

TfmPresDiskDu3::TfmPresDiskDu3(QWidget* parent) : TImportVorm(parent, QStringLiteral("fmPresDiskDu3"), 8, 4, 120, false) {
    BitBtn1 = ui::Knop(this, QStringLiteral("BitBtn1"), QStringLiteral("Öffnen Leistungsdatei"));
    edVereinsnummer = NummerVeld(this, "edVereinsnummer", 2);
    edZuchternummer = NummerVeld(this, "edZuchternummer", 3);
    // midden, like boven and panelen below, was made by the TImportVorm constructor, which has
    // already run here.
    temp = std::make_unique<TTempRaster>(this, midden);
    panelen[3]->setMinimumWidth(50);
    boven->addWidget(BitBtn1, 0, 0, 1, 2);
    boven->addWidget(ui::Label(this, QStringLiteral("Vereinsnummer"), QStringLiteral("Label3")), 1, 0);
    boven->addWidget(edVereinsnummer, 1, 1);
    boven->addWidget(ui::Label(this, QStringLiteral("Züchternummer"), QStringLiteral("Label9")), 2, 0);
    boven->addWidget(edZuchternummer, 2, 1);
    boven->setColumnStretch(2, 1);

    connect(BitBtn1, &QPushButton::clicked, this, [this] { ui::Guard([this] { BitBtn1Click(); }); });
    connect(gbNiveaus->bbStartLezen, &QPushButton::clicked, this, [this] { ui::Guard([this] { bbStartLezenClick(); }); });
    // Pads with zeros: "7" becomes "07" here and "007" in the breeder field, and an empty text
    // becomes all zeros. Longer text is not cut. setText does not emit editingFinished, so numbers
    // set from the picked breeder stay as DvClub and DvFokkernummer return them.
    connect(edVereinsnummer, &QLineEdit::editingFinished, this,
            [this] { edVereinsnummer->setText(Aangevuld(edVereinsnummer->text(), 2)); });
    connect(edZuchternummer, &QLineEdit::editingFinished, this,
            [this] { edZuchternummer->setText(Aangevuld(edZuchternummer->text(), 3)); });
}

TfmPresDiskDu3::~TfmPresDiskDu3() = default;

void TfmPresDiskDu3::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (e->spontaneous()) return;
    // Without flights in the grid there is nothing to map, so the group stays hidden until a file
    // is read.
    if (!temp->tbTemp.Active()) gbNiveaus->hide();
    gbNiveaus->VulLijsten(NiveauItems(16, false));
}

void TfmPresDiskDu3::BitBtn1Click() {
    const QString naam = ui::GetOpenFileName(this, QString(), QString(), QString());
    // On cancel the earlier bestandsnaam and its contents stay in use.
    if (naam.isEmpty()) return;
    bestandsnaam = naam;
    ReadLeistungsdatei();
}

void TfmPresDiskDu3::ReadLeistungsdatei() {
    {
        // Lives in a block of its own, so the hourglass is gone before the pick list asks for
        // input.
        ui::Zandloper zandloper;
        if (!QFileInfo(bestandsnaam).isFile()) throw std::runtime_error("Prestatiebestand niet gevonden");
        QByteArray bytes;
        QString fout;
        if (!LeesBestand(bestandsnaam, bytes, &fout)) throw std::runtime_error(fout.toStdString());

        gbNiveaus->show();
        for (int k = 1; k <= 8; ++k)
            gbNiveaus->ZetLabel(k, k == 1 ? QStringLiteral("1.Konkurrenz(RV)")
                                          : k <= kDvNiveaus ? QStringLiteral("%1.Konkurrenz").arg(k) : QStringLiteral(" "));
        gbNiveaus->ToonRijen(kDvNiveaus);
        // Comes after ToonRijen because that hides the rows past kDvNiveaus; their blank labels
        // are shown again, their lists are not.
        for (int k = kDvNiveaus + 1; k <= 8; ++k) gbNiveaus->lbDiskNiveau[size_t(k)]->show();

        // Kept in the form because bbStartLezenClick needs the parsed contents again, next to the
        // flights from the grid.
        inhoud_ = LeesDv(bytes, EditionCodePage(core::CurrentEdition()));
        temp->Vul(TempSoort::Dv, inhoud_.vluchten);
    }
    // The breeder whose results are taken.
    if (!fmSelLid) return;
    // fmSelLid outlives this form, so names from an earlier file are removed first.
    fmSelLid->ListBox1->clear();
    fmSelLid->ListBox1->addItems(inhoud_.fokkers);
    // OK without a selected row gives -1 and changes nothing. The row number serves as index into
    // inhoud_.fokkers, so the list box must keep the order in which the names were added.
    if (ui::ShowModal(fmSelLid) == ui::mrOk && fmSelLid->ListBox1->currentRow() >= 0) {
        const QString fokker = inhoud_.fokkers.value(fmSelLid->ListBox1->currentRow());
        edVereinsnummer->setText(DvClub(fokker));
        edZuchternummer->setText(DvFokkernummer(fokker));
    }
}

void TfmPresDiskDu3::bbStartLezenClick() {
    if (!temp->tbTemp.Active()) return;
    const Toewijzing keuze = gbNiveaus->Keuze();
    const QString club = edVereinsnummer->text(), fokker = edZuchternummer->text();
    // The flights come from the grid, so changes made there count, and are then passed through
    // DvVluchtenVoorFokker with the club and breeder number.
    const std::vector<BestandVlucht> vluchten =
        DvVluchtenVoorFokker(inhoud_, temp->Lees(TempSoort::Dv), club, fokker);
    const QStringList behouden = VraagVervangen(vluchten);
    // Shows the flights that remain after those in behouden: 12 flights with 3 kept gives 9. The
    // subtraction is unsigned, so behouden may not be longer than vluchten.
    ToonPaneel(panelen[0], QStringLiteral("Flüge: %1").arg(vluchten.size() - size_t(behouden.size())));
    const bool gelukt = VoerImportUit(
        [&](ImportTabellen& t) {
            ImportVerslag v = ImporteerDv(inhoud_, vluchten, behouden, keuze, club, fokker, t, [this](int i, int n) {
                ToonPaneel(panelen[1], QStringLiteral("Reiseleistungen: %1 / %2").arg(i).arg(n));
            });
            // Filled in after ImporteerDv returns, as the number of added birds is known only
            // then; the report itself goes on to VoerImportUit.
            ToonPaneel(panelen[2], QStringLiteral("Tauben: %1").arg(v.duivenToegevoegd));
            return v;
        },
        QStringLiteral("Prestatiebestand is geladen"));
    // Closes the form only after a successful run; otherwise the file, the breeder and the level
    // choices remain for another try.
    if (gelukt) accept();
}
