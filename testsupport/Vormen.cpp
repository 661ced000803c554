/*
 * Drives real windows for tests: shows a form until it is active, types into it, answers message
 * boxes and saves pictures on request. The message box helpers build on each other: BijVraag
 * catches the box while the call that shows it is still waiting, LeesVraag uses it to read and
 * close the box, and KnoppenVanVraag keeps only the button texts.
 */
#include "testsupport/Vormen.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QImage>
#include <QMessageBox>
#include <QPixmap>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <algorithm>

namespace testsupport {

namespace {
constexpr int kToonMs = 30000;
constexpr int kOpnieuwMs = 1000;

// The form's name and, within a test, the test's name: one picture a form
// a test.
QString PlaatjeNaam(const QWidget& form) {
    QString naam = form.objectName().isEmpty() ? QStringLiteral("vorm") : form.objectName();
    if (const auto* test = ::testing::UnitTest::GetInstance()->current_test_info())
        naam += u'-' + QString::fromLatin1(test->test_suite_name()) + u'.' + QString::fromLatin1(test->name());
    // Names of parameterized tests hold slashes, which would make folders of the file name:
    // "Set/Vorm.Toont/0" becomes "Set_Vorm.Toont_0".
    return naam.replace(u'/', u'_');
}
}  // namespace

bool Toon(QWidget& form) {
    form.show();
    const QDeadlineTimer deadline(kToonMs);
    bool actief = false;
    while (!actief && form.isVisible() && !deadline.hasExpired()) {
        form.raise();
        form.activateWindow();
        // Waits a second at most, or what is left of the limit: with 400 ms to go, 400 ms. Then
        // the window is raised again.
        actief = QTest::qWaitForWindowActive(&form, int(std::min<qint64>(kOpnieuwMs, deadline.remainingTime())));
    }
    if (actief) Schermafdruk(form, PlaatjeNaam(form));
    // A form that closed itself while it came up (one that only prints, say)
    // has been shown: what it did is for the test to check.
    return actief || !form.isVisible();
}

void Typ(QWidget* widget, const QString& text) {
    widget->setFocus();
    QTest::keyClicks(widget, text);
}

bool SchermafdrukGevraagd() { return !qEnvironmentVariableIsEmpty("VUDA_SCHERMAFDRUK"); }

void Schermafdruk(const QImage& picture, const QString& name) {
    if (!SchermafdrukGevraagd()) return;
    picture.save(QDir(qEnvironmentVariable("VUDA_SCHERMAFDRUK")).filePath(name + QStringLiteral(".png")));
}

void Schermafdruk(QWidget& widget, const QString& name) {
    if (!SchermafdrukGevraagd()) return;
    // Handles pending events first, so that changes still waiting in the queue get into the
    // picture.
    QApplication::processEvents();
    Schermafdruk(widget.grab().toImage(), name);
}

// `vraag` doesn't return while its box is open, so a timer, which fires in the box's own event
// loop, does the looking. `doe` must see to it that the box closes, or `vraag` keeps waiting. When
// no box appears, `doe` isn't called.
void BijVraag(const std::function<void()>& vraag, const std::function<void(QMessageBox& box)>& doe) {
    QTimer kijk;
    kijk.setInterval(20);
    QObject::connect(&kijk, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        // Stopped before `doe`, which may handle events itself: the timer would otherwise call it
        // again for the same box.
        kijk.stop();
        doe(*box);
    });
    kijk.start();
    vraag();
}

GetoondeVraag LeesVraag(const std::function<void()>& vraag, const QString& afdruk) {
    GetoondeVraag uit;
    BijVraag(vraag, [&](QMessageBox& b) {
        QMessageBox* box = &b;
        if (!afdruk.isEmpty()) Schermafdruk(*box, afdruk);
        uit.tekst = box->text();
        uit.maat = box->frameGeometry().size();
        for (QAbstractButton* b : box->buttons()) uit.knoppen << b->text().remove(u'&');
        // Read and pictured before it is closed. No goes before Abort when a box has both; with
        // neither the box is rejected.
        if (QAbstractButton* sluit = box->button(QMessageBox::No) ? box->button(QMessageBox::No) : box->button(QMessageBox::Abort))
            sluit->click();
        else
            box->reject();
    });
    return uit;
}

QStringList KnoppenVanVraag(const std::function<void()>& vraag, const QString& afdruk) { return LeesVraag(vraag, afdruk).knoppen; }

}  // namespace testsupport
