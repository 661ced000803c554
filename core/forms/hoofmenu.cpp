#include "core/forms/hoofmenu.h"

#include "core/forms/QtVertalingen.h"
#include "core/forms/HoofdMenuTabellen.h"
#include "platform/shell/Shell.h"
#include <QKeyEvent>

#include "core/Diensten.h"
#include "core/Settings.h"
#include "core/Unit3.h"
#include "platform/clock/Clock.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/db/TableFile.h"
#include "platform/fs/FindName.h"
#include "platform/fs/PathText.h"
#include "platform/text/TextFile.h"
#include "core/Melding.h"
#include "core/Schrijfproef.h"
#include "core/StandaardFoto.h"
#include "core/Versie.h"
#include "core/forms/About.h"
#include "core/forms/Beelden.h"
#include "core/forms/Gebruik.h"
#include "core/forms/MapDial.h"
#include "core/forms/Opstart.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Vorm.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QSet>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>
#include <functional>
#include <utility>

TfmHoofdScherm* fmHoofdScherm = nullptr;

TSettingsFile* core::Instellingen() { return fmHoofdScherm ? fmHoofdScherm->SettingsFile() : nullptr; }

namespace {

constexpr int kPanelBreedtes[] = {40, 270, 180, 180, 250, 50};

// A status bar panel: its set width while the bar has room for all panels;
// in a narrower window every panel gives way, so that none (the cloud
// backup's status last of all) falls off the end.
class StatusPaneel : public QLabel {
public:
    StatusPaneel(int breedte, QWidget* parent) : QLabel(parent), breedte_(breedte) {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    }
    QSize sizeHint() const override { return {breedte_, QLabel::sizeHint().height()}; }
    QSize minimumSizeHint() const override { return {std::min(breedte_, 20), QLabel::minimumSizeHint().height()}; }

private:
    int breedte_;
};

constexpr int kOntwerpBreedte = 860;
constexpr int kOntwerpHoogte = 680;

// The status bar panels that the opening of the tables writes its steps in.
class HoofdStatusBalk : public core::StatusBalk {
public:
    explicit HoofdStatusBalk(TfmHoofdScherm* scherm) : scherm_(scherm) {}
    void SetPanelText(int panel, const QString& tekst) override { scherm_->SetStatusPanel(panel, tekst); }
    void Repaint() override { scherm_->statusBar()->repaint(); }

private:
    TfmHoofdScherm* scherm_;
};

// Whether the program may write in the folder (a file of the write
// check's own kind made and removed again).
using core::KanSchrijvenIn;

// Keeps the hourglass and the notice window up while the closing backup
// runs, and takes both away however it ends.
class BackupMelding {
public:
    BackupMelding() {
        if (auto& toon = core::GetDiensten().toonBericht)
            toon(QStringLiteral("Beveiliging gegevens"), QStringLiteral("Automatische beveiliging gegevens"));
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~BackupMelding() {
        QApplication::restoreOverrideCursor();
        if (auto& sluit = core::GetDiensten().sluitBericht) sluit();
    }
    BackupMelding(const BackupMelding&) = delete;
    BackupMelding& operator=(const BackupMelding&) = delete;
};

const QString kTabelFout = QStringLiteral("Een van de bestanden bevat een fout") + QStringLiteral("\r\r") +
                           QStringLiteral("Probeer de bestanden te indexeren");

// The damaged-table message with the file and the engine's reason on a
// line of its own.
QString TabelFoutMelding(const QString& melding, const std::exception& fout) {
    const QString regel = core::TabelFoutRegel(fout);
    return regel.isEmpty() ? melding : melding + QStringLiteral("\r\r") + regel;
}

// The layer's words for what failed.
QString FoutTekst(const std::exception& fout) {
    if (const auto* dbFout = dynamic_cast<const db::DbError*>(&fout)) return dbFout->Message();
    return QString::fromUtf8(fout.what());
}

// Opens all tables at the location. A table another program or workstation
// holds is said as such, with the question whether to try again; only a table that
// cannot be opened for anything else gets the damaged-table message. With
// `waarom` what failed is not shown but given there (the question is
// still asked), for the caller to say.
bool OpenAlleTabellen(const QString& locatie, QString* waarom = nullptr) {
    for (;;) {
        try {
            core::OpenAllTables(locatie);
            return true;
        } catch (const std::exception& e) {
            const QString inGebruik = core::TabelInGebruikMelding(e);
            if (inGebruik.isEmpty()) {
                // A file in the way beside a table is said with what to do
                // about it; indexing would not help.
                const auto* dbFout = dynamic_cast<const db::DbError*>(&e);
                const QString melding =
                    dbFout && dbFout->Code() == db::FileInTheWay
                        ? QStringLiteral("Een bestand naast de tabellen staat in de weg  (1)") + QStringLiteral("\r\r") + dbFout->Message()
                        : TabelFoutMelding(kTabelFout + QStringLiteral("  (1)"), e);
                if (waarom) *waarom = melding;
                else ui::ShowMessage(melding);
                return false;
            }
            // A warning that asks: the product's caption and the stop icon, Yes to try again.
            if (ui::MessageBox(inGebruik, ui::AppTitle(), ui::Icon::Stop, ui::BtnYes | ui::BtnNo) != ui::mrYes) {
                if (waarom) *waarom = FoutTekst(e);
                return false;
            }
        }
    }
}

// The file of that name in the folder, found without regard to case; empty
// when there is none.
QString ZoekBestand(const QString& folder, const QString& name) {
    QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    const QString found = fs::FindName(dir.path(), name);
    return found.isEmpty() ? QString() : dir.filePath(found);
}

// Why the closing's backup is not made where the program cannot write in
// a folder, with the real cause, said after "is niet gemaakt": the start
// folder, where the backup is made, or the data's folder, whose data were
// then not opened.
QString GeenSchrijfrechten(const QString& map, const QString& oorzaak, const QString& startmap) {
    const QString getoond = fs::Shown(map);
    if (QDir(map).absolutePath() == QDir(startmap).absolutePath())
        return QStringLiteral("het programma kan niet schrijven in de startmap, waarin de beveiliging wordt gemaakt (%1):")
                   .arg(oorzaak) +
               QStringLiteral("\r\r") + getoond;
    return QStringLiteral("de gegevens zijn niet geopend, omdat het programma niet kan schrijven in hun map (%1):").arg(oorzaak) +
           QStringLiteral("\r\r") + getoond;
}

// Why nothing of the loft is opened, read or written: the closing's words.
const QString kWerkWacht =
    QStringLiteral("er wacht werk dat is afgebroken, en zolang het wacht, worden de gegevens niet geopend.");

QStringList Gesorteerd(QStringList regels) {
    regels.sort();
    return regels;
}

}  // namespace

TfmHoofdScherm::TfmHoofdScherm(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("fmHoofdScherm"));
    resize(kOntwerpBreedte, kOntwerpHoogte);
    BuildMenus();
    BuildToolBar();
    BuildStatusBar();
    BuildPanels();
    FormCreate();
    Construct();
    // The owner settings form takes the store and the owner from here; this
    // window follows its closing and a finished cloud backup.
    TfmGebruiker::SetOmgeving({
        .van = this,
        .instellingen = [this] { return settings_.get(); },
        .eigenaarNaam = [this] { return GetEigenaarNaam(); },
        .editieEN = [this] { return IsEditieEN(); },
        .gemaakt =
            [this](TfmGebruiker& f) {
                connect(&f, &TfmGebruiker::Gesloten, this, [this] { ui::Guard([this] { GebruikerGesloten(); }); });
                connect(&f, &TfmGebruiker::CloudBackupGedaan, this, [this] { ui::Guard([this] { ReopenDatabase(); }); });
            },
    });
    KoppelCommandos();
}

// The commands of the menu and tool bar whose forms belong to the core.
void TfmHoofdScherm::KoppelCommandos() {
    auto koppel = [this](QAction* item, void (TfmHoofdScherm::*actie)()) {
        connect(item, &QAction::triggered, this, [this, actie] { ui::Guard([this, actie] { (this->*actie)(); }); });
    };
    auto knop = [this](const char* naam, void (TfmHoofdScherm::*actie)()) {
        if (QToolButton* b = ToolButton(QString::fromLatin1(naam)))
            connect(b, &QToolButton::clicked, this, [this, actie] { ui::Guard([this, actie] { (this->*actie)(); }); });
    };
    koppel(MenuItem(QStringLiteral("mnEigenaarsgegevens")), &TfmHoofdScherm::EigenaarsgegevensClick);
    koppel(MenuItem(QStringLiteral("Helponderwerpen")), &TfmHoofdScherm::HelpClick);
    koppel(MenuItem(QStringLiteral("mnPDFHandleidingPluvak")), &TfmHoofdScherm::PdfHandleidingClick);
    koppel(MenuItem(QStringLiteral("mnVluchtLijnen")), &TfmHoofdScherm::mnVluchtLijnenClick);
    knop("toolbutInstellingen", &TfmHoofdScherm::EigenaarsgegevensClick);
    knop("toolbutHelp", &TfmHoofdScherm::HelpClick);
}

TfmHoofdScherm::~TfmHoofdScherm() {
    if (TfmGebruiker::GetOmgeving().van == this) TfmGebruiker::SetOmgeving({});
    if (statusBalk_) core::SetStatusBalk(nullptr);
    if (fmHoofdScherm == this) fmHoofdScherm = nullptr;
}

// ---- Design -----------------------------------------------------------------

void TfmHoofdScherm::BuildMenus() {
    QSet<QString> submenus;
    for (const hoofdmenu::MenuRij& rij : hoofdmenu::MenuRijen()) submenus.insert(QString::fromLatin1(rij.parent));

    QHash<QString, QMenu*> menus;
    for (const hoofdmenu::MenuRij& rij : hoofdmenu::MenuRijen()) {
        const QString name = QString::fromLatin1(rij.name);
        const QString parentName = QString::fromLatin1(rij.parent);
        const QString caption = QString::fromUtf8(rij.caption);
        QMenu* parentMenu = menus.value(parentName);
        QAction* action = nullptr;
        if (submenus.contains(name)) {
            QMenu* menu = parentMenu ? parentMenu->addMenu(caption) : menuBar()->addMenu(caption);
            menu->setObjectName(name);
            menus.insert(name, menu);
            action = menu->menuAction();
        } else if (caption == u"-") {
            action = parentMenu->addSeparator();
        } else {
            action = new QAction(caption, this);
            parentMenu->addAction(action);
        }
        action->setObjectName(name);
        menuItems_.insert(name, action);
        if (!parentName.isEmpty()) menuParent_.insert(name, parentName);
        menuNames_.append(name);
    }
    menuBar()->setObjectName(QStringLiteral("MainMenu1"));

    connect(MenuItem(QStringLiteral("Afsluiten1")), &QAction::triggered, this, &QWidget::close);
    connect(MenuItem(QStringLiteral("mnNetwerk")), &QAction::triggered, this, [this] { ui::Guard([this] { mnNetwerkClick(); }); });
    connect(MenuItem(QStringLiteral("Info2")), &QAction::triggered, this, [this] { ui::Guard([this] { Info2Click(); }); });
}

void TfmHoofdScherm::BuildToolBar() {
    toolBar1_ = addToolBar(QStringLiteral("ToolBar1"));
    toolBar1_->setObjectName(QStringLiteral("ToolBar1"));
    toolBar1_->setMovable(false);
    toolBar1_->setFloatable(false);
    toolBar1_->setIconSize(QSize(48, 48));
    for (const hoofdmenu::KnopRij& rij : hoofdmenu::KnopRijen()) {
        const QString name = QString::fromLatin1(rij.name);
        if (rij.image < 0) {
            toolBar1_->addSeparator()->setObjectName(name);
            continue;
        }
        auto* button = ui::Named<QToolButton>(toolBar1_, name);
        button->setAutoRaise(true);  // flat
        button->setIcon(core::ToolbarBeeld(rij.image));
        button->setIconSize(QSize(48, 48));
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        toolBar1_->addWidget(button);
        toolButtons_.insert(name, button);
    }
}

void TfmHoofdScherm::BuildStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    for (const int& width : kPanelBreedtes) {
        auto* panel = new StatusPaneel(width, bar);
        // The last panel (the cloud backup's status) takes the rest of the bar.
        const bool laatste = &width == &kPanelBreedtes[std::size(kPanelBreedtes) - 1];
        if (!laatste) panel->setMaximumWidth(width);
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        bar->addWidget(panel, laatste ? 1 : 0);
        statusPanels_.append(panel);
    }
}

void TfmHoofdScherm::BuildPanels() {
    auto* client = ui::Named<QWidget>(this, QStringLiteral("pnClient"));
    auto* row = new QHBoxLayout(client);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    // The open diary entries, left.
    auto* dagboek = ui::Named<QFrame>(client, QStringLiteral("pnDagboek"));
    dagboek->setFixedWidth(389);
    auto* dagboekKolom = new QVBoxLayout(dagboek);
    dagboekKolom->setContentsMargins(0, 0, 0, 0);
    dagboekKolom->setSpacing(0);
    auto* kop = ui::Named<QFrame>(dagboek, QStringLiteral("Panel2"));
    kop->setFixedHeight(29);
    kop->setFrameShape(QFrame::Panel);
    kop->setFrameShadow(QFrame::Raised);
    auto* kopRij = new QHBoxLayout(kop);
    kopRij->setContentsMargins(8, 0, 8, 0);
    lbOpenstaandeDagboekItems_ = ui::Named<QLabel>(kop, QStringLiteral("lbOpenstaandeDagboekItems"));
    kopRij->addWidget(lbOpenstaandeDagboekItems_);
    dagboekKolom->addWidget(kop);
    dbgridDagboek_ = new ui::DBGrid(dagboek);
    dbgridDagboek_->setObjectName(QStringLiteral("dbgridDagboek"));
    dbgridDagboek_->setShowGrid(true);
    QPalette kleur = dbgridDagboek_->palette();
    kleur.setColor(QPalette::Base, QColor(216, 228, 248));
    dbgridDagboek_->setPalette(kleur);
    dagboekKolom->addWidget(dbgridDagboek_);
    dagboek->hide();
    row->addWidget(dagboek);
    pnDagboek_ = dagboek;

    // The free area with the owner's start photo.
    pnFotoRuimte_ = ui::Named<QWidget>(client, QStringLiteral("pnFotoRuimte"));
    pnStandaardFoto_ = ui::Named<QWidget>(pnFotoRuimte_, QStringLiteral("pnStandaardFoto"));
    imStandaardFoto_ = ui::Named<QLabel>(pnStandaardFoto_, QStringLiteral("imStandaardFoto"));
    imStandaardFoto_->setScaledContents(true);
    pnStandaardFoto_->hide();
    pnFotoRuimte_->installEventFilter(this);
    row->addWidget(pnFotoRuimte_, 1);

    setCentralWidget(client);
}

// ---- Creation ---------------------------------------------------------------

void TfmHoofdScherm::DetectNTPlatform() {
    // Pedigrees are always printed by the program itself here; there is no
    // outside print program to hand them to.
    ntPlatform_ = true;
}

void TfmHoofdScherm::FormCreate() {
    DetectNTPlatform();

    found_ = false;
    edition_ = Edition::None;
    markers_ = core::LeesEditieMarkers(QDir::currentPath());
    edition_ = core::KiesEditie(markers_);
    found_ = edition_ != Edition::None;
    core::SetCurrentEdition(edition_);
    core::LaadQtVertalingen(edition_);
    if (!found_) {
        ui::ShowMessage(QStringLiteral("Version file not found"));
        core::Terminate();
    }
    PasDataModuleAan();

    fontCharset_ = 1;
    if (!found_) {
        ui::ShowMessage(QStringLiteral(" Wrong Veldrinax version file"));
        core::Terminate();
    }
    for (const core::MenuZichtbaarheid& z : core::EditieMenuZichtbaarheid(edition_, markers_))
        if (QAction* item = MenuItem(z.item)) item->setVisible(z.zichtbaar);
    fontCharset_ = core::EditieCharset(edition_);

    setWindowTitle(QStringLiteral("Veldrinax"));
    dbgridDagboek_->AddColumn(QStringLiteral("DagboekDatum"), QStringLiteral("Datum"));
    dbgridDagboek_->AddColumn(QStringLiteral("Handeling"), QStringLiteral("Handeling"), 275);
    lbOpenstaandeDagboekItems_->setText(QStringLiteral("Openstaande dagboek items"));
    for (const hoofdmenu::KnopRij& rij : hoofdmenu::KnopRijen()) {
        if (QToolButton* button = ToolButton(QString::fromLatin1(rij.name))) {
            button->setText(QString());
            button->setToolTip(QString::fromUtf8(rij.hint));
            button->setFixedSize(100, 65);
        }
    }
}

void TfmHoofdScherm::PasDataModuleAan() {
    if (edition_ != Edition::EN || !core::DM) return;
    // Distances in miles, with four decimals.
    for (const char* name : {"tbVluchtenAfstand", "tbPrestatsDAfstand"}) {
        if (db::Field* field = core::DM->FindField(QString::fromLatin1(name))) {
            field->displayFormat = QStringLiteral("###0.0000;;#");
            field->editFormat = QStringLiteral("###0.0000");
        }
    }
    if (db::Field* field = core::DM->FindField(QStringLiteral("tbBestPresAfstand")))
        field->displayFormat = QStringLiteral("###0.0000");
}

void TfmHoofdScherm::Construct() {
    firstPaintPending_ = true;
    onlineStartGedaan_ = false;
    duivenAanwezig_ = false;
    recheckPending_ = true;
    startFolder_ = QDir::currentPath();
    cfg_ = core::LocalCfg();

    settings_ = std::make_unique<TSettingsFile>(QStringLiteral("Settings.cfg"), edition_, EditionCodePage(edition_));
    settings_->SetMessageFunction([](const QString& text) { ui::ShowMessage(text); });
    if (!settings_->LastError().isEmpty()) ui::ShowMessage(settings_->LastError());
    instellingenGelezen_ = Gesorteerd(settings_->Lines());

    statusBalk_ = std::make_unique<HoofdStatusBalk>(this);
    core::SetStatusBalk(statusBalk_.get());

    LoadLocalCfg(QStringLiteral("Local.cfg"));
    FixDatabaseLocation();
    // A missing file is created with the current values, once the window is
    // on the screen (its durable write made the first start show the window
    // later, by as much as a tenth of a second on a busy disk). An existing
    // one keeps the sizes of the last closing until the data is opened (a
    // file rewritten here would hold the design size, not the user's). A
    // folder without an edition marker is not ours: it is left as it was.
    if (found_ && !QFileInfo::exists(QStringLiteral("Local.cfg")))
        nieuweLocalCfg_ = {QDir::current().absoluteFilePath(QStringLiteral("Local.cfg")), HuidigeLocalCfg()};
}

// ---- Services ---------------------------------------------------------------

void TfmHoofdScherm::RestoreStartFolder() const { QDir::setCurrent(startFolder_); }

QString TfmHoofdScherm::GetEigenaarNaam() const { return settings_->ReadString(SettingsKey::EigenaarNaam).left(25); }
QString TfmHoofdScherm::GetLidnummer() const { return settings_->ReadString(SettingsKey::Lidnummer).left(8); }
QString TfmHoofdScherm::GetKlantnummer() const { return settings_->ReadString(SettingsKey::Klantnummer).left(12); }

QAction* TfmHoofdScherm::MenuItem(const QString& name) const { return menuItems_.value(name); }

bool TfmHoofdScherm::IsMenuItemReachable(const QString& name) const {
    for (QString n = name; !n.isEmpty(); n = menuParent_.value(n)) {
        const QAction* item = MenuItem(n);
        if (!item || !item->isVisible()) return false;
    }
    return true;
}

QToolButton* TfmHoofdScherm::ToolButton(const QString& name) const { return toolButtons_.value(name); }

QString TfmHoofdScherm::StatusPanel(int index) const {
    return index >= 0 && index < statusPanels_.size() ? statusPanels_[index]->text() : QString();
}

void TfmHoofdScherm::SetStatusPanel(int index, const QString& text) {
    if (index >= 0 && index < statusPanels_.size()) statusPanels_[index]->setText(text);
}

// ---- Workstation file and data location ---------------------------------------

void TfmHoofdScherm::LoadLocalCfg(const QString& fileName) {
    const core::LocalCfgRead r = core::LoadLocalCfg(fileName, EditionCodePage(edition_), cfg_);
    localCfgReadFailed_ = !r.ok;
    localCfgRegels_ = r.lines;
    if (!r.ok) ui::ShowMessage(QStringLiteral("Fout bij lezen %1: %2").arg(fileName, r.error));
}

QString TfmHoofdScherm::WindowStateText() const {
    // Before the window is first shown it has its design state: maximized.
    if (!shown_) return QStringLiteral("1");
    if (isMinimized()) return QString();
    return isMaximized() ? QStringLiteral("1") : QStringLiteral("0");
}

core::LocalCfg TfmHoofdScherm::HuidigeLocalCfg() const {
    core::LocalCfg out = cfg_;
    out.mainWindowState = WindowStateText();
    out.mainWidth = width();
    out.mainHeight = height();
    return out;
}

void TfmHoofdScherm::SaveLocalCfg(const QString& fileName) { SaveLocalCfg(fileName, HuidigeLocalCfg()); }

void TfmHoofdScherm::SaveLocalCfg(const QString& fileName, const core::LocalCfg& out) {
    // A file that could not be read is not replaced: it may still hold the
    // data location.
    if (localCfgReadFailed_) return;
    // The same lines as the file holds: nothing to write.
    const QStringList regels = core::LocalCfgLines(out);
    if (regels == localCfgRegels_ && QFileInfo::exists(fileName)) return;
    QString error;
    if (core::SaveLocalCfg(fileName, EditionCodePage(edition_), out, &error))
        localCfgRegels_ = regels;
    else
        ui::ShowMessage(QStringLiteral("Fout bij opslaan %1: %2").arg(fileName, error));
}

void TfmHoofdScherm::FixDatabaseLocation() {
    const QString marker = QStringLiteral("Pluvak9.cfg");
    // The stored text stays as the user gave it (it is written back as it
    // is); the work goes where the system resolves it.
    dataLocatie_ = core::DataLocatieVan(cfg_, startFolder_);
    if (dataLocatie_.isEmpty()) {
        markerPath_ = marker;
        SetStatusPanel(3, QStringLiteral("Locatie database: ."));
    } else {
        markerPath_ = dataLocatie_ + u'/' + marker;
        SetStatusPanel(3, QStringLiteral("Locatie database: ") + cfg_.databaseLocation);
    }
}

bool TfmHoofdScherm::ChooseDatabaseLocation() {
    if (!fmMapDialog) fmMapDialog = new TfmMapDialog(this);
    // It opens on the data location in use, so that OK there keeps it.
    const QString inGebruik = dataLocatie_.isEmpty() ? startFolder_ : dataLocatie_;
    fmMapDialog->DirectoryListBox1->SetDirectory(inGebruik);
    if (ui::ShowModal(fmMapDialog) != ui::mrOk) return false;
    QString locatie = fmMapDialog->Directory();
    // The same folder: the stored text stays as the user gave it.
    if (QDir::cleanPath(locatie) == QDir::cleanPath(inGebruik)) return true;
    if (locatie == startFolder_) locatie.clear();
    cfg_.databaseLocation = locatie;
    FixDatabaseLocation();
    return true;
}

void TfmHoofdScherm::SluitGegevens() {
    if (core::DM) core::CloseAllTables();
    databaseOk_ = false;
    EnableMenus(false);
    EnableToolButtons(false);
}

void TfmHoofdScherm::mnNetwerkClick() {
    SluitGegevens();
    // The user chooses anew: what the new choice lacks is said, even when
    // it is the same as before.
    dataLocatieGezegd_.clear();
    const QString vorige = cfg_.databaseLocation, vorigeMap = dataLocatie_;
    // The chosen folder is opened as the start opens one: work cut off that
    // waits there, or in the start folder for it, is asked about first.
    // Stopping opens nothing there, and the data location the program had
    // before the choice is tested and opened again in the same way: the
    // closing and the next start know nothing of the folder not opened.
    // Nothing chosen, or the same folder again: the data location the
    // program has is opened again, asked about once.
    // Work that waits in the start folder itself keeps every folder closed:
    // it is asked about once, and no other folder is offered.
    const QString nietGeopend = QStringLiteral("de gegevens worden niet geopend; u kunt met Netwerk een andere map kiezen.");
    const auto afbreken = [this](const QString& anders) {
        return [this, anders](const core::Opruiming&) {
            return werkInStartmap_ ? QStringLiteral("de gegevens worden niet geopend. Een andere map kiezen helpt niet: dit "
                                                    "werk wacht in de startmap, en zolang het wacht, wordt geen enkele map "
                                                    "geopend.")
                                   : anders;
        };
    };
    if (!ChooseDatabaseLocation() || QDir::cleanPath(dataLocatie_) == QDir::cleanPath(vorigeMap)) {
        if (!GeenWerkWachtBijOpenen(afbreken(nietGeopend))) return;
    } else if (!GeenWerkWachtBijOpenen(afbreken(QStringLiteral("de gekozen map wordt niet geopend; u kunt met Netwerk een "
                                                                "andere kiezen.")))) {
        cfg_.databaseLocation = vorige;
        FixDatabaseLocation();
        if (werkInStartmap_ || !GeenWerkWachtBijOpenen(afbreken(nietGeopend))) return;
    }
    // Then the checks of the start run as after a restore: the colours
    // table, the tables, and the menus by what they found.
    recheckPending_ = true;
    CheckStartStatus();
}

bool TfmHoofdScherm::GeenWerkWachtBijOpenen(const QString& afbreken) {
    return GeenWerkWachtBijOpenen([&afbreken](const core::Opruiming&) { return afbreken; });
}

bool TfmHoofdScherm::GeenWerkWachtBijOpenen(const std::function<QString(const core::Opruiming&)>& afbreken) {
    const auto& afmaken = core::GetDiensten().afmakenVoorOpenen;
    werkWacht_ = werkInStartmap_ = false;
    if (!afmaken) return true;
    // The settling runs beside the window's loop: whether it finished or put
    // back work is looked at once it is done. While work waits, the tables
    // stay closed and the menus of the loft off.
    std::atomic<bool> gewisseld = false;
    const bool geen = core::VraagZolangWerkWacht(
        [&] {
            core::Opruiming o = afmaken(dataLocatie_);
            if (!o.teruggezet.isEmpty()) gewisseld = true;
            return o;
        },
        [&](const core::Opruiming& o) {
            werkInStartmap_ = o.WachtIn(startFolder_);
            return afbreken(o);
        });
    if (gewisseld) InstellingenAlsVervangen();
    werkWacht_ = !geen;
    if (geen) werkInStartmap_ = false;
    else SluitGegevens();
    return geen;
}

bool TfmHoofdScherm::GeenWerkWachtVoorLezen(const QString& afbreken) {
    // The settling may put back files of open tables.
    if (core::DM) core::CloseAllTables();
    const bool wachtte = werkWacht_;
    if (!GeenWerkWachtBijOpenen(afbreken)) return false;
    if (wachtte) {
        recheckPending_ = true;
        CheckStartStatus();
    }
    return true;
}

void TfmHoofdScherm::InstellingenAlsVervangen() {
    const TSettingsFile opSchijf(QDir(startFolder_).filePath(QStringLiteral("Settings.cfg")), edition_, EditionCodePage(edition_));
    if (Gesorteerd(opSchijf.Lines()) != instellingenGelezen_) LeesInstellingen();
}

void TfmHoofdScherm::LeesInstellingen() {
    settings_->LoadDefaults();
    settings_->Load(QDir(startFolder_).filePath(QStringLiteral("Settings.cfg")));
    instellingenGelezen_ = Gesorteerd(settings_->Lines());
}

bool TfmHoofdScherm::OpenDatabase(QString* waarom) {
    // With `waarom` (the closing, when its backup is due) what fails is not
    // shown but given there, the first thing only: the closing says it once,
    // as why its backup is not made. The question whether to try a table
    // held elsewhere again is still asked.
    const auto mislukt = [waarom](const QString& reden, const std::function<void()>& zeg) {
        if (!waarom) zeg();
        else if (waarom->isEmpty()) *waarom = reden;
    };
    const QString validity = ZoekBestand(QString(), QStringLiteral("Prestats.val"));
    if (!validity.isEmpty()) QFile::remove(validity);
    // The selection work table is made anew; when it is still in use the
    // opening below reports it.
    if (core::DM) {
        try {
            core::RecreateDuifSel();
        } catch (const std::exception& e) {
            mislukt(FoutTekst(e), [&e] { ui::ShowException(e); });
        }
    }

    // A data location that cannot serve is said once in a run: the closing
    // opens it once more for its backup and finds what the start said.
    const auto eenKeer = [this, &mislukt](const QString& sleutel, const QString& reden, const std::function<void()>& zeg) {
        mislukt(reden, [&] {
            if (sleutel != std::exchange(dataLocatieGezegd_, sleutel)) zeg();
        });
        return false;
    };
    const QString map = dataLocatie_.isEmpty() ? startFolder_ : dataLocatie_;
    if (const QString fout = core::DatabasePadFout(markerPath_); !fout.isEmpty())
        return eenKeer(QStringLiteral("pad ") + markerPath_,
                       fout + QStringLiteral(".") + QStringLiteral("\r\r") + fs::Shown(map) +
                           QStringLiteral("\r\r") + QStringLiteral("Controleer de netwerk instellingen"),
                       [this] { core::CheckDatabasePad(markerPath_); });
    // A data folder the program may not write in is refused before anything
    // is written, "Local.cfg" included.
    if (QString oorzaak; !KanSchrijvenIn(map, &oorzaak))
        return eenKeer(QStringLiteral("schrijven ") + map, GeenSchrijfrechten(map, oorzaak, startFolder_), [&map] {
            core::ToonWaarschuwing(QStringLiteral("Geen schrijfrechten in map") + QStringLiteral("\r\r") + fs::Shown(map));
        });
    dataLocatieGezegd_.clear();
    SaveLocalCfg(QStringLiteral("Local.cfg"));
    if (!core::DM) return true;

    core::DM->tbDiaryCat.Close();
    dagboekFilter_.clear();
    QString tabellen;
    bool result = OpenAlleTabellen(dataLocatie_, waarom ? &tabellen : nullptr);
    if (!result) mislukt(tabellen, [] {});
    if (result) {
        const QStringList alleenLezen = core::AlleenLezenTabellen(dataLocatie_);
        if (!alleenLezen.isEmpty())
            core::ToonWaarschuwing(QStringLiteral("Wijzigingen kunnen niet worden bewaard: bestanden zijn alleen-lezen") +
                                   QStringLiteral("\r\r") + alleenLezen.join(u'\r'));
    }
    try {
        core::EnableDataSources(true);
    } catch (const std::exception&) {
        mislukt(kTabelFout + QStringLiteral("  (2)"), [] { ui::ShowMessage(kTabelFout + QStringLiteral("  (2)")); });
        result = false;
    }
    return result;
}

void TfmHoofdScherm::ReopenDatabase() {
    if (!databaseOk_ || !core::DM) return;
    OpenAlleTabellen(dataLocatie_);
    dagboekFilter_.clear();
}

void TfmHoofdScherm::EnableMenus(bool ok) {
    for (const char* menu : {"Stamboom1", "Prestaties1", "Kweek1", "mnExtra", "Extra"})
        MenuItem(QString::fromLatin1(menu))->setEnabled(ok);
    if (ok && core::DM) {
        pnDagboek_->setVisible(fmGebruiker ? fmGebruiker->chkDagboekOpHoofdscherm->isChecked()
                                           : settings_->ReadBool(QStringLiteral("DagboekOpHoofdscherm")));
        if (dbgridDagboek_->Model().DataSource() != &core::DM->dsDiary5) dbgridDagboek_->SetDataSource(&core::DM->dsDiary5);
        FilterDagboek();
    }
    // The backup menu stays: its local backup, restore and the reindex say
    // themselves that they do not work while the data lies elsewhere, and
    // ask while work cut off waits. The exchange and the imports of older
    // editions read and write the loft's tables: off while work waits.
    const bool wachtNiet = ok || !werkWacht_;
    MenuItem(QStringLiteral("Uitwisseling"))->setEnabled(wachtNiet);
    MenuItem(QStringLiteral("Importeren"))->setEnabled(dataLocatie_.isEmpty() && wachtNiet);
    ShowStandaardFoto();
}

void TfmHoofdScherm::FilterDagboek() {
    // Every paint passes here: the view is filtered again only when the day
    // or the days ahead changed, or the tables were opened again.
    const QString dagen = fmGebruiker ? fmGebruiker->DagboekAantalDagenVooruit()
                                      : QString::number(settings_->ReadInteger(QStringLiteral("DagboekAantalDagenVooruit")));
    const QString sleutel = Clock::Today().toString(Qt::ISODate) + u'|' + dagen;
    if (sleutel == dagboekFilter_) return;
    dagboekFilter_ = sleutel;
    if (auto& filter = core::GetDiensten().setFilterOpenstaand) filter();
}

void TfmHoofdScherm::GebruikerGesloten() {
    if (fmGebruiker) pnDagboek_->setVisible(fmGebruiker->chkDagboekOpHoofdscherm->isChecked());
    dagboekFilter_.clear();
    if (databaseOk_ && core::DM) FilterDagboek();
    ShowStandaardFoto();
}

void TfmHoofdScherm::EnableToolButtons(bool ok) {
    for (const char* name : hoofdmenu::DataKnoppen()) ToolButton(QString::fromLatin1(name))->setEnabled(ok);
}

QString TfmHoofdScherm::StandaardAfbeelding() const {
    if (standaardAfbeelding_) return standaardAfbeelding_();
    if (!core::DM || !core::DM->tbEigenaar.Active() || core::DM->tbEigenaar.IsEmpty()) return QString();
    return core::DM->tbEigenaar.FieldByName(QStringLiteral("StandaardAfbeelding")).AsString().trimmed();
}

void TfmHoofdScherm::ShowStandaardFoto() {
    const QString bestand = StandaardAfbeelding();
    const bool tonen = !bestand.isEmpty() && settings_->ReadBool(QStringLiteral("StandaardFotoOpHoofdscherm")) &&
                       QFileInfo(bestand).isFile();
    if (!tonen) {
        pnStandaardFoto_->setVisible(false);
        return;
    }
    // Every paint asks for the photo: load it only when it changed.
    const QFileInfo info(bestand);
    const QString sleutel = info.absoluteFilePath() + u'|' + QString::number(info.lastModified().toMSecsSinceEpoch());
    if (sleutel != fotoBestand_) {
        QImageReader reader(bestand);
        const QImage beeld = reader.read();
        fotoBestand_ = sleutel;
        fotoGrootte_ = beeld.size();
        imStandaardFoto_->setPixmap(QPixmap::fromImage(beeld));
    }
    if (fotoGrootte_.isEmpty()) {
        pnStandaardFoto_->setVisible(false);
        return;
    }
    PlaatsStandaardFoto();
    pnStandaardFoto_->setVisible(true);
}

void TfmHoofdScherm::PlaatsStandaardFoto() {
    const QRect plaats = core::StandaardFotoPlaats(pnFotoRuimte_->width(), pnFotoRuimte_->height(),
                                                   fotoGrootte_.width(), fotoGrootte_.height());
    if (pnStandaardFoto_->geometry() != plaats) pnStandaardFoto_->setGeometry(plaats);
    if (imStandaardFoto_->geometry() != QRect(QPoint(0, 0), plaats.size()))
        imStandaardFoto_->setGeometry(QRect(QPoint(0, 0), plaats.size()));
}

void TfmHoofdScherm::CheckKleurenTabel() {
    if (!core::DM) {
        kleurenTabelOk_ = true;
        return;
    }
    // A data location that is not there, or whose disk does not answer, has
    // no table to look at: the opening that follows says so.
    if (!core::DatabasePadGevonden(markerPath_)) return;
    // The colours table of the data location: a start folder without tables
    // of its own does not make a good location fail.
    db::Dataset& kleuren = core::DM->tbDfKleur;
    try {
        kleuren.Close();
        kleuren.SetDatabaseName(dataLocatie_);
        kleuren.Open();
        if (kleuren.Active()) kleurenTabelOk_ = true;
    } catch (const std::exception&) {
        // A table that does not open fails the check; the opening of all
        // tables that follows says what is wrong.
    }
    kleuren.Close();
}

void TfmHoofdScherm::CheckStartStatus() {
    if (recheckPending_) {
        // Cleared first: a check that fails is not run again by every paint.
        recheckPending_ = false;
        kleurenTabelOk_ = false;
        EnableMenus(false);
        EnableToolButtons(false);
        CheckKleurenTabel();
        databaseOk_ = OpenDatabase();
    }
    SetStatusPanel(1, QStringLiteral("Eigenaar: ") + GetEigenaarNaam());
    SetStatusPanel(2, QStringLiteral("Lidnummer: ") + GetLidnummer());
    setWindowTitle(core::ProductRegel() + QStringLiteral(" (") + core::ReleaseTekst() + QStringLiteral(") ") +
                   GetLidnummer() + u' ' + GetEigenaarNaam());
    const bool ok = databaseOk_ && kleurenTabelOk_;
    EnableMenus(ok);
    if (databaseOk_ && core::DM) {
        // Importing an older edition is offered to a nearly empty loft only.
        db::Dataset& duiven = core::DM->tbDuiven2;
        if (!duiven.Active()) duiven.Open();
        const int aantal = duiven.RecordCount();
        if (aantal > 20) MenuItem(QStringLiteral("Importeren"))->setVisible(false);
        if (aantal >= 1) duivenAanwezig_ = true;
    }
    EnableToolButtons(ok);
    MenuItem(QStringLiteral("mnNetwerk"))->setVisible(true);
    MenuItem(QStringLiteral("mnInvoerJongen"))->setVisible(true);
    QAction* aanwezig = MenuItem(QStringLiteral("mnLijstAanwezigeDuiven"));
    aanwezig->setVisible(true);
    aanwezig->setText(QStringLiteral("Lijst aanwezige duiven"));
}

// ---- Events -------------------------------------------------------------------

void TfmHoofdScherm::FormShow() {
    if (cfg_.mainWidth > 0 || cfg_.mainHeight > 0)
        resize(cfg_.mainWidth > 0 ? cfg_.mainWidth : width(), cfg_.mainHeight > 0 ? cfg_.mainHeight : height());
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect r = frameGeometry();
        r.moveCenter(screen->availableGeometry().center());
        move(r.topLeft());
    }
    shown_ = true;
    if (cfg_.mainWindowState == u"0")
        show();
    else
        showMaximized();
}

void TfmHoofdScherm::paintEvent(QPaintEvent* event) {
    QMainWindow::paintEvent(event);
    // The checks may show message boxes: run them after the paint (when the
    // window is on the screen), once for any number of paints that came in
    // meanwhile.
    if (paintQueued_) return;
    paintQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            paintQueued_ = false;
            if (!getekend_) {
                getekend_ = true;
                emit EersteTekening();
                if (naEersteTekening) ui::Guard(naEersteTekening);
            }
            ui::Guard([this] { FormPaint(); });
        },
        Qt::QueuedConnection);
}

void TfmHoofdScherm::FormPaint() {
    if (nieuweLocalCfg_) {
        const auto [pad, waarden] = *std::exchange(nieuweLocalCfg_, std::nullopt);
        if (!QFileInfo::exists(pad)) SaveLocalCfg(pad, waarden);
    }
    CheckStartStatus();
    const bool eerste = firstPaintPending_;
    if (firstPaintPending_) {
        firstPaintPending_ = false;
        onlineStartGedaan_ = true;
        const core::Diensten& d = core::GetDiensten();
        startControles_ = true;
        if (settings_->ReadBool(QStringLiteral("NotitificatieNieuwPrestatiebestand")) && IsEditieNL() && duivenAanwezig_ &&
            d.checkPrestatiebestand)
            d.checkPrestatiebestand(QStringLiteral("2020"));
        if (d.checkVersie && !sluitNaStartControles_) d.checkVersie(QStringLiteral("2017"));
        startControles_ = false;
        if (sluitNaStartControles_) {
            // The close that came while the checks waited, now that they are done.
            sluitNaStartControles_ = false;
            QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        }
    }
    MenuItem(QStringLiteral("mnPrestDiskNl"))->setVisible(true);
    if (auto& opruimen = core::GetDiensten().deleteTempFiles) opruimen();
    // The forms made at the first paint write the keys they keep from the
    // first start on: those are no change of the fancier's.
    if (eerste) instellingenGelezen_ = Gesorteerd(settings_->Lines());
    if (eerste) emit EerstePaint();
}

void TfmHoofdScherm::closeEvent(QCloseEvent* event) {
    if (startControles_) {
        // Closing runs the backups and may ask questions: not inside a
        // waiting request. The check is cancelled and the window closes after.
        sluitNaStartControles_ = true;
        if (const auto& annuleer = core::GetDiensten().annuleerOnline) annuleer();
        event->ignore();
        return;
    }
    ui::Guard([this] { FormClose(); });
    event->accept();
}

namespace {

QString AutoBackupNaam() { return QStringLiteral("V9") + Clock::Today().toString(QStringLiteral("yyMMdd")) + QStringLiteral(".bck"); }

// Whether the day's automatic backup is still to be made: one a day, so a
// second closing on the same day makes none, unless the day's archive does
// not read back whole.
bool AutoBackupNodig() {
    const core::Diensten& d = core::GetDiensten();
    const QString bestaand = ZoekBestand(QString(), AutoBackupNaam());
    return d.zipBestanden && (bestaand.isEmpty() || (d.goedeBackup && !d.goedeBackup(bestaand)));
}

// The closing opens a data location only as the start opens one: work cut
// off there, or in the start folder for it, is settled first, and what the
// settling did is said. False while work waits, with what waits in
// *waarom when the backup was due (else what the settling did is said on
// its own): the closing then opens no table and writes nothing.
// *inStartmap: what waits may hold files of the start folder half swapped.
// *gewisseld: the settling finished work, or put it back.
bool GeenWerkWacht(const QString& startmap, const QString& dataLocatie, bool nodig, QString* waarom, bool* inStartmap,
                   bool* gewisseld) {
    const auto& afmaken = core::GetDiensten().afmakenVoorOpenen;
    if (!afmaken) return true;
    if (core::DM) core::CloseAllTables();
    const core::Opruiming opruiming = afmaken(dataLocatie);
    *inStartmap = opruiming.WachtIn(startmap);
    *gewisseld = !opruiming.teruggezet.isEmpty();
    if (opruiming.wachtend.empty() || !nodig) {
        core::ZegWatAfgemaaktIs(opruiming);
        return opruiming.wachtend.empty();
    }
    QStringList delen = {kWerkWacht};
    delen << opruiming.Gedaan();
    for (const core::WachtendWerk& w : opruiming.wachtend) delen << w.wat;
    *waarom = delen.join(QStringLiteral("\r\r"));
    return false;
}

}  // namespace

void TfmHoofdScherm::FormClose() {
    RestoreStartFolder();
    const core::Diensten& d = core::GetDiensten();
    if (d.deleteOldBackups) d.deleteOldBackups();
    // Wherever the day's automatic backup is not made when one was due, the
    // closing says so once, with why, also when the start said what was
    // wrong already; else the opening says what it says once a run.
    const bool nodig = AutoBackupNodig();
    QString waarom;
    databaseOk_ = false;
    bool werkInStartmap = false, gewisseld = false;
    const bool geenWerk = GeenWerkWacht(startFolder_, dataLocatie_, nodig, &waarom, &werkInStartmap, &gewisseld);
    if (gewisseld) InstellingenAlsVervangen();
    if (geenWerk) {
        // The backup is written to the start folder, wherever the data lie.
        if (QString oorzaak; nodig && !dataLocatie_.isEmpty() && !KanSchrijvenIn(startFolder_, &oorzaak)) {
            waarom = GeenSchrijfrechten(startFolder_, oorzaak, startFolder_);
        } else {
            QString open;
            databaseOk_ = OpenDatabase(nodig ? &open : nullptr);
            if (!databaseOk_) waarom = open;
        }
    }
    if (databaseOk_) {
        // A failure here is shown, or, when the backup was due, said as why
        // there is none; the settings below are written all the same.
        ui::Guard([&] {
            BackupMelding melding;
            if (core::DM) {
                db::Dataset& selectie = core::DM->tbDuifSel;
                selectie.Close();
                try {
                    db::TableFile::Empty(selectie.DatabaseName(), selectie.TableName());
                } catch (const std::exception& e) {
                    if (!nodig) throw;
                    waarom = FoutTekst(e);
                    return;
                }
            }
            // Whether the day's backup was due was asked once, above: its
            // archive is read back once a closing.
            if (nodig) MakeAutoBackup();
            else ReopenDatabase();
            CheckCloudBackup();
        });
    }
    if (nodig && !waarom.isEmpty()) {
        waarom[0] = waarom[0].toLower();
        core::ToonWaarschuwing(QStringLiteral("De automatische beveiliging is niet gemaakt: ") + waarom);
    }
    // Settings.cfg may be a file of the work that waits: written now, the
    // settling would find it neither old nor new and turn the whole work
    // back. What was changed in this run is said instead.
    if (werkInStartmap)
        ZegInstellingenNietBewaard();
    else if (!settings_->Save())
        ui::ShowMessage(settings_->LastError());
    else
        instellingenGelezen_ = Gesorteerd(settings_->Lines());
    if (d.deleteTempFiles) d.deleteTempFiles();
}

void TfmHoofdScherm::ZegInstellingenNietBewaard() {
    const QStringList nu = Gesorteerd(settings_->Lines());
    if (nu == instellingenGelezen_) return;
    ui::MessageBoxSpec melding;
    melding.caption = ui::AppTitle();
    melding.icon = ui::Icon::Stop;
    melding.text = QStringLiteral("De gewijzigde instellingen zijn niet bewaard in %1: er wacht werk dat is afgebroken, en "
                                  "zolang het wacht, wordt dat bestand niet geschreven. Wat is gewijzigd, staat bij de "
                                  "details; stel het opnieuw in zodra het werk is afgemaakt.")
                       .arg(fs::Shown(QDir(startFolder_).filePath(QStringLiteral("Settings.cfg"))));
    for (const QString& regel : nu)
        if (!instellingenGelezen_.contains(regel)) melding.details << regel;
    ui::MessageBox(melding);
}

void TfmHoofdScherm::MakeAutoBackup() {
    RestoreStartFolder();
    const QString naam = AutoBackupNaam();
    const core::Diensten& d = core::GetDiensten();
    if (QString fout; d.zipBestanden && !d.zipBestanden(naam, dataLocatie_, &fout))
        core::ToonWaarschuwing(QStringLiteral("Beveiliging bestanden is afgebroken!") + QStringLiteral("\r\r") + fout);
    else if (!fout.isEmpty())
        core::ToonWaarschuwing(QStringLiteral("De automatische beveiliging is gemaakt, maar niet volledig.") +
                               QStringLiteral("\r\r") + fout);
    RestoreStartFolder();
    ReopenDatabase();
}

void TfmHoofdScherm::CheckCloudBackup() {
    const int weken = settings_->ReadInteger(QStringLiteral("CloudBackupInterval"));
    if (weken == 0) {
        ShowCloudBackupWaarschuwing();
        return;
    }
    const text::ReadResult bestand =
        text::ReadLines(ZoekBestand(QString(), QStringLiteral("CloudBck.cfg")), EditionCodePage(edition_));
    const QString vorige = bestand.ok && !bestand.lines.isEmpty() ? bestand.lines.first() : QString();
    bool nodig = true;
    if (!vorige.isEmpty()) {
        bool okDag = false, okMaand = false, okJaar = false;
        const int dag = vorige.mid(0, 2).toInt(&okDag);
        const int maand = vorige.mid(3, 2).toInt(&okMaand);
        const int jaar = vorige.mid(6, 4).toInt(&okJaar);
        const QDate datum(jaar, maand, dag);
        if (okDag && okMaand && okJaar && datum.isValid())
            nodig = Clock::Today() >= datum.addDays(7LL * weken);
        else if (okDag && okMaand && okJaar)
            core::ToonWaarschuwing(QStringLiteral("Ongeldige datum"));
    }
    if (!nodig) return;
    QString tekst;
    if (!vorige.isEmpty())
        tekst = QStringLiteral("Vorige Cloud Backup") + QStringLiteral("\r\r") + vorige + QStringLiteral("\r\r");
    tekst += QStringLiteral("Nieuwe Cloud Backup maken?");
    QApplication::restoreOverrideCursor();  // a question is answered with the normal cursor
    const int antwoord = ui::MessageBox(tekst, QStringLiteral("Beveiliging naar Veldrinax-Cloud"), ui::Icon::Question,
                                        ui::BtnYes | ui::BtnNo);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (antwoord == ui::mrYes && core::GetDiensten().makeCloudBackup) core::GetDiensten().makeCloudBackup();
}

void TfmHoofdScherm::ShowCloudBackupWaarschuwing() {
    if (settings_->ReadBool(QStringLiteral("ToonCloudBackupWaarschuwing")) && core::GetDiensten().toonCloudBackupWaarschuwing)
        core::GetDiensten().toonCloudBackupWaarschuwing();
}

bool TfmHoofdScherm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == pnFotoRuimte_ && event->type() == QEvent::Resize && pnStandaardFoto_->isVisible() &&
        !fotoGrootte_.isEmpty())
        PlaatsStandaardFoto();
    return QMainWindow::eventFilter(watched, event);
}

void TfmHoofdScherm::EigenaarsgegevensClick() {
    // The owner form's close runs what follows the owner settings (GebruikerGesloten).
    if (!fmGebruiker) return;
    fmGebruiker->PageControl1->setCurrentWidget(fmGebruiker->tsPersoonsgegevens);
    ui::ShowModal(fmGebruiker);
}

void TfmHoofdScherm::HelpClick() {
    const QString pad = QStringLiteral("html\\index.htm");
    if (shell::OpenDocument(pad) == shell::OpenResult::NotFound)
        ui::ShowMessage(QStringLiteral("Bestand niet gevonden") + QStringLiteral("\r\r") + pad);
}

void TfmHoofdScherm::PdfHandleidingClick() {
    const QString pad = QStringLiteral("PDF\\cloud.PDF");
    if (shell::FindFile(QString(pad).replace(QLatin1Char('\\'), QLatin1Char('/'))).isEmpty()) {
        ui::ShowMessage(QStringLiteral("File PDF\\Pluvak.PDF not found"));
        return;
    }
    if (shell::OpenDocument(pad) == shell::OpenResult::NotFound)
        ui::ShowMessage(QStringLiteral("Bestand niet gevonden") + QStringLiteral("\r\r") + pad);
}

std::function<QString()> TfmHoofdScherm::LijntrekProgramma = [] { return shell::OwnProgramPath(QStringLiteral("Lijntrek")); };

void TfmHoofdScherm::mnVluchtLijnenClick() {
    // The flight-line program works on the tables of the folder it starts in.
    RestoreStartFolder();
    const shell::RunResult r = shell::RunAndWait(LijntrekProgramma());
    if (!r.started) ui::ShowMessage(QStringLiteral("Error loading Lijntrek.exe"));
}

void TfmHoofdScherm::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        ui::Guard([this] { HelpClick(); });
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void TfmHoofdScherm::Info2Click() {
    TAboutBox box(this);
    ui::ShowModal(&box);
}
