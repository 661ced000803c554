#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QTabBar>
#include <functional>

#include "core/Settings.h"
#include "core/forms/Preview.h"
#include "core/forms/RadioGroup.h"
#include "core/forms/hoofmenu.h"
#include "flights/forms/PresDf2.h"
#include "platform/print/Printer/PrinterCanvas.h"
#include "reports/forms/PrDuDr.h"
#include "reports/forms/PrVlDr.h"
#include "reports/forms/PresLfh.h"
#include "reports/forms/tests/RapportVormFixture.h"
#include "reports/tests/PrestatieLijstFixture.h"

namespace {

QString Enkel(const QString& t) { return t.simplified(); }

}  // namespace

// The selection windows of both reports, with the main window's settings
// store for the level choices.
struct LijstVorm : PrestatieLijstData<RapportVormFixture> {
    std::unique_ptr<TfmHoofdScherm> hoofdscherm;
    TSettingsFile* instellingen = nullptr;
    std::unique_ptr<TfmPrDuDr> perDuif;
    std::unique_ptr<TfmPrVlDr> perVlucht;

    void SetUp() override {
        PrestatieLijstData<RapportVormFixture>::SetUp();
        start.Write("NLD.9", "");
        hoofdscherm = std::make_unique<TfmHoofdScherm>();
        fmHoofdScherm = hoofdscherm.get();
        instellingen = fmHoofdScherm->SettingsFile();
        core::SetCurrentEdition(Edition::NL);
        perDuif = std::make_unique<TfmPrDuDr>();
        perVlucht = std::make_unique<TfmPrVlDr>();
    }
    void TearDown() override {
        perDuif.reset();
        perVlucht.reset();
        hoofdscherm.reset();
        PrestatieLijstData<RapportVormFixture>::TearDown();
    }
    void Kies(TNiveauKeuzeVorm& v, int item) {
        Toon(v);
        v.rgNiveaus->SetItemIndex(item);
        v.rgNiveausClick();
    }
};

TEST_F(LijstVorm, LevelListsFollowTheSharedSettings) {
    instellingen->WriteInteger("Prest8Niv2Voorkeur", 5);
    Toon(*perDuif);
    Schermafdruk(*perDuif, "fmPrDuDr");
    EXPECT_EQ(perDuif->rgNiveaus->ItemIndex(), 0);
    EXPECT_EQ(perDuif->cb8Niv[0]->count(), 16);
    EXPECT_EQ(perDuif->cb8Niv[3]->itemText(3), "Provinc.");
    EXPECT_EQ(perDuif->cb8Niv[1]->currentIndex(), 5);
    EXPECT_TRUE(perDuif->cb8Niv[0]->isEnabled());
    EXPECT_FALSE(perDuif->cb8Niv[1]->isEnabled());
    perDuif->rgNiveaus->Item(1)->click();
    EXPECT_TRUE(perDuif->cb8Niv[3]->isEnabled());
    EXPECT_FALSE(perDuif->cb8Niv[4]->isEnabled());
    perDuif->rgNiveaus->Item(3)->click();
    EXPECT_FALSE(perDuif->cb8Niv[0]->isEnabled());
    // Cancel stores the lists all the same; the per-flight window takes them over.
    perDuif->cb8Niv[2]->setCurrentIndex(9);
    QTest::mouseClick(perDuif->BitBtn2, Qt::LeftButton);
    EXPECT_EQ(instellingen->ReadInteger("Prest8Niv3Voorkeur"), 9);
    Toon(*perVlucht);
    EXPECT_EQ(perVlucht->rgNiveaus->Item(3), nullptr);
    EXPECT_EQ(perVlucht->cb8Niv[2]->currentIndex(), 9);
    EXPECT_EQ(perVlucht->cb8Niv[1]->currentIndex(), 5);
}

// A first list beyond the sixteen levels: the per-pigeon window presets
// levels 1 to 8, the per-flight window leaves it empty and refuses the
// report, naming no combo for one level and the first empty one for four.
TEST_F(LijstVorm, AnEmptyLevelChoiceIsRefusedBeforeAnyOutput) {
    instellingen->WriteInteger("Prest8Niv1Voorkeur", 16);
    Toon(*perDuif);
    for (int k = 0; k < 8; ++k) EXPECT_EQ(perDuif->cb8Niv[size_t(k)]->currentIndex(), k);
    perDuif->reject();
    instellingen->WriteInteger("Prest8Niv1Voorkeur", 16);
    Toon(*perVlucht);
    EXPECT_EQ(perVlucht->cb8Niv[0]->currentIndex(), -1);
    PrintDialoog(false);
    QTest::mouseClick(perVlucht->bbOk, Qt::LeftButton);
    EXPECT_EQ(Meldingen(), QStringList({"Geen geldig niveau geselecteerd!"}));
    EXPECT_FALSE(perVlucht->isVisible());

    script->Clear();
    Kies(*perDuif, 1);
    perDuif->cb8Niv[2]->setCurrentIndex(-1);
    PrintDialoog(true);
    QTest::mouseClick(perDuif->bbOk, Qt::LeftButton);
    EXPECT_EQ(Meldingen(), QStringList({"Geen geldig niveau geselecteerd! 3"}));
    for (const ui::Shown& s : script->Log()) EXPECT_NE(s.kind, ui::Shown::SaveFile);
}

// The text file through the print dialog, as the golden files have it; a
// name that ends in ".txt" keeps it once.
TEST_F(LijstVorm, SavesTheReportsAsTextFiles) {
    Toon(*perDuif);
    EXPECT_EQ(SlaTekstOp(perDuif->bbOk, "perduif"), RapportFixture::GoldenBytes("perduif_een_nl.txt"));
    EXPECT_TRUE(Meldingen().contains("Gereed"));

    OpVlucht1();
    perVlucht->SetSortering(1);
    Kies(*perVlucht, 1);
    EXPECT_EQ(SlaTekstOp(perVlucht->bbOk, "pervlucht"), RapportFixture::GoldenBytes("pervlucht_vier_klas_nl.txt"));

    Toon(*perDuif);
    PrintDialoog(true);
    script->AnswerFile(start.File("lijst.TXT"));
    QTest::mouseClick(perDuif->bbOk, Qt::LeftButton);
    EXPECT_TRUE(QFile::exists(start.File("lijst.TXT")));
    EXPECT_FALSE(QFile::exists(start.File("lijst.TXT.txt")));
}

// Every layout printed to PDF holds its title lines and its totals.
TEST_F(LijstVorm, EveryLayoutPrintsToPdf) {
    for (int item = 0; item < 4; ++item) {
        SCOPED_TRACE(item);
        Kies(*perDuif, item);
        const QString pdf = Enkel(PrintNaarPdf(perDuif->bbOk, QStringLiteral("perduif%1").arg(item)));
        EXPECT_TRUE(pdf.contains("Prestaties per duif")) << pdf.toStdString();
        EXPECT_TRUE(pdf.contains("Quievrain")) << pdf.toStdString();
        if (item == 0) {
            EXPECT_TRUE(pdf.contains("NL NL-20-1234567 Snelle")) << pdf.toStdString();
            EXPECT_TRUE(pdf.contains("Niveau: Afdeling"));
            EXPECT_TRUE(pdf.contains("Aantal prijzen: 2 Aantal vluchten: 3 Prijsperc.: 66,67% Punten: 57,75 PrKm: 450,750"));
        }
        if (item == 3) {
            EXPECT_TRUE(pdf.contains("Aantal prijzen: 3 Aantal vluchten: 7 Prijsperc.: 42,86%")) << pdf.toStdString();
        }
    }
    OpVlucht1();
    for (int sortering : {0, 1})
        for (int item = 0; item < 3; ++item) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(sortering).arg(item).toStdString());
            perVlucht->SetSortering(sortering);
            Kies(*perVlucht, item);
            const QString pdf = Enkel(PrintNaarPdf(perVlucht->bbOk, QStringLiteral("pervlucht%1%2").arg(sortering).arg(item)));
            EXPECT_TRUE(pdf.contains("Prestaties per vlucht")) << pdf.toStdString();
            EXPECT_TRUE(pdf.contains("Vlucht: V01 Quievrain 01-05-2021 150,5 Km")) << pdf.toStdString();
            EXPECT_TRUE(pdf.contains(QString::fromUtf8("Wind: ZW Weer: Zonnig Temp.: 18 \u00b0C"))) << pdf.toStdString();
            if (item == 0) {
                EXPECT_TRUE(pdf.contains("Aantal prijzen: 2 (4 Duiven) Prijspercentage: 50")) << pdf.toStdString();
            }
        }
}

// The Belgian eight-level form on its landscape page: every coefficient
// column is there, and a coefficient shows whole.
TEST_F(LijstVorm, BelgianEightLevelsShowTheCoefficientWhole) {
    core::SetCurrentEdition(Edition::BE);
    Kies(*perDuif, 2);
    const QString pdf = PrintNaarPdf(perDuif->bbOk, "belgisch");
    // The header "Co\u00ebff." is cut to its column of five.
    EXPECT_EQ(pdf.count(QString::fromUtf8("Co\u00ebff ")) + pdf.count(QString::fromUtf8("Co\u00ebff\n")), 8) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains("50,00")) << pdf.toStdString();
}

// The level a print names in its titles: a stored choice beyond the level
// list falls back to the first level (the list's default), and a level
// without a name leaves out the brackets around it.
TEST_F(LijstVorm, PrintTitlesNameTheirLevel) {
    Eigenaar("PrestStartDatum", "01-01-2021");
    Eigenaar("PrestEindDatum", "31-12-2022");
    auto kopprijzen = [this](int opgeslagen, const QString& naam) {
        instellingen->WriteInteger("Kopprijzen_Niv", opgeslagen);
        TfmPresLiefhebberOverzicht vorm;
        Toon(vorm);
        QTest::mouseClick(vorm.bbSelecteer, Qt::LeftButton);
        return SlaTekstOp(vorm.bbAfdrukken, naam);
    };
    auto perVlucht1 = [this](int opgeslagen, const QString& naam) {
        instellingen->WriteInteger("Prest8Niv1Voorkeur", opgeslagen);
        OpVlucht1();
        perVlucht->SetSortering(0);
        Kies(*perVlucht, 0);
        return SlaTekstOp(perVlucht->bbOk, naam);
    };
    const QByteArray periode = "van 01-01-2021 t/m 31-12-2022    ";
    struct Geval {
        const char* naam;
        std::function<QByteArray()> tekst;
        QByteArray begin;  // the title lines
    };
    const Geval gevallen[] = {
        {"top prizes, a stored level past the list", [&] { return kopprijzen(16, "kop16"); },
         "Kopprijzen hok  Prijs 1\r\n" + periode + "Afdeling\r\n"},
        {"top prizes, a level stored as none", [&] { return kopprijzen(-1, "kopgeen"); },
         "Kopprijzen hok  Prijs 1\r\n" + periode + "Afdeling\r\n"},
        {"top prizes, a stored level in the list", [&] { return kopprijzen(3, "kop4"); },
         "Kopprijzen hok  Prijs 1\r\n" + periode + "Provinc.\r\n"},
        {"per flight, a level without a name", [&] { return perVlucht1(4, "vlucht5"); },
         "Prestaties per vlucht\r\nVlucht: V01 Quievrain 01-05-2021 150,5 Km  Duiven\r\n"},
        {"per flight, a named level", [&] { return perVlucht1(0, "vlucht1"); },
         "Prestaties per vlucht (Afdeling) \r\nVlucht: V01 Quievrain 01-05-2021 150,5 Km 30 Duiven\r\n"},
    };
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(g.naam);
        script->Clear();
        const QByteArray tekst = g.tekst();
        EXPECT_TRUE(tekst.startsWith(g.begin)) << tekst.left(200).toStdString();
    }
}
