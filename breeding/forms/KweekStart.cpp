/*
 * Ties the long-lived breeding forms to the program start and to the main window's commands. Most
 * of them need no more than their pointer and, where they have one, a menu item name. The round
 * form and the browse form bring their own make and delete functions, since opening them takes an
 * extra step or an extra button. The round form is opened through ToonOnderhoudKweek, which first
 * places the pair table.
 */
#include "breeding/forms/KweekStart.h"

#include <QAction>
#include <QToolButton>

#include "breeding/Kweek.h"
#include "breeding/forms/CopyKwk.h"
#include "breeding/forms/JongInv.h"
#include "breeding/forms/KopCalc.h"
#include "breeding/forms/KopKrt.h"
#include "breeding/forms/KopKwk.h"
#include "breeding/forms/KopLst.h"
#include "breeding/forms/KopOnd.h"
#include "breeding/forms/KweekRnd.h"
#include "breeding/forms/KwkOnd.h"
#include "breeding/forms/ZoekJong.h"
#include "breeding/forms/ZoekKop.h"
#include "core/Unit3.h"
#include "core/forms/Opstart.h"
#include "core/forms/hoofmenu.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Dialogs.h"

namespace breeding {

void ToonOnderhoudKweek() {
    if (!fmKweekOnd || !core::DM) return;
    core::TDM& dm = *core::DM;
    db::Dataset& k = dm.tbKoppels;
    if (!k.Active()) k.Open();
    bool ok = false;
    // A stored year that is not a number leaves ok false; the pair table then stays where it is
    // and the form still opens.
    const int jaar = LeesKweekJaar(dm.tbEigenaar).toInt(&ok);
    if (ok && !k.IsEmpty()) {
        // The place is kept before searching, because FindNearest moves the cursor even when the
        // year has no pairs. With 2024 asked and 2025 the nearest year found, the cursor goes back
        // to this bookmark.
        const db::Dataset::Bookmark waar = k.GetBookmark();
        k.FindNearest({jaar});
        if (k.Eof() || k.FieldByName(QStringLiteral("Jaar")).AsInteger() != jaar)
            if (k.BookmarkValid(waar)) k.GotoBookmark(waar);
    }
    ui::ShowModal(fmKweekOnd);
}

void RegistreerKweekForms() {
    core::RegistreerForm(QStringLiteral("fmBepalingKoppeldatum"), fmBepalingKoppeldatum, "mnBepalenKoppelDatum");
    core::RegistreerForm(QStringLiteral("fmKopOnd"), fmKopOnd);
    core::RegistreerForm(QStringLiteral("fmZoekJong"), fmZoekJong, "ZoekenJong");
    core::RegistreerForm(QStringLiteral("fmInvoerJongen"), fmInvoerJongen, "mnInvoerJongen");
    core::RegistreerForm(QStringLiteral("fmCopyKweekjaar"), fmCopyKweekjaar, "mnCopieerKweekjaar");
    core::RegistreerForm(QStringLiteral("fmKoppelLijst"), fmKoppelLijst, "Koppellijst");
    core::RegistreerForm(QStringLiteral("fmKweekRonde"), fmKweekRonde, "KweekPerRonde");
    core::RegistreerForm(QStringLiteral("fmKoppelkaartjes"), fmKoppelkaartjes, "Koppelkaartjes");
    core::RegistreerForm(QStringLiteral("fmZoekKop"), fmZoekKop);
    // The menu item has to run ToonOnderhoudKweek rather than just show the form, hence the
    // separate functions. The form is the context of the connection, so deleting it also ends the
    // connection.
    core::RegistreerForm(
        QStringLiteral("fmKweekOnd"),
        [] {
            fmKweekOnd = new TfmKweekOnd;
            if (fmHoofdScherm)
                if (QAction* mn = fmHoofdScherm->MenuItem(QStringLiteral("Onderhoudkweek1")))
                    QObject::connect(mn, &QAction::triggered, fmKweekOnd, [] { ui::Guard(ToonOnderhoudKweek); });
        },
        [] {
            delete fmKweekOnd;
            // Cleared after the delete, so the test at the start of ToonOnderhoudKweek sees that
            // the form is gone.
            fmKweekOnd = nullptr;
        });
    core::RegistreerForm(
        QStringLiteral("fmKoppelsKweek"),
        [] {
            fmKoppelsKweek = new TfmKoppelsKweek;
            core::KoppelMenuItem("Koppels_Kweek", fmKoppelsKweek);
            if (fmHoofdScherm)
                if (QToolButton* knop = fmHoofdScherm->ToolButton(QStringLiteral("toolbutKweek")))
                    QObject::connect(knop, &QToolButton::clicked, fmKoppelsKweek,
                                     [] { ui::Guard([] { ui::ShowModal(fmKoppelsKweek); }); });
        },
        [] {
            delete fmKoppelsKweek;
            fmKoppelsKweek = nullptr;
        });
}

}  // namespace breeding
