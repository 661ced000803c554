/*
 * Lets the user pick an old and a new country code and has the birds changed from one to the
 * other. Both lists are read afresh from tbLanden on every showing and after a new code is added.
 * The first entry of the new list is a command, not a code: choosing it runs NieuweLandcode, which
 * may add a country and then selects it. OK counts the progress in the label and leaves the dialog
 * open.
 */
#include "pigeons/forms/LandVerv.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Unit3.h"
#include "pigeons/BulkWijzig.h"
#include "pigeons/forms/StamToevoegen.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Vorm.h"

TfmLandcodesVervangen* fmLandcodesVervangen = nullptr;

namespace {

const QString kNieuw = QStringLiteral("<") + QStringLiteral("Nieuw") + QStringLiteral(">");

// Settles a pending edit before walking the table, since moving through the records needs browse
// mode. The guard keeps linked controls from following the walk, which leaves the table at its
// end.
QStringList Landcodes() {
    db::Dataset& landen = core::DM->tbLanden;
    landen.CheckBrowseMode();
    QStringList codes;
    const db::ControlsDisabledGuard stil(landen);
    for (landen.First(); !landen.Eof(); landen.Next()) codes << landen.FieldByName(QStringLiteral("Land")).AsString();
    return codes;
}

}  // namespace

TfmLandcodesVervangen::TfmLandcodesVervangen(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmLandcodesVervangen"));
    setWindowTitle(QStringLiteral("Landcodes vervangen"));
    setModal(true);

    cbLandcodeOud = ui::Named<QComboBox>(this, QStringLiteral("cbLandcodeOud"));
    cbLandcodeNieuw = ui::Named<QComboBox>(this, QStringLiteral("cbLandcodeNieuw"));
    for (QComboBox* c : {cbLandcodeOud, cbLandcodeNieuw}) c->setMinimumWidth(120);
    lbAantalVervangen = ui::Named<QLabel>(this, QStringLiteral("lbAantalVervangen"));
    bbOK = ui::Named<QPushButton>(this, QStringLiteral("bbOK"), QStringLiteral("OK"));
    bbOK->setDefault(true);

    auto* rooster = new QGridLayout;
    rooster->addWidget(new QLabel(QStringLiteral("Landcode"), this), 0, 0);
    rooster->addWidget(cbLandcodeOud, 0, 1);
    rooster->addWidget(new QLabel(QStringLiteral("Wijzigen in"), this), 1, 0);
    rooster->addWidget(cbLandcodeNieuw, 1, 1);
    rooster->addWidget(lbAantalVervangen, 2, 0);
    rooster->addWidget(bbOK, 2, 1);
    auto* vorm = new QVBoxLayout(this);
    vorm->addLayout(rooster);
    vorm->setSizeConstraint(QLayout::SetFixedSize);

    connect(cbLandcodeNieuw, &QComboBox::activated, this, [this](int index) {
        // Index 0 is the entry for a new code. The activated signal comes only from the user, so
        // refilling the list does not open the window.
        if (index == 0) ui::Guard([this] { NieuweLandcode(); });
    });
    connect(bbOK, &QPushButton::clicked, this, [this] { ui::Guard([this] { bbOKClick(); }); });
}

void TfmLandcodesVervangen::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    ui::Guard([this] {
        VulOud();
        VulNieuw(QString());
    });
}

// Keeps the earlier choice if that code still exists. A code that is gone gives -1 from findText
// and falls back to the empty first entry.
void TfmLandcodesVervangen::VulOud() {
    const QString was = cbLandcodeOud->currentText();
    cbLandcodeOud->clear();
    cbLandcodeOud->addItem(QString());
    cbLandcodeOud->addItems(Landcodes());
    const int index = cbLandcodeOud->findText(was);
    cbLandcodeOud->setCurrentIndex(index > 0 ? index : 0);
}

// Selects kies if it is listed, else nothing (-1). The search starts at 1 to pass over the command
// entry, so VulNieuw itself never leaves that selected.
void TfmLandcodesVervangen::VulNieuw(const QString& kies) {
    cbLandcodeNieuw->clear();
    cbLandcodeNieuw->addItem(kNieuw);
    cbLandcodeNieuw->addItems(Landcodes());
    int index = -1;
    if (!kies.isEmpty())
        for (int i = 1; i < cbLandcodeNieuw->count(); ++i)
            if (cbLandcodeNieuw->itemText(i) == kies) index = i;
    cbLandcodeNieuw->setCurrentIndex(index);
}

void TfmLandcodesVervangen::NieuweLandcode() {
    QString code;
    if (fmToevoegenLand) {
        fmToevoegenLand->SetModus(0);
        // Cancel adds nothing and chooses nothing, whatever was typed.
        if (ui::ShowModal(fmToevoegenLand) != ui::mrOk) {
            // Refilling also clears the command entry, which is still the current one after the
            // user picked it.
            VulOud();
            VulNieuw({});
            return;
        }
        code = fmToevoegenLand->Sleutel();
        db::Dataset& landen = core::DM->tbLanden;
        landen.CheckBrowseMode();
        if (landen.Locate(QStringLiteral("Land"), {code}, {true, false})) {
            // The existing spelling is the one to choose.
            code = landen.FieldByName(QStringLiteral("Land")).AsString();
            ui::MessageBox(QStringLiteral("Land bestaat al"), QStringLiteral("Land bestaat al"));
        } else if (!code.isEmpty()) {
            landen.Insert();
            landen.FieldByName(QStringLiteral("Land")).SetAsString(code);
            landen.FieldByName(QStringLiteral("Landnaam")).SetAsString(fmToevoegenLand->Tweede());
            landen.Post();
        }
    }
    // The new record must be posted by now, as both lists are read from the table and VulNieuw can
    // only select a code it finds there.
    VulOud();
    VulNieuw(code);
}

void TfmLandcodesVervangen::bbOKClick() {
    lbAantalVervangen->setText(QStringLiteral("0"));
    // Lets the label show the 0 before the work starts.
    QApplication::processEvents();
    // A replacement must be chosen: the first entry only adds a code.
    if (cbLandcodeNieuw->currentIndex() <= 0) {
        ui::ShowMessage(QStringLiteral("Kies de nieuwe landcode"));
        cbLandcodeNieuw->setFocus();
        return;
    }
    const QString oud = cbLandcodeOud->currentText();
    const QString nieuw = cbLandcodeNieuw->currentText();
    // Equal codes need no work, but the user still gets the closing message.
    if (oud != nieuw) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The destructor puts the cursor back at the end of this block, before the closing
        // message, and also when the replacement throws.
        struct Herstel {
            ~Herstel() { QApplication::restoreOverrideCursor(); }
        } herstel;
        pigeons::VervangLandcode(core::DM->tbZoekRing, oud, nieuw, [this](int n) {
            lbAantalVervangen->setText(QString::number(n));
            // The work runs in the user interface's own thread, so the count is only painted if
            // events are handled here.
            QApplication::processEvents();
        });
    }
    ui::ShowMessage(QStringLiteral("Voltooid"));
}
