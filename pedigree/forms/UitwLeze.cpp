/*
 * Builds a dialog that lets the user pick a pedigree exchange file and imports its records into
 * the pigeon table. The picked path sits in a read-only field, and the start button reads that
 * file into memory first, touching the table only when the whole read succeeded. The records then
 * join the list held by the window, and that list is handed to the importer together with the code
 * page of the current edition. Showing the window again clears the path and the counter but not
 * that list.
 */
#include "pedigree/forms/UitwLeze.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "core/EditionType.h"
#include "core/Unit3.h"
#include "core/forms/Help.h"
#include "pedigree/Uitwisseling.h"
#include "platform/fs/PathText.h"
#include "platform/shell/Shell.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Vorm.h"

namespace {
constexpr int kHelpUitwisseling = 1630;
}  // namespace

TfmUitwLezen::TfmUitwLezen(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmUitwLezen"));
    setWindowTitle(QStringLiteral("Importeren stamboomgegevens"));
    edImportBestand = ui::Named<QLineEdit>(this, QStringLiteral("edImportBestand"));
    edImportBestand->setReadOnly(true);
    edImportBestand->setMinimumWidth(360);
    edImportBestand->installEventFilter(this);
    bbBladeren = ui::Knop(this, QStringLiteral("bbBladeren"), QStringLiteral("Bladeren"));
    bbStartLezen = ui::Knop(this, QStringLiteral("bbStartLezen"), QStringLiteral("Start lezen"));
    bbStartLezen->setDefault(true);
    bbAnnuleren = ui::Knop(this, QStringLiteral("bbAnnuleren"), QStringLiteral("Annuleren"));
    lbTeller = ui::Label(this, QString(), QStringLiteral("lbTeller"));

    auto* bestand = new QHBoxLayout;
    bestand->addWidget(ui::Label(this, QStringLiteral("Bestand")));
    bestand->addWidget(edImportBestand, 1);
    bestand->addWidget(bbBladeren);
    auto* knoppen = new QHBoxLayout;
    knoppen->addWidget(lbTeller, 1);
    knoppen->addWidget(bbStartLezen);
    knoppen->addWidget(bbAnnuleren);
    auto* hoofd = new QVBoxLayout(this);
    hoofd->addLayout(bestand);
    hoofd->addLayout(knoppen);

    connect(bbBladeren, &QPushButton::clicked, this, [this] { ui::Guard([this] { KiesBestand(); }); });
    connect(bbStartLezen, &QPushButton::clicked, this, [this] { ui::Guard([this] { bbStartLezenClick(); }); });
    connect(bbAnnuleren, &QPushButton::clicked, this, [this] { reject(); });
    core::KoppelHelp(this, kHelpUitwisseling);
}

void TfmUitwLezen::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A spontaneous show comes from the window system, for instance after minimising, and must not
    // wipe a path already picked.
    if (e->spontaneous()) return;
    edImportBestand->clear();
    lbTeller->clear();
}

bool TfmUitwLezen::eventFilter(QObject* o, QEvent* e) {
    // The field cannot be typed in, so a press on it opens the same file choice as the browse
    // button. The event still goes on to the base class.
    if (o == edImportBestand && e->type() == QEvent::MouseButtonPress) ui::Guard([this] { KiesBestand(); });
    return QDialog::eventFilter(o, e);
}

void TfmUitwLezen::KiesBestand() {
    const QString pad = ui::GetOpenFileName(this, QString(), QStringLiteral("Stamboom*.W?0"),
                                            QStringLiteral("Stamboom (*.W20 *.W50 *.W60 *.w20 *.w50 *.w60)"));
    // Runs before the path is tested, so a cancelled choice passes here too; the empty path then
    // leaves the earlier one in the field.
    shell::RestoreStartFolder();
    if (!pad.isEmpty()) edImportBestand->setText(pad);
}

void TfmUitwLezen::bbStartLezenClick() {
    if (!core::DM) return;
    const QString pad = edImportBestand->text();
    const pedigree::UitwisselInhoud inhoud = pedigree::LeesUitwisselBestand(pad);
    if (!inhoud.ok) {
        // Nothing of this file is taken in, and the run ends here.
        QString tekst = inhoud.fout;
        // The path is added only when the error text does not name it already, so that it is not
        // shown twice.
        if (!pad.isEmpty() && !tekst.contains(pad))
            tekst += QStringLiteral("\r\r") + QStringLiteral("Bestand") + QStringLiteral(": ") + fs::Shown(pad);
        ui::MessageBox(tekst, ui::AppTitle(), ui::Icon::Stop, ui::BtnOk, this);
        return;
    }
    // The clearing comes after the check above, so a file that cannot be read leaves the records
    // of earlier files in place.
    if (pedigree::IsPlatUitwisselNaam(pad)) records_.clear();
    records_.insert(records_.end(), inhoud.records.begin(), inhoud.records.end());
    {
        ui::Zandloper zandloper;
        pedigree::ImporteerRecords(core::DM->tbDuiven, records_, EditionCodePage(core::CurrentEdition()),
                                   [this](int i, int n) {
                                       lbTeller->setText(QStringLiteral("%1 / %2").arg(i).arg(n));
                                       // The label gets new text for each record but is painted
                                       // only now and then: with n = 120 at 1, 51, 101 and 120.
                                       // User input is held back while events are processed, so a
                                       // click cannot start a second import inside this one.
                                       if (i % 50 == 1 || i == n) {
                                           lbTeller->repaint();
                                           QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                                       }
                                   });
    }
    ui::ShowMessage(QStringLiteral("Inlezen bestand gereed"));
}
