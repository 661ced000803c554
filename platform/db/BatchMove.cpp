/*
 * Resolves the mappings into pairs of destination column and source field, then walks the source
 * cursor and writes each row through the destination's TableFile. Where a key is in use, a lookup
 * by it chooses between update and insert for each row. A DbError raised while a row is handled
 * becomes a Problem and the loop goes on, but one raised during the setup leaves Execute() before
 * the transaction begins. Small scope objects undo the opening and the disabled controls, on a
 * throw as well.
 */
#include "platform/db/BatchMove.h"

#include "platform/db/Dataset.h"
#include "platform/db/TableFile.h"
#include "platform/db/TableFill.h"
#include "platform/fs/PathText.h"

namespace db {

namespace {

// Opens a dataset for the run and closes it again when the run opened it.
class OpenForRun {
public:
    explicit OpenForRun(Dataset* ds) : ds_(ds), wasOpen_(ds->Active()) {
        if (!wasOpen_) ds_->Open();
    }
    ~OpenForRun() {
        if (!wasOpen_) {
            // Destructors are noexcept by default, so an exception from Close() that escaped here
            // would end the program.
            try {
                ds_->Close();
            } catch (...) {
            }
        }
    }
    bool WasOpen() const { return wasOpen_; }

private:
    Dataset* ds_;
    bool wasOpen_;
};

// Ties EnableControls() to the end of the scope, so that a throw in the row loop cannot leave the
// controls disabled.
class QuietControls {
public:
    explicit QuietControls(Dataset* ds) : ds_(ds) { ds_->DisableControls(); }
    ~QuietControls() { ds_->EnableControls(); }

private:
    Dataset* ds_;
};

}  // namespace

int BatchMove::Execute() {
    moved_ = 0;
    problems_.clear();
    if (!source || !destination) throw DbError(GeneralError, QStringLiteral("Kopiëren zonder bron of bestemming"));

    OpenForRun src(source);
    OpenForRun dst(destination);
    destination->CheckBrowseMode();
    TableFile* file = destination->File();
    const TableDef& ddef = file->Def();

    struct Map {
        const FieldDef* dest;
        Field* src;
    };
    std::vector<Map> maps;
    if (mappings.isEmpty()) {
        for (int i = 0; i < source->FieldCount(); ++i) {
            Field& f = source->FieldAt(i);
            // Only the matching by name skips the other kinds; an explicit mapping may take its
            // value from any field FindField() returns.
            if (f.Kind() != FieldKind::Data) continue;
            if (const FieldDef* d = ddef.Field(f.FieldName())) maps.push_back({d, &f});
        }
    } else {
        for (const auto& m : mappings) {
            const int eq = m.indexOf('=');
            const QString destName = (eq < 0 ? m : m.left(eq)).trimmed();
            const QString srcName = (eq < 0 ? m : m.mid(eq + 1)).trimmed();
            const FieldDef* d = ddef.Field(destName);
            if (!d) throw DbError(GeneralError, QStringLiteral("Veld '%1' niet gevonden in %2").arg(destName, file->Path()), file->Path());
            Field* s = source->FindField(srcName);
            if (!s) throw DbError(GeneralError, QStringLiteral("Veld '%1' niet gevonden in %2").arg(srcName, source->FilePath()), source->FilePath());
            maps.push_back({d, s});
        }
    }

    // The key of the destination, as positions in the mapped columns.
    const bool keyed = mode != BatchMode::Append && !ddef.primaryKey.isEmpty();
    if (mode == BatchMode::Update && !keyed)
        throw DbError(GeneralError, QStringLiteral("%1 heeft geen sleutel om bij te werken").arg(fs::Shown(file->Path())), file->Path());
    std::vector<int> keyPos;
    QString keySql;
    if (keyed) {
        QStringList conds;
        for (const auto& k : ddef.primaryKey) {
            int pos = -1;
            for (size_t i = 0; i < maps.size(); ++i)
                if (maps[i].dest->name.compare(k, Qt::CaseInsensitive) == 0) pos = int(i);
            if (pos < 0)
                throw DbError(GeneralError, QStringLiteral("Sleutelveld '%1' ontbreekt bij het kopiëren naar %2").arg(k, file->Path()),
                              file->Path());
            keyPos.push_back(pos);
            // IS also matches a null key value with a stored null, where = would never find that
            // row.
            conds << QuoteIdent(ddef.Field(k)->name) + QStringLiteral(" IS ?");
        }
        keySql = QStringLiteral("SELECT rowid FROM data WHERE %1").arg(conds.join(QStringLiteral(" AND ")));
    }
    // These matter to inserts only: a row whose key is found is updated without them, so the check
    // waits until a row is about to be added.
    std::vector<const FieldDef*> requiredUnmapped;
    for (const auto& f : ddef.fields) {
        if (!f.required) continue;
        bool mapped = false;
        for (const auto& m : maps) mapped = mapped || m.dest == &f;
        if (!mapped) requiredUnmapped.push_back(&f);
    }

    QStringList cols;
    std::vector<ValueCheck> checks;
    checks.reserve(maps.size());
    for (const auto& m : maps) {
        cols << m.dest->name;
        checks.emplace_back(*m.dest);
    }

    const Dataset::Bookmark back = source->GetBookmark();
    {
        QuietControls quiet(source);
        Transaction tx({destination});
        int row = 0;
        for (source->First(); !source->Eof(); source->Next()) {
            ++row;
            try {
                // The values run parallel to maps, cols and checks, which is why keyPos can pick
                // the key out of them, already in storage form.
                QVariantList values;
                for (size_t i = 0; i < maps.size(); ++i) values << ToStorage(maps[i].dest->type, checks[i](maps[i].src->Value()));
                qint64 existing = -1;
                if (keyed) {
                    // Looked up anew for each row: in AppendUpdate, two source rows with the same
                    // new key give one insert and then an update of it, and moved_ counts 2.
                    Stmt s = file->Prepare(keySql);
                    for (size_t i = 0; i < keyPos.size(); ++i) s.Bind(int(i) + 1, values[keyPos[i]]);
                    if (s.Step()) existing = s.Int64(0);
                }
                if (existing >= 0) {
                    file->Update(existing, cols, values);
                } else if (mode == BatchMode::Update) {
                    throw DbError(GeneralError, QStringLiteral("Sleutel niet gevonden in %1").arg(file->DisplayName()));
                } else {
                    if (!requiredUnmapped.empty())
                        throw DbError(RequiredError,
                                      QStringLiteral("Veld '%1' moet een waarde hebben").arg(requiredUnmapped.front()->name));
                    file->Insert(cols, values);
                }
                ++moved_;
            } catch (const DbError& e) {
                // With three source rows of which the second fails, this holds row 2 and moved_
                // ends at 2.
                problems_.push_back({row, e.Message()});
            }
        }
        tx.Commit();
    }
    if (src.WasOpen() && back >= 0 && source->BookmarkValid(back)) source->GotoBookmark(back);
    // The rows were written through the file and not through this dataset's cursor, so a
    // destination that stays open has to read them again.
    if (dst.WasOpen()) destination->Refresh();
    return moved_;
}

}  // namespace db
