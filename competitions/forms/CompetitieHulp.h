#pragma once

// What the competition windows share: the folders they work in and the
// level lists.

#include <QString>
#include <array>

class QComboBox;
class QLabel;
class QTableWidget;
class QWidget;

namespace competitions {

// The data location, whose tables every competition reads ("" when no data
// module is open: the start folder).
QString DataMap();
// The start folder, where the work tables and files lie.
QString StartMap();
// The owner's sixteen level names into the list (item i is level i + 1).
void VulNiveaus(QComboBox* lijst);
// The season list and the five level lists of the WHZB windows with the
// labels that come and go with the season.
struct WhzbKeuzelijsten {
    QComboBox* jaar;
    QComboBox* whzb;
    QComboBox* afdeling;
    QComboBox* sector;
    QComboBox* zlu;
    QComboBox* midfond;
    QLabel* lbAfdeling;
    QLabel* lbSector;
    QLabel* lbZlu;
    QLabel* lbMidfond;
};
WhzbKeuzelijsten MaakWhzbKeuzelijsten(QWidget* ouder, const QString& afdelingsTekst, const QString& sectorTekst);
// Shows the level lists of the season (afdeling from 2006, sector from 2007,
// ZLU from 2009, midfond from 2013) with the afdeling label of before and from 2007.
void ToonWhzbNiveaus(const WhzbKeuzelijsten& k, const QString& seizoen, const QString& afdeling2006, const QString& afdeling2007);

// A read-only text grid without headers.
void ZetTekstGrid(QTableWidget* grid, int rijen, int kolommen);
void ZetCel(QTableWidget* grid, int rij, int kolom, const QString& tekst, Qt::Alignment uitlijning = Qt::AlignLeft);

}  // namespace competitions
