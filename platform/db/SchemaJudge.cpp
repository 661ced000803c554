#include "platform/db/SchemaJudge.h"
#include "platform/db/Errors.h"

#include "platform/db/Connection.h"
#include "platform/db/HeadFile.h"
#include "platform/db/Integrity.h"
#include "platform/db/SqlText.h"
#include "platform/db/StoredKeys.h"
#include "platform/db/WriteHold.h"
#include "platform/fs/PlainFile.h"

#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <limits>
#include <map>

namespace db {

namespace {

constexpr char kMagic[] = "SQLite format 3";  // with its closing nul: 16 bytes

quint32 Be32(QByteArrayView b, qsizetype at) {
    return (quint32(uchar(b[at])) << 24) | (quint32(uchar(b[at + 1])) << 16) | (quint32(uchar(b[at + 2])) << 8) |
           quint32(uchar(b[at + 3]));
}

QString WalProblem() { return QStringLiteral("een tabel in WAL-modus (met een logboek naast het bestand)"); }

using Tokens = std::vector<SqlToken>;

QString Shown(const Tokens& tokens, size_t from = 0, size_t to = size_t(-1)) {
    QStringList parts;
    for (size_t i = from; i < std::min(to, tokens.size()); ++i) parts << tokens[i].text;
    return parts.join(u' ')
        .replace(QStringLiteral(" ,"), QStringLiteral(","))
        .replace(QStringLiteral("( "), QStringLiteral("("))
        .replace(QStringLiteral(" )"), QStringLiteral(")"));
}

// Where two texts that may look alike differ by a character beyond ASCII
// (a no-break space, a letter of another script), the characters by code
// point: " (U+00A0 in plaats van U+0020)"; else "".
QString CodePoints(const QString& shown, const QString& ours) {
    const qsizetype n = std::min(shown.size(), ours.size());
    qsizetype at = 0;
    while (at < n && shown[at] == ours[at]) ++at;
    const auto point = [](const QString& s, qsizetype i) -> QString {
        if (i >= s.size()) return QStringLiteral("niets");
        const char32_t c = s[i].isHighSurrogate() && i + 1 < s.size() ? QChar::surrogateToUcs4(s[i], s[i + 1]) : s[i].unicode();
        return QStringLiteral("U+") + QString::number(uint(c), 16).toUpper().rightJustified(4, u'0');
    };
    const bool beyond = (at < shown.size() && shown[at].unicode() > 127) || (at < ours.size() && ours[at].unicode() > 127);
    if (at == shown.size() && at == ours.size()) return {};
    if (!beyond) return {};
    return QStringLiteral(" (%1 in plaats van %2)").arg(point(shown, at), point(ours, at));
}

// A quoted word is a name: it is the same token as the word unquoted only
// where that is a name too, not a keyword ("NOT" is no NOT).
bool SameToken(const SqlToken& x, const SqlToken& y) {
    if (x.norm != y.norm) return false;
    if (x.quoted == y.quoted) return true;
    const QByteArray bare = (x.quoted ? y : x).text.toUtf8();
    return sqlite3_keyword_check(bare.constData(), int(bare.size())) == 0;
}

bool SameTokens(const Tokens& a, size_t from, size_t to, const Tokens& b) {
    if (to - from != b.size()) return false;
    for (size_t i = 0; i < b.size(); ++i)
        if (!SameToken(a[from + i], b[i])) return false;
    return true;
}

// The parts of "CREATE ... name (a, b, ...) rest" between the outer
// brackets, split at their commas: [begin, end) of each part; *close where
// the closing bracket stands. False when there are none.
bool BracketParts(const Tokens& t, size_t from, std::vector<std::pair<size_t, size_t>>* parts, size_t* close) {
    if (from >= t.size() || t[from].norm != u"(") return false;
    int depth = 0;
    size_t start = from + 1;
    for (size_t i = from; i < t.size(); ++i) {
        if (t[i].norm == u"(") {
            ++depth;
        } else if (t[i].norm == u")") {
            if (--depth == 0) {
                parts->push_back({start, i});
                *close = i;
                return true;
            }
        } else if (t[i].norm == u"," && depth == 1) {
            parts->push_back({start, i});
            start = i + 1;
        }
    }
    return false;
}

// The kinds of column the layer makes, as tokens.
const std::vector<std::pair<QString, Tokens>>& OurKinds() {
    static const std::vector<std::pair<QString, Tokens>> kinds = [] {
        std::vector<std::pair<QString, Tokens>> out;
        for (FieldType type : {FieldType::Text, FieldType::Int32, FieldType::Float, FieldType::Date}) {
            FieldDef f;
            f.type = type;
            out.emplace_back(ColumnSql(f), SqlTokens(ColumnSql(f)));
        }
        return out;
    }();
    return kinds;
}

const Tokens& KindTokens(const QString& kind) {
    for (const auto& [sql, tokens] : OurKinds())
        if (sql == kind) return tokens;
    static const Tokens none;
    return none;
}

// The names by which the engine reaches a row's number: a column of one of
// them hides the row number the layer addresses rows by.
bool IsRowNumberName(const QString& folded) {
    return folded == u"rowid" || folded == u"oid" || folded == u"_rowid_";
}

// What differs between the statement that made the table `data` and what
// the declaration makes: each column of a declared field must be declared
// as the table layer declares it (type, NOT NULL, default, and nothing
// more); a column the declaration does not know may only be of a kind the
// layer makes, and not have the name of a declared field but for the case
// of letters the engine does not fold. No column takes a name of the row
// number. `skip` are columns already named as worked out by SQL.
void CompareTable(const Tokens& t, const TableDef& def, const QStringList& skip, QStringList* found) {
    std::vector<std::pair<size_t, size_t>> parts;
    size_t close = 0;
    if (t.size() < 4 || !IsWord(t[0], "create") || !IsWord(t[1], "table") || !BracketParts(t, 3, &parts, &close)) {
        *found << QStringLiteral("een afwijkende declaratie van de tabel");
        return;
    }
    const auto kindOf = [&](size_t from, size_t to) -> QString {
        for (const auto& [kind, tokens] : OurKinds())
            if (SameTokens(t, from, to, tokens)) return kind;
        return {};
    };
    static const char* const constraints[] = {"constraint", "primary", "unique", "check", "foreign"};
    const auto skipped = [&](const QString& name) {
        return std::any_of(skip.begin(), skip.end(), [&](const QString& k) { return FoldAscii(k) == name; });
    };
    for (const auto& [from, to] : parts) {
        if (from == to) continue;
        const SqlToken& first = t[from];
        const bool rule = std::any_of(std::begin(constraints), std::end(constraints), [&](const char* w) { return IsWord(first, w); });
        if (rule || t[from].norm == u"(" || t[from].literal) {
            *found << QStringLiteral("een regel in de tabel (%1)").arg(Shown(t, from, to));
            continue;
        }
        const QString column = t[from].norm.mid(1);
        if (skipped(column)) continue;
        if (IsRowNumberName(column)) {
            *found << QStringLiteral("een kolom %1 (de naam van het rijnummer)").arg(t[from].text);
            continue;
        }
        // The column of a field as the engine names it: alike but for the
        // case of ASCII letters.
        const FieldDef* field = nullptr;
        for (const FieldDef& f : def.fields)
            if (FoldAscii(f.name) == column) field = &f;
        if (field) {
            const QString ours = ColumnSql(*field);
            if (!SameTokens(t, from + 1, to, KindTokens(ours))) {
                const QString shown = from + 1 == to ? QStringLiteral("zonder type") : Shown(t, from + 1, to);
                *found << QStringLiteral("kolom %1 is %2 in plaats van %3").arg(field->name, shown, ours) + CodePoints(shown, ours);
            }
        } else if (const FieldDef* alike = def.Field(column)) {
            *found << QStringLiteral("kolom %1 heet %2").arg(alike->name, t[from].text) + CodePoints(column, FoldAscii(alike->name));
        } else if (kindOf(from + 1, to).isEmpty()) {
            *found << QStringLiteral("een extra kolom %1").arg(Shown(t, from, to));
        }
    }
    if (close + 1 < t.size()) *found << QStringLiteral("tabelopties (%1)").arg(Shown(t, close + 1));
}

// What differs between the statement that made an index of the table and
// the one the declaration makes: uniqueness, columns, their order, their
// collation and direction.
void CompareIndex(const QString& name, const QString& sql, const QString& ours, QStringList* found) {
    const Tokens t = SqlTokens(sql), o = SqlTokens(ours);
    if (SameTokens(t, 0, t.size(), o)) return;
    const bool unique = t.size() > 1 && IsWord(t[1], "unique"), ourUnique = o.size() > 1 && IsWord(o[1], "unique");
    if (unique != ourUnique) {
        *found << (ourUnique ? QStringLiteral("index %1 zonder UNIQUE") : QStringLiteral("index %1 met UNIQUE")).arg(name);
        return;
    }
    const auto columns = [](const Tokens& x) {
        for (size_t i = 0; i < x.size(); ++i)
            if (x[i].norm == u"(") return i;
        return x.size();
    };
    const QString shown = Shown(t, columns(t)), wanted = Shown(o, columns(o));
    *found << QStringLiteral("index %1 op %2 in plaats van %3").arg(name, shown, wanted) + CodePoints(shown, wanted);
}

// The schema of a file as the engine reads it, read once.
struct Stored {
    struct Row {
        QString type, name, table, sql;
        bool noSql = false;
    };
    std::vector<Row> rows;
    QStringList columns;        // of `data`, as the engine names them
    QStringList workedOut;      // columns the engine works out from SQL of the file's own
    QStringList partial;        // indexes over some rows
    QStringList onExpressions;  // indexes on an expression
};

// A query on the file; the first failure is kept.
struct Reader {
    sqlite3* db;
    int failure = SQLITE_OK;
    void Query(const char* sql, const QString& bound, const std::function<void(sqlite3_stmt*)>& row) {
        if (failure != SQLITE_OK) return;
        sqlite3_stmt* st = nullptr;
        int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        if (rc == SQLITE_OK) {
            const QByteArray b = bound.toUtf8();
            if (!bound.isNull()) sqlite3_bind_text(st, 1, b.constData(), int(b.size()), SQLITE_STATIC);
            while ((rc = sqlite3_step(st)) == SQLITE_ROW) row(st);
        }
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE) failure = rc == SQLITE_OK ? SQLITE_ERROR : rc;
    }
    static QString Text(sqlite3_stmt* st, int i) {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)), sqlite3_column_bytes(st, i));
    }
    static QVariant Value(sqlite3_stmt* st, int i) {
        switch (sqlite3_column_type(st, i)) {
            case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_column_int64(st, i)));
            case SQLITE_FLOAT: return QVariant(sqlite3_column_double(st, i));
            case SQLITE_TEXT: return QVariant(Text(st, i));
            case SQLITE_BLOB:
                return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(st, i)), sqlite3_column_bytes(st, i)));
            default: return QVariant();
        }
    }
};

void ReadStored(Reader& r, Stored* s) {
    r.Query("SELECT type, name, tbl_name, sql FROM sqlite_master", {}, [&](sqlite3_stmt* st) {
        s->rows.push_back({Reader::Text(st, 0), Reader::Text(st, 1), Reader::Text(st, 2), Reader::Text(st, 3),
                           sqlite3_column_type(st, 3) == SQLITE_NULL});
    });
    r.Query("SELECT name, hidden FROM pragma_table_xinfo('data')", {}, [&](sqlite3_stmt* st) {
        s->columns << Reader::Text(st, 0);
        if (sqlite3_column_int(st, 1) != 0) s->workedOut << Reader::Text(st, 0);
    });
    r.Query("SELECT name, partial FROM pragma_index_list('data')", {}, [&](sqlite3_stmt* st) {
        if (sqlite3_column_int(st, 1) != 0) s->partial << Reader::Text(st, 0);
    });
    for (const Stored::Row& row : s->rows) {
        if (row.type != u"index" || s->partial.contains(row.name)) continue;
        r.Query("SELECT count(*) FROM pragma_index_xinfo(?) WHERE cid = -2", row.name, [&](sqlite3_stmt* st) {
            if (sqlite3_column_int(st, 0) != 0) s->onExpressions << row.name;
        });
    }
}

// The declaration a file carries in its own tables.
void ReadDeclaration(Reader& r, TableDef* def) {
    r.Query("SELECT name, type, size, required, minval, maxval FROM vx_fields ORDER BY pos", {}, [&](sqlite3_stmt* st) {
        FieldDef f;
        f.name = Reader::Text(st, 0);
        if (!FieldTypeFromName(Reader::Text(st, 1), &f.type)) r.failure = SQLITE_MISMATCH;
        f.size = sqlite3_column_int(st, 2);
        f.required = sqlite3_column_int64(st, 3) != 0;
        f.minValue = Reader::Value(st, 4);
        f.maxValue = Reader::Value(st, 5);
        def->fields.push_back(f);
    });
    r.Query("SELECT name, fields, descending, nocase, uniq, isprimary FROM vx_indexes ORDER BY rowid", {}, [&](sqlite3_stmt* st) {
        IndexDef i;
        i.name = Reader::Text(st, 0);
        i.fields = Reader::Text(st, 1).split(u';', Qt::SkipEmptyParts);
        i.descending = sqlite3_column_int64(st, 2) != 0;
        i.caseInsensitive = sqlite3_column_int64(st, 3) != 0;
        i.unique = sqlite3_column_int64(st, 4) != 0;
        if (sqlite3_column_int64(st, 5) != 0)
            def->primaryKey = i.fields;
        else
            def->indexes.push_back(i);
    });
}

// A long list of names cut to its first few and a count.
QString Few(const QStringList& names) {
    constexpr qsizetype kShown = 5;
    if (names.size() <= kShown) return names.join(QStringLiteral(", "));
    return names.first(kShown).join(QStringLiteral(", ")) + QStringLiteral(" en nog %1").arg(names.size() - kShown);
}

// The tables of the file beside `data`, each with the one statement that
// makes it: the declaration's two as the layer makes them, and the engine's
// statistics as ANALYZE makes them.
QString OwnTableSql(const QString& name) {
    if (name.compare(QStringLiteral("vx_fields"), Qt::CaseInsensitive) == 0) return FieldsTableSql();
    if (name.compare(QStringLiteral("vx_indexes"), Qt::CaseInsensitive) == 0) return IndexesTableSql();
    if (name.compare(QStringLiteral("sqlite_stat1"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("CREATE TABLE sqlite_stat1(tbl,idx,stat)");
    if (name.compare(QStringLiteral("sqlite_stat4"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("CREATE TABLE sqlite_stat4(tbl,idx,neq,nlt,ndlt,sample)");
    return {};
}

bool IsStatistics(const QString& name) {
    return name.compare(QStringLiteral("sqlite_stat1"), Qt::CaseInsensitive) == 0 ||
           name.compare(QStringLiteral("sqlite_stat4"), Qt::CaseInsensitive) == 0;
}

// Runs a file's schema past the rules against one declaration: what
// differs, each in a few words.
QStringList Compare(const Stored& s, const TableDef& def) {
    std::vector<std::pair<QString, QString>> declared;  // SQL name, statement
    if (!def.primaryKey.isEmpty()) declared.emplace_back(IndexSqlName({}, true), CreateIndexSql(def, def.PrimaryIndex(), true));
    for (const IndexDef& i : def.indexes) declared.emplace_back(IndexSqlName(i, false), CreateIndexSql(def, i, false));
    const auto declaredIndex = [&declared](const QString& name) {
        return std::find_if(declared.begin(), declared.end(),
                            [&name](const auto& d) { return d.first.compare(name, Qt::CaseInsensitive) == 0; });
    };

    QStringList found, extraIndexes;
    std::map<QString, QStringList> elsewhere;  // the declaration's indexes on another table
    const Stored::Row* data = nullptr;
    std::vector<const Stored::Row*> indexes, tables;
    for (const Stored::Row& row : s.rows) {
        if (row.type == u"table") {
            if (row.name.compare(QStringLiteral("data"), Qt::CaseInsensitive) == 0)
                data = &row;
            else if (!OwnTableSql(row.name).isEmpty())
                tables.push_back(&row);
            else
                found << QStringLiteral("een extra tabel (%1)").arg(row.name);
        } else if (row.type == u"index") {
            const bool twice = std::any_of(indexes.begin(), indexes.end(),
                                           [&](const Stored::Row* r) { return r->name.compare(row.name, Qt::CaseInsensitive) == 0; });
            if (row.noSql)
                found << QStringLiteral("een index zonder eigen SQL (%1)").arg(row.name);
            else if (declaredIndex(row.name) == declared.end())
                extraIndexes << row.name;
            else if (row.table.compare(QStringLiteral("data"), Qt::CaseInsensitive) != 0) {
                elsewhere[row.table] << row.name;
                declared.erase(declaredIndex(row.name));
            }
            else if (twice)
                found << QStringLiteral("index %1 staat er meer dan eens").arg(row.name);
            else
                indexes.push_back(&row);
        } else if (row.type == u"trigger") {
            found << QStringLiteral("een trigger (%1)").arg(row.name);
        } else if (row.type == u"view") {
            found << QStringLiteral("een view (%1)").arg(row.name);
        } else {
            found << QStringLiteral("een %1 (%2)").arg(row.type, row.name);
        }
    }
    for (const auto& [table, names] : elsewhere)
        found << (names.size() == 1 ? QStringLiteral("index %1 hoort bij tabel %2 in plaats van data")
                                    : QStringLiteral("indexen %1 horen bij tabel %2 in plaats van data"))
                     .arg(Few(names), table);
    // A list of thousands is cut to its first few and a count.
    constexpr qsizetype kNamed = 5;
    for (qsizetype i = 0; i < std::min(kNamed, extraIndexes.size()); ++i)
        found << QStringLiteral("een extra index (%1)").arg(extraIndexes[i]);
    if (extraIndexes.size() > kNamed) found.last() += QStringLiteral(" en nog %1 extra indexen").arg(extraIndexes.size() - kNamed);
    // The other tables, each as its maker makes it.
    for (const Stored::Row* row : tables) {
        const Tokens t = SqlTokens(row->sql);
        if (!SameTokens(t, 0, t.size(), SqlTokens(OwnTableSql(row->name))))
            found << QStringLiteral("een afwijkende tabel %1").arg(row->name);
    }
    for (const QString& column : s.workedOut) found << QStringLiteral("een berekende kolom (%1)").arg(column);
    QStringList skip;
    for (const QString& column : s.workedOut) skip << FoldAscii(column);
    if (data)
        CompareTable(SqlTokens(data->sql), def, skip, &found);
    else
        found.prepend(QStringLiteral("de tabel data ontbreekt"));
    // The indexes of the declaration, each as the layer makes it.
    for (const QString& name : s.partial) found << QStringLiteral("een index met een voorwaarde (%1)").arg(name);
    for (const QString& name : s.onExpressions) found << QStringLiteral("een index op een uitdrukking (%1)").arg(name);
    for (const Stored::Row* row : indexes) {
        const auto ours = declaredIndex(row->name);
        if (!s.partial.contains(row->name) && !s.onExpressions.contains(row->name)) CompareIndex(row->name, row->sql, ours->second, &found);
        declared.erase(ours);
    }
    for (const auto& [name, sql] : declared) found << QStringLiteral("index %1 ontbreekt").arg(name);
    return found;
}

SchemaVerdict Failed(int rc) {
    const int kind = rc & 0xff;
    if (kind == SQLITE_BUSY || kind == SQLITE_LOCKED)
        return {SchemaVerdict::Locked, LockCause()};
    return {SchemaVerdict::Unreadable, QStringLiteral("de beschrijving van de tabel is onleesbaar")};
}

}  // namespace

SchemaVerdict JudgeSchema(sqlite3* db, std::span<const TableDef> accepted, TableDef* declared) {
    Reader reader{db};
    Stored stored;
    ReadStored(reader, &stored);
    if (reader.failure != SQLITE_OK) return Failed(reader.failure);
    if (stored.rows.empty()) return {SchemaVerdict::Empty, EmptyFileReason()};
    TableDef own;
    const bool readOwn = accepted.empty() || declared;
    if (readOwn) {
        ReadDeclaration(reader, &own);
        if (reader.failure != SQLITE_OK) return Failed(reader.failure);
        if (own.fields.empty()) return {SchemaVerdict::Unreadable, QStringLiteral("de beschrijving van de tabel noemt geen velden")};
    }
    if (!accepted.empty()) {
        QStringList first;
        for (const TableDef& def : accepted) {
            const QStringList found = Compare(stored, def);
            if (found.isEmpty()) {
                first.clear();
                break;
            }
            if (first.isEmpty()) first = found;
        }
        if (!first.isEmpty()) return {SchemaVerdict::Foreign, first.join(QStringLiteral(", "))};
    }
    if (readOwn) {
        QStringList missing;
        // Without a table `data` at all, what the file holds instead says more.
        for (const FieldDef& f : own.fields)
            if (!stored.columns.isEmpty() && !stored.columns.contains(f.name, Qt::CaseInsensitive)) missing << f.name;
        if (!missing.isEmpty())
            return {SchemaVerdict::MissingColumn,
                    QStringLiteral("kolommen uit de eigen beschrijving van de tabel ontbreken (%1)").arg(Few(missing))};
        if (const QStringList found = Compare(stored, own); !found.isEmpty())
            return {accepted.empty() ? SchemaVerdict::Foreign : SchemaVerdict::Described, found.join(QStringLiteral(", "))};
        if (declared) *declared = std::move(own);
    }
    return {};
}

QString ForeignSchema(const QString& path, std::span<const TableDef> accepted) {
    const QByteArray header = fs::PlainFile(path, fs::PlainFile::Links::Followed).ReadAt(0, 100);
    if (header.size() < 100 || !header.startsWith(QByteArrayView(kMagic, 16))) return {};
    if (header[18] != 1 || header[19] != 1) return WalProblem();
    sqlite3* db = Connect(QFileInfo(path).absoluteFilePath(), Access::ReadOnly);
    if (!db) return {};
    const SchemaVerdict v = JudgeSchema(db, accepted);
    sqlite3_close(db);
    return v.kind == SchemaVerdict::Foreign || v.kind == SchemaVerdict::Described ? v.reason : QString();
}

QString SchemaProblems(sqlite3* db, const TableDef& declaration) {
    const SchemaVerdict v = JudgeSchema(db, std::span<const TableDef>(&declaration, 1));
    return v.kind == SchemaVerdict::Sound ? QString() : v.reason;
}

namespace {

// The first page of every table and index the schema names, where it is at
// hand, must be a page of the engine's trees (an interior or leaf page of a
// table or an index): a file whose header and schema hold but whose pages
// are empty (zeros) is refused before the rest of it is unpacked. A first
// page beyond what is at hand is left to the full check.
QString RootPageProblem(sqlite3* db, QByteArrayView head, qint64 pageSize, qint64 pages) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name, rootpage FROM sqlite_master WHERE rootpage > 0", -1, &st, nullptr) != SQLITE_OK)
        return {};
    QString problem;
    while (problem.isEmpty() && sqlite3_step(st) == SQLITE_ROW) {
        const QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        const qint64 root = sqlite3_column_int64(st, 1);
        if (root > pages) {
            problem = QStringLiteral("%1 begint na het einde van het bestand").arg(name);
            continue;
        }
        const qint64 at = (root - 1) * pageSize + (root == 1 ? 100 : 0);
        if (at >= head.size()) continue;
        const uchar kind = uchar(head[at]);
        if (kind != 0x02 && kind != 0x05 && kind != 0x0a && kind != 0x0d)
            problem = QStringLiteral("%1 begint op een pagina die geen deel van een tabel is").arg(name);
    }
    sqlite3_finalize(st);
    return problem;
}

// The root pages of the engine's statistics tables, as the schema names them.
std::vector<qint64> StatisticsRoots(sqlite3* db) {
    std::vector<qint64> roots;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name, rootpage FROM sqlite_master WHERE type = 'table'", -1, &st, nullptr) == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW)
            if (IsStatistics(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)))) &&
                sqlite3_column_int64(st, 1) > 1)
                roots.push_back(sqlite3_column_int64(st, 1));
    sqlite3_finalize(st);
    return roots;
}

// Whether the engine needed a page past the bytes at hand. Loading the
// schema also loads the statistics of ANALYZE (sqlite_stat1, sqlite_stat4),
// which a tool writes wherever the file has room, often at its end; the
// engine reads them once the whole schema is read, beginning at their root
// pages. A page past the head read from then on, while the schema loaded,
// was one of theirs: the schema's own pages, and the tables read after the
// load, must be at hand.
bool NeededBeyond(const HeadSource& source, size_t loaded, const std::vector<qint64>& statisticsRoots, qint64 pageSize) {
    size_t statistics = loaded;
    for (size_t i = 0; i < loaded && statistics == loaded; ++i)
        if (std::find(statisticsRoots.begin(), statisticsRoots.end(), source.reads[i].offset / pageSize + 1) != statisticsRoots.end())
            statistics = i;
    for (size_t i = 0; i < source.reads.size(); ++i)
        if (source.reads[i].beyond && (i < statistics || i >= loaded)) return true;
    return false;
}

// The rows of the schema on the pages at hand: the cells of each leaf page
// of the engine's own table of statements (its tree begins on page 1) that
// lies within `head`, found from page 1 down. A page past the head, or of
// another kind, counts nothing, and the walk visits no more pages than the
// head holds.
qint64 SchemaRowsAtHand(QByteArrayView head, qint64 pageSize) {
    const qint64 pages = head.size() / pageSize;
    const auto be16 = [&head](qint64 at) { return qint64((uint(uchar(head[at])) << 8) | uchar(head[at + 1])); };
    qint64 rows = 0, visits = 0;
    const std::function<void(qint64, int)> walk = [&](qint64 page, int depth) {
        if (page < 1 || page > pages || depth > 8 || ++visits > pages) return;
        const qint64 start = (page - 1) * pageSize, header = start + (page == 1 ? 100 : 0);
        const qint64 cells = be16(header + 3);
        if (uchar(head[header]) == 0x0d) {
            rows += cells;
            return;
        }
        // An interior page: a child's number begins each cell, the last
        // child's stands in the page's header.
        if (uchar(head[header]) != 0x05 || header + 12 + 2 * cells > start + pageSize) return;
        for (qint64 i = 0; i < cells; ++i) {
            const qint64 cell = start + be16(header + 12 + 2 * i);
            if (cell + 4 <= start + pageSize) walk(Be32(head, cell), depth + 1);
        }
        walk(Be32(head, header + 8), depth + 1);
    };
    walk(1, 0);
    return rows;
}

// The most statements the program makes in a file of any of the
// declarations: the table, the two of its own declaration, the engine's
// two of statistics, and the indexes. Without a declaration, no bound.
qint64 MostRowsMade(std::span<const TableDef> accepted) {
    if (accepted.empty()) return std::numeric_limits<qint64>::max();
    qint64 most = 0;
    for (const TableDef& def : accepted)
        most = std::max<qint64>(most, 5 + (def.primaryKey.isEmpty() ? 0 : 1) + qint64(def.indexes.size()));
    return most;
}

}  // namespace

QString EmptyFileReason() { return QStringLiteral("het bestand is leeg, er staat geen tabel in"); }

TableHead JudgeTableHead(QByteArrayView head, qint64 fileSize, std::span<const TableDef> accepted) {
    const auto verdict = [](TableHead::Verdict v, const QString& reason = {}) { return TableHead{v, reason}; };
    const bool whole = head.size() >= fileSize;
    if (fileSize == 0) return verdict(TableHead::NoTable, EmptyFileReason());
    if (head.size() < 100) return whole ? verdict(TableHead::Damaged, QStringLiteral("te kort voor een tabel")) : verdict(TableHead::More);
    if (!head.startsWith(QByteArrayView(kMagic, 16))) return verdict(TableHead::Damaged, QStringLiteral("geen SQLite-bestand"));
    const quint32 sizeField = (quint32(uchar(head[16])) << 8) | uchar(head[17]);
    const qint64 pageSize = sizeField == 1 ? 65536 : sizeField;
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0)
        return verdict(TableHead::Damaged, QStringLiteral("ongeldige paginagrootte"));
    if (head[18] == 2 || head[19] == 2) return verdict(TableHead::Journal, WalProblem());
    if (head[18] != 1 || head[19] != 1) return verdict(TableHead::Damaged, QStringLiteral("onbekende bestandsversie"));
    // The pages of the table, counted as the engine counts them: the page
    // count of the header where it is kept (the change counter at 92, the
    // one it was kept for, equals the one at 24), else the file's size (an
    // engine older than 3.7.0 left the count as it found it), a part page at
    // the end counted as a page. Bytes past the last page are read by no
    // engine (a tool that grows the file a block at a time leaves them); a
    // page the count names past the file's last page, whole or part, is
    // missing (what a part page lacks the engine reads as zeros).
    const qint64 filePages = (fileSize + pageSize - 1) / pageSize;
    const bool kept = Be32(head, 28) != 0 && Be32(head, 24) == Be32(head, 92);
    const qint64 pages = kept ? qint64(Be32(head, 28)) : filePages;
    if (pages > filePages)
        return verdict(TableHead::Damaged, QStringLiteral("de grootte klopt niet met de kop van het bestand"));
    if (head.size() < pageSize && !whole) return verdict(TableHead::More);

    // The engine reads the file as it is at hand; the pages of rows and
    // indexes are never read, only those of the schema.
    HeadSource source;
    source.head = head.first(std::min<qint64>(head.size(), fileSize));
    source.size = fileSize;
    sqlite3* db = OpenHead(&source);
    if (!db) return verdict(TableHead::Damaged, QStringLiteral("onleesbaar"));
    const std::vector<qint64> statisticsRoots = StatisticsRoots(db);  // the first statement loads the schema
    const size_t loaded = source.reads.size();
    const SchemaVerdict v = JudgeSchema(db, accepted);
    const QString roots = v.kind == SchemaVerdict::Sound ? RootPageProblem(db, head, pageSize, pages) : QString();
    sqlite3_close(db);
    if (!whole && NeededBeyond(source, loaded, statisticsRoots, pageSize)) {
        // The program's own statements fill no more than the first pages; a
        // schema that reaches on with more of them at hand than the program
        // makes holds SQL of another maker, which only the whole file names.
        const bool more = SchemaRowsAtHand(head, pageSize) > MostRowsMade(accepted);
        return verdict(more ? TableHead::Beyond : TableHead::More);
    }
    if (!roots.isEmpty()) return verdict(TableHead::Damaged, roots);
    switch (v.kind) {
        case SchemaVerdict::Sound: return verdict(TableHead::Good);
        case SchemaVerdict::Foreign:
        case SchemaVerdict::Described: return verdict(TableHead::Foreign, v.reason);
        case SchemaVerdict::Empty: return verdict(TableHead::NoTable, v.reason);
        default: return verdict(TableHead::Damaged, v.reason);
    }
}

bool SameKind(FieldType a, FieldType b) {
    const auto kind = [](FieldType t) {
        if (IsTextType(t)) return FieldType::Text;
        return t == FieldType::Int16 ? FieldType::Int32 : t;
    };
    return kind(a) == kind(b);
}

namespace {

// What ReadTableFile finds of a file of `size` bytes that begins with
// `header`, its schema read through a connection of `access`.
TableReading ReadFile(const QString& path, Access access, const QByteArray& header, qint64 size,
                      std::span<const TableDef> accepted) {
    TableReading r;
    if (size == 0) r.settled = TableVerdict{TableVerdict::NoTable, EmptyFileReason()};
    else if (header.size() < 100 || !header.startsWith(QByteArrayView(kMagic, 16))) r.settled = TableVerdict{TableVerdict::NoSqlite, {}};
    else if (header[18] == 2 || header[19] == 2) r.settled = TableVerdict{TableVerdict::Journal, WalProblem()};
    if (r.settled) return r;
    r.schema = {SchemaVerdict::Unreadable, {}};
    if (sqlite3* db = Connect(QFileInfo(path).absoluteFilePath(), access)) {
        r.schema = JudgeSchema(db, accepted, &r.own);
        sqlite3_close(db);
    }
    if (r.schema.kind == SchemaVerdict::Foreign) r.settled = TableVerdict{TableVerdict::Foreign, r.schema.reason};
    return r;
}

}  // namespace

TableReading ReadTableFile(const QString& path, std::span<const TableDef> accepted) {
    // Its header as the engine would find it (through a link, as the engine
    // follows one), but never from anything but a regular file and never
    // waiting: a FIFO under the name is said, not waited on.
    const fs::PlainFile f(path, fs::PlainFile::Links::Followed);
    if (!f.IsOpen() && f.Failure() != ENOENT) {
        TableReading r;
        r.settled = TableVerdict{TableVerdict::NoTable, f.FailureText()};
        return r;
    }
    return ReadFile(path, Access::ReadOnly, f.ReadAt(0, 100), std::max<qint64>(f.Size(), 0), accepted);
}

TableReading ReadTableFile(const TableWriteHold& hold, std::span<const TableDef> accepted) {
    QByteArray header;
    qint64 size = -1;
    QString why;
    // A file that cannot be read at all is no SQLite file to the judge, as above.
    ReadHeldHead(hold, 100, &header, &size, &why);
    return ReadFile(hold.Path(), Access::Held, header, size, accepted);
}

TableVerdict JudgeTableReading(const TableReading& reading, std::span<const TableDef> accepted, const IntegrityResult& check) {
    if (reading.settled) return *reading.settled;
    if (!check.ok) return {TableVerdict::Damaged, check.reason};
    const SchemaVerdict& v = reading.schema;
    switch (v.kind) {
        case SchemaVerdict::Locked: return {TableVerdict::Damaged, v.reason};
        case SchemaVerdict::Empty:
        case SchemaVerdict::Unreadable: return {TableVerdict::NoTable, v.reason};
        case SchemaVerdict::MissingColumn: return {TableVerdict::Missing, v.reason};
        case SchemaVerdict::Described: return {TableVerdict::Described, v.reason};
        default: break;
    }
    if (accepted.empty()) return {};
    QStringList missing, other;
    for (const FieldDef& f : accepted.front().fields) {
        const FieldDef* g = reading.own.Field(f.name);
        if (!g)
            missing << f.name;
        else if (!SameKind(g->type, f.type))
            other << QStringLiteral("%1 is %2 in plaats van %3")
                         .arg(f.name, QLatin1String(FieldTypeName(g->type)), QLatin1String(FieldTypeName(f.type)));
    }
    if (!missing.isEmpty()) return {TableVerdict::Missing, Few(missing)};
    if (!other.isEmpty()) return {TableVerdict::OtherTypes, other.join(QStringLiteral(", "))};
    return {};
}

TableVerdict JudgeTableFile(const QString& path, std::span<const TableDef> accepted, const IntegrityResult& check) {
    return JudgeTableReading(ReadTableFile(path, accepted), accepted, check);
}

TableVerdict JudgeTableFile(const TableWriteHold& hold, std::span<const TableDef> accepted, const IntegrityResult& check) {
    return JudgeTableReading(ReadTableFile(hold, accepted), accepted, check);
}

}  // namespace db
