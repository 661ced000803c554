/*
 * Checks the program's dialogs in two ways. While a ui::Script is alive, messages, questions and
 * modal forms are recorded and answered by the script, so those tests never wait for a user. The
 * last test opens a real message box instead and works its buttons from a callback while the box
 * is up.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTranslator>

#include "platform/db/Errors.h"
#include "platform/ui/Dialogs.h"
#include "testsupport/Vormen.h"

TEST(Dialogs, ScriptRecordsMessagesAndGivesQueuedAnswers) {
    ui::Script script;
    script.Answer(ui::mrNo);
    EXPECT_FALSE(ui::Ask("Doorgaan?"));
    EXPECT_TRUE(ui::Ask("Nog eens?"));  // no queued answer: the first button, Yes
    ui::Warning("Deze duif is een duivin!");
    // Questions are recorded as well as warnings, so the two Ask calls take places 0 and 1 and the
    // warning is number 2.
    ASSERT_EQ(script.Messages().size(), 3u);
    EXPECT_EQ(script.Messages()[2].caption, "Veldrinax");
    EXPECT_EQ(script.Messages()[2].icon, ui::Icon::Stop);
}

TEST(Dialogs, GuardSwallowsAbortAndShowsOtherErrors) {
    ui::Script script;
    ui::Guard([] { db::Abort(); });
    EXPECT_TRUE(script.Log().empty());
    // The message shows the error's own text only; the file name given as third argument stays out
    // of it.
    ui::Guard([] { throw db::DbError(db::KeyViolation, "Sleutel bestaat al", "Duiven.db"); });
    ASSERT_EQ(script.Messages().size(), 1u);
    EXPECT_EQ(script.Messages()[0].text, "Sleutel bestaat al");
}

TEST(Dialogs, ModalHandlerIsMatchedByFormName) {
    ui::Script script;
    QDialog a, b;
    a.setObjectName("fmA");
    b.setObjectName("fmB");
    // Only "fmB" gets a handler: "fmA" falls back to mrCancel, yet is still logged.
    script.OnModal("fmB", [](QDialog*) { return int(ui::mrOk); });
    EXPECT_EQ(ui::ShowModal(&a), ui::mrCancel);
    EXPECT_EQ(ui::ShowModal(&b), ui::mrOk);
    EXPECT_EQ(script.Log()[0].text, "fmA");
}

// A message box with details, in the program's own words beside buttons in
// the program's own words: its details button reads "Details tonen..." and,
// once open, "Details verbergen...", whatever language Qt's catalogue speaks
// (it once read "Show Details..." or "Details einblenden..." beside Dutch
// buttons), and it is wide enough for either.
TEST(Dialogs, TheDetailsButtonSpeaksTheProgramsWordsInEveryLanguage) {
    // The empty name installs no catalogue, which leaves Qt's built-in English texts.
    for (const QString taal : {"", "de", "sk"}) {
        SCOPED_TRACE(taal.toStdString());
        QTranslator qt;
        if (!taal.isEmpty()) {
            // GTEST_SKIP returns from the whole test, so a missing catalogue also leaves the
            // languages after it untried.
            if (!qt.load("qtbase_" + taal, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
                GTEST_SKIP() << "Qt's catalogue qtbase_" << taal.toStdString() << " is not installed";
            QCoreApplication::installTranslator(&qt);
        }
        ui::MessageBoxSpec vraag;
        vraag.text = "Het terugzetten wacht.";
        vraag.buttons = ui::BtnRetry | ui::BtnAbort;
        vraag.buttonTexts = {{ui::BtnRetry, "Opnieuw proberen"}, {ui::BtnAbort, "Afbreken"}};
        // This button has the action role too, as Qt's details button does, so the search below
        // must tell them apart by text.
        vraag.ownButtons = {"Terugzetten opgeven"};
        vraag.details = {"Duiven.db: veranderd"};
        QStringList gelezen;
        bool breedGenoeg = true;
        // The call blocks until the box closes; the callback ends it by clicking Abort, which
        // gives the mrAbort expected here.
        testsupport::BijVraag([&] { EXPECT_EQ(ui::MessageBox(vraag), ui::mrAbort); },
                              [&](QMessageBox& box) {
                                  QAbstractButton* details = nullptr;
                                  for (QAbstractButton* b : box.buttons())
                                      if (box.buttonRole(b) == QMessageBox::ActionRole && b->text() != "Terugzetten opgeven")
                                          details = b;
                                  if (!details) {
                                      ADD_FAILURE() << "no details button";
                                      // The box must be closed on this path too, or the blocked
                                      // call would not return.
                                      box.button(QMessageBox::Abort)->click();
                                      return;
                                  }
                                  // Each round reads the text and then clicks, so the three
                                  // readings are closed, open and closed again.
                                  for (int klik = 0; klik < 3; ++klik) {
                                      gelezen << details->text();
                                      // Lets the layout settle after a change of text before the
                                      // width is measured.
                                      QCoreApplication::processEvents();
                                      const int nodig = details->fontMetrics().horizontalAdvance(details->text());
                                      breedGenoeg = breedGenoeg && details->width() > nodig;
                                      testsupport::Schermafdruk(box, QString("details-%1-%2").arg(taal).arg(klik));
                                      details->click();
                                  }
                                  box.button(QMessageBox::Abort)->click();
                              });
        QCoreApplication::removeTranslator(&qt);
        EXPECT_EQ(gelezen.join(u'|').toStdString(), "Details tonen...|Details verbergen...|Details tonen...");
        EXPECT_TRUE(breedGenoeg);
    }
}
