/*
 * Tests how the program's tables are opened, upgraded, closed and made anew, on real table files
 * in two temporary folders: the start folder and a separate data location. The fixture fills both,
 * packs an archive of empty tables that the owner table's upgrade draws on, and sets the global DM
 * and the status bar before a test body runs. OpenAllTables is the centre: the recorded status
 * texts show how far it came, the datasets of dm show what is open, and the recorded messages show
 * what the user was told. Tests that go through several cases close all tables between rounds,
 * because the files are replaced underneath them.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <memory>

#include <sys/wait.h>
#include <unistd.h>

#include "core/Hulpfuncties.h"
#include "core/Melding.h"
#include "core/Schema.h"
#include "core/Uitpakken.h"
#include "core/Unit3.h"
#include "core/tests/QStringPrint.h"
#include "platform/db/TableFile.h"
#include "testsupport/TempFolder.h"

using namespace core;

namespace {

// Keeps the texts of panel 0 only, in order, and counts repaints. The texts serve as a trace of
// the steps, so a test can tell at which one the opening stopped.
struct StatusOpname : StatusBalk {
    QStringList teksten;
    int herschilderd = 0;
    void SetPanelText(int panel, const QString& tekst) override {
        if (panel == 0) teksten << tekst;
    }
    void Repaint() override { ++herschilderd; }
};

// A file that cannot be opened gives the same empty result as an empty file, so a comparison of
// contents alone does not prove that a file exists.
QByteArray Inhoud(const QString& pad) {
    QFile f(pad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs zip inside the folder so that members are stored under the relative names given. An
// existing archive is added to, not replaced. A failed ASSERT leaves only this helper; the calling
// test goes on.
void Zip(const QString& archief, const QString& map, const QStringList& namen) {
    QProcess p;
    p.setWorkingDirectory(map);
    p.start("zip", QStringList{"-q", archief} + namen);
    ASSERT_TRUE(p.waitForFinished());
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
}

// The start folder with its tables and an archive of empty tables, the data
// location in a folder of its own.
struct AlleTabellen : ::testing::Test {
    testsupport::TempFolder start;
    testsupport::TempFolder data{false};
    MeldingOpname meldingen;
    StatusOpname balk;
    std::unique_ptr<TDM> dm;

    void SetUp() override {
        CreateTables(data.Path(), TabelPlaats::DataLocatie);
        CreateTables(start.Path(), TabelPlaats::Startmap);
        testsupport::TempFolder leeg(false);
        CreateTables(leeg.Path(), TabelPlaats::DataLocatie);
        // Not a table: this member is there for the test that unpacks a single named file from the
        // archive.
        leeg.Write("VerAfdNoord.cfg", "Afdeling=Noord\r\n");
        Zip(start.File("EmptFil.Res"), leeg.Path(), QDir(leeg.Path()).entryList(QDir::Files));
        dm = std::make_unique<TDM>();
        // OpenAllTables and the other free functions are not handed a module, so the global has to
        // point to this fixture's one before they are called.
        DM = dm.get();
        SetStatusBalk(&balk);
    }
    void TearDown() override {
        // The status bar is a member of the fixture; taking it off first leaves no pointer to it
        // once the fixture is gone.
        SetStatusBalk(nullptr);
        dm.reset();
    }

    std::vector<db::Dataset*> Datasets(std::initializer_list<const char*> namen) {
        std::vector<db::Dataset*> out;
        for (const char* n : namen) out.push_back(dm->FindDataset(n));
        return out;
    }

    // An owner table of an older layout (without Extra2) holding the rows.
    void OudeEigenaar(const std::vector<std::pair<QString, QString>>& rijen, bool tekstAfstand = false) {
        db::TableDef oud = *FindTableDef("Eigenaar.db");
        // Works on a copy of the current definition and counts on Extra2 being its last field. A
        // field added after it would be dropped in its place, and the table would no longer be of
        // the old layout.
        oud.fields.pop_back();  // Extra2
        // With tekstAfstand the distance becomes a text field, so that the row can hold "veel", a
        // value that the current layout's field cannot take over.
        for (auto& f : oud.fields)
            if (tekstAfstand && f.name == "MinAfstand") f = db::TextField("MinAfstand", 10);
        db::TableFile::Create(data.Path(), oud);
        db::Dataset ds;
        ds.SetDatabaseName(data.Path());
        ds.SetTableName("Eigenaar.db");
        ds.Open();
        for (const auto& [key, adres] : rijen) {
            ds.Insert();
            ds.FieldByName("Key").SetAsString(key);
            ds.FieldByName("Adres").SetAsString(adres);
            ds.FieldByName("PrestNiv1").SetAsString("Fond");
            if (tekstAfstand) ds.FieldByName("MinAfstand").SetAsString("veel");
            ds.Post();
        }
    }

    // Reads through a dataset of its own, so the cursors of dm are not moved. Each row becomes
    // "Key=Adres"; a row with an empty key starts with the equals sign.
    QStringList Eigenaars() {
        QStringList out;
        db::Dataset ds;
        ds.SetDatabaseName(data.Path());
        ds.SetTableName("Eigenaar.db");
        ds.Open();
        for (ds.First(); !ds.Eof(); ds.Next())
            out << ds.FieldByName("Key").AsString() + "=" + ds.FieldByName("Adres").AsString();
        return out;
    }
};

// The texts in the order they must appear: "3" comes between "9" and "10", and the closing empty
// text clears the panel. That makes 24 numbers and one empty text, 25 in all.
const QStringList kStappen = {"1",  "2",  "4",  "5",  "6",  "7",  "8",  "9",  "3",  "10", "11", "12", "13",
                              "14", "15", "16", "17", "18", "19", "20", "21", "22", "23", "24", ""};

}  // namespace

TEST_F(AlleTabellen, OpensTheDataLocationStepByStep) {
    db::TableFile::Remove(start.Path(), "KopSel.DB");  // a missing work table is made on the way
    OpenAllTables(data.Path());
    EXPECT_EQ(balk.teksten, kStappen);
    // One repaint for each text, the final empty one included, so 25 here.
    EXPECT_EQ(balk.herschilderd, kStappen.size());
    for (db::Dataset* ds : Datasets({"tbDuifCtr", "tbDiaryCat", "tbEigenaar", "tbDuiven", "tbDuiven2", "tbZoekRing", "tbPrestats",
                                     "tbPrestatsD", "tbPrestatsD2", "tbPrest", "tbVluchten", "tbZoekVlu", "tbKoppels", "tbZoekKoppel",
                                     "tbKweek", "tbKweekOpSl1", "tbKweekOpSl2", "tbDuifCods", "tbLosplts", "tbDfKleur", "tbRassen",
                                     "tbLanden", "tbAdressen", "tbDiary", "tbDiary4", "tbDiary5", "tbDiaryPg", "tbDiaryPg2",
                                     "tbDiaryPg3"})) {
        EXPECT_TRUE(ds->Active()) << ds->Name().toStdString();
        EXPECT_TRUE(ds->FilePath().startsWith(data.Path())) << ds->Name().toStdString();
    }
    // The selection table belongs to the start folder, unlike the tables above, even though the
    // same call opens it.
    EXPECT_TRUE(dm->tbKopSel.Active());
    EXPECT_TRUE(dm->tbKopSel.FilePath().startsWith(start.Path()));
    for (db::Dataset* ds : Datasets({"tbDiary3", "tbPlaatsen", "tbDuifSel", "tbPrintList", "tbConversie"}))
        EXPECT_FALSE(ds->Active()) << ds->Name().toStdString();
    EXPECT_TRUE(meldingen.Lijst().empty());
    // Opening again while open keeps the same location.
    OpenAllTables(data.Path());
    EXPECT_TRUE(dm->tbDuiven.Active());
}

// The step's text is set before its table is opened, so the last text tells which step failed.
// Tables opened earlier stay open after the exception, and later ones are not touched; a caller
// that wants to try again has to close them first.
TEST_F(AlleTabellen, AMissingTableStopsAtItsStepAndIsNamed) {
    db::TableFile::Remove(data.Path(), "VLUCHTEN.db");
    try {
        OpenAllTables(data.Path());
        FAIL() << "opened without flights";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.Message().contains("VLUCHTEN.db")) << e.Message().toStdString();
    }
    ASSERT_FALSE(balk.teksten.isEmpty());
    EXPECT_EQ(balk.teksten.last(), "9");
    for (db::Dataset* ds :
         Datasets({"tbDuifCtr", "tbEigenaar", "tbDuiven", "tbZoekRing", "tbPrestats", "tbPrestatsD", "tbPrestatsD2", "tbPrest"}))
        EXPECT_TRUE(ds->Active()) << ds->Name().toStdString();
    for (db::Dataset* ds : Datasets({"tbVluchten", "tbDuiven2", "tbZoekVlu", "tbKoppels", "tbZoekKoppel", "tbKopSel", "tbKweek",
                                     "tbKweekOpSl1", "tbKweekOpSl2", "tbDuifCods", "tbLosplts", "tbDfKleur", "tbRassen", "tbLanden",
                                     "tbAdressen", "tbDiaryPg", "tbDiaryPg2", "tbDiaryPg3", "tbDiary", "tbDiary4", "tbDiary5",
                                     "tbDiaryCat"}))
        EXPECT_FALSE(ds->Active()) << ds->Name().toStdString();

    // VLUCHTEN.db is still missing in this second half, yet the error names the birds' table: that
    // one is opened before the first step text, so no text appears at all.
    CloseAllTables();
    balk.teksten.clear();
    db::TableFile::Remove(data.Path(), "Duiven.db");
    try {
        OpenAllTables(data.Path());
        FAIL() << "opened without birds";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.Message().contains("Duiven.db", Qt::CaseInsensitive)) << e.Message().toStdString();
    }
    EXPECT_TRUE(balk.teksten.isEmpty());
}

TEST_F(AlleTabellen, ADamagedOrForeignFileIsNamedAndLeftAsItWas) {
    // voorStappen tells whether the failure comes before the first status text, as it does for the
    // owner table. Empty contents mark the case where sqlite3 makes the file instead of a plain
    // write.
    struct Geval { const char* naam; QByteArray inhoud; bool voorStappen; } gevallen[] = {
        {"Duifcods.db", QByteArray("geen tabel, maar tekst ").repeated(100), false},
        {"Eigenaar.db", QByteArray("\x01\x02\x03", 3).repeated(500), true},
        {"PRESTATS.DB", QByteArray(), false},  // below: a database of another program
    };
    for (const auto& g : gevallen) {
        SCOPED_TRACE(g.naam);
        CloseAllTables();
        balk.teksten.clear();
        // Replaces the file damaged in the round before; otherwise a broken owner table would stop
        // the next round before it reached its own case.
        CreateTables(data.Path(), TabelPlaats::DataLocatie);
        const QString pad = data.File(g.naam);
        if (g.inhoud.isEmpty()) {
            // The table goes first, so that sqlite3 starts a new database instead of opening the
            // one already there. The result is a valid database that lacks what a table file of
            // this program has.
            QFile::remove(pad);
            QProcess p;
            p.start("sqlite3", {pad, "CREATE TABLE klanten (naam TEXT); INSERT INTO klanten VALUES ('Jansen');"});
            ASSERT_TRUE(p.waitForFinished());
        } else {
            data.Write(g.naam, g.inhoud);
        }
        const QByteArray voor = Inhoud(pad);
        try {
            OpenAllTables(data.Path());
            FAIL() << "opened";
        } catch (const db::DbError& e) {
            EXPECT_TRUE(e.Message().contains(g.naam)) << e.Message().toStdString();
        }
        EXPECT_EQ(Inhoud(pad), voor);
        EXPECT_EQ(balk.teksten.isEmpty(), g.voorStappen);
        // A damaged owner table must not be taken for an outdated one: no upgrade may have begun
        // and set a copy aside.
        EXPECT_FALSE(QFile::exists(data.File("~Eigenaar.db")));
    }
}

// ---- The owner table ----------------------------------------------------------------------

TEST_F(AlleTabellen, AnOutdatedOwnerTableIsUpgradedWithItsRows) {
    // The upgrade sets the old table aside as ~Eigenaar.db and carries its rows into a table of
    // the current layout. Both files are checked: the new one has Extra2, the copy lacks it, and
    // each holds the one row.
    OudeEigenaar({{"E1", "Dorpsstraat 1"}});
    OpenAllTables(data.Path());
    EXPECT_TRUE(dm->tbEigenaar.HasFieldInFile("Extra2"));
    EXPECT_EQ(dm->tbEigenaar.RecordCount(), 1);
    EXPECT_EQ(dm->tbEigenaar.FieldByName("Adres").AsString(), "Dorpsstraat 1");
    EXPECT_EQ(dm->tbEigenaar.FieldByName("PrestNiv1").AsString(), "Fond");
    EXPECT_TRUE(dm->dsEigenaar.Enabled());
    const db::TableDef oud = db::TableFile::ReadDef(data.Path(), "~Eigenaar.db");
    EXPECT_EQ(oud.Field("Extra2"), nullptr);
    db::Dataset kopie;
    kopie.SetDatabaseName(data.Path());
    kopie.SetTableName("~Eigenaar.db");
    kopie.Open();
    EXPECT_EQ(kopie.RecordCount(), 1);
    EXPECT_TRUE(meldingen.Lijst().empty());
}

// Another workstation upgrades the owner table (a restore brought back one
// of an older layout) while this one has every table open: this one's next
// read of the owner table shows the upgraded table, with the rows it took over.
TEST_F(AlleTabellen, AnotherWorkstationsUpgradeOfTheOwnerTableIsSeenAtTheNextRead) {
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    // The fork comes before any table is opened, so the child inherits no open files and acts as a
    // separate workstation. The pipe then holds it back until the parent has everything open.
    const pid_t other = fork();
    if (other == 0) {
        char c = 0;
        if (read(go[0], &c, 1) != 1) _exit(3);
        try {
            OudeEigenaar({{"E1", "Dorpsstraat 1"}});
            OpenAllTables(data.Path());
            CloseAllTables();
        } catch (...) {
            // The child leaves with _exit, which skips the fixture's clean-up and the test
            // runner's own ending; those belong to the parent. The codes tell the failures apart:
            // 3 for the pipe, 2 for an exception, 4 for an owner table still open after closing.
            _exit(2);
        }
        _exit(dm->tbEigenaar.Active() ? 4 : 0);
    }
    OpenAllTables(data.Path());
    // The table is still the empty one from SetUp, so the row found after Refresh can only come
    // from the other process.
    ASSERT_EQ(dm->tbEigenaar.RecordCount(), 0);
    ASSERT_EQ(write(go[1], "g", 1), 1);
    int status = -1;
    ASSERT_EQ(waitpid(other, &status, 0), other);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    // The copy without Extra2 proves that the child really went through an upgrade, and did not
    // just write a row.
    ASSERT_FALSE(db::TableFile::ReadDef(data.Path(), "~Eigenaar.db").Field("Extra2"));
    dm->tbEigenaar.Refresh();
    EXPECT_EQ(dm->tbEigenaar.RecordCount(), 1);
    EXPECT_EQ(dm->tbEigenaar.FieldByName("Adres").AsString(), "Dorpsstraat 1");
    EXPECT_TRUE(meldingen.Lijst().empty());
}

// Two ways to fail: no archive to take the empty table from, and a row whose "veel" does not fit
// the new field. In both, the file must return byte for byte, the copy must be gone, and the user
// gets one notice with the cause besides the exception that names the table.
TEST_F(AlleTabellen, AnUpgradeThatCannotBeDonePutsTheOldTableBack) {
    struct Geval { const char* naam; bool archief; bool tekstAfstand; const char* fout; } gevallen[] = {
        {"zonder archief", false, false, "EmptFil.Res"},
        {"rij die niet past", true, true, "veel"},
    };
    for (const auto& g : gevallen) {
        SCOPED_TRACE(g.naam);
        CloseAllTables();
        // Each round expects exactly one message, so those of the round before are cleared.
        meldingen.Wis();
        if (!g.archief) QFile::rename(start.File("EmptFil.Res"), start.File("Elders.Res"));
        OudeEigenaar({{"E1", "Dorpsstraat 1"}, {"E2", "Kerkweg 2"}}, g.tekstAfstand);
        const QByteArray voor = Inhoud(data.File("Eigenaar.db"));
        try {
            OpenAllTables(data.Path());
            FAIL() << "opened an owner table of the old layout";
        } catch (const db::DbError& e) {
            EXPECT_TRUE(e.Message().contains("Eigenaar.db")) << e.Message().toStdString();
        }
        EXPECT_EQ(Inhoud(data.File("Eigenaar.db")), voor);
        EXPECT_FALSE(QFile::exists(data.File("~Eigenaar.db")));
        ASSERT_EQ(meldingen.Lijst().size(), 1u);
        EXPECT_TRUE(meldingen.Lijst()[0].notice);
        EXPECT_TRUE(meldingen.Lijst()[0].tekst.startsWith("Veldrinax error: User file could not be updated"));
        EXPECT_TRUE(meldingen.Lijst()[0].tekst.contains(g.fout)) << meldingen.Lijst()[0].tekst.toStdString();
        // The data source must be on again after the failure too, or forms bound to it would stay
        // without data.
        EXPECT_TRUE(dm->dsEigenaar.Enabled());
        if (!g.archief) QFile::rename(start.File("Elders.Res"), start.File("EmptFil.Res"));
    }
}

// rijen are the rows put in before opening, as key and address; na is what Eigenaars must give
// afterwards.
struct SamenvoegGeval {
    const char* naam;
    std::vector<std::pair<QString, QString>> rijen;
    QStringList na;
};

class EigenaarSamenvoegen : public AlleTabellen, public ::testing::WithParamInterface<SamenvoegGeval> {};

// Opening the tables also tidies the owner rows. When E1 and a row with an empty key both exist,
// they become one: {E1, Oud} and {"", Nieuw} end as "E1=Nieuw". In the other cases every row stays
// as it was, even one with an empty key when there is no E1.
TEST_P(EigenaarSamenvoegen, NeverLosesTheOwnerRecord) {
    db::TableFile::Remove(data.Path(), "Eigenaar.db");
    CreateTable(data.Path(), "Eigenaar.db");
    db::Dataset ds;
    ds.SetDatabaseName(data.Path());
    ds.SetTableName("Eigenaar.db");
    ds.Open();
    for (const auto& [key, adres] : GetParam().rijen) {
        ds.Insert();
        ds.FieldByName("Key").SetAsString(key);
        ds.FieldByName("Adres").SetAsString(adres);
        ds.Post();
    }
    // Closed first, so that no cursor of the test holds the file while OpenAllTables changes it.
    ds.Close();
    OpenAllTables(data.Path());
    EXPECT_EQ(Eigenaars(), GetParam().na);
    EXPECT_TRUE(meldingen.Lijst().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Rijen, EigenaarSamenvoegen,
    ::testing::Values(SamenvoegGeval{"E1EnLeeg", {{"E1", "Oud"}, {"", "Nieuw"}}, {"E1=Nieuw"}},
                      SamenvoegGeval{"AEnB", {{"A", "Een"}, {"B", "Twee"}}, {"A=Een", "B=Twee"}},
                      SamenvoegGeval{"E1EnE2", {{"E1", "Een"}, {"E2", "Twee"}}, {"E1=Een", "E2=Twee"}},
                      SamenvoegGeval{"AlleenLeeg", {{"", "Leeg"}, {"B", "Twee"}}, {"=Leeg", "B=Twee"}},
                      SamenvoegGeval{"Een", {{"E1", "Een"}}, {"E1=Een"}}),
    [](const auto& info) { return std::string(info.param.naam); });

// ---- Closing, data sources, checks -----------------------------------------------------

TEST_F(AlleTabellen, CloseAllTablesLeavesThePrintListSalesAndPlacesOpen) {
    // Opens the tables that OpenAllTables leaves closed as well, so that the check covers each of
    // them. tbConversie is passed over and therefore has to be found closed.
    OpenAllTables(data.Path());
    for (db::Dataset* ds : dm->TableDatasets())
        if (ds != &dm->tbConversie) ds->Open();
    CloseAllTables();
    for (db::Dataset* ds : dm->TableDatasets()) {
        const bool blijft = ds == &dm->tbPrintList || ds == &dm->tbVerkSel || ds == &dm->tbPlaatsen;
        EXPECT_EQ(ds->Active(), blijft) << ds->Name().toStdString();
    }
}

TEST_F(AlleTabellen, EnableDataSourcesSwitchesAllButThree) {
    EnableDataSources(false);
    for (db::DataSource* s : dm->DataSources()) {
        const bool blijft = s == &dm->dsDuiven2 || s == &dm->dsPlaatsen || s == &dm->dsPrintList;
        EXPECT_EQ(s->Enabled(), blijft) << s->DataSet()->Name().toStdString();
    }
    // Switching on makes no exceptions: every source must be enabled, the three that were left
    // alone included.
    EnableDataSources(true);
    for (db::DataSource* s : dm->DataSources()) EXPECT_TRUE(s->Enabled());
}

// The marker file is found whatever the case of its name. The path in the data folder fails
// because the marker was written to the start folder only, and that gives one message without an
// icon.
TEST_F(AlleTabellen, CheckDatabasePadNamesTheNetworkFault) {
    start.Write("Pluvak9.cfg", "");
    EXPECT_TRUE(CheckDatabasePad("Pluvak9.cfg"));
    EXPECT_TRUE(CheckDatabasePad("PLUVAK9.CFG"));
    EXPECT_TRUE(meldingen.Lijst().empty());
    EXPECT_FALSE(CheckDatabasePad(data.File("Pluvak9.cfg")));
    ASSERT_EQ(meldingen.Lijst().size(), 1u);
    EXPECT_EQ(meldingen.Lijst()[0].tekst, "Pad naar database niet gevonden!\r\rControleer de netwerk instellingen");
    EXPECT_EQ(meldingen.Lijst()[0].titel, "Netwerk fout");
    EXPECT_EQ(meldingen.Lijst()[0].icoon, Icoon::Geen);
}

// Only a table that has the field Cat12 passes. With no file the check makes none; a readable
// table without Cat12 is refused but kept; an unreadable one is removed together with its
// companion files.
TEST_F(AlleTabellen, CheckWHZBTotaal) {
    EXPECT_FALSE(CheckWHZBTotaal());
    EXPECT_TRUE(QDir(start.Path()).entryList({"whzbtot*"}, QDir::Files).isEmpty());
    db::TableDef whzb;
    whzb.fileName = "WHZBTot.db";
    whzb.fields = {db::TextField("Cat1", 10)};
    db::TableFile::Create(start.Path(), whzb);
    EXPECT_FALSE(CheckWHZBTotaal());
    EXPECT_TRUE(QFile::exists(start.File("WHZBTot.db")));
    whzb.fields.push_back(db::IntField("Cat12"));
    db::TableFile::Create(start.Path(), whzb);
    EXPECT_TRUE(CheckWHZBTotaal());
    EXPECT_FALSE(dm->tbConversie.Active());
    start.Write("WHZBTot.db", "beschadigd");
    start.Write("whzbtot.XG1", "index");
    EXPECT_FALSE(CheckWHZBTotaal());
    // QDir matches name filters in either case by default, so this covers both WHZBTot.db and
    // whzbtot.XG1.
    EXPECT_TRUE(QDir(start.Path()).entryList({"whzbtot*"}, QDir::Files).isEmpty());
}

TEST_F(AlleTabellen, ExtractVerAfdCfgTakesOnlyTheNamedFile) {
    EXPECT_TRUE(ExtractVerAfdCfg("Noord"));
    EXPECT_EQ(Inhoud(start.File("VerAfdNoord.cfg")), "Afdeling=Noord\r\n");
    EXPECT_TRUE(ExtractVerAfdCfg("Zuid"));  // not in the archive: nothing happens
    EXPECT_FALSE(QFile::exists(start.File("VerAfdZuid.cfg")));
    // The star is not taken as a wildcard over the archive: the empty tables packed in it must not
    // land in the start folder.
    EXPECT_TRUE(ExtractVerAfdCfg("*"));
    EXPECT_FALSE(QFile::exists(start.File("Duiven.db")));
    // A member inside a folder is not the named file: the job writes nothing.
    testsupport::TempFolder bron(false);
    bron.Write("sub/VerAfdWest.cfg", "x");
    // Without this, zip would add the member to the old archive, and the test would not run on one
    // that holds nothing but the nested file.
    QFile::remove(start.File("EmptFil.Res"));
    Zip(start.File("EmptFil.Res"), bron.Path(), {"sub/VerAfdWest.cfg"});
    // PakUit reports the member it did not find, naming the archive, while ExtractVerAfdCfg
    // returns true for the same archive. A caller cannot learn from that result whether the file
    // was written.
    const UitpakResultaat r = PakUit(start.File("EmptFil.Res"), "VerAfdWest.cfg", start.Path());
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.fout.contains("EmptFil.Res")) << r.fout.toStdString();
    EXPECT_TRUE(ExtractVerAfdCfg("West"));
    EXPECT_FALSE(QFile::exists(start.File("VerAfdWest.cfg")));
    EXPECT_FALSE(QFile::exists(start.File("sub/VerAfdWest.cfg")));
}

// ---- Work tables made anew -------------------------------------------------------------

TEST_F(AlleTabellen, WorkTablesAreMadeAnewEmpty) {
    dm->tbDuifSel.Open();
    dm->tbDuifSel.Insert();
    dm->tbDuifSel.FieldByName("DuifJaar").SetAsInteger(2021);
    dm->tbDuifSel.FieldByName("DuifRing").SetAsString("1");
    dm->tbDuifSel.Post();
    // A second cursor on the work table: RecreateDuifSel has to close both of the module's
    // datasets before it can replace the file.
    dm->tbDuifSel2.Open();
    RecreateDuifSel();
    EXPECT_FALSE(dm->tbDuifSel.Active());
    EXPECT_FALSE(dm->tbDuifSel2.Active());
    EXPECT_EQ(db::TableFile::ReadDef(start.Path(), "DuifSel.db").fields.size(), 30u);
    dm->tbDuifSel.Open();
    EXPECT_EQ(dm->tbDuifSel.RecordCount(), 0);
    // A cursor of another form that still holds the file makes it fail.
    dm->tbDuifSel.Close();
    {
        db::Dataset eigen;
        eigen.SetTableName("DuifSel.db");
        eigen.Open();
        EXPECT_THROW(RecreateDuifSel(), db::DbError);
    }

    dm->tbNakomel.Open();
    // The filter is switched on so that the test can see it go off again; left on, it would hide
    // rows of the new table.
    dm->tbNakomel.SetFilter(db::Filter::Eq("DuifcodeOK", "J"));
    dm->tbNakomel.SetFiltered(true);
    RecreateNakomel();
    EXPECT_FALSE(dm->tbNakomel.Active());
    EXPECT_FALSE(dm->tbNakomel.Filtered());

    dm->tbPrintList.Open();
    dm->tbPrintList.Insert();
    dm->tbPrintList.FieldByName("DuifJaar").SetAsString("2019");
    dm->tbPrintList.FieldByName("DuifRing").SetAsString("12");
    dm->tbPrintList.Post();
    // The test does not set this field; it follows from the other two: the last two digits of year
    // 2019, a dash and ring 12 give "19-12".
    EXPECT_EQ(dm->tbPrintList.FieldByName("DuifRingTot").AsString(), "19-12");
    dm->CreatePrintList();
    EXPECT_FALSE(dm->tbPrintList.Active());
    // Besides closing the table, CreatePrintList leaves its data source off, so whoever shows the
    // list has to open the table and enable the source again.
    EXPECT_FALSE(dm->dsPrintList.Enabled());
    dm->tbPrintList.Open();
    EXPECT_EQ(dm->tbPrintList.RecordCount(), 0);
}
