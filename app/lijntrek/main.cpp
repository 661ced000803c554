// Lijntrek: the flight-line program. It takes no options; it works in the
// current folder it is started in, the main program's start folder.

#include <QApplication>
#include <QTimer>

#include "app/opstart/StartOpruimen.h"
#include "app/stopnastart/StopNaStart.h"
#include "flightlines/forms/LijntrekStart.h"
#include "flightlines/forms/VluLijn.h"
#include "platform/shell/Shell.h"
#include "platform/ui/Dialogs.h"

int main(int argc, char** argv) {
    shell::RememberStartFolder();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lijntrek"));
    ui::SetAppTitle(QStringLiteral("Vluchtlijnen analyse"));
    // The mode to stop after the start, asked with LIJNTREK_QUIT_AFTER_START=1:
    // the program closes its main window once the first paint's work is
    // done, and every modal window (the question about work cut off among
    // them) is closed as a user closes it, its text written to standard
    // output.
    const bool sluiten = stopnastart::Gevraagd("LIJNTREK_QUIT_AFTER_START");
    if (sluiten) stopnastart::SluitModaleVensters();
    const auto naStart = [sluiten] {
        if (!sluiten) return;
        QObject::connect(flightlines::fmVluchtLijnen, &flightlines::TfmVluchtLijnen::EersteTekeningKlaar,
                         flightlines::fmVluchtLijnen, [] {
                             QTimer::singleShot(0, flightlines::fmVluchtLijnen, [] { flightlines::fmVluchtLijnen->close(); });
                         });
    };
    // The loft's start folder and its data location: what waits there of a
    // restore cut off is settled, or asked about, before anything opens.
    const QString startmap = shell::StartFolder();
    return flightlines::RunLijntrek([startmap] { return opstart::AfmakenVoorOpenen(startmap, opstart::DataLocatie(startmap)); },
                                   naStart);
}
