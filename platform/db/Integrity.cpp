#include "platform/db/Integrity.h"
#include "platform/db/Connection.h"
#include "platform/db/Schema.h"
#include "platform/db/StoredKeys.h"
#include "platform/db/TableFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <sqlite3.h>

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>

namespace db {

namespace {

// The engine's answer to a check in a few Dutch words: the kind of fault,
// and the index when only indexes disagree with their rows (indexing
// mends those).
QString Reason(int rc, const QStringList& lines) {
    switch (rc & 0xff) {
        case SQLITE_NOTADB: return QStringLiteral("geen tabel (het bestand is geen SQLite-bestand)");
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return QStringLiteral("vergrendeld door een ander programma");
        case SQLITE_CANTOPEN: return QStringLiteral("kan niet geopend worden");
        case SQLITE_IOERR: return QStringLiteral("kan niet gelezen worden");
        case SQLITE_NOMEM: return QStringLiteral("te weinig geheugen");
        case SQLITE_FULL: return QStringLiteral("de schijf is vol");
        case SQLITE_READONLY: return QStringLiteral("het bestand is alleen-lezen");
        case SQLITE_CORRUPT: return QStringLiteral("beschadigd");
        default: break;
    }
    if (lines.isEmpty()) return QStringLiteral("beschadigd (de controle gaf geen antwoord)");
    static const QRegularExpression index(QStringLiteral("^(?:row \\d+ missing from index|wrong # of entries in index|"
                                                         "non-unique entry in index) (\\S+)"));
    QStringList indexes;
    for (const QString& line : lines) {
        const QRegularExpressionMatch m = index.match(line);
        if (!m.hasMatch()) {
            indexes.clear();
            break;
        }
        if (!indexes.contains(m.captured(1))) indexes << m.captured(1);
    }
    if (!indexes.isEmpty())
        return QStringLiteral("beschadigd: de index %1 klopt niet met de rijen").arg(indexes.join(QStringLiteral(", ")));
    return lines.size() == 1 ? QStringLiteral("beschadigd (1 fout gevonden)")
                             : QStringLiteral("beschadigd (%1 fouten gevonden)").arg(lines.size());
}

// Runs one of the engine's checks ("PRAGMA quick_check" or
// "PRAGMA integrity_check") on the file, opened read-only or for writing,
// through a connection set up as every connection of the table layer; on
// success the connection stays open in *keep when asked for.
IntegrityResult Check(const QString& path, const char* pragma, bool write = false, sqlite3** keep = nullptr) {
    IntegrityResult result;
    const QFileInfo info(path);
    if (!info.isFile()) {
        result.reason = QStringLiteral("bestand niet gevonden");
        return result;
    }
    int rc = SQLITE_OK;
    sqlite3* db = Connect(info.absoluteFilePath(), write ? Access::ReadWrite : Access::ReadOnly, Wait::ForLocks, &rc);
    if (!db) {
        result.reason = Reason(rc, {});
        return result;
    }
    sqlite3_stmt* stmt = nullptr;
    QStringList lines;
    rc = sqlite3_prepare_v2(db, pragma, -1, &stmt, nullptr);
    if (rc == SQLITE_OK)
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
            lines << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    result.ok = rc == SQLITE_DONE && lines == QStringList{QStringLiteral("ok")};
    if (!result.ok) result.reason = Reason(rc == SQLITE_DONE ? SQLITE_OK : rc, lines);
    if (result.ok && keep)
        *keep = db;
    else
        sqlite3_close(db);
    return result;
}

constexpr char kMagic[] = "SQLite format 3";  // with its closing nul: 16 bytes

quint32 Be32(QByteArrayView b, qsizetype at) {
    return (quint32(uchar(b[at])) << 24) | (quint32(uchar(b[at + 1])) << 16) | (quint32(uchar(b[at + 2])) << 8) |
           quint32(uchar(b[at + 3]));
}

// SQL as a row of tokens, compared as the engine reads it: without white
// space and comments, names and keywords without regard to the case of
// ASCII letters (the engine folds no others), a quoted name the same name
// as unquoted, texts and numbers as written. Each token keeps its spelling
// for a message.
struct Token {
    QString norm;
    QString text;
    bool quoted = false;  // a quoted name is never a keyword
};

std::vector<Token> Tokens(const QString& sql) {
    std::vector<Token> out;
    const qsizetype n = sql.size();
    const auto wordChar = [](QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$' || c.unicode() > 127; };
    for (qsizetype i = 0; i < n;) {
        const QChar c = sql[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            while (i < n && sql[i] != u'\n') ++i;
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else if (c == u'\'' || c == u'"' || c == u'`' || c == u'[') {
            const QChar close = c == u'[' ? QChar(u']') : c;
            QString inner;
            qsizetype j = i + 1;
            for (; j < n; ++j) {
                if (sql[j] != close) {
                    inner += sql[j];
                } else if (close != u']' && j + 1 < n && sql[j + 1] == close) {
                    inner += close;
                    ++j;
                } else {
                    break;
                }
            }
            const QString text = sql.mid(i, std::min(j + 1, n) - i);
            out.push_back({c == u'\'' ? text : QStringLiteral("\"") + FoldAscii(inner), text, c != u'\''});
            i = j + 1;
        } else if (wordChar(c)) {
            qsizetype j = i;
            while (j < n && wordChar(sql[j])) ++j;
            const QString text = sql.mid(i, j - i);
            out.push_back({c.isDigit() ? text : QStringLiteral("\"") + FoldAscii(text), text});
            i = j;
        } else {
            // Operators of more than one sign ("<>", "||") stay whole.
            static const QString joined = QStringLiteral("<>=!|");
            qsizetype j = i + 1;
            if (joined.contains(c))
                while (j < n && joined.contains(sql[j])) ++j;
            out.push_back({sql.mid(i, j - i), sql.mid(i, j - i)});
            i = j;
        }
    }
    return out;
}

QString Shown(const std::vector<Token>& tokens, size_t from = 0, size_t to = size_t(-1)) {
    QStringList parts;
    for (size_t i = from; i < std::min(to, tokens.size()); ++i) parts << tokens[i].text;
    return parts.join(u' ').replace(QStringLiteral(" ,"), QStringLiteral(",")).replace(QStringLiteral("( "), QStringLiteral("(")).replace(QStringLiteral(" )"), QStringLiteral(")"));
}

// A quoted word is a name: it is the same token as the word unquoted only
// where that is a name too, not a keyword ("NOT" is no NOT).
bool SameToken(const Token& x, const Token& y) {
    if (x.norm != y.norm) return false;
    if (x.quoted == y.quoted) return true;
    const QByteArray bare = (x.quoted ? y : x).text.toUtf8();
    return sqlite3_keyword_check(bare.constData(), int(bare.size())) == 0;
}

bool SameTokens(const std::vector<Token>& a, size_t from, size_t to, const std::vector<Token>& b) {
    if (to - from != b.size()) return false;
    for (size_t i = 0; i < b.size(); ++i)
        if (!SameToken(a[from + i], b[i])) return false;
    return true;
}

bool Is(const Token& t, const char* word) { return !t.quoted && t.norm == QLatin1String("\"") + QLatin1String(word); }

// The parts of "CREATE ... name (a, b, ...) rest" between the outer
// brackets, split at their commas: [begin, end) of each part; *open and
// *close where the brackets stand. False when there are none.
bool BracketParts(const std::vector<Token>& t, size_t from, std::vector<std::pair<size_t, size_t>>* parts, size_t* close) {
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

// What differs between the statement that made the table `data` and what
// the declaration makes: each column of a declared field must be declared
// as the table layer declares it (type, NOT NULL, default, and nothing
// more: no conflict clause, collation, check or key); a column the
// declaration does not know may only be of a kind the layer makes, and not
// have the name of a declared field but for the case of letters the engine
// does not fold. A declared field that has no column is left to the check
// of the columns.
// `skip` are columns already named as worked out by SQL.
void CompareTable(const QString& sql, const TableDef& def, const QStringList& skip, QStringList* found) {
    const std::vector<Token> t = Tokens(sql);
    std::vector<std::pair<size_t, size_t>> parts;
    size_t close = 0;
    if (t.size() < 4 || !Is(t[0], "create") || !Is(t[1], "table") || !BracketParts(t, 3, &parts, &close)) {
        *found << QStringLiteral("een afwijkende declaratie van de tabel");
        return;
    }
    QStringList ourKinds;
    for (FieldType type : {FieldType::Text, FieldType::Int32, FieldType::Float, FieldType::Date}) {
        FieldDef f;
        f.type = type;
        ourKinds << ColumnSql(f);
    }
    const auto kindOf = [&](size_t from, size_t to) -> QString {
        for (const QString& kind : ourKinds)
            if (SameTokens(t, from, to, Tokens(kind))) return kind;
        return {};
    };
    static const char* const constraints[] = {"constraint", "primary", "unique", "check", "foreign"};
    const auto skipped = [&](const QString& name) {
        return std::any_of(skip.begin(), skip.end(), [&](const QString& k) { return FoldAscii(k) == FoldAscii(name); });
    };
    for (const auto& [from, to] : parts) {
        if (from == to) continue;
        const bool rule = std::any_of(std::begin(constraints), std::end(constraints), [&](const char* w) { return Is(t[from], w); });
        if (rule || t[from].norm == u"(" || t[from].norm.startsWith(u'\'')) {
            *found << QStringLiteral("een regel in de tabel (%1)").arg(Shown(t, from, to));
            continue;
        }
        const QString column = t[from].norm.mid(1);
        if (skipped(column)) continue;
        // The column of a field as the engine names it: alike but for the
        // case of ASCII letters.
        const FieldDef* field = nullptr;
        for (const FieldDef& f : def.fields)
            if (FoldAscii(f.name) == column) field = &f;
        if (field) {
            const QString ours = ColumnSql(*field);
            if (!SameTokens(t, from + 1, to, Tokens(ours)))
                *found << QStringLiteral("kolom %1 is %2 in plaats van %3")
                              .arg(field->name, from + 1 == to ? QStringLiteral("zonder type") : Shown(t, from + 1, to), ours);
        } else if (const FieldDef* alike = def.Field(column)) {
            *found << QStringLiteral("kolom %1 heet %2").arg(alike->name, t[from].text);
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
    const std::vector<Token> t = Tokens(sql), o = Tokens(ours);
    if (SameTokens(t, 0, t.size(), o)) return;
    const bool unique = t.size() > 1 && Is(t[1], "unique"), ourUnique = o.size() > 1 && Is(o[1], "unique");
    if (unique != ourUnique) {
        *found << (ourUnique ? QStringLiteral("index %1 zonder UNIQUE") : QStringLiteral("index %1 met UNIQUE")).arg(name);
        return;
    }
    const auto columns = [](const std::vector<Token>& x) {
        for (size_t i = 0; i < x.size(); ++i)
            if (x[i].norm == u"(") return i;
        return x.size();
    };
    const size_t at = columns(t), ourAt = columns(o);
    *found << QStringLiteral("index %1 op %2 in plaats van %3").arg(name, Shown(t, at), Shown(o, ourAt));
}

// The declaration a file carries in its own tables; false when they cannot be read.
bool StoredDef(sqlite3* db, TableDef* def) {
    sqlite3_stmt* st = nullptr;
    const auto text = [&st](int i) { return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i))); };
    if (sqlite3_prepare_v2(db, "SELECT name, type FROM vx_fields ORDER BY pos", -1, &st, nullptr) != SQLITE_OK) return false;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        FieldDef f;
        f.name = text(0);
        if (!FieldTypeFromName(text(1), &f.type)) rc = SQLITE_ERROR;
        def->fields.push_back(f);
        if (rc != SQLITE_ROW) break;
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) return false;
    if (sqlite3_prepare_v2(db, "SELECT name, fields, descending, nocase, uniq, isprimary FROM vx_indexes ORDER BY rowid", -1, &st,
                           nullptr) != SQLITE_OK)
        return false;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        IndexDef i;
        i.name = text(0);
        i.fields = text(1).split(u';', Qt::SkipEmptyParts);
        i.descending = sqlite3_column_int(st, 2) != 0;
        i.caseInsensitive = sqlite3_column_int(st, 3) != 0;
        i.unique = sqlite3_column_int(st, 4) != 0;
        if (sqlite3_column_int(st, 5) != 0)
            def->primaryKey = i.fields;
        else
            def->indexes.push_back(i);
    }
    sqlite3_finalize(st);
    return rc == SQLITE_DONE;
}

// Runs a file's schema past the rules: its objects, read through a
// connection that runs none of their SQL, and the statements that made
// them against those the declaration makes (the catalogue's when given,
// else the one the file carries).
QString SchemaObjects(sqlite3* db, const TableDef* expected, bool* unreadable) {
    *unreadable = false;
    const auto query = [&](const char* sql, const QString& bound, const std::function<void(sqlite3_stmt*)>& row) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
            *unreadable = true;
            return;
        }
        const QByteArray b = bound.toUtf8();
        if (!bound.isNull()) sqlite3_bind_text(st, 1, b.constData(), int(b.size()), SQLITE_STATIC);
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) row(st);
        if (rc != SQLITE_DONE) *unreadable = true;
        sqlite3_finalize(st);
    };
    const auto text = [](sqlite3_stmt* st, int i) {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
    };
    // The declaration to hold the file against, and the indexes it gives.
    TableDef stored;
    if (!expected) {
        if (!StoredDef(db, &stored)) {
            *unreadable = true;
            return {};
        }
        expected = &stored;
    }
    std::vector<std::pair<QString, QString>> declared;  // SQL name, statement
    if (!expected->primaryKey.isEmpty())
        declared.emplace_back(IndexSqlName({}, true), CreateIndexSql(*expected, expected->PrimaryIndex(), true));
    for (const IndexDef& i : expected->indexes) declared.emplace_back(IndexSqlName(i, false), CreateIndexSql(*expected, i, false));
    const auto declaredIndex = [&declared](const QString& name) {
        return std::find_if(declared.begin(), declared.end(),
                            [&name](const auto& d) { return d.first.compare(name, Qt::CaseInsensitive) == 0; });
    };

    // The objects by kind, with the statements that made them.
    QStringList found;
    QString dataSql;
    std::vector<std::pair<QString, QString>> indexes;  // name, statement
    std::vector<std::pair<QString, QString>> tables;
    query("SELECT type, name, tbl_name, sql FROM sqlite_master", {}, [&](sqlite3_stmt* st) {
        const QString type = text(st, 0), name = text(st, 1), table = text(st, 2), sql = text(st, 3);
        if (type == u"table") {
            static const QStringList ours = {QStringLiteral("data"), QStringLiteral("vx_fields"), QStringLiteral("vx_indexes")};
            if (!ours.contains(name, Qt::CaseInsensitive))
                found << QStringLiteral("een extra tabel (%1)").arg(name);
            else if (name.compare(QStringLiteral("data"), Qt::CaseInsensitive) == 0)
                dataSql = sql;
            else
                tables.emplace_back(name, sql);
        } else if (type == u"index") {
            if (table.compare(QStringLiteral("data"), Qt::CaseInsensitive) != 0 || declaredIndex(name) == declared.end())
                found << QStringLiteral("een extra index (%1)").arg(name);
            else
                indexes.emplace_back(name, sql);
        } else if (type == u"trigger") {
            found << QStringLiteral("een trigger (%1)").arg(name);
        } else if (type == u"view") {
            found << QStringLiteral("een view (%1)").arg(name);
        } else {
            found << QStringLiteral("een %1 (%2)").arg(type, name);
        }
    });
    if (*unreadable) return {};
    // The tables of the description as the layer makes them.
    for (const auto& [name, sql] : tables) {
        const QString ours = name.compare(QStringLiteral("vx_fields"), Qt::CaseInsensitive) == 0 ? FieldsTableSql() : IndexesTableSql();
        const std::vector<Token> t = Tokens(sql);
        if (!SameTokens(t, 0, t.size(), Tokens(ours))) found << QStringLiteral("een afwijkende tabel %1").arg(name);
    }
    // Columns the engine works out from SQL of the file's own.
    QStringList workedOut;
    query("SELECT name FROM pragma_table_xinfo('data') WHERE hidden <> 0", {}, [&](sqlite3_stmt* st) {
        workedOut << text(st, 0);
        found << QStringLiteral("een berekende kolom (%1)").arg(text(st, 0));
    });
    CompareTable(dataSql, *expected, workedOut, &found);
    // The indexes of the declaration, each as the layer makes it.
    QStringList ownKind;  // named already for what they are
    query("SELECT name, partial FROM pragma_index_list('data')", {}, [&](sqlite3_stmt* st) {
        if (sqlite3_column_int(st, 1) != 0) {
            found << QStringLiteral("een index met een voorwaarde (%1)").arg(text(st, 0));
            ownKind << text(st, 0);
        }
    });
    for (const auto& [name, sql] : indexes) {
        const auto ours = declaredIndex(name);
        query("SELECT count(*) FROM pragma_index_xinfo(?) WHERE cid = -2", name, [&](sqlite3_stmt* st) {
            if (sqlite3_column_int(st, 0) != 0) {
                found << QStringLiteral("een index op een uitdrukking (%1)").arg(name);
                ownKind << name;
            }
        });
        if (!ownKind.contains(name)) CompareIndex(name, sql, ours->second, &found);
        declared.erase(ours);
    }
    for (const auto& [name, sql] : declared) found << QStringLiteral("index %1 ontbreekt").arg(name);
    if (*unreadable) return {};
    return found.join(QStringLiteral(", "));
}

QString WalProblem() { return QStringLiteral("een tabel in WAL-modus (met een logboek naast het bestand)"); }

}  // namespace

QString ForeignSchema(const QString& path, const TableDef* expected) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray header = f.read(100);
    f.close();
    if (header.size() < 100 || !header.startsWith(QByteArrayView(kMagic, 16))) return {};
    if (header[18] != 1 || header[19] != 1) return WalProblem();
    sqlite3* db = Connect(path, Access::ReadOnly);
    if (!db) return {};
    bool unreadable = false;
    QString problem = SchemaObjects(db, expected, &unreadable);
    sqlite3_close(db);
    return problem;
}

QString SchemaProblems(sqlite3* db, const TableDef& declaration) {
    bool unreadable = false;
    const QString problem = SchemaObjects(db, &declaration, &unreadable);
    return unreadable ? QStringLiteral("de beschrijving van de tabel is onleesbaar") : problem;
}

TableHead JudgeTableHead(QByteArrayView head, qint64 fileSize, const TableDef* expected) {
    const auto verdict = [](TableHead::Verdict v, const QString& reason = {}) { return TableHead{v, reason}; };
    const bool whole = head.size() >= fileSize;
    if (head.size() < 100) return whole ? verdict(TableHead::Damaged, QStringLiteral("te kort voor een tabel")) : verdict(TableHead::More);
    if (!head.startsWith(QByteArrayView(kMagic, 16))) return verdict(TableHead::Damaged, QStringLiteral("geen SQLite-bestand"));
    const quint32 sizeField = (quint32(uchar(head[16])) << 8) | uchar(head[17]);
    const qint64 pageSize = sizeField == 1 ? 65536 : sizeField;
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0)
        return verdict(TableHead::Damaged, QStringLiteral("ongeldige paginagrootte"));
    if (head[18] == 2 || head[19] == 2) return verdict(TableHead::Foreign, WalProblem());
    if (head[18] != 1 || head[19] != 1) return verdict(TableHead::Damaged, QStringLiteral("onbekende bestandsversie"));
    // The page count of the header: every version of the engine since 2010
    // keeps it (and marks it kept with the change counter at 92), so a table
    // of ours always has it, and it gives the file's size.
    const quint32 pages = Be32(head, 28);
    if (fileSize % pageSize != 0 || pages == 0 || Be32(head, 24) != Be32(head, 92) || qint64(pages) * pageSize != fileSize)
        return verdict(TableHead::Damaged, QStringLiteral("de grootte klopt niet met de kop van het bestand"));
    const qint64 atHand = std::min<qint64>(head.size(), fileSize) / pageSize;
    if (atHand == 0) return verdict(TableHead::More);

    // The pages at hand as a file of their own: its header says as much.
    QByteArray copy = head.first(atHand * pageSize).toByteArray();
    for (int i = 0; i < 4; ++i) {
        copy[28 + i] = char((quint32(atHand) >> (24 - 8 * i)) & 0xff);
        copy[92 + i] = copy[24 + i];
    }
    sqlite3* db = Connect({}, Access::Memory);
    if (!db) return verdict(whole ? TableHead::Damaged : TableHead::More);
    TableHead result;
    if (sqlite3_deserialize(db, "main", reinterpret_cast<unsigned char*>(copy.data()), copy.size(), copy.size(),
                            SQLITE_DESERIALIZE_READONLY) != SQLITE_OK) {
        result = verdict(TableHead::Damaged, QStringLiteral("onleesbaar"));
    } else {
        bool unreadable = false;
        const QString problem = SchemaObjects(db, expected, &unreadable);
        if (unreadable)
            result = whole ? verdict(TableHead::Damaged, QStringLiteral("de beschrijving van de tabel is onleesbaar"))
                           : verdict(TableHead::More);
        else
            result = problem.isEmpty() ? verdict(TableHead::Good) : verdict(TableHead::Foreign, problem);
    }
    sqlite3_close(db);
    return result;
}

IntegrityResult QuickCheck(const QString& path) { return Check(path, "PRAGMA quick_check"); }

IntegrityResult IntegrityCheck(const QString& path) { return Check(path, "PRAGMA integrity_check"); }

bool IsSqliteFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    return f.read(16) == QByteArray("SQLite format 3\0", 16);
}

IntegrityResult Reindex(const QString& path) {
    // A read this process keeps open on the file would hold the rebuild off.
    TableFile::EndReads();
    sqlite3* db = nullptr;
    IntegrityResult result = Check(path, "PRAGMA integrity_check", true, &db);
    if (!result.ok) return result;
    // Each statement is atomic; a failure leaves the file as it was.
    for (const char* sql : {"REINDEX", "VACUUM"}) {
        const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            result.ok = false;
            const int kind = rc & 0xff;
            result.reason = kind == SQLITE_ERROR || kind == SQLITE_INTERNAL || kind == SQLITE_MISUSE || kind == SQLITE_CONSTRAINT
                                ? QStringLiteral("kan niet opnieuw geïndexeerd worden")
                                : Reason(rc, {});
            break;
        }
    }
    sqlite3_close(db);
    return result;
}

bool IsReadOnly(const QString& path, QString* reason) {
    auto say = [reason](const QString& why) {
        if (reason) *reason = why;
        return true;
    };
    const QFileInfo info(path);
    const QByteArray file = QFile::encodeName(info.absoluteFilePath());
    struct statvfs fs;
    if (::statvfs(file.constData(), &fs) == 0 && (fs.f_flag & ST_RDONLY))
        return say(QStringLiteral("het station is alleen-lezen"));
    // Opening for writing changes nothing in the file; it asks the system
    // with the rights the program really has.
    if (info.exists()) {
        const int fd = ::open(file.constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (fd < 0)
            return say(QStringLiteral("het bestand is alleen-lezen (%1)").arg(QString::fromLocal8Bit(std::strerror(errno))));
        ::close(fd);
    }
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    if (::faccessat(AT_FDCWD, folder.constData(), W_OK | X_OK, AT_EACCESS) != 0)
        return say(QStringLiteral("de map is alleen-lezen (%1)").arg(QString::fromLocal8Bit(std::strerror(errno))));
    if (reason) reason->clear();
    return false;
}

}  // namespace db
