/*
 * Works the address book and the overview the way a user does, with clicks and typed keys, and
 * checks the tables, labels, messages and printed output that follow. The fixture opens the
 * tables, creates the five forms and puts them in their global pointers. Modal dialogs are
 * answered by handlers handed to script, which have to be in place before the click that opens the
 * dialog, since that click doesn't return until the dialog is closed. Each test adds its own
 * addresses and birds and then shows the form it needs.
 */
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "contacts/forms/Adressen.h"
#include "contacts/forms/Verkopen.h"
#include "core/forms/DatumPaneel.h"
#include "core/forms/RadioGroup.h"
#include "core/forms/tests/FormFixture.h"
#include "core/forms/tests/PrintVormFixture.h"
#include "platform/text/FormatSettings.h"
#include "platform/ui/DataControls.h"

namespace {

struct ContactenVorm : PrintVormen<FormFixture> {
    void SetUp() override {
        PrintVormen<FormFixture>::SetUp();
        // Reads the current settings, changes the separator alone and puts them back, so that
        // amounts such as "3,00" come out the same whatever the machine's locale.
        text::FormatSettings fs = text::GetFormatSettings();
        fs.decimalSeparator = u',';
        text::SetFormatSettings(fs);
        Open({&dm->tbAdressen, &dm->tbDuiven, &dm->tbEigenaar, &dm->tbVerkSel});
        // The program's registration isn't run here, so the test fills the global pointers itself;
        // the forms find each other through them.
        fmAdressen = new TfmAdressen;
        fmAdresOnd = new TfmAdresOnd;
        fmZoekAdres = new TfmZoekAdres;
        fmAdressenAfdrukken = new TfmAdressenAfdrukken;
        fmVerkopen = new TfmVerkopen;
    }
    // Takes things down in the reverse order of SetUp(): first the forms, then the base fixture
    // they were built on.
    void TearDown() override {
        for (QDialog** f : {(QDialog**)&fmAdressen, (QDialog**)&fmAdresOnd, (QDialog**)&fmZoekAdres,
                            (QDialog**)&fmAdressenAfdrukken, (QDialog**)&fmVerkopen}) {
            delete *f;
            *f = nullptr;
        }
        PrintVormen<FormFixture>::TearDown();
    }
    // Kweker is always "False", so these rows can be found by the buyer and seller roles but not
    // as a breeder.
    void Adres(const char* naam, const char* plaats, bool koper, bool verkoper) {
        Put(dm->tbAdressen, {{"Naam", naam}, {"Plaats", plaats}, {"Koper", koper ? "True" : "False"},
                             {"Verkoper", verkoper ? "True" : "False"}, {"Kweker", "False"}});
    }
    // The edit form answered: the name typed, then OK.
    void TypNaam(const QString& naam) {
        script->OnModal("fmAdresOnd", [naam](QDialog*) {
            // When an address is edited the field already holds its name; selecting it all makes
            // the typed text replace it rather than add to it.
            fmAdresOnd->dbeNaam->selectAll();
            Typ(fmAdresOnd->dbeNaam, naam);
            QTest::mouseClick(fmAdresOnd->bbOK, Qt::LeftButton);
            return fmAdresOnd->result();
        });
    }
};

}  // namespace

TEST_F(ContactenVorm, AddEditDeleteAndADuplicateNameIsRefused) {
    Adres("Bakker", "Ede", true, false);
    TfmAdressen& f = Toon(*fmAdressen);
    TypNaam("Alders");
    QTest::mouseClick(f.bbToevoegen, Qt::LeftButton);
    // The rows come back in order of name, so Alders stands first although it was added last.
    EXPECT_EQ(Column(dm->tbAdressen, "Naam"), (QStringList{"Alders", "Bakker"}));
    ASSERT_TRUE(dm->tbAdressen.Locate("Naam", {"Alders"}));
    // TypNaam() ticks no role, and the new record must then read as not a buyer.
    EXPECT_FALSE(dm->tbAdressen.FieldByName("Koper").AsBoolean());
    // A name that exists: the message, the form stays open and nothing is added.
    TypNaam("Bakker");
    QTest::mouseClick(f.bbToevoegen, Qt::LeftButton);
    EXPECT_EQ(Meldingen(), QStringList{"Fout: Adres bestaat reeds"});
    EXPECT_EQ(Column(dm->tbAdressen, "Naam"), (QStringList{"Alders", "Bakker"}));
    // Edit and delete work on the current record, so the test moves to the right address before
    // each click.
    ASSERT_TRUE(dm->tbAdressen.Locate("Naam", {"Bakker"}));
    TypNaam("Bakkers");
    QTest::mouseClick(f.bbBewerken, Qt::LeftButton);
    EXPECT_EQ(Column(dm->tbAdressen, "Naam"), (QStringList{"Alders", "Bakkers"}));
    ASSERT_TRUE(dm->tbAdressen.Locate("Naam", {"Alders"}));
    // The answer to the confirmation must be ready before the click that asks for it.
    script->Answer(ui::mrYes);
    QTest::mouseClick(f.bbVerwijderen, Qt::LeftButton);
    EXPECT_EQ(Column(dm->tbAdressen, "Naam"), QStringList{"Bakkers"});
}

TEST_F(ContactenVorm, SelectionSearchAndTheListPrintedAndSaved) {
    Adres("Alders", "Utrecht", true, false);
    Adres("Bakker", "Ede", false, true);
    Adres("Claes", "Utrecht", true, false);
    TfmAdressen& f = Toon(*fmAdressen);
    f.rgSelectie->SetItemIndex(0);
    // The form reacts to the Clicked signal, which the test sends itself after setting the index.
    emit f.rgSelectie->Clicked(0);
    // Alders and Claes are buyers; Bakker is a seller alone and drops out.
    EXPECT_EQ(Column(dm->tbAdressen, "Naam"), (QStringList{"Alders", "Claes"}));
    Schermafdruk(f, "fmAdressen");
    // Searches through the dialog, with 0 for the first match and any other value for the next
    // one, and returns the name of the record that is current afterwards, found or not.
    auto zoek = [&](const QString& tekst, int knop) {
        script->OnModal("fmZoekAdres", [tekst, knop](QDialog*) {
            fmZoekAdres->edZoekTekst->setText(tekst);
            QTest::mouseClick(knop == 0 ? fmZoekAdres->bbZoekEerste : fmZoekAdres->bbZoekVolgende, Qt::LeftButton);
            return fmZoekAdres->result();
        });
        QTest::mouseClick(f.bbZoeken, Qt::LeftButton);
        return dm->tbAdressen.FieldByName("Naam").AsString();
    };
    EXPECT_EQ(zoek("UTRECHT", 0), "Alders");
    // The search goes on from Alders, passes over that record and stops at Claes, the other
    // address in Utrecht.
    EXPECT_EQ(zoek("utrecht", 1), "Claes");
    // Bakker lives in Ede but is filtered out, so nothing is found and the first record of the
    // selection is current.
    EXPECT_EQ(zoek("ede", 0), "Alders");  // not in the selection
    EXPECT_EQ(Meldingen(), QStringList{"Niet gevonden"});
    // Set once for both prints: the dialog lives on between them, and the text file further down
    // must start with the same heading.
    fmAdressenAfdrukken->edKopregel1->setText("Mijn kopers");
    script->OnModal("fmAdressenAfdrukken", [](QDialog*) {
        QTest::mouseClick(fmAdressenAfdrukken->bbOK, Qt::LeftButton);
        return fmAdressenAfdrukken->result();
    });
    const QString pdf = PrintNaarPdf(f.bbAfdrukken, "adressen");
    EXPECT_TRUE(pdf.contains("Mijn kopers"));
    EXPECT_TRUE(pdf.contains("Claes"));
    // The print follows the selection on screen, so the seller Bakker must be missing.
    EXPECT_FALSE(pdf.contains("Bakker"));
    script->OnModal("fmAdressenAfdrukken", [](QDialog*) {
        QTest::mouseClick(fmAdressenAfdrukken->bbOK, Qt::LeftButton);
        return fmAdressenAfdrukken->result();
    });
    const QByteArray tekst = SlaTekstOp(f.bbAfdrukken, "adressen");
    EXPECT_TRUE(tekst.startsWith("Mijn kopers\r\n")) << tekst.left(40).toStdString();
    EXPECT_TRUE(tekst.contains("\r\nClaes"));
    // Closing the list takes its selection off.
    f.reject();
    EXPECT_FALSE(dm->tbAdressen.Filtered());
}

TEST_F(ContactenVorm, PurchasesAndSalesWithTotalsPrintedAndSaved) {
    Adres("Bakker", "Ede", true, false);
    Adres("Claes", "Gent", false, true);
    struct D { const char *ring, *aan, *datum, *bedrag; } duiven[] = {
        {"0000001", "Bakker", "10-05-2006", "100000"},
        {"0000002", "Bakker", "11-05-2006", "12345678.9"},
        {"0000003", "Claes", "12-05-2006", "0.5"},
        {"0000004", "Bakker", "10-05-1999", "3"},
    };
    for (const D& d : duiven)
        Put(dm->tbDuiven, {{"DuifJaar", "2005"}, {"DuifOrgan", "NL"}, {"DuifRing", d.ring}, {"Geslacht", "M"},
                           {"VerkochtAan", d.aan}, {"Verkoopdatum", d.datum}, {"Verkoopbedrag", d.bedrag}});
    // Showing the form fills in the default dates in the owner record, since the test has set
    // none.
    TfmVerkopen& f = Toon(*fmVerkopen);
    // The default range ends on 1 January 2000.
    EXPECT_EQ(f.pnEindDatum->JJ->text(), "2000");
    EXPECT_EQ(f.cbPersonen->itemText(1), "Bakker");
    // The item for everybody plus Bakker makes two; Claes is not a buyer and isn't offered on the
    // sold side.
    EXPECT_EQ(f.cbPersonen->count(), 2);
    QTest::mouseClick(f.bbStartSelectie, Qt::LeftButton);
    // Of the four sales just the one of 10 May 1999 lies in the default range, which gives one
    // bird and 3,00.
    EXPECT_EQ(f.lbAantalGevonden->text(), "1");
    EXPECT_EQ(f.lbTotaalBedrag->text(), "3,00");
    // A two-digit year is completed when the panel is left.
    f.pnEindDatum->JJ->setFocus();
    // The panel must have the focus first, because the date is taken over when the focus leaves
    // it. The year "07" then becomes 2007, with day and month still at 1 January.
    f.pnEindDatum->JJ->selectAll();
    Typ(f.pnEindDatum->JJ, "07");
    f.cbPersonen->setFocus();
    // Lets pending events run before the stored date is checked.
    QApplication::processEvents();
    EXPECT_EQ(dm->tbEigenaar.FieldByName("PrestEindDatum").AsDate(), QDate(2007, 1, 1));
    f.cbPersonen->setCurrentIndex(1);
    QTest::mouseClick(f.bbStartSelectie, Qt::LeftButton);
    // Bakker's three sales all fall before 1 January 2007; the 0,50 of Claes belongs to another
    // person and is not counted.
    EXPECT_EQ(f.lbAantalGevonden->text(), "3");
    // 3.00 + 100000.00 + 12345678.90
    EXPECT_EQ(f.lbTotaalBedrag->text(), "12445681,90");
    Schermafdruk(f, "fmVerkopen");
    const QString pdf = PrintNaarPdf(f.bbPrinten, "verkopen");
    EXPECT_TRUE(pdf.contains("Overzicht verkochte duiven"));
    EXPECT_TRUE(pdf.contains("12345678,90"));
    EXPECT_TRUE(pdf.contains("12445681,90"));
    const QByteArray tekst = SlaTekstOp(f.bbPrinten, "verkopen");
    EXPECT_TRUE(tekst.contains("Totaal bedrag: 12445681,90"));
    // Purchases from a seller.
    f.rgAankoopVerkoop->SetItemIndex(1);
    // Switching to purchases fills the list again with sellers, so Claes takes the place of
    // Bakker.
    emit f.rgAankoopVerkoop->Clicked(1);
    EXPECT_EQ(f.cbPersonen->itemText(1), "Claes");
}
