// Lijntrek: the flight-line program. It takes no options; it works in the
// current folder it is started in, the main program's start folder.

#include <QApplication>
#include <QTimer>

#include "flightlines/forms/LijntrekStart.h"
#include "flightlines/forms/VluLijn.h"
#include "platform/shell/Shell.h"
#include "platform/ui/Dialogs.h"

int main(int argc, char** argv) {
    shell::RememberStartFolder();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lijntrek"));
    ui::SetAppTitle(QStringLiteral("Vluchtlijnen analyse"));
    // For smoke tests only: with LIJNTREK_QUIT_AFTER_START=1 the program
    // closes its main window once the first paint's work is done.
    if (qEnvironmentVariable("LIJNTREK_QUIT_AFTER_START") == QLatin1String("1"))
        QTimer::singleShot(0, [] {
            if (!flightlines::fmVluchtLijnen) return;
            QObject::connect(flightlines::fmVluchtLijnen, &flightlines::TfmVluchtLijnen::EersteTekeningKlaar,
                             flightlines::fmVluchtLijnen, [] {
                                 QTimer::singleShot(0, flightlines::fmVluchtLijnen, [] { flightlines::fmVluchtLijnen->close(); });
                             });
        });
    return flightlines::RunLijntrek();
}
