/*
 * Runs the printer settings dialog against preferences kept in memory and a PDF printer, so
 * neither stored settings nor paper are touched. Most tests go through Show, which sets up the
 * dialog for a kind of printout, lets a callback click in it and returns the modal result. The
 * checks then follow the choices outward: to the dialog's own getters, to the preferences and
 * their save count, and to the system printer on which a TPagina prints. Failures are read as
 * messages collected by the script.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "core/Pagina.h"
#include "core/PrintSettings.h"
#include "core/forms/PrintIns.h"
#include "core/forms/RadioGroup.h"
#include "platform/print/Printer/PrinterCanvas.h"
#include "platform/ui/Dialogs.h"
#include "testsupport/TempFolder.h"

namespace {

// Radio buttons and check boxes take a click on their mark, at the left.
void ClickMark(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2)); }

// Owns the preferences that the dialog reaches through a global pointer. TearDown destroys the
// dialog first, then clears that pointer, while prefs is still alive.
class PrintDialog : public ::testing::Test {
protected:
    core::MemoryPrintPreferences prefs;
    ui::Script script;
    std::unique_ptr<TfmPrinterInstellingen> fm;

    void SetUp() override {
        core::SetUserPrintPreferences(&prefs);
        // Must come before the dialog is built: a test expects the new dialog to stand on its PDF
        // entry.
        print::SystemPrinter().SelectPdf();   // never a real printer in a test
        fm = std::make_unique<TfmPrinterInstellingen>();
    }
    void TearDown() override {
        fm.reset();
        core::SetUserPrintPreferences(nullptr);
    }
    // Shows the dialog as the user sees it and lets `user` act on it.
    int Show(int kind, std::function<void(TfmPrinterInstellingen&)> user) {
        fm->Setup(kind);
        // The handler takes the place of the modal loop, and what it returns becomes ShowModal's
        // result. It has to show the dialog itself, since clicks need an exposed window.
        script.OnModal("fmPrinterInstellingen", [this, user](QDialog*) {
            fm->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(fm.get()));
            user(*fm);
            // A callback that leaves the dialog open ends as if the user had used the close box,
            // so the result is then not mrOk.
            if (fm->isVisible()) fm->close();
            return fm->result();
        });
        return ui::ShowModal(fm.get());
    }
    void ChoosePdf() {
        fm->cbPrinters->setCurrentIndex(fm->cbPrinters->count() - 1);
        // setCurrentIndex doesn't emit activated, which Qt keeps for a choice by the user, so the
        // signal is sent by hand.
        emit fm->cbPrinters->activated(fm->cbPrinters->count() - 1);
    }
};

}  // namespace

TEST_F(PrintDialog, OptionsShownPerKind) {
    struct Case { int kind; bool stand, font, lines, file, size; } cases[] = {
        {21, true, true, true, true, true},     {24, true, true, true, true, true},
        {10, false, true, true, true, false},   {7, false, true, false, true, false},
        {26, false, true, true, false, false},  {33, false, true, false, false, false},
        {36, false, false, false, true, false}, {8, false, false, false, false, false},
        {9, false, false, false, false, false},
    };
    for (const auto& c : cases) {
        // One dialog goes through all kinds, so options must come back as well as go: the lines
        // box disappears at kind 7 and returns at 26.
        fm->Setup(c.kind);
        EXPECT_EQ(!fm->rgAfdrukstand->isHidden(), c.stand) << c.kind;
        EXPECT_EQ(!fm->rgLettertype->isHidden(), c.font) << c.kind;
        EXPECT_EQ(!fm->cbTussenlijnen->isHidden(), c.lines) << c.kind;
        EXPECT_EQ(!fm->cbAfdrukkenNaarBestand->isHidden(), c.file) << c.kind;
        EXPECT_EQ(!fm->cbLetterGrootte->isHidden(), c.size) << c.kind;
        EXPECT_EQ(!fm->lbLetterGrootte->isHidden(), c.size) << c.kind;
        EXPECT_FALSE(fm->gbPrinter->isHidden());
        EXPECT_FALSE(fm->bbPrinten->isHidden());
    }
}

TEST_F(PrintDialog, PdfIsAlwaysOfferedAfterTheSystemPrinters) {
    ASSERT_GE(fm->cbPrinters->count(), 1);
    EXPECT_EQ(fm->cbPrinters->itemText(fm->cbPrinters->count() - 1), "PDF-bestand");
    EXPECT_EQ(fm->cbPrinters->currentIndex(), fm->cbPrinters->count() - 1);
}

TEST_F(PrintDialog, ChoicesAreKeptForTheRun) {
    const int r = Show(24, [](TfmPrinterInstellingen& d) {
        ClickMark(d.rgAfdrukstand->Item(1));
        d.cbLetterGrootte->setCurrentIndex(1);
        ClickMark(d.cbAfdrukkenNaarBestand);
        QTest::mouseClick(d.bbPrinten, Qt::LeftButton);
    });
    EXPECT_EQ(r, ui::mrOk);
    EXPECT_TRUE(fm->Liggend());
    EXPECT_EQ(fm->LetterGrootte(), 7);
    EXPECT_TRUE(fm->AfdrukkenNaarBestand());

    fm->Setup(8);   // hides them, resets nothing
    EXPECT_FALSE(fm->AfdrukkenNaarBestand());   // not offered for this kind
    // Kind 21 offers the option again, and the tick made under kind 24 counts once more.
    fm->Setup(21);
    EXPECT_EQ(fm->rgAfdrukstand->ItemIndex(), 1);
    EXPECT_TRUE(fm->Liggend());
    EXPECT_EQ(fm->LetterGrootte(), 7);
    EXPECT_TRUE(fm->AfdrukkenNaarBestand());
}

TEST_F(PrintDialog, FontAndLinesFollowTheOwnerSettingsAndAreSavedOnEveryClose) {
    // Set after the dialog was built, so the values must be picked up during Show and not in the
    // constructor.
    prefs.lettertype = 0;
    prefs.tussenlijnen = true;
    const int r = Show(10, [this](TfmPrinterInstellingen& d) {
        EXPECT_EQ(d.rgLettertype->ItemIndex(), 0);
        EXPECT_TRUE(d.cbTussenlijnen->isChecked());
        ClickMark(d.rgLettertype->Item(1));
        EXPECT_EQ(prefs.lettertype, 1);   // copied at once
        ClickMark(d.cbTussenlijnen);
        EXPECT_FALSE(prefs.tussenlijnen);
        // closed with the close box
    });
    EXPECT_NE(r, ui::mrOk);
    // Two changes but one save: a click only updates the preferences in memory, and closing saves
    // them, even without OK.
    EXPECT_EQ(prefs.saves, 1);
    EXPECT_EQ(prefs.GetPrintFont(), "Orator10 BT");

    // The next showing takes the owner settings' values again.
    prefs.lettertype = 0;
    // The dialog still had item 1 selected from the previous showing, so seeing 0 proves a fresh
    // read. Closing saves again although nothing was changed.
    Show(10, [](TfmPrinterInstellingen& d) { EXPECT_EQ(d.rgLettertype->ItemIndex(), 0); });
    EXPECT_EQ(prefs.saves, 2);
}

TEST_F(PrintDialog, SettingsThatCannotBeSavedKeepTheDialogOpen) {
    struct Failing : core::MemoryPrintPreferences {
        void SaveInstellingen() override { throw std::runtime_error("'x' is geen geldige integerwaarde"); }
    } failing;
    core::SetUserPrintPreferences(&failing);
    fm->Setup(36);
    fm->show();
    fm->close();
    // The exception doesn't escape from close(); it becomes one message and the close is refused.
    EXPECT_TRUE(fm->isVisible());
    ASSERT_EQ(script.Messages().size(), 1u);
    EXPECT_EQ(script.Messages()[0].text, "'x' is geen geldige integerwaarde");
    // Lets the second close succeed, and stops the global pointer from referring to the local
    // object after the test.
    core::SetUserPrintPreferences(&prefs);
    fm->close();
    EXPECT_FALSE(fm->isVisible());
}

TEST_F(PrintDialog, PdfAsksForTheFileAndAListPrintsThere) {
    testsupport::TempFolder folder;
    // Answers are used in order: the first click on print gets the empty name, the second gets the
    // path.
    script.AnswerFile("");   // first cancelled: the dialog stays open
    script.AnswerFile(folder.File("lijst"));
    const int r = Show(10, [this](TfmPrinterInstellingen& d) {
        ChoosePdf();
        QTest::mouseClick(d.bbPrinten, Qt::LeftButton);
        EXPECT_TRUE(d.isVisible());
        QTest::mouseClick(d.bbPrinten, Qt::LeftButton);
    });
    ASSERT_EQ(r, ui::mrOk);
    // The name was given without an extension, so "lijst" has to arrive at the printer as
    // "lijst.pdf".
    EXPECT_EQ(print::SystemPrinter().PdfFile(), folder.File("lijst.pdf"));

    // Guard turns an exception into a message, so the empty message list below is what shows that
    // the job ran without error.
    ui::Guard([] {
        core::TPagina p(0, 1, 9, 1);
        p.SetKolom(1, 10, "Ring", "", false);
        p.BeginDoc();
        p.PrintKop();
        p.SetCel(1, "NL-24-1");
        p.PrintRegel();
        p.EndDoc();
    });
    EXPECT_TRUE(script.Messages().empty());
    EXPECT_TRUE(QFile::exists(folder.File("lijst.pdf")));
}

TEST_F(PrintDialog, PdfThatCannotBeWrittenEndsTheJobWithAMessage) {
    testsupport::TempFolder folder;
    // The folder is never created. The dialog still accepts the name and returns mrOk; the failure
    // only comes when the job begins.
    const QString file = folder.File("bestaat-niet/lijst.pdf");
    script.AnswerFile(file);
    ASSERT_EQ(Show(10, [this](TfmPrinterInstellingen& d) {
                  ChoosePdf();
                  QTest::mouseClick(d.bbPrinten, Qt::LeftButton);
              }),
              ui::mrOk);
    bool printed = false;
    ui::Guard([&] {
        core::TPagina p(0, 1, 9, 1);
        p.BeginDoc();
        // Reached only if BeginDoc returns. Its exception skips this line and ends in Guard, which
        // shows the message with the Stop icon.
        printed = true;
    });
    EXPECT_FALSE(printed);
    ASSERT_EQ(script.Messages().size(), 1u);
    EXPECT_EQ(script.Messages()[0].text, "Het bestand kan niet worden geschreven (de map bestaat niet):\n" + QDir::toNativeSeparators(file));
    EXPECT_EQ(script.Messages()[0].icon, ui::Icon::Stop);
    EXPECT_FALSE(QFile::exists(file));
}
