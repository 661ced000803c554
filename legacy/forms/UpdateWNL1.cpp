/*
 * Runs the import of an older Windows edition from a folder the user picks. The version text
 * steers everything: showEvent turns it into titles and a default folder, and CheckFolder and the
 * import settings use the same text, so SetVersie has to come before the window is shown. The
 * chosen folder lives in map_; edDirectory only shows it. A click on start checks the folder,
 * gathers the settings, runs the import and closes the window only when something was imported.
 */
#include "legacy/forms/UpdateWNL1.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeView>

#include "core/EditionType.h"
#include "core/Klok.h"
#include "core/forms/Help.h"
#include "legacy/WinImport.h"
#include "legacy/forms/OudeVersieVorm.h"
#include "platform/fs/PathText.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Vorm.h"

TfmUpdateWNL1::TfmUpdateWNL1(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmUpdateWNL1"));
    resize(423, 369);
    Label1 = ui::Label(this, QString(), QStringLiteral("Label1"));
    Label2 = ui::Label(this, QStringLiteral("en druk op start conversie"), QStringLiteral("Label2"));
    Label3 = ui::Label(this, QString(), QStringLiteral("Label3"));
    edDirectory = ui::Edit(this, QStringLiteral("edDirectory"), 260);
    edDirectory->setReadOnly(true);
    edDirectory->setText(QStringLiteral("???"));
    // The callback writes to edDirectory, so that field is made first. The drive and folder
    // widgets laid out below come from map_.
    map_ = std::make_unique<legacy::TMapKeuze>(this, [this](const QString& m) { edDirectory->setText(fs::Shown(m)); });
    DriveComboBox1 = map_->DriveComboBox1;
    DirectoryListBox1 = map_->DirectoryListBox1;
    cbFotosOvernemen = ui::Named<QCheckBox>(this, QStringLiteral("cbFotosOvernemen"), QStringLiteral("Foto's overnemen met update"));
    cbFotosOvernemen->setChecked(true);
    const legacy::TStartKnoppen knoppen = legacy::MaakStartKnoppen(this);
    bbStartConversie = knoppen.bbStartConversie;
    bbAnnuleren = knoppen.bbAnnuleren;
    BitBtn1 = knoppen.BitBtn1;
    StatusBar1 = knoppen.StatusBar1;

    auto* g = new QGridLayout(this);
    g->addWidget(Label1, 0, 0, 1, 2);
    g->addWidget(Label2, 1, 0, 1, 2);
    g->addWidget(Label3, 2, 0, 1, 2);
    g->addWidget(edDirectory, 3, 0, 1, 2);
    g->addWidget(DriveComboBox1, 4, 0, 1, 2);
    g->addWidget(DirectoryListBox1, 5, 0, 3, 1);
    g->addWidget(bbStartConversie, 5, 1);
    g->addWidget(bbAnnuleren, 6, 1);
    g->addWidget(BitBtn1, 7, 1, Qt::AlignTop);
    g->addWidget(cbFotosOvernemen, 8, 0, 1, 2);
    g->addWidget(StatusBar1, 9, 0, 1, 2);
    // Row 7 takes the spare height, so the folder list, which spans rows 5 to 7, grows with the
    // window while the buttons beside it stay at the top.
    g->setRowStretch(7, 1);

    connect(bbStartConversie, &QPushButton::clicked, this, [this] { ui::Guard([this] { bbStartConversieClick(); }); });
}

// Defined here because the header only forward-declares TMapKeuze, and unique_ptr needs the
// complete type to delete it.
TfmUpdateWNL1::~TfmUpdateWNL1() = default;

void TfmUpdateWNL1::SetVersie(const QString& versie) {
    versie_ = versie;
    core::KoppelHelp(this, versie == QLatin1String("1") ? 1305 : 1315);
}

void TfmUpdateWNL1::Status(const QString& tekst) {
    StatusBar1->showMessage(tekst);
    // Paints at once: the import runs inside the click handler, so an ordinary update would wait
    // until control is back in the event loop.
    StatusBar1->repaint();
}

// A version that is not a number from 1 to 8 leaves the titles, labels and folder as they were.
// The Blg_Fr.8 test is done on each show whatever the version, with a relative path, so it depends
// on the current folder at that moment.
void TfmUpdateWNL1::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    bool ok = false;
    const int v = versie_.toInt(&ok);
    if (ok && v >= 1 && v <= 8) {
        setWindowTitle(QStringLiteral("Importeren bestanden van Pluvak versie %1").arg(v));
        Label3->setText(QStringLiteral("Map van Pluvak versie %1").arg(v));
        Label1->setText(QStringLiteral("Selecteer de map van Pluvak versie %1").arg(v));
        Status(Label1->text());
        // The older edition's default folder, when its marker is there.
        if (const auto standaard = legacy::WinStandaardMapVoor(v, core::CurrentEdition()))
            if (QFile::exists(QDir::fromNativeSeparators(standaard->marker))) map_->ZetMap(QDir::fromNativeSeparators(standaard->map));
    }
    // The older Belgian-French edition's marker, in the start folder.
    belgischFrans_ = QFile::exists(QStringLiteral("Blg_Fr.8"));
}

bool TfmUpdateWNL1::CheckFolder() {
    if (legacy::WinMapGeldig(versie_.toInt(), core::CurrentEdition(), map_->Map())) return true;
    ui::ShowMessage(legacy::WinOngeldigeMap(versie_.toInt()));
    return false;
}

// Every early return leaves the window open, so the user can pick another folder and start again.
void TfmUpdateWNL1::bbStartConversieClick() {
    if (!CheckFolder()) return;
    legacy::WinImportInstellingen in;
    in.versie = versie_.toInt();
    in.editie = core::CurrentEdition();
    in.bronMap = map_->Map();
    in.dataMap = legacy::DataMap();
    in.startMap = QString();  // the start folder is the current folder
    in.belgischFrans = belgischFrans_;
    in.fotos = cbFotosOvernemen->isChecked();
    in.vandaag = core::Today();
    legacy::WinVoortgang v;
    v.status = [this](const QString& t) { Status(t); };
    v.nietGevonden = [](const QString& pad) { ui::ShowMessage(QStringLiteral("Bestand niet gevonden: ") + fs::Shown(pad)); };
    v.conversieFout = [](const QString& o) { ui::ShowMessage(QStringLiteral("Er waren fouten bij conversie ") + o); };
    legacy::WinVerslag verslag;
    legacy::VoerUitOpTabellen([&] { verslag = legacy::ImporteerWindows(in, v); });
    // A filled stop holds the text of what ended the run; it is shown in a stop box and the window
    // is not accepted.
    if (verslag.stop) {
        Status(QString());
        ui::MessageBox(*verslag.stop, QStringLiteral("Veldrinax"), ui::Icon::Stop);
        return;
    }
    // Without any imported data there is no closing report and no accept.
    if (!verslag.IetsGeimporteerd()) return;
    legacy::ConversieGereed([this](const QString& t) { Status(t); });
    accept();
}

void TfmUpdateWNL1::KiesMap(const QString& map) { map_->ZetMap(map); }
QString TfmUpdateWNL1::GekozenMap() const { return map_->Map(); }
