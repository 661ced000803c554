/*
 * Builds the online dialog in code and binds it to the service object it owns: the buttons start
 * commands, and the service reports back through callbacks set in the constructor. The buttons
 * that send something go through Voer, which admits one command at a time, refreshes the logs and
 * carries out a close asked for meanwhile. The registration at the end creates the window, gives
 * the service its settings, edition and data location, and only then publishes it. The teardown
 * unhooks the results import before it deletes the window.
 */
#include "online/forms/SyncOnline.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/Settings.h"
#include "core/forms/Gebruik.h"
#include "core/forms/Opstart.h"
#include "core/forms/RadioGroup.h"
#include "core/forms/hoofmenu.h"
#include "imports/Seizoen.h"
#include "online/CloudBackup.h"
#include "online/PrestatieKeuring.h"
#include "imports/forms/PresDiskNL.h"
#include "pedigree/forms/PrintStOptions.h"
#include "pedigree/forms/SchermStam.h"
#include "platform/shell/Shell.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Vorm.h"

TfmSyncOnline* fmSyncOnline = nullptr;

namespace {

QString TekstVan(const QStringList& regels) { return regels.join(u'\n'); }

}  // namespace

TfmSyncOnline::TfmSyncOnline(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmSyncOnline"));
    setWindowTitle(QStringLiteral("Sync"));
    resize(697, 347);

    PageControl1 = ui::Named<QTabWidget>(this, QStringLiteral("PageControl1"));
    TabSheet1 = ui::Named<QWidget>(this, QStringLiteral("TabSheet1"));
    TabSheet2 = ui::Named<QWidget>(this, QStringLiteral("TabSheet2"));
    TabSheet3 = ui::Named<QWidget>(this, QStringLiteral("TabSheet3"));
    PageControl1->addTab(TabSheet1, QStringLiteral("1"));
    PageControl1->addTab(TabSheet2, QStringLiteral("2"));
    PageControl1->addTab(TabSheet3, QStringLiteral("Result"));
    // With the tab bar hidden only code changes the page: FormActivate goes to the result page,
    // the test button to the first one.
    PageControl1->tabBar()->hide();
    DocumentMemo = ui::Named<QPlainTextEdit>(TabSheet1, QStringLiteral("DocumentMemo"));
    DocumentMemo->setReadOnly(true);
    (new QVBoxLayout(TabSheet1))->addWidget(DocumentMemo);
    DisplayMemo = ui::Named<QPlainTextEdit>(TabSheet2, QStringLiteral("DisplayMemo"));
    DisplayMemo->setReadOnly(true);
    (new QVBoxLayout(TabSheet2))->addWidget(DisplayMemo);

    QWidget* r = TabSheet3;
    bbUploadenData = ui::Knop(r, QStringLiteral("bbUploadenData"), QStringLiteral("Uploaden naar veldrinax-cloud"));
    bbUploadenDuiffotos = ui::Knop(r, QStringLiteral("bbUploadenDuiffotos"), QStringLiteral("Uploaden duiffoto's"));
    // Stays disabled until the service enables it through the fotoKnop callback.
    bbUploadenDuiffotos->setEnabled(false);
    cbBestePrestatiesToevoegen = ui::Named<QCheckBox>(r, QStringLiteral("cbBestePrestatiesToevoegen"),
                                                      QStringLiteral("Beste prestaties toevoegen aan opmerkingen"));
    cbUploadenAdresGegevens = ui::Named<QCheckBox>(r, QStringLiteral("cbUploadenAdresGegevens"), QStringLiteral("Uploaden adres gegevens"));
    lbAlleenKleineJPG = ui::Label(r, QStringLiteral("Alleen JPG-bestanden kleiner dan 1 MB"), QStringLiteral("lbAlleenKleineJPG"));
    Label2 = ui::Label(r, QStringLiteral("Export"), QStringLiteral("Label2"));
    ProgressBar1 = ui::Named<QProgressBar>(r, QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    lbTellerGeexporteerd = ui::Label(r, QString(), QStringLiteral("lbTellerGeexporteerd"));
    lbUploading = ui::Label(r, QStringLiteral("Uploading ..."), QStringLiteral("lbUploading"));
    lbUploading->hide();
    lbTestServer = ui::Label(r, QStringLiteral("Scripts TestServer worden gebruikt!!!!"), QStringLiteral("lbTestServer"));
    QFont groot = lbTestServer->font();
    groot.setPixelSize(23);
    groot.setBold(true);
    lbTestServer->setFont(groot);
    lbTestServer->setStyleSheet(QStringLiteral("color: red"));
    lbTestServer->hide();
    bbOpenCloud = ui::Knop(r, QStringLiteral("bbOpenCloud"), QStringLiteral("Ga naar Veldrinax-Cloud"));
    bbInstellingen = ui::Knop(r, QStringLiteral("bbInstellingen"), QStringLiteral("&Instellingen"));
    bbInstellingen->hide();
    bbTestKnop = ui::Knop(r, QStringLiteral("bbTestKnop"), QStringLiteral("Uitvoeren test"));
    cbTesten = ui::Named<QComboBox>(r, QStringLiteral("cbTesten"));
    // An item's position is the number that bbTestKnopClick hands to TestKnop, so the order of
    // this list matters. As long as nothing is chosen that number is -1.
    cbTesten->addItems(online::TSyncOnline::TestItems());
    cbTesten->setCurrentIndex(-1);
    cbTesten->setPlaceholderText(QStringLiteral("Testen"));
    // FormActivate shows the test controls again when the service is in TestMode.
    bbTestKnop->hide();
    cbTesten->hide();

    auto* links = new QVBoxLayout;
    links->addWidget(bbUploadenData);
    links->addWidget(cbBestePrestatiesToevoegen);
    links->addWidget(cbUploadenAdresGegevens);
    links->addSpacing(8);
    links->addWidget(bbUploadenDuiffotos);
    links->addWidget(lbAlleenKleineJPG);
    links->addStretch(1);
    auto* voortgang = new QHBoxLayout;
    voortgang->addWidget(Label2);
    voortgang->addWidget(ProgressBar1, 1);
    voortgang->addWidget(lbTellerGeexporteerd);
    links->addLayout(voortgang);
    links->addWidget(lbUploading);
    auto* rechts = new QVBoxLayout;
    rechts->addWidget(bbOpenCloud);
    rechts->addWidget(bbInstellingen);
    rechts->addStretch(1);
    rechts->addWidget(cbTesten);
    rechts->addWidget(bbTestKnop);
    auto* pagina = new QVBoxLayout(r);
    auto* rij = new QHBoxLayout;
    rij->addLayout(links, 2);
    rij->addLayout(rechts, 1);
    pagina->addLayout(rij, 1);
    pagina->addWidget(lbTestServer);
    (new QVBoxLayout(this))->addWidget(PageControl1);
    PageControl1->setCurrentWidget(TabSheet3);

    connect(bbUploadenData, &QPushButton::clicked, this, [this] { Voer([this] { bbUploadenDataClick(); }); });
    connect(bbUploadenDuiffotos, &QPushButton::clicked, this, [this] { Voer([this] { bbUploadenDuiffotosClick(); }); });
    // Opening the web site is no request to the service, so it takes no part in Voer's lock.
    connect(bbOpenCloud, &QPushButton::clicked, this, [this] { ui::Guard([this] { bbOpenCloudClick(); }); });
    connect(bbInstellingen, &QPushButton::clicked, this, [this] { Voer([this] { bbInstellingenClick(); }); });
    connect(bbTestKnop, &QPushButton::clicked, this, [this] { Voer([this] { bbTestKnopClick(); }); });
    // toggled also fires when code changes the box, so the setChecked in FormActivate passes
    // through here and writes back the value it was given.
    connect(cbBestePrestatiesToevoegen, &QCheckBox::toggled, this, [this](bool aan) { dienst_.BestePrestatiesToevoegen = aan; });
    connect(cbUploadenAdresGegevens, &QCheckBox::toggled, this, [this](bool aan) { dienst_.UploadenAdresGegevens = aan; });

    // The service's hold on this window.
    online::Omgeving& o = dienst_.omgeving;
    // An empty text leaves the label's earlier text in place, so a call may show or hide the line
    // without repeating it. The repaint draws the label at once, without waiting for the event
    // loop.
    o.status = [this](const QString& tekst, bool zichtbaar) {
        if (!tekst.isEmpty()) lbUploading->setText(tekst);
        lbUploading->setVisible(zichtbaar);
        if (zichtbaar) lbUploading->repaint();
        // Panel 4 of the main window tells of the request also while this
        // window is not on the screen (the start-up checks, the settings).
        if (fmHoofdScherm) fmHoofdScherm->SetStatusPanel(4, zichtbaar ? lbUploading->text() : QString());
    };
    // The pair 0, 0 resets the bar and clears the count. Otherwise 3 of 12 gives maximum 12, value
    // 3 and "3/12". The maximum is kept at 1 or more because a QProgressBar whose range is 0 to 0
    // shows a busy indicator instead of progress.
    o.teller = [this](int i, int n) {
        if (n == 0 && i == 0) {
            ProgressBar1->setValue(0);
            lbTellerGeexporteerd->clear();
            return;
        }
        ProgressBar1->setMaximum(std::max(n, 1));
        ProgressBar1->setValue(std::min(i, std::max(n, 1)));
        lbTellerGeexporteerd->setText(QStringLiteral("%1/%2").arg(i).arg(n));
    };
    // This lets clicks and close requests arrive in the middle of a command, which is why Voer,
    // closeEvent and reject must test for a running one.
    o.tussendoor = [] { QCoreApplication::processEvents(); };
    // The developer's test items of the cloud backup.
    dienst_.cloudLijst = [this] {
        // The service is called directly: the test button already runs inside Voer, where this
        // window's own ListBackups would be refused.
        QStringList lijst;
        dienst_.ListBackups(lijst);
    };
    dienst_.cloudUpload = [this] { dienst_.UploadBackup(QLatin1String(online::kTestArchief)); };
    o.fotoKnop = [this](bool aan) { bbUploadenDuiffotos->setEnabled(aan); };
    o.testServerLabel = [this](bool zichtbaar) { lbTestServer->setVisible(zichtbaar); };
    // True only when the import dialog was accepted; the dialog lives on the stack and is gone
    // once the answer is returned.
    o.importeerPrestatiebestand = [this] {
        TfmPresDiskNL form(this);
        form.Init(TfmPresDiskNL::VanOnlineDienst);
        return ui::ShowModal(&form) == QDialog::Accepted;
    };
    o.bestePrestaties = [](const QString& organ, int jaar, const QString& ring) {
        return FrmSchermStam ? FrmSchermStam->BestePrestatiesTekst(organ, jaar, ring) : QString();
    };
    o.tessarion = [] {
        return fmGebruiker ? QString::number(fmGebruiker->rgGegevensTonenTessarionWebsite->ItemIndex()) : QStringLiteral("-1");
    };
    o.rerozi = [] {
        return fmGebruiker && fmGebruiker->chkStamboomTonenVanafRerozi->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    };
    o.koptekst = [] { return FmPrintStOptions ? FmPrintStOptions->rgKoptekst->ItemIndex() : -1; };
    // Read from the main window at each call, so a changed owner is picked up; without a main
    // window the owner is a default one.
    dienst_.eigenaarBron = [] {
        if (!fmHoofdScherm) return online::Eigenaar{};
        return online::Eigenaar{fmHoofdScherm->GetKlantnummer(), fmHoofdScherm->GetLidnummer(), fmHoofdScherm->GetEigenaarNaam()};
    };
    // A results file is taken only when it reads as the season file of the
    // owner's member number: its records open with the key and hold a header.
    dienst_.prestatieKeuring = [this](const QString& pad, QString* fout) {
        // Any extension other than exactly ".PR9" is judged as a PR8 file.
        const imports::SeizoenSoort soort =
            dienst_.ResultsExtension == QLatin1String(".PR9") ? imports::SeizoenSoort::PR9 : imports::SeizoenSoort::PR8;
        return online::IsSeizoenBestandVan(pad, dienst_.eigenaar.lidnummer, soort, EditionCodePage(dienst_.editie), fout);
    };
}

TfmSyncOnline::~TfmSyncOnline() {
    // Only this window's own service is withdrawn; another one set since then stays. dienst_ still
    // exists here, as members are destroyed after this body.
    if (online::Dienst() == &dienst_) online::SetDienst(nullptr);
    if (fmSyncOnline == this) fmSyncOnline = nullptr;
}

// Returns only after the command has ended, so callers may capture their local variables by
// reference.
void TfmSyncOnline::Voer(const std::function<void()>& opdracht) {
    // bezig_ covers commands started here, frame.Bezig() also requests that were started outside
    // Voer, such as the results import's download. A refusal is silent: the command simply does
    // not run.
    if (bezig_ || dienst_.frame.Bezig()) return;
    bezig_ = true;
    const QList<QWidget*> knoppen = {bbUploadenData, bbUploadenDuiffotos, bbInstellingen, bbTestKnop, bbOpenCloud};
    QList<bool> waren;
    for (QWidget* k : knoppen) {
        // waren[i] belongs to knoppen[i]; a button that was already disabled stays so afterwards.
        waren << k->isEnabled();
        k->setEnabled(false);
    }
    {
        // The block ends the hourglass before the buttons come back. The lines after it must be
        // reached even when the command fails, or bezig_ would stay true and later commands would
        // be refused.
        ui::Zandloper zandloper;
        ui::Guard(opdracht);
    }
    for (qsizetype i = 0; i < knoppen.size(); ++i)
        // The photo button keeps what the command gave it.
        if (knoppen[i] != bbUploadenDuiffotos) knoppen[i]->setEnabled(waren[i]);
    ToonLogs();
    // Must be cleared before close() below: with bezig_ still true closeEvent would ignore the
    // event and only note the wish to close once more.
    bezig_ = false;
    if (sluitNa_) {
        sluitNa_ = false;
        close();
    }
}

void TfmSyncOnline::ToonLogs() {
    DisplayMemo->setPlainText(TekstVan(dienst_.frame.DisplayMemo));
    DocumentMemo->setPlainText(TekstVan(dienst_.frame.DocumentRegels()));
}

// Qt also sends a show event when a minimised window is restored, so FormActivate must bear being
// run repeatedly.
void TfmSyncOnline::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    ui::Guard([this] { FormActivate(); });
}

void TfmSyncOnline::FormActivate() {
    // The location stored at registration may be outdated by now, so it is read again before the
    // service is activated.
    if (fmHoofdScherm) dienst_.dataLocatie = fmHoofdScherm->GetDatabaseLocation();
    // Comes first, because the lines below read TestMode and BestePrestatiesToevoegen from the
    // service.
    dienst_.FormActivate();
    bbTestKnop->setVisible(dienst_.TestMode);
    cbTesten->setVisible(dienst_.TestMode);
    bbInstellingen->show();
    cbBestePrestatiesToevoegen->setChecked(dienst_.BestePrestatiesToevoegen);
    PageControl1->setCurrentWidget(TabSheet3);
    bbUploadenData->setEnabled(true);
}

void TfmSyncOnline::bbUploadenDataClick() { dienst_.UploadRun(); }

void TfmSyncOnline::bbUploadenDuiffotosClick() { dienst_.UploadFotos(); }

void TfmSyncOnline::mnUpdateControleClick() {
    // The menu item works without this window ever having been shown, so FormActivate cannot be
    // relied on to have set the location.
    if (fmHoofdScherm) dienst_.dataLocatie = fmHoofdScherm->GetDatabaseLocation();
    Voer([this] { dienst_.CheckForUpdate(); });
}

void online::OpenCloudSite(Edition editie, TSettingsFile* settings) {
    // Each edition has its own settings key. An address of only spaces counts as missing, and so
    // does having no settings at all.
    const QString adres = settings ? settings->ReadString(online::sleutel::Site(editie)).trimmed() : QString();
    if (adres.isEmpty()) {
        ui::MessageBox(QStringLiteral("De online dienst is niet ingesteld.") + QStringLiteral("\r\r") +
                           QStringLiteral("Het adres van de web site ontbreekt in de instellingen (") + online::sleutel::Site(editie) +
                           QStringLiteral(")."),
                       QStringLiteral("Online dienst"), ui::Icon::Stop);
        return;
    }
    // Only NotFound is reported to the user; any other result passes in silence.
    if (shell::OpenDocument(adres) == shell::OpenResult::NotFound)
        ui::ShowMessage(QStringLiteral("Bestand niet gevonden") + QStringLiteral("\r\r") + adres);
}

void TfmSyncOnline::bbOpenCloudClick() { online::OpenCloudSite(dienst_.editie, dienst_.settings); }

// Runs inside Voer, so bezig_ stays set until the settings window is closed.
void TfmSyncOnline::bbInstellingenClick() {
    if (!fmGebruiker) return;
    fmGebruiker->PageControl1->setCurrentWidget(fmGebruiker->tsCloud);
    ui::ShowModal(fmGebruiker);
}

void TfmSyncOnline::bbTestKnopClick() {
    dienst_.TestKnop(cbTesten->currentIndex());
    // The page's text follows a moment later, when Voer calls ToonLogs after this command.
    PageControl1->setCurrentWidget(TabSheet1);
}

// gelukt keeps its false when Voer refuses the command, so false means either refused or failed.
// ListBackups and DownloadBackup work the same way.
bool TfmSyncOnline::UploadBackup(const QString& archief) {
    bool gelukt = false;
    Voer([this, &gelukt, &archief] { gelukt = dienst_.UploadBackup(archief); });
    return gelukt;
}

bool TfmSyncOnline::ListBackups(QStringList& lijst) {
    bool gelukt = false;
    // When the command is refused, lijst is left as the caller passed it.
    Voer([this, &gelukt, &lijst] { gelukt = dienst_.ListBackups(lijst); });
    return gelukt;
}

bool TfmSyncOnline::DownloadBackup(const QString& id, const online::TRequestFrame::Keuring& keur) {
    bool gelukt = false;
    Voer([this, &gelukt, &id, &keur] { gelukt = dienst_.DownloadBackup(id, keur); });
    return gelukt;
}

// Both ways of closing come here only after testing that no request runs, so the temporary files
// are not removed under a running download.
void TfmSyncOnline::FormClose() {
    if (dienst_.settings)
        dienst_.settings->WriteBool(QStringLiteral("BestePrestatiesNaarOpmerkingen"), cbBestePrestatiesToevoegen->isChecked() ? 1 : 0);
    online::DeleteTempFiles();
}

void TfmSyncOnline::closeEvent(QCloseEvent* e) {
    if (bezig_ || dienst_.frame.Bezig()) {
        // The waiting request is cancelled; the window closes when it ends.
        dienst_.frame.Annuleer();
        // Voer acts on this flag once its command has ended.
        sluitNa_ = true;
        e->ignore();
        return;
    }
    ui::Guard([this] { FormClose(); });
    // For a visible window QDialog::closeEvent calls reject(), which runs FormClose a second time.
    // FormClose must therefore stay harmless to repeat.
    QDialog::closeEvent(e);
}

// Escape reaches the dialog here without a close event, so the test for a running request is
// needed here as well.
void TfmSyncOnline::reject() {
    if (bezig_ || dienst_.frame.Bezig()) {
        dienst_.frame.Annuleer();
        sluitNa_ = true;
        return;
    }
    ui::Guard([this] { FormClose(); });
    QDialog::reject();
}

namespace online {

void KoppelPrestatieImport() {
    TfmPresDiskNL::DownloadPrestatiebestand = [](const QString& seizoen, const QString& bestand) {
        if (!fmSyncOnline) return false;
        TSyncOnline& dienst = fmSyncOnline->Dienst();
        // Only the frame is tested, not bezig_: the service can open the import itself through
        // importeerPrestatiebestand, inside a command that has already set bezig_. Going through
        // Voer would refuse that download.
        if (dienst.frame.Bezig()) return false;
        if (fmHoofdScherm) dienst.dataLocatie = fmHoofdScherm->GetDatabaseLocation();
        return dienst.DownloadPrestatiebestand(seizoen, bestand);
    };
}

void RegistreerOnlineForms() {
    core::RegistreerForm(
        QStringLiteral("fmSyncOnline"),
        [] {
            // Created without a parent, so the teardown function below has to delete it.
            fmSyncOnline = new TfmSyncOnline;
            TSyncOnline& d = fmSyncOnline->Dienst();
            if (fmHoofdScherm) {
                d.settings = fmHoofdScherm->SettingsFile();
                d.editie = fmHoofdScherm->GetEdition();
                d.dataLocatie = fmHoofdScherm->GetDatabaseLocation();
                // fmSyncOnline is the context object of these connections: Qt drops them when the
                // window is deleted, so the lambdas cannot run with a null pointer afterwards.
                if (QToolButton* knop = fmHoofdScherm->ToolButton(QStringLiteral("toolbutUpload")))
                    QObject::connect(knop, &QToolButton::clicked, fmSyncOnline, [] { ui::Guard([] { ui::ShowModal(fmSyncOnline); }); });
                // Hidden in every edition, but it works when shown.
                if (QAction* item = fmHoofdScherm->MenuItem(QStringLiteral("mnUpdateControle")))
                    QObject::connect(item, &QAction::triggered, fmSyncOnline, [] { fmSyncOnline->mnUpdateControleClick(); });
                if (QToolButton* knop = fmHoofdScherm->ToolButton(QStringLiteral("toolbutNaarCloud")))
                    QObject::connect(knop, &QToolButton::clicked, fmSyncOnline, [] {
                        ui::Guard([] { OpenCloudSite(fmHoofdScherm->GetEdition(), fmHoofdScherm->SettingsFile()); });
                    });
            }
            // Done after the settings and edition are filled in, so whoever obtains the service
            // through Dienst() finds them set.
            SetDienst(&d);
            KoppelPrestatieImport();
        },
        [] {
            // Cleared before the delete, so the import holds no download function once the window
            // is gone. The destructor then withdraws the service.
            TfmPresDiskNL::DownloadPrestatiebestand = nullptr;
            delete fmSyncOnline;
            fmSyncOnline = nullptr;
        });
}

}  // namespace online
