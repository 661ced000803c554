// Lijntrek: the flight-line program. It takes no options; it works in the
// current folder it is started in, the main program's start folder.

#include <QApplication>
#include <QTimer>

#include "app/opstart/StartOpruimen.h"
#include "flightlines/forms/LijntrekStart.h"
#include "flightlines/forms/VluLijn.h"
#include "platform/shell/Shell.h"
#include "platform/ui/Dialogs.h"
#include "testsupport/SluitVensters.h"

int main(int argc, char** argv) {
    shell::RememberStartFolder();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lijntrek"));
    ui::SetAppTitle(QStringLiteral("Vluchtlijnen analyse"));
    // For smoke tests only: with LIJNTREK_QUIT_AFTER_START=1 the program
    // closes its main window once the first paint's work is done, and every
    // modal window (the question about work cut off among them) is closed as
    // a user closes it, its text written to standard output.
    const bool sluiten = qEnvironmentVariable("LIJNTREK_QUIT_AFTER_START") == QLatin1String("1");
    if (sluiten) testsupport::SluitModaleVensters();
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
