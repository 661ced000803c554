// The flight-line program's question about work that waits, shown before
// any of its windows: the button Qt adds for the list of files reads
// "Details tonen..." beside the program's own buttons in every edition, as
// the main program's does (it once spoke the edition's language).

#include <gtest/gtest.h>

#include "core/Diensten.h"
#include "core/forms/QtVertalingen.h"
#include "flightlines/forms/LijntrekStart.h"
#include "testsupport/TempFolder.h"
#include "testsupport/Vormen.h"

namespace {

TEST(LijntrekVraag, TheQuestionsButtonsReadTheProgramsWordsInEveryEdition) {
    for (const char* marker : {"NLD.9", "DEU.9", "ENG.9"}) {
        SCOPED_TRACE(marker);
        testsupport::TempFolder start;
        start.Write(marker, "");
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
        EXPECT_TRUE(vraag.knoppen.contains("Details tonen...")) << vraag.knoppen.join(u'|').toStdString();
        EXPECT_TRUE(vraag.knoppen.contains("Opnieuw proberen")) << vraag.knoppen.join(u'|').toStdString();
        EXPECT_TRUE(vraag.knoppen.contains("Afbreken")) << vraag.knoppen.join(u'|').toStdString();
    }
}

}  // namespace
