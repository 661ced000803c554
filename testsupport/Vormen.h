#pragma once

// Showing a form and typing into it as a user does, for every form test
// (through the shared fixture in core/forms/tests/FormFixture.h or on their
// own), and the one way to take pictures of forms.

#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

class QImage;
class QMessageBox;
class QWidget;

namespace testsupport {

// Shows the form and waits until it is the active window. A loaded machine
// (a parallel build next to the tests) may take longer than Qt Test's 5 s:
// the wait lasts up to 30 s and asks again for the activation every second.
// A form that closes itself meanwhile counts as shown.
// When VUDA_SCHERMAFDRUK names a folder, a picture of the form is saved there.
bool Toon(QWidget& form);

// Puts the focus in the widget, then types the text key by key.
void Typ(QWidget* widget, const QString& text);

// Saves a picture of the widget as <name>.png in the folder that
// VUDA_SCHERMAFDRUK names; does nothing when it names none.
void Schermafdruk(QWidget& widget, const QString& name);
// The same for a picture drawn by a test (a printed page on an image).
void Schermafdruk(const QImage& picture, const QString& name);
// Whether VUDA_SCHERMAFDRUK names a folder (to spare drawing a picture
// nobody asked for).
bool SchermafdrukGevraagd();

// Runs `vraag`, which shows a real message box; while it is open, `doe`
// acts on it (and closes it).
void BijVraag(const std::function<void()>& vraag, const std::function<void(QMessageBox& box)>& doe);

// Runs `vraag`, which shows a real message box; while it is open, reads its
// buttons' texts (accelerator marks left out), then answers No, or closes
// it when it has no No button. The texts in the order of the box; the box
// is pictured under `afdruk` where a picture is asked for.
QStringList KnoppenVanVraag(const std::function<void()>& vraag, const QString& afdruk = {});

// A real message box as it was on the screen: its text, its buttons' texts
// (accelerator marks left out, in the order of the box) and its size.
struct GetoondeVraag {
    QString tekst;
    QStringList knoppen;
    QSize maat;
};
// As KnoppenVanVraag, with the box's text and size; closed by its "Abort"
// button where it has one, else as KnoppenVanVraag closes it.
GetoondeVraag LeesVraag(const std::function<void()>& vraag, const QString& afdruk = {});

}  // namespace testsupport
