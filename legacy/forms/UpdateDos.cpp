/*
 * Lays out one window for the DOS editions and runs the import from it. The constructor builds the
 * widgets and takes the starting folder from the drive list; later choices reach lbDirectory
 * through the callback of map_. The start button hands the chosen folder and a set of progress
 * callbacks to ImporteerDos, which runs inside VoerUitOpTabellen. The report that comes back
 * decides whether the window closes or stays open for another try. The subclasses supply only the
 * edition and its texts.
 */
#include "legacy/forms/UpdateDos.h"

#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeView>
#include <QVBoxLayout>

#include "core/forms/Help.h"
#include "imports/forms/ImportVorm.h"
#include "legacy/forms/OudeVersieVorm.h"
#include "platform/fs/PathText.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Vorm.h"

using legacy::DosEditie;

TfmUpdateDos::TfmUpdateDos(QWidget* parent, DosEditie editie, const QString& naam, const QString& versie)
    : QDialog(parent), editie_(editie) {
    setObjectName(naam);
    resize(423, 369);
    setWindowTitle(QStringLiteral("Importeren bestanden van %1").arg(versie));
    prompt_ = QStringLiteral("Selecteer de map van %1").arg(versie);
    Label4 = ui::Label(this, QStringLiteral("Voer eerst in DOS het Export programma uit"), QStringLiteral("Label4"));
    Label1 = ui::Label(this, prompt_, QStringLiteral("Label1"));
    Label2 = ui::Label(this, QStringLiteral("en druk op start conversie"), QStringLiteral("Label2"));
    Label3 = ui::Label(this, QStringLiteral("Map van %1").arg(versie), QStringLiteral("Label3"));
    auto* Panel1 = ui::Named<QLabel>(this, QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Sunken);
    lbDirectory = ui::Named<QLabel>(Panel1, QStringLiteral("lbDirectory"));
    auto* pl = new QVBoxLayout(Panel1);
    pl->setContentsMargins(4, 2, 4, 2);
    pl->addWidget(lbDirectory);
    map_ = std::make_unique<legacy::TMapKeuze>(this, [this](const QString& m) { lbDirectory->setText(fs::Shown(m)); });
    DriveComboBox1 = map_->DriveComboBox1;
    DirectoryListBox1 = map_->DirectoryListBox1;
    const legacy::TStartKnoppen knoppen = legacy::MaakStartKnoppen(this);
    bbStartConversie = knoppen.bbStartConversie;
    bbAnnuleren = knoppen.bbAnnuleren;
    BitBtn1 = knoppen.BitBtn1;
    StatusBar1 = knoppen.StatusBar1;
    // Panel 0 holds the prompt or what is being converted, 1 the number of lines, 2 the current
    // line, 3 the count from kweekRondes.
    const int breedtes[4] = {200, 50, 50, 50};
    for (int i = 0; i < 4; ++i) {
        panelen[i] = new QLabel(StatusBar1);
        panelen[i]->setMinimumWidth(breedtes[i]);
        StatusBar1->addWidget(panelen[i]);
    }

    auto* g = new QGridLayout(this);
    g->addWidget(Label4, 0, 0, 1, 2);
    g->addWidget(Label1, 1, 0, 1, 2);
    g->addWidget(Label2, 2, 0, 1, 2);
    g->addWidget(Label3, 3, 0, 1, 2);
    g->addWidget(Panel1, 4, 0, 1, 2);
    g->addWidget(DriveComboBox1, 5, 0, 1, 2);
    g->addWidget(DirectoryListBox1, 6, 0, 3, 1);
    g->addWidget(bbStartConversie, 6, 1);
    g->addWidget(bbAnnuleren, 7, 1);
    g->addWidget(BitBtn1, 8, 1, Qt::AlignTop);
    g->addWidget(StatusBar1, 9, 0, 1, 2);
    g->setRowStretch(8, 1);

    connect(bbStartConversie, &QPushButton::clicked, this, [this] { ui::Guard([this] { bbStartConversieClick(); }); });
    core::KoppelHelp(this, 0);
    map_->ZetMap(imports::GekozenMap(DriveComboBox1));
}

// Defined here, where TMapKeuze is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
TfmUpdateDos::~TfmUpdateDos() = default;

void TfmUpdateDos::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // The activation prompt goes to the first panel, where it is seen.
    Paneel(0, prompt_);
}

// The four panels share one timer, and a forced write restarts it too. After a file name at 0 ms,
// a line number at 30 ms is dropped, one at 60 ms is shown and one at 100 ms is dropped, so the
// number on view can lag behind the last one reported.
void TfmUpdateDos::Paneel(int i, const QString& tekst, bool altijd) {
    // Line numbers change many times a second: shown at most every 50 ms.
    if (!altijd && getoond_.isValid() && getoond_.elapsed() < 50) return;
    panelen[i]->setText(tekst);
    // Draws at once, since the import holds up the event loop and a plain update would wait for
    // it.
    panelen[i]->repaint();
    getoond_.restart();
}

void TfmUpdateDos::ShowConvertStatus(const QString& soort) { Paneel(0, QStringLiteral("Omzetten ") + soort); }

void TfmUpdateDos::ShowFileNotFound(const QString& naam) { ui::ShowMessage(QStringLiteral("Bestand niet gevonden: ") + naam); }

void TfmUpdateDos::bbStartConversieClick() {
    const QString importMap = map_->Map();
    legacy::DosVoortgang v;
    v.bestand = [this](const QString& s) { ShowConvertStatus(s); };
    v.nietGevonden = [this](const QString& n) { ShowFileNotFound(n); };
    v.regels = [this](int n) { Paneel(1, QString::number(n)); };
    v.regel = [this](int n) { Paneel(2, QString::number(n), false); };
    v.kweekRondes = [this](int n) { Paneel(3, QString::number(n), false); };
    legacy::DosVerslag verslag;
    // The result comes out through verslag because the wrapper returns nothing. Missing files are
    // reported during the run, the remarks only after it, when the wrapper has finished its
    // refresh.
    legacy::VoerUitOpTabellen([&] { verslag = legacy::ImporteerDos(editie_, importMap, legacy::DataMap(), v); });
    if (!verslag.opmerkingen.isEmpty()) ui::ShowMessage(QStringLiteral("Niet ingelezen:\n") + verslag.opmerkingen.join(u'\n'));
    // Tested before IetsGeimporteerd, so a run that imported something and then broke off still
    // ends as an error and not with "Conversie gereed".
    if (verslag.stop) {
        Paneel(0, QString());
        ui::MessageBox(*verslag.stop, QStringLiteral("Veldrinax"), ui::Icon::Stop);
        return;  // the window stays open
    }
    if (!verslag.IetsGeimporteerd()) {
        Paneel(0, prompt_);
        return;  // every file was named as missing; another folder may be chosen
    }
    legacy::ConversieGereed([this](const QString& t) { Paneel(0, t); });
    accept();
}

// The version text fills the title and the labels, here "Importeren bestanden van Dos versie 6"
// and "Selecteer de map van Dos versie 6".
TfmUpdateNl6::TfmUpdateNl6(QWidget* parent)
    : TfmUpdateDos(parent, DosEditie::Nl6, QStringLiteral("fmUpdateNl6"), QStringLiteral("Dos versie 6")) {}

TfmUpdateDu4::TfmUpdateDu4(QWidget* parent)
    : TfmUpdateDos(parent, DosEditie::Du4, QStringLiteral("fmUpdateDu4"), QStringLiteral("DOS-Version 4")) {}

TfmUpdateFr3::TfmUpdateFr3(QWidget* parent)
    : TfmUpdateDos(parent, DosEditie::Fr3, QStringLiteral("fmUpdateFr3"), QStringLiteral("DOS Version 3")) {}

void TfmUpdateDos::KiesMap(const QString& map) { map_->ZetMap(map); }
QString TfmUpdateDos::GekozenMap() const { return map_->Map(); }
