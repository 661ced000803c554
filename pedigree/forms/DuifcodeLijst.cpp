/*
 * Fills a combo box from tbDuifCods and reads the choice back from the entry's text, so both
 * functions depend on one layout: "B - Blauw" gives "B", while "*" becomes an empty string.
 */
#include "pedigree/forms/DuifcodeLijst.h"

#include <QComboBox>
#include <QSignalBlocker>

#include "core/Unit3.h"
#include "platform/db/Dataset.h"

namespace pedigree {

void VulDuifcodeLijst(QComboBox* lijst, bool alleCodesEerst) {
    const QSignalBlocker stil(lijst);
    lijst->clear();
    if (alleCodesEerst) lijst->addItem(QStringLiteral("* - ") + QStringLiteral("Alle duifcodes"));
    if (core::DM) {
        core::TDM& dm = *core::DM;
        db::Dataset& codes = dm.tbDuifCods;
        // The source may already be off because a caller silenced it, so its old state is put back
        // afterwards instead of simply switching it on.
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

}  // namespace pedigree
