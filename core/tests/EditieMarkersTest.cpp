/*
 * Checks how marker files in a program folder decide the edition, the window title and the visible
 * menu items. The folder tests write empty files, read them into a marker set and pass that set
 * on, so only file names count. The menu tests fill the marker set by hand and look at the state
 * after all visibility settings have been applied in order.
 */
#include "core/EditieMarkers.h"

#include "core/tests/QStringPrint.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <map>

namespace {

struct MarkerCase {
    QStringList files;
    Edition edition;
};

// Each MarkerCase runs as a test of its own with a fresh folder, so markers cannot leak between
// cases.
class EditieKeuzeTest : public testing::TestWithParam<MarkerCase> {};

TEST_P(EditieKeuzeTest, FirstMarkerInOrderGivesTheEdition) {
    testsupport::TempFolder folder;
    for (const QString& f : GetParam().files) folder.Write(f, "");
    EXPECT_EQ(core::KiesEditie(core::LeesEditieMarkers(folder.Path())), GetParam().edition)
        << GetParam().files.join(",").toStdString();
}

// Names match in any letter case. The pairs fix the priority, for example FR before SP, SP before
// DE, DE before HU. Blg_Fr.9 means nothing without BLG.9, and beats Blg_nld.9 when all three are
// there.
INSTANTIATE_TEST_SUITE_P(
    Markers, EditieKeuzeTest,
    testing::Values(MarkerCase{{}, Edition::None}, MarkerCase{{"Settings.cfg", "Blg_Fr.9", "fr.3"}, Edition::None},
                    MarkerCase{{"NLD.9"}, Edition::NL}, MarkerCase{{"nld.9"}, Edition::NL},
                    MarkerCase{{"NLD.9", "DEU.9"}, Edition::NL}, MarkerCase{{"ENG.9", "BLG.9"}, Edition::EN},
                    MarkerCase{{"BLG.9"}, Edition::BE}, MarkerCase{{"blg.9", "BLG_NLD.9"}, Edition::BENL},
                    MarkerCase{{"BLG.9", "Blg_Fr.9", "Blg_nld.9"}, Edition::BEFR},
                    MarkerCase{{"FR.9", "SP.9"}, Edition::FR}, MarkerCase{{"SP.9", "DEU.9"}, Edition::SP},
                    MarkerCase{{"Deu.9", "HNG.9"}, Edition::DE}, MarkerCase{{"HNG.9", "POL.9"}, Edition::HU},
                    MarkerCase{{"POL.9", "SK.9"}, Edition::PL}, MarkerCase{{"sk.9"}, Edition::SK},
                    // A folder of that name is no marker.
                    MarkerCase{{"NLD.9/x", "DEU.9"}, Edition::DE}));

// The title depends on other markers than the edition: fr.3 alone changes the title, though the
// table above gives Edition::None for it.
TEST(EditieTitel, TitleMarkers) {
    struct {
        QStringList files;
        const char* title;
    } cases[] = {
        {{}, "Veldrinax"}, {{"fr.3"}, "Veldrinaxm"}, {{"DEU.3"}, "Veldrinaxm"}, {{"BLG.3"}, "Veldrinax"},
    };
    for (const auto& c : cases) {
        testsupport::TempFolder folder;
        for (const QString& f : c.files) folder.Write(f, "");
        EXPECT_EQ(core::ApplicationTitle(core::LeesEditieMarkers(folder.Path())), QString(c.title))
            << c.files.join(",").toStdString();
    }
}

// The menu items a marker set leaves visible after all settings are applied.
std::map<QString, bool> Final(Edition edition, const core::EditieMarkers& markers) {
    std::map<QString, bool> out;
    // A later setting for the same item overwrites an earlier one, so the order of the list
    // matters. Items that are not in the list get no entry.
    for (const auto& z : core::EditieMenuZichtbaarheid(edition, markers)) out[z.item] = z.zichtbaar;
    return out;
}

TEST(EditieMenu, BelgianLanguageMarkersAreTestedOnTheirOwn) {
    core::EditieMarkers both;
    both.blg = both.blgFr = both.blgNld = true;
    // This set chooses BEFR, the French edition, yet both import items must be hidden: the second
    // language marker still counts after the edition is chosen.
    auto v = Final(core::KiesEditie(both), both);
    EXPECT_FALSE(v["mnImportDos6NL"]);
    EXPECT_FALSE(v["mnImportDos3FR"]);
    EXPECT_TRUE(v["mnOnlineHandleiding"]);

    core::EditieMarkers alone;
    alone.blg = true;
    v = Final(core::KiesEditie(alone), alone);
    EXPECT_TRUE(v["mnImportDos6NL"]);
    EXPECT_TRUE(v["mnImportDos3FR"]);
    EXPECT_FALSE(v["mnOnlineHandleiding"]);
}

TEST(EditieMenu, NoEditionLeavesTheBaseState) {
    auto v = Final(Edition::None, {});
    EXPECT_FALSE(v["mnExtra"]);
    EXPECT_FALSE(v["Importeren"]);
    EXPECT_TRUE(v["mnJaaroverzicht"]);
    // Asks for the entry itself, because indexing the map would add the item as false and hide the
    // difference between untouched and hidden.
    EXPECT_EQ(v.count("Afstandenkaartjes1"), 0u);  // stays as designed
}

TEST(EditieMenu, CharacterSet) {
    for (Edition e : {Edition::HU, Edition::PL, Edition::SK}) EXPECT_EQ(core::EditieCharset(e), 238);
    for (Edition e : {Edition::NL, Edition::BEFR, Edition::DE, Edition::EN, Edition::None})
        EXPECT_EQ(core::EditieCharset(e), 1);
}

}  // namespace
