/*
 * Checks the list viewer and the layout dialog, both made by the fixture. The viewer must show
 * what a caller hands it, print what its edit holds at that moment, and flow long lists into
 * columns and pages. The layout dialog must store its settings on OK alone, under keys that differ
 * per mode, so that the lists keep separate layouts.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFrame>
#include <QLineEdit>

#include "lists/forms/tests/LijstVormFixture.h"

// ---- The list viewer ------------------------------------------------------------

TEST_F(LijstVormFixture, ViewerShowsTheCallersTextAndPrintsWhatItHolds) {
    TfmLijstenScherm& v = *fmLijstenScherm;
    auto g = VangViewer();
    // This is the viewer's own Toon, which runs it as a modal dialog, so the handler must already
    // be waiting. The Toon(v) further down belongs to the fixture.
    v.Toon("NL-23-1", "regel 1\nregel 2", false);
    EXPECT_TRUE(g->gezien);
    EXPECT_EQ(g->caption, "NL-23-1");
    EXPECT_EQ(g->tekst, "regel 1\nregel 2");
    EXPECT_FALSE(g->afdrukken);
    // The next caller that wants the print button gets it.
    g = VangViewer();
    // The window is used again, so the button hidden by the first call must come back.
    v.Toon("Selectie op duifcode", "x", true);
    EXPECT_TRUE(g->afdrukken);

    Toon(v);
    Schermafdruk(v, "fmLijstenScherm");
    EXPECT_EQ(v.RichEdit1->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_FALSE(v.RichEdit1->isReadOnly());
    // What the user typed is printed.
    v.RichEdit1->setPlainText("Eerste regel\nGetypte regel");
    int bladen = 0;
    const QString pdf = PrintNaarPdf(v.bbAfdrukken, "viewer", &bladen);
    EXPECT_EQ(bladen, 1);
    EXPECT_TRUE(pdf.contains("Eerste regel")) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains("Getypte regel")) << pdf.toStdString();
    // The print dialog offers the printer alone; cancelled, nothing prints.
    script->Clear();
    script->OnModal("fmPrinterInstellingen", [](QDialog*) {
        // isVisibleTo asks whether the box would show if the dialog did, so the answer does not
        // depend on the dialog being on screen.
        EXPECT_FALSE(fmPrinterInstellingen->cbAfdrukkenNaarBestand->isVisibleTo(fmPrinterInstellingen));
        return int(ui::mrCancel);
    });
    const QString pad = start.File("niet.pdf");
    // A new file name, so that its absence proves that nothing was printed.
    print::SystemPrinter().SetPdfFile(pad);
    QTest::mouseClick(v.bbAfdrukken, Qt::LeftButton);
    EXPECT_FALSE(QFile::exists(pad));
    v.hide();
}

TEST_F(LijstVormFixture, ViewerPrintsLongListsInColumnsOverPages) {
    QStringList regels;
    // The numbers have three digits, R001 to R187, so no line's text is part of another's.
    for (int i = 1; i <= 187; ++i) regels << QStringLiteral("R%1").arg(i, 3, 10, QChar('0'));
    fmLijstenScherm->RichEdit1->setPlainText(regels.join('\n'));
    const QString pdf = start.File("lang.pdf");
    print::SystemPrinter().SetPdfFile(pdf);
    // Called directly, without the print button and its dialog.
    fmLijstenScherm->PrintLijst();
    // The first page takes 186 lines, so 187 is the smallest count that needs a second.
    EXPECT_EQ(printtest::PdfPages(pdf), 2);
    // Page 1 holds 64 + 61 + 61 lines; R187 opens page 2.
    const QString tekst = printtest::PdfText(pdf);
    const qsizetype blad2 = tekst.indexOf(u'\f');
    // Without a page break indexOf gives -1, and left(-1) would return the whole text.
    ASSERT_GT(blad2, 0);
    EXPECT_TRUE(tekst.left(blad2).contains("R186"));
    EXPECT_TRUE(tekst.mid(blad2).contains("R187"));
}

// ---- The layout dialog ----------------------------------------------------------

TEST_F(LijstVormFixture, LayoutDialogSavesOnOkOnly) {
    TfmDfSelLayout& d = *fmDfSelLayout;
    EXPECT_EQ(d.windowTitle(), "Lijstlayout");
    // One index stands for the same field in chk, ed and pan.
    EXPECT_EQ(d.chk[20]->text(), "Aankoop ordenr");
    EXPECT_EQ(d.chk[16]->objectName(), "chkHoknr");
    EXPECT_EQ(d.ed[16]->objectName(), "edHoknr");
    EXPECT_EQ(d.pan[16]->objectName(), "panHoknr");
    // Opened for the young birds, changed and closed without OK: nothing saved.
    d.SetModus(1);
    script->OnModal("fmDfSelLayout", [](QDialog* dlg) {
        auto* l = static_cast<TfmDfSelLayout*>(dlg);
        // Changes the controls only; the stored keys checked below start with LayOutJng, the
        // prefix of mode 1.
        l->chk[3]->setChecked(true);
        l->edKoptekst->setText("Weg");
        return int(ui::mrCancel);
    });
    ui::ShowModal(&d);
    EXPECT_FALSE(Instellingen().ReadBool("LayOutJngRasCheck"));
    EXPECT_EQ(Instellingen().ReadString("LayOutJngKoptekst"), "");

    // The per-loft dialog: the standard layout, Vader moved above Geslacht,
    // a width typed, a bad width left, and OK.
    d.SetModus(2);
    Toon(d);
    Schermafdruk(d, "fmDfSelLayout");
    EXPECT_EQ(d.ed[22]->text(), "10");  // the per-loft store default
    QTest::mouseClick(d.btStandaardInstelling, Qt::LeftButton);
    EXPECT_EQ(d.ed[22]->text(), "20");
    // The click selects the field, and the arrow button then moves the selected one.
    QTest::mouseClick(d.pan[9], Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(d.Layout().Geselecteerd(), 9);
    QTest::mouseClick(d.spOmhoog, Qt::LeftButton);
    // Rows are 24 pixels apart and start at 7: place 8 is at 199 and place 9 at 223. The two
    // panels have changed places.
    EXPECT_EQ(d.pan[9]->y(), 8 * 24 + 7);
    EXPECT_EQ(d.pan[8]->y(), 9 * 24 + 7);
    d.ed[4]->clear();
    Typ(d.ed[4], "25");
    d.ed[10]->clear();
    Typ(d.ed[10], "x");
    d.edKoptekst->setFocus();  // leaving the width edit
    // Text that is not a number becomes 0 when the edit loses focus, and OK then stores that 0.
    EXPECT_EQ(d.ed[10]->text(), "0");
    Typ(d.edKoptekst, "Hok 3");
    QTest::mouseClick(d.bbOK, Qt::LeftButton);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    // The key names the field and the value its place: field 9 now stands at place 8.
    EXPECT_EQ(Instellingen().ReadInteger("LayOutDadPos09"), 8);
    EXPECT_EQ(Instellingen().ReadString("LayOutDadKleurLng"), "25");
    EXPECT_EQ(Instellingen().ReadString("LayOutDadMoederLng"), "0");
    EXPECT_TRUE(Instellingen().ReadBool("LayOutDadDuifcodesCheck"));
    EXPECT_EQ(Instellingen().ReadString("LayOutDadKoptekst"), "Hok 3");
    // Print columns are fewer than places, as fields that are switched off take none: place 8 is
    // column 4.
    EXPECT_EQ(d.GetAfdrukKolom(9), 4);
    EXPECT_EQ(d.GetAfdrukKolom(8), 5);
    // The list by code keeps its own layout.
    d.SetModus(0);
    // The dialog is not shown here, so the test loads the layout itself, and only then computes
    // the columns from it.
    d.LaadLayout();
    d.BerekenKolommen();
    EXPECT_EQ(d.GetAfdrukKolom(2), 2);
    EXPECT_EQ(d.GetKoptekst(), "");
}
