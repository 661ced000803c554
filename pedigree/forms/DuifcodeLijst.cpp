#include "pedigree/forms/DuifcodeLijst.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>

#include "core/Unit3.h"
#include "core/forms/RadioGroup.h"
#include "pigeons/forms/ZoekRing.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Dialogs.h"

namespace pedigree {

void VulDuifcodeLijst(QComboBox* lijst, bool alleCodesEerst) {
    const QSignalBlocker stil(lijst);
    lijst->clear();
    if (alleCodesEerst) lijst->addItem(QStringLiteral("* - ") + QStringLiteral("Alle duifcodes"));
    if (core::DM) {
        core::TDM& dm = *core::DM;
        db::Dataset& codes = dm.tbDuifCods;
        const bool aan = dm.dsDuifCods.Enabled();
        dm.dsDuifCods.SetEnabled(false);
        if (!codes.Active()) codes.Open();
        for (codes.First(); !codes.Eof(); codes.Next())
            lijst->addItem(codes.FieldByName(QStringLiteral("DuifCode")).AsString() + QStringLiteral(" - ") +
                           codes.FieldByName(QStringLiteral("Omschrijving")).AsString());
        codes.First();
        dm.dsDuifCods.SetEnabled(aan);
    }
    lijst->setCurrentIndex(lijst->count() > 0 ? 0 : -1);
}

QString GekozenDuifcode(const QComboBox* lijst) {
    const QString code = lijst->currentIndex() >= 0 ? lijst->currentText().left(1) : QString();
    return code == QStringLiteral("*") ? QString() : code;
}

ZoekUitkomst ZoekRingVoorEdits(QLineEdit* organ, QLineEdit* jaar, QLineEdit* ring) {
    if (!fmZoekRing || !core::DM) return ZoekUitkomst::Geannuleerd;
    fmZoekRing->rgGeslacht->SetItemIndex(0);
    fmZoekRing->Prepare(QStringLiteral("*"));
    if (ui::ShowModal(fmZoekRing) != QDialog::Accepted) return ZoekUitkomst::Geannuleerd;
    db::Dataset& zoek = core::DM->tbZoekRing;
    if (!zoek.Active() || zoek.IsEmpty()) {
        ui::ShowMessage(QStringLiteral("Geen duiven gevonden"));
        return ZoekUitkomst::Geen;
    }
    organ->setText(zoek.FieldByName(QStringLiteral("DuifOrgan")).AsString());
    jaar->setText(zoek.FieldByName(QStringLiteral("DuifJaar")).AsString());
    ring->setText(zoek.FieldByName(QStringLiteral("DuifRing")).AsString());
    return ZoekUitkomst::Gekozen;
}

}  // namespace pedigree
