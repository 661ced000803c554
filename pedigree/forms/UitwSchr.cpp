/*
 * Exports one bird with its ancestors, or the birds with a chosen pigeon code, to an exchange file
 * in a folder the user picks. Both exports take the same path: prepare, which may ask about an
 * existing file and load its records, then collect birds into a shared record list, then write
 * that list and report. The list lives on between exports of one showing, so a later export also
 * hands over what earlier ones collected. Showing the window or choosing a drive empties it.
 * Preparing must come before collecting, because it decides whether old records go in first.
 */
#include "pedigree/forms/UitwSchr.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStatusBar>
#include <QVBoxLayout>

#include <stdexcept>

#include "core/EditionType.h"
#include "core/Hulpfuncties.h"
#include "core/Settings.h"
#include "core/Unit3.h"
#include "core/forms/Help.h"
#include "core/forms/RadioGroup.h"
#include "core/forms/hoofmenu.h"
#include "pedigree/forms/DuifcodeLijst.h"
#include "pedigree/forms/SchermStam.h"
#include "pigeons/forms/ZoekRing.h"
#include "platform/fs/PathText.h"
#include "platform/shell/Shell.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Vorm.h"

// While this is null, BereidVoor cannot ask its question and lets the export go on.
TfmExportDialoog* fmExportDialoog = nullptr;

namespace {

constexpr int kHelpUitwisseling = 1630;
const QString kBestePrestatiesSleutel = QStringLiteral("BestePrestatiesNaarOpmerkingen");
const QString kNietGewijzigd = QStringLiteral(
    "Het bestand is niet gewijzigd. Kies \"Nieuw bestand aanmaken\" of een andere map om de stamboomgegevens te schrijven.");

// Null as long as there is no main window; callers then use a default or skip the setting.
TSettingsFile* Instellingen() { return fmHoofdScherm ? fmHoofdScherm->SettingsFile() : nullptr; }

QString Lidnummer() {
    // A source set from outside goes before the main window, so the export can run without one.
    // With neither, the number is empty.
    if (TfmUitwSchr::LidnummerBron) return TfmUitwSchr::LidnummerBron();
    return fmHoofdScherm ? fmHoofdScherm->GetLidnummer() : QString();
}

text::CodePage CodePage() { return EditionCodePage(core::CurrentEdition()); }

}  // namespace

// ---- The question about an existing file ---------------------------------------------------------

TfmExportDialoog::TfmExportDialoog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmExportDialoog"));
    setWindowTitle(QStringLiteral("Exporteren stamboomgegevens"));
    // No close box and no cancel: the choice is given by OK. Escape still
    // closes it, and that is no choice (the caller stops).
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    rgOverschrijven = new TRadioGroup(QStringLiteral("rgOverschrijven"), QStringLiteral("Overschrijven / toevoegen"), this);
    rgOverschrijven->SetItems({QStringLiteral("Nieuw bestand aanmaken"), QStringLiteral("Toevoegen aan bestaand bestand")});
    rgOverschrijven->SetItemIndex(0);
    bbOK = ui::Knop(this, QStringLiteral("bbOK"), QStringLiteral("OK"));
    bbOK->setDefault(true);
    auto* hoofd = new QVBoxLayout(this);
    hoofd->addWidget(ui::Label(this, QStringLiteral("Het bestand bestaat al")));
    hoofd->addWidget(rgOverschrijven);
    hoofd->addWidget(bbOK, 0, Qt::AlignRight);
    // BereidVoor takes mrOk as the only real answer, so the button must close with exactly that
    // result.
    connect(bbOK, &QPushButton::clicked, this, [this] { done(ui::mrOk); });
}

// ---- The export window -----------------------------------------------------------------------------

TfmUitwSchr::TfmUitwSchr(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmUitwSchr"));
    setWindowTitle(QStringLiteral("Exporteren stamboomgegevens"));
    lbTitel = ui::Label(this, QStringLiteral("Schrijven duif met 5 generaties voorouders"), QStringLiteral("lbTitel"));

    gbRingNummer = ui::Groep(this, QStringLiteral("gbRingNummer"), QStringLiteral("Ringnummer"));
    edDuifOrgan = ui::Edit(gbRingNummer, QStringLiteral("edDuifOrgan"), 5, 60);
    edDuifJaar = ui::Edit(gbRingNummer, QStringLiteral("edDuifJaar"), 4, 50);
    edDuifRing = ui::Edit(gbRingNummer, QStringLiteral("edDuifRing"), 7, 80);
    bbZoekRing = ui::Knop(gbRingNummer, QStringLiteral("bbZoekRing"), QStringLiteral("..."), QStringLiteral("Zoeken ringnummer"));
    bbZoekRing->setFixedWidth(30);
    bbSchrijvenDuif = ui::Knop(gbRingNummer, QStringLiteral("bbSchrijvenDuif"), QStringLiteral("Start schrijven"));
    auto* ring = new QHBoxLayout(gbRingNummer);
    for (QWidget* w : std::initializer_list<QWidget*>{edDuifOrgan, edDuifJaar, edDuifRing, bbZoekRing, bbSchrijvenDuif})
        ring->addWidget(w);

    gbDuifcode = ui::Groep(this, QStringLiteral("gbDuifcode"), QStringLiteral("Duifcode"));
    cbSelCo1 = ui::Named<QComboBox>(gbDuifcode, QStringLiteral("cbSelCo1"));
    bbDuifcodeSelectie = ui::Knop(gbDuifcode, QStringLiteral("bbDuifcodeSelectie"), QStringLiteral("Start schrijven"));
    auto* code = new QHBoxLayout(gbDuifcode);
    code->addWidget(cbSelCo1, 1);
    code->addWidget(bbDuifcodeSelectie);

    gbMap = ui::Groep(this, QStringLiteral("gbMap"), QStringLiteral("Schrijven naar map"));
    DriveComboBox1 = ui::Named<QComboBox>(gbMap, QStringLiteral("DriveComboBox1"));
    // Shown with native separators; DriveGekozen turns them back before the text is used as a
    // folder.
    for (const QFileInfo& d : QDir::drives()) DriveComboBox1->addItem(QDir::toNativeSeparators(d.absolutePath()));
    DirectoryListBox1 = ui::Named<QLineEdit>(gbMap, QStringLiteral("DirectoryListBox1"));
    DirectoryListBox1->setReadOnly(true);
    DirectoryListBox1->setText(QDir::currentPath());
    bbMap = ui::Knop(gbMap, QStringLiteral("bbMap"), QStringLiteral("Bladeren"));
    auto* map = new QGridLayout(gbMap);
    map->addWidget(DriveComboBox1, 0, 0, 1, 2);
    map->addWidget(DirectoryListBox1, 1, 0);
    map->addWidget(bbMap, 1, 1);

    cbBestePrestatiesToevoegen =
        ui::Named<QCheckBox>(this, QStringLiteral("cbBestePrestatiesToevoegen"), QStringLiteral("Beste prestaties toevoegen aan opmerkingen"));
    StatusBar1 = ui::Named<QStatusBar>(this, QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);

    auto* hoofd = new QVBoxLayout(this);
    hoofd->addWidget(lbTitel);
    hoofd->addWidget(gbRingNummer);
    hoofd->addWidget(gbDuifcode);
    hoofd->addWidget(gbMap);
    hoofd->addWidget(cbBestePrestatiesToevoegen);
    hoofd->addWidget(StatusBar1);

    ui::VolgendBijVol(edDuifOrgan, edDuifJaar);
    ui::VolgendBijVol(edDuifJaar, edDuifRing);
    ui::VolgendBijVol(edDuifRing, bbSchrijvenDuif);
    // The year is normalised when the field is left, so the exports and the search work with the
    // normalised text.
    connect(edDuifJaar, &QLineEdit::editingFinished, this,
            [this] { edDuifJaar->setText(core::NormalizeJaar(edDuifJaar->text())); });
    connect(bbZoekRing, &QPushButton::clicked, this, [this] { ui::Guard([this] { bbZoekRingClick(); }); });
    connect(bbSchrijvenDuif, &QPushButton::clicked, this, [this] { ui::Guard([this] { SchrijfDuif(); }); });
    connect(bbDuifcodeSelectie, &QPushButton::clicked, this, [this] { ui::Guard([this] { SchrijfDuifcodeSelectie(); }); });
    connect(bbMap, &QPushButton::clicked, this, [this] { ui::Guard([this] { KiesMap(); }); });
    // The activated signal comes only from a choice by the user, also when the same drive is
    // picked again, which then starts a new list as well.
    connect(DriveComboBox1, &QComboBox::activated, this, [this] { ui::Guard([this] { DriveGekozen(); }); });
    core::KoppelHelp(this, kHelpUitwisseling);
}

void TfmUitwSchr::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!e->spontaneous()) ui::Guard([this] { FormActivate(); });
}

// Starts a fresh session: birds collected in an earlier showing must not end up in the next file.
// Without a settings file the box for best results is ticked.
void TfmUitwSchr::FormActivate() {
    lijst_.Wis();
    eerste_ = true;
    pedigree::VulDuifcodeLijst(cbSelCo1, false);
    TSettingsFile* s = Instellingen();
    cbBestePrestatiesToevoegen->setChecked(s ? s->ReadBool(kBestePrestatiesSleutel) : true);
}

// QDialog sends accepting, rejecting and Escape through here, so the tick box is saved however the
// dialog is closed.
void TfmUitwSchr::done(int result) {
    shell::RestoreStartFolder();
    if (TSettingsFile* s = Instellingen()) s->WriteBool(kBestePrestatiesSleutel, cbBestePrestatiesToevoegen->isChecked());
    QDialog::done(result);
}

void TfmUitwSchr::KiesMap() {
    const QString map = ui::GetExistingDirectory(this, QStringLiteral("Schrijven naar map"), DirectoryListBox1->text());
    // Placed before the test so that it also runs after a cancelled choice, which leaves the
    // folder as it was.
    shell::RestoreStartFolder();
    if (!map.isEmpty()) DirectoryListBox1->setText(map);
}

// Another drive means another export file, so the collected records are dropped and the next
// export counts as the first again. With the list empty, BereidVoor can ask about a file that
// exists there.
void TfmUitwSchr::DriveGekozen() {
    lijst_.Wis();
    eerste_ = true;
    DirectoryListBox1->setText(QDir::fromNativeSeparators(DriveComboBox1->currentText()));
}

QString TfmUitwSchr::ExportBestand() const {
    // A drive root already ends in its separator.
    return QDir(DirectoryListBox1->text()).filePath(pedigree::W60Naam(Lidnummer()));
}

// Returns an empty source when the box is not ticked or there is no pedigree screen. The lambda
// looks at the global again instead of keeping a pointer, since it runs later; if the screen is
// gone by then it gives an empty text.
pedigree::BestePrestatiesBron TfmUitwSchr::BesteBron() const {
    if (!cbBestePrestatiesToevoegen->isChecked() || !FrmSchermStam) return {};
    return [](const QString& organ, int jaar, const QString& ring) {
        return FrmSchermStam ? FrmSchermStam->BestePrestatiesTekst(organ, jaar, ring) : QString();
    };
}

bool TfmUitwSchr::BereidVoor() {
    const QString bestand = ExportBestand();
    StatusBar1->showMessage(fs::Shown(bestand));
    // A list that already holds records belongs to a session in progress, so the question is not
    // repeated for it. For example, writing bird A and then bird B in one showing asks at most
    // before A.
    if (!lijst_.Leeg() || !QFileInfo::exists(bestand) || !fmExportDialoog) return true;
    // Only the OK button gives a choice. Escape or closing the window in any
    // other way is no answer: the export stops and the file stays as it is.
    if (ui::ShowModal(fmExportDialoog) != ui::mrOk) return false;
    // Choice 0 leaves the list empty, so only newly collected birds are written. Choice 1 goes on
    // to load the old records.
    if (fmExportDialoog->rgOverschrijven->ItemIndex() != 1) return true;
    const pedigree::UitwisselInhoud bestaand = pedigree::LeesUitwisselBestand(bestand);
    if (!bestaand.ok) {
        // Adding never destroys: a file that cannot be read whole (someone
        // else's, cut short, too large, locked) stays exactly as it is, and
        // the user chooses a new file or another folder.
        ui::Warning(bestaand.fout + QStringLiteral("\r\r") + fs::Shown(bestand) +
                    QStringLiteral("\r\r") + kNietGewijzigd);
        return false;
    }
    // Adding works through the list: the old records go in first, and Schrijf later hands them
    // over together with the new birds.
    for (const QByteArray& r : bestaand.records) lijst_.Voeg(r);
    return true;
}

void TfmUitwSchr::Schrijf(int gevonden, const QString& nietGevonden) {
    const QString bestand = ExportBestand();
    // The test is on the birds found now, not on the list. Even when the list holds records of an
    // existing file, finding nothing ends here and no file is written.
    if (gevonden == 0) {
        ui::ShowMessage(nietGevonden);
        return;
    }
    QString fout;
    {
        ui::Zandloper zandloper;
        // A failed write leaves by exception, so the steps below are skipped: the older exchange
        // file stays and eerste_ remains true for the next attempt.
        if (!pedigree::SchrijfW60(bestand, pedigree::SleutelTekst(Lidnummer()), lijst_, &fout))
            throw std::runtime_error((QStringLiteral("Bestand kon niet worden geschreven!") + QStringLiteral("\r\r") +
                                      fs::Shown(bestand) + QStringLiteral("\r") + fout)
                                         .toStdString());
    }
    // Done once per session and only after a successful write, so the folder does not lose its
    // older file without having a new one. If there is no such file, remove just returns false.
    if (eerste_) {
        // The older exchange file of this folder is replaced by the new one.
        QFile::remove(QDir(DirectoryListBox1->text()).filePath(QStringLiteral("Stamboom.W50")));
        eerste_ = false;
    }
    ui::ShowMessage(QStringLiteral("Exporteren voltooid") + QStringLiteral("\r\r") + fs::Shown(bestand) +
                    QStringLiteral("\r\r") + QStringLiteral("Kan worden gelezen in Veldrinax vanaf versie") +
                    QStringLiteral(" 9.26"));
}

void TfmUitwSchr::SchrijfDuif() {
    // The order matters: without a data module no question is asked, and BereidVoor may fill
    // lijst_ before the bird is added to it.
    if (!core::DM || !BereidVoor()) return;
    int gevonden = 0;
    {
        ui::Zandloper zandloper;
        // Year goes before organ here, although the window shows organ first. All three are plain
        // strings, so the compiler would not notice a swap.
        gevonden = pedigree::VoegStamboomToe(core::DM->tbDuiven, edDuifJaar->text(), edDuifOrgan->text(),
                                             edDuifRing->text(), lijst_, CodePage(), BesteBron());
    }
    Schrijf(gevonden, QStringLiteral("Duif niet gevonden"));
}

void TfmUitwSchr::SchrijfDuifcodeSelectie() {
    // With no pigeon code selected the export stops before the question about an existing file is
    // put.
    if (!core::DM || cbSelCo1->currentIndex() < 0 || !BereidVoor()) return;
    int gevonden = 0;
    {
        ui::Zandloper zandloper;
        core::TDM& dm = *core::DM;
        // The state found here is remembered and put back, rather than simply switching on, so a
        // source that was already off stays off.
        const bool aan = dm.dsZoekRing.Enabled();
        dm.dsZoekRing.SetEnabled(false);
        // The destructor restores the source when the block ends, also when collecting throws.
        // That happens before Schrijf opens any message.
        struct Terug {
            core::TDM& dm;
            bool aan;
            ~Terug() { dm.dsZoekRing.SetEnabled(aan); }
        } terug{dm, aan};
        gevonden = pedigree::VoegDuifcodeToe(dm.tbZoekRing, dm.tbDuiven, pedigree::GekozenDuifcode(cbSelCo1), lijst_,
                                             CodePage(), BesteBron());
    }
    Schrijf(gevonden, QStringLiteral("Geen duiven gevonden"));
}

void TfmUitwSchr::bbZoekRingClick() {
    // Only a real pick goes on; any other outcome ends here without a message.
    if (TfmZoekRing::KiesVoorEdits(edDuifOrgan, edDuifJaar, edDuifRing) != TfmZoekRing::Uitkomst::Gekozen) return;
    // Besides checking that the bird exists, this looks it up in tbDuiven by year, organ and ring.
    // Year text that is not a number becomes 0 in the key.
    if (!core::DM->tbDuiven.FindKey({edDuifJaar->text().toInt(), edDuifOrgan->text(), edDuifRing->text()}))
        ui::ShowMessage(QStringLiteral("Duif niet gevonden"));
}
