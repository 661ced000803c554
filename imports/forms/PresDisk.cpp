/*
 * Imports Prestats.pr6 with the levels mapped by the user. bbToevoegenClick reads the file for its
 * header and shows the level names; bbStartLezenClick reads it again and imports the lines. No
 * file contents are kept between the two: the group gbNiveaus being shown is the sign that the
 * first step succeeded.
 */
#include "imports/forms/PresDisk.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QShowEvent>
#include <stdexcept>

#include "core/EditionType.h"
#include "imports/PrestatsPr6.h"
#include "imports/SeizoenMap.h"
#include "imports/forms/ImportVorm.h"
#include "platform/fs/FindName.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Vorm.h"

using namespace imports;

namespace {
const QString kBestand = QStringLiteral("Prestats.pr6");
}  // namespace

TfmPresDisk::TfmPresDisk(QWidget* parent) : TImportVorm(parent, QStringLiteral("fmPresDisk"), 8, 1, 100, true) {
    connect(bbToevoegen, &QPushButton::clicked, this, [this] { ui::Guard([this] { bbToevoegenClick(); }); });
    connect(gbNiveaus->bbStartLezen, &QPushButton::clicked, this, [this] { ui::Guard([this] { bbStartLezenClick(); }); });
}

void TfmPresDisk::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (e->spontaneous()) return;
    // Hiding the group at each new show makes the user read a file before the import can start.
    gbNiveaus->hide();
    // The owner's level names as they are now; a choice already made stays.
    gbNiveaus->VulLijsten(NiveauItems(16, false));
}

QString TfmPresDisk::Bestandsnaam() const {
    const QString map = GekozenMap(DriveComboBox1);
    // The file itself chosen in place of its folder is the file read.
    if (!map.isEmpty() && QFileInfo(map).isFile()) return map;
    const QString naam = fs::FindName(map, kBestand, fs::Entries::All);
    // When nothing is found the path still ends in the standard name, so that the existence test
    // in LeesRegels fails and raises the message.
    return QDir(map).filePath(naam.isEmpty() ? kBestand : naam);
}

QStringList TfmPresDisk::LeesRegels() const {
    const QString pad = Bestandsnaam();
    if (!QFileInfo::exists(pad)) throw std::runtime_error("Prestatiebestand niet gevonden");
    QByteArray bytes;
    QString fout;
    if (!LeesBestand(pad, bytes, &fout)) throw std::runtime_error(fout.toStdString());
    return LeesPrestatsRegels(bytes, EditionCodePage(core::CurrentEdition()));
}

void TfmPresDisk::bbToevoegenClick() {
    QStringList regels;
    {
        ui::Zandloper zandloper;
        // Catches something that bears the name but is no file, such as a folder called
        // Prestats.pr6. A missing file passes this test and is reported by LeesRegels.
        if (QFileInfo::exists(Bestandsnaam()) && !QFileInfo(Bestandsnaam()).isFile()) {
            ui::ShowMessage(QStringLiteral("Bestand niet gevonden"));
            return;
        }
        regels = LeesRegels();
    }
    // Negative when there is no header line, so it has to be tested before it is used as an index.
    const int header = PrestatsHeader(regels);
    if (header < 0) throw std::runtime_error("Geen header-record gevonden");
    const QStringList namen = PrestatsNiveauNamen(regels[header]);
    // Rows count from 1 and namen from 0: row 3 shows "3. " and namen[2]. namen must therefore
    // hold at least kPrestatsNiveaus names.
    for (int k = 1; k <= kPrestatsNiveaus; ++k) gbNiveaus->ZetLabel(k, QStringLiteral("%1. %2").arg(k).arg(namen[k - 1]));
    // Comes last, so an error above does not open the way to the import.
    gbNiveaus->show();
}

void TfmPresDisk::bbStartLezenClick() {
    if (gbNiveaus->isHidden()) return;
    const Toewijzing keuze = gbNiveaus->Keuze();
    // Read afresh, so the import takes the file as it is now, from the folder chosen now.
    const QStringList regels = LeesRegels();
    const bool gelukt = VoerImportUit(
        [&](ImportTabellen& t) {
            return ImporteerPrestatsPr6(regels, keuze, t, [this](int i, int n) {
                ToonPaneel(panelen[0], QStringLiteral("%1 / %2").arg(i).arg(n));
            });
        },
        QStringLiteral("Prestatiebestand is geladen"));
    if (gelukt) accept();
}
