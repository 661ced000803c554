#include <gtest/gtest.h>

#include <QFile>

#include "core/Melding.h"
#include "core/Schema.h"
#include "flightlines/Analyse.h"
#include "flightlines/Coordconv.h"
#include "flightlines/DatMod.h"
#include "flightlines/Locaties.h"
#include "platform/db/Dataset.h"
#include "platform/db/TableFile.h"
#include "testsupport/TempFolder.h"

using namespace flightlines;

namespace {

// A start folder as the main program leaves it when its data lies there:
// the catalogue's tables, names in another letter case.
struct StartMap {
    testsupport::TempFolder map;
    StartMap() {
        core::CreateTables(map.Path(), core::TabelPlaats::DataLocatie);
        core::CreateTables(map.Path(), core::TabelPlaats::Startmap);
        QFile::rename(map.File("Losplts.db"), map.File("LOSPLTS.DB"));
    }
};

void Losplaats(db::Dataset& ds, const char* naam, const char* breedte, const char* lengte, const char* xTeken = "") {
    ds.Append();
    ds.FieldByName("Losplaats").SetAsString(naam);
    ds.FieldByName("YBreedte").SetAsString(breedte);
    ds.FieldByName("XLengte").SetAsString(lengte);
    ds.FieldByName("XPosNeg").SetAsString(xTeken);
    ds.Post();
}

TEST(DataModule, SharesTheMainProgramsReleasePointsAndMakesTheMemberList) {
    StartMap start;
    {
        // The main program writes a release point into its own table.
        db::Dataset vuda;
        vuda.SetTableName("Losplts.db");
        vuda.Open();
        Losplaats(vuda, "Quievrain", "5024000", "0340000");
    }
    ASSERT_FALSE(db::TableFile::Exists("", "Leden.db"));
    TDM dm;
    for (db::Dataset* ds : {&dm.tbLosplaatsen, &dm.tbPlaatsen, &dm.tbLeden}) TDM::OpenTabel(*ds);
    EXPECT_TRUE(db::TableFile::Exists("", "Leden.db"));
    EXPECT_TRUE(core::DefVerschillen(*core::FindTableDef("Leden.db"), db::TableFile::ReadDef("", "Leden.db")).isEmpty());
    ASSERT_EQ(dm.tbLosplaatsen.RecordCount(), 1);
    EXPECT_EQ(dm.tbLosplaatsen.FieldByName("Losplaats").AsString(), "Quievrain");
    EXPECT_EQ(dm.tbLosplaatsen.FieldByName("XLengte").editMask, "99\\:99\\:99\\,9;0;_");
}

TEST(DataModule, DuplicateNameAndUnreadableAnglesAreRefused) {
    StartMap start;
    core::MeldingOpname meldingen;
    TDM dm;
    db::Dataset& los = dm.tbLosplaatsen;
    TDM::OpenTabel(los);
    Losplaats(los, "Quievrain", "5024000", "0340000");
    try {
        Losplaats(los, "Quievrain", "5000000", "0300000");
        FAIL() << "a second Quievrain";
    } catch (const db::AbortError&) {
    }
    EXPECT_TRUE(los.Editing());  // the row keeps its state
    ASSERT_EQ(meldingen.Lijst().size(), 1u);
    EXPECT_EQ(meldingen.Lijst()[0].tekst, "Bestaat reeds");
    EXPECT_EQ(meldingen.Lijst()[0].titel, "\"Quievrain\"");
    los.Cancel();

    // An angle of fewer than 7 digits is refused with a message before it is stored.
    for (const char* slecht : {"51300", "51:30:0"}) {
        los.Append();
        los.FieldByName("Losplaats").SetAsString("Noyon");
        los.FieldByName("YBreedte").SetAsString(slecht);
        EXPECT_THROW(los.Post(), db::DbError) << slecht;
        EXPECT_TRUE(los.Editing());
        los.Cancel();
    }
    EXPECT_EQ(los.RecordCount(), 1);
    // Empty angles are allowed (not given).
    los.Append();
    los.FieldByName("Losplaats").SetAsString("Noyon");
    los.Post();
    EXPECT_EQ(los.RecordCount(), 2);
}

TEST(Locaties, PositionsByEditionAndTheNameSearch) {
    StartMap start;
    TDM dm;
    db::Dataset& plaatsen = dm.tbPlaatsen;
    TDM::OpenTabel(plaatsen);
    const char* namen[] = {"Utrecht", "amstelveen", "Amsterdam", "Amersfoort", "Zwolle", "O'Neill"};
    for (const char* n : namen) {
        plaatsen.Append();
        plaatsen.FieldByName("Plaats").SetAsString(n);
        plaatsen.FieldByName("XCoord").SetAsString("136000");
        plaatsen.FieldByName("YCoord").SetAsString("455000");
        plaatsen.FieldByName("XLengte").SetAsString("0230000");
        plaatsen.FieldByName("XPosNeg").SetAsString("-");
        plaatsen.FieldByName("YBreedte").SetAsString("5200000");
        plaatsen.Post();
    }
    ZoekOpNaam(plaatsen, "Plaats", "AMST");
    EXPECT_EQ(plaatsen.RecordCount(), 2);
    // Found whatever the case; listed in the table's own order.
    EXPECT_EQ(plaatsen.FieldByName("Plaats").AsString(), "Amsterdam");
    ZoekOpNaam(plaatsen, "Plaats", "o'n");
    EXPECT_EQ(plaatsen.RecordCount(), 1);
    ZoekOpNaam(plaatsen, "Plaats", "x' OR '1'='1");
    EXPECT_EQ(plaatsen.RecordCount(), 0);
    ZoekOpNaam(plaatsen, "Plaats", "");
    EXPECT_EQ(plaatsen.RecordCount(), 6);
    EXPECT_EQ(plaatsen.FieldByName("Plaats").AsString(), "Amersfoort");

    // Longitude/latitude editions convert; the grid editions take the stored grid.
    const Positie nl = PositieVanRij(plaatsen, VlEditie::NL);
    EXPECT_EQ(nl.x, "56095");  // lon -2.5, lat 52: see the conversion cases
    EXPECT_EQ(nl.y, CoordToGridY("5200000", ""));
    EXPECT_EQ(nl.lengte, "0230000-");
    EXPECT_EQ(nl.breedte, "5200000+");
    EXPECT_EQ(PositieVanRij(plaatsen, VlEditie::EN).x, "55172");
    const Positie sp = PositieVanRij(plaatsen, VlEditie::SP);
    EXPECT_EQ(sp.x, "136000");
    EXPECT_EQ(sp.y, "455000");
    EXPECT_EQ(sp.lengte, "0230000-");

    // The sign toggle puts a browsed row in edit state and flips "-" and empty.
    WisselTeken(plaatsen, "YPosNeg");
    EXPECT_TRUE(plaatsen.Editing());
    EXPECT_EQ(plaatsen.FieldByName("YPosNeg").AsString(), "-");
    WisselTeken(plaatsen, "YPosNeg");
    EXPECT_EQ(plaatsen.FieldByName("YPosNeg").AsString(), "");
    plaatsen.Cancel();
}

TEST(VluchtAnalyse, LinesAndDistancesOfTheFilledSlots) {
    VluchtAnalyse a;
    std::vector<int> getekend;
    auto teken = [&](const Positie&, const Positie&, int k) { getekend.push_back(k); };
    a.plaatsen[0] = {"100000", "100000", "0500000+", "5200000+"};
    // No release point: no lines, every distance 0.
    EXPECT_EQ(a.Herteken(VlEditie::SP, teken), (std::array<int, kSlots>{}));
    EXPECT_TRUE(getekend.empty());
    a.losplaats = {"130000", "140000", "0500000+", "5200000+"};
    a.plaatsen[3] = {"100000", "100150", "0500000+", "5200000+"};
    a.plaatsen[2] = {"100000", "", "", ""};  // half filled: no line
    EXPECT_EQ(a.Herteken(VlEditie::SK, teken), (std::array<int, kSlots>{500, 0, 0, 498, 0}));
    EXPECT_EQ(getekend, (std::vector<int>{0, 3}));
    // An unreadable stored angle stops the redraw in the ellipsoid editions.
    a.plaatsen[0].lengte = "05x0000+";
    EXPECT_THROW(a.Herteken(VlEditie::NL, teken), db::ConversionError);
    a.Leegmaken();
    EXPECT_FALSE(a.losplaats.Gezet());
    EXPECT_FALSE(a.plaatsen[3].Gezet());
}

}  // namespace
