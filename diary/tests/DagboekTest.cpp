#include <gtest/gtest.h>

#include <memory>

#include "core/Schema.h"
#include "core/Unit3.h"
#include "diary/Dagboek.h"
#include "platform/clock/Clock.h"
#include "platform/db/Dataset.h"
#include "testsupport/TempFolder.h"

TEST(OpenDiaryEntries, OpenEntriesUpToTheDaysAheadHoweverOld) {
    testsupport::TempFolder start;
    core::CreateTables(start.Path(), core::TabelPlaats::DataLocatie);
    auto dm = std::make_unique<core::TDM>();
    core::DM = dm.get();
    Clock::Fixed today(QDate(2026, 3, 16));
    db::Dataset& diary = dm->tbDiary;
    diary.Open();
    struct Row { QDate date; int status; const char* text; } rows[] = {
        {QDate(2020, 1, 1), 0, "oud open"},   {QDate(2026, 3, 16), 0, "vandaag"},  {QDate(2026, 3, 19), 0, "over drie"},
        {QDate(2026, 3, 20), 0, "over vier"}, {QDate(2026, 3, 17), 1, "voltooid"},
    };
    for (const auto& r : rows) {
        diary.Insert();
        diary.FieldByName("DagboekDatum").SetAsDate(r.date);
        diary.FieldByName("DagVolgnummer").SetAsInteger(1);
        diary.FieldByName("Handeling").SetAsString(r.text);
        diary.FieldByName("Status").SetAsInteger(r.status);
        diary.Post();
    }
    db::Dataset& view = dm->tbDiary5;
    view.Open();
    struct Case { int days; QStringList shown; } cases[] = {
        {3, {"oud open", "vandaag", "over drie"}},
        {0, {"oud open", "vandaag"}},
    };
    for (const auto& c : cases) {
        diary::SetFilterOpenstaand(view, c.days);
        QStringList shown;
        for (view.First(); !view.Eof(); view.Next()) shown << view.FieldByName("Handeling").AsString();
        EXPECT_EQ(shown, c.shown) << c.days;
    }
    dm.reset();
    core::DM = nullptr;
}
