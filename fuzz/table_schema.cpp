// Fuzz target: the schema judge over a real table whose schema rows were
// changed by hand. The input changes the rows of sqlite_master of a table
// the layer made (through the engine, with its schema writable):
//   byte 0: what to do (its value modulo 4)
//     0: a row's SQL becomes the input from byte 2 on
//     1: a new row: byte 1 picks its kind, byte 2 its root page; the rest
//        its name, then after a '|' its SQL (none without a '|')
//     2: a row's root page becomes byte 2
//     3: a row's name becomes the input from byte 2 on
//   byte 1: which row (modulo the number of rows)
// Whatever the rows say, every judge answers without crashing: the layer
// opens the table or refuses it saying why, and the judges of the file
// and of its first bytes give a verdict with a reason for a refusal.

#include "fuzz/FuzzSupport.h"
#include "platform/db/Errors.h"
#include "platform/db/Integrity.h"
#include "platform/db/SchemaJudge.h"
#include "platform/db/TableFile.h"

#include <QDir>
#include <QFile>
#include <sqlite3.h>

namespace {

db::TableDef Birds() {
    db::TableDef d;
    d.fileName = "Birds.db";
    d.fields = {db::IntField("Jaar"), db::TextField("Organ", 5), db::TextField("Ring", 7), db::TextField("Naam", 20),
                db::FloatField("Bedrag"), db::DateField("Datum"), db::MemoField("Notities", 200)};
    d.primaryKey = {"Jaar", "Organ", "Ring"};
    d.indexes = {{"OpNaam", {"Naam"}, false, true, false}, {"OpRingAflopend", {"Ring"}, true, false, false}};
    return d;
}

// The table as the layer makes it, with a few rows.
const QByteArray& Made() {
    static const QByteArray made = [] {
        const QString folder = QDir(fuzzsupport::ScratchFolder()).filePath("made");
        QDir().mkpath(folder);
        db::TableFile::Create(folder, Birds());
        auto f = db::TableFile::Open(folder, "Birds.db");
        for (int i = 0; i < 20; ++i)
            f->Insert({"Jaar", "Organ", "Ring", "Naam"}, {qint64(2020), QStringLiteral("NL"), QString::number(i), QStringLiteral("x")});
        f.reset();
        db::TableFile::EndReads();
        QFile file(QDir(folder).filePath("Birds.db"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    return made;
}

void Change(const QString& path, const QByteArray& input) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return;
    }
    sqlite3_exec(db, "PRAGMA writable_schema=ON", nullptr, nullptr, nullptr);
    const int what = uchar(input[0]) % 4;
    const int row = input.size() > 1 ? uchar(input[1]) : 0;
    const int root = input.size() > 2 ? uchar(input[2]) : 0;
    const QByteArray rest = input.mid(3);
    static const char* const kinds[] = {"table", "index", "trigger", "view"};
    const char* sql = nullptr;
    switch (what) {
        case 0: sql = "UPDATE sqlite_master SET sql = ?1 WHERE rowid = ?2 % (SELECT count(*) FROM sqlite_master) + 1"; break;
        case 1: sql = "INSERT INTO sqlite_master VALUES (?3, ?4, 'data', ?5, ?6)"; break;
        case 2: sql = "UPDATE sqlite_master SET rootpage = ?5 WHERE rowid = ?2 % (SELECT count(*) FROM sqlite_master) + 1"; break;
        default: sql = "UPDATE sqlite_master SET name = ?1 WHERE rowid = ?2 % (SELECT count(*) FROM sqlite_master) + 1"; break;
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK) {
        const QByteArray text = input.mid(2);
        const qsizetype bar = rest.indexOf('|');
        const QByteArray name = bar < 0 ? rest : rest.left(bar);
        const QByteArray rowSql = bar < 0 ? QByteArray() : rest.mid(bar + 1);
        sqlite3_bind_text(st, 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 2, row);
        sqlite3_bind_text(st, 3, kinds[row % 4], -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 4, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 5, root);
        if (bar >= 0) sqlite3_bind_text(st, 6, rowSql.constData(), int(rowSql.size()), SQLITE_TRANSIENT);
        sqlite3_step(st);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const QByteArray made = Made();
    FUZZ_CHECK(!made.isEmpty());
    const QString folder = QDir(fuzzsupport::ScratchFolder()).filePath("judged");
    QDir().mkpath(folder);
    db::TableFile::EndReads();
    const QString path = fuzzsupport::WriteScratchFile("judged/Birds.db", made);
    Change(path, fuzzsupport::Bytes(data, size));

    const db::TableDef def = Birds();
    for (const db::TableDef* expected : {&def, static_cast<const db::TableDef*>(nullptr)}) {
        db::ForeignSchema(path, expected);
        QFile f(path);
        FUZZ_CHECK(f.open(QIODevice::ReadOnly));
        const QByteArray whole = f.readAll();
        for (const qsizetype shown : {qsizetype(4096), whole.size()}) {
            const db::TableHead head = db::JudgeTableHead(QByteArrayView(whole).first(std::min(shown, whole.size())), whole.size(), expected);
            FUZZ_CHECK(head.verdict == db::TableHead::Good || head.verdict == db::TableHead::More || !head.reason.isEmpty());
        }
    }
    const db::TableVerdict verdict = db::JudgeTableFile(path, std::span<const db::TableDef>(&def, 1), db::IntegrityCheck(path));
    FUZZ_CHECK(verdict.kind == db::TableVerdict::Good || verdict.kind == db::TableVerdict::NoSqlite || !verdict.reason.isEmpty());
    try {
        db::TableFile::Open(folder, "Birds.db");
    } catch (const db::DbError& e) {
        FUZZ_CHECK(!e.Message().isEmpty());
    }
    db::TableFile::EndReads();
    return 0;
}
