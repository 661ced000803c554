/*
 * Ties the diary forms to the main program: it registers them with the core and connects the main
 * window's menu item, tool button and list of open entries. These routes come together in Toon,
 * which positions the diary window and then runs it modally. Two function hooks hand the pigeon
 * search to the diary window and Toon to the pigeon form.
 */
#include "diary/forms/DagboekStart.h"

#include <QAction>
#include <QToolButton>

#include "core/Unit3.h"
#include "core/forms/Opstart.h"
#include "core/forms/RadioGroup.h"
#include "core/forms/hoofmenu.h"
#include "diary/forms/CatOnd.h"
#include "diary/forms/DagbSel.h"
#include "diary/forms/DagbVerpl.h"
#include "diary/forms/DagboekVenster.h"
#include "pigeons/forms/StamOnd2.h"
#include "pigeons/forms/ZoekRing.h"
#include "platform/clock/Clock.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Dialogs.h"

namespace diary {

namespace {

// ShowHandeling runs before the window is shown, because the window's own show step builds on the
// status it stores. Nothing happens while the form does not exist.
void Toon(int nr, int jaar, const QDate& datum, const QString& organ, const QString& ring, int status) {
    if (!fmDagboek) return;
    fmDagboek->ShowHandeling(nr, jaar, datum, organ, ring, status);
    ui::ShowModal(fmDagboek);
}

// The pigeon search on every bird of the loft.
int ZoekDuifInHok(Duif& duif) {
    // The outcomes become -1 for cancelled, 0 for none found and 1 for chosen, the values
    // DuifToevoegen tests. duif is written only for 1.
    switch (TfmZoekRing::Kies(0, QStringLiteral("*"))) {
    case TfmZoekRing::Uitkomst::Geannuleerd: return -1;
    case TfmZoekRing::Uitkomst::Geen: return 0;
    case TfmZoekRing::Uitkomst::Gekozen: break;
    }
    // The chosen bird is the current record of tbZoekRing, so it is read before anything else can
    // move that cursor.
    db::Dataset& zoek = core::DM->tbZoekRing;
    duif = {zoek.FieldByName(QStringLiteral("DuifJaar")).AsInteger(), zoek.FieldByName(QStringLiteral("DuifOrgan")).AsString(),
            zoek.FieldByName(QStringLiteral("DuifRing")).AsString()};
    return 1;
}

void OpenstaandeDubbelklik() {
    db::Dataset& open = core::DM->tbDiary5;
    if (!open.Active() || open.IsEmpty()) return;
    // Date and number together find the entry. Status 2 is Alle, so the entry is not left out for
    // its status, and the empty ring means no bird is looked up.
    Toon(open.FieldByName(QStringLiteral("DagVolgnummer")).AsInteger(), 0,
         open.FieldByName(QStringLiteral("DagboekDatum")).AsDate(), QString(), QString(), 2);
}

}  // namespace

void ToonDagboekVandaag() { Toon(0, 0, Clock::Today(), QString(), QString(), 2); }

void RegistreerDagboekForms() {
    TfmDagboek::ZoekDuif = ZoekDuifInHok;
    TfmStamOnd2::ToonDagboek = Toon;
    core::RegistreerForm(
        QStringLiteral("fmDagboek"),
        [] {
            fmDagboek = new TfmDagboek;
            if (!fmHoofdScherm) return;
            // fmDagboek is the context object of these connections, so Qt drops them when the form
            // is deleted.
            if (QAction* mn = fmHoofdScherm->MenuItem(QStringLiteral("mnDagboek")))
                QObject::connect(mn, &QAction::triggered, fmDagboek, [] { ui::Guard(ToonDagboekVandaag); });
            if (QToolButton* knop = fmHoofdScherm->ToolButton(QStringLiteral("toolbutDagboek")))
                QObject::connect(knop, &QToolButton::clicked, fmDagboek, [] { ui::Guard(ToonDagboekVandaag); });
            if (auto* grid = fmHoofdScherm->findChild<ui::DBGrid*>(QStringLiteral("dbgridDagboek")))
                QObject::connect(grid, &ui::DBGrid::RecordDoubleClicked, fmDagboek, [] { ui::Guard(OpenstaandeDubbelklik); });
        },
        [] {
            delete fmDagboek;
            // Toon tests this pointer, so it must be null once the form is gone.
            fmDagboek = nullptr;
        });
    core::RegistreerForm(QStringLiteral("fmDagboekDuifSelectie"), fmDagboekDuifSelectie);
    core::RegistreerForm(QStringLiteral("fmToevoegenCategorie"), fmToevoegenCategorie);
    core::RegistreerForm(QStringLiteral("fmCategorieOnderhoud"), fmCategorieOnderhoud, "mnCategorie");
    core::RegistreerForm(QStringLiteral("fmDagboekVerplaatsen"), fmDagboekVerplaatsen);
}

}  // namespace diary
