#pragma once

// The start of the main program: the splash window, the application title,
// the data module, the main window and the long-lived forms in their fixed
// order; then the message loop until the main window closes.

#include <QString>

#include <functional>

#include "core/Diensten.h"

class QDialog;

namespace core {

// The long-lived forms of the later subsystems. Each forms library registers
// a maker and a destroyer per form under the name of its global instance
// ("fmDuiven"); the start makes the registered forms after the main window in
// the fixed order of the form list, and the end destroys them, newest first,
// before the main window and the data module. A maker may connect the form
// to the main window's menu items and tool buttons. Registering a name
// again replaces its maker.
void RegistreerForm(const QString& instantie, std::function<void()> maak, std::function<void()> vernietig);

// The same for a form that is made with `new T` into its global instance.
template <class T>
void RegistreerForm(const QString& instantie, T*& globaal) {
    RegistreerForm(
        instantie, [&globaal] { globaal = new T; },
        [&globaal] {
            delete globaal;
            globaal = nullptr;
        });
}

// The same, and a main-menu item (by its name) shows the form modally.
template <class T>
void RegistreerForm(const QString& instantie, T*& globaal, const char* menuItem);

// Asks the program to end: the start goes on creating its forms but shows
// no main window, and a running message loop ends.
void Terminate();
bool TerminateRequested();

// What waits of work cut off, asked about until it is settled, before
// anything of the loft is opened: runs `opruimen` (the settling of the
// start folder and the data location; a notice shows while it settles work
// cut off, once that takes more than a moment: fs::SettlingBegins) and,
// while work waits, asks in one question what happened,
// for which start folder, and what each answer does: try again (the
// settling runs anew), give the restore up where it can be (it is, what it
// did is said, and the settling runs anew), or stop (`afbreken` says what
// that does here). The files concerned lie behind the question's details
// button. What the settling did is said as ZegWatAfgemaaktIs says it once
// nothing waits. True then; false when the user stopped.
bool VraagZolangWerkWacht(const std::function<Opruiming()>& opruimen, const QString& afbreken);
// The same, with what stopping does told by what waits (each time it is
// asked): the settling's answer that the question is about.
bool VraagZolangWerkWacht(const std::function<Opruiming()>& opruimen,
                          const std::function<QString(const Opruiming&)>& afbreken);

// Says what a settling did where nothing waits, for every way the program
// settles (the start, "Netwerk", the closing, the flight-line program): a
// folder put back as it was is good news, under an information icon; what
// was left or kept is a warning.
void ZegWatAfgemaaktIs(const Opruiming& opruiming);

// Everything up to the message loop (a QApplication must exist). True when
// the main window is shown and the loop should run.
bool StartVuda();

// Makes the registered long-lived forms not made yet, in their fixed order.
// The start calls it once the main window has been painted.
void MaakForms();

// Destroys the long-lived forms, newest first, the data module and the
// splash window.
void StopVuda();

// The whole program: start, message loop, end. An error that escapes the
// start is shown with the standard error display. beforeLoop runs when the
// main window is shown, just before the loop. Result 0.
int RunVuda(const std::function<void()>& beforeLoop = {});

// Shows a global form modally from a main-menu item (defined in Opstart.cpp).
void KoppelMenuItem(const char* menuItem, QDialog* form);

template <class T>
void RegistreerForm(const QString& instantie, T*& globaal, const char* menuItem) {
    RegistreerForm(
        instantie,
        [&globaal, menuItem] {
            globaal = new T;
            if (menuItem) KoppelMenuItem(menuItem, globaal);
        },
        [&globaal] {
            delete globaal;
            globaal = nullptr;
        });
}

}  // namespace core
