/*
 * Connects the print options form to the pedigree screen, the preview, the page setup and the
 * pigeon file window through static hook functions. Drawing code calls a hook, which reads the
 * controls at that moment and turns them into plain choices; the print menu goes the other way and
 * returns its modal result. The hooks are installed after FmPrintStOptions is made and removed
 * before it is deleted, because several of them use the pointer without a test. The connector
 * drawing is here too, since it needs both the chosen layout and the drawing state of the pedigree
 * screen.
 */
#include "pedigree/forms/PrintStStart.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

#include "core/forms/Opstart.h"
#include "core/forms/Preview.h"
#include "core/forms/RadioGroup.h"
#include "pedigree/forms/PagInst.h"
#include "pedigree/forms/PrintStOptions.h"
#include "pedigree/forms/SchermStam.h"
#include "pedigree/StamkaartFoto.h"
#include "platform/print/Canvas.h"
#include "pigeons/forms/DuivBest.h"
#include "platform/ui/Dialogs.h"

namespace pedigree {

namespace {
// Gives the page setup of the live pedigree screen, not a copy, so a change made through it counts
// for the next drawing; null while that screen does not exist.
PagInstWaarden* SchermPagInst() { return FrmSchermStam ? &FrmSchermStam->PagInst : nullptr; }
}  // namespace

void ToonPrintOptiesAlsInstellingen() {
    if (!FmPrintStOptions) return;
    FmPrintStOptions->ToonAlsAfdrukmenu(false);
    ui::ShowModal(FmPrintStOptions);
}

// The layout's connectors (labels in the vertical layout) from the box being
// drawn to its parents' boxes.
void DrawVerbindingenVolgensOpties(TFrmSchermStam& s, int x, int y, int h, int generatie) {
    if (!FmPrintStOptions || !s.PrintCanvas) return;
    const StamLayout l = FmPrintStOptions->GetStamLayout();
    const StamMaat m{s.PixelsPerMmX, s.PixelsPerMmY, s.MargeLinksPx, s.MargeBovenPx};
    if (l == StamLayout::Verticaal) {
        TekenVerticaalLabels(*s.PrintCanvas, m, s.HuidigePos, x, y, s.LabelTeksten,
                             KleurNummer(FmPrintStOptions->pnStandaardTekstKleur->Kleur()));
        return;
    }
    const bool leeg = FmPrintStOptions->cbLegeVakkenAfdrukken->isChecked();
    // The parents of position n stand at 2n and 2n + 1: a box at 5 asks for 10 and 11, and numbers
    // from kPosities up lie outside the tree. A parent counts when its ring is neither empty nor
    // one blank, or whenever it lies in the tree if empty boxes are printed too.
    auto ouder = [&](int p) {
        if (p <= 0 || p >= kPosities) return false;
        const QString& ring = s.Stamboom.PosRing[size_t(p)];
        return leeg || !(ring.isEmpty() || ring == QStringLiteral(" "));
    };
    TekenVerbindingen(*s.PrintCanvas, l, m, x, y, h, generatie, ouder(2 * s.HuidigePos),
                      ouder(2 * s.HuidigePos + 1));
    s.PrintCanvas->SetFontColor(Qt::black);
}

void VerwijderPrintStHaken() {
    TFrmSchermStam::DrawVerbindingenPrint = nullptr;
    TFrmSchermStam::DrawFoto = nullptr;
    TFrmSchermStam::StamkaartOpties = nullptr;
    TFrmSchermStam::ToonAfdrukmenu = nullptr;
    TFrmSchermStam::NaamRasFokker = nullptr;
    TFrmSchermStam::Koptekst = nullptr;
    TFrmSchermStam::PrintOpties = nullptr;
    TfmDuiven::ToonPrintOpties = nullptr;
    TfmPreview::SetAfdrukKeuzeSink(nullptr);
    TFmPrintStOptions::PagInstBron = nullptr;
    TfmPagInst::Bron = nullptr;
}

int ToonPrintOptiesAlsAfdrukmenu() {
    if (!FmPrintStOptions) return 0;
    FmPrintStOptions->ToonAlsAfdrukmenu(true);
    return ui::ShowModal(FmPrintStOptions);
}

namespace {
// The page choices as the controls of the options hold them.
StamkaartKeuzes KeuzesVanOpties() {
    const TFmPrintStOptions& o = *FmPrintStOptions;
    StamkaartKeuzes k;
    k.layout = o.GetStamLayout();
    k.uitlijningKop = o.rgUitlijningKop->ItemIndex();
    k.kleurInstelling = o.rgKleurInstellingVakken->ItemIndex();
    k.kopKleur = KleurNummer(o.pnKopTekstKleur->Kleur());
    k.standaardKleur = KleurNummer(o.pnStandaardTekstKleur->Kleur());
    k.naamEigenaarKleur = KleurNummer(o.pnNaamEigenaarKleur->Kleur());
    k.datumAfdrukken = o.cbDatumAfdrukken->isChecked();
    k.legeVakken = o.cbLegeVakkenAfdrukken->isChecked();
    k.notitiesAlleDuiven = o.cbNotitiesAlleDuiven->isChecked();
    k.fotoKader = !o.GetFotoBestand(1).isEmpty();
    // These two controls count only with the half-page layout chosen; with another layout they are
    // false whatever the buttons hold.
    k.halfBladNotities = k.layout == StamLayout::HalfBlad && o.rbHalfBladNotities->isChecked();
    k.drieFotos = k.layout == StamLayout::HalfBlad && o.rbHalfBlad3Fotos->isChecked();
    for (int i = 0; i < 3; ++i) {
        k.fotoBestand[i] = o.GetFotoBestand(i + 1);
        k.fotoNaam[i] = o.GetFotoNaam(i + 1);
    }
    return k;
}
}  // namespace

void InstalleerPrintStHaken() {
    TFmPrintStOptions::PagInstBron = SchermPagInst;
    TfmPagInst::Bron = SchermPagInst;
    // An ItemIndex of -1, no choice in the group, becomes choice 0.
    TFrmSchermStam::NaamRasFokker = [] { return std::max(0, FmPrintStOptions->rgNaamRasFokker->ItemIndex()); };
    TFrmSchermStam::Koptekst = [] {
        const int i = FmPrintStOptions->rgKoptekst->ItemIndex();
        return i >= 0 ? i : FmPrintStOptions->KoptekstIndex;
    };
    TFrmSchermStam::PrintOpties = [] { return FmPrintStOptions->VakOpties(); };
    TFrmSchermStam::DrawVerbindingenPrint = DrawVerbindingenVolgensOpties;
    // TekenFoto receives height, width, top, left, while the hook gets the edges left, top, right,
    // bottom: edges 10, 20, 110, 90 become 70, 100, 20, 10.
    TFrmSchermStam::DrawFoto = [](TFrmSchermStam& s, const QString& pad, int l, int t, int r, int b) {
        if (s.PrintCanvas) TekenFoto(*s.PrintCanvas, pad, b - t, r - l, t, l);
    };
    TFrmSchermStam::StamkaartOpties = KeuzesVanOpties;
    TFrmSchermStam::ToonAfdrukmenu = ToonPrintOptiesAlsAfdrukmenu;
    TfmDuiven::ToonPrintOpties = ToonPrintOptiesAlsInstellingen;
    // The preview's print and save buttons are the print action of the options.
    TfmPreview::SetAfdrukKeuzeSink([](int keuze) {
        if (FmPrintStOptions) FmPrintStOptions->SetAfdrukKeuze(keuze);
    });
    // SetMode enables this button by whether ToonAfdrukmenu is set, and the screen may have been
    // built before the hook was there.
    if (FrmSchermStam) FrmSchermStam->BBPrint->setEnabled(true);
}

void RegistreerPrintStForms() {
    core::RegistreerForm(
        QStringLiteral("FmPrintStOptions"),
        [] {
            FmPrintStOptions = new TFmPrintStOptions;
            InstalleerPrintStHaken();
        },
        [] {
            VerwijderPrintStHaken();
            delete FmPrintStOptions;
            FmPrintStOptions = nullptr;
        });
    core::RegistreerForm(QStringLiteral("fmPagInst"), fmPagInst);
    core::RegistreerForm(QStringLiteral("fmKleurDialoog2"), fmKleurDialoog2);
}

}  // namespace pedigree
