/*
 * Posts a fixed set of birds, flights and results through the data module's datasets, so the
 * report tests have known rows to print. It is laid over a base fixture, which supplies the data
 * module and the helpers called here. After SetUp the per-bird reports can run at once; the
 * per-flight tests call OpVlucht1 first. Keuze then gives both reports their layout, levels and
 * edition.
 */
#pragma once

// The small loft of the results reports per pigeon and per flight: four
// birds, three flights and six results, the same as in
// golden/prestatielijsten.py, which works out the expected text files.

#include <QDate>
#include <QVariant>
#include <initializer_list>
#include <utility>

#include "core/EditionType.h"
#include "flights/PresVlu2Logica.h"
#include "platform/db/Dataset.h"
#include "reports/PrestatieLijst.h"
#include "reports/RapportHulp.h"
#include "reports/tests/RapportFixture.h"

// Basis: a fixture of the report tests (RapportFixture, or the forms' one).
template <class Basis>
struct PrestatieLijstData : Basis {
    // Date and code together are the key by which OpVlucht1 finds a flight. v3 lies in another
    // year, so a filter up to the end of 2021 drops V03.
    const QDate v1{2021, 5, 1}, v2{2021, 5, 15}, v3{2022, 6, 4};

    // A row posted through the dataset, the values typed.
    static void Rij(db::Dataset& ds, std::initializer_list<std::pair<const char*, QVariant>> waarden) {
        ds.Insert();
        for (const auto& [veld, waarde] : waarden) ds.FieldByName(veld).SetValue(waarde);
        ds.Post();
    }

    void SetUp() override {
        Basis::SetUp();
        // Basis is a template parameter, so its members are only found through this->.
        core::TDM& dm = *this->dm;
        this->Open({&dm.tbPrestats, &dm.tbPresKlas});
        this->Eigenaar("PrestNiv4", "Provinc.");
        auto duif = [&](int jaar, const char* organ, const char* ring, const char* naam, const char* geslacht, const char* land) {
            Rij(dm.tbDuiven, {{"DuifJaar", jaar}, {"DuifOrgan", organ}, {"DuifRing", ring}, {"Duifnaam", naam},
                              {"Geslacht", geslacht}, {"Land", land}, {"Kleur", "Blauw"}});
        };
        duif(2020, "NL", "1234567", "Snelle", "M", "NL");
        duif(2019, "NL", "7654321", "Blauwe", "V", "NL");
        // BE123-21-7777777 takes 16 characters, so in the 17 of the ring column the sex follows
        // without a space.
        duif(2021, "BE123", "7777777", "Langenaam Duifje", "V", "BE");
        duif(2020, "NL", "1111111", "Vierde", "M", "NL");
        Rij(dm.tbVluchten, {{"Vluchtdatum", v1}, {"Vluchtcode", "V01"}, {"Losplaats", "Quievrain"}, {"Afstand", 150.5},
                            {"Windrichting", "ZW"}, {"Weer", "Zonnig"}, {"Temperatuur", 18}, {"AantalDuiven(1)", 30},
                            {"AantalDuiven(2)", 5}, {"AantalDuiven(3)", 120}});
        Rij(dm.tbVluchten, {{"Vluchtdatum", v2}, {"Vluchtcode", "V02"}, {"Losplaats", "Meaux"}, {"Afstand", 300.25},
                            {"Windrichting", "N"}, {"AantalDuiven(1)", 20}, {"AantalDuiven(2)", 20}});
        // A temperature of 0 is a real value and prints as 0 °C, unlike V02, where the field is
        // not filled in.
        Rij(dm.tbVluchten, {{"Vluchtdatum", v3}, {"Vluchtcode", "V03"}, {"Losplaats", "Orleans"}, {"Afstand", 480.0},
                            {"Weer", "Regen"}, {"Temperatuur", 0}, {"AantalDuiven(1)", 40}, {"AantalDuiven(5)", 400}});
        db::Dataset& p = dm.tbPrest;
        // PuntenExtra must agree with the prize and the flight's bird count: 3 of 30 gives 10, 1
        // of 5 gives 20.
        Rij(p, {{"DuifJaar", 2020}, {"DuifOrgan", "NL"}, {"DuifRing", "1234567"}, {"Vluchtdatum", v1}, {"Vluchtcode", "V01"},
                {"Prijs(1)", 3}, {"Prijs(2)", 1}, {"Punten(1)", 45.5}, {"PresPunten(1)", 7}, {"PuntenExtra(1)", 10.0},
                {"PuntenExtra(2)", 20.0}, {"Getekende", 2}, {"Snelheid", 1100.5}, {"KloktijdDatum", v1}, {"KloktijdUur", 10},
                {"KloktijdMin", 5}, {"KloktijdSec", 30}, {"Opmerking", "Goed"}});
        // The points of this row and the one above make the 57,75 of the filtered totals: 45.5 +
        // 12.25.
        Rij(p, {{"DuifJaar", 2020}, {"DuifOrgan", "NL"}, {"DuifRing", "1234567"}, {"Vluchtdatum", v2}, {"Vluchtcode", "V02"},
                {"Prijs(1)", 10}, {"Punten(1)", 12.25}, {"PresPunten(1)", 3}, {"PuntenExtra(1)", 50.0}, {"Getekende", 0},
                {"Snelheid", 1234.567}, {"KloktijdDatum", v2}, {"KloktijdUur", 11}, {"KloktijdMin", 0}, {"KloktijdSec", 0},
                {"Opmerking", "Een zeer lange opmerking tekst!"}});
        // No prize and no clock time: a row that counts as a flight but not as a prize.
        Rij(p, {{"DuifJaar", 2020}, {"DuifOrgan", "NL"}, {"DuifRing", "1234567"}, {"Vluchtdatum", v3}, {"Vluchtcode", "V03"},
                {"Getekende", 5}});
        // 1 of 30 gives 3.33, which puts this bird ahead of the 10 of 1234567 by placing.
        Rij(p, {{"DuifJaar", 2019}, {"DuifOrgan", "NL"}, {"DuifRing", "7654321"}, {"Vluchtdatum", v1}, {"Vluchtcode", "V01"},
                {"Prijs(1)", 1}, {"Prijs(2)", 2}, {"Punten(1)", 50.0}, {"PresPunten(1)", 9}, {"PuntenExtra(1)", 3.33},
                {"PuntenExtra(2)", 40.0}, {"Getekende", 1}, {"Snelheid", 1150.125}, {"KloktijdDatum", v1}, {"KloktijdUur", 9},
                {"KloktijdMin", 58}, {"KloktijdSec", 1}});
        // Clocked the day before the flight: after every timed bird of its placing.
        Rij(p, {{"DuifJaar", 2021}, {"DuifOrgan", "BE123"}, {"DuifRing", "7777777"}, {"Vluchtdatum", v1}, {"Vluchtcode", "V01"},
                {"KloktijdDatum", QDate(2021, 4, 30)}, {"KloktijdUur", 8}, {"KloktijdMin", 0}, {"KloktijdSec", 0},
                {"Opmerking", "Te vroeg"}});
        // This bird's only result; the test of empty results deletes it to get a bird without any.
        Rij(p, {{"DuifJaar", 2020}, {"DuifOrgan", "NL"}, {"DuifRing", "1111111"}, {"Vluchtdatum", v1}, {"Vluchtcode", "V01"},
                {"KloktijdDatum", v1}, {"KloktijdUur", 12}, {"KloktijdMin", 0}});
        this->OpDuif(2020, "1234567");
    }
    void TearDown() override {
        // The edition is global state that tests change, so it is reset here and does not leak
        // into the next test.
        core::SetCurrentEdition(Edition::None);
        Basis::TearDown();
    }

    // The flights table on V01 with its placing table built.
    void OpVlucht1() {
        // A failed assert leaves only this helper; the calling test runs on.
        ASSERT_TRUE(this->dm->tbVluchten.FindKey({v1, "V01"}));
        this->dm->tbPrestats.Refresh();
        flights::VulKlassering();
    }

    reports::LijstKeuze Keuze(reports::Lijst soort, Edition editie) {
        reports::LijstKeuze k;
        k.soort = soort;
        // Levels count from 1, as 0 means no choice and is refused: index 0 holds level 1, index 7
        // level 8.
        for (int i = 0; i < 8; ++i) k.niveaus[size_t(i)] = i + 1;
        k.namen = reports::NiveauNamen(this->dm->tbEigenaar);
        // This only fills the choice; a test that needs the global edition sets it itself.
        k.editie = editie;
        return k;
    }
};
