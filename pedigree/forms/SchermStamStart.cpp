/*
 * Ties the pedigree forms to the rest of the program. RegistreerForms hands the core a create and
 * a destroy function for each long-lived form; creating one also hooks it to the pigeon window,
 * the preview or the main menu, and destroying it takes back the pointers it gave out. From then
 * on the "Stamboom" button leads to the modal pedigree screen, and the pigeon window's drawing
 * hook leads to the card picture.
 */
#include "pedigree/forms/SchermStamStart.h"

#include <QAction>
#include <QPushButton>

#include <memory>

#include "core/Unit3.h"
#include "core/forms/Opstart.h"
#include "core/forms/Preview.h"
#include "core/forms/hoofmenu.h"
#include "pedigree/forms/NakomStart.h"
#include "pedigree/forms/PrevNot.h"
#include "pedigree/forms/PrintStOptions.h"
#include "pedigree/forms/PrintStStart.h"
#include "pedigree/forms/SchermStam.h"
#include "pedigree/forms/SeriePr.h"
#include "pedigree/forms/UitwLeze.h"
#include "pedigree/forms/UitwSchr.h"
#include "pigeons/forms/DuivBest.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Vorm.h"

namespace pedigree {

// The list is tbDuiven2, while tbDuiven is moved to the same bird before the screen opens. After
// closing, the list is read again so that changes made there show up; venster may be null.
void ToonStamboomVanDuiven(TfmDuiven* venster) {
    if (!FrmSchermStam || !core::DM) return;
    ui::Guard([venster] {
        db::Dataset& lijst = core::DM->tbDuiven2;
        if (!lijst.Active() || lijst.IsEmpty()) {
            ui::ShowMessage(QStringLiteral("Geen duiven gevonden"));
            return;
        }
        core::DM->tbDuiven.GotoCurrent(lijst);
        FrmSchermStam->SetMode(TFrmSchermStam::Modus::Duivenlijst);
        ui::ShowModal(FrmSchermStam);
        lijst.Refresh();
        if (venster) {
            venster->ToonAfdrukkleuren();
            venster->ToonExtraDisplay();
        }
    });
}

namespace {

// A form of the main menu made for one use: created with the main window as
// owner in the main window's character set, shown modally, freed when it closes.
template <class T>
void KoppelEenmalig(const char* menuItem) {
    // Without the main window or a menu entry of this name, nothing is connected.
    QAction* mn = fmHoofdScherm ? fmHoofdScherm->MenuItem(QLatin1String(menuItem)) : nullptr;
    if (!mn) return;
    QObject::connect(mn, &QAction::triggered, fmHoofdScherm, [] {
        ui::Guard([] {
            // The form has both a parent and a unique_ptr. That does not free it twice, because a
            // QObject that is deleted first leaves its parent's list of children.
            const std::unique_ptr<T> form(new T(fmHoofdScherm));
            form->setFont(fmHoofdScherm->font());
            ui::ShowModal(form.get());
        });
    });
}

}  // namespace

// The print options are optional; when present, heading and photos are prepared before the drawing
// that uses them.
bool TekenStamkaartKaart(QImage& beeld) {
    if (!FrmSchermStam) return false;
    if (FmPrintStOptions) {
        FmPrintStOptions->FillKoptekst();
        FmPrintStOptions->ResolveFoto1();
        FmPrintStOptions->ResolveFoto2();
        FmPrintStOptions->ResolveFoto3();
    }
    ui::Zandloper zandloper;
    FrmSchermStam->DrawStamkaartAfbeelding(beeld);
    return true;
}

// The result is dropped: without the pedigree screen the window's picture is simply not drawn.
void TekenStamkaartVanDuiven(TfmDuiven& venster) { TekenStamkaartKaart(venster.Picture()); }

void RegistreerForms() {
    core::RegistreerForm(
        QStringLiteral("FrmSchermStam"),
        [] {
            FrmSchermStam = new TFrmSchermStam;
            if (fmDuiven) {
                // FrmSchermStam is the context object, so Qt ends this connection when the screen
                // is deleted and the button cannot open a freed form.
                QObject::connect(fmDuiven->bbStamboom, &QPushButton::clicked, FrmSchermStam,
                                 [] { ToonStamboomVanDuiven(fmDuiven); });
                fmDuiven->tekenStamkaart = TekenStamkaartVanDuiven;
            }
        },
        [] {
            // The hook is cleared before the screen goes, so the pigeon window no longer calls
            // into it.
            if (fmDuiven) fmDuiven->tekenStamkaart = nullptr;
            delete FrmSchermStam;
            FrmSchermStam = nullptr;
        });
    core::RegistreerForm(
        QStringLiteral("fmPreviewNotities"),
        [] {
            fmPreviewNotities = new TfmPreviewNotities;
            if (fmPreview) fmPreview->SetNotitiesForm(fmPreviewNotities);
            KoppelEenmalig<TfmSerieStambomen>("mnSerieStambomen");
        },
        [] {
            // The preview must let go of the notes form before that form is freed.
            if (fmPreview) fmPreview->SetNotitiesForm(nullptr);
            delete fmPreviewNotities;
            fmPreviewNotities = nullptr;
        });
    core::RegistreerForm(
        QStringLiteral("fmExportDialoog"),
        [] {
            fmExportDialoog = new TfmExportDialoog;
            KoppelEenmalig<TfmUitwSchr>("StamNaarDisk");
            KoppelEenmalig<TfmUitwLezen>("StamVanDisk");
        },
        [] {
            delete fmExportDialoog;
            fmExportDialoog = nullptr;
        });
    RegistreerPrintStForms();
    RegistreerNakomForms();
}

}  // namespace pedigree
