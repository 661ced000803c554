/*
 * Drives the pedigree form against a small pigeon table and checks its drawing, navigation,
 * dialogs, printing and picture saving. A test adds birds with Duif, puts the pigeon row on the
 * subject with Op, and then shows the form in a mode with Toon or calls a drawing method directly.
 * The form takes its subject from the current row, so Op comes before Toon. Dialogs are answered
 * from a script that is filled before the call that opens them. Positions number the ancestors: 1
 * is the subject, and the bird at n has its father at 2n and its mother at 2n + 1.
 */
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPushButton>
#include <QTest>

#include "pedigree/forms/SchermStamStart.h"
#include "pedigree/forms/SchermStam.h"
#include "pedigree/tests/StamboomDuif.h"
#include "pigeons/forms/tests/VormFixture.h"
#include "platform/db/Dataset.h"
#include "platform/print/ImageCanvas.h"
#include "platform/print/RecordingCanvas.h"
#include "testsupport/Beperkingen.h"
#include "testsupport/TempFolder.h"

namespace {

// Fill of a box whose bird is recorded as a parent but has no row of its own. Binnen reads back
// exact pixels, so this must equal the drawn colour to the last unit.
const QColor kGeldGroen(192, 220, 192);

// Owns the form under test, so a test body may close or reject it and still read its fields
// afterwards.
struct SchermStamTest : VormFixture {
    std::unique_ptr<TFrmSchermStam> scherm;

    // The tables are open and the owner is set before the form is constructed. The global
    // FrmSchermStam points at the same object, which lets code that opens the screen through the
    // global be checked through scherm.
    void SetUp() override {
        VormFixture::SetUp();
        Open({&dm->tbDuiven2, &dm->tbVluchten});
        Eigenaar("NL");
        scherm = std::make_unique<TFrmSchermStam>();
        FrmSchermStam = scherm.get();
    }
    // The pedigree picture of a hen without parents, 4 generations.
    QImage Afbeelding() {
        Duif(2020, "1", "", "", "V");
        Op(2020, "1");
        // 16 positions are four generations: 1 + 2 + 4 + 8 = 15 boxes, numbered 1 to 15.
        scherm->AantalPosities = 16;
        QImage beeld;
        scherm->DrawStamkaartAfbeelding(beeld);
        return beeld;
    }
    // The form goes first, while the base fixture's tables still exist. The hooks are static and
    // would otherwise carry over into the next test; a test that sets PrintOpties or
    // StamkaartOpties has to clear them itself.
    void TearDown() override {
        scherm.reset();
        TFrmSchermStam::BladerKeuzes = nullptr;
        TFrmSchermStam::NaamRasFokker = nullptr;
        VormFixture::TearDown();
    }

    // A bird "NL", year, ring, with parents as "year/ring".
    void Duif(int jaar, const QString& ring, const QString& vader = {}, const QString& moeder = {},
              const QString& geslacht = {}, const QString& codes = {}) {
        // Year 9999 stands for the young bird that has no ring yet: it gets organisation "99999"
        // and the name "Jonge duif". Ring "2" of 2018 becomes NL, 2018, "2" with the name "Naam
        // 2".
        VoegStamboomDuifToe(dm->tbDuiven, jaar, jaar == 9999 ? "99999" : "NL", ring,
                            jaar == 9999 ? "Jonge duif" : "Naam " + ring, vader, moeder, geslacht, codes);
    }
    // Finds the row by year, organisation and ring, in that order. A failed ASSERT in a helper
    // leaves only the helper, so the test itself runs on with the row wherever it was.
    void Op(int jaar, const QString& ring) {
        ASSERT_TRUE(dm->tbDuiven.FindKey({jaar, jaar == 9999 ? "99999" : "NL", ring}));
    }
    // The mode is set before the form is shown, so the first drawing and the visible buttons
    // already belong to it. It returns the fixture's one form, and a second call after close()
    // shows that same object again.
    TFrmSchermStam& Toon(int mode) {
        scherm->SetMode(TFrmSchermStam::Modus(mode));
        scherm->show();
        return *scherm;
    }
    QPoint Midden(int positie) { return scherm->VakRechthoek(positie).center(); }
    void Klik(int positie) { QTest::mouseClick(scherm->Image2, Qt::LeftButton, {}, Midden(positie)); }
    // Samples the fill 3 pixels in from the bottom right corner, clear of the border. The result
    // is the box colour as long as no text reaches that corner.
    QColor Binnen(int positie) {
        const QRect r = scherm->VakRechthoek(positie);
        return scherm->Tekening().pixelColor(r.right() - 3, r.bottom() - 3);
    }
    // Ring of the current pigeon row. Drawing looks up ancestors in the same table, so tests use
    // this to check that the row was put back.
    QString Huidig() { return dm->tbDuiven.FieldByName("DuifRing").AsString(); }
};

// Only rings 1 and 2 get rows. 2018/3 and 2015/4 exist merely as parent keys, which gives found
// boxes 1 and 2, missing boxes 3 and 4, and an empty box 6.
TEST_F(SchermStamTest, DrawsFoundMissingAndEmptyBoxes) {
    Duif(2020, "1", "2018/2", "2018/3", "M");
    Duif(2018, "2", "2015/4", "", "M");
    Op(2020, "1");
    TFrmSchermStam& f = Toon(3);
    EXPECT_EQ(f.windowTitle(), "Stamboom");
    EXPECT_TRUE(f.BBVader->isEnabled());
    EXPECT_FALSE(f.BBMoeder->isEnabled());  // the mother is recorded but missing
    EXPECT_FALSE(f.BBTerug->isEnabled());
    EXPECT_FALSE(f.BBPrint->isEnabled());  // no print menu yet
    EXPECT_TRUE(f.bbVorigeDuif->isVisibleTo(&f));
    EXPECT_FALSE(f.pnProForma->isVisibleTo(&f));
    EXPECT_EQ(Binnen(1), QColor(Qt::white));
    EXPECT_EQ(Binnen(2), QColor(Qt::white));
    EXPECT_EQ(Binnen(3), kGeldGroen);  // missing: money green
    EXPECT_EQ(Binnen(4), kGeldGroen);  // 2015/4 missing
    EXPECT_EQ(f.Stamboom.PosRing[3], "3");
    EXPECT_TRUE(f.Stamboom.Leeg(6));   // parents of a missing bird
    EXPECT_EQ(Huidig(), "1");          // back on the subject
    Schermafdruk(f, "stamboomscherm");
    f.close();
}

// The path is 1, father 2, his father 4, back to 2 and back to 1, with HistDiepte counting 1, 2,
// 3, 2, 1.
TEST_F(SchermStamTest, WalksUpAndBackAndClosesOnTheStartBird) {
    Duif(2020, "1", "2018/2", "2018/3");
    Duif(2018, "2", "2015/4", "");
    Duif(2018, "3");
    Duif(2015, "4");
    Op(2020, "1");
    TFrmSchermStam& f = Toon(6);
    QTest::mouseClick(f.BBVader, Qt::LeftButton);
    EXPECT_EQ(f.Stamboom.PosRing[1], "2");
    EXPECT_EQ(f.HistDiepte, 2);
    EXPECT_TRUE(f.BBTerug->isEnabled());
    QTest::mouseClick(f.BBVader, Qt::LeftButton);
    EXPECT_EQ(f.Stamboom.PosRing[1], "4");
    EXPECT_FALSE(f.BBVader->isEnabled());
    QTest::mouseClick(f.BBTerug, Qt::LeftButton);
    EXPECT_EQ(f.Stamboom.PosRing[1], "2");
    QTest::mouseClick(f.BBTerug, Qt::LeftButton);
    EXPECT_EQ(f.Stamboom.PosRing[1], "1");
    EXPECT_FALSE(f.BBTerug->isEnabled());
    // Called directly because the button is disabled here and would swallow a mouse click.
    f.BBTerugClick();  // at depth 1 only redraws
    EXPECT_EQ(f.HistDiepte, 1);
    QTest::mouseClick(f.BBMoeder, Qt::LeftButton);
    EXPECT_EQ(f.Stamboom.PosRing[1], "3");
    // The screen now shows the mother at depth 2, yet closing returns the pigeon row to the bird
    // it was opened on.
    f.reject();
    EXPECT_EQ(Huidig(), "1");
}

// A bird that is its own father gives an endless line upward, so only the depth limit ends it.
// Starting at depth 1, the first 98 of the 120 calls reach 99 and the other 22 leave it there.
TEST_F(SchermStamTest, OwnFatherStopsAtDepth99) {
    Duif(2020, "1", "2020/1", "");
    Op(2020, "1");
    TFrmSchermStam& f = Toon(6);
    for (int i = 0; i < 120; ++i) f.BBVaderClick();
    EXPECT_EQ(f.HistDiepte, 99);
    f.close();
}

TEST_F(SchermStamTest, ClickOpensFoundBirdAndAddsMissingAncestors) {
    Duif(2020, "1", "2018/2", "2018/3");
    Op(2020, "1");
    TFrmSchermStam& f = Toon(6);
    QStringList geopend;
    // Notes ring and sex of the row that is current when the pigeon form opens, then cancels that
    // form. A bird added just before stays in the table despite the cancel, as the count of three
    // below shows.
    auto bewerk = [&](QDialog*) {
        geopend << Huidig() + "/" + dm->tbDuiven.FieldByName("Geslacht").AsString();
        return int(ui::mrCancel);
    };
    // The subject: the pigeon form in edit mode.
    script->OnModal("fmStamOnd2", bewerk);
    // The click runs the modal form before it returns, which is why its handler is queued first.
    Klik(1);
    // The missing father: asked, added as a cock, then edited.
    script->Answer(ui::mrYes);
    script->OnModal("fmStamOnd2", bewerk);
    Klik(2);
    // The missing mother: No adds nothing; Yes adds a hen.
    script->Answer(ui::mrNo);
    Klik(3);
    script->Answer(ui::mrYes);
    script->OnModal("fmStamOnd2", bewerk);
    Klik(3);
    // An empty box, a border and a place beside the boxes.
    Klik(4);
    // Five pixels along the top edge is on the border itself, which does not count as inside the
    // box.
    QTest::mouseClick(f.Image2, Qt::LeftButton, {}, f.VakRechthoek(1).topLeft() + QPoint(5, 0));
    QTest::mouseClick(f.Image2, Qt::LeftButton, {}, QPoint(780, 300));
    // The subject was stored without a sex, hence "1/". The added parents got theirs from the box
    // clicked: father M, mother V. The last three clicks opened nothing.
    EXPECT_EQ(geopend, QStringList({"1/", "2/M", "3/V"}));
    // The key 2018, NL, 2 is shown as NL-18-2, with the year cut to two digits.
    const QString vraag = "Ringnummer NL-18-2\r\rToevoegen?";
    EXPECT_EQ(Meldingen(), QStringList({vraag, "Ringnummer NL-18-3\r\rToevoegen?",
                                        "Ringnummer NL-18-3\r\rToevoegen?", "Duif niet gevonden"}));
    EXPECT_EQ(script->Messages().front().caption, "Duif niet gevonden");
    EXPECT_EQ(AlleDuiven().size(), 3);
    EXPECT_EQ(Huidig(), "1");
    // The father's box has turned from green to white without reopening the screen, because he now
    // has a row.
    EXPECT_EQ(Binnen(2), QColor(Qt::white));
    f.close();
}

// Browsing stops at both ends of the file: previous on bird 1 stays on 1, and next on bird 2 stays
// on 2.
TEST_F(SchermStamTest, PreviousAndNextBirdOfThePigeonFile) {
    Duif(2020, "1");
    Duif(2020, "2");
    // tbDuiven2 is a second view of the pigeons that the browse buttons follow. It is refreshed
    // after the rows were added through tbDuiven, and tbDuiven is then put on the same bird.
    dm->tbDuiven2.Refresh();
    dm->tbDuiven2.First();
    dm->tbDuiven.GotoCurrent(dm->tbDuiven2);
    TFrmSchermStam& f = Toon(3);
    QTest::mouseClick(f.bbVorigeDuif, Qt::LeftButton);
    EXPECT_EQ(f.Stamboom.PosRing[1], "1");
    QTest::mouseClick(f.bbVolgendeDuif, Qt::LeftButton);
    EXPECT_EQ(f.Stamboom.PosRing[1], "2");
    QTest::mouseClick(f.BBVader, Qt::LeftButton);  // disabled: no father
    QTest::mouseClick(f.bbVolgendeDuif, Qt::LeftButton);
    QTest::mouseClick(f.bbVolgendeDuif, Qt::LeftButton);
    EXPECT_EQ(f.Stamboom.PosRing[1], "2");
    f.reject();
    // Browsing moves the start bird along, so closing leaves the row on 2. Walking up to a parent
    // does not do this.
    EXPECT_EQ(Huidig(), "2");
}

// A form opened from the screen that moves the pigeon row and closes: the
// screen becomes active again and restarts at the row that is now current.
TEST_F(SchermStamTest, LaterActivationRestartsAtTheCurrentRow) {
    Duif(2020, "1", "2018/2", "");
    Duif(2018, "2");
    Duif(2021, "5");
    Op(2020, "1");
    // The window that has the focus, waited for generously (the system may be busy).
    auto focus = [](QWidget& w) {
        // Use it on a window that has been shown: before that windowHandle() can be null and would
        // match a null focusWindow(). The wait ends as soon as the focus arrives, so 30000 ms is
        // only the upper limit.
        w.activateWindow();
        return QTest::qWaitFor([&w] { return QGuiApplication::focusWindow() == w.windowHandle(); }, 30000);
    };
    TFrmSchermStam& f = Toon(6);
    ASSERT_TRUE(focus(f));
    // Goes one step up first, so that the later depth of 1 proves the history was cleared and not
    // merely unused.
    QTest::mouseClick(f.BBVader, Qt::LeftButton);
    ASSERT_EQ(f.HistDiepte, 2);
    ASSERT_EQ(f.Stamboom.PosRing[1], "2");

    QDialog ander(&f);
    ander.show();
    ASSERT_TRUE(focus(ander));
    // Moves the row while the other window has the focus. The screen does not follow until it
    // becomes active again.
    Op(2021, "5");
    ander.close();
    ASSERT_TRUE(focus(f));
    EXPECT_EQ(f.Stamboom.PosRing[1], "5");
    EXPECT_EQ(f.HistDiepte, 1);
    EXPECT_FALSE(f.BBTerug->isEnabled());
    EXPECT_FALSE(f.BBVader->isEnabled());
    f.reject();
    // Bird 5 has become the start bird, so closing no longer returns to bird 1.
    EXPECT_EQ(Huidig(), "5");
}

// The cocks are 10 with code A, 12 with code B and 13 without a code, and 11 is the only hen. The
// young bird starts without parents, and browsing fills boxes 2 and 3.
TEST_F(SchermStamTest, ProFormaBrowsesCandidatesOfTheRightSex) {
    Duif(2019, "10", "", "", "M", "A");
    Duif(2019, "11", "", "", "V");
    Duif(2019, "12", "", "", "M", "B");
    Duif(2019, "13", "", "", "M", "");
    Duif(9999, "9999999");
    Op(9999, "9999999");
    TFrmSchermStam& f = Toon(5);
    EXPECT_TRUE(f.pnProForma->isVisibleTo(&f));
    EXPECT_FALSE(f.bbSelecterenKoppel->isVisibleTo(&f));
    EXPECT_FALSE(f.bbInstellingen->isEnabled());
    EXPECT_EQ(Binnen(1), QColor(Qt::white));
    QTest::mouseClick(f.bbVolgendeDoffer, Qt::LeftButton);
    EXPECT_EQ(f.Stamboom.PosRing[2], "10");  // the first cock counts too
    QTest::mouseClick(f.bbVolgendeDoffer, Qt::LeftButton);
    EXPECT_EQ(f.Stamboom.PosRing[2], "12");  // the hen is skipped
    QTest::mouseClick(f.bbVorigeDoffer, Qt::LeftButton);
    EXPECT_EQ(f.Stamboom.PosRing[2], "10");
    // With a chosen code: only birds carrying it.
    TFrmSchermStam::BladerKeuzes = [](int) { return QStringList({"B - Blauw", "", ""}); };
    QTest::mouseClick(f.bbVolgendeDoffer, Qt::LeftButton);
    EXPECT_EQ(f.Stamboom.PosRing[2], "12");
    QTest::mouseClick(f.bbVolgendeDoffer, Qt::LeftButton);
    EXPECT_EQ(f.Stamboom.PosRing[2], "12");  // nothing further: the parent stays
    EXPECT_EQ(Meldingen(), QStringList({"Einde gegevens"}));
    TFrmSchermStam::BladerKeuzes = nullptr;
    QTest::mouseClick(f.bbVolgendeDuivin, Qt::LeftButton);
    EXPECT_EQ(f.Stamboom.PosRing[3], "11");
    // The parents browsed to are stored in the young bird's own record, not just drawn. The row is
    // looked up again so the check does not depend on where browsing left it.
    dm->tbDuiven.FindKey({9999, "99999", "9999999"});
    EXPECT_EQ(dm->tbDuiven.FieldByName("VaderRing").AsString(), "12");
    EXPECT_EQ(dm->tbDuiven.FieldByName("MoederRing").AsString(), "11");
    f.close();
}

// The select button ends the dialog with Accepted, which the caller can tell apart from an
// ordinary close. The previous button is hidden in this mode.
TEST_F(SchermStamTest, PairModeSelectsWithOk) {
    Duif(9999, "9999999");
    Op(9999, "9999999");
    TFrmSchermStam& f = Toon(4);
    EXPECT_TRUE(f.bbSelecterenKoppel->isVisibleTo(&f));
    EXPECT_FALSE(f.bbVorigeDuif->isVisibleTo(&f));
    QTest::mouseClick(f.bbSelecterenKoppel, Qt::LeftButton);
    EXPECT_EQ(f.result(), QDialog::Accepted);
}

TEST_F(SchermStamTest, PigeonFileButtonOpensTheScreenOnTheSelectedBird) {
    // With an empty table the function reports it and returns before the screen is opened, so no
    // modal handler is needed yet.
    pedigree::ToonStamboomVanDuiven(nullptr);
    EXPECT_EQ(Meldingen(), QStringList({"Geen duiven gevonden"}));
    Duif(2020, "1");
    Duif(2020, "2");
    dm->tbDuiven2.Refresh();
    // The two tables are deliberately on different birds, tbDuiven2 on 2 and tbDuiven on 1. Seeing
    // "2" proves that the selection in tbDuiven2 decides.
    dm->tbDuiven2.Last();
    dm->tbDuiven.First();
    QString getoond;
    bool vorigeZichtbaar = false;
    script->OnModal("FrmSchermStam", [&](QDialog* d) {
        // The handler stands in for the modal loop, so it shows the form itself. The values are
        // copied out before close() and checked after the call.
        d->show();
        getoond = scherm->Stamboom.PosRing[1];
        vorigeZichtbaar = scherm->bbVorigeDuif->isVisibleTo(scherm.get());
        d->close();
        return 0;
    });
    pedigree::ToonStamboomVanDuiven(nullptr);
    EXPECT_EQ(getoond, "2");
    EXPECT_TRUE(vorigeZichtbaar);
}

TEST_F(SchermStamTest, InbreedingLinesOfSevenGenerations) {
    // Father and mother are full siblings.
    Duif(2020, "1", "2018/2", "2018/3");
    Duif(2018, "2", "2015/4", "2015/5");
    Duif(2018, "3", "2015/4", "2015/5");
    Duif(2015, "4");
    Duif(2015, "5");
    Op(2020, "1");
    // The form is not shown here, so the start bird is set by hand before the calculation.
    scherm->SetStartDuif();
    // 128 is 2 to the 7th: positions 1 to 127 cover seven generations.
    scherm->SetAantalPosities(128);
    scherm->CalcInteeltlijnen();
    EXPECT_EQ(scherm->InteeltLijn[4], 1);
    EXPECT_EQ(scherm->InteeltLijn[6], 1);
    EXPECT_EQ(scherm->InteeltLijn[5], 2);
    EXPECT_EQ(scherm->InteeltLijn[2], 0);
    EXPECT_EQ(scherm->InteeltKleur[16], QColor(192, 192, 192));
    EXPECT_EQ(Huidig(), "1");
    EXPECT_TRUE(Meldingen().isEmpty());
}

TEST_F(SchermStamTest, SmallPhotoKeepsItsProportions) {
    QImage hoog(40, 80, QImage::Format_RGB32);
    hoog.fill(Qt::red);
    ASSERT_TRUE(hoog.save("hoog.bmp"));
    Duif(2020, "1");
    Duif(2020, "2");
    dm->tbDuiven.FindKey({2020, "NL", "1"});
    dm->tbDuiven.Edit();
    dm->tbDuiven.FieldByName("Afbeelding").SetAsString("hoog.bmp");
    dm->tbDuiven.Post();
    TFrmSchermStam& f = Toon(6);
    EXPECT_EQ(f.imDuifFotoKlein->toolTip(), "Klik voor vergroting");
    // The height fills the 65 pixel frame. The left edge is 7 + (65 - 33) / 2 = 23.
    EXPECT_EQ(f.pnFoto->geometry(), QRect(23, 7, 33, 65));  // 40 * 65 / 80 = 32.5 -> 33, centred
    EXPECT_FALSE(f.imDuifFotoKlein->pixmap().isNull());
    f.close();
    // The same form is shown again on a bird whose photo file does not exist. The first photo must
    // be gone and the panel back at its full 65 by 65, with the missing name in the tooltip.
    dm->tbDuiven.FindKey({2020, "NL", "2"});
    dm->tbDuiven.Edit();
    dm->tbDuiven.FieldByName("Afbeelding").SetAsString("weg.jpg");
    dm->tbDuiven.Post();
    Toon(6);
    EXPECT_EQ(f.imDuifFotoKlein->toolTip(), "Foto niet gevonden: weg.jpg");
    EXPECT_TRUE(f.imDuifFotoKlein->pixmap().isNull());
    EXPECT_EQ(f.pnFoto->geometry(), QRect(7, 7, 65, 65));
    f.close();
}

TEST_F(SchermStamTest, HoverOverFoundBoxesAndResultsSummary) {
    Duif(2020, "1", "2018/2", "");
    Open({&dm->tbPrestats});
    db::Dataset& v = dm->tbVluchten;
    v.Insert();
    v.FieldByName("Vluchtdatum").SetAsDate(QDate(2021, 5, 1));
    v.FieldByName("Vluchtcode").SetAsString("A");
    v.FieldByName("Losplaats").SetAsString("Ver");
    v.FieldByName("Afstand").SetAsFloat(300);
    v.FieldByName("AantalDuiven(1)").SetAsInteger(100);
    v.Post();
    // Date and code link this result to the flight entered above. The row holds prize 3, yet the
    // summary counts one flight and zero prizes, as no level counts here.
    Put(dm->tbPrestats, {{"DuifJaar", "2020"}, {"DuifOrgan", "NL"}, {"DuifRing", "1"}, {"Vluchtdatum", "01-05-2021"},
                         {"Vluchtcode", "A"}, {"Prijs(1)", "3"}});
    // Without the owner form no level counts: the result is a flight without a prize.
    TFrmSchermStam::NaamRasFokker = [] { return 3; };
    Op(2020, "1");
    TFrmSchermStam& f = Toon(6);
    EXPECT_EQ(f.BestePrestatie.PrestatieSamenvatting, "Prijs 1/0 (=0%)");  // the subject, the only bird found
    // The handler gets the point directly, so the check does not depend on where the real pointer
    // is.
    f.Image2MouseMove(Midden(1));
    EXPECT_EQ(f.HuidigePos, 1);
    EXPECT_EQ(f.Image2->cursor().shape(), Qt::PointingHandCursor);
    f.Image2MouseMove(Midden(2));  // recorded but missing
    EXPECT_EQ(f.Image2->cursor().shape(), Qt::ArrowCursor);
    f.close();
}

// Draws two boxes without a whole page, so the state that page drawing would set up is filled in
// by hand: canvas, scale and left margin.
TEST_F(SchermStamTest, PrintedBoxReadsTheBirdFromThePigeonTable) {
    Duif(2020, "1", "2018/2", "", "V");
    dm->tbDuiven.FindKey({2020, "NL", "1"});
    dm->tbDuiven.Edit();
    dm->tbDuiven.FieldByName("Notities").SetAsString("eerste\r\ntweede");
    dm->tbDuiven.FieldByName("Opmerkingen").SetAsString("Goede vlieger");
    dm->tbDuiven.Post();
    print::RecordingCanvas canvas;
    scherm->PrintCanvas = &canvas;
    scherm->PixelsPerMmX = scherm->PixelsPerMmY = 10;
    scherm->MargeLinksPx = 50;
    TFrmSchermStam::PrintOpties = [] {
        pedigree::VakPrintOpties o;
        o.opmerking = true;
        return o;
    };
    // DrawVakPrint is not given the position, so HuidigePos has to be set before each call.
    scherm->HuidigePos = 1;
    scherm->DrawVakPrint(100, 100, 1, "1", 2020, "NL", 400);
    scherm->HuidigePos = 2;
    scherm->DrawVakPrint(100, 600, 0, "2", 2018, "NL", 400);
    // Cleared before the checks, because a failing ASSERT leaves the test at once and the static
    // hook would stay set.
    TFrmSchermStam::PrintOpties = nullptr;
    QStringList teksten;
    for (const auto& r : canvas.Ops(print::Recorded::Text)) teksten << r.text.trimmed();
    EXPECT_TRUE(teksten.contains("Goede vlieger"));
    EXPECT_TRUE(teksten.contains("NL-18-2"));  // the missing father: ring only
    // The left margin is added to the given x: 100 + 50 = 150.
    EXPECT_EQ(canvas.Ops(print::Recorded::Rectangle).front().x1, 150);
    ASSERT_EQ(scherm->NotitiesLijst.size(), 4);
    // The notes are split at the line break into two entries, between one entry before them and
    // one after, which makes four.
    EXPECT_EQ(scherm->NotitiesLijst.mid(1, 2), QStringList({"eerste", "tweede"}));
    EXPECT_EQ(scherm->GetNotitiesTekst().right(4), "==\r\n");
    scherm->DrawPaginanummer(3);
    EXPECT_EQ(canvas.Ops(print::Recorded::Text).back().text, QString(45, ' ') + "- 3 -");
    EXPECT_EQ(canvas.Ops(print::Recorded::Text).back().x1, 150);
    scherm->PrintCanvas = nullptr;
}

}  // namespace

namespace {

// A whole 4-generation page: heading, a box per drawn position, the father's
// missing branch, the footer, and the pigeon table back on the subject.
TEST_F(SchermStamTest, PrintedPageOfFourGenerations) {
    Duif(2018, "2", "2016/4", "2016/5", "M");
    Duif(2016, "4", "", "", "M");
    Duif(2020, "1", "2018/2", "2018/3", "V");
    Op(2020, "1");
    print::RecordingCanvas canvas;
    scherm->PrintCanvas = &canvas;
    // The page is 196 by 290 mm on 816 by 1172 pixels, so about 4.163 pixels per mm across and
    // 4.041 down.
    scherm->PixelsPerMmX = 816.0 / 196;
    scherm->PixelsPerMmY = 1172.0 / 290;
    scherm->AantalPosities = 16;
    // The margin is in centimetres: 2 becomes 20 mm, or about 83.27 pixels.
    scherm->PagInst.lMarge = 2;
    TFrmSchermStam::StamkaartOpties = [] {
        pedigree::StamkaartKeuzes k;
        k.layout = pedigree::StamLayout::Gen4;
        k.kopKleur = Qt::red;
        return k;
    };
    scherm->DrawStamkaart();
    TFrmSchermStam::StamkaartOpties = nullptr;
    if (testsupport::SchermafdrukGevraagd()) {
        QImage beeld(816, 1172, QImage::Format_RGB32);
        beeld.fill(Qt::white);
        // Drawn through a second canvas, so the operations recorded in canvas for the checks below
        // stay as they were.
        print::ImageCanvas ic(beeld);
        scherm->PrintCanvas = &ic;
        scherm->DrawStamkaart();
        testsupport::Schermafdruk(beeld, "stamkaart");
    }
    // The form lives on until TearDown, while both canvases are local, so the pointer is taken off
    // first.
    scherm->PrintCanvas = nullptr;

    const auto kop = canvas.Ops(print::Recorded::Text).front();
    EXPECT_TRUE(kop.text.contains("1")) << kop.text.toStdString();
    EXPECT_EQ(kop.font.color, QColor(Qt::red));
    EXPECT_EQ(kop.x1, int(50 * scherm->PixelsPerMmX + 20 * scherm->PixelsPerMmX));   // 2 cm left margin
    EXPECT_EQ(Huidig(), "1");
    EXPECT_EQ(scherm->Stamboom.PosGevonden[1], 1);
    EXPECT_EQ(scherm->Stamboom.PosGevonden[2], 1);
    EXPECT_EQ(scherm->Stamboom.PosGevonden[3], 0);   // the mother is not in the table
    // The father of a missing mother cannot be looked up. His ring is then a single space, not an
    // empty string.
    EXPECT_EQ(scherm->Stamboom.PosRing[6], " ");
    // the footer comes after every position, at the same place
    int voet = 0;
    for (const auto& t : canvas.Ops(print::Recorded::Text))
        if (t.text.contains("Afgedrukt met Veldrinax")) {
            ++voet;
            // 282 mm times 4.0414 is 1139.67, cut to pixel 1139.
            EXPECT_EQ(t.y1, int(282 * scherm->PixelsPerMmY));
        }
    // One footer for each of the positions 1 to 15, so the same text is drawn 15 times on one
    // page.
    EXPECT_EQ(voet, 15);
    // the subject's box moved by the margin
    const auto rechthoeken = canvas.Ops(print::Recorded::Rectangle);
    ASSERT_FALSE(rechthoeken.empty());
    // The box position is cut to whole pixels before the margin is added: int(10.82) = 10, and 10
    // + 83.27 gives 93. Cutting only once at the end would give 94.
    EXPECT_EQ(rechthoeken.front().x1, int(int(2.6 * scherm->PixelsPerMmX) + 20 * scherm->PixelsPerMmX));
}

}  // namespace

namespace {

// The file type chosen in the save dialog decides the format, and the name
// gets that type's extension: a typed picture extension of another type
// gives way to it, any other name gets it appended. The format is read back
// from the file's first bytes ("BM" a bitmap, FF D8 a JPEG).
TEST_F(SchermStamTest, TheChosenFileTypeDecidesFormatAndExtension) {
    const QImage beeld = Afbeelding();
    const QString jpg = QStringLiteral("JPG (*.jpg)"), bmp = QStringLiteral("BMP (*.bmp)");
    // "hok.BMP" and "hok.JPEG" already carry an extension of the chosen type and keep their
    // spelling. ".2024" is no picture extension, so ".jpg" is added after it.
    const struct {
        QString getypt, type, bestand;
        QByteArray begin;
    } gevallen[] = {
        {"Veldrinax_NL-20-1_4gen", bmp, "Veldrinax_NL-20-1_4gen.bmp", "BM"},
        {"Veldrinax_NL-20-1_4gen", jpg, "Veldrinax_NL-20-1_4gen.jpg", "\xFF\xD8"},
        {"x.png", jpg, "x.jpg", "\xFF\xD8"},
        {"y.png", bmp, "y.bmp", "BM"},
        {"kaart.jpg", bmp, "kaart.bmp", "BM"},
        {"plaat.bmp", jpg, "plaat.jpg", "\xFF\xD8"},
        {"hok.BMP", bmp, "hok.BMP", "BM"},
        {"hok.JPEG", jpg, "hok.JPEG", "\xFF\xD8"},
        {"seizoen.2024", jpg, "seizoen.2024.jpg", "\xFF\xD8"},
    };
    for (const auto& g : gevallen) {
        SCOPED_TRACE((g.getypt + " " + g.type).toStdString());
        // Emptied in each round, so a log of exactly one entry means that the file dialog was the
        // only one shown.
        script->Clear();
        script->AnswerFile(g.getypt, g.type);
        EXPECT_TRUE(scherm->SaveStamkaartAfbeelding(beeld, pedigree::StamLayout::Gen4));
        ASSERT_EQ(script->Log().size(), 1u);
        EXPECT_EQ(script->Log()[0].text, "JPG (*.jpg);;BMP (*.bmp)");
        QFile f(g.bestand);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.read(2), g.begin);
        f.close();
        EXPECT_EQ(QImage(g.bestand).size(), QSize(816, 1172));
        // Removed before the folder is listed, so whatever the listing still finds is a stray
        // file.
        QFile::remove(g.bestand);
        // Nothing else was written beside it.
        EXPECT_TRUE(QDir().entryList({"*.jpg", "*.bmp", "*.png", "*.JPEG", "*.BMP", "*.2024"}, QDir::Files).isEmpty());
    }
}

// The save dialog asks about the name it returns; when the extension is then
// added or replaced, an existing file of the final name is asked about in
// the dialog's own words, and "Nee" saves nothing and leaves it as it was.
TEST_F(SchermStamTest, AnExistingFileOfTheFinalNameIsReplacedOnlyAfterYes) {
    const QImage beeld = Afbeelding();
    const QString jpg = QStringLiteral("JPG (*.jpg)"), bmp = QStringLiteral("BMP (*.bmp)");
    const QByteArray oud = "oude inhoud";
    const struct {
        QString getypt, type, bestand;
        bool vraag;   // the final name differs from the dialog's
        QByteArray begin;
    } gevallen[] = {
        {"x.png", jpg, "x.jpg", true, "\xFF\xD8"},
        {"kaart", bmp, "kaart.bmp", true, "BM"},
        {"plaat.jpg", bmp, "plaat.bmp", true, "BM"},
        // The dialog gave the final name itself and has asked already.
        {"hok.jpg", jpg, "hok.jpg", false, "\xFF\xD8"},
    };
    for (const auto& g : gevallen)
        for (const int antwoord : {int(ui::mrNo), int(ui::mrYes)}) {
            SCOPED_TRACE((g.getypt + " " + g.type + (antwoord == ui::mrYes ? " Ja" : " Nee")).toStdString());
            {
                QFile f(g.bestand);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
                f.write(oud);
            }
            script->Clear();
            script->AnswerFile(g.getypt, g.type);
            // An answer is queued only where a question is expected. For "hok.jpg" both rounds
            // therefore do the same: save without asking.
            if (g.vraag) script->Answer(antwoord);
            const bool opgeslagen = scherm->SaveStamkaartAfbeelding(beeld, pedigree::StamLayout::Gen4);
            QFile f(g.bestand);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            const QByteArray inhoud = f.readAll();
            if (!g.vraag) {
                EXPECT_TRUE(script->Messages().empty());
                EXPECT_TRUE(opgeslagen);
                EXPECT_TRUE(inhoud.startsWith(g.begin));
                continue;
            }
            ASSERT_EQ(script->Messages().size(), 1u);
            const ui::Shown vraag = script->Messages()[0];
            EXPECT_EQ(vraag.text, g.bestand + " bestaat al.\rWilt u het vervangen?");
            EXPECT_EQ(vraag.caption, "Opslaan als");
            EXPECT_EQ(vraag.icon, ui::Icon::Warning);
            EXPECT_EQ(vraag.buttons, ui::BtnYes | ui::BtnNo);
            EXPECT_EQ(opgeslagen, antwoord == ui::mrYes);
            if (antwoord == ui::mrYes) {
                EXPECT_TRUE(inhoud.startsWith(g.begin));
            } else {
                EXPECT_EQ(inhoud, oud);
            }
            // The name the dialog gave is never written.
            EXPECT_FALSE(QFileInfo::exists(g.getypt) && g.getypt != g.bestand);
        }
}

// A picture saved over an earlier one that cannot be written whole (the
// disk fills up) leaves the earlier picture byte for byte and nothing
// beside it, and the warning names the file and the cause.
TEST_F(SchermStamTest, APictureThatCannotBeWrittenWholeLeavesTheEarlierOne) {
    const QImage beeld = Afbeelding();
    for (const QString& type : {QStringLiteral("JPG (*.jpg)"), QStringLiteral("BMP (*.bmp)")}) {
        SCOPED_TRACE(type.toStdString());
        // The name already has the chosen type's extension, so no replace question comes and the
        // single message checked below is the warning.
        const QString bestand = type.startsWith(u'J') ? "kaart.jpg" : "kaart.bmp";
        QImage vorige(40, 30, QImage::Format_RGB32);
        vorige.fill(Qt::blue);
        ASSERT_TRUE(vorige.save(bestand));
        const QByteArray oud = testsupport::ReadFile(bestand);
        // Hidden files are listed too, so a temporary file left under a hidden name would also be
        // noticed.
        const QStringList ervoor = QDir().entryList(QDir::Files | QDir::Hidden);
        script->Clear();
        script->AnswerFile(bestand, type);
        // Starts as true, so the false checked below can only come from the save.
        bool opgeslagen = true;
        {
            // The earlier picture is just 40 by 30, so its size plus 100 bytes is far too little
            // for one of 816 by 1172. The limit ends with the block, before the files are read
            // back.
            testsupport::DiskFull vol(oud.size() + 100);
            opgeslagen = scherm->SaveStamkaartAfbeelding(beeld, pedigree::StamLayout::Gen4);
        }
        EXPECT_FALSE(opgeslagen);
        EXPECT_EQ(testsupport::ReadFile(bestand), oud);
        EXPECT_EQ(QDir().entryList(QDir::Files | QDir::Hidden), ervoor);
        ASSERT_EQ(script->Messages().size(), 1u);
        EXPECT_EQ(script->Messages()[0].text, "Kan het bestand " + bestand + " niet schrijven (de schijf is vol).");
        QFile::remove(bestand);
    }
}

// The pedigree picture is drawn at the picture's scale and saved as JPEG or
// bitmap under the chosen name; a cancelled dialog or a folder that does not
// exist saves nothing.
TEST_F(SchermStamTest, PedigreePictureIsSavedAsJpegOrBitmap) {
    const QImage beeld = Afbeelding();
    EXPECT_EQ(beeld.size(), QSize(816, 1172));
    // Drawing the picture sets its own canvas for the time it needs and takes it off again. The
    // scale it chose, 816 / 196 = 4.1633, remains.
    EXPECT_EQ(scherm->PrintCanvas, nullptr);
    EXPECT_NEAR(scherm->PixelsPerMmX, 4.1633, 1e-4);

    // No file type is given here, and the result is a JPEG. The next name shows that a typed
    // ".BMP" then selects a bitmap.
    script->AnswerFile("kaart");
    EXPECT_TRUE(scherm->SaveStamkaartAfbeelding(beeld, pedigree::StamLayout::Gen4));
    QImage jpg("kaart.jpg", "JPG");
    EXPECT_EQ(jpg.size(), QSize(816, 1172));

    script->AnswerFile("kaart.BMP");
    EXPECT_TRUE(scherm->SaveStamkaartAfbeelding(beeld, pedigree::StamLayout::Gen4));
    EXPECT_EQ(QImage("kaart.BMP", "BMP").size(), QSize(816, 1172));

    script->AnswerFile("");
    EXPECT_FALSE(scherm->SaveStamkaartAfbeelding(beeld, pedigree::StamLayout::Gen4));
    // Cancelling returns false without a message, while a folder that does not exist does give
    // one.
    EXPECT_TRUE(script->Messages().empty());

    script->AnswerFile("geen_map/kaart");
    EXPECT_FALSE(scherm->SaveStamkaartAfbeelding(beeld, pedigree::StamLayout::Gen4));
    ASSERT_EQ(script->Messages().size(), 1u);
    // The message names the file with its extension added, not the name as typed.
    EXPECT_TRUE(script->Messages().front().text.contains("geen_map/kaart.jpg"));
}

}  // namespace

namespace {

// Photo slots on a 4-generation page: slot 1 at the top left with its name,
// slot 2 missing is reported with its path and left out.
TEST_F(SchermStamTest, PhotoSlotsOnThePrintedPage) {
    Duif(2020, "1", "", "", "V");
    Op(2020, "1");
    QImage foto(300, 300, QImage::Format_RGB32);
    foto.fill(Qt::darkCyan);
    ASSERT_TRUE(foto.save("slot1.jpg", "JPG"));
    print::RecordingCanvas canvas;
    scherm->PrintCanvas = &canvas;
    scherm->PixelsPerMmX = scherm->PixelsPerMmY = 10;
    scherm->AantalPosities = 16;
    // Slot 1 is index 0 in both arrays. Slot 2 names a file that was never made.
    TFrmSchermStam::StamkaartOpties = [] {
        pedigree::StamkaartKeuzes k;
        k.layout = pedigree::StamLayout::Gen4;
        k.fotoBestand[0] = "slot1.jpg";
        k.fotoNaam[0] = "s1";
        k.fotoBestand[1] = "weg.jpg";
        return k;
    };
    scherm->DrawStamkaart();
    TFrmSchermStam::StamkaartOpties = nullptr;
    scherm->PrintCanvas = nullptr;
    const auto fotos = canvas.Ops(print::Recorded::Picture);
    ASSERT_EQ(fotos.size(), 1u);
    EXPECT_EQ(QPoint(fotos[0].x1, fotos[0].y1), QPoint(26, 40));
    // At 10 pixels per mm the slot is 40 mm square and starts 2.6 mm from the left and 4 mm from
    // the top. The 300 pixel photo is enlarged to fill its 400 pixels.
    EXPECT_EQ(QPoint(fotos[0].x2, fotos[0].y2), QPoint(426, 440));
    const print::Recorded* naam = canvas.FindText("s1");
    ASSERT_NE(naam, nullptr);
    // The name starts at the photo's left edge, at the height where the photo ends.
    EXPECT_EQ(QPoint(naam->x1, naam->y1), QPoint(26, 440));
    ASSERT_EQ(script->Messages().size(), 1u);
    EXPECT_EQ(script->Messages().front().text, "Foto niet gevonden");
    // The path goes in the caption and the fixed text in the message. The page is still drawn with
    // the photo that was found.
    EXPECT_EQ(script->Messages().front().caption, "weg.jpg");
}

}  // namespace
