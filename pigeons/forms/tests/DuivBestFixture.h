#pragma once

#include <QImage>
#include <QTest>
#include <memory>

#include "core/Settings.h"
#include "core/tests/DataModuleFixture.h"
#include "core/tests/QStringPrint.h"
#include "core/forms/hoofmenu.h"
#include "core/forms/hoofmenu.h"
#include "platform/ui/Dialogs.h"
#include "testsupport/Vormen.h"

// A start folder of the Dutch edition with the empty tables, the data
// module with the pigeon tables open and an owner record, the main window
// with its settings store, and a script for the dialogs.
struct DuivBestFixture : DataModuleFixture {
    ui::Script script;
    std::unique_ptr<TfmHoofdScherm> hoofdscherm;
    TSettingsFile* settings = nullptr;

    void SetUp() override {
        DataModuleFixture::SetUp();
        start.Write("NLD.9", "");
        hoofdscherm = std::make_unique<TfmHoofdScherm>();
        fmHoofdScherm = hoofdscherm.get();
        settings = fmHoofdScherm->SettingsFile();
        Open({&dm->tbEigenaar, &dm->tbDuifCods, &dm->tbDuiven, &dm->tbDuiven2, &dm->tbZoekRing, &dm->tbPrintList});
        Put(dm->tbEigenaar, {{"Key", "1"}});
    }
    void TearDown() override {
        hoofdscherm.reset();
        DataModuleFixture::TearDown();
    }

    void Owner(std::initializer_list<std::pair<const char*, QString>> values) {
        dm->tbEigenaar.Edit();
        for (const auto& [field, value] : values) dm->tbEigenaar.FieldByName(field).SetAsString(value);
        dm->tbEigenaar.Post();
    }
    void Code(const QString& code, const QString& omschrijving) {
        Put(dm->tbDuifCods, {{"DuifCode", code}, {"Omschrijving", omschrijving}});
    }
    // A bird through the main cursor; further fields by name.
    void Bird(int jaar, const QString& organ, const QString& ring,
              std::initializer_list<std::pair<const char*, QString>> more = {}) {
        db::Dataset& ds = dm->tbDuiven;
        ds.Insert();
        ds.FieldByName("DuifJaar").SetAsInteger(jaar);
        ds.FieldByName("DuifOrgan").SetAsString(organ);
        ds.FieldByName("DuifRing").SetAsString(ring);
        ds.FieldByName("DuifRingKort").SetAsString(ring.right(3));
        for (const auto& [field, value] : more) ds.FieldByName(field).SetAsString(value);
        ds.Post();
    }
    // Shows a form modally through the dialog service, as a caller does, and
    // lets the user act on it while it is open; gives its modal result.
    template <class Form>
    int ShowModal(Form& form, const std::function<void(Form&)>& user) {
        script.OnModal(form.objectName(), [&form, user](QDialog*) {
            EXPECT_TRUE(testsupport::Toon(form));
            user(form);
            if (form.isVisible()) form.close();
            return form.result();
        });
        return ui::ShowModal(&form);
    }
    // The one warning shown (caption "Veldrinax", stop icon) after another
    // workstation changed a bird of a write of many: it names that bird and
    // no other, and ends with what the user is to do.
    void VerwachtNietBijgewerkt(const QString& genoemd, const QString& nietGenoemd, const QString& advies) {
        ASSERT_EQ(meldingen.Lijst().size(), 1u);
        const auto& m = meldingen.Lijst()[0];
        EXPECT_EQ(m.titel, "Veldrinax");
        EXPECT_EQ(m.icoon, core::Icoon::Stop);
        EXPECT_TRUE(m.tekst.contains(genoemd)) << m.tekst.toStdString();
        EXPECT_FALSE(m.tekst.contains(nietGenoemd)) << m.tekst.toStdString();
        EXPECT_TRUE(m.tekst.endsWith("\r\r" + advies)) << m.tekst.toStdString();
    }
    static QStringList Messages(const ui::Script& s) {
        QStringList out;
        for (const auto& m : s.Messages()) out << m.text;
        return out;
    }
};
