#include "app/opstart/StartOpruimen.h"
#include "app/stopnastart/StopNaStart.h"
#include "backup/forms/BackupStart.h"
#include "breeding/forms/KweekStart.h"
#include "competitions/forms/CompetitieStart.h"
#include "contacts/forms/ContactenStart.h"
#include "core/Diensten.h"
#include "core/forms/Opstart.h"
#include "core/forms/hoofmenu.h"
#include "diary/forms/DagboekDiensten.h"
#include "diary/forms/DagboekStart.h"
#include "flights/forms/CalculatorsStart.h"
#include "flights/forms/VluchtenStart.h"
#include "imports/forms/ImportenStart.h"
#include "legacy/forms/OudeVersiesStart.h"
#include "lists/forms/LijstenStart.h"
#include "online/forms/OnlineDiensten.h"
#include "online/forms/SyncOnline.h"
#include "pedigree/forms/SchermStamStart.h"
#include "pigeons/forms/ActiesStart.h"
#include "pigeons/forms/BulkStart.h"
#include "pigeons/forms/DuivBestStart.h"
#include "pigeons/forms/StamOnd2Start.h"
#include "platform/shell/Shell.h"
#include "overview/forms/JaaroverzichtStart.h"
#include "reports/forms/RapportenStart.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <thread>

namespace {

// The mode to stop after the start, asked with VUDA_QUIT_AFTER_START=1: the
// program writes the moment the main window was first painted (monotonic
// clock, nanoseconds) to standard output, and closes the main window once the
// checks of that first paint have run.
bool QuitAfterStartAsked() { return stopnastart::Gevraagd("VUDA_QUIT_AFTER_START"); }

void QuitAfterStart() {
    if (!QuitAfterStartAsked()) return;
    QObject::connect(fmHoofdScherm, &TfmHoofdScherm::EersteTekening, fmHoofdScherm, [] {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        std::printf("first-paint-ns=%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
        // The processor time the process used up to then: a measure that the
        // load of the machine hardly changes.
        timespec cpu{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
        std::printf("first-paint-cpu-ns=%lld\n", static_cast<long long>(cpu.tv_sec) * 1000000000LL + cpu.tv_nsec);
        std::fflush(stdout);
    });
    QObject::connect(fmHoofdScherm, &TfmHoofdScherm::EerstePaint, fmHoofdScherm,
                     [] { QTimer::singleShot(0, fmHoofdScherm, [] { fmHoofdScherm->close(); }); });
}

// Removes what the start's clean-up set aside once the main window is
// painted, beside the rest of the start: removing a large table takes its
// disk a while, and nothing else waits for it.
void RuimWeggezetOpNaTekenen(std::thread* opruimen) {
    QObject::connect(fmHoofdScherm, &TfmHoofdScherm::EersteTekening, fmHoofdScherm, [opruimen] {
        if (!opruimen->joinable()) *opruimen = std::thread(opstart::RuimWeggezetOp);
    });
}

}  // namespace

int main(int argc, char** argv) {
    shell::RememberStartFolder();
    QApplication app(argc, argv);
    pigeons::RegistreerForms();
    pigeons::RegistreerStamOnd2Forms();
    pedigree::RegistreerForms();
    pigeons::RegistreerActieForms();
    pigeons::RegistreerBulkForms();
    flights::RegistreerCalculatorForms();
    flights::RegistreerVluchtenForms();
    reports::RegistreerRapportForms();
    breeding::RegistreerKweekForms();
    competitions::RegistreerCompetitieForms();
    imports::RegistreerImportForms();
    legacy::RegistreerOudeVersieForms();
    lists::RegistreerLijstForms();
    diary::RegistreerDagboekForms();
    contacts::RegistreerContactForms();
    overview::RegistreerOverzichtForms();
    online::RegistreerOnlineForms();
    backup::RegistreerBackupForms();
    // The subsystems built on the core put their services where it finds them.
    online::InstallDiensten();
    backup::InstallDiensten();
    diary::InstallDiensten();
    // The start's one clean-up of what cut-off jobs left in the start folder
    // and the data location (the downloads' leftovers among them): the start
    // runs it once, before the main window reads a setting or opens a table.
    // What it leaves in place the start shows the user.
    // What settled swaps leave is only garbage: it goes once the main
    // window is painted, on a thread of its own (RuimWeggezetOpNaTekenen).
    core::GetDiensten().opruimenBijStart = [] {
        return opstart::OpruimenBijStart(shell::StartFolder(), opstart::Weg::NaTekenen);
    };
    // Every other way to open a data location asks what the start asks.
    core::GetDiensten().afmakenVoorOpenen = [](const QString& dataLocatie) {
        return opstart::AfmakenVoorOpenen(shell::StartFolder(), dataLocatie);
    };
    if (QuitAfterStartAsked()) stopnastart::SluitModaleVensters();
    std::thread opruimen;
    const int code = core::RunVuda([&opruimen] {
        RuimWeggezetOpNaTekenen(&opruimen);
        QuitAfterStart();
    });
    // A start that never painted (it stopped while other work waits) removes it here.
    if (opruimen.joinable())
        opruimen.join();
    else
        opstart::RuimWeggezetOp();
    return code;
}
