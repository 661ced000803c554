#include <QApplication>
#include <QMainWindow>

#include "core/Unit3.h"
#include "core/forms/UiMeldingen.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    core::InstallUiMeldingen();
    // The data module comes first: every form reaches the tables through it.
    core::TDM dataModule;
    core::DM = &dataModule;
    QMainWindow w;
    w.setWindowTitle("Veldrinax");
    w.show();
    return app.exec();
}
