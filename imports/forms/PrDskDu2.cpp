/*
 * Imports PR_FLUG.DAT in two steps. bbToevoegenClick reads the file into inhoud_, labels the
 * levels and puts the flights in the temp grid; bbStartLezenClick takes the flights back from the
 * grid and imports them together with inhoud_. The second step does nothing while tbTemp is not
 * active.
 */
#include "imports/forms/PrDskDu2.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <stdexcept>

#include "core/EditionType.h"
#include "imports/SeizoenMap.h"
#include "imports/forms/ImportVorm.h"
#include "imports/forms/TempRaster.h"
#include "platform/fs/FindName.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Vorm.h"

using namespace imports;

namespace {
const QString kBestand = QStringLiteral("PR_FLUG.DAT");
}  // namespace

TfmPresDiskDu2::TfmPresDiskDu2(QWidget* parent) : TImportVorm(parent, QStringLiteral("fmPresDiskDu2"), 8, 1, 150, true) {
    temp = std::make_unique<TTempRaster>(this, midden);
    connect(bbToevoegen, &QPushButton::clicked, this, [this] { ui::Guard([this] { bbToevoegenClick(); }); });
    connect(gbNiveaus->bbStartLezen, &QPushButton::clicked, this, [this] { ui::Guard([this] { bbStartLezenClick(); }); });
}

TfmPresDiskDu2::~TfmPresDiskDu2() = default;

void TfmPresDiskDu2::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A spontaneous show comes from the window system, for instance after minimizing, and must not
    // set up the form again.
    if (e->spontaneous()) return;
    if (!temp->tbTemp.Active()) gbNiveaus->hide();
    // Only the owner's first eight levels are offered.
    gbNiveaus->VulLijsten(NiveauItems(kPrFlugEigenaarNiveaus, false));
}

void TfmPresDiskDu2::bbToevoegenClick() {
    ui::Zandloper zandloper;
    const QString map = GekozenMap(DriveComboBox1);
    // The name as FindName reports it is used for the path, not the constant; an empty result
    // means the file is not there.
    const QString naam = fs::FindName(map, kBestand, fs::Entries::All);
    if (naam.isEmpty()) throw std::runtime_error("Prestatiebestand niet gevonden");
    QByteArray bytes;
    QString fout;
    if (!LeesBestand(QDir(map).filePath(naam), bytes, &fout)) throw std::runtime_error(fout.toStdString());

    gbNiveaus->show();
    const char* namen[] = {"1.RV", "2.Kreis", "3.Bezirk", "4.National"};
    // The test against kPrFlugNiveaus also guards the index: namen has four entries, so that
    // constant may not exceed 4. Later rows get a blank label.
    for (int k = 1; k <= 8; ++k) gbNiveaus->ZetLabel(k, k <= kPrFlugNiveaus ? QString::fromLatin1(namen[k - 1]) : QStringLiteral(" "));
    gbNiveaus->ToonRijen(kPrFlugNiveaus);
    // Must follow ToonRijen, which hides these rows; only their blank labels come back, not their
    // lists.
    for (int k = kPrFlugNiveaus + 1; k <= 8; ++k) gbNiveaus->lbDiskNiveau[size_t(k)]->show();

    inhoud_ = LeesPrFlug(bytes, EditionCodePage(core::CurrentEdition()));
    temp->Vul(TempSoort::PrFlug, inhoud_.vluchten);
}

void TfmPresDiskDu2::bbStartLezenClick() {
    if (!temp->tbTemp.Active()) return;
    const Toewijzing keuze = gbNiveaus->Keuze();
    // Read from the grid and not from inhoud_.vluchten, because the user may have changed the
    // flight numbers there.
    const std::vector<BestandVlucht> vluchten = temp->Lees(TempSoort::PrFlug);
    const QStringList behouden = VraagVervangen(vluchten);
    const bool gelukt = VoerImportUit(
        [&](ImportTabellen& t) {
            return ImporteerPrFlug(inhoud_, vluchten, behouden, keuze, t, [this](int i, int n) {
                ToonPaneel(panelen[0], QStringLiteral("%1 / %2").arg(i).arg(n));
            });
        },
        QStringLiteral("Prestatiebestand is geladen"));
    // After a failed run the form stays open with its data, so the user can start again.
    if (gelukt) accept();
}
