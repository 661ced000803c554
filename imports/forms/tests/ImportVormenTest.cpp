// The import forms as a user works them: the file read from a folder, the
// levels mapped, the import started; the messages on the way, the closing
// message only after a run that succeeded, and the tables afterwards.

#include <QCheckBox>
#include <QRegularExpression>
#include <functional>
#include <memory>
#include <QLineEdit>
#include <QListWidget>
#include <QStatusBar>

#include "flights/forms/VluOndZoek.h"
#include "imports/forms/PrDskBel1.h"
#include "imports/forms/PrDskDu2.h"
#include "imports/forms/PrDskDu3.h"
#include "imports/forms/PresDisk.h"
#include "imports/forms/PresDiskNL.h"
#include "imports/forms/SelLid.h"
#include "imports/forms/TempRaster.h"
#include "imports/forms/tests/ImportVormFixture.h"
#include "platform/ui/DBGrid.h"

using namespace bestanden;

namespace {

// A ".PR9" as issued for the member: a header and the records, scrambled.
QByteArray Pr9(const std::vector<Record>& records) {
    QStringList tekst = {";seizoen", Header({"Afd", "Rayon", "Samenspel"})};
    for (const Record& r : records) tekst << r.Tekst(SeizoenSoort::PR9);
    // The key comes from kLid, so a form must be given that same number to read the file.
    return Scramble(Bestand(tekst, 343), *MakeKey(kLid));
}

}  // namespace

// Puts a ".PR9" on the stick with two records that differ in the ring alone: one flight, two
// birds.
struct SeizoenVorm : ImportVormFixture {
    Record a, b;
    void SetUp() override {
        ImportVormFixture::SetUp();
        // File level 1 of the record: prize 3 among 150 birds.
        a.niveaus = {{"0003", "00150", "00125"}};
        b = a;
        b.ring = "7654321";
        start.Write("stick/" + kLid + ".PR9", Pr9({a, b}));
    }
};

TEST_F(SeizoenVorm, AFolderRememberedInPresDiskCfgIsReadAtOnceAndTheImportClosesTheForm) {
    // Remembers the stick as the folder and maps file level 1 to owner level 3.
    start.Write("PresDisk.cfg", ("Drive=" + stick + "\r\nNiv1=3\r\n").toUtf8());
    TfmPresDiskNL f;
    f.SetLidnummer(kLid);
    f.Init(TfmPresDiskNL::VanMap);
    // Showing the form is enough: Init found the member's file in the remembered folder, so
    // showEvent reads it without a click.
    Toon(f);
    ASSERT_TRUE(f.gbNiveaus->isVisible());
    EXPECT_FALSE(f.bbToevoegen->isVisible());
    EXPECT_FALSE(f.cbJaar->isVisible());
    // The level name keeps the padding it has in the header.
    EXPECT_EQ(f.gbNiveaus->lbDiskNiveau[1]->text(), "1. Afd     ");
    EXPECT_TRUE(f.gbNiveaus->cbNiv[16]->isVisible());
    // The owner's level names; an empty one as its number in angle brackets.
    EXPECT_EQ(f.gbNiveaus->cbNiv[1]->itemText(1), "Afdeling");
    // The fixture names owner levels 1 and 3 and leaves 2 empty.
    EXPECT_EQ(f.gbNiveaus->cbNiv[1]->itemText(2), "<2>");
    EXPECT_EQ(f.gbNiveaus->cbNiv[1]->currentIndex(), 3);
    EXPECT_TRUE(QFileInfo::exists(start.File("Tmp/" + kLid + ".PR9")));
    Schermafdruk(f, "fmPresDiskNL");

    Start(f);
    EXPECT_EQ(Meldingen(), QStringList{"Prestatiebestand is geladen"});
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(Inhoud("PRESTATS.DB").size(), 2);
    // The 150 birds of file level 1 land in level 3, as mapped.
    EXPECT_TRUE(Inhoud("VLUCHTEN.db")[0].contains("AantalDuiven(3)=150"));
    EXPECT_EQ(Inhoud("Duiven.db").size(), 2);
    // The mapping is kept for the next time.
    QFile cfg(start.File("PresDisk.cfg"));
    ASSERT_TRUE(cfg.open(QIODevice::ReadOnly));
    // Closing writes the unmapped levels too, as 0.
    EXPECT_TRUE(cfg.readAll().contains("\r\nNiv1=3\r\nNiv2=0\r\n"));
}

// There is no settings file here, so each list stands at "niet toevoegen" and nothing is read on
// showing.
TEST_F(SeizoenVorm, WithoutAMappedLevelTheImportIsRefusedAndATypedFolderIsReadByTheButton) {
    TfmPresDiskNL f;
    f.SetLidnummer(kLid);
    f.Init(TfmPresDiskNL::VanMap);
    Toon(f);
    EXPECT_FALSE(f.gbNiveaus->isVisible());
    // Typing changes the text of the box, which hides the panel and keeps the read button in view.
    f.DriveComboBox1->setEditText(stick);
    f.bbToevoegen->click();
    ASSERT_TRUE(f.gbNiveaus->isVisible());
    // A choice on a list the file has no level for does not count.
    Start(f);
    // The refusal comes before the import begins, so this is the one message and no result is
    // stored.
    ASSERT_EQ(script->Messages().size(), 1u);
    EXPECT_EQ(script->Messages()[0].caption, "Geen niveaus geselecteerd!");
    EXPECT_TRUE(Inhoud("PRESTATS.DB").isEmpty());
    EXPECT_NE(f.result(), QDialog::Accepted);
}

// Two kinds of bad record: one with an impossible date is skipped and counted, one whose bird
// cannot be added ends the run.
TEST_F(SeizoenVorm, ARecordThatCannotBeStoredStopsWithItsLineAndKeepsTheFormOpen) {
    Record zonderJaar = a;
    zonderJaar.ringJaar = "  ";
    Record slechteDatum = a;
    slechteDatum.maand = "13";
    start.Write("stick/" + kLid + ".PR9", Pr9({a, slechteDatum, zonderJaar, b}));
    TfmPresDiskNL f;
    f.SetLidnummer(kLid);
    f.Init(TfmPresDiskNL::VanMap);
    Toon(f);
    f.DriveComboBox1->setEditText(stick);
    f.bbToevoegen->click();
    Kies(f, 1, 1);
    Start(f);
    // The skipped line is still reported although the run stops, and the closing message stays
    // away.
    EXPECT_EQ(Meldingen(), (QStringList{"Niet ingelezen:\nOngeldige vluchtdatum: 1 regel (regel 4)",
                                        "Duif kan niet worden toegevoegd (regel 5)"}));
    EXPECT_NE(f.result(), QDialog::Accepted);
    EXPECT_EQ(Inhoud("PRESTATS.DB").size(), 1);
}

TEST_F(SeizoenVorm, MissingFilesAndAShortMemberNumberSaySo) {
    TfmPresDiskNL f;
    // Too short to make a key from, which matters once a file with this name exists.
    f.SetLidnummer("2144");
    f.Init(TfmPresDiskNL::VanMap);
    Toon(f);
    f.DriveComboBox1->setEditText(stick);
    f.bbToevoegen->click();
    // The stick holds a file for kLid alone, so the missing file is reported and not the missing
    // key.
    EXPECT_EQ(Meldingen(), QStringList{"Prestatiebestand niet gevonden"});

    script->Clear();
    // The content does not matter, because the key fails before the file is read.
    start.Write("stick/2144.PR9", "x");
    f.bbToevoegen->click();
    EXPECT_EQ(Meldingen(), QStringList{imports::GeenSleutelTekst()});
    EXPECT_FALSE(f.gbNiveaus->isVisible());
}

// The download is replaced by a function that copies the file from the stick, so everything after
// it runs as in earnest.
TEST_F(SeizoenVorm, TheOnlineServiceHandsItsFileToTheSameReader) {
    TfmPresDiskNL f;
    f.SetLidnummer(kLid);
    f.Init(TfmPresDiskNL::VanOnlineDienst);
    Toon(f);
    EXPECT_FALSE(f.DriveComboBox1->isVisible());
    EXPECT_EQ(f.cbJaar->itemText(0), QString::number(QDate::currentDate().year()));
    EXPECT_EQ(f.cbJaar->itemText(f.cbJaar->count() - 1), "2007");
    f.bbLadenPrestatiesUitCloud->click();
    // With no function assigned the click ends in this message.
    EXPECT_EQ(Meldingen(), QStringList{"Het laden van prestaties van de Veldrinax-Cloud server is nog niet ingesteld"});

    QStringList gevraagd;
    TfmPresDiskNL::DownloadPrestatiebestand = [&](const QString& seizoen, const QString& bestand) {
        // Notes what the form asked for; the file goes exactly where the form said, since that is
        // where it looks next.
        gevraagd << seizoen + ' ' + bestand;
        QFile::copy(stick + "/" + kLid + ".PR9", bestand);
        return true;
    };
    // 2019 is the first season asked for as ".PR9"; an earlier one would ask for ".PR8".
    f.cbJaar->setCurrentText("2019");
    f.bbLadenPrestatiesUitCloud->click();
    // The function is static and holds references to locals of this test, so it must not outlive
    // it.
    TfmPresDiskNL::DownloadPrestatiebestand = nullptr;
    EXPECT_EQ(gevraagd, QStringList{"2019 Tmp/" + kLid + ".PR9"});
    EXPECT_TRUE(f.gbNiveaus->isVisible());
}

TEST_F(ImportVormFixture, PrestatsPr6FromAFolder) {
    TfmPresDisk f;
    Toon(f);
    f.DriveComboBox1->setEditText(stick);
    f.bbToevoegen->click();
    EXPECT_EQ(Meldingen(), QStringList{"Prestatiebestand niet gevonden"});

    script->Clear();
    // A folder that bears the file's name gets a message of its own, different from the one for a
    // name that is not there.
    QDir().mkpath(stick + "/Prestats.pr6");
    f.bbToevoegen->click();
    EXPECT_EQ(Meldingen(), QStringList{"Bestand niet gevonden"});
    // Has to go before the real file is written: where names ignore case the two would collide.
    QDir(stick + "/Prestats.pr6").removeRecursively();

    script->Clear();
    PrestatsRegel r;
    // Prize 4 on file level 2, which is mapped to owner level 1 below and so ends as Prijs(1).
    r.niveaus[2] = {"4", "200", "55"};
    // Written in upper case to show that the search ignores the case of the name.
    start.Write("stick/PRESTATS.PR6", (QStringList{PrestatsKop(), r.Tekst(), ""}.join("\r\n")).toLatin1());
    f.bbToevoegen->click();
    ASSERT_TRUE(f.gbNiveaus->isVisible());
    EXPECT_EQ(f.gbNiveaus->lbDiskNiveau[8]->text(), "8. Olympia ");
    EXPECT_EQ(f.gbNiveaus->cbNiv[1]->itemText(2), "");  // an empty owner level name stays empty here
    Kies(f, 2, 1);
    Start(f);
    EXPECT_EQ(Meldingen(), QStringList{"Prestatiebestand is geladen"});
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_TRUE(Inhoud("PRESTATS.DB").value(0).contains("Prijs(1)=4"));
}

// Edge cases of the files, each read as a user does: the place chosen, the
// file read, file level 1 mapped to owner level 1, the import started; what
// the user is told and how the bird is stored.
TEST_F(ImportVormFixture, EdgeCasesOfTheFilesAsTheUserReadsThem) {
    // A record with its result on file level 1, the level that each case maps.
    auto prestats = [](const QString& ring) {
        PrestatsRegel r;
        r.ring = ring;
        r.niveaus[1] = {"4", "200", "55"};
        return r.Tekst();
    };
    struct Geval {
        const char* naam;
        // Makes the form inside the loop, since the cases use different form classes.
        std::function<std::unique_ptr<imports::TImportVorm>()> vorm;
        QString bestand;     // under the stick
        QByteArray inhoud;
        QString plaats;      // what the user chooses, under the stick
        QStringList meldingen;
        QStringList duiven;  // ring and sex of the birds added, in key order
    };
    const Geval gevallen[] = {
        // Every line that is neither a comment nor a header is a record: a
        // blank one is left out and counted with its line.
        {"blank lines of Prestats.pr6", [] { return std::make_unique<TfmPresDisk>(); }, "Prestats.pr6",
         (QStringList{PrestatsKop(), prestats("1000001"), "", "      ", prestats("1000002")}.join("\r\n") + "\r\n").toLatin1(),
         "", {"Niet ingelezen:\nLege regel: 2 regels (regel 3, 4)", "Prestatiebestand is geladen"},
         {"1000001|", "1000002|"}},
        // The file itself chosen in place of its folder is read.
        {"Prestats.pr6 chosen as the file", [] { return std::make_unique<TfmPresDisk>(); }, "Prestats.pr6",
         (QStringList{PrestatsKop(), prestats("1000003")}.join("\r\n") + "\r\n").toLatin1(), "/Prestats.pr6",
         {"Prestatiebestand is geladen"}, {"1000003|"}},
        // Only an upper-case "W" in column 20 makes a hen.
        {"sex letters of PR_FLUG.DAT", [] { return std::make_unique<TfmPresDiskDu2>(); }, "PR_FLUG.DAT",
         Bestand(QStringList{PRegel("010521", "Hannover", {100, 200, 300, 400}, 250),
                             TRegelB("010521", "19", "1000004", u'W', {"3", "0", "0", "0"}),
                             TRegelB("010521", "19", "1000005", u'w', {"4", "0", "0", "0"}),
                             TRegelB("010521", "19", "1000006", u'M', {"5", "0", "0", "0"})}),
         "", {"Prestatiebestand is geladen"}, {"1000004|V", "1000005|M", "1000006|M"}},
    };
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(g.naam);
        // Emptied for each case, so that the file of an earlier one cannot be found.
        QDir(stick).removeRecursively();
        QDir().mkpath(stick);
        start.Write("stick/" + g.bestand, g.inhoud);
        // The cases share one set of tables, so the birds already there are noted and left out
        // afterwards.
        const QStringList voor = Inhoud("Duiven.db");
        script->Clear();
        const std::unique_ptr<imports::TImportVorm> f = g.vorm();
        Toon(*f);
        f->DriveComboBox1->setEditText(stick + g.plaats);
        f->bbToevoegen->click();
        // Without the panel there is nothing to start; the case is marked as failed and the next
        // one still runs.
        if (!f->gbNiveaus->isVisible()) {
            ADD_FAILURE() << "not read: " << Meldingen().join('|').toStdString();
            continue;
        }
        Kies(*f, 1, 1);
        Start(*f);
        EXPECT_EQ(Meldingen(), g.meldingen);
        QStringList duiven;  // the birds this case added
        for (const QString& rij : Inhoud("Duiven.db")) {
            if (voor.contains(rij)) continue;
            // The fields of a row are divided by bars, so the capture stops at the next one.
            const QRegularExpressionMatch ring = QRegularExpression("DuifRing=([^|]*)").match(rij);
            const QRegularExpressionMatch geslacht = QRegularExpression("Geslacht=([^|]*)").match(rij);
            duiven << ring.captured(1) + '|' + geslacht.captured(1);
        }
        EXPECT_EQ(duiven, g.duiven);
    }
}

TEST_F(ImportVormFixture, PrFlugShowsItsFlightsAndAsksBeforeReplacingAStoredOne) {
    // Stored under the date and number that the first flight of the file gets, but with another
    // release point, which shows later whose data survived.
    Put(dm->tbVluchten, {{"Vluchtdatum", "01-05-2021"}, {"Vluchtcode", "F01"}, {"Losplaats", "Eigen"}});
    start.Write("stick/PR_FLUG.DAT",
                Bestand(QStringList{PRegel("010521", "Hannover", {100, 200, 300, 400}, 250), PRegel("080521", "Kassel", {1, 2, 3, 4}, 320),
                                    TRegelB("010521", "19", "1234567", u'W', {"3", "0", "0", "0"}),
                                    TRegelB("150521", "19", "1111111", u'M', {"1", "1", "1", "1"})}));
    TfmPresDiskDu2 f;
    Toon(f);
    f.DriveComboBox1->setEditText(stick);
    f.bbToevoegen->click();
    ASSERT_TRUE(f.gbNiveaus->isVisible());
    EXPECT_EQ(f.gbNiveaus->lbDiskNiveau[4]->text(), "4.National");
    // This file has four levels, so the fifth row is hidden.
    EXPECT_FALSE(f.gbNiveaus->cbNiv[5]->isVisible());
    EXPECT_EQ(f.gbNiveaus->cbNiv[1]->count(), 9);  // "niet toevoegen" and owner levels 1 to 8
    EXPECT_EQ(f.temp->DBGrid1->model()->rowCount(), 2);
    Schermafdruk(f, "fmPresDiskDu2");
    // The second flight gets another number in the grid.
    f.temp->tbTemp.Last();
    // The edit is left open without a Post, as when the user is still typing; reading the grid
    // back has to post it.
    f.temp->tbTemp.Edit();
    f.temp->tbTemp.FieldByName("Flugnummer").SetAsString("K2");

    Kies(f, 1, 1);
    // The answer to the question about F01: keep the stored flight.
    script->Answer(ui::mrNo);
    Start(f);
    const std::vector<ui::Shown> m = script->Messages();
    // One question, because K2 is not stored yet, then the skipped line, then the closing message.
    ASSERT_EQ(m.size(), 3u);
    EXPECT_EQ(m[0].text, "Flug F01\r\rVervangen?");
    EXPECT_EQ(m[0].caption, "Vlucht bestaat al");
    EXPECT_EQ(m[1].text, "Niet ingelezen:\nVlucht niet gevonden: 1 regel (regel 4)");
    EXPECT_EQ(m[2].text, "Prestatiebestand is geladen");
    const QStringList vluchten = Inhoud("VLUCHTEN.db");
    // The kept flight and K2, with no second F01.
    ASSERT_EQ(vluchten.size(), 2);
    // Still the stored release point and not "Hannover" from the file.
    EXPECT_TRUE(vluchten[0].contains("Losplaats=Eigen"));
    EXPECT_TRUE(vluchten[1].contains("Vluchtcode=K2"));
    EXPECT_TRUE(Inhoud("PRESTATS.DB").value(0).contains("Prijs(1)=3"));
    EXPECT_TRUE(Inhoud("Duiven.db").value(0).contains("Geslacht=V"));
}

TEST_F(ImportVormFixture, DvFileWithTheBreederPickedFromTheList) {
    // The form takes the pick list from the global pointer, so it has to exist before the button
    // is clicked.
    fmSelLid = new TfmSelLid;
    const QString pad = start.File("stick/leistung.txt");
    // One flight, two breeders and a result for each, so that the choice decides what is imported.
    start.Write("stick/leistung.txt",
                Bestand(QStringList{VluchtRegel("01", "020521", "Magdeburg", {10, 20, 30, 40, 50}),
                                    Fokker("01", "12", "345", 123456, "Meier"), Fokker("01", "07", "001", 130000, "Schulz"),
                                    Uitslag("01", "12", "345", "DV", "20", "6543  42", "1234567", u'0', {3, 0, 0, 0, 9}),
                                    Uitslag("01", "07", "001", "DV", "20", "1111   1", "1000000", u'0', {1, 1, 1, 1, 1})}));
    TfmPresDiskDu3 f;
    Toon(f);
    script->AnswerFile(pad);
    // Plays the user in the pick list. Row 1 is breeder 12/345, although the file names that one
    // first, so the list does not follow the file's order.
    script->OnModal("fmSelLid", [](QDialog*) {
        EXPECT_EQ(fmSelLid->ListBox1->count(), 2);
        fmSelLid->ListBox1->setCurrentRow(1);
        return int(ui::mrOk);
    });
    f.BitBtn1->click();
    EXPECT_EQ(f.edVereinsnummer->text(), "12");
    EXPECT_EQ(f.edZuchternummer->text(), "345");
    EXPECT_EQ(f.gbNiveaus->lbDiskNiveau[1]->text(), "1.Konkurrenz(RV)");
    // Five levels in this file: row 5 shows, row 6 does not.
    EXPECT_TRUE(f.gbNiveaus->cbNiv[5]->isVisible());
    EXPECT_FALSE(f.gbNiveaus->cbNiv[6]->isVisible());
    Kies(f, 1, 1);
    Start(f);
    EXPECT_EQ(Meldingen(), QStringList{"Prestatiebestand is geladen"});
    // The result of the other breeder is left out.
    EXPECT_EQ(Inhoud("PRESTATS.DB").size(), 1);
    // The distance of the chosen breeder's loft.
    dm->tbVluchten.First();
    // The file gives the distance as 123456; it is stored divided by a thousand.
    EXPECT_DOUBLE_EQ(dm->tbVluchten.FieldByName("Afstand").AsFloat(), 123.456);
    EXPECT_EQ(f.panelen[2]->text(), "Tauben: 1");
    delete fmSelLid;
    // Keeps a later test from using the deleted form.
    fmSelLid = nullptr;
}

// A file with two flights of one bird each, and a stored flight on the date of the first. The
// search form is reached through a global pointer, so it is made here.
struct BriconVorm : ImportVormFixture {
    QString pad;
    void SetUp() override {
        ImportVormFixture::SetUp();
        Put(dm->tbVluchten, {{"Vluchtdatum", "15-05-2021"}, {"Vluchtcode", "A"}, {"Losplaats", "Quievrain"}});
        pad = start.File("Bricon/klok.rdo");
        start.Write("Bricon/klok.rdo",
                    (Timer("F1", "2021-05-15 06:00:00") + Timer("F2", "2021-05-22") +
                     DuifBlok("F1", "1", "2021-05-15 12:34:56", "BE-19-1234567V", {"3", "0", "5", "0"}) +
                     DuifBlok("F2", "1", "2021-05-22 10:00:00", "NL-ABC-20-3333333", {"1", "1", "1", "1"}))
                        .toLatin1());
        fmZoekVlu = new TfmZoekVlu;
    }
    void TearDown() override {
        // Goes before the base class takes down what the fixture set up.
        delete fmZoekVlu;
        fmZoekVlu = nullptr;
        ImportVormFixture::TearDown();
    }
};

TEST_F(BriconVorm, SlotsFromTheFileAChosenFlightAndTheRun) {
    TfmPrDskBel1 f;
    Toon(f);
    f.LeesBestand(pad);
    EXPECT_EQ(f.edVluchtID[1]->text(), "F1");
    EXPECT_EQ(f.edInkorfdatum[1]->text(), "2021-05-15");
    // Two flights in the file fill two slots; the third stays hidden.
    EXPECT_TRUE(f.edLossing[2]->isVisible());
    EXPECT_FALSE(f.edLossing[3]->isVisible());

    f.bbStartToevoegen->click();
    // Reading the file links no slot to a stored flight by itself, not even the one with the same
    // date.
    EXPECT_EQ(Meldingen(), QStringList{"Geen vluchten geselecteerd!"});

    script->Clear();
    // Plays the user in the search: with the filter off, the first row is the one stored flight.
    script->OnModal("fmZoekVlu", [this](QDialog*) {
        dm->tbZoekVlu.SetFiltered(false);
        dm->tbZoekVlu.First();
        return int(ui::mrOk);
    });
    f.bbZoekVlucht[1]->click();
    EXPECT_EQ(f.edLossing[1]->text(), "A Quievrain 15-05-2021");
    f.cbCatJ[1]->setChecked(true);
    Schermafdruk(f, "fmPrDskBel1");
    f.bbStartToevoegen->click();
    EXPECT_EQ(Meldingen(), QStringList{"Inlezen bestand gereed"});
    // Slot 2 has no flight chosen, so its result is not stored.
    ASSERT_EQ(Inhoud("PRESTATS.DB").size(), 1);
    // The 5 is the third value of the bird's block, and the hour comes from the clock time
    // 12:34:56.
    EXPECT_TRUE(Inhoud("PRESTATS.DB")[0].contains("Getekende=5"));
    EXPECT_TRUE(Inhoud("PRESTATS.DB")[0].contains("KloktijdUur=12"));
    // Both birds are added, also the one whose slot has no flight.
    EXPECT_EQ(Inhoud("Duiven.db").size(), 2);

    // A cancelled search clears the slot's flight.
    script->Clear();
    f.bbZoekVlucht[1]->click();
    EXPECT_EQ(f.edLossing[1]->text(), "");
}
