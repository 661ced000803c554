/*
 * Offers two lists filled from the code table: the code to replace and its replacement, the second
 * with a blank entry and an add entry in front. Each showing rebuilds both; the old list tries to
 * keep its last choice, while the new list starts blank. Choosing the add entry opens the dialog
 * for a new code and rebuilds the new list around the result. The opener reads the choice through
 * OudeCode and NieuweCode after the dialog has closed.
 */
#include "pigeons/forms/DfcVerv.h"

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Unit3.h"
#include "pigeons/DfcToevRegels.h"
#include "pigeons/StamLijst.h"
#include "core/forms/Help.h"
#include "core/forms/hoofmenu.h"
#include "pigeons/forms/StamLijstVorm.h"
#include "pigeons/forms/StamToevoegen.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Vorm.h"
#include "core/forms/HelpContexten.h"

TfmDuifcodesVervangen* fmDuifcodesVervangen = nullptr;

namespace {

constexpr int kHelpContext = core::help::Duifcodes;
// The fixed rows at the front of the new list; they must match the order in which VulNieuw adds
// them. The codes themselves start at row 2.
constexpr int kBlank = 0;
constexpr int kNieuw = 1;

const QString kNieuwItem = QStringLiteral("<") + QStringLiteral("Nieuw") + QStringLiteral(">");

// One entry per row of the code table in code order: the code, " - " and
// its description. The table is walked with its data source off and left
// on its first row.
QStringList Duifcodes() {
    core::TDM& dm = *core::DM;
    db::Dataset& codes = dm.tbDuifCods;
    if (!codes.Active()) codes.Open();
    // An edit still open in the code table is ended before Refresh and the walk move the cursor.
    codes.CheckBrowseMode();
    QStringList items;
    dm.dsDuifCods.SetEnabled(false);
    // Turns the data source on again on return, also when reading a row throws.
    struct Aan {
        db::DataSource& ds;
        ~Aan() { ds.SetEnabled(true); }
    } aan{dm.dsDuifCods};
    codes.Refresh();
    for (codes.First(); !codes.Eof(); codes.Next())
        items << codes.FieldByName(QStringLiteral("DuifCode")).AsString() + QStringLiteral(" - ") +
                     codes.FieldByName(QStringLiteral("Omschrijving")).AsString();
    codes.First();
    return items;
}

}  // namespace

TfmDuifcodesVervangen::TfmDuifcodesVervangen(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmDuifcodesVervangen"));
    setWindowTitle(QStringLiteral("Duifcodes vervangen"));
    setModal(true);

    cbDuifcodeOud = ui::Named<QComboBox>(this, QStringLiteral("cbDuifcodeOud"));
    cbDuifcodeNieuw = ui::Named<QComboBox>(this, QStringLiteral("cbDuifcodeNieuw"));
    for (QComboBox* c : {cbDuifcodeOud, cbDuifcodeNieuw}) c->setMinimumWidth(160);
    bbOK = ui::Named<QPushButton>(this, QStringLiteral("bbOK"), QStringLiteral("OK"));
    bbOK->setDefault(true);

    auto* rooster = new QGridLayout;
    rooster->addWidget(new QLabel(QStringLiteral("Duifcode"), this), 0, 0);
    rooster->addWidget(cbDuifcodeOud, 0, 1);
    rooster->addWidget(new QLabel(QStringLiteral("Wijzigen in"), this), 1, 0);
    rooster->addWidget(cbDuifcodeNieuw, 1, 1);
    rooster->addWidget(bbOK, 2, 1, Qt::AlignRight);
    auto* vorm = new QVBoxLayout(this);
    vorm->addLayout(rooster);
    vorm->setSizeConstraint(QLayout::SetFixedSize);

    // activated comes from a choice by the user and not from setCurrentIndex, so the refill in
    // VulNieuw cannot open the add dialog again.
    connect(cbDuifcodeNieuw, &QComboBox::activated, this, [this](int index) {
        if (index == kNieuw) ui::Guard([this] { NieuweDuifcode(); });
    });
    // OK closes without judging the codes; the opener tests for blank and equal ones.
    connect(bbOK, &QPushButton::clicked, this, &QDialog::accept);
}

void TfmDuifcodesVervangen::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (e->spontaneous()) return;
    ui::Guard([this] {
        VulOud();
        VulNieuw(QString());
    });
}

void TfmDuifcodesVervangen::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F1) {
        core::ToonHelp(kHelpContext);
        return;
    }
    QDialog::keyPressEvent(e);
}

void TfmDuifcodesVervangen::VulOud() {
    // Read before clear, which empties the current text. The whole entry is compared, so a code
    // whose description has changed counts as gone; the first entry is then chosen, or none (-1)
    // when the table is empty.
    const QString was = cbDuifcodeOud->currentText();
    const QSignalBlocker stil(cbDuifcodeOud);
    cbDuifcodeOud->clear();
    cbDuifcodeOud->addItems(Duifcodes());
    // The code chosen at the last showing stays chosen while it exists.
    const int index = was.isEmpty() ? -1 : cbDuifcodeOud->findText(was);
    cbDuifcodeOud->setCurrentIndex(index >= 0 ? index : cbDuifcodeOud->count() > 0 ? 0 : -1);
}

void TfmDuifcodesVervangen::VulNieuw(const QString& kies) {
    const QSignalBlocker stil(cbDuifcodeNieuw);
    cbDuifcodeNieuw->clear();
    cbDuifcodeNieuw->addItem(QStringLiteral(" "));
    cbDuifcodeNieuw->addItem(kNieuwItem);
    cbDuifcodeNieuw->addItems(Duifcodes());
    int index = kBlank;
    // The search skips the two fixed rows. With codes A, B and C in rows 2, 3 and 4, `kies` "B"
    // gives index 3; a code that is not found leaves the blank row chosen.
    if (!kies.isEmpty())
        for (int i = kNieuw + 1; i < cbDuifcodeNieuw->count(); ++i)
            if (pigeons::CodeVanKeuze(cbDuifcodeNieuw->itemText(i)) == kies) index = i;
    cbDuifcodeNieuw->setCurrentIndex(index);
}

void TfmDuifcodesVervangen::NieuweDuifcode() {
    std::optional<QString> code;
    try {
        code = SnelToevoegen(DuifcodeDialoog(), core::DM->tbDuifCods, pigeons::DuifcodesDef());
    } catch (...) {
        // "<Nieuw>" never stays chosen, whatever the table refused.
        VulNieuw(QString());
        throw;
    }
    // Without a new code the list returns to the blank entry. The new code is trimmed, because
    // VulNieuw compares it exactly with the code taken from each entry.
    VulNieuw(code ? code->trimmed() : QString());
}

QString TfmDuifcodesVervangen::OudeCode() const {
    return cbDuifcodeOud->currentIndex() >= 0 ? pigeons::CodeVanKeuze(cbDuifcodeOud->currentText()) : QString();
}

std::optional<QString> TfmDuifcodesVervangen::NieuweCode() const {
    const int index = cbDuifcodeNieuw->currentIndex();
    // Tested before the text is read, because "<Nieuw>" would otherwise yield a piece of its own
    // label as a code.
    if (index == kNieuw) return std::nullopt;
    return index >= 0 ? pigeons::CodeVanKeuze(cbDuifcodeNieuw->currentText()) : QString();
}
