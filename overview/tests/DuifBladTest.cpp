#include <gtest/gtest.h>

#include "overview/DuifBlad.h"
#include "overview/Klassen.h"
#include "overview/tests/OverzichtFixture.h"
#include "platform/print/RecordingCanvas.h"

namespace {

struct DuifBladTest : OverzichtFixture {
    static constexpr int kB = 1083, kH = 754;
    const overview::Schaal s{kB / 290.0f, kH / 196.0f};

    overview::DuifBlad Blad() {
        Seizoen();
        overview::VulVluchten(dm->tbVluchten, tmpVlu, 2021);
        overview::SnelSelecteren(tmpVlu, "*", true);
        overview::MaakOverzicht(tmpVlu, dm->tbPrest, dm->tbDuiven, tmpLst, grafiek, {}, true);
        overview::DuifBlad b;
        b.ring = "NL-20-1000002 V";
        b.jaar = "2021";
        b.niveauNaam = "Afdeling";
        b.rijen = overview::BladRijen(grafiek, b.ring);
        b.lijnKleur = QColor(0, 0, 255);
        return b;
    }
    void Dagboek(const QDate& d, int volg, const QString& categorie, const QString& ring) {
        db::Dataset pg("pg"), dg("dg");
        for (db::Dataset* x : {&pg, &dg}) x->SetDatabaseName(start.Path());
        pg.SetTableName("DiaryPg.DB");
        dg.SetTableName("Diary.DB");
        pg.Open();
        dg.Open();
        dg.Append();
        dg.FieldByName("DagboekDatum").SetAsDate(d);
        dg.FieldByName("DagVolgnummer").SetAsInteger(volg);
        dg.FieldByName("CategorieSleutel").SetAsString(categorie);
        dg.Post();
        pg.Append();
        pg.FieldByName("DuifJaar").SetAsInteger(2020);
        pg.FieldByName("DuifOrgan").SetAsString("NL");
        pg.FieldByName("DuifRing").SetAsString(ring);
        pg.FieldByName("DagboekDatum").SetAsDate(d);
        pg.FieldByName("DagVolgnummer").SetAsInteger(volg);
        pg.Post();
    }
};

TEST_F(DuifBladTest, PointsTextRowsAndDashesWhereTheirDaysPutThem) {
    const overview::DuifBlad b = Blad();
    ASSERT_EQ(b.rijen.size(), 2u);  // A1 and B2, both 90 %
    print::RecordingCanvas c(kB, kH);
    overview::TekenBlad(c, b, kB, kH);
    // 1 May 2021 is day 121: x = 121 - 74 + 45 = 92 units; 90 % at y = 60.
    const auto punten = c.Ops(print::Recorded::Ellipse);
    ASSERT_EQ(punten.size(), 2u);
    const double r = 2 * std::max(1.0f, 0.2f * s.x);
    EXPECT_EQ(punten[0].x1, int(92 * s.x - r));
    EXPECT_EQ(punten[0].y1, int(60 * s.y - r));
    EXPECT_EQ(punten[0].brush.color, QColor(0, 0, 255));
    // 15 May is day 135 (x 106); the gap of 14 days gets one dash, 7 days on (x 99).
    EXPECT_EQ(punten[1].x1, int(106 * s.x - r));
    const print::Recorded* streep = c.FindText("-");
    ASSERT_NE(streep, nullptr);
    EXPECT_EQ(streep->y1, s.Y(126));
    EXPECT_NEAR(streep->x1 + c.TextWidth("-") / 2.0, 99 * s.x, 2);
    // Day, code, release point (3 characters) and wind (2) under each point.
    for (const char* t : {"15", "B2", "Blo", "NN", "Arr"}) EXPECT_NE(c.FindText(t), nullptr) << t;
    EXPECT_NE(c.FindText("NL-20-1000002 V"), nullptr);
    EXPECT_NE(c.FindText("Jaar: 2021       Afdeling"), nullptr);
    EXPECT_EQ(c.FindText("Dagboek categorieën"), nullptr);  // no lane chosen
}

TEST_F(DuifBladTest, DiaryLanesMarkTheChosenCategory) {
    overview::DuifBlad b = Blad();
    Dagboek(QDate(2021, 4, 10), 1, "MEDICATIE", "1000002");
    Dagboek(QDate(2021, 4, 11), 1, "KUUR", "1000002");
    Dagboek(QDate(2021, 10, 10), 1, "MEDICATIE", "1000002");  // after 30 September
    Dagboek(QDate(2021, 4, 12), 2, "MEDICATIE", "1000001");   // another bird
    const std::vector<QDate> data = overview::DagboekData(dm->tbDiaryPg3, dm->tbDiary3, 2021, "NL", "1000002", 2020, "Medicatie");
    EXPECT_EQ(data, std::vector<QDate>({QDate(2021, 4, 10)}));
    // A category of fifteen characters with "ß", whose entries an earlier
    // version keyed with the name fully in capitals cut to 15 ("SS" for "ß"):
    // found through the category's own key; a key of the letter-by-letter
    // rule is found through the name.
    const QString naam = QString::fromUtf8("Großbehandeling");  // 15 characters
    const QString oud = naam.toUpper().left(15);                 // "GROSSBEHANDELIN"
    Dagboek(QDate(2021, 5, 1), 3, oud, "1000002");
    Dagboek(QDate(2021, 5, 2), 4, QString::fromUtf8("GROßBEHANDELING"), "1000002");
    EXPECT_EQ(overview::DagboekData(dm->tbDiaryPg3, dm->tbDiary3, 2021, "NL", "1000002", 2020, naam, oud),
              std::vector<QDate>({QDate(2021, 5, 1), QDate(2021, 5, 2)}));
    b.lanen[2] = {"Medicatie", data};  // only the third lane: y = 13 x 4 + 122 = 174
    print::RecordingCanvas c(kB, kH);
    overview::TekenBlad(c, b, kB, kH);
    const print::Recorded* titel = c.FindText("Dagboek categorieën");
    ASSERT_NE(titel, nullptr);
    EXPECT_EQ(titel->y1, s.Y(148));
    const print::Recorded* label = c.FindText("Medicatie");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->y1, s.Y(172));
    // 10 April is day 100: the arrow at x = 100 - 74 + 45 = 71 points down at the lane.
    bool pijl = false;
    for (const auto& l : c.Ops(print::Recorded::Line))
        if (l.x1 == s.X(71) && l.y1 == s.Y(174) && l.x2 == s.X(71) && l.y2 == s.Y(171) && l.pen.color == QColor(0, 0, 255))
            pijl = true;
    EXPECT_TRUE(pijl);
}

}  // namespace
