#pragma once

#include "core/EditionType.h"
#include "core/EditieMarkers.h"
#include "core/HulpfunctiesDb.h"
#include "core/LocalCfg.h"

#include <QHash>
#include <QMainWindow>
#include <QPixmap>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QAction;
class QLabel;
class QMenu;
class QToolBar;
class QToolButton;
class TSettingsFile;

namespace ui {
class DBGrid;
}
namespace core {
struct Opruiming;
}

// The main window: menu bar, tool bar, status bar, the open-diary panel and
// the owner's start photo. It is also where the rest of the program asks
// the facts of this run: the edition, the start folder, the owner's
// identity, the settings store, the data location and the window sizes.
class TfmHoofdScherm : public QMainWindow {
    Q_OBJECT
public:
    // The flight-line program's absolute path (beside this program's own
    // file); a test puts a stand-in.
    static std::function<QString()> LijntrekProgramma;
    // Chooses the edition from the marker files of the current folder (the
    // start folder), sets menus and texts for it, opens "Settings.cfg",
    // reads "Local.cfg" and fixes the data location. Without an edition
    // marker it says so and asks the program to end.
    explicit TfmHoofdScherm(QWidget* parent = nullptr);
    ~TfmHoofdScherm() override;

    // ---- Edition --------------------------------------------------------
    Edition GetEdition() const { return edition_; }
    bool IsEditieNL() const { return edition_ == Edition::NL; }
    bool IsEditieBE() const { return IsBelgian(edition_); }
    bool IsEditieBENL() const { return edition_ == Edition::BENL; }
    bool IsEditieBEFR() const { return edition_ == Edition::BEFR; }
    bool IsEditieDE() const { return edition_ == Edition::DE; }
    bool IsEditieFR() const { return edition_ == Edition::FR; }
    bool IsEditieSP() const { return edition_ == Edition::SP; }
    bool IsEditieEN() const { return edition_ == Edition::EN; }
    bool IsEditieHU() const { return edition_ == Edition::HU; }
    bool IsEditiePL() const { return edition_ == Edition::PL; }
    bool IsEditieSK() const { return edition_ == Edition::SK; }
    // An edition marker was found.
    bool IsEditieGevonden() const { return found_; }
    // Pedigrees are printed by the program itself (always so here).
    bool IsNTPlatform() const { return ntPlatform_; }
    // The character set of the window font: 238 East European, 1 default.
    int GetFontCharset() const { return fontCharset_; }

    // ---- Start folder ---------------------------------------------------
    const QString& GetStartFolder() const { return startFolder_; }
    // Makes the start folder current again, after anything that may have
    // changed the current folder.
    void RestoreStartFolder() const;

    // ---- Owner (from the settings store) ---------------------------------
    QString GetEigenaarNaam() const;  // at most 25 characters
    QString GetLidnummer() const;     // at most 8
    QString GetKlantnummer() const;   // at most 12

    // ---- Settings store ---------------------------------------------------
    TSettingsFile* SettingsFile() const { return settings_.get(); }

    // ---- Window sizes ----------------------------------------------------
    const QString& GetMainWindowState() const { return cfg_.mainWindowState; }
    int GetMainWidth() const { return cfg_.mainWidth; }
    int GetMainHeight() const { return cfg_.mainHeight; }
    const QString& GetPigeonWindowState() const { return cfg_.pigeonWindowState; }
    void SetPigeonWindowState(const QString& state) { cfg_.pigeonWindowState = state; }
    int GetPigeonWindowWidth() const { return cfg_.pigeonWindowWidth; }
    void SetPigeonWindowWidth(int width) { cfg_.pigeonWindowWidth = width; }
    int GetPigeonWindowHeight() const { return cfg_.pigeonWindowHeight; }
    void SetPigeonWindowHeight(int height) { cfg_.pigeonWindowHeight = height; }

    // ---- Data location and start checks -----------------------------------
    // The data location as the system reaches it (core::DataLocatieVan);
    // empty when the data lies in the start folder.
    const QString& GetDatabaseLocation() const { return dataLocatie_; }
    // "Pluvak9.cfg" in the data folder: proves that the data lies there.
    const QString& GetMarkerPath() const { return markerPath_; }
    void LoadLocalCfg(const QString& fileName);
    void SaveLocalCfg(const QString& fileName);
    // Chooses the data location with fmMapDialog; a cancelled dialog keeps it
    // (false: nothing was chosen).
    bool ChooseDatabaseLocation();
    // Checks the data location (marker, a folder the program may write in)
    // and opens every table there; says what failed, or, with `waarom`,
    // gives the first thing that failed there instead (the closing says it).
    bool OpenDatabase(QString* waarom = nullptr);
    void ReopenDatabase();
    void EnableMenus(bool ok);
    void ShowStandaardFoto();
    void CheckKleurenTabel();
    void CheckStartStatus();
    // Closes the tables and turns off what uses them: nothing is read or
    // saved until the checks of the start open them again.
    void SluitGegevens();
    // Menu "Netwerk": close the tables, choose the location, open again.
    void mnNetwerkClick();
    // Asks about work cut off that waits for the data location before it is
    // opened, as the start asks (`afbreken`: what stopping does); true when
    // nothing waits.
    bool GeenWerkWachtBijOpenen(const QString& afbreken);
    // The same, with what stopping does told by what waits (work in the
    // start folder itself: another data location cannot help).
    bool GeenWerkWachtBijOpenen(const std::function<QString(const core::Opruiming&)>& afbreken);
    // Before a way that reads or rewrites the loft's files while the program
    // runs (a backup of any kind, the reindex): the tables close, and work
    // cut off that waits is asked about as the start asks. False when the
    // user stopped: nothing is to be read, the tables stay closed and the
    // menus of the loft off. Work settled now opens the tables as after a
    // restore.
    bool GeenWerkWachtVoorLezen(const QString& afbreken);
    // Reads the settings anew from Settings.cfg (a restore, or a settling
    // of one, put another one in its place).
    void LeesInstellingen();
    // After a settling that finished or put back work: the settings are read
    // anew where it put another Settings.cfg in place (the running program
    // would else write the one it read before over it at the closing).
    void InstellingenAlsVervangen();
    // At closing, once the day's automatic backup is known to be due: makes
    // it, then opens the tables again. The cloud-backup reminder.
    void MakeAutoBackup();
    // At closing, while work that waits may hold Settings.cfg half swapped:
    // the settings changed in this run are not written, and are said.
    void ZegInstellingenNietBewaard();
    void CheckCloudBackup();
    void ShowCloudBackupWaarschuwing();
    // The owner settings form has closed: the diary panel and the start
    // photo follow its settings.
    void GebruikerGesloten();
    bool IsDatabaseOk() const { return databaseOk_; }
    // The next paint checks and opens the data again.
    void SetHercontrole() { recheckPending_ = true; }

    // Where the owner's default picture comes from (the owner table's
    // picture field once the data module is there).
    void SetStandaardAfbeeldingBron(std::function<QString()> bron) { standaardAfbeelding_ = std::move(bron); }

    // Applies the stored window state and size and shows the window: normal
    // only with state "0", maximized otherwise.
    void FormShow();

    // ---- Components by name ---------------------------------------------------
    // A menu item or a submenu's item by its name; nullptr when unknown.
    QAction* MenuItem(const QString& name) const;
    // The item and every menu above it are visible.
    bool IsMenuItemReachable(const QString& name) const;
    // Every menu item's name, top menus first, in menu order.
    const QStringList& MenuItemNames() const { return menuNames_; }
    QToolButton* ToolButton(const QString& name) const;
    QString StatusPanel(int index) const;
    void SetStatusPanel(int index, const QString& text);

signals:
    // The window has been painted for the first time; its checks follow.
    void EersteTekening();
    // After the first paint has run its checks.
    void EerstePaint();

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The values Local.cfg gets now, and their write.
    core::LocalCfg HuidigeLocalCfg() const;
    void SaveLocalCfg(const QString& fileName, const core::LocalCfg& waarden);
    void BuildMenus();
    void BuildToolBar();
    void BuildStatusBar();
    void BuildPanels();
    void FormCreate();
    void DetectNTPlatform();
    void Construct();
    void FixDatabaseLocation();
    void FormPaint();
    void FormClose();
    void EnableToolButtons(bool ok);
    QString WindowStateText() const;
    QString StandaardAfbeelding() const;
    void FilterDagboek();
    void PlaatsStandaardFoto();
    void Info2Click();
    void KoppelCommandos();
    void EigenaarsgegevensClick();
    void HelpClick();
    void PdfHandleidingClick();
    // Starts the flight-line program beside this program's own file, in the
    // start folder, and waits until it ends.
    void mnVluchtLijnenClick();

    // Edition
    Edition edition_ = Edition::None;
    core::EditieMarkers markers_;
    bool found_ = false;
    bool ntPlatform_ = true;
    int fontCharset_ = 1;

    // Start folder, settings, workstation
    QString startFolder_;
    std::unique_ptr<TSettingsFile> settings_;
    core::LocalCfg cfg_;
    bool localCfgReadFailed_ = false;
    QStringList localCfgRegels_;  // what the file holds, as last read or written
    QString markerPath_;
    QString dataLocatie_;  // cfg_.databaseLocation as the system reaches it
    // Why the data location could not serve, as last said to the user in
    // this run ("" once it served): the same is not said twice.
    QString dataLocatieGezegd_;
    // The settings as last read from or written to Settings.cfg, each line,
    // sorted: what the closing would lose if it could not write them.
    QStringList instellingenGelezen_;
    // Work cut off waited when the loft was last asked about while the
    // program runs, and it may hold files of the start folder half swapped.
    bool werkWacht_ = false;
    bool werkInStartmap_ = false;

    // Start checks
    bool databaseOk_ = false;
    bool recheckPending_ = true;
    bool firstPaintPending_ = true;
    // The Local.cfg to be created at the first paint, with the values it had
    // when the window was made.
    std::optional<std::pair<QString, core::LocalCfg>> nieuweLocalCfg_;
    bool kleurenTabelOk_ = false;
    bool duivenAanwezig_ = false;
    bool onlineStartGedaan_ = false;
    // The start-up checks wait for the online service; a close meanwhile
    // cancels them and closes once they have ended.
    bool startControles_ = false;
    bool sluitNaStartControles_ = false;
    bool paintQueued_ = false;
    bool getekend_ = false;

public:
    // Runs once when the window has been painted for the first time, before the
    // checks of that paint (the start makes the data module and the
    // long-lived forms there).
    std::function<void()> naEersteTekening;
    // Sets what the edition changes in the data module's fields; the start
    // calls it when it has made the data module after the first paint.
    void PasDataModuleAan();

private:
    QString dagboekFilter_;  // today and the days ahead of the diary filter in force
    bool shown_ = false;

    // Components
    QHash<QString, QAction*> menuItems_;
    QHash<QString, QString> menuParent_;
    QStringList menuNames_;
    QToolBar* toolBar1_ = nullptr;
    QHash<QString, QToolButton*> toolButtons_;
    QList<QLabel*> statusPanels_;
    QWidget* pnDagboek_ = nullptr;
    QLabel* lbOpenstaandeDagboekItems_ = nullptr;
    ui::DBGrid* dbgridDagboek_ = nullptr;
    QWidget* pnFotoRuimte_ = nullptr;
    QWidget* pnStandaardFoto_ = nullptr;
    QLabel* imStandaardFoto_ = nullptr;
    QString fotoBestand_;
    QSize fotoGrootte_;
    std::function<QString()> standaardAfbeelding_;
    std::unique_ptr<core::StatusBalk> statusBalk_;
};

extern TfmHoofdScherm* fmHoofdScherm;

namespace core {
// The main window's settings store (Settings.cfg); null without a main window
// (a form on its own).
TSettingsFile* Instellingen();
}  // namespace core
