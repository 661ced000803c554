// The flight-line program's question about work that waits, shown before
// any of its windows: Qt's own words on it (the button of the list of
// files) speak the edition's language, as the main program's do.

#include <gtest/gtest.h>

#include "core/Diensten.h"
#include "core/forms/QtVertalingen.h"
#include "flightlines/forms/LijntrekStart.h"
#include "testsupport/TempFolder.h"
#include "testsupport/Vormen.h"

namespace {

TEST(LijntrekVraag, QtsOwnWordsOnTheQuestionSpeakTheEditionsLanguage) {
    const struct {
        const char* marker;
        const char* details;
    } edities[] = {{"NLD.9", "Details tonen..."}, {"DEU.9", "Details einblenden..."}, {"ENG.9", "Show Details..."}};
    for (const auto& e : edities) {
        SCOPED_TRACE(e.marker);
        testsupport::TempFolder start;
        start.Write(e.marker, "");
        const auto afmaken = [] {
            core::Opruiming o;
            core::WachtendWerk w;
            w.wat = "Het terugzetten wacht.";
            w.bestanden = {"Duiven.db: veranderd"};
            o.wachtend.push_back(w);
            return o;
        };
        // Closed by "Afbreken": the program ends without a window.
        const testsupport::GetoondeVraag vraag =
            testsupport::LeesVraag([&] { EXPECT_EQ(flightlines::RunLijntrek(afmaken, {}), 0); });
        core::LaadQtVertalingen(Edition::None);
        EXPECT_TRUE(vraag.knoppen.contains(QString::fromUtf8(e.details))) << vraag.knoppen.join(u'|').toStdString();
        EXPECT_TRUE(vraag.knoppen.contains("Opnieuw proberen")) << vraag.knoppen.join(u'|').toStdString();
        EXPECT_TRUE(vraag.knoppen.contains("Afbreken")) << vraag.knoppen.join(u'|').toStdString();
    }
}

}  // namespace
