#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "platform/db/Dataset.h"
#include "platform/db/TableFile.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Dialogs.h"
#include "testsupport/TempFolder.h"
#include "testsupport/Vormen.h"

namespace {

// Qt's warnings while a test types, kept to be looked at.
QStringList* gWaarschuwingen = nullptr;
void Vang(QtMsgType type, const QMessageLogContext&, const QString& tekst) {
    if (gWaarschuwingen && type != QtDebugMsg && type != QtInfoMsg) *gWaarschuwingen << tekst;
}

// Five birds with four one-character code cells, in an editable grid whose
// ring column takes no typing (as the bulk pigeon-code form has them).
struct CodeGrid : ::testing::Test {
    testsupport::TempFolder folder;
    db::Dataset ds{"tbCodes"};
    db::DataSource src{&ds};
    ui::DBGrid grid;
    ui::Script script;  // a message the grid shows is kept, not waited on
    QStringList waarschuwingen;
    QtMessageHandler vorige = nullptr;

    void SetUp() override {
        db::TableDef d;
        d.fileName = "Codes.db";
        d.fields = {db::TextField("Ring", 7), db::TextField("Code1", 1), db::TextField("Code2", 1),
                    db::TextField("Code3", 1), db::TextField("Code4", 1)};
        d.primaryKey = {"Ring"};
        db::TableFile::Create(folder.Path(), d);
        ds.SetDatabaseName(folder.Path());
        ds.SetTableName("Codes.db");
        ds.Open();
        for (int i = 1; i <= 5; ++i) {
            ds.Insert();
            ds.FieldByName("Ring").SetAsString(QString("%1").arg(i, 7, 10, QChar('0')));
            ds.Post();
        }
        ds.First();
        grid.Model().SetColumns({{"Ring", "Ring", 0, true, true}, {"Code1", "D"}, {"Code2", "D"}, {"Code3", "D"},
                                 {"Code4", "D"}});
        grid.SetDataSource(&src);
        grid.SetEditable(true);
        grid.resize(400, 300);
    }
    // From here on Qt's warnings are kept.
    void Vangen() {
        gWaarschuwingen = &waarschuwingen;
        vorige = qInstallMessageHandler(Vang);
    }
    void TearDown() override {
        if (gWaarschuwingen) qInstallMessageHandler(vorige);
        gWaarschuwingen = nullptr;
    }

    // What the table holds, row by row: the four codes joined, "." for none.
    QStringList Opgeslagen() {
        db::Dataset lees;
        lees.SetDatabaseName(folder.Path());
        lees.SetTableName("Codes.db");
        lees.Open();
        QStringList rijen;
        for (lees.First(); !lees.Eof(); lees.Next()) {
            QString rij;
            for (const char* veld : {"Code1", "Code2", "Code3", "Code4"}) {
                const QString c = lees.FieldByName(veld).AsString();
                rij += c.isEmpty() ? QStringLiteral(".") : c;
            }
            rijen << rij;
        }
        return rijen;
    }
};

}  // namespace

// Typing cell after cell: each code typed is followed by a key that moves on
// (Down and Enter to the next row, Up to the row above, Tab to the next
// cell). Every value typed is kept, in its own cell, and stored.
TEST_F(CodeGrid, TypingCellAfterCellKeepsEveryValue) {
    struct Geval {
        const char* naam;
        Qt::Key toets;
        int startRij;
        QStringList verwacht;
    };
    const Geval gevallen[] = {
        {"Down", Qt::Key_Down, 0, {"A...", "B...", "C...", "....", "...."}},
        {"Enter", Qt::Key_Return, 0, {"A...", "B...", "C...", "....", "...."}},
        {"Up", Qt::Key_Up, 4, {"....", "....", "C...", "B...", "A..."}},
        {"Tab", Qt::Key_Tab, 0, {"ABC.", "....", "....", "....", "...."}},
    };
    ASSERT_TRUE(testsupport::Toon(grid));
    Vangen();
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(g.naam);
        // Start from empty codes, on the first code cell of the start row.
        ds.First();
        while (!ds.Eof()) {
            ds.Edit();
            for (const char* veld : {"Code1", "Code2", "Code3", "Code4"}) ds.FieldByName(veld).Clear();
            ds.Post();
            ds.Next();
        }
        ds.SetRecNo(g.startRij + 1);
        grid.setFocus();
        grid.setCurrentIndex(grid.model()->index(g.startRij, 1));
        QApplication::processEvents();
        for (const QString code : {"A", "B", "C"}) {
            QTest::keyClicks(QApplication::focusWidget(), code);
            QTest::keyClick(QApplication::focusWidget(), g.toets);
            QApplication::processEvents();
        }
        // Leaving the record stores what is still pending (after Tab the
        // record is still being edited).
        ds.CheckBrowseMode();
        EXPECT_EQ(Opgeslagen(), g.verwacht);
        EXPECT_TRUE(waarschuwingen.isEmpty()) << waarschuwingen.join('\n').toStdString();
        EXPECT_TRUE(script.Messages().empty()) << script.Messages().front().text.toStdString();
        waarschuwingen.clear();
        script.Clear();
    }
}
