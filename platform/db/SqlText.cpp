/*
 * Splits SQL text into tokens in one left-to-right pass and uses those tokens to rewrite table
 * names in a statement. Each token carries a folded form for comparing and its exact place in the
 * source, so a rewrite can replace one name and copy everything around it unchanged. Nothing is
 * kept between calls, and malformed SQL is never refused: an unclosed quote or comment simply runs
 * to the end.
 */
#include "platform/db/SqlText.h"

#include "platform/db/StoredKeys.h"

namespace db {

bool IsSqlSpace(QChar c) {
    const char16_t u = c.unicode();
    return u == u' ' || u == u'\t' || u == u'\n' || u == u'\f' || u == u'\r';
}

namespace {

bool IsWordChar(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_' || u == u'$' ||
           u > 127;
}

}  // namespace

std::vector<SqlToken> SqlTokens(const QString& sql) {
    std::vector<SqlToken> out;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = sql[i];
        if (IsSqlSpace(c)) {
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
                    // A doubled closing quote stands for one: "a""b" gives the name a"b. Brackets
                    // have no such escape.
                    inner += close;
                    ++j;
                } else {
                    break;
                }
            }
            // Without a closing quote j stops at n, so j + 1 would lie past the text.
            const qsizetype end = std::min(j + 1, n);
            const QString text = sql.mid(i, end - i);
            const bool literal = c == u'\'';
            // A literal keeps its quotes in `norm`, so 'data' never equals the name data, while
            // [Data] and Data both become "data with one leading quote.
            out.push_back({literal ? text : QStringLiteral("\"") + FoldAscii(inner), text, i, end, !literal, literal});
            i = end;
        } else if (IsWordChar(c)) {
            qsizetype j = i;
            while (j < n && IsWordChar(sql[j])) ++j;
            const QString text = sql.mid(i, j - i);
            out.push_back({c.isDigit() ? text : QStringLiteral("\"") + FoldAscii(text), text, i, j});
            i = j;
        } else {
            // Operators of more than one sign ("<>", "||") stay whole.
            static const QString joined = QStringLiteral("<>=!|");
            qsizetype j = i + 1;
            if (joined.contains(c))
                while (j < n && joined.contains(sql[j])) ++j;
            out.push_back({sql.mid(i, j - i), sql.mid(i, j - i), i, j});
            i = j;
        }
    }
    return out;
}

bool IsWord(const SqlToken& t, const char* word) {
    // `norm` is the same for data and "data", so the flags must tell them apart.
    return !t.quoted && !t.literal && t.norm == QLatin1String("\"") + QLatin1String(word);
}

QString QuoteIdent(const QString& name) {
    QString q = name;
    q.replace('"', QStringLiteral("\"\""));
    return '"' + q + '"';
}

QString QualifyDataTable(const QString& sql, const QString& schema) {
    const QString qualified = QuoteIdent(schema) + QStringLiteral(".data");
    QString out;
    out.reserve(sql.size() + 16);
    qsizetype copied = 0;
    const std::vector<SqlToken> tokens = SqlTokens(sql);
    for (size_t k = 0; k < tokens.size(); ++k) {
        const SqlToken& t = tokens[k];
        // In main.data the token before is a dot, so the name is already qualified.
        if (!IsWord(t, "data") || (k > 0 && tokens[k - 1].norm == u".")) continue;
        out += QStringView(sql).mid(copied, t.begin - copied);
        out += qualified;
        copied = t.end;
    }
    // Without a match `copied` is still 0 and the whole statement comes back unchanged.
    out += QStringView(sql).mid(copied);
    return out;
}

}  // namespace db
