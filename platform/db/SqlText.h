#pragma once

// SQL text as the engine reads it: one tokenizer for the table layer, used
// to qualify the table name of a statement and to compare the statements
// stored in a table file with those the layer makes.

#include <QString>
#include <vector>

namespace db {

// One token of SQL: white space and comments are no tokens. `norm` is what
// compares: names and keywords with ASCII letters folded (the engine folds
// no others), a quoted name as the same name unquoted (with a leading '"'),
// texts and numbers as written, other signs as they stand. `text` is the
// token's spelling, [begin, end) its place in the statement.
struct SqlToken {
    QString norm;
    QString text;
    qsizetype begin = 0;
    qsizetype end = 0;
    bool quoted = false;  // a quoted name, never a keyword
    bool literal = false; // a text in single quotes
};

// The engine's white space is ASCII only: a no-break space is part of a name.
bool IsSqlSpace(QChar c);

std::vector<SqlToken> SqlTokens(const QString& sql);

// True when the token is the unquoted keyword `word` (lower case ASCII).
bool IsWord(const SqlToken& t, const char* word);

QString QuoteIdent(const QString& name);

// `sql` with every unqualified table name `data` qualified by `schema`;
// string literals, quoted names and comments are left alone.
QString QualifyDataTable(const QString& sql, const QString& schema);

}  // namespace db
