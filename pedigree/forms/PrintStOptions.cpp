/*
 * Lets the user choose how a pedigree card is printed, from format and colours to header line and
 * three photo slots, and keeps those choices in the settings. The constructor builds the widgets
 * and FormCreate fills them; a show refreshes what depends on the current pigeon, namely the
 * header choices and the photos. While the form lives, the widgets are the state: Opties reads
 * them back, and VakOpties and GetStamLayout turn them into what drawing needs. Closing goes
 * through done, which saves first. AfdrukKeuze records whether print, preview or file was chosen.
 */
#include "pedigree/forms/PrintStOptions.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>
#include <QTextStream>
#include <QVBoxLayout>

#include "core/HulpfunctiesDb.h"
#include "core/Settings.h"
#include "core/Unit3.h"
#include "core/forms/Gebruik.h"
#include "core/forms/Help.h"
#include "core/forms/PrintIns.h"
#include "core/forms/RadioGroup.h"
#include "core/forms/hoofmenu.h"
#include "pedigree/forms/PagInst.h"
#include "pigeons/forms/DuifFoto.h"
#include "pigeons/forms/FotoSelect.h"
#include "platform/fs/PathText.h"
#include "platform/fs/Replace.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Dialogs.h"
#include "core/forms/HelpContexten.h"
#include "platform/ui/Vorm.h"

TFmPrintStOptions* FmPrintStOptions = nullptr;
// May stay null: KleurClick then makes a dialog of its own for that one click.
TfmKleurDialoog2* fmKleurDialoog2 = nullptr;

using namespace pedigree;

namespace {

// A relative name, so it is looked up in the working directory. Its first line is the caption of
// the default photo: SchrijfDefaultPict writes it, ResolveFoto reads it and bbStandaardFotoClick
// removes it.
const char* const kDefaultPict = "DefaultPict.cfg";

// Reads a field of the record on which tbDuiven now stands, so the answer changes when that table
// moves. A missing data module and an unknown field both give an empty string, which callers treat
// as "not filled in".
QString Veld(const char* naam) {
    db::Field* f = core::DM ? core::DM->tbDuiven.FindField(QLatin1String(naam)) : nullptr;
    return f ? f->AsString().trimmed() : QString();
}

// Builds the field names from the role: "Duif" gives DuifOrgan, DuifJaar and DuifRing, "Vader"
// gives VaderOrgan and so on. Without a ring number there is no pigeon to look for, so the search
// is skipped and the result is empty.
QString Afbeelding(const char* rol) {
    const QString organ = Veld(QByteArray(rol).append("Organ").constData());
    const QString jaar = Veld(QByteArray(rol).append("Jaar").constData());
    const QString ring = Veld(QByteArray(rol).append("Ring").constData());
    if (ring.isEmpty()) return {};
    return core::GetDuifAfbeelding(organ, jaar, ring);
}

// The owner's default picture.
QString StandaardAfbeelding() {
    // The table must be open and hold a record before the field is read; otherwise there is simply
    // no default picture.
    if (!core::DM || !core::DM->tbEigenaar.Active() || core::DM->tbEigenaar.IsEmpty()) return {};
    return core::DM->tbEigenaar.FieldByName(QStringLiteral("StandaardAfbeelding")).AsString().trimmed();
}

// Colours are kept as one number with red in the low byte, then green, then blue. So 16711680
// (0xFF0000) is pure blue and 255 is pure red, the reverse of the usual RRGGBB reading. AlsNummer
// must keep the same order, or saved colours would come back with red and blue swapped.
QColor AlsKleur(int n) { return QColor(n & 0xff, (n >> 8) & 0xff, (n >> 16) & 0xff); }
int AlsNummer(const QColor& c) { return c.red() | (c.green() << 8) | (c.blue() << 16); }

}  // namespace

// ---- TKleurPaneel ----------------------------------------------------------------------

TKleurPaneel::TKleurPaneel(const QString& naam, QWidget* parent) : QFrame(parent) {
    setObjectName(naam);
    setFrameShape(QFrame::Box);
    setFixedSize(40, 18);
    // Needed for the colour to be seen: without it Qt does not paint the palette's Window colour
    // behind a child widget.
    setAutoFillBackground(true);
    SetKleur(0);
}

// Keeps the number next to the palette colour, so that what is saved is the exact value that was
// set and not one worked back from the screen.
void TKleurPaneel::SetKleur(int kleur) {
    kleur_ = kleur;
    QPalette p = palette();
    p.setColor(QPalette::Window, AlsKleur(kleur));
    setPalette(p);
}

void TKleurPaneel::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) emit Klik();
}

// ---- TfmKleurDialoog2 -------------------------------------------------------------------

TfmKleurDialoog2::TfmKleurDialoog2(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmKleurDialoog2"));
    setWindowTitle(QStringLiteral("Kleur"));
    auto* lay = new QVBoxLayout(this);
    auto* rij = new QHBoxLayout;
    // The buttons share one parent and are auto-exclusive, so checking one releases the others and
    // no click can leave all of them up. Together with the black button checked below, there is a
    // choice from the start.
    auto knop = [&](const char* naam, const QColor& kleur) {
        auto* b = ui::Named<QPushButton>(this, QLatin1String(naam));
        b->setCheckable(true);
        b->setAutoExclusive(true);
        b->setFixedSize(32, 32);
        b->setStyleSheet(QStringLiteral("QPushButton{background:%1;border:1px solid gray}"
                                        "QPushButton:checked{border:3px solid #808080}")
                             .arg(kleur.name()));
        rij->addWidget(b);
        return b;
    };
    sbBlack = knop("sbBlack", Qt::black);
    sbRed = knop("sbRed", Qt::red);
    sbBlue = knop("sbBlue", Qt::blue);
    sbGreen = knop("sbGreen", QColor(0, 128, 0));
    sbBlack->setChecked(true);
    lay->addLayout(rij);
    auto* knoppen = new QHBoxLayout;
    bbAnnuleren = ui::Named<QPushButton>(this, QStringLiteral("bbAnnuleren"), QStringLiteral("Annuleren"));
    bbOK = ui::Named<QPushButton>(this, QStringLiteral("bbOK"), QStringLiteral("OK"));
    knoppen->addWidget(bbAnnuleren);
    knoppen->addWidget(bbOK);
    lay->addLayout(knoppen);
    connect(bbOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(bbAnnuleren, &QPushButton::clicked, this, &QDialog::reject);
}

// Gives the choice in the same red-low order as AlsKleur. The numbers must match the button
// colours: 32768 is 0x8000, green 128, the QColor(0, 128, 0) of sbGreen. Black needs no test, as
// it is the 0 that remains.
int TfmKleurDialoog2::Kleur() const {
    if (sbRed->isChecked()) return 255;
    if (sbBlue->isChecked()) return 16711680;
    if (sbGreen->isChecked()) return 32768;
    return 0;
}

// ---- TFmPrintStOptions -------------------------------------------------------------------

TFmPrintStOptions::TFmPrintStOptions(TSettingsFile* instellingen, QWidget* parent)
    : QDialog(parent), instellingen_(instellingen) {
    setObjectName(QStringLiteral("FmPrintStOptions"));
    auto* hoofd = new QVBoxLayout(this);
    PageControl1 = ui::Named<QTabWidget>(this, QStringLiteral("PageControl1"));
    hoofd->addWidget(PageControl1);
    auto pagina = [&](const char* naam, const QString& titel) {
        auto* w = new QWidget;
        w->setObjectName(QLatin1String(naam));
        PageControl1->addTab(w, titel);
        return w;
    };
    tsAlgemeen = pagina("tsAlgemeen", QStringLiteral("Algemeen"));
    tsKleurinstellingen = pagina("tsKleurinstellingen", QStringLiteral("Kleurinstellingen"));
    tsKoptekst = pagina("tsKoptekst", QStringLiteral("Koptekst"));
    auto vinkje = [](const char* naam, const QString& tekst, QWidget* ouder) {
        auto* c = ui::Named<QCheckBox>(ouder, QLatin1String(naam), tekst);
        return c;
    };
    auto knop = [this](const char* naam, const QString& tekst) {
        auto* b = ui::Named<QPushButton>(this, QLatin1String(naam), tekst);
        return b;
    };

    // Page "Algemeen": format, options, the first name choice and the photo slots.
    auto* alg = new QGridLayout(tsAlgemeen);
    auto* gbFormaat = ui::Named<QGroupBox>(tsAlgemeen, QStringLiteral("gbFormaat"), QStringLiteral("Formaat stamboom"));
    auto* lf = new QVBoxLayout(gbFormaat);
    // The position in this list is the format number: it goes to FormaatClick, is cast to Formaat,
    // and is what the settings store. The names, the captions, the aliases below and the Formaat
    // values must therefore keep one order; inserting a format halfway would shift the meaning of
    // saved settings.
    const char* namen[kFormaten] = {"rbGen3",  "rbGen4",      "rbGen4Extra", "rbGen5",
                                    "rbGen6",  "rbGen7",      "rbVerticaal", "rbHalfBlad",
                                    "rbHalfBladNotities", "rbHalfBlad3Fotos"};
    const char* teksten[kFormaten] = {"3 Generaties", "4 Generaties", "4 Generaties extra", "5 Generaties",
                                      "6 Generaties", "7 Generaties", "Verticaal 4 generaties", "Half A4",
                                      "Half A4 + Notities", "Half A4 + 3 foto's"};
    for (int i = 0; i < kFormaten; ++i) {
        auto* r = ui::Named<QRadioButton>(gbFormaat, QLatin1String(namen[i]), QString::fromUtf8(teksten[i]));
        lf->addWidget(r);
        Formaten[size_t(i)] = r;
        // A change of format fires toggled twice, once for the button that goes off and once for
        // the one that goes on. Acting on the latter alone applies the rules of the new format
        // once. Nothing is checked until FormCreate, so the widgets that FormaatClick uses exist
        // by then.
        connect(r, &QRadioButton::toggled, this, [this, i](bool aan) {
            if (aan) FormaatClick(i);
        });
    }
    rbGen3 = Formaten[0], rbGen4 = Formaten[1], rbGen4Extra = Formaten[2], rbGen5 = Formaten[3];
    rbGen6 = Formaten[4], rbGen7 = Formaten[5], rbVerticaal = Formaten[6], rbHalfBlad = Formaten[7];
    rbHalfBladNotities = Formaten[8], rbHalfBlad3Fotos = Formaten[9];
    alg->addWidget(gbFormaat, 0, 0, 2, 1);

    auto* gbOpties = ui::Named<QGroupBox>(tsAlgemeen, QStringLiteral("gbOpties"), QStringLiteral("Opties"));
    auto* lo = new QVBoxLayout(gbOpties);
    cbOpmerking = vinkje("cbOpmerking", QStringLiteral("Opmerkingen afdrukken"), gbOpties);
    cbPrestaties = vinkje("cbPrestaties", QStringLiteral("Prestaties afdrukken"), gbOpties);
    cbFotoPerDuif = vinkje("cbFotoPerDuif", QStringLiteral("Foto per duif afdrukken"), gbOpties);
    cbNotitiesAlleDuiven = vinkje("cbNotitiesAlleDuiven", QStringLiteral("Notities alle duiven afdrukken"), gbOpties);
    cbLegeVakkenAfdrukken = vinkje("cbLegeVakkenAfdrukken", QStringLiteral("Lege vakken afdrukken"), gbOpties);
    cbDatumAfdrukken = vinkje("cbDatumAfdrukken", QStringLiteral("Datum afdrukken"), gbOpties);
    for (QCheckBox* c : {cbOpmerking, cbPrestaties, cbFotoPerDuif, cbNotitiesAlleDuiven, cbLegeVakkenAfdrukken,
                         cbDatumAfdrukken})
        lo->addWidget(c);
    alg->addWidget(gbOpties, 0, 1);

    rgNaamRasFokker = new TRadioGroup(QStringLiteral("rgNaamRasFokker"), QStringLiteral("Afdrukvoorkeur 1"), tsAlgemeen);
    rgNaamRasFokker->SetItems({QStringLiteral("Duifnaam + Ras"), QStringLiteral("Duifnaam + Fokker"),
                               QStringLiteral("Ras + Fokker"), QStringLiteral("Duifnaam + Prijsperc."),
                               QStringLiteral("Ras + Prijsperc."), QStringLiteral("Fokker + Prijsperc.")});
    alg->addWidget(rgNaamRasFokker, 1, 1);
    rgGeslachtAfdrukken = new TRadioGroup(QStringLiteral("rgGeslachtAfdrukken"), QStringLiteral("Geslacht"), tsAlgemeen);
    rgGeslachtAfdrukken->SetItems({QStringLiteral("Letter"), QStringLiteral("Symbool")});
    alg->addWidget(rgGeslachtAfdrukken, 0, 2);

    auto* fotos = new QHBoxLayout;
    // The arrays count the slots from 0, the object names from 1: slot 0 is cbFoto1,
    // edFoto1Bestandsnaam and so on. In each group the frame holds the panel and the panel holds
    // the image label, so that ResolveFoto can size the panel to the photo and centre it in the
    // frame.
    for (int i = 0; i < 3; ++i) {
        auto* gb = ui::Named<QGroupBox>(tsAlgemeen, QStringLiteral("gb1Foto%1").arg(i + 1), QStringLiteral("Foto") + QStringLiteral(" %1").arg(i + 1));
        auto* l = new QGridLayout(gb);
        auto* cb = ui::Named<QComboBox>(gb, QStringLiteral("cbFoto%1").arg(i + 1));
        cb->addItems({QStringLiteral("Foto van duif"), QStringLiteral("Standaard foto"), QStringLiteral("Foto vader"),
                      QStringLiteral("Foto moeder"), QStringLiteral("Geen foto"), QStringLiteral("Foto selecteren")});
        cb->setCurrentIndex(0);
        auto* lb = new QLabel(QStringLiteral("Onderschrift foto"), gb);
        auto* ed = ui::Named<QLineEdit>(gb, QStringLiteral("edFoto%1Bestandsnaam").arg(i + 1));
        auto* frame = ui::Named<QFrame>(gb, QStringLiteral("gb2Foto%1").arg(i + 1));
        frame->setFrameShape(QFrame::StyledPanel);
        frame->setFixedSize(42, 48);
        auto* pn = ui::Named<QFrame>(frame, QStringLiteral("pnFoto%1").arg(i + 1));
        auto* im = ui::Named<QLabel>(pn, QStringLiteral("imFoto%1").arg(i + 1));
        im->setScaledContents(true);
        l->addWidget(cb, 0, 0);
        l->addWidget(frame, 0, 1, 3, 1);
        l->addWidget(lb, 1, 0);
        l->addWidget(ed, 2, 0);
        fotos->addWidget(gb);
        gb1Foto[size_t(i)] = gb, cbFoto[size_t(i)] = cb, edFotoBestandsnaam[size_t(i)] = ed;
        gb2Foto[size_t(i)] = frame, pnFoto[size_t(i)] = pn, imFoto[size_t(i)] = im;
        // The activated signal comes from a choice by the user, not from setCurrentIndex. That
        // lets FormCreate, ToonAlsAfdrukmenu and ResolveFoto itself set the index without loading
        // a photo or opening the photo picker.
        connect(cb, &QComboBox::activated, this, [this, i](int) { ui::Guard([this, i] { ResolveFoto(i); }); });
        // The caption of the default photo is remembered in a file, since it belongs to that
        // picture and not to a pigeon. With another choice in the combo box the text just stays in
        // the edit. A setText from ResolveFoto does not fire editingFinished, so filling in the
        // caption does not write the file.
        connect(ed, &QLineEdit::editingFinished, this, [this, i] {
            if (cbFoto[size_t(i)]->currentIndex() == FotoStandaard)
                ui::Guard([this, i] { SchrijfDefaultPict(edFotoBestandsnaam[size_t(i)]->text()); });
        });
        // A press anywhere on the photo must reach the frame, as eventFilter compares with the
        // frame alone. That is why the label and the panel on top of it are made transparent for
        // the mouse below.
        frame->installEventFilter(this);
        im->setAttribute(Qt::WA_TransparentForMouseEvents);
        pn->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    cbFoto1 = cbFoto[0], cbFoto2 = cbFoto[1], cbFoto3 = cbFoto[2];
    alg->addLayout(fotos, 2, 0, 1, 3);

    // Page "Kleurinstellingen": fonts with their colours and styles, box colours.
    auto* kl = new QGridLayout(tsKleurinstellingen);
    auto* gbLetter = ui::Named<QGroupBox>(tsKleurinstellingen, QStringLiteral("gbLettertypes"), QStringLiteral("Lettertypes"));
    auto* ll = new QGridLayout(gbLetter);
    ll->addWidget(new QLabel(QStringLiteral("Vet"), gbLetter), 0, 2);
    ll->addWidget(new QLabel(QStringLiteral("Cursief"), gbLetter), 0, 3);
    // The dialog is the parent at first; adding the panel to a page's layout moves it to that
    // page. The click is tied to the panel itself, so KleurClick knows which colour to change.
    auto paneel = [this](const char* naam) {
        auto* p = new TKleurPaneel(QLatin1String(naam), this);
        connect(p, &TKleurPaneel::Klik, this, [this, p] { ui::Guard([this, p] { KleurClick(p); }); });
        return p;
    };
    // Each row points at the member pointers to be filled, so one loop can create the widgets and
    // store them. A row without vet has a colour but no bold or italic box; cursief must be null
    // or set along with it, because the loop tests vet for both.
    struct Rij {
        const char* tekst;
        TKleurPaneel** paneel;
        const char* paneelNaam;
        QCheckBox** vet;
        const char* vetNaam;
        QCheckBox** cursief;
        const char* cursiefNaam;
    } rijen[] = {
        {"Ringnummer", &pnRingKleur, "pnRingKleur", &cbRingVet, "cbRingVet", &cbRingCursief, "cbRingCursief"},
        {"Standaard tekst", &pnStandaardTekstKleur, "pnStandaardTekstKleur", nullptr, nullptr, nullptr, nullptr},
        {"Koptekst", &pnKopTekstKleur, "pnKopTekstKleur", nullptr, nullptr, nullptr, nullptr},
        {"Naam eigenaar", &pnNaamEigenaarKleur, "pnNaamEigenaarKleur", nullptr, nullptr, nullptr, nullptr},
        {"Tekst in vakken", &pnVakTekstKleur, "pnVakTekstKleur", nullptr, nullptr, nullptr, nullptr},
        {"Duifnaam", &pnDuifnaamKleur, "pnDuifnaamKleur", &cbDuifnaamVet, "cbDuifnaamVet", &cbDuifnaamCursief,
         "cbDuifnaamCursief"},
        {"Ras", &pnRasKleur, "pnRasKleur", &cbRasVet, "cbRasVet", &cbRasCursief, "cbRasCursief"},
        {"Fokker", &pnFokkerKleur, "pnFokkerKleur", &cbFokkerVet, "cbFokkerVet", &cbFokkerCursief, "cbFokkerCursief"},
    };
    // Row 0 holds the headings "Vet" and "Cursief", so the fonts start at row 1.
    int r = 1;
    for (const Rij& rij : rijen) {
        ll->addWidget(new QLabel(QLatin1String(rij.tekst), gbLetter), r, 0);
        *rij.paneel = paneel(rij.paneelNaam);
        ll->addWidget(*rij.paneel, r, 1);
        if (rij.vet) {
            *rij.vet = vinkje(rij.vetNaam, QString(), gbLetter);
            *rij.cursief = vinkje(rij.cursiefNaam, QString(), gbLetter);
            ll->addWidget(*rij.vet, r, 2);
            ll->addWidget(*rij.cursief, r, 3);
        }
        ++r;
    }
    kl->addWidget(gbLetter, 0, 0, 2, 1, Qt::AlignTop);
    rgKleurInstellingVakken = new TRadioGroup(QStringLiteral("rgKleurInstellingVakken"),
                                              QStringLiteral("Kleurinstelling vakken"), tsKleurinstellingen);
    rgKleurInstellingVakken->SetItems({QStringLiteral("Standaard kleur"), QStringLiteral("Kleurinstelling per duif"),
                                       QStringLiteral("Automatisch markeren inteelt"), QStringLiteral("Geslacht")});
    kl->addWidget(rgKleurInstellingVakken, 0, 1);
    auto* vakken = new QVBoxLayout;
    pnVakkenKleur = paneel("pnVakkenKleur");
    pnDoffersKleur = paneel("pnDoffersKleur");
    pnDuivinnenKleur = paneel("pnDuivinnenKleur");
    for (TKleurPaneel* p : {pnVakkenKleur, pnDoffersKleur, pnDuivinnenKleur}) vakken->addWidget(p);
    kl->addLayout(vakken, 0, 2);
    cbSchaduw = vinkje("cbSchaduw", QStringLiteral("Schaduw om vakken"), tsKleurinstellingen);
    kl->addWidget(cbSchaduw, 1, 1, Qt::AlignTop);
    kl->setRowStretch(2, 1);

    // Page "Koptekst".
    auto* kt = new QHBoxLayout(tsKoptekst);
    // Left without items here, because they contain the name of the current pigeon; FillKoptekst
    // supplies them at each show. Until then ItemIndex is no guide to the header choice and
    // KoptekstIndex holds it.
    rgKoptekst = new TRadioGroup(QStringLiteral("rgKoptekst"), QStringLiteral("Koptekst"), tsKoptekst);
    rgUitlijningKop = new TRadioGroup(QStringLiteral("rgUitlijningKop"), QStringLiteral("Uitlijning koptekst"), tsKoptekst);
    rgUitlijningKop->SetItems({QStringLiteral("Centreren"), QStringLiteral("Rechts")});
    kt->addWidget(rgKoptekst);
    kt->addWidget(rgUitlijningKop, 0, Qt::AlignTop);

    // Buttons.
    auto* onder = new QHBoxLayout;
    bbStandaardFoto = knop("bbStandaardFoto", QStringLiteral("Standaard foto toekennen"));
    bbPagInst = knop("bbPagInst", QStringLiteral("Pagina-instelling"));
    bbInstellingen = knop("bbInstellingen", QString());
    bbInstellingen->setToolTip(QStringLiteral("&Instellingen"));
    bbInstellingen->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    bbHelp = knop("bbHelp", QStringLiteral("&Help"));
    bbHelp->hide();
    bbPrintToFile = knop("bbPrintToFile", QStringLiteral("Stamkaart opslaan"));
    bbPreview = knop("bbPreview", QStringLiteral("Afdrukvoorbeeld"));
    bbAfdrukken = knop("bbAfdrukken", QStringLiteral("Afdrukken"));
    bbAfdrukken->setDefault(true);
    bbOK = knop("bbOK", QStringLiteral("OK"));
    // All seven are placed, whatever the use of the form; ToonAlsAfdrukmenu later shows either the
    // three print buttons or OK.
    for (QPushButton* b : {bbStandaardFoto, bbPagInst, bbInstellingen}) onder->addWidget(b);
    onder->addStretch();
    for (QPushButton* b : {bbPrintToFile, bbPreview, bbAfdrukken, bbOK}) onder->addWidget(b);
    hoofd->addLayout(onder);

    connect(bbAfdrukken, &QPushButton::clicked, this, [this] { ui::Guard([this] { bbAfdrukkenClick(); }); });
    // The results are 20 for printing, 21 for a preview and 22 for saving to a file, with
    // AfdrukKeuze set to the same number before done closes the form. OK closes with 1 and leaves
    // AfdrukKeuze as it was.
    connect(bbPreview, &QPushButton::clicked, this, [this] {
        AfdrukKeuze = 21;
        done(21);
    });
    connect(bbPrintToFile, &QPushButton::clicked, this, [this] {
        AfdrukKeuze = 22;
        done(22);
    });
    connect(bbOK, &QPushButton::clicked, this, [this] { done(1); });
    connect(bbPagInst, &QPushButton::clicked, this, [] {
        if (fmPagInst) ui::Guard([] { ui::ShowModal(fmPagInst); });
    });
    connect(bbStandaardFoto, &QPushButton::clicked, this, [this] { ui::Guard([this] { bbStandaardFotoClick(); }); });
    connect(bbInstellingen, &QPushButton::clicked, this, [] {
        if (!fmGebruiker) return;
        ui::Guard([] {
            fmGebruiker->PageControl1->setCurrentWidget(fmGebruiker->tsPrestatiegegevens);
            ui::ShowModal(fmGebruiker);
        });
    });
    core::KoppelHelp(this, core::help::PrintStamboom);
    // Must come last: checking a format runs FormaatClick, which uses the option boxes and photo
    // groups made above.
    FormCreate();
}

// The file given to the constructor goes before that of the main screen. The result is null when
// there is neither, so FormCreate and FormClose both test it.
TSettingsFile* TFmPrintStOptions::Instellingen() const {
    if (instellingen_) return instellingen_;
    return fmHoofdScherm ? fmHoofdScherm->SettingsFile() : nullptr;
}

void TFmPrintStOptions::FormCreate() {
    setWindowTitle(QStringLiteral("Stamkaart opties"));
    TSettingsFile* s = Instellingen();
    // Without settings the form still needs a format, as checking one also sets which boxes and
    // photo slots are available. The other widgets keep the state the constructor gave them.
    if (!s) {
        Formaten[size_t(Formaat::Gen4Extra)]->setChecked(true);
        PageControl1->setCurrentWidget(tsAlgemeen);
        return;
    }
    const TPrintStOpties o = TPrintStOpties::Lees(*s);
    // A negative number means that no format was chosen; no button is checked then, and Opties
    // gives -1 again. Checking a button runs FormaatClick at once, which may clear three of the
    // option boxes. The saved ticks are filled in further down, after that clearing.
    if (o.formaat >= 0) Formaten[size_t(o.formaat)]->setChecked(true);
    const std::pair<TKleurPaneel*, int> kleuren[] = {
        {pnRingKleur, o.ringKleur},       {pnStandaardTekstKleur, o.standaardTekstKleur},
        {pnKopTekstKleur, o.kopTekstKleur}, {pnNaamEigenaarKleur, o.naamEigenaarKleur},
        {pnVakTekstKleur, o.vakTekstKleur}, {pnDuifnaamKleur, o.duifnaamKleur},
        {pnRasKleur, o.rasKleur},         {pnFokkerKleur, o.fokkerKleur},
        {pnVakkenKleur, o.vakkenKleur},   {pnDoffersKleur, o.doffersKleur},
        {pnDuivinnenKleur, o.duivinnenKleur}};
    for (auto [p, k] : kleuren) p->SetKleur(k);
    const std::pair<QCheckBox*, bool> vinkjes[] = {
        {cbOpmerking, o.opmerking},         {cbPrestaties, o.prestaties},
        {cbFotoPerDuif, o.fotoPerDuif},     {cbNotitiesAlleDuiven, o.notitiesAlleDuiven},
        {cbLegeVakkenAfdrukken, o.legeVakken}, {cbDatumAfdrukken, o.datum},
        {cbSchaduw, o.schaduw},             {cbRingVet, o.ringVet},
        {cbRingCursief, o.ringCursief},     {cbDuifnaamVet, o.duifnaamVet},
        {cbDuifnaamCursief, o.duifnaamCursief}, {cbRasVet, o.rasVet},
        {cbRasCursief, o.rasCursief},       {cbFokkerVet, o.fokkerVet},
        {cbFokkerCursief, o.fokkerCursief}};
    for (auto [c, v] : vinkjes) c->setChecked(v);
    rgGeslachtAfdrukken->SetItemIndex(o.geslachtAfdrukken);
    rgUitlijningKop->SetItemIndex(o.uitlijningKop);
    rgNaamRasFokker->SetItemIndex(o.naamRasFokker);
    // Kept aside, since rgKoptekst has no items to select before the first show.
    KoptekstIndex = o.koptekst;
    rgKleurInstellingVakken->SetItemIndex(o.kleurInstellingVakken);
    // Sets the choice without looking up a photo; the pigeon may still change before the form is
    // shown, and showEvent resolves the slots then.
    for (int i = 0; i < 3; ++i) cbFoto[size_t(i)]->setCurrentIndex(o.foto[size_t(i)]);
    PageControl1->setCurrentWidget(tsAlgemeen);
}

// Fits the form to the rules of the chosen format. For a format without the three options the
// boxes are unticked as well as disabled, so that Opties cannot report an option the format lacks.
// The ticks are not remembered: going back to a format that has them enables the boxes but leaves
// them empty. The first photo slot is not touched, the second and third follow the rules.
void TFmPrintStOptions::FormaatClick(int formaat) {
    const FormaatRegel regel = RegelVan(Formaat(formaat));
    for (QCheckBox* c : {cbOpmerking, cbPrestaties, cbFotoPerDuif}) {
        if (!regel.drieVakjes) c->setChecked(false);
        c->setEnabled(regel.drieVakjes);
    }
    gb1Foto[1]->setVisible(regel.slot2);
    gb1Foto[2]->setVisible(regel.slot3);
}

// Takes a fresh snapshot of the widgets, so it may be called at any time after construction and
// also before the form was ever shown. The choices of the radio groups are passed on as they are,
// including an index below zero for no choice.
TPrintStOpties TFmPrintStOptions::Opties() const {
    TPrintStOpties o;
    // Stays -1 when no button is checked, which FormCreate in turn accepts as "no format".
    o.formaat = -1;
    for (int i = 0; i < kFormaten; ++i)
        if (Formaten[size_t(i)]->isChecked()) o.formaat = i;
    o.ringKleur = pnRingKleur->Kleur();
    o.standaardTekstKleur = pnStandaardTekstKleur->Kleur();
    o.kopTekstKleur = pnKopTekstKleur->Kleur();
    o.naamEigenaarKleur = pnNaamEigenaarKleur->Kleur();
    o.vakTekstKleur = pnVakTekstKleur->Kleur();
    o.duifnaamKleur = pnDuifnaamKleur->Kleur();
    o.rasKleur = pnRasKleur->Kleur();
    o.fokkerKleur = pnFokkerKleur->Kleur();
    o.vakkenKleur = pnVakkenKleur->Kleur();
    o.doffersKleur = pnDoffersKleur->Kleur();
    o.duivinnenKleur = pnDuivinnenKleur->Kleur();
    o.opmerking = cbOpmerking->isChecked();
    o.prestaties = cbPrestaties->isChecked();
    o.fotoPerDuif = cbFotoPerDuif->isChecked();
    o.notitiesAlleDuiven = cbNotitiesAlleDuiven->isChecked();
    o.legeVakken = cbLegeVakkenAfdrukken->isChecked();
    o.datum = cbDatumAfdrukken->isChecked();
    o.schaduw = cbSchaduw->isChecked();
    o.ringVet = cbRingVet->isChecked();
    o.ringCursief = cbRingCursief->isChecked();
    o.duifnaamVet = cbDuifnaamVet->isChecked();
    o.duifnaamCursief = cbDuifnaamCursief->isChecked();
    o.rasVet = cbRasVet->isChecked();
    o.rasCursief = cbRasCursief->isChecked();
    o.fokkerVet = cbFokkerVet->isChecked();
    o.fokkerCursief = cbFokkerCursief->isChecked();
    o.geslachtAfdrukken = rgGeslachtAfdrukken->ItemIndex();
    o.uitlijningKop = rgUitlijningKop->ItemIndex();
    o.naamRasFokker = rgNaamRasFokker->ItemIndex();
    // Before the first show the group has no items and no index, so the value read from the
    // settings is used. Without this, saving or printing from a form that was never opened would
    // lose the header choice.
    o.koptekst = rgKoptekst->ItemIndex() >= 0 ? rgKoptekst->ItemIndex() : KoptekstIndex;
    o.kleurInstellingVakken = rgKleurInstellingVakken->ItemIndex();
    for (int i = 0; i < 3; ++i) o.foto[size_t(i)] = cbFoto[size_t(i)]->currentIndex();
    return o;
}

// Turns the checked button into the layout for the drawing code. The three half-sheet buttons
// share StamLayout::HalfBlad, so a caller that must tell them apart needs the format from Opties.
// At most one button is checked, so the order of the list does not affect the result; none gives
// Geen.
StamLayout TFmPrintStOptions::GetStamLayout() const {
    const std::pair<QRadioButton*, StamLayout> volgorde[] = {
        {rbHalfBlad, StamLayout::HalfBlad}, {rbHalfBladNotities, StamLayout::HalfBlad},
        {rbHalfBlad3Fotos, StamLayout::HalfBlad}, {rbVerticaal, StamLayout::Verticaal},
        {rbGen4, StamLayout::Gen4},          {rbGen3, StamLayout::Gen3},
        {rbGen4Extra, StamLayout::Gen4Extra}, {rbGen5, StamLayout::Gen5},
        {rbGen6, StamLayout::Gen6},          {rbGen7, StamLayout::Gen7}};
    for (const auto& [rb, l] : volgorde)
        if (rb->isChecked()) return l;
    return StamLayout::Geen;
}

// Reduces the options to what drawing one box needs: numbers become QColor values and the format
// becomes a Layout. The colours of the standard text, header and owner name are not passed on
// here, nor are the notes and date choices; Opties has those.
VakPrintOpties TFmPrintStOptions::VakOpties() const {
    const TPrintStOpties o = Opties();
    VakPrintOpties v;
    switch (Formaat(o.formaat)) {
        case Formaat::Gen3: v.layout = Layout::Gen3; break;
        case Formaat::Gen5: v.layout = Layout::Gen5; break;
        case Formaat::Gen6: v.layout = Layout::Gen6; break;
        case Formaat::Gen7: v.layout = Layout::Gen7; break;
        case Formaat::Verticaal: v.layout = Layout::Verticaal; break;
        // The formats with four generations across, the half sheets and -1 for no format all end
        // here.
        default: v.layout = Layout::Standaard; break;
    }
    // These indexes may be -1 when nothing is chosen in a group; that counts as the first choice,
    // so -1 becomes 0 and 3 stays 3.
    v.naamRasFokker = std::max(0, o.naamRasFokker);
    v.kleurInstelling = std::max(0, o.kleurInstellingVakken);
    v.geslachtAfdrukken = std::max(0, o.geslachtAfdrukken);
    v.koptekst = o.koptekst;
    v.legeVakken = o.legeVakken, v.schaduw = o.schaduw, v.opmerking = o.opmerking;
    v.prestaties = o.prestaties, v.fotoPerDuif = o.fotoPerDuif;
    v.vakken = AlsKleur(o.vakkenKleur), v.doffers = AlsKleur(o.doffersKleur), v.duivinnen = AlsKleur(o.duivinnenKleur);
    v.ring = AlsKleur(o.ringKleur), v.duifnaam = AlsKleur(o.duifnaamKleur), v.ras = AlsKleur(o.rasKleur);
    v.fokker = AlsKleur(o.fokkerKleur), v.vakTekst = AlsKleur(o.vakTekstKleur);
    v.ringVet = o.ringVet, v.ringCursief = o.ringCursief, v.naamVet = o.duifnaamVet;
    v.naamCursief = o.duifnaamCursief, v.rasVet = o.rasVet, v.rasCursief = o.rasCursief;
    v.fokkerVet = o.fokkerVet, v.fokkerCursief = o.fokkerCursief;
    return v;
}

// Must run after tbDuiven has moved to the pigeon to be printed, as the items carry its name. New
// items go in before the index is set. The index is held between 0 and 11: a saved 15 selects 11,
// a saved -1 selects 0.
void TFmPrintStOptions::FillKoptekst() {
    rgKoptekst->SetItems(KoptekstItems(Veld("Duifnaam"), core::CurrentEdition() == Edition::PL));
    rgKoptekst->SetItemIndex(std::clamp(KoptekstIndex, 0, 11));
}

// Finds the photo for one slot (0 to 2) and updates all that hangs on it: the file in FotoBestand,
// the caption, the image and the tooltip. It runs after a choice by the user and for all slots at
// each show. Other slot numbers are ignored.
void TFmPrintStOptions::ResolveFoto(int slot) {
    if (slot < 0 || slot > 2) return;
    QComboBox* cb = cbFoto[size_t(slot)];
    // During showEvent Qt already counts the form as visible, so isVisible alone cannot tell a
    // show from a click by the user; tonen_ makes the difference.
    const bool actief = isVisible() && !tonen_;
    // Opening the photo picker is fit for a click, not for a form that is just appearing. A choice
    // "Foto selecteren" left from before therefore becomes "Geen foto" here, and the test below no
    // longer meets it.
    if (!actief && cb->currentIndex() == FotoSelecteren) cb->setCurrentIndex(FotoGeen);
    const int keuze = cb->currentIndex();
    QString bestand;
    if (keuze == FotoSelecteren) {
        // Cancelling the picker leaves bestand empty, so the slot loses the photo it had.
        if (fmFotoSelect && ui::ShowModal(fmFotoSelect) == QDialog::Accepted) bestand = fmFotoSelect->GetFotoNaam();
    } else {
        // Fills the source that belongs to the choice and leaves the rest empty, which saves
        // looking up photos that will not be used.
        FotoBronnen b;
        if (keuze == FotoDuif) b.duif = Afbeelding("Duif");
        if (keuze == FotoVader) b.vader = Afbeelding("Vader");
        if (keuze == FotoMoeder) b.moeder = Afbeelding("Moeder");
        if (keuze == FotoStandaard) b.standaard = StandaardAfbeelding();
        bestand = FotoVanKeuze(keuze, b);
    }
    FotoBestand[size_t(slot)] = bestand;

    QString onderschrift = BestandsnaamZonderPad(bestand);
    // The default photo has a caption of the user's own, if one was saved; without the file the
    // name of the picture stays. Trimming removes the line end that SchrijfDefaultPict added.
    if (keuze == FotoStandaard) {
        QFile f(QString::fromLatin1(kDefaultPict));
        if (f.open(QIODevice::ReadOnly)) onderschrift = QString::fromLatin1(f.readLine()).trimmed();
    }
    edFotoBestandsnaam[size_t(slot)]->setText(onderschrift);

    QFrame* frame = gb2Foto[size_t(slot)];
    QFrame* pn = pnFoto[size_t(slot)];
    QLabel* im = imFoto[size_t(slot)];
    // Back to the starting sizes first, because an earlier photo may have given the panel other
    // measures and the branches without a photo do not set them.
    frame->setFixedSize(42, 48);
    pn->resize(36, 36);
    QImage beeld;
    if (bestand.isEmpty()) {
        im->clear();
        frame->setToolTip(QStringLiteral("Geen foto van deze duif gevonden"));
    } else if (QFileInfo(bestand).isFile() && beeld.load(bestand)) {
        pn->resize(FotoPaneel(beeld.size()));
        im->setPixmap(QPixmap::fromImage(beeld));
        frame->setToolTip(QStringLiteral("Klik voor vergroting"));
    } else {
        im->clear();
        frame->setToolTip(QStringLiteral("Foto niet gevonden") + QStringLiteral(": ") + fs::Shown(bestand));
    }
    im->resize(pn->size());
    // Centres the panel in the frame, two pixels lower than the middle. With no photo the panel is
    // 36 by 36 in a frame of 42 by 48: x is 21 - 18 = 3 and y is 24 - 18 + 2 = 8.
    pn->move(frame->width() / 2 - pn->width() / 2, frame->height() / 2 - pn->height() / 2 + 2);
}

// Counts from 1, unlike ResolveFoto and FotoKlik: slot 1 is FotoBestand[0]. Outside 1 to 3 the
// result is empty. The path dates from the last ResolveFoto, so it is empty until the form has
// been shown.
QString TFmPrintStOptions::GetFotoBestand(int slot) const {
    return slot >= 1 && slot <= 3 ? FotoBestand[size_t(slot - 1)] : QString();
}

// Gives the caption now in the edit, which the user may have changed; the file itself comes from
// GetFotoBestand. Slots count from 1 here too.
QString TFmPrintStOptions::GetFotoNaam(int slot) const {
    return slot >= 1 && slot <= 3 ? edFotoBestandsnaam[size_t(slot - 1)]->text() : QString();
}

// Writes the caption as one Latin-1 line, the form in which ResolveFoto reads it. A failure is
// thrown as an exception, so a caller has to catch it; the edit's handler calls this inside
// ui::Guard.
void TFmPrintStOptions::SchrijfDefaultPict(const QString& tekst) {
    // In one step: a failure leaves the earlier choice whole.
    if (QString fout; !fs::WriteReplacing(QString::fromLatin1(kDefaultPict), tekst.toLatin1() + "\r\n", fs::Durability::Durable, &fout))
        throw std::runtime_error(QStringLiteral("Kan %1 niet schrijven: %2").arg(QLatin1String(kDefaultPict), fout).toStdString());
}

// Sets the form up for one of its two uses: with the print buttons, or with just OK to change the
// options.
void TFmPrintStOptions::ToonAlsAfdrukmenu(bool afdrukmenu) {
    bbAfdrukken->setVisible(afdrukmenu);
    bbPreview->setVisible(afdrukmenu);
    bbPrintToFile->setVisible(afdrukmenu);
    bbOK->setVisible(!afdrukmenu);
    // A photo picked by hand is not carried over to the next use. Called before the show, this
    // makes the slot fall back to the pigeon's own photo; otherwise ResolveFoto would turn the
    // choice into no photo. The image itself is not loaded here.
    for (QComboBox* cb : cbFoto)
        if (cb->currentIndex() == FotoSelecteren) cb->setCurrentIndex(FotoDuif);
}

void TFmPrintStOptions::bbAfdrukkenClick() {
    if (!fmPrinterInstellingen) return;
    fmPrinterInstellingen->Setup(7);
    // Cancelling the printer settings closes this form as well, with the same result as OK, so the
    // choices are saved but nothing is asked to be printed.
    if (ui::ShowModal(fmPrinterInstellingen) != QDialog::Accepted) {
        done(1);
        return;
    }
    // Ticking print to file in the printer settings gives the same 22 as the button "Stamkaart
    // opslaan".
    AfdrukKeuze = fmPrinterInstellingen->cbAfdrukkenNaarBestand->isChecked() ? 22 : 20;
    done(AfdrukKeuze);
}

void TFmPrintStOptions::bbStandaardFotoClick() {
    if (!fmFotoSelect || !core::DM) return;
    if (ui::ShowModal(fmFotoSelect) != QDialog::Accepted) return;
    db::Dataset& e = core::DM->tbEigenaar;
    // The owner table may still be empty; the first picture then creates the record, later ones
    // change it.
    if (e.IsEmpty()) e.Insert();
    else e.Edit();
    e.FieldByName(QStringLiteral("StandaardAfbeelding")).SetAsString(fmFotoSelect->GetFotoNaam());
    e.Post();
    // The saved caption belonged to the previous picture. With the file gone, ResolveFoto shows
    // the name of the new one until the user types another caption.
    QFile::remove(QString::fromLatin1(kDefaultPict));
}

void TFmPrintStOptions::KleurClick(TKleurPaneel* paneel) {
    // The owner's name has a choice of four fixed colours; the other panels get the full colour
    // dialog, which opens at their present colour. In both cases cancelling leaves the panel as it
    // was.
    if (paneel == pnNaamEigenaarKleur) {
        TfmKleurDialoog2 eigen;
        TfmKleurDialoog2* dlg = fmKleurDialoog2 ? fmKleurDialoog2 : &eigen;
        if (ui::ShowModal(dlg) == QDialog::Accepted) paneel->SetKleur(dlg->Kleur());
        return;
    }
    QColorDialog dlg(AlsKleur(paneel->Kleur()), this);
    dlg.setObjectName(QStringLiteral("ColorDialog1"));
    if (ui::ShowModal(&dlg) == QDialog::Accepted) paneel->SetKleur(AlsNummer(dlg.selectedColor()));
}

// Enlarges the photo last resolved for this slot (0 to 2). The file is tested again at the click,
// as it may have gone since; an empty slot does nothing.
void TFmPrintStOptions::FotoKlik(int slot) {
    if (slot < 0 || slot > 2 || !fmDuifFoto) return;
    const QString bestand = FotoBestand[size_t(slot)];
    if (!bestand.isEmpty() && QFileInfo(bestand).isFile()) fmDuifFoto->ShowFotoBestand(bestand);
}

void TFmPrintStOptions::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Stays set while the slots are resolved, so that ResolveFoto does not open the photo picker
    // during the show.
    tonen_ = true;
    ui::Guard([this] {
        FillKoptekst();
        ResolveFoto1();
        ResolveFoto2();
        ResolveFoto3();
    });
    tonen_ = false;
}

// Watches the three photo frames and takes a press of whichever mouse button as a click. The event
// is not swallowed here: it goes on to QDialog::eventFilter, whose answer is returned.
bool TFmPrintStOptions::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::MouseButtonPress)
        for (int i = 0; i < 3; ++i)
            if (o == gb2Foto[size_t(i)]) ui::Guard([this, i] { FotoKlik(i); });
    return QDialog::eventFilter(o, e);
}

// QDialog's accept, reject and the Esc key also end here, so the options are saved whichever way
// the form closes. There is no cancel that drops changes. Saving comes before QDialog::done, while
// the form is still open.
void TFmPrintStOptions::done(int result) {
    ui::Guard([this] { FormClose(); });
    QDialog::done(result);
}

void TFmPrintStOptions::FormClose() {
    // When the form was never shown the group has no choice, and the index from the settings must
    // stay.
    if (rgKoptekst->ItemIndex() >= 0) KoptekstIndex = rgKoptekst->ItemIndex();
    TSettingsFile* s = Instellingen();
    if (!s) return;
    TPrintStOpties o = Opties();
    o.koptekst = KoptekstIndex;
    o.Schrijf(*s);
    // The page setup is changed in place by its own form, which does not save it there; it is
    // written along with the options here. Without a source, or when that gives null, there is
    // nothing to write.
    if (PagInstWaarden* w = PagInstBron ? PagInstBron() : nullptr) w->Schrijf(*s);
}
