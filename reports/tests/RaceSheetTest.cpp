#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "core/Schema.h"
#include "platform/db/TableFile.h"
#include "platform/print/RecordingCanvas.h"
#include "platform/zip/Zip.h"
#include "reports/RaceSheet.h"
#include "reports/tests/RapportFixture.h"

struct RaceSheetTest : RapportFixture {
    db::Dataset sheet{"tbSheet"}, prijzen{"tbRaceBdr"};
    const QDate vlucht{2021, 6, 5};

    void SetUp() override {
        RapportFixture::SetUp();
        for (auto [ds, naam] : {std::pair{&sheet, "Sheet.db"}, std::pair{&prijzen, "RaceStand.db"}}) {
            ds->SetDatabaseName(start.Path());
            ds->SetTableName(naam);
        }
        sheet.SetIndexName("OpTeller");
        sheet.Open();
        prijzen.Open();
        Vlucht(vlucht, "V01", "Penzance", 250.175, {{1, 100}});
    }

    // A result with its clock time (hour, minute).
    void Klok(const QString& ring, int uur, int min) {
        Resultaat(2021, ring, vlucht, "V01", {});
        db::Dataset& p = dm->tbPrest;
        ASSERT_TRUE(p.Locate("DuifRing", {ring}));
        p.Edit();
        p.FieldByName("KloktijdDatum").SetAsDate(vlucht);
        p.FieldByName("KloktijdUur").SetAsInteger(uur);
        p.FieldByName("KloktijdMin").SetAsInteger(min);
        p.Post();
    }
    void Merk(const char* kolom, const QString& waarde) {
        sheet.Edit();
        sheet.FieldByName(kolom).SetAsString(waarde);
        sheet.Post();
    }
};

// "Make new sheet": the flight's birds in clocking order, numbered 1..n,
// with colour and sex from the pigeon record (empty for a bird without one);
// the results of another flight stay out.
TEST_F(RaceSheetTest, NewSheetListsTheFlightsBirdsInClockOrder) {
    Duif(2021, "0000003", "Derde", "V");
    dm->tbDuiven.Edit();
    dm->tbDuiven.FieldByName("Kleur").SetAsString("Rood");
    dm->tbDuiven.Post();
    Duif(2021, "0000001", "Eerste", "M");
    Klok("0000001", 14, 5);
    Klok("0000002", 12, 30);  // no pigeon record
    Klok("0000003", 13, 0);
    Vlucht(QDate(2021, 6, 12), "V02", "Exeter", 150, {{1, 10}});
    Resultaat(2021, "0000004", QDate(2021, 6, 12), "V02", {});
    reports::NieuwSheet(sheet, dm->tbPrest, dm->tbDuiven, vlucht, "V01");
    Merk("Nom", "x");  // the marks of the old sheet go

    EXPECT_EQ(reports::NieuwSheet(sheet, dm->tbPrest, dm->tbDuiven, vlucht, "V01"), 3);
    EXPECT_EQ(Column(sheet, "DuifRing"), QStringList({"0000002", "0000003", "0000001"}));
    EXPECT_EQ(Column(sheet, "Teller"), QStringList({"1", "2", "3"}));
    EXPECT_EQ(Column(sheet, "Kleur"), QStringList({"", "Rood", ""}));
    EXPECT_EQ(Column(sheet, "Geslacht"), QStringList({"", "V", "M"}));
    EXPECT_EQ(Column(sheet, "Nom"), QStringList({"", "", ""}));

    // No results for the flight: an empty sheet, every count but the first 0.
    EXPECT_EQ(reports::NieuwSheet(sheet, dm->tbPrest, dm->tbDuiven, QDate(2021, 7, 1), "V09"), 0);
    EXPECT_TRUE(sheet.IsEmpty());
    reports::VulPrijsTabel(prijzen);
    reports::Bereken(sheet, prijzen);
    EXPECT_EQ(Column(prijzen, "Aantal"), QStringList({"1", "0", "0", "0", "0", "0", "0", "0"}));
}

// The counts of the price table: a blank is no mark, anything else is; a
// price row without a field number is deleted and adds nothing.
TEST_F(RaceSheetTest, CalculateCountsTheMarks) {
    for (const char* ring : {"0000001", "0000002", "0000003"}) Klok(ring, 12, 0);
    reports::NieuwSheet(sheet, dm->tbPrest, dm->tbDuiven, vlucht, "V01");
    Merk("Nom", "x");
    Merk("A", "1");
    sheet.Next();
    Merk("Nom", "+");
    Merk("B", " ");
    sheet.Next();
    Merk("A", "A");
    reports::VulPrijsTabel(prijzen);
    // Prices: 2.50 per sheet, 0.10 per bird, 1.00 per Nom, 0.50 per A.
    const double prijs[] = {2.5, 0.1, 1.0, 0.5, 0, 0, 0, 0};
    int i = 0;
    for (prijzen.First(); !prijzen.Eof(); prijzen.Next()) {
        prijzen.Edit();
        prijzen.FieldByName("EenheidPrijs").SetAsFloat(prijs[i++]);
        prijzen.Post();
    }
    prijzen.Append();
    prijzen.FieldByName("Item").SetAsString("Los");
    prijzen.FieldByName("EenheidPrijs").SetAsFloat(99);
    prijzen.Post();

    const float totaal = reports::Bereken(sheet, prijzen);
    EXPECT_EQ(Column(prijzen, "Aantal"), QStringList({"1", "3", "2", "2", "0", "0", "0", "0"}));
    // 1 x 2.50 + 3 x 0.10 + 2 x 1.00 + 2 x 0.50 = 5.80
    EXPECT_FLOAT_EQ(totaal, 5.8f);
    EXPECT_EQ(reports::TotaalTekst(totaal), "5,80");
    EXPECT_EQ(prijzen.RecordCount(), 8);
}

// 30 birds print on two pages of 24 and 6 rows, each with the frame, the
// price block with the total and the declaration.
TEST_F(RaceSheetTest, ThirtyBirdsPrintOnTwoPages) {
    for (int i = 1; i <= 30; ++i) Klok(QStringLiteral("%1").arg(i, 7, 10, QChar('0')), 10 + i / 60, i % 60);
    reports::NieuwSheet(sheet, dm->tbPrest, dm->tbDuiven, vlucht, "V01");
    reports::VulPrijsTabel(prijzen);
    for (const double prijs : {2.5, 0.1}) {
        prijzen.Edit();
        prijzen.FieldByName("EenheidPrijs").SetAsFloat(prijs);
        prijzen.Post();
        prijzen.Next();
    }
    const float totaal = reports::Bereken(sheet, prijzen);  // 2.50 + 30 x 0.10
    print::RecordingCanvas canvas(1960, 2900);  // ten pixels a unit
    reports::SheetKop kop{"J. Smith", "1 Loft Lane", "Truro", "Cornwall", "TR1 1AA", "05-06-2021", "Penzance", "250,175", "Truro RPC"};
    reports::DrukRaceSheet(canvas, kop, sheet, prijzen, totaal);
    ASSERT_EQ(canvas.Pages(), 2);
    EXPECT_EQ(canvas.Ops()[0].text, "Veldrinax");
    for (int blad : {1, 2}) {
        SCOPED_TRACE(blad);
        for (const char* t : {"RACE ENTRY SHEET", "Total", "Date: 05-06-2021", "Club: Truro RPC", "INSIDE", "Sub total"})
            EXPECT_NE(canvas.FindText(t, blad), nullptr) << t;
        EXPECT_NE(canvas.FindText("    5,50", blad), nullptr);  // the total, right-aligned in 8
        EXPECT_NE(canvas.FindText("    3,00", blad), nullptr);  // the birds' subtotal
        // The bird grid: 13 upright and 26 level lines; the price block 5 and 11.
        EXPECT_EQ(canvas.Ops(print::Recorded::Line, blad).size(), 13u + 26u + 5u + 11u);
    }
    // Row k of a page stands at y 70 + 4.7 k + 1.
    const print::Recorded* eerste = canvas.FindText("  1", 1);
    ASSERT_NE(eerste, nullptr);
    EXPECT_EQ(eerste->y1, int((70 + 4.7 + 1) * 10));
    const print::Recorded* laatste = canvas.FindText(" 30", 2);
    ASSERT_NE(laatste, nullptr);
    EXPECT_EQ(laatste->y1, int((70 + 4.7 * 6 + 1) * 10));
    EXPECT_EQ(canvas.FindText(" 25", 1), nullptr);
    EXPECT_NE(canvas.FindText("NL-21-0000030", 2), nullptr);
}

// A missing table is unpacked from the archive by its own name only; a new
// price table gets its eight rows; a failed unpacking says why.
TEST_F(RaceSheetTest, MissingTablesComeFromTheArchiveByName) {
    testsupport::TempFolder bron(false), doel(false);
    for (const char* naam : {"Sheet.db", "RaceStand.db", "Duiven.db"}) core::CreateTable(bron.Path(), naam);
    const QString archief = bron.File("EmptFil.Res");
    ASSERT_TRUE(zipfile::PackFolder(archief, bron.Path(), "*.db").ok);

    QString fout;
    EXPECT_TRUE(reports::ControleerTabellen(archief, doel.Path(), &fout)) << fout.toStdString();
    EXPECT_EQ(QDir(doel.Path()).entryList(QDir::Files), QStringList({"RaceStand.db", "Sheet.db"}));
    db::Dataset nieuw;
    nieuw.SetDatabaseName(doel.Path());
    nieuw.SetTableName("RaceStand.db");
    nieuw.Open();
    EXPECT_EQ(Column(nieuw, "Veldnr"), QStringList({"1", "2", "3", "4", "5", "6", "7", "8"}));
    EXPECT_EQ(Column(nieuw, "Item"), QStringList({"Fee", "Birds", "Nom", "A", "B", "C", "D", "E"}));
    nieuw.Close();

    // Present tables are left as they are.
    EXPECT_TRUE(reports::ControleerTabellen(bron.File("Weg.Res"), doel.Path(), &fout));
    QFile::remove(doel.File("Sheet.db"));
    EXPECT_FALSE(reports::ControleerTabellen(bron.File("Weg.Res"), doel.Path(), &fout));
    EXPECT_TRUE(fout.contains("Weg.Res")) << fout.toStdString();
    EXPECT_FALSE(db::TableFile::Exists(doel.Path(), "Sheet.db"));
}
