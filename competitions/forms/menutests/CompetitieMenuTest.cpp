// The program started in a Dutch start folder makes the competition forms;
// the three menu items open their windows, and a TBOTB run of 2013 in the
// running program shows its report, makes the entry files and packs them.

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "competitions/forms/CompetitieStart.h"
#include "competitions/forms/TBOTB.h"
#include "competitions/forms/TBOTB_Opslaan.h"
#include "competitions/forms/WHZB_Cat.h"
#include "competitions/forms/WHZB_Inst.h"
#include "competitions/forms/WHZB_du.h"
#include "core/Diensten.h"
#include "core/Settings.h"
#include "core/Unit3.h"
#include "core/forms/Opstart.h"
#include "core/forms/hoofmenu.h"
#include "core/forms/tests/ProgrammaStart.h"
#include "core/tests/QStringPrint.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Dialogs.h"
#include "platform/zip/Zip.h"
#include "testsupport/TempFolder.h"
#include "testsupport/Vormen.h"

namespace {

// Adds one record: the named fields are set as text between Insert and Post, and fields that are
// not named are left alone.
void Zet(db::Dataset& ds, std::initializer_list<std::pair<const char*, QString>> waarden) {
    ds.Insert();
    for (const auto& [veld, waarde] : waarden) ds.FieldByName(veld).SetAsString(waarde);
    ds.Post();
}

}  // namespace

TEST(CompetitieMenu, ItemsOpenTheirWindowsAndTbotbRunsInTheProgram) {
    // Registering comes before the start, which then makes the forms; the five globals checked
    // below are filled by that start.
    competitions::RegistreerCompetitieForms();
    testsupport::TempFolder start;
    ui::Script script;
    ASSERT_TRUE(StartInNederlandseMap(start));
    // These are ASSERTs because the code further on dereferences the globals.
    ASSERT_NE(fmWHZB_Instel, nullptr);
    ASSERT_NE(fmWHZB_Cat, nullptr);
    ASSERT_NE(fmWHZB_Duif, nullptr);
    ASSERT_NE(fmTBOTB, nullptr);
    ASSERT_NE(fmTBOTB_Opslaan, nullptr);

    struct Item {
        const char* item;
        const char* vorm;
        const char* titel;
    };
    // The first two items open the same window, so the title and the list of seasons are what
    // tells their modes apart.
    const Item items[] = {{"mnWHZB", "fmWHZB_Cat", "WHZB per Categorie"},
                          {"mnWHZB_TBOTB", "fmWHZB_Cat", "WHZB/TBOTB per Categorie"},
                          {"mnTBOTB", "fmTBOTB", "The Best Of The Best"}};
    for (const Item& i : items) {
        // Emptied for each item, so the log checked after the trigger holds the windows of this
        // item alone.
        script.Clear();
        QString titel, seizoenen;
        // The handler runs while the window is open modally. It copies what it needs into locals,
        // and its return value closes the window, so the checks can follow after the trigger.
        script.OnModal(i.vorm, [&](QDialog* d) {
            titel = d->windowTitle();
            testsupport::Schermafdruk(*d, QStringLiteral("menu_") + QLatin1String(i.item));
            if (d == fmWHZB_Cat)
                for (int k = 0; k < fmWHZB_Cat->cbVliegJaar->count(); ++k) seizoenen += fmWHZB_Cat->cbVliegJaar->itemText(k) + u' ';
            return int(ui::mrOk);
        });
        ASSERT_TRUE(fmHoofdScherm->IsMenuItemReachable(i.item)) << i.item;
        fmHoofdScherm->MenuItem(i.item)->trigger();
        ASSERT_EQ(script.Log().size(), 1u) << i.item;
        EXPECT_EQ(script.Log()[0].text, i.vorm);
        EXPECT_EQ(titel, i.titel);
        if (QLatin1String(i.item) == QLatin1String("mnWHZB_TBOTB")) {
            // Each season is followed by a space when collected, hence the space at the end; the
            // list holds 2014 and nothing else.
            EXPECT_EQ(seizoenen, "2014 ");
        }
        if (QLatin1String(i.item) == QLatin1String("mnWHZB")) {
            EXPECT_TRUE(seizoenen.startsWith("2000 2001")) << seizoenen.toStdString();
        }
    }

    // A loft of 2013 with one bird that qualifies for "Eendaagse fond".
    core::TDM& dm = *core::DM;
    // This number comes back in the names of the files checked below, such as 12345678_vlu.csv and
    // TBOTB_12345678.ZIP.
    fmHoofdScherm->SettingsFile()->WriteString(SettingsKey::Lidnummer, "12345678");
    start.Write("VerAfd2013.cfg", "1234 05\r\n");
    Zet(dm.tbDuiven, {{"DuifJaar", "2011"}, {"DuifOrgan", "NL"}, {"DuifRing", "1234567"}, {"Geslacht", "M"}, {"Kleur", "Blauw"}});
    // Date, flight code and prize. With 1000 birds in each flight the prizes 12, 20 and 7 count
    // for 1.2, 2.0 and 0.7, which makes the 3,9000 expected in the report.
    const char* const vluchten[][3] = {{"01-06-2013", "E19", "12"}, {"15-06-2013", "E21", "20"}, {"06-07-2013", "E23", "7"}};
    for (const auto& v : vluchten) {
        Zet(dm.tbVluchten, {{"Vluchtdatum", v[0]}, {"Vluchtcode", v[1]}, {"Losplaats", "Orleans"}, {"Afstand", "600"},
                            {"AantalDuiven(1)", "1000"}});
        // The result carries the date and code of the flight added just before it and the ring of
        // the bird above, which ties the three records together.
        Zet(dm.tbPrest, {{"DuifJaar", "2011"}, {"DuifOrgan", "NL"}, {"DuifRing", "1234567"}, {"Vluchtdatum", v[0]},
                         {"Vluchtcode", v[1]}, {"Prijs(1)", v[2]}});
    }
    QDir().mkpath(start.File("stick"));
    script.Clear();
    QString rapport;
    bool insturen = false;
    // The online service's sending, as the program would put it here: it
    // gets the archive and the season.
    QStringList ingestuurd;
    bool insturenZichtbaar = false;
    // Set before the window opens, so the send button has a service to call. It notes season,
    // archive name and member names in one string, so a single comparison covers all three. It
    // captures locals by reference and therefore has to be removed before the test ends.
    core::GetDiensten().insturenTbotb = [&](const QString& archief, const QString& seizoen) {
        QStringList namen;
        for (const zipfile::Member& m : zipfile::List(archief).members) namen << m.name;
        ingestuurd << seizoen + u'|' + QFileInfo(archief).fileName() + u'|' + namen.join(u',');
        return true;
    };
    // Registered before the menu item is triggered, because the handler of fmTBOTB opens this
    // window from inside its own run.
    script.OnModal("fmTBOTB_Opslaan", [&](QDialog* d) {
        // isVisible is true only when the parent window is shown as well, so the dialog is shown
        // first and hidden again before the handler returns.
        d->show();
        insturenZichtbaar = fmTBOTB_Opslaan->bbInsturen->isVisible();
        fmTBOTB_Opslaan->SetMap(start.File("stick"));
        QTest::mouseClick(fmTBOTB_Opslaan->bbStartBeveiligen, Qt::LeftButton);
        testsupport::Schermafdruk(*d, "tbotb_opslaan");
        // Sending: asked first; "No" sends nothing, "Yes" sends the archive.
        script.Answer(ui::mrNo);
        // The answer is put ready before the click, since the question is asked and answered
        // during the click itself.
        QTest::mouseClick(fmTBOTB_Opslaan->bbInsturen, Qt::LeftButton);
        script.Answer(ui::mrYes);
        QTest::mouseClick(fmTBOTB_Opslaan->bbInsturen, Qt::LeftButton);
        d->hide();
        return int(ui::mrCancel);
    });
    script.OnModal("fmTBOTB", [&](QDialog* d) {
        QTest::keyClicks(fmTBOTB->edJaar, "2013");
        QTest::mouseClick(fmTBOTB->bbStart, Qt::LeftButton);
        // Report and button state are read here, while the window is open with the run of 2013,
        // and compared after the trigger has returned.
        rapport = fmTBOTB->RichEdit1->toPlainText();
        insturen = fmTBOTB->bbOpslaanInsturen->isEnabled();
        testsupport::Schermafdruk(*d, "tbotb");
        QTest::mouseClick(fmTBOTB->bbOpslaanInsturen, Qt::LeftButton);
        return int(ui::mrOk);
    });
    fmHoofdScherm->MenuItem("mnTBOTB")->trigger();
    EXPECT_TRUE(rapport.contains("Duif voldoet in categorie   -E----")) << rapport.toStdString();
    EXPECT_TRUE(rapport.contains("Totaal Eendaagse fond:   3,9000"));  // 12000 + 20000 + 7000 ten-thousandths
    EXPECT_TRUE(insturen);
    EXPECT_TRUE(QFile::exists(start.File("12345678_vlu.csv")));
    const zipfile::Listing l = zipfile::List(start.File("stick/TBOTB_12345678.ZIP"));
    // Both ASSERTs guard the lines after them: the list must be readable and have two members
    // before members[0] and members[1] are used.
    ASSERT_TRUE(l.ok);
    ASSERT_EQ(l.members.size(), 2u);
    EXPECT_EQ(l.members[0].name, "12345678_dui.csv");
    EXPECT_EQ(l.members[1].name, "12345678_vlu.csv");
    const auto meldingen = script.Messages();
    ASSERT_GE(meldingen.size(), 3u);
    // The last three messages are the ones that matter: the saved file, then the question once for
    // "No" and once for "Yes". Earlier messages are not checked, and the size test above keeps
    // end() - 3 inside the list.
    const auto opgeslagen = meldingen.end() - 3;
    EXPECT_TRUE(opgeslagen->text.startsWith("Bestand is opgeslagen als: ")) << opgeslagen->text.toStdString();
    for (auto vraag = opgeslagen + 1; vraag != meldingen.end(); ++vraag) {
        EXPECT_EQ(vraag->text, "Bij insturen worden eerder ingevoerde of ingestuurde gegevens overschreven!\n\nNu insturen?");
        EXPECT_EQ(vraag->caption, "TBOTB insturen");
    }
    EXPECT_TRUE(insturenZichtbaar);
    // One entry after two clicks shows that "No" sent nothing and "Yes" sent the archive once.
    EXPECT_EQ(ingestuurd, QStringList{"2013|TBOTB_12345678.ZIP|12345678_dui.csv,12345678_vlu.csv"});
    core::GetDiensten().insturenTbotb = nullptr;

    // Changing the season clears the report and disables the send.
    fmTBOTB->edJaar->setText("2012");
    EXPECT_TRUE(fmTBOTB->RichEdit1->toPlainText().isEmpty());
    EXPECT_FALSE(fmTBOTB->bbOpslaanInsturen->isEnabled());

    // Stopping the program sets the form globals back to null, so no form may be used after this
    // call.
    core::StopVuda();
    EXPECT_EQ(fmWHZB_Cat, nullptr);
    EXPECT_EQ(fmTBOTB, nullptr);
}
