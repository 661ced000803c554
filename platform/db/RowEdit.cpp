/*
 * Guards writes to records that were read earlier, so that a change made to them elsewhere in the
 * meantime is noticed instead of overwritten. An edit of one record goes through Begin, then Post
 * or Delete; while it is active, HeldRows keeps its remembered values in step with this program's
 * own writes, deletes and rollbacks, so that a difference found in the file points to another
 * writer. A walk over many records collects its writes in RowWrites: Add takes a print of the
 * record as read, and Write compares prints before it updates and returns the rows it left alone.
 * Both look first at the file's count of other programs' writes and compare values when that count
 * has moved. Refusals become messages through RefusalError and ChangedError, the latter naming
 * records with the namer registered for the file.
 */
#include "platform/db/RowEdit.h"

#include <algorithm>
#include <cstring>

#include "platform/db/Dataset.h"
#include "platform/db/Reader.h"
#include "platform/db/TableFile.h"

namespace db {

namespace {

// Said of records another program or workstation changed or deleted after
// they were read here.
QString ByOther() { return QStringLiteral("gewijzigd of verwijderd door een ander programma of werkstation"); }

// Built on the first call, so a namer can also be registered while other static objects are still
// being set up.
std::vector<std::pair<QString, RowNamer>>& RowNamers() {
    static std::vector<std::pair<QString, RowNamer>> namers;
    return namers;
}

}  // namespace

// One namer per file name, compared without regard to case: a second call for the same file
// replaces the first. An empty namer keeps its entry, but RowNamerOf passes over it.
void SetRowNamer(const QString& fileName, RowNamer namer) {
    auto& namers = RowNamers();
    for (auto& [name, n] : namers)
        if (name.compare(fileName, Qt::CaseInsensitive) == 0) {
            n = std::move(namer);
            return;
        }
    namers.emplace_back(fileName, std::move(namer));
}

// The pointer leads into the vector of namers, so use it at once: a later SetRowNamer for a new
// file may move the entries. Null when the file has no namer or an empty one.
const RowNamer* RowNamerOf(const QString& fileName) {
    for (const auto& [name, n] : RowNamers())
        if (n && name.compare(fileName, Qt::CaseInsensitive) == 0) return &n;
    return nullptr;
}

// The two cases of this program's own doing have their own text; the default takes whatever is
// left, so Refused::No would also read as a change by another program. Call it for a real refusal.
DbError RefusalError(Refused why, const QString& fileName) {
    switch (why) {
        case Refused::DeletedHere:
            return DbError(GeneralError, QStringLiteral("Record is verwijderd in dit programma (%1)").arg(fileName));
        case Refused::ChangedHere:
            return DbError(GeneralError, QStringLiteral("Record is gewijzigd in dit programma (%1)").arg(fileName));
        default:
            return DbError(GeneralError, QStringLiteral("Record is %1 (%2); de wijziging is niet opgeslagen. Annuleer haar, "
                                                        "bekijk het record zoals het nu is en voer de wijziging zo nodig opnieuw in")
                                             .arg(ByOther(), fileName));
    }
}

// ---- HeldRows ---------------------------------------------------------------------

namespace {

// What a write of this program puts in a held row.
void TakeValues(HeldRow& h, const QStringList& columns, const QVariantList& values) {
    // Columns are matched by name, as a write may name fewer columns than are held or give them in
    // another order. Held columns that were not written keep their value, and written columns that
    // are not held are ignored.
    for (int i = 0; i < columns.size() && i < values.size(); ++i)
        for (int k = 0; k < h.columns.size() && k < h.values.size(); ++k)
            if (h.columns[k].compare(columns[i], Qt::CaseInsensitive) == 0) h.values[k] = values[i];
}

// Deletes of this program remembered, for a refusal to name who deleted a record.
constexpr size_t kDeletesKept = 4096;

// Two values of a field of type `t`, as a record buffer holds them: the same
// when the file stores them the same.
bool SameStored(FieldType t, const QVariant& a, const QVariant& b) { return ToStorage(t, a) == ToStorage(t, b); }

}  // namespace

// Calls f for the rows still owned by an edit and active. The list holds weak pointers, so an edit
// that is gone drops out by itself; f must not add to or remove from held_.
template <class F> void HeldRows::ForHeld(F f) {
    for (const auto& weak : held_)
        if (auto h = weak.lock(); h && h->active) f(*h);
}

// Clears out rows whose edit is gone, then adds this one unless it is there already: a RowEdit
// uses the same HeldRow for each Begin, and a second entry would have every write applied to it
// twice.
void HeldRows::Hold(const std::shared_ptr<HeldRow>& row) {
    held_.erase(std::remove_if(held_.begin(), held_.end(), [](const auto& w) { return w.expired(); }), held_.end());
    for (const auto& weak : held_)
        if (weak.lock() == row) return;
    held_.push_back(row);
}

bool HeldRows::AnyActive() const {
    return std::any_of(held_.begin(), held_.end(), [](const auto& weak) {
        const auto h = weak.lock();
        return h && h->active;
    });
}

// Without this a later Post would compare the file with values this program itself has since
// replaced, and StillHeld would lay that on another program.
void HeldRows::Wrote(qint64 rowid, const QStringList& columns, const QVariantList& values) {
    if (held_.empty()) return;
    ForHeld([&](HeldRow& h) {
        if (h.rowid == rowid) TakeValues(h, columns, values);
    });
}

void HeldRows::Wrote(const std::vector<qint64>& rowids, const QStringList& columns, const QVariantList& values) {
    if (held_.empty()) return;
    ForHeld([&](HeldRow& h) {
        if (std::find(rowids.begin(), rowids.end(), h.rowid) != rowids.end()) TakeValues(h, columns, values);
    });
}

// The entries must come in with generations that do not go down, since DeletedSince and the
// rollback both stop at the first older one. Beyond kDeletesKept the oldest delete is forgotten.
void HeldRows::Deleted(qint64 rowid, uint64_t gen) {
    ForHeld([&](HeldRow& h) { h.gone = h.gone || h.rowid == rowid; });
    deleted_.emplace_back(gen, rowid);
    if (deleted_.size() > kDeletesKept) deleted_.pop_front();
}

// One generation stands for the delete of every row, so no entry per row is needed; DeletedSince
// looks at it first.
void HeldRows::DeletedAll(uint64_t gen) {
    ForHeld([](HeldRow& h) { h.gone = true; });
    allDeleted_ = gen;
}

// Walks back from the newest delete and stops at the first one not later than `since`. With
// deletes at generations 5, 7 and 9 and `since` 6, it looks at 9 and 7 and stops at 5. A `since`
// of 0 takes in every delete remembered with a higher generation.
bool HeldRows::DeletedSince(qint64 rowid, uint64_t since) const {
    if (allDeleted_ > since) return true;
    for (auto it = deleted_.rbegin(); it != deleted_.rend() && it->first > since; ++it)
        if (it->second == rowid) return true;
    return false;
}

// Puts aside what a rollback must bring back: the values and the gone mark of the active rows, and
// the generation of the last delete of all rows. A second call inside the transaction changes
// nothing, so the state put aside stays that of its start.
void HeldRows::TransactionBegan(uint64_t gen) {
    if (inTx_) return;
    inTx_ = true;
    txGen_ = gen;
    allDeletedBefore_ = allDeleted_;
    ForHeld([](HeldRow& h) {
        h.saved = true;
        h.lost = false;
        h.savedValues = h.values;  // shared until either changes
        h.savedGone = h.gone;
    });
}

// After a rollback a held row gets back the values put aside. A row marked lost has none: it was
// read after the transaction had written it, so what the file holds again is unknown here, and
// `undone` makes Post refuse it. After a commit the held values already are those of the file, and
// the marks are just cleared.
void HeldRows::TransactionEnded(bool committed) {
    if (!inTx_) return;
    inTx_ = false;
    ForHeld([committed](HeldRow& h) {
        if (!committed) {
            if (h.saved) {
                h.values = h.savedValues;
                h.gone = h.savedGone;
            } else if (h.lost) {
                h.undone = true;
            }
        }
        h.saved = h.lost = false;
        h.savedValues.clear();
    });
    if (committed) return;
    // The deletes of the transaction did not happen.
    while (!deleted_.empty() && deleted_.back().first > txGen_) deleted_.pop_back();
    // A delete of all rows within the transaction is undone as well, so the generation from before
    // it counts again.
    allDeleted_ = allDeletedBefore_;
}

// ---- RowEdit ------------------------------------------------------------------------

RowEdit::RowEdit(QStringList columns, std::vector<FieldType> types, std::vector<int> identity)
    : columns_(std::move(columns)), types_(std::move(types)), identity_(std::move(identity)) {
    // `identity_` holds positions in `columns_`. Without any the query selects the constant 1, so
    // that a step still tells whether the row exists.
    QStringList names;
    for (int i : identity_) names << QuoteIdent(columns_[i]);
    identitySql_ = QStringLiteral("SELECT %1 FROM data WHERE rowid=?").arg(names.isEmpty() ? QStringLiteral("1") : names.join(','));
}

// The values that tell a record, compared as the file stores them.
bool RowEdit::SameRecord(const std::vector<QVariant>& shown, const std::vector<QVariant>& read) const {
    // A record buffer too short for an identity column counts as another record. With no identity
    // columns the loop has nothing to compare and the answer is yes.
    for (int i : identity_) {
        const size_t k = size_t(i);
        if (k >= shown.size() || k >= read.size()) return false;
        if (!SameStored(types_[k], shown[k], read[k])) return false;
    }
    return true;
}

// Decides whether the row now under `rowid` is the record that was shown; `read` is that row as it
// is now, null when there is none. A rowid can be given out again after a delete, so finding a row
// is not enough once another program wrote or this one deleted it: then the identity values must
// agree.
Refused RowEdit::Judge(const TableFile& file, qint64 rowid, uint64_t shownGen, const std::vector<QVariant>& shown,
                       const std::vector<QVariant>* read) const {
    // A generation of 0 means that it is not known when the record was shown, so a write by
    // another program has to be assumed.
    const bool other = shownGen == 0 || file.OtherWriteGen() > shownGen;
    const bool deletedHere = file.Held().DeletedSince(rowid, shownGen);
    // Only this program wrote since the record was shown, and it did not
    // delete the row: it is the same row, with what this program wrote.
    if (read && !other && !deletedHere) return Refused::No;
    if (read && SameRecord(shown, *read)) return Refused::No;
    // Deleted here, and either no row is left or no other program wrote: the blame is this
    // program's. If a different row is found and another program did write, it falls to the other.
    if (deletedHere && (!read || !other)) return Refused::DeletedHere;
    // When no other program wrote, a row that is missing was deleted here, even if its delete has
    // dropped out of the remembered ones.
    return other ? Refused::ByOther : Refused::DeletedHere;
}

// `stored` holds the values as the file stores them, in the order of `columns_`; they are what
// StillHeld compares later. An edit under way is ended first, so after a refusal none is active.
Refused RowEdit::Begin(TableFile& file, qint64 rowid, uint64_t shownGen, const std::vector<QVariant>& shown,
                       const std::vector<QVariant>* read, QVariantList stored) {
    if (held_) held_->active = false;
    if (const Refused why = Judge(file, rowid, shownGen, shown, read); why != Refused::No) return why;
    if (!held_) {
        held_ = std::make_shared<HeldRow>();
        held_->columns = columns_;
    }
    HeldRow& h = *held_;
    h.rowid = rowid;
    h.values = std::move(stored);
    // The count as it stands at reading: while it is unchanged at Post, no comparison of values is
    // needed.
    h.otherWrites = file.OtherWrites();
    h.gone = h.undone = false;
    h.saved = h.lost = false;
    h.savedValues.clear();
    h.active = true;
    // Read in an open transaction: what a rollback puts back is what was read,
    // unless the transaction had written the row before.
    HeldRows& rows = file.Held();
    if (rows.InTransaction()) {
        std::vector<TableFile::Change> changes;
        // When ChangesSince cannot answer (false), the row is taken as written: a needless refusal
        // after a rollback costs less than posting on values the file no longer holds.
        const bool written = !file.ChangesSince(rows.TransactionGen(), &changes) ||
                             std::any_of(changes.begin(), changes.end(), [rowid](const auto& c) { return c.rowid == rowid; });
        if (written) {
            // No values are kept for a rollback, as those from before the transaction's write were
            // not read by this edit.
            h.lost = true;
        } else {
            h.saved = true;
            h.savedValues = h.values;
        }
    }
    rows.Hold(held_);
    return Refused::No;
}

// The HeldRow itself stays, with its check statement's text, and serves the next Begin.
void RowEdit::End() {
    if (held_) held_->active = false;
}

// True when the held row is in the file with the values held.
bool RowEdit::StillHeld(TableFile& file) {
    HeldRow& row = *held_;
    if (row.checkSql.isEmpty()) {
        QStringList same;
        // IS and not =, because in SQL a comparison NULL = NULL does not hold: a record with an
        // empty field would look changed.
        for (const auto& c : row.columns) same << QuoteIdent(c) + QStringLiteral(" IS ?");
        row.checkSql = QStringLiteral("SELECT 1 FROM data WHERE rowid=?%1")
                           .arg(same.isEmpty() ? QString() : QStringLiteral(" AND ") + same.join(QStringLiteral(" AND ")));
    }
    Stmt s = file.Prepare(row.checkSql);
    s.Bind(1, row.rowid);
    // Parameter 1 is the rowid, so value 0 goes to parameter 2, value 1 to parameter 3 and so on,
    // in the order of the columns in the statement.
    for (int i = 0; i < row.values.size(); ++i) s.Bind(i + 2, row.values[i]);
    return s.Step();
}

// `values` go with the held columns, position by position, and all those columns are written. The
// edit stays active whatever the outcome; ending it is up to the caller.
Refused RowEdit::Post(TableFile& file, const QVariantList& values) {
    if (!Active()) return Refused::ByOther;
    HeldRow& row = *held_;
    if (row.gone) return Refused::DeletedHere;
    if (row.undone) return Refused::ChangedHere;
    file.EndRead();
    // Inside a transaction of the caller this neither commits nor rolls back: a refusal is
    // returned and an exception passed on, and the caller decides about the rest of its work.
    const bool own = !file.InTransaction();
    if (own) file.Begin();  // its look at the file sees every write another program committed
    bool same = false;
    try {
        // The cheap test comes first: the row is read again when another program has written
        // something to the file, which need not be this row. With the held values still there the
        // post goes on.
        same = file.OtherWrites() == row.otherWrites || StillHeld(file);
        if (same) file.Update(row.rowid, row.columns, values);
    } catch (...) {
        if (own) file.Rollback();
        throw;
    }
    if (own) file.Commit();  // nothing was written when refused
    return same ? Refused::No : Refused::ByOther;
}

// False when the row is gone. `into` gets the width of a full record so that SameRecord can use
// the same positions: with 5 columns and identity {2}, result column 0 lands in into[2] and the
// other four stay empty.
bool RowEdit::ReadIdentity(TableFile& file, qint64 rowid, std::vector<QVariant>& into) {
    Stmt s = file.Prepare(identitySql_);
    s.Bind(1, rowid);
    if (!s.Step()) return false;
    into.assign(columns_.size(), QVariant());
    for (size_t k = 0; k < identity_.size(); ++k) {
        const int i = identity_[k];
        into[size_t(i)] = s.FieldValue(int(k), types_[size_t(i)]);
    }
    return true;
}

// Needs no Begin: the record is judged by the values shown and the generation at which they were
// read. A shownGen of 0 forces the check.
Refused RowEdit::Delete(TableFile& file, qint64 rowid, uint64_t shownGen, const std::vector<QVariant>& shown) {
    file.EndRead();
    const bool own = !file.InTransaction();
    if (own) file.Begin();
    Refused why = Refused::No;
    try {
        // Nothing written since the record was read (the look of Begin sees
        // another program's commits): it is the record shown.
        if (shownGen == 0 || file.Generation() != shownGen) {
            std::vector<QVariant> now;
            const bool there = ReadIdentity(file, rowid, now);
            // Read inside the transaction, so the judgement is on the row as it stands when the
            // delete follows.
            why = Judge(file, rowid, shownGen, shown, there ? &now : nullptr);
        }
        if (why == Refused::No) file.Delete(rowid);
    } catch (...) {
        if (own) file.Rollback();
        throw;
    }
    // Also reached after a refusal; the transaction is then closed without a delete in it.
    if (own) file.Commit();
    return why;
}

// ---- RowPrint ------------------------------------------------------------------------

void RowPrint::Mix(quint64 word) {
    // Each word is folded in by a full 64 x 64 -> 128-bit multiply, its two
    // halves joined: the print depends on every bit of every value and on
    // their order.
    const unsigned __int128 r = static_cast<unsigned __int128>(h_ ^ word) * 0x9e3779b97f4a7c15ull;
    h_ = quint64(r) ^ quint64(r >> 64);
}

// A value: its kind and length, then its bytes, eight at a time.
void RowPrint::Bytes(char tag, const void* bytes, qsizetype n) {
    // The kind sits in the top byte and the length below it, so equal bytes of another kind or
    // length start from another word. A text of 11 bytes takes three words: this one, its first 8
    // bytes, and the last 3 filled up with zeros.
    Mix((quint64(uchar(tag)) << 56) ^ quint64(n));
    const auto* p = static_cast<const uchar*>(bytes);
    for (; n >= 8; p += 8, n -= 8) {
        quint64 w;
        std::memcpy(&w, p, 8);
        Mix(w);
    }
    if (n > 0) {
        // The zeros that fill the word cannot be taken for bytes of the value, as the length has
        // been mixed in before.
        quint64 w = 0;
        std::memcpy(&w, p, size_t(n));
        Mix(w);
    }
}

void RowPrint::Add(const RawValue& v, FieldType t) {
    switch (v.type) {
        case RawValue::Null:
            // In a text field NULL and an empty text get the same print, so a change from one to
            // the other does not count as a change. In other fields NULL has a kind of its own.
            if (IsTextType(t)) Bytes('T', nullptr, 0);
            else Bytes('N', nullptr, 0);
            break;
        // An integer 5 and a real 5.0 print differently, which is why StillAsRead has a second way
        // of comparing.
        case RawValue::Integer: Bytes('I', &v.integer, 8); break;
        case RawValue::Real: Bytes('R', &v.real, 8); break;
        case RawValue::Text: Bytes('T', v.text.data(), v.text.size()); break;
    }
}

// ---- RowWrites ----------------------------------------------------------------------

namespace {

// A single observer for the whole process; setting another replaces it, and an empty one is not
// called.
std::function<void()>& WriteObserver() {
    static std::function<void()> observer;
    return observer;
}

// Rows named in one message; the others are counted.
constexpr size_t kRowsNamed = 10;

// Rows given the same values mostly follow one another: so many of the
// values given last are looked at for the same ones.
constexpr size_t kValuesLookedBack = 8;

// A key's value kept in a run of bytes: its kind, then its bytes.
void KeepValue(QByteArray& into, const RawValue& v) {
    // The kind as one character, then 8 bytes for a number, or a 4-byte length and the UTF-8 bytes
    // for a text; NULL is the kind alone. The text AB thus takes 1 + 4 + 2 = 7 bytes. KeptValue
    // must read the same layout.
    into += char('0' + v.type);
    switch (v.type) {
        case RawValue::Null: break;
        case RawValue::Integer: into.append(reinterpret_cast<const char*>(&v.integer), 8); break;
        case RawValue::Real: into.append(reinterpret_cast<const char*>(&v.real), 8); break;
        case RawValue::Text: {
            const quint32 n = quint32(v.text.size());
            into.append(reinterpret_cast<const char*>(&n), 4);
            into.append(v.text.data(), v.text.size());
            break;
        }
    }
}

// The value kept at `at` in storage form; `at` moves past it.
QVariant KeptValue(const QByteArray& from, qsizetype& at) {
    // Each step checks that enough bytes are left before it copies them; a run that ends too soon
    // gives an empty value. The copies go through memcpy because a number can start at any offset.
    const qsizetype left = from.size() - at;
    if (left < 1) return QVariant();
    const int type = from[at++] - '0';
    const auto room = [&](qsizetype n) { return from.size() - at >= n; };
    switch (type) {
        case RawValue::Integer: {
            if (!room(8)) return QVariant();
            qint64 i;
            std::memcpy(&i, from.constData() + at, 8);
            at += 8;
            return QVariant(i);
        }
        case RawValue::Real: {
            if (!room(8)) return QVariant();
            double d;
            std::memcpy(&d, from.constData() + at, 8);
            at += 8;
            return QVariant(d);
        }
        case RawValue::Text: {
            quint32 n;
            if (!room(4)) return QVariant();
            std::memcpy(&n, from.constData() + at, 4);
            at += 4;
            if (!room(qsizetype(n))) return QVariant();
            const QString t = QString::fromUtf8(from.constData() + at, qsizetype(n));
            at += qsizetype(n);
            return QVariant(t);
        }
        default: return QVariant();
    }
}

// A typed value of a field in storage form, as a value the engine could
// hold; a text in `text`, whose room is kept from one value to the next.
RawValue StoredAsRaw(const QVariant& stored, QByteArray& text) {
    // A text result goes by way of `text`, so use it before the next call with the same buffer.
    // Types without a case of their own are turned into text.
    RawValue v;
    switch (stored.typeId()) {
        case QMetaType::UnknownType: return v;
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::Short:
        case QMetaType::Bool:
            v.type = RawValue::Integer;
            v.integer = stored.toLongLong();
            return v;
        case QMetaType::Double:
        case QMetaType::Float:
            v.type = RawValue::Real;
            v.real = stored.toDouble();
            return v;
        case QMetaType::QString: {
            // Plain ASCII, the common text, without a conversion of its own.
            const QString& s = *static_cast<const QString*>(stored.constData());
            const ushort* c = s.utf16();
            const qsizetype n = s.size();
            qsizetype i = 0;
            while (i < n && c[i] < 0x80) ++i;
            if (i == n) {
                text.resize(n);
                char* d = text.data();
                // Below 0x80 a UTF-16 unit and its UTF-8 byte have the same value, so taking the
                // low byte is exact.
                for (qsizetype k = 0; k < n; ++k) d[k] = char(c[k]);
            } else {
                text = s.toUtf8();
            }
            break;
        }
        default: text = stored.toString().toUtf8();
    }
    v.type = RawValue::Text;
    v.text = text;
    return v;
}

}  // namespace

void RowWrites::ObserveWrite(std::function<void()> observer) { WriteObserver() = std::move(observer); }

// `fields` names the stored fields to compare, empty for all of them. Make this object before the
// walk starts: a write by another program from here on moves the count, and Write then compares
// the rows.
RowWrites::RowWrites(Dataset& ds, const QStringList& fields) : ds_(ds), file_(ds.SharedFile()) {
    if (!file_) throw DbError(GeneralError, QStringLiteral("%1: tabel is niet geopend").arg(ds.Name()));
    const auto has = [this](const QString& name) {
        return std::any_of(fields_.begin(), fields_.end(), [&](const QString& f) { return f.compare(name, Qt::CaseInsensitive) == 0; });
    };
    for (int i = 0; i < ds.FieldCount(); ++i) {
        const Field& f = ds.FieldAt(i);
        if (f.Kind() == FieldKind::Data && (fields.isEmpty() || fields.contains(f.FieldName(), Qt::CaseInsensitive)) &&
            !has(f.FieldName()))
            fields_ << f.FieldName();
    }
    for (const QString& key : file_->Def().primaryKey) {
        // The primary key is compared even when not asked for, since ChangedError names records by
        // it. `key_` keeps its positions in key order, the order in which TakeRecord stores the
        // values.
        if (!has(key)) fields_ << ds.FieldByName(key).FieldName();
        for (int i = 0; i < fields_.size(); ++i)
            if (fields_[i].compare(key, Qt::CaseInsensitive) == 0) key_.push_back(i);
    }
    for (const QString& f : fields_) {
        // Pointers to the dataset's own fields, so the dataset must outlive this object and keep
        // its fields.
        read_.push_back(&ds.FieldByName(f));
        types_.push_back(read_.back()->DataType());
    }
    // What other programs wrote before the walk is in what it reads.
    file_->Sync();
    // Taken after the Sync, which brings the count up to date; Write compares with it.
    otherWrites_ = file_->OtherWrites();
}

const std::vector<int>& RowWrites::ColumnsIn(const RecordReader& reader) {
    // Goes by serial number and not by address, because a later reader may be made in the same
    // place with other columns.
    if (columnsOf_ != reader.Serial()) {
        columnsOf_ = reader.Serial();
        columns_.clear();
        for (const Field* f : read_) columns_.push_back(reader.ColumnOf(*f));
    }
    return columns_;
}

// Prints the record the dataset is on and appends its key values to `keys_`. The walk's reader
// should read all the compared fields: one it leaves out shows as blank and is printed so, and a
// row with a value there would then count as changed if compared.
quint64 RowWrites::TakeRecord() {
    const RecordReader* reader = ds_.Reading();
    const std::vector<int>* columns = reader ? &ColumnsIn(*reader) : nullptr;
    QByteArray text;
    // The file's own bytes where a reader has them; else the value the
    // field holds, in the form the file stores it.
    const auto value = [&](size_t i) {
        if (columns && (*columns)[i] >= 0) return reader->Raw((*columns)[i]);
        // Stays set for the whole batch: from the first value taken through a field, StillAsRead
        // also tries the comparison in that form.
        typed_ = true;
        return StoredAsRaw(ToStorage(types_[i], read_[i]->Value()), text);
    };
    RowPrint print;
    for (size_t i = 0; i < read_.size(); ++i) print.Add(value(i), types_[i]);
    for (int i : key_) KeepValue(keys_, value(size_t(i)));
    return print.Value();
}

quint32 RowWrites::ValuesFor(const QStringList& columns, QVariantList&& values) {
    // With 20 sets kept, sets 19 down to 12 are looked at. An equal set further back is missed and
    // kept again, which costs an extra update statement but gives the same result.
    const size_t from = values_.size() > kValuesLookedBack ? values_.size() - kValuesLookedBack : 0;
    // A set found here passed the column check below when it was first kept.
    for (size_t i = values_.size(); i-- > from;)
        if (values_[i].columns == columns && values_[i].values == values) return quint32(i);
    // A column not compared: another program's change of it would be lost.
    for (const QString& c : columns)
        if (!std::any_of(fields_.begin(), fields_.end(), [&](const QString& f) { return f.compare(c, Qt::CaseInsensitive) == 0; }))
            throw DbError(GeneralError,
                          QStringLiteral("Veld %1 van %2 wordt geschreven zonder dat het is vergeleken: de wijziging van een ander "
                                         "programma of werkstation zou ongezien worden overschreven")
                              .arg(c, ds_.FileDef().fileName),
                          file_->Path());
    values_.push_back({columns, std::move(values)});
    return quint32(values_.size() - 1);
}

// Call it while the dataset is on the record `rowid`, since the print and key come from its
// current fields. Nothing is written until Write.
void RowWrites::Add(qint64 rowid, const QStringList& columns, QVariantList values) {
    // Comes first because it can throw: a column that is not compared is then refused before
    // anything of the row is kept.
    const quint32 set = ValuesFor(columns, std::move(values));
    // Taken before TakeRecord appends the key, so it is the offset at which this row's key begins.
    const quint32 key = quint32(keys_.size());
    const quint64 print = TakeRecord();
    rows_.push_back({rowid, print, set, key});
}

bool RowWrites::StillAsRead(Stmt& now, const Row& row) const {
    // SQLite takes no new values for a statement that has been stepped and not reset, and this one
    // is used for row after row.
    now.Reset();
    now.Bind(1, row.rowid);
    if (!now.Step()) return false;
    RowPrint print;
    for (size_t i = 0; i < types_.size(); ++i) print.Add(now.Raw(int(i)), types_[i]);
    if (print.Value() == row.print) return true;
    // When every print was made from the file's own bytes, a different print means a different
    // record.
    if (!typed_) return false;
    // Printed from the fields' values: the bytes as the layer reads them.
    RowPrint read;
    QByteArray text;
    for (size_t i = 0; i < types_.size(); ++i)
        read.Add(StoredAsRaw(ToStorage(types_[i], now.FieldValue(int(i), types_[i])), text), types_[i]);
    return read.Value() == row.print;
}

// Returns the rows not written because they were changed or deleted since they were read; the
// others are written all the same. `rows_` and `keys_` are left as they are, for ChangedError.
std::vector<qint64> RowWrites::Write() {
    std::vector<qint64> changed;
    if (rows_.empty()) return changed;
    TableFile& file = *file_;
    file.EndRead();
    // Comes before Begin, so when the transaction is this call's own, what the observer does to
    // the file is done before the rows are checked.
    if (WriteObserver()) WriteObserver()();
    const bool own = !file.InTransaction();
    if (own) file.Begin();  // its look at the file sees every write another program committed
    try {
        // Within a transaction of the caller no Begin has looked at the file here, so the count is
        // brought up to date before it is compared.
        file.Sync();
        // The rows to write, by the values they take: each set written set-wise.
        std::vector<std::vector<qint64>> byValues(values_.size());
        if (file.OtherWrites() == otherWrites_) {
            // No other program wrote since the walk began, so no row is read again. Rows 3, 5 and
            // 8 with sets 0, 1 and 0 become {3, 8} and {5}: one UpdateRows and one Update. Writing
            // goes by set, not in the order of Add.
            for (const Row& row : rows_) byValues[row.values].push_back(row.rowid);
        } else {
            QStringList names;
            for (const QString& f : fields_) names << QuoteIdent(f);
            Stmt now = file.Prepare(QStringLiteral("SELECT %1 FROM data WHERE rowid=?").arg(names.join(',')));
            for (const Row& row : rows_) {
                if (StillAsRead(now, row)) byValues[row.values].push_back(row.rowid);
                else changed.push_back(row.rowid);
            }
        }
        for (size_t i = 0; i < byValues.size(); ++i) {
            const std::vector<qint64>& rowids = byValues[i];
            if (rowids.size() == 1) file.Update(rowids.front(), values_[i].columns, values_[i].values);
            else if (!rowids.empty()) file.UpdateRows(rowids, values_[i].columns, values_[i].values);
        }
    } catch (...) {
        if (own) file.Rollback();
        throw;
    }
    if (own) file.Commit();
    return changed;
}

// `changed` is what Write returned. The records are named in the order they were added, up to
// kRowsNamed; with 13 changed, ten are named and the text ends with "en nog 3".
DbError RowWrites::ChangedError(const std::vector<qint64>& changed) const {
    const QString fileName = ds_.FileDef().fileName;
    const RowNamer* namer = RowNamerOf(fileName);
    QStringList named;
    for (const Row& row : rows_) {
        if (size_t(named.size()) == kRowsNamed) break;
        if (std::find(changed.begin(), changed.end(), row.rowid) == changed.end()) continue;
        const auto keyValue = [&](const QString& field) {
            // Key values differ in length, so they are read from the row's first one onwards until
            // the field is reached. A field outside the primary key gives an empty value, which a
            // namer must be able to take.
            qsizetype at = qsizetype(row.key);
            for (int i : key_) {
                const QVariant stored = KeptValue(keys_, at);
                if (fields_[size_t(i)].compare(field, Qt::CaseInsensitive) == 0) return FromStorage(types_[size_t(i)], stored);
            }
            return QVariant();
        };
        // The name comes from the namer, else from the key values that are not blank, else from
        // the rowid, so a record is never listed without a name.
        QString name = namer ? (*namer)(keyValue).trimmed() : QString();
        if (name.isEmpty()) {
            QStringList key;
            for (int i : key_)
                if (const QString v = keyValue(fields_[size_t(i)]).toString().trimmed(); !v.isEmpty()) key << v;
            name = key.join(' ');
        }
        named << (name.isEmpty() ? QStringLiteral("rij %1").arg(row.rowid) : name);
    }
    QString list = named.join(QStringLiteral(", "));
    if (changed.size() > size_t(named.size())) list += QStringLiteral(" en nog %1").arg(changed.size() - size_t(named.size()));
    // Filling in all texts with one call of arg keeps a "%1" inside a record's name from being
    // taken for a place to fill; the number is made a string first for that form.
    const QString said =
        changed.size() == 1
            ? QStringLiteral("Record is %1 en niet bijgewerkt (%2): %3. Bekijk het zoals het nu is en voer de wijziging zo "
                             "nodig opnieuw in")
                  .arg(ByOther(), fileName, list)
            : QStringLiteral("%1 records zijn %2 en niet bijgewerkt (%3): %4. Bekijk ze zoals ze nu zijn en voer de wijziging "
                             "zo nodig opnieuw in")
                  .arg(QString::number(changed.size()), ByOther(), fileName, list);
    return DbError(GeneralError, said, file_->Path());
}

}  // namespace db
