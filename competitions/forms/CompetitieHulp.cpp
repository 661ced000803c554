/*
 * Supplies the competition windows with their working folders, their season and level lists, and
 * the plain grid in which they show results. MaakWhzbKeuzelijsten creates the lists and labels
 * once, after which VulNiveaus fills a list and ToonWhzbNiveaus shows or hides them for the chosen
 * season. A grid is set up by ZetTekstGrid before ZetCel writes into it.
 */
#include "competitions/forms/CompetitieHulp.h"

#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>

#include "core/Unit3.h"
#include "core/forms/hoofmenu.h"
#include "platform/ui/Vorm.h"
#include "reports/RapportHulp.h"

namespace competitions {

QString DataMap() {
    if (core::DM && !core::DM->tbPrestats.DatabaseName().isEmpty()) return core::DM->tbPrestats.DatabaseName();
    return StartMap();
}

QString StartMap() { return fmHoofdScherm ? fmHoofdScherm->GetStartFolder() : QDir::currentPath(); }

// Keeps the chosen position across the refill, but the index does change on the way, so a caller
// whose list has handlers connected must hold those back. An empty list goes in with -1 and comes
// out filled with nothing chosen.
void VulNiveaus(QComboBox* lijst) {
    const int was = lijst->currentIndex();
    lijst->clear();
    // Seventeen places let level n sit at index n; index 0 is not used. Without a data module the
    // names stay empty and the list reads Niveau 1 to Niveau 16.
    std::array<QString, 17> namen{};
    if (core::DM) namen = reports::NiveauNamen(core::DM->tbEigenaar);
    for (int n = 1; n <= 16; ++n) lijst->addItem(namen[size_t(n)].isEmpty() ? QStringLiteral("Niveau %1").arg(n) : namen[size_t(n)]);
    lijst->setCurrentIndex(was);
}

WhzbKeuzelijsten MaakWhzbKeuzelijsten(QWidget* ouder, const QString& afdelingsTekst, const QString& sectorTekst) {
    WhzbKeuzelijsten k;
    k.jaar = ui::Named<QComboBox>(ouder, QStringLiteral("cbVliegJaar"));
    k.whzb = ui::Named<QComboBox>(ouder, QStringLiteral("cbVeldrinaxNiv"));
    k.afdeling = ui::Named<QComboBox>(ouder, QStringLiteral("cbAfdelingsNiv"));
    k.sector = ui::Named<QComboBox>(ouder, QStringLiteral("cbSectorNiv"));
    k.zlu = ui::Named<QComboBox>(ouder, QStringLiteral("cbZLUNiv"));
    k.midfond = ui::Named<QComboBox>(ouder, QStringLiteral("cbMidfondNiv"));
    k.lbAfdeling = ui::Label(ouder, afdelingsTekst, QStringLiteral("lbAfdelingsNiv"));
    k.lbSector = ui::Label(ouder, sectorTekst, QStringLiteral("lbSectorNiv"));
    k.lbZlu = ui::Label(ouder, QStringLiteral("ZLU niveau"), QStringLiteral("lbZLUNiv"));
    k.lbMidfond = ui::Label(ouder, QStringLiteral("Midfond niveau"), QStringLiteral("lbMidfondNiv"));
    return k;
}

void ToonWhzbNiveaus(const WhzbKeuzelijsten& k, const QString& s, const QString& afdeling2006, const QString& afdeling2007) {
    // Four-digit years compare as text in the same order as numbers, and an empty season hides
    // everything. For 2012 the first three tests hold and v2013 does not, so only midfond stays
    // hidden.
    const bool v2006 = s >= QLatin1String("2006"), v2007 = s >= QLatin1String("2007");
    const bool v2009 = s >= QLatin1String("2009"), v2013 = s >= QLatin1String("2013");
    k.lbAfdeling->setText(v2007 ? afdeling2007 : afdeling2006);
    k.lbAfdeling->setVisible(v2006);
    k.afdeling->setVisible(v2006);
    k.lbSector->setVisible(v2007);
    k.sector->setVisible(v2007);
    k.lbZlu->setVisible(v2009);
    k.zlu->setVisible(v2009);
    k.lbMidfond->setVisible(v2013);
    k.midfond->setVisible(v2013);
}

void ZetTekstGrid(QTableWidget* grid, int rijen, int kolommen) {
    grid->setRowCount(rijen);
    grid->setColumnCount(kolommen);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(20);
}

void ZetCel(QTableWidget* grid, int rij, int kolom, const QString& tekst, Qt::Alignment uitlijning) {
    QTableWidgetItem* it = grid->item(rij, kolom);
    // A cell has no item until one is set; the grid then owns it, and later calls reuse it.
    if (!it) {
        it = new QTableWidgetItem;
        grid->setItem(rij, kolom, it);
    }
    it->setText(tekst);
    it->setTextAlignment(uitlijning | Qt::AlignVCenter);
}

}  // namespace competitions
