#pragma once

// A read-only dataset over a fixed query of the program's own over one or
// more table files. The files are attached read-only to a connection of the
// query's own; in the text "{alias}" stands for the rows of the table given
// under that alias. Values reach the query only as bound parameters: from
// SetParams, or, with a master source, from the master's current record
// ("A;B" in SetMasterSource names the master fields bound to ?1, ?2, ...).
// The result is read when the query opens, when the master moves, on
// Refresh, and when one of its tables has changed. A walk over the result
// reads it forward with a RecordReader, straight from the statement, without
// opening the query or keeping its rows.

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/db/Dataset.h"
#include "platform/db/TableFile.h"

struct sqlite3;

namespace db {

class Query : public Dataset {
public:
    explicit Query(const QString& name = {});
    ~Query() override;

    // The tables, each under an alias, resolved in the database name's folder.
    void SetTables(const std::vector<std::pair<QString, QString>>& aliasAndFile);
    void SetSql(const QString& sql);
    // The result columns, in the order the query selects them.
    void SetResultFields(const std::vector<FieldDef>& fields);
    void SetParams(const QVariantList& params);

    const TableDef& FileDef() const override { return resultDef_; }

protected:
    void OpenSource() override;
    void CloseSource() override;
    void LoadView(std::vector<qint64>& rowids) override;
    bool FetchStored(qint64 rowid, std::vector<QVariant>& buf) override;
    bool SourceStale() override;

private:
    friend class RecordReader;
    // The query's statement on its connection, its values bound; none while
    // the master gives no record.
    std::optional<Stmt> Rows();
    QVariantList BoundValues() const;
    std::vector<uint64_t> Generations() const;

    std::vector<std::pair<QString, QString>> tables_;
    QString sql_;
    TableDef resultDef_;
    QVariantList params_;
    sqlite3* conn_ = nullptr;
    std::vector<std::shared_ptr<TableFile>> files_;
    std::vector<uint64_t> gens_;
    std::vector<std::vector<QVariant>> rows_;  // storage form
};

}  // namespace db
