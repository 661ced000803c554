#pragma once

// Shared bits of the print tests: a GUI application for the tests that
// draw with real fonts, the owner block and preferences of a test, and
// reading a PDF back as text.

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>

#include "core/PrintSettings.h"

namespace printtest {

// Fonts and the PDF printer need a QGuiApplication; the logic tests run without one.
inline void EnsureGuiApp() {
    if (QCoreApplication::instance()) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "core_tests";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
}

struct GuiApp {
    GuiApp() { EnsureGuiApp(); }
};

inline core::OwnerBlock Owner(bool engels = false, const QString& fax = "0123-456789") {
    core::OwnerBlock o;
    o.naam = "J. Jansen";
    o.adres = "Duivenstraat 12";
    o.postCode = "1234 AB";
    o.woonplaats = "Hokdorp";
    o.city = "Kent";
    o.telefoonnr1 = "0123-111111";
    o.telefoonnr2 = "06-22222222";
    o.faxnr = fax;
    o.engels = engels;
    return o;
}

// Installs preferences and an owner for one test and takes them away after.
struct Settings {
    core::MemoryPrintPreferences prefs;
    explicit Settings(core::OwnerBlock owner = Owner()) {
        core::SetUserPrintPreferences(&prefs);
        core::SetOwnerBlockSource([owner] { return owner; });
    }
    ~Settings() {
        core::SetUserPrintPreferences(nullptr);
        core::SetOwnerBlockSource(nullptr);
    }
};

inline QString Run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline QString PdfText(const QString& pdf) { return Run("pdftotext", {"-layout", pdf, "-"}); }

inline int PdfPages(const QString& pdf) {
    const auto m = QRegularExpression(R"(Pages:\s+(\d+))").match(Run("pdfinfo", {pdf}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

}  // namespace printtest
