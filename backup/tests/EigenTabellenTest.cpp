// Every table the program itself makes, in every edition, is one the
// backup packs and the restore and the table layer take: each place that
// creates a table makes it here, and the judges of the restore (its first
// bytes as unpacked, then the whole file) and the opening say so.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "competitions/WhzbData.h"
#include "core/EditionType.h"
#include "core/Schema.h"
#include "imports/BestandVluchten.h"
#include "overview/Jaaroverzicht.h"
#include "platform/db/Integrity.h"
#include "platform/db/SchemaJudge.h"
#include "platform/db/TableFile.h"
#include "reports/BestePrestaties.h"
#include "testsupport/TempFolder.h"

namespace {

QByteArray Bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// What each judge says of the table file; "" from all three when it is taken.
void ExpectTaken(const QString& folder, const QString& name) {
    SCOPED_TRACE(name.toStdString());
    const QString path = db::TableFile::ResolvePath(folder, name);
    const std::vector<db::TableDef> made = core::MadeDefs(name);
    const QByteArray whole = Bytes(path);
    const db::TableHead head = db::JudgeTableHead(whole, whole.size(), made);
    EXPECT_EQ(head.verdict, db::TableHead::Good) << head.reason.toStdString();
    const db::TableVerdict file = db::JudgeTableFile(path, made, db::IntegrityCheck(path));
    EXPECT_EQ(file.kind, db::TableVerdict::Good) << file.reason.toStdString();
    EXPECT_NO_THROW(db::TableFile::Open(folder, name));
}

const Edition kEditions[] = {Edition::None, Edition::NL, Edition::BE, Edition::BENL,
                                   Edition::BEFR, Edition::DE,  Edition::FR, Edition::SP,
                                   Edition::EN,   Edition::HU,  Edition::PL, Edition::SK};

}  // namespace

TEST(EigenTabellen, EveryTableTheProgramMakesInEveryEditionIsTakenByTheRestoreAndTheLayer) {
    // The catalogue's tables, as the empty-table archive, the work tables'
    // re-creation and every core::CreateTable caller make them.
    for (const auto plaats : {core::TabelPlaats::DataLocatie, core::TabelPlaats::Startmap, core::TabelPlaats::Vluchtlijnen}) {
        testsupport::TempFolder folder;
        core::CreateTables(folder.Path(), plaats);
        for (const QString& name : core::TabelNamen(plaats)) ExpectTaken(folder.Path(), name);
    }
    // The best results of a bird, as each edition makes the table.
    for (const Edition editie : kEditions) {
        SCOPED_TRACE(int(editie));
        testsupport::TempFolder folder;
        db::TableFile::Create(folder.Path(), reports::BestPresDef(editie));
        ExpectTaken(folder.Path(), "BestPres.db");
    }
    // The work tables of the competitions, the year overview and the imports.
    testsupport::TempFolder folder;
    for (const db::TableDef& def : {competitions::WhzbDatDef(), competitions::WhzbTotDef(), overview::TmpVluDef(), overview::GrafiekDef()}) {
        db::TableFile::Create(folder.Path(), def);
        ExpectTaken(folder.Path(), def.fileName);
    }
    for (const imports::TempSoort soort : {imports::TempSoort::PrFlug, imports::TempSoort::Dv}) {
        imports::MaakTempTabel(folder.Path(), soort, {});
        ExpectTaken(folder.Path(), imports::kTempTabel);
    }
}
