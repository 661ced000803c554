/*
 * Brings the season results of one member number into "Tmp", lets the user map the file's levels
 * and runs the import. Init must come before the form is shown, because showEvent chooses the
 * controls by modus_ and reads at once when schijf_ is set. Either source ends in ToonNiveaus,
 * which keeps the lines in records_ and opens the level panel. The start button then imports
 * records_ as the kind held in gelezen_, which is reset at the start of each read.
 */
#include "imports/forms/PresDiskNL.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QStatusBar>
#include <stdexcept>

#include "core/EditionType.h"
#include "core/Klok.h"
#include "core/forms/hoofmenu.h"
#include "imports/SeizoenMap.h"
#include "imports/forms/ImportVorm.h"
#include "platform/fs/FindName.h"
#include "platform/fs/PathText.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Vorm.h"

using namespace imports;

// Shared by all instances and empty until assigned, so ReadFromCloud tests it before the call.
std::function<bool(const QString&, const QString&)> TfmPresDiskNL::DownloadPrestatiebestand;

namespace {

const QString kPresDiskCfg = QStringLiteral("PresDisk.cfg");

// Ends a read with a message: the exception passes up to the ui::Guard around the button handlers.
[[noreturn]] void Fout(const QString& tekst) { throw std::runtime_error(tekst.toStdString()); }

text::CodePage CodePagina() { return EditionCodePage(core::CurrentEdition()); }

}  // namespace

TfmPresDiskNL::TfmPresDiskNL(QWidget* parent) : TImportVorm(parent, QStringLiteral("fmPresDiskNL"), 16, 3, 50, true) {
    lbVliegseizoen = ui::Label(this, QStringLiteral("Vliegseizoen"), QStringLiteral("lbVliegseizoen"));
    cbJaar = ui::Named<QComboBox>(this, QStringLiteral("cbJaar"));
    bbLadenPrestatiesUitCloud = ui::Knop(this, QStringLiteral("bbLadenPrestatiesUitCloud"),
                                         QStringLiteral("Prestaties laden van Veldrinax-Cloud server"));
    boven->addWidget(lbVliegseizoen, 2, 0);
    boven->addWidget(cbJaar, 3, 0);
    boven->addWidget(bbLadenPrestatiesUitCloud, 4, 0, 1, 2);
    gbNiveaus->hide();

    // Another folder makes the mapping on screen stale. The read button comes back because
    // showEvent hides it when the remembered folder is read at once.
    connect(DriveComboBox1, &QComboBox::currentTextChanged, this, [this] {
        gbNiveaus->hide();
        bbToevoegen->show();
    });
    connect(cbJaar, &QComboBox::currentIndexChanged, this, [this] { gbNiveaus->hide(); });
    connect(bbToevoegen, &QPushButton::clicked, this, [this] { ui::Guard([this] { ReadFromDrive(); }); });
    connect(bbLadenPrestatiesUitCloud, &QPushButton::clicked, this, [this] { ui::Guard([this] { ReadFromCloud(); }); });
    connect(gbNiveaus->bbStartLezen, &QPushButton::clicked, this, [this] { ui::Guard([this] { bbStartLezenClick(); }); });
}

// A member number set beforehand wins over the one of the main window. The lists must be filled
// before an index is set on them.
void TfmPresDiskNL::Init(int modus) {
    modus_ = modus;
    schijf_ = false;
    if (lidnummer_.isEmpty() && fmHoofdScherm) lidnummer_ = fmHoofdScherm->GetLidnummer();
    gbNiveaus->hide();
    gbNiveaus->VulLijsten(NiveauItems(16, true));
    // Index 0 is "niet toevoegen", so without a settings file nothing is mapped.
    for (int k = 1; k <= 16; ++k) gbNiveaus->cbNiv[size_t(k)]->setCurrentIndex(0);

    const PresDiskCfg cfg = LeesPresDiskCfg(kPresDiskCfg, CodePagina());
    if (!cfg.bestaat) return;
    ZetMap(DriveComboBox1, cfg.map);
    for (int k = 1; k <= 16; ++k) gbNiveaus->cbNiv[size_t(k)]->setCurrentIndex(cfg.niveaus[size_t(k)]);
    // Lets showEvent read without a click, but just in folder mode and when the remembered folder
    // holds a file for this member.
    schijf_ = modus_ == VanMap && HeeftSeizoenBestand(GekozenMap(DriveComboBox1), lidnummer_);
}

void TfmPresDiskNL::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Spontaneous events come from the window system, such as a restore after minimising; they
    // must not reset the season or read again.
    if (e->spontaneous()) return;
    // The seasons from this year back to 2007, the newest first.
    cbJaar->blockSignals(true);
    // Clearing and filling move the index, which would otherwise run the handler that hides the
    // level panel.
    cbJaar->clear();
    for (int jaar = core::Today().year(); jaar >= 2007; --jaar) cbJaar->addItem(QString::number(jaar));
    cbJaar->setCurrentIndex(0);
    cbJaar->blockSignals(false);
    for (QWidget* w : std::initializer_list<QWidget*>{bbLadenPrestatiesUitCloud, lbVliegseizoen, cbJaar, bbToevoegen,
                                                      DriveComboBox1, bbBladeren})
        w->show();
    if (modus_ == VanMap) {
        bbLadenPrestatiesUitCloud->hide();
        lbVliegseizoen->hide();
        cbJaar->hide();
        if (schijf_) {
            bbToevoegen->hide();
            ui::Guard([this] { ReadFromDrive(); });
        }
    } else {
        DriveComboBox1->hide();
        bbBladeren->hide();
        bbToevoegen->hide();
    }
}

// The path without its extension, such as "Tmp/" plus the member number; callers append ".PR9" and
// the like.
QString TfmPresDiskNL::Basis() const { return QDir(kTmpMap).filePath(lidnummer_); }

void TfmPresDiskNL::ReadFromDrive() {
    gelezen_.reset();
    {
        ui::Zandloper zandloper;
        // Old copies go first: a leftover ".PR9" would be taken before a newly copied ".PR8".
        RuimTmpOp(kTmpMap, lidnummer_, SeizoenExtensies(), [](const QString& pad) {
            ui::Warning(QStringLiteral("Oud bestand ") + fs::Shown(pad) + QStringLiteral(" kon niet worden verwijderd!"));
        });
        HaalVanMap(GekozenMap(DriveComboBox1), kTmpMap, lidnummer_);
    }
    // The first kind present wins. A file that is present but cannot be read throws, so the next
    // kind is not tried.
    if (!ReadPR9() && !ReadPR8() && !ReadPR6()) Fout(QStringLiteral("Prestatiebestand niet gevonden"));
}

void TfmPresDiskNL::ReadFromCloud() {
    gelezen_.reset();
    if (!DownloadPrestatiebestand) {
        ui::ShowMessage(QStringLiteral("Het laden van prestaties van de Veldrinax-Cloud server is nog niet ingesteld"));
        return;
    }
    const QString seizoen = cbJaar->currentText();
    RuimTmpOp(kTmpMap, lidnummer_, {QStringLiteral(".zip"), QStringLiteral(".PR8"), QStringLiteral(".PR9")}, [](const QString& pad) {
        ui::Warning(QStringLiteral("Oud bestand ") + fs::Shown(pad) + QStringLiteral(" kon niet worden verwijderd!"));
    });
    // Comparing as text works because the seasons all have four digits: "2018" asks for ".PR8",
    // "2019" for ".PR9".
    const QString bestand = Basis() + (seizoen >= QStringLiteral("2019") ? QStringLiteral(".PR9") : QStringLiteral(".PR8"));
    if (!DownloadPrestatiebestand(seizoen, bestand)) return;
    if (!ReadPR9() && !ReadPR8()) Fout(QStringLiteral("Prestatiebestand niet gevonden"));
}

// The file is looked for before the key is made, so a missing file answers false even when the
// member number gives no key.
bool TfmPresDiskNL::LeesVersleuteld(SeizoenSoort soort) {
    const QString pad = Basis() + Extensie(soort);
    if (!QFileInfo(pad).isFile()) return false;
    const std::optional<Sleutel> sleutel = MakeKey(lidnummer_);
    if (!sleutel) Fout(GeenSleutelTekst());
    QByteArray bytes;
    QString fout;
    if (!LeesBestand(pad, bytes, &fout)) Fout(fout);
    gelezen_ = soort;
    ToonNiveaus(LoadRecords(bytes, RecordGrootte(soort), *sleutel, CodePagina()), AantalNiveaus(soort));
    return true;
}

bool TfmPresDiskNL::ReadPR9() { return LeesVersleuteld(SeizoenSoort::PR9); }

bool TfmPresDiskNL::ReadPR8() { return LeesVersleuteld(SeizoenSoort::PR8); }

// Unlike the other two kinds this one is read as plain lines without a key, and it has eight
// levels.
bool TfmPresDiskNL::ReadPR6() {
    if (!LeestPR6(lidnummer_)) return false;
    const QString pad = Basis() + Extensie(SeizoenSoort::PR6);
    if (!QFileInfo(pad).isFile()) return false;
    QByteArray bytes;
    QString fout;
    if (!LeesBestand(pad, bytes, &fout)) Fout(fout);
    gelezen_ = SeizoenSoort::PR6;
    ToonNiveaus(PlainRegels(bytes, CodePagina()), 8);
    return true;
}

void TfmPresDiskNL::ToonNiveaus(const QStringList& records, int aantal) {
    records_.clear();
    const int header = HeaderIndex(records);
    if (header < 0) Fout(QStringLiteral("Geen header-record gevonden"));
    records_ = records;
    const QStringList namen = NiveauNamen(records[header], aantal);
    // The rows of the panel count from 1, the names from 0.
    for (int k = 1; k <= aantal; ++k) gbNiveaus->ZetLabel(k, QStringLiteral("%1. %2").arg(k).arg(namen[k - 1]));
    gbNiveaus->ToonRijen(aantal);
    gbNiveaus->show();
}

void TfmPresDiskNL::bbStartLezenClick() {
    // The panel is hidden when the folder or season changes, so lines read from the earlier choice
    // cannot be imported.
    if (!gelezen_ || gbNiveaus->isHidden()) return;
    const Toewijzing keuze = gbNiveaus->Keuze();
    // Looks at the levels this kind of file has; a remembered choice on a hidden row is not
    // enough.
    if (NietsToegewezen(keuze, AantalNiveaus(*gelezen_))) {
        ui::MessageBox(QStringLiteral("U hebt bij elk niveau aangegeven 'niet toevoegen'!! \r\rKlik op de pijltjes achter "
                                      "'niet toevoegen' om de juiste niveaus te selecteren"),
                       QStringLiteral("Geen niveaus geselecteerd!"), ui::Icon::Warning, ui::BtnOk, this);
        return;
    }
    ToonPaneel(panelen[0], QString::number(records_.size()));
    const SeizoenSoort soort = *gelezen_;
    const bool gelukt = VoerImportUit(
        [&](ImportTabellen& t) {
            return ImporteerSeizoen(records_, soort, keuze, t, [this](int i, int) { ToonPaneel(panelen[1], QString::number(i)); });
        },
        QStringLiteral("Prestatiebestand is geladen"));
    // After a failed run the form stays open with the mapping as it was.
    if (gelukt) accept();
}

// QDialog comes here on accept and on reject, so folder and mapping are kept after a cancel too.
// All sixteen choices are written, also those of hidden rows, and a failed write does not stop the
// closing.
void TfmPresDiskNL::done(int result) {
    PresDiskCfg cfg;
    cfg.map = GekozenMap(DriveComboBox1);
    for (int k = 1; k <= 16; ++k) cfg.niveaus[size_t(k)] = gbNiveaus->cbNiv[size_t(k)]->currentIndex();
    QString fout;
    if (!SchrijfPresDiskCfg(kPresDiskCfg, cfg, CodePagina(), &fout)) ui::ShowMessage(fout);
    QDialog::done(result);
}
