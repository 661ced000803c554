/*
 * Drives a dataset's cursor with a DBNavigator's buttons and checks which of them each place in
 * the table leaves enabled. A click moves the dataset, and its new position reaches the buttons
 * through the DataSource, which the test also switches off.
 */
#include <gtest/gtest.h>

#include <QTest>

#include "platform/db/Dataset.h"
#include "platform/db/TableFile.h"
#include "platform/ui/DBNavigator.h"
#include "testsupport/TempFolder.h"

TEST(DBNavigator, MovesTheCursorAndDisablesWhereItCannotMove) {
    testsupport::TempFolder folder;
    db::TableDef d;
    d.fileName = "Rijen.db";
    d.fields = {db::TextField("Sleutel", 3)};
    d.primaryKey = {"Sleutel"};
    db::TableFile::Create(folder.Path(), d);
    db::Dataset ds;
    db::DataSource src(&ds);
    ds.SetTableName("Rijen.db");
    ds.Open();
    ui::DBNavigator nav;
    nav.SetDataSource(&src);
    // One digit a button, in the order First, Prior, Next, Last: on the first record "0011", on
    // the last "1100".
    auto enabled = [&nav] {
        QString s;
        for (auto k : {ui::DBNavigator::First, ui::DBNavigator::Prior, ui::DBNavigator::Next, ui::DBNavigator::Last})
            s += nav.Button(k)->isEnabled() ? '1' : '0';
        return s.toStdString();
    };
    EXPECT_EQ(enabled(), "0000") << "empty";
    for (const char* k : {"a", "b", "c"}) {
        ds.Insert();
        ds.FieldByName("Sleutel").SetAsString(k);
        ds.Post();
    }
    ds.First();
    EXPECT_EQ(enabled(), "0011");
    QTest::mouseClick(nav.Button(ui::DBNavigator::Next), Qt::LeftButton);
    EXPECT_EQ(ds.FieldByName("Sleutel").AsString(), "b");
    EXPECT_EQ(enabled(), "1111");
    QTest::mouseClick(nav.Button(ui::DBNavigator::Last), Qt::LeftButton);
    EXPECT_EQ(ds.FieldByName("Sleutel").AsString(), "c");
    EXPECT_EQ(enabled(), "1100");
    QTest::mouseClick(nav.Button(ui::DBNavigator::Prior), Qt::LeftButton);
    QTest::mouseClick(nav.Button(ui::DBNavigator::First), Qt::LeftButton);
    EXPECT_EQ(ds.FieldByName("Sleutel").AsString(), "a");
    src.SetEnabled(false);
    // The cursor is now on "b", which would read "1111"; the buttons keep the "0011" of "a".
    ds.Next();
    EXPECT_EQ(enabled(), "0011") << "a disabled source passes nothing on";
    ds.Close();
    // The dataset was closed while the source was off, so enabling must itself refresh the
    // buttons.
    src.SetEnabled(true);
    EXPECT_EQ(enabled(), "0000");
}
