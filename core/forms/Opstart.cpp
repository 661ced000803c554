#include "core/forms/Opstart.h"

#include "core/Diensten.h"
#include "core/EditieMarkers.h"
#include "core/Unit3.h"
#include "core/forms/UiMeldingen.h"
#include "core/forms/Gebruik.h"
#include "core/forms/MapDial.h"
#include "core/forms/Melding.h"
#include "core/forms/Preview.h"
#include "core/forms/QtVertalingen.h"
#include "core/forms/PrintIns.h"
#include "core/forms/StartSch.h"
#include "core/forms/VudaStijl.h"
#include "core/forms/hoofmenu.h"
#include "platform/fs/SettlingBegins.h"
#include "platform/ui/Dialogs.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <QHash>
#include <QProgressBar>
#include <QSet>

#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace core {

namespace {

bool& Terminated() {
    static bool terminated = false;
    return terminated;
}

bool& LoopRunning() {
    static bool running = false;
    return running;
}

// How to destroy each long-lived form, in the order of creation.
std::vector<std::function<void()>>& Vernietigers() {
    static std::vector<std::function<void()>> list;
    return list;
}

// The long-lived forms after the main window, in the order they are made.
const char* const kFormVolgorde[] = {
    "fmDagboek", "fmDfSelLayout", "fmDuiven", "FrmSchermStam", "FmPrintStOptions", "fmDuifFoto", "fmPresVlu2",
    "fmPresDf2", "fmZoekVlu", "fmPresDuifKlas", "fmKoppelsKweek", "fmNotities", "fmVluOnd", "fmPresOnd", "fmKopOnd",
    "fmZoekKop", "fmKweekOnd", "fmGebruiker", "fmLosplaatsen", "fmPrDuDr", "fmPrVlDr", "fmPrVerwDu", "fmPrVerwVl",
    "fmPrVerwDa", "fmHoklijst", "fmDfSel", "fmKoppelLijst", "fmKweekRonde", "fmPagInst", "fmKoppelkaartjes",
    "fmZoekRing", "fmZoekJong", "fmNakomelingen", "fmProForma", "fmPresBeste", "fmPrBstDf", "fmFotoSelect",
    "fmDfcToev", "fmRingenSeries", "fmVluNotities", "fmStamOnd2", "fmPreview", "fmAdressen", "fmAdresOnd",
    "fmAdressenAfdrukken", "fmZoekAdres", "fmVerkopen", "fmPresJaaroverzicht", "fmWHZB_Instel", "fmWHZB_Cat",
    "fmWHZB_Duif", "fmVelocityCalc", "fmBepalingKoppeldatum", "fmProformaBladeren", "fmPreviewNotities",
    "fmRSheetKeuze", "fmRaceSheet", "fmMapDialog", "fmEntingsLijst", "fmBericht", "fmAutoRestore", "fmHernoemVlucht",
    "fmBerekenenAspunkte", "fmInvoerJongen", "fmCopyKweekjaar", "fmHoknrsWijzigen", "fmRasOnd", "fmLijstenScherm",
    "fmDfSelDad", "fmAanwezigeDuiven", "fmSelLid", "fmDagboekDuifSelectie", "fmPrinterInstellingen",
    "fmToevoegenCategorie", "fmCategorieOnderhoud", "fmDagboekVerplaatsen", "fmToevoegenKleur", "fmToevoegenRas",
    "fmToevoegenAdres", "fmToevoegenLand", "fmToevoegenDuifcode", "fmCopieDuif", "fmExportDialoog",
    "fmZoekInJaarPrest", "fmDuifcodesVervangen", "fmGrafiekInstellingen", "fmPresLiefhebberOverzicht", "fmTBOTB",
    "fmOnlineBeveiligingMaken", "fmTBOTB_Opslaan", "fmLandcodesVervangen", "fmGrafiek3", "fmPrDskBel1",
    "fmSyncOnline", "fmMelding", "fmPrestatiesFamilie", "fmKleurDialoog2", "fmCloudBackup", "fmCloudRestore",
    "fmMD5", "fmCloudBackupWaarschuwing",
    // Not a form: the menu items of the old-edition imports, whose windows are made for each use.
    "fmUpdateOudeVersies",
};

struct FormMaker {
    std::function<void()> maak;
    std::function<void()> vernietig;
};

// The registered forms made in this run; emptied when the run ends.
QSet<QString>& Gemaakt() {
    static QSet<QString> gemaakt;
    return gemaakt;
}

QHash<QString, FormMaker>& Geregistreerd() {
    static QHash<QString, FormMaker> forms;
    return forms;
}

// Creates a form into its global instance; it lives until StopVuda.
template <class T>
void Maak(T*& instance) {
    instance = new T;
    Vernietigers().push_back([&instance] {
        delete instance;
        instance = nullptr;
    });
}

// The clean-up runs beside the event loop, so that the screen stays
// painted; one that settles work cut off (a large loft to put back) and
// takes more than a moment shows a notice until it is done. A clean-up that
// only looks says nothing, however long its look takes (a data location on
// a disk that is slow to answer). With `werk` the notice is due from the
// start: the clean-up is work in hand. The user's input waits meanwhile.
Opruiming RuimOpMetMelding(const std::function<Opruiming()>& opruimen, bool werk = false) {
    Opruiming uit;
    std::exception_ptr fout;
    QEventLoop lus;
    std::unique_ptr<QWidget> melding;
    bool moment = false;
    const auto toon = [&] {
        if (melding || !werk || !moment) return;
        melding = std::make_unique<QWidget>(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        melding->setObjectName(QStringLiteral("WerkWordtAfgemaakt"));
        auto* rij = new QVBoxLayout(melding.get());
        rij->setContentsMargins(24, 16, 24, 16);
        rij->addWidget(new QLabel(QStringLiteral("Afgebroken werk wordt afgemaakt. Een ogenblik geduld..."), melding.get()));
        melding->adjustSize();
        if (const QScreen* scherm = QGuiApplication::primaryScreen()) {
            QRect r = melding->frameGeometry();
            r.moveCenter(scherm->availableGeometry().center());
            melding->move(r.topLeft());
        }
        melding->show();
    };
    std::unique_ptr<QThread> draad(QThread::create([&] {
        // Told on this thread; the notice is the window's thread's.
        const fs::OnSettlingBegins begonnen([&] {
            QMetaObject::invokeMethod(
                &lus,
                [&] {
                    werk = true;
                    toon();
                },
                Qt::QueuedConnection);
        });
        try {
            uit = opruimen();
        } catch (...) {
            fout = std::current_exception();
        }
    }));
    QObject::connect(draad.get(), &QThread::finished, &lus, &QEventLoop::quit, Qt::QueuedConnection);
    QTimer eenMoment;
    eenMoment.setObjectName(QStringLiteral("EenMomentVoorDeMelding"));
    eenMoment.setSingleShot(true);
    QObject::connect(&eenMoment, &QTimer::timeout, &lus, [&] {
        moment = true;
        toon();
    });
    eenMoment.start(400);
    draad->start();
    lus.exec(QEventLoop::ExcludeUserInputEvents);
    draad->wait();
    if (fout) std::rethrow_exception(fout);
    return uit;
}

QString Regels(const QStringList& delen) { return delen.join(QStringLiteral("\r\r")); }

}  // namespace

void ZegWatAfgemaaktIs(const Opruiming& opruiming) {
    if (!opruiming.teruggezet.isEmpty())
        ui::MessageBox(Regels(opruiming.teruggezet), ui::AppTitle(), ui::Icon::Information, ui::BtnOk);
    if (!opruiming.meldingen.isEmpty()) ui::Warning(Regels(opruiming.meldingen));
}

bool VraagZolangWerkWacht(const std::function<Opruiming()>& opruimen, const QString& afbreken) {
    return VraagZolangWerkWacht(opruimen, [&afbreken](const Opruiming&) { return afbreken; });
}

bool VraagZolangWerkWacht(const std::function<Opruiming()>& opruimen,
                          const std::function<QString(const Opruiming&)>& afbreken) {
    for (;;) {
        const Opruiming opruiming = RuimOpMetMelding(opruimen);
        if (opruiming.wachtend.empty()) {
            ZegWatAfgemaaktIs(opruiming);
            return true;
        }
        // The answers are explained by the names on their buttons: the
        // program's own words, in every edition.
        const QString opnieuw = QStringLiteral("Opnieuw proberen"), terugzettenOpgeven = QStringLiteral("Terugzetten opgeven"),
                      stoppen = QStringLiteral("Afbreken");
        ui::MessageBoxSpec vraag;
        vraag.caption = ui::AppTitle();
        vraag.icon = ui::Icon::Stop;
        vraag.buttons = ui::BtnRetry | ui::BtnAbort;
        vraag.buttonTexts = {{ui::BtnRetry, opnieuw}, {ui::BtnAbort, stoppen}};
        QStringList delen = opruiming.Gedaan();
        bool opgeven = false;
        for (const WachtendWerk& w : opruiming.wachtend) {
            delen << w.wat;
            vraag.details << w.bestanden;
            opgeven = opgeven || bool(w.opgeven);
        }
        delen << QStringLiteral("Zolang dit werk wacht, worden de gegevens niet geopend.");
        const auto uitleg = [](const QString& knop, const QString& wat) { return knop + QStringLiteral(": ") + wat; };
        QStringList antwoorden = {uitleg(opnieuw, QStringLiteral("er wordt opnieuw gekeken of het werk nu kan worden "
                                                                   "afgemaakt, bijvoorbeeld als een map weer bereikbaar is."))};
        if (opgeven) {
            vraag.ownButtons << terugzettenOpgeven;
            antwoorden << uitleg(terugzettenOpgeven,
                                   QStringLiteral("elk vervangen bestand dat bereikbaar is, wordt teruggezet; wat nu niet terug "
                                                  "kan, komt in een archief in de startmap dat u kunt terugzetten. Een map die "
                                                  "nu niet bereikbaar is, wordt teruggezet zodra hij terug is."));
        }
        antwoorden << uitleg(stoppen, afbreken(opruiming));
        delen << antwoorden.join(u'\r');
        vraag.text = Regels(delen);
        const int antwoord = ui::MessageBox(vraag);
        if (antwoord == ui::mrRetry) continue;
        if (antwoord != ui::mrOwn || !opgeven) return false;
        // Each job that can be given up is, and what it did is said; then
        // the settling runs anew and puts back what is there.
        QStringList gezegd;
        bool gelukt = true;
        RuimOpMetMelding(
            [&] {
                for (const WachtendWerk& w : opruiming.wachtend)
                    if (w.opgeven) gelukt = w.opgeven(&gezegd) && gelukt;
                return Opruiming{};
            },
            true);
        if (!gezegd.isEmpty())
            ui::MessageBox(Regels(gezegd), ui::AppTitle(), gelukt ? ui::Icon::Information : ui::Icon::Stop, ui::BtnOk);
    }
}

namespace {

// The data module, made when the main window is first on the screen; it goes
// after every window, as when it was made before them.
void MaakDataModule() {
    if (DM) return;
    DM = new TDM;
    Vernietigers().insert(Vernietigers().begin(), [] {
        delete DM;
        DM = nullptr;
    });
    if (fmHoofdScherm) fmHoofdScherm->PasDataModuleAan();
}

}  // namespace

void RegistreerForm(const QString& instantie, std::function<void()> maak, std::function<void()> vernietig) {
    Geregistreerd().insert(instantie, {std::move(maak), std::move(vernietig)});
}

void KoppelMenuItem(const char* menuItem, QDialog* form) {
    if (!fmHoofdScherm) return;
    if (QAction* mn = fmHoofdScherm->MenuItem(QLatin1String(menuItem)))
        QObject::connect(mn, &QAction::triggered, form, [form] { ui::Guard([form] { ui::ShowModal(form); }); });
}

void Terminate() {
    Terminated() = true;
    // Before the loop runs the start sees the flag; an exit now would stay
    // pending and end the next event loop of any kind at once.
    if (LoopRunning()) QCoreApplication::exit(0);
}

bool TerminateRequested() { return Terminated(); }

void MaakForms() {
    // Each form is made once; none may rely on a form made after it.
    QSet<QString>& gemaakt = Gemaakt();
    for (const char* naam : kFormVolgorde) {
        const QString n = QLatin1String(naam);
        const auto it = Geregistreerd().constFind(n);
        if (it == Geregistreerd().constEnd() || gemaakt.contains(n)) continue;
        gemaakt.insert(n);
        it->maak();
        Vernietigers().push_back(it->vernietig);
    }
}

bool StartVuda() {
    Terminated() = false;
    InstallUiMeldingen();
    if (!qobject_cast<TVudaStijl*>(QApplication::style()))
        QApplication::setStyle(new TVudaStijl(QApplication::style()->name()));

    // The splash window, painted at once so that it is seen during the start.
    fmStartScherm = new TfmStartScherm;
    fmStartScherm->show();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    QCoreApplication::setApplicationName(ApplicationTitle(LeesEditieMarkers(QDir::currentPath())));
    // What the start asks before the main window is made speaks the
    // edition's language too, its buttons included.
    LaadQtVertalingenVoor(QDir::currentPath());
    // What cut-off jobs left (a restore to finish, work files, an unverified
    // installer, a half results file): settled before anything else looks at
    // the start folder or the data location.
    if (const auto& opruimen = GetDiensten().opruimenBijStart;
        opruimen && !VraagZolangWerkWacht(opruimen, QStringLiteral("het programma stopt; er wordt niets geopend."))) {
        fmStartScherm->hide();
        fmStartScherm->close();
        Terminate();
        return false;
    }
    fmStartScherm->ProgressBar1()->setValue(fmStartScherm->ProgressBar1()->value() + 1);
    fmStartScherm->ProgressBar1()->setValue(fmStartScherm->ProgressBar1()->value() + 1);

    // The main window; the data module and the long-lived forms follow in
    // their fixed order (kFormVolgorde) as soon as the main window is on the
    // screen, before the checks of its first paint open the tables or enable
    // any menu: its first paint needs none of them.
    Maak(fmHoofdScherm);
    RegistreerForm(QStringLiteral("fmGebruiker"), fmGebruiker);
    RegistreerForm(QStringLiteral("fmPreview"), fmPreview);
    RegistreerForm(QStringLiteral("fmMapDialog"), fmMapDialog);
    RegistreerForm(QStringLiteral("fmPrinterInstellingen"), fmPrinterInstellingen);
    RegistreerForm(QStringLiteral("fmMelding"), fmMelding);
    fmHoofdScherm->naEersteTekening = [] {
        MaakDataModule();
        MaakForms();
    };

    fmStartScherm->hide();
    fmStartScherm->close();

    if (TerminateRequested()) return false;
    fmHoofdScherm->FormShow();
    return true;
}

void StopVuda() {
    Gemaakt().clear();
    auto& list = Vernietigers();
    while (!list.empty()) {
        list.back()();
        list.pop_back();
    }
    delete fmStartScherm;
    fmStartScherm = nullptr;
}

int RunVuda(const std::function<void()>& beforeLoop) {
    try {
        if (StartVuda()) {
            if (beforeLoop) beforeLoop();
            LoopRunning() = true;
            QApplication::exec();
            LoopRunning() = false;
        }
    } catch (const std::exception& e) {
        ui::ShowException(e);
    } catch (...) {
        ui::MessageBox(QStringLiteral("Onbekende fout"), ui::AppTitle(), ui::Icon::Stop);
    }
    StopVuda();
    return 0;
}

}  // namespace core
