// Random sequences of table operations on two cursors over one file, held
// against a plain in-memory model of the same table. A sequence that the two
// disagree on is shrunk to a short one and printed. A second writer, a
// connection of its own as another workstation's program, adds, changes and
// deletes rows between the cursors' steps: the cursors show what the file
// holds once they look again, and an edit of a row it changed or deleted
// since the edit began is refused; an edit is refused only where the
// record a cursor shows is gone or has another key. A cursor whose record left its view (by
// the other cursor or the second writer) shows, once it counts its view, a
// record of that view, and numbers that one.
//
// The model orders as the file does: the index's fields, then the rowid;
// text by code point (SQLite compares its UTF-8 bytes), a case-insensitive
// index folding ASCII letters only; a descending index turns every field but
// the rowid. A new row gets the rowid one above the highest.
//
// VUDA_MODEL_SEQUENCES and VUDA_MODEL_SEED run more sequences, or others.

#include <QDir>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>

#include "DbFixture.h"
#include "platform/db/Transaction.h"
#include "platform/db/testing/DbTesting.h"

namespace {

// ---- The model --------------------------------------------------------------------

struct Rec {
    qint64 rowid = 0;
    int jaar = 0;
    QString organ, ring, naam, dad;
};

const QStringList kOrgans = {"", "NL", "BE"};
const QStringList kRings = {"05", "10", "15", "20", "25", "30", "40", "Zwolle", u8"Ａrras", u8"😀x", "z", "Z", u8"é"};
const QStringList kNames = {"", "abc", "ABC", "Abd", "Zwolle", u8"Ａrras", u8"😀x", u8"é", u8"É", u8"ß", "b"};
const QStringList kDads = {"", "A", "B", "a", u8"Ａ"};
const int kYears[] = {2019, 2020, 2021, 2022, 2023};
const QStringList kFields = {"Jaar", "Organ", "Ring", "Naam", "Dad"};
const QStringList kIndexes = {"", "OpRingAflopend", "OpNaam", "OpDad"};

QString FoldAsciiOnly(const QString& s) {
    QString r = s;
    for (QChar& c : r)
        if (c >= 'A' && c <= 'Z') c = QChar(c.unicode() + 32);
    return r;
}

int CompareText(const QString& a, const QString& b, bool nocase) {
    const QByteArray x = (nocase ? FoldAsciiOnly(a) : a).toUtf8();
    const QByteArray y = (nocase ? FoldAsciiOnly(b) : b).toUtf8();
    const int c = std::memcmp(x.constData(), y.constData(), size_t(std::min(x.size(), y.size())));
    if (c != 0) return c < 0 ? -1 : 1;
    return x.size() < y.size() ? -1 : (x.size() > y.size() ? 1 : 0);
}

int CompareInt(int a, int b) { return a < b ? -1 : (a > b ? 1 : 0); }

// A field value of a record, as the model keeps it: a number or a text.
struct Value {
    bool isText = false;
    int number = 0;
    QString text;
};

Value FieldOf(const Rec& r, const QString& field) {
    if (field == "Jaar") return {false, r.jaar, {}};
    if (field == "Organ") return {true, 0, r.organ};
    if (field == "Ring") return {true, 0, r.ring};
    if (field == "Naam") return {true, 0, r.naam};
    return {true, 0, r.dad};
}

int CompareValue(const Value& a, const Value& b, bool nocase) {
    return a.isText ? CompareText(a.text, b.text, nocase) : CompareInt(a.number, b.number);
}

struct IndexModel {
    QStringList fields;
    bool desc = false;
    bool nocase = false;
};

IndexModel IndexOf(const QString& name) {
    if (name == "OpRingAflopend") return {{"Jaar", "Organ", "Ring"}, true, false};
    if (name == "OpNaam") return {{"Naam"}, false, true};
    if (name == "OpDad") return {{"Dad"}, false, false};
    return {{"Jaar", "Organ", "Ring"}, false, false};
}

// What one cursor is set to show.
struct CursorModel {
    QString index;
    bool range = false;
    Value lo, hi;             // on the index's first field, in the order the call takes them
    int filter = 0;           // 0 none, 1 Jaar = 2021 (predicate), 2 Dad <> "A" (predicate), 3 even years (own code)
    bool synced = true;       // has seen every write since its last look at the file
    std::optional<qint64> mark;  // a bookmark kept
};

bool PassesFilter(const CursorModel& c, const Rec& r) {
    switch (c.filter) {
        case 1: return r.jaar == 2021;
        case 2: return r.dad != "A";
        case 3: return r.jaar % 2 == 0;
        default: return true;
    }
}

bool InRange(const CursorModel& c, const Rec& r) {
    if (!c.range) return true;
    const IndexModel ix = IndexOf(c.index);
    const Value v = FieldOf(r, ix.fields[0]);
    const bool nocase = ix.nocase;
    // A descending index's range starts at its high end.
    const Value& low = ix.desc ? c.hi : c.lo;
    const Value& high = ix.desc ? c.lo : c.hi;
    return CompareValue(v, low, nocase) >= 0 && CompareValue(v, high, nocase) <= 0;
}

// Negative when a comes before b in the index's order (the rowid last).
int CompareInIndex(const IndexModel& ix, const Rec& a, const Rec& b) {
    for (const QString& f : ix.fields) {
        int c = CompareValue(FieldOf(a, f), FieldOf(b, f), ix.nocase);
        if (ix.desc) c = -c;
        if (c != 0) return c;
    }
    return a.rowid < b.rowid ? -1 : (a.rowid > b.rowid ? 1 : 0);
}

std::vector<Rec> ViewOf(const std::vector<Rec>& rows, const CursorModel& c) {
    std::vector<Rec> v;
    for (const Rec& r : rows)
        if (PassesFilter(c, r) && InRange(c, r)) v.push_back(r);
    const IndexModel ix = IndexOf(c.index);
    std::sort(v.begin(), v.end(), [&](const Rec& a, const Rec& b) { return CompareInIndex(ix, a, b) < 0; });
    return v;
}

QString Show(const Rec& r) {
    return QStringLiteral("%1:%2/%3/%4/%5/%6").arg(r.rowid).arg(r.jaar).arg(r.organ, r.ring, r.naam, r.dad);
}

// ---- The operations ---------------------------------------------------------------------

enum class Kind {
    Insert, EditField, Delete, FindKey, Locate, FindNearest, Walk, WalkBack, SetIndex, Range, Filter,
    Begin, Commit, Rollback, Step, MoveBy, Mark, GotoMark, Count, OtherInsert, OtherEdit, OtherDelete, Refresh
};
const char* const kKindNames[] = {"Insert", "EditField", "Delete", "FindKey", "Locate", "FindNearest", "Walk",
                                  "WalkBack", "SetIndex", "Range", "Filter", "Begin", "Commit", "Rollback", "Step",
                                  "MoveBy", "Mark", "GotoMark", "Count", "OtherInsert", "OtherEdit", "OtherDelete",
                                  "Refresh"};

// An operation and its random choices, drawn up front so that a shorter
// sequence keeps the meaning of the operations it keeps.
struct Op {
    Kind kind;
    int cursor;
    int p[5];
};

QString Show(const Op& op) {
    return QStringLiteral("%1(c%2; %3 %4 %5 %6 %7)")
        .arg(kKindNames[int(op.kind)])
        .arg(op.cursor)
        .arg(op.p[0])
        .arg(op.p[1])
        .arg(op.p[2])
        .arg(op.p[3])
        .arg(op.p[4]);
}

Op RandomOp(std::mt19937& rng) {
    // Writes and looks at the file weigh most; the rarer settings change now and then.
    static const std::pair<Kind, int> weights[] = {
        {Kind::Insert, 14}, {Kind::EditField, 10}, {Kind::Delete, 4},  {Kind::FindKey, 8},  {Kind::Locate, 5},
        {Kind::FindNearest, 4}, {Kind::Walk, 6},   {Kind::WalkBack, 2}, {Kind::SetIndex, 3}, {Kind::Range, 3},
        {Kind::Filter, 3},  {Kind::Begin, 3},      {Kind::Commit, 2},   {Kind::Rollback, 1}, {Kind::Step, 8},
        {Kind::MoveBy, 4},  {Kind::Mark, 2},       {Kind::GotoMark, 2}, {Kind::Count, 6},
        {Kind::OtherInsert, 4}, {Kind::OtherEdit, 4}, {Kind::OtherDelete, 2}, {Kind::Refresh, 3}};
    int total = 0;
    for (const auto& w : weights) total += w.second;
    int pick = std::uniform_int_distribution<int>(0, total - 1)(rng);
    Kind kind = Kind::Insert;
    for (const auto& w : weights) {
        if (pick < w.second) {
            kind = w.first;
            break;
        }
        pick -= w.second;
    }
    Op op{kind, std::uniform_int_distribution<int>(0, 1)(rng), {}};
    for (int& v : op.p) v = std::uniform_int_distribution<int>(0, 1 << 20)(rng);
    return op;
}

// ---- One run: the file and the model side by side -----------------------------------------

class Run {
public:
    explicit Run(const QString& folder) {
        // A work table's writes skip the durable sync: the view is the same.
        db::TableFile::AddScratchNames({"Model.db"});
        db::TableDef def = BirdDef();
        def.fileName = "Model.db";
        db::TableFile::Create(folder, def);
        for (auto& ds : ds_) {
            ds = std::make_unique<db::Dataset>("tbModel");
            ds->SetDatabaseName(folder);
            ds->SetTableName("Model.db");
            ds->Open();
        }
        other_ = std::make_unique<db::testing::SecondWriter>(QDir(folder).filePath("Model.db"));
        other_->Write("PRAGMA synchronous=OFF");
    }
    ~Run() {
        tx_.reset();
        for (auto& ds : ds_) ds->Close();
    }

    // "" while the file and the model agree, else what differs.
    QString Step(const Op& op) {
        try {
            return Do(op);
        } catch (const db::DbError& e) {
            return QStringLiteral("unexpected error: %1").arg(e.Message());
        } catch (const std::exception& e) {
            return QStringLiteral("unexpected exception: %1").arg(e.what());
        }
    }

private:
    db::Dataset& D(int c) { return *ds_[size_t(c)]; }

    std::vector<Rec> View(int c) const { return ViewOf(rows_, cm_[c]); }

    Rec* Find(qint64 rowid) {
        for (Rec& r : rows_)
            if (r.rowid == rowid) return &r;
        return nullptr;
    }

    static int IndexIn(const std::vector<Rec>& v, qint64 rowid) {
        for (size_t i = 0; i < v.size(); ++i)
            if (v[i].rowid == rowid) return int(i);
        return -1;
    }

    static QString Current(db::Dataset& ds) {
        Rec r;
        r.rowid = ds.GetBookmark();
        r.jaar = ds.FieldByName("Jaar").AsInteger();
        r.organ = ds.FieldByName("Organ").AsString();
        r.ring = ds.FieldByName("Ring").AsString();
        r.naam = ds.FieldByName("Naam").AsString();
        r.dad = ds.FieldByName("Dad").AsString();
        return Show(r);
    }

    static QString KeyOf(const Rec& r) { return QStringLiteral("%1/%2/%3").arg(r.jaar).arg(r.organ, r.ring); }
    static QString KeyShown(db::Dataset& ds) {
        Rec r;
        r.jaar = ds.FieldByName("Jaar").AsInteger();
        r.organ = ds.FieldByName("Organ").AsString();
        r.ring = ds.FieldByName("Ring").AsString();
        return KeyOf(r);
    }

    // The cursor stands on the record at place i of its view.
    QString ExpectAt(int c, const std::vector<Rec>& view, int i, const char* what) {
        const QString got = Current(D(c));
        const QString want = Show(view[size_t(i)]);
        return got == want ? QString() : QStringLiteral("%1: on %2, expected %3").arg(what, got, want);
    }

    static bool Unique(const std::vector<Rec>& rows, const Rec& r) {
        for (const Rec& o : rows)
            if (o.rowid != r.rowid && o.jaar == r.jaar && o.organ == r.organ && o.ring == r.ring) return false;
        return true;
    }

    qint64 NextRowid() const {
        qint64 top = 0;
        for (const Rec& r : rows_) top = std::max(top, r.rowid);
        return top + 1;
    }

    void Wrote(int c) {
        cm_[1 - c].synced = false;
        cm_[c].synced = true;
    }

    // The second writer wrote: neither cursor knows it until it looks again.
    void OtherWrote() { cm_[0].synced = cm_[1].synced = false; }

    // The second writer runs `sql` on the row; "" when it did.
    QString OtherWrites(const QString& sql, const QVariantList& values) {
        if (!other_->Write(sql, values)) return QStringLiteral("the second writer was kept out: %1").arg(sql);
        OtherWrote();
        return {};
    }

    static QString SetSql(const QString& field) { return QStringLiteral("UPDATE data SET \"%1\"=? WHERE rowid=?").arg(field); }

    // A value of the field that the record does not hold.
    Value OtherValueOf(const Rec& r, const QString& field, int pick) const {
        Value v = RandomValueOf(field, pick);
        for (int i = 1; CompareValue(v, FieldOf(r, field), false) == 0; ++i) v = RandomValueOf(field, pick + i);
        return v;
    }

    // Edit has read the record at `target`, and the second writer now
    // changes its name or deletes it: the post is refused, writes nothing and
    // leaves the edit on screen.
    QString EditOverOtherWriter(db::Dataset& ds, qint64 rowid, int pick) {
        Rec* target = Find(rowid);
        const bool deletes = pick % 3 == 0;
        const Value naam = OtherValueOf(*target, "Naam", pick);
        if (QString e = deletes ? OtherWrites(QStringLiteral("DELETE FROM data WHERE rowid=?"), {rowid})
                                : OtherWrites(SetSql("Naam"), {naam.text, rowid});
            !e.isEmpty()) {
            ds.Cancel();
            return e;
        }
        if (deletes) rows_.erase(rows_.begin() + (target - rows_.data()));
        else target->naam = naam.text;
        try {
            ds.Post();
            return QStringLiteral("a post went over the second writer's %1 of %2").arg(deletes ? "delete" : "change").arg(rowid);
        } catch (const db::DbError& e) {
            const QString want = QStringLiteral(
                "Record is gewijzigd of verwijderd door een ander programma of werkstation (Model.db); de wijziging is niet "
                "opgeslagen. Annuleer haar, bekijk het record zoals het nu is en voer de wijziging zo nodig opnieuw in");
            const bool kept = ds.State() == db::DsState::Edit;
            ds.Cancel();
            if (e.Message() != want) return QStringLiteral("the post over the second writer gave: %1").arg(e.Message());
            if (!kept) return QStringLiteral("the refused edit left edit mode");
        }
        return {};
    }

    Value RandomValueOf(const QString& field, int pick) const {
        if (field == "Jaar") return {false, kYears[pick % 5], {}};
        const QStringList& from = field == "Organ" ? kOrgans : field == "Ring" ? kRings : field == "Naam" ? kNames : kDads;
        return {true, 0, from[pick % from.size()]};
    }

    // A new record of the operation's choices, without its rowid.
    static Rec RandomRec(const Op& op) {
        Rec r;
        r.jaar = kYears[op.p[0] % 5];
        r.organ = kOrgans[op.p[1] % kOrgans.size()];
        r.ring = kRings[op.p[2] % kRings.size()];
        r.naam = kNames[op.p[3] % kNames.size()];
        r.dad = kDads[op.p[4] % kDads.size()];
        return r;
    }

    static QVariant AsVariant(const Value& v) { return v.isText ? QVariant(v.text) : QVariant(v.number); }

    void Assign(db::Dataset& ds, const QString& field, const Value& v) {
        if (v.isText) ds.FieldByName(field).SetAsString(v.text);
        else ds.FieldByName(field).SetAsInteger(v.number);
    }

    static void Put(Rec& r, const QString& field, const Value& v) {
        if (field == "Jaar") r.jaar = v.number;
        else if (field == "Organ") r.organ = v.text;
        else if (field == "Ring") r.ring = v.text;
        else if (field == "Naam") r.naam = v.text;
        else r.dad = v.text;
    }

    // Posts the record being inserted or edited as r: a double key is
    // refused as a key violation (and the edit cancelled), anything else saved.
    QString PostAs(int c, const Rec& r, bool* posted) {
        db::Dataset& ds = D(c);
        *posted = false;
        if (Unique(rows_, r)) {
            ds.Post();
            *posted = true;
            Wrote(c);
            return {};
        }
        try {
            ds.Post();
        } catch (const db::DbError& e) {
            ds.Cancel();
            cm_[c].synced = false;
            return e.Code() == db::KeyViolation ? QString() : QStringLiteral("a double key gave error %1").arg(e.Code());
        }
        return QStringLiteral("a double key was posted: %1").arg(Show(r));
    }

    // After a post: the cursor is on the posted record where its view holds it.
    QString AfterPost(int c, qint64 rowid) {
        const auto view = View(c);
        const int i = IndexIn(view, rowid);
        return i < 0 ? QString() : ExpectAt(c, view, i, "after the post");
    }

    QString Do(const Op& op) {
        const int c = op.cursor;
        db::Dataset& ds = D(c);
        CursorModel& m = cm_[c];
        switch (op.kind) {
            case Kind::Insert: {
                Rec r = RandomRec(op);
                r.rowid = NextRowid();
                ds.Insert();
                for (const QString& field : kFields) Assign(ds, field, FieldOf(r, field));
                bool posted = false;
                if (QString e = PostAs(c, r, &posted); !e.isEmpty() || !posted) return e;
                rows_.push_back(r);
                return AfterPost(c, r.rowid);
            }
            case Kind::EditField: {
                if (ds.IsEmpty()) return {};
                const QString field = kFields[op.p[0] % kFields.size()];
                const Value v = RandomValueOf(field, op.p[1]);
                const qint64 before = ds.GetBookmark();
                const QString shownKey = KeyShown(ds);
                // A record is the same record only while its key is the one
                // shown: Edit may be refused only when the file no longer
                // holds the record shown under that key.
                const Rec* there = Find(before);
                const bool same = there && KeyOf(*there) == shownKey;
                try {
                    ds.Edit();
                } catch (const db::DbError&) {
                    m.synced = false;
                    if (same) return QStringLiteral("Edit refused record %1, which is there").arg(before);
                    if (ds.State() != db::DsState::Browse || KeyShown(ds) != shownKey)
                        return QStringLiteral("a refused Edit left the record shown: now %1").arg(Current(ds));
                    return {};
                }
                // The record being edited is one the file holds, as it holds it now.
                const qint64 rowid = ds.GetBookmark();
                Rec* target = Find(rowid);
                if (!target || Current(ds) != Show(*target)) {
                    const QString got = Current(ds);
                    ds.Cancel();
                    return QStringLiteral("Edit of %1 reads %2, the file holds %3")
                        .arg(shownKey, got, target ? Show(*target) : QStringLiteral("no such record"));
                }
                Rec changed = *target;
                Put(changed, field, v);
                Assign(ds, field, v);
                // While a transaction of ours holds the file, nobody else writes.
                if (!tx_ && op.p[2] % 4 == 0) return EditOverOtherWriter(ds, rowid, op.p[3]);
                bool posted = false;
                if (QString e = PostAs(c, changed, &posted); !e.isEmpty() || !posted) return e;
                *target = changed;
                return AfterPost(c, rowid);
            }
            case Kind::Delete: {
                if (ds.IsEmpty()) return {};
                // IsEmpty looked at the file: the cursor now knows what is there.
                const qint64 rowid = ds.GetBookmark();
                if (!Find(rowid)) return {};
                auto before = View(c);
                const int p = IndexIn(before, rowid);
                const bool checked = m.synced && p >= 0;
                // As Edit: a delete may be refused only when the record shown has another key now.
                const bool same = KeyOf(*Find(rowid)) == KeyShown(ds);
                try {
                    ds.Delete();
                } catch (const db::DbError& e) {
                    m.synced = false;
                    if (same) return QStringLiteral("Delete refused record %1, which is there: %2").arg(rowid).arg(e.Message());
                    // Nothing changed: the file holds as many rows as the model, the record among them.
                    db::Stmt count = ds.File()->Read(QStringLiteral("SELECT count(*), sum(rowid=?) FROM data"));
                    count.Bind(1, rowid);
                    const bool kept = count.Step() && count.Int64(0) == qint64(rows_.size()) && count.Int64(1) == 1;
                    return kept ? QString() : QStringLiteral("a refused Delete changed the file");
                }
                rows_.erase(std::remove_if(rows_.begin(), rows_.end(), [&](const Rec& r) { return r.rowid == rowid; }),
                            rows_.end());
                Wrote(c);
                const auto view = View(c);
                if (!checked) return {};
                if (view.empty()) return ds.Eof() ? QString() : QStringLiteral("an empty view without Eof");
                return ExpectAt(c, view, std::min(p, int(view.size()) - 1), "after the delete");
            }
            case Kind::FindKey: {
                const IndexModel ix = IndexOf(m.index);
                const int n = 1 + op.p[0] % int(ix.fields.size());
                QVariantList values;
                std::vector<Value> key;
                for (int i = 0; i < n; ++i) {
                    key.push_back(RandomValueOf(ix.fields[i], op.p[1 + i % 4] / (i + 1)));
                    values << AsVariant(key.back());
                }
                // A key field of a case-insensitive index matches in any case.
                auto matches = [&](const Rec& r) {
                    for (int i = 0; i < n; ++i) {
                        const Value f = FieldOf(r, ix.fields[i]);
                        if (f.isText ? (ix.nocase ? f.text.toCaseFolded() != key[size_t(i)].text.toCaseFolded()
                                                  : f.text != key[size_t(i)].text)
                                     : f.number != key[size_t(i)].number)
                            return false;
                    }
                    return true;
                };
                return CheckSearch(c, ds.FindKey(values), matches, "FindKey");
            }
            case Kind::Locate: {
                static const QStringList fields = {"Organ", "Naam", "Dad", "Jaar"};
                const QString field = fields[op.p[0] % fields.size()];
                const Value v = RandomValueOf(field, op.p[1]);
                db::LocateOptions opts;
                opts.caseInsensitive = op.p[2] % 2;
                const IndexModel ix = IndexOf(m.index);
                const bool fold = v.isText && (opts.caseInsensitive || (ix.nocase && ix.fields[0] == field));
                auto matches = [&](const Rec& r) {
                    const Value f = FieldOf(r, field);
                    if (!f.isText) return f.number == v.number;
                    return fold ? f.text.toCaseFolded() == v.text.toCaseFolded() : f.text == v.text;
                };
                return CheckSearch(c, ds.Locate(field, {AsVariant(v)}, opts), matches, "Locate");
            }
            case Kind::FindNearest: {
                const IndexModel ix = IndexOf(m.index);
                const Value v = RandomValueOf(ix.fields[0], op.p[0]);
                ds.FindNearest({AsVariant(v)});
                m.synced = true;
                const auto view = View(c);
                if (view.empty()) return ds.Eof() ? QString() : QStringLiteral("FindNearest: an empty view without Eof");
                int i = 0;
                while (i < int(view.size())) {
                    int cmp = CompareValue(FieldOf(view[size_t(i)], ix.fields[0]), v, ix.nocase);
                    if (ix.desc) cmp = -cmp;
                    if (cmp >= 0) break;
                    ++i;
                }
                if (i == int(view.size())) {
                    if (!ds.Eof()) return QStringLiteral("FindNearest past the last key: no Eof");
                    return ExpectAt(c, view, i - 1, "FindNearest past the last key");
                }
                return ExpectAt(c, view, i, "FindNearest");
            }
            case Kind::Walk:
            case Kind::WalkBack: {
                const auto view = View(c);
                QStringList want, got;
                for (const Rec& r : view) want << Show(r);
                if (op.kind == Kind::Walk) {
                    for (ds.First(); !ds.Eof(); ds.Next()) {
                        got << Current(ds);
                        if (got.size() > int(view.size()) + 2) break;
                    }
                } else {
                    for (ds.Last(); !ds.Bof(); ds.Prior()) {
                        got.prepend(Current(ds));
                        if (got.size() > int(view.size()) + 2) break;
                    }
                }
                m.synced = true;
                if (got != want)
                    return QStringLiteral("%1 gives\n    %2\n  expected\n    %3")
                        .arg(kKindNames[int(op.kind)], got.join(' '), want.join(' '));
                return {};
            }
            case Kind::SetIndex: {
                const QString index = kIndexes[op.p[0] % kIndexes.size()];
                if (m.range) {
                    ds.CancelRange();
                    m.range = false;
                }
                const qint64 keep = ds.IsEmpty() ? -1 : ds.GetBookmark();
                ds.SetIndexName(index);
                m.index = index;
                m.synced = true;
                const auto view = View(c);
                if (view.empty()) return {};
                const int i = IndexIn(view, keep);
                return ExpectAt(c, view, i < 0 ? 0 : i, "after a new index");
            }
            case Kind::Range: {
                if (op.p[0] % 3 == 0) {
                    // Without a range the cursor stays on its record.
                    const qint64 keep = ds.IsEmpty() ? -1 : ds.GetBookmark();
                    const bool had = m.range;
                    if (had) ds.CancelRange();
                    m.range = false;
                    m.synced = true;
                    const auto view = View(c);
                    const int i = IndexIn(view, keep);
                    if (i < 0) return {};
                    // Where nothing changed, the record is not read again.
                    if (!had) return ds.GetBookmark() == keep ? QString() : QStringLiteral("the cursor left its record");
                    return ExpectAt(c, view, i, "after the range went");
                } else {
                    const IndexModel ix = IndexOf(m.index);
                    Value a = RandomValueOf(ix.fields[0], op.p[1]);
                    Value b = RandomValueOf(ix.fields[0], op.p[2]);
                    // The start comes first in the index's order.
                    int cmp = CompareValue(a, b, ix.nocase);
                    if (ix.desc) cmp = -cmp;
                    if (cmp > 0) std::swap(a, b);
                    ds.SetRange({AsVariant(a)}, {AsVariant(b)});
                    m.range = true;
                    m.lo = a;
                    m.hi = b;
                }
                m.synced = true;
                return First(c, "after a range");
            }
            case Kind::Filter: {
                const int filter = op.p[0] % 4;
                if (filter == 0 && m.filter == 0) return {};  // nothing changes
                ds.OnFilterRecord = nullptr;
                if (filter == 1) ds.SetFilter(db::Filter::Eq("Jaar", 2021));
                if (filter == 2) ds.SetFilter(db::Filter::Ne("Dad", "A"));
                if (filter == 3) {
                    ds.SetFilter(db::Filter());
                    ds.OnFilterRecord = [](db::Dataset& d) { return d.FieldByName("Jaar").AsInteger() % 2 == 0; };
                }
                ds.SetFiltered(filter != 0);
                m.filter = filter;
                m.synced = true;
                return First(c, "after a filter");
            }
            case Kind::Begin:
                if (tx_) return {};
                tx_ = std::make_unique<db::Transaction>(std::initializer_list<db::Dataset*>{&ds});
                snapshot_ = rows_;
                return {};
            case Kind::Commit:
                if (!tx_) return {};
                tx_->Commit();
                tx_.reset();
                return {};
            case Kind::Rollback:
                if (!tx_) return {};
                tx_.reset();
                rows_ = snapshot_;
                cm_[0].synced = cm_[1].synced = false;
                return {};
            case Kind::Step:
            case Kind::MoveBy: {
                int by = op.kind == Kind::Step ? (op.p[0] % 2 ? 1 : -1) : (op.p[0] % 7) - 3;
                if (by == 0) by = 2;
                const auto view = View(c);
                const int at = IndexIn(view, ds.IsEmpty() ? -1 : ds.GetBookmark());
                // Only a cursor that knows what the file holds moves by the model's view.
                const bool checked = m.synced && at >= 0;
                const qint64 from = ds.GetBookmark();
                // Now and then the move is made under a read lock, as in an event of the program.
                const bool locked = op.p[1] % 2 == 0;
                {
                    std::optional<db::ReadScope> scope;
                    if (locked) scope.emplace();
                    if (op.kind == Kind::Step) by > 0 ? ds.Next() : ds.Prior();
                    else ds.MoveBy(by);
                }
                if (!checked) {
                    // Under a read lock, where it moved to the cursor shows the record as the file holds it.
                    const Rec* r = locked && ds.GetBookmark() != from ? Find(ds.GetBookmark()) : nullptr;
                    return !r || Current(ds) == Show(*r) ? QString()
                                                         : QStringLiteral("moved onto %1, the file holds %2").arg(Current(ds), Show(*r));
                }
                const int want = std::clamp(at + by, 0, int(view.size()) - 1);
                if (want == at) {
                    // No move: the record is not read again.
                    if (ds.GetBookmark() != view[size_t(at)].rowid) return QStringLiteral("a move that could not go left its record");
                } else if (QString e = ExpectAt(c, view, want, kKindNames[int(op.kind)]); !e.isEmpty()) {
                    return e;
                }
                const bool eof = at + by > int(view.size()) - 1, bof = at + by < 0;
                if (ds.Eof() != eof || ds.Bof() != bof)
                    return QStringLiteral("%1 by %2 from %3 of %4: Eof %5 Bof %6, expected %7 %8")
                        .arg(kKindNames[int(op.kind)])
                        .arg(by)
                        .arg(at + 1)
                        .arg(view.size())
                        .arg(ds.Eof())
                        .arg(ds.Bof())
                        .arg(eof)
                        .arg(bof);
                return {};
            }
            case Kind::Mark:
                m.mark = ds.IsEmpty() ? std::optional<qint64>() : std::optional<qint64>(ds.GetBookmark());
                m.synced = true;
                return {};
            case Kind::GotoMark: {
                if (!m.mark) return {};
                const auto view = View(c);
                const int i = IndexIn(view, *m.mark);
                if (ds.BookmarkValid(*m.mark) != (i >= 0)) return QStringLiteral("BookmarkValid(%1) is wrong").arg(*m.mark);
                m.synced = true;
                if (i < 0) {
                    try {
                        ds.GotoBookmark(*m.mark);
                    } catch (const db::DbError&) {
                        return {};
                    }
                    return QStringLiteral("GotoBookmark(%1) went to a record not in the view").arg(*m.mark);
                }
                ds.GotoBookmark(*m.mark);
                return ExpectAt(c, view, i, "GotoBookmark");
            }
            case Kind::Count: {
                const int n = ds.RecordCount();
                m.synced = true;
                const auto view = View(c);
                if (n != int(view.size())) return QStringLiteral("RecordCount %1, expected %2").arg(n).arg(view.size());
                if (view.empty()) return {};
                // Whatever left the view, the cursor now shows a record of
                // it, and its number is that record's.
                const int i = IndexIn(view, ds.GetBookmark());
                if (i < 0) return QStringLiteral("after RecordCount: on %1, which is not in the view").arg(Current(ds));
                return ds.RecNo() == i + 1 ? QString()
                                           : QStringLiteral("after RecordCount: on %1 with RecNo %2, expected %3")
                                                 .arg(Current(ds))
                                                 .arg(ds.RecNo())
                                                 .arg(i + 1);
            }
            case Kind::OtherInsert: {
                if (tx_) return {};
                Rec r = RandomRec(op);
                if (!Unique(rows_, r)) return {};
                if (QString e = OtherWrites(QStringLiteral("INSERT INTO data (Jaar, Organ, Ring, Naam, Dad) VALUES (?,?,?,?,?)"),
                                            {r.jaar, r.organ, r.ring, r.naam, r.dad});
                    !e.isEmpty())
                    return e;
                r.rowid = other_->LastRowid();
                rows_.push_back(r);
                return {};
            }
            case Kind::OtherEdit: {
                if (tx_ || rows_.empty()) return {};
                Rec& target = rows_[size_t(op.p[0]) % rows_.size()];
                const QString field = kFields[op.p[1] % kFields.size()];
                Rec changed = target;
                Put(changed, field, OtherValueOf(target, field, op.p[2]));
                if (!Unique(rows_, changed)) return {};
                const Value v = FieldOf(changed, field);
                if (QString e = OtherWrites(SetSql(field), {AsVariant(v), target.rowid}); !e.isEmpty()) return e;
                target = changed;
                return {};
            }
            case Kind::OtherDelete: {
                if (tx_ || rows_.empty()) return {};
                const auto gone = rows_.begin() + long(size_t(op.p[0]) % rows_.size());
                if (QString e = OtherWrites(QStringLiteral("DELETE FROM data WHERE rowid=?"), {gone->rowid}); !e.isEmpty()) return e;
                rows_.erase(gone);
                return {};
            }
            case Kind::Refresh: {
                ds.Refresh();
                m.synced = true;
                const auto view = View(c);
                if (view.empty()) return ds.Eof() ? QString() : QStringLiteral("Refresh: an empty view without Eof");
                const int i = IndexIn(view, ds.GetBookmark());
                if (i < 0) return QStringLiteral("Refresh: on %1, which is not in the view").arg(Current(ds));
                return ExpectAt(c, view, i, "after Refresh");
            }
        }
        return {};
    }

    // After a search: found when the view holds a match, on the first match,
    // and the next record follows it in the view.
    QString CheckSearch(int c, bool found, const std::function<bool(const Rec&)>& matches, const char* what) {
        db::Dataset& ds = D(c);
        cm_[c].synced = true;
        const auto view = View(c);
        int i = 0;
        while (i < int(view.size()) && !matches(view[size_t(i)])) ++i;
        if (found != (i < int(view.size())))
            return QStringLiteral("%1 says %2, the model %3").arg(what).arg(found).arg(i < int(view.size()));
        if (!found) return {};
        if (QString e = ExpectAt(c, view, i, what); !e.isEmpty()) return e;
        ds.Next();
        if (i + 1 == int(view.size())) return ds.Eof() ? QString() : QStringLiteral("%1, then Next: no Eof").arg(what);
        return ExpectAt(c, view, i + 1, "the record after the one found");
    }

    QString First(int c, const char* what) {
        const auto view = View(c);
        if (view.empty()) return D(c).Eof() ? QString() : QStringLiteral("%1: an empty view without Eof").arg(what);
        return ExpectAt(c, view, 0, what);
    }

    std::unique_ptr<db::Dataset> ds_[2];
    std::unique_ptr<db::testing::SecondWriter> other_;
    CursorModel cm_[2];
    std::vector<Rec> rows_, snapshot_;
    std::unique_ptr<db::Transaction> tx_;
};

// Runs a sequence on a new file; "" when every step agreed, else the step and what differed.
QString RunSequence(const std::vector<Op>& ops) {
    testsupport::TempFolder folder(false);
    Run run(folder.Path());
    for (size_t i = 0; i < ops.size(); ++i) {
        const QString e = run.Step(ops[i]);
        if (!e.isEmpty()) return QStringLiteral("step %1 %2: %3").arg(i + 1).arg(Show(ops[i]), e);
    }
    return {};
}

// Leaves out runs of steps, longest first, while the sequence still fails.
std::vector<Op> Shrink(std::vector<Op> ops) {
    for (size_t chunk = std::max<size_t>(1, ops.size() / 2); chunk >= 1; chunk /= 2) {
        for (size_t i = 0; i + chunk <= ops.size();) {
            std::vector<Op> trial = ops;
            trial.erase(trial.begin() + long(i), trial.begin() + long(i + chunk));
            if (!RunSequence(trial).isEmpty()) ops = std::move(trial);
            else i += chunk;
        }
        if (chunk == 1) break;
    }
    return ops;
}

int EnvInt(const char* name, int fallback) {
    bool ok = false;
    const int v = qEnvironmentVariableIntValue(name, &ok);
    return ok ? v : fallback;
}

}  // namespace

TEST(TableModel, RandomSequencesOfTwoCursorsAgreeWithAPlainModel) {
    const int sequences = EnvInt("VUDA_MODEL_SEQUENCES", 120);
    const unsigned seed = unsigned(EnvInt("VUDA_MODEL_SEED", 20261215));
    std::mt19937 rng(seed);
    for (int s = 0; s < sequences; ++s) {
        std::vector<Op> ops;
        const int length = std::uniform_int_distribution<int>(10, 80)(rng);
        for (int i = 0; i < length; ++i) ops.push_back(RandomOp(rng));
        const QString failure = RunSequence(ops);
        if (failure.isEmpty()) continue;
        const std::vector<Op> shortest = Shrink(ops);
        QStringList steps;
        for (const Op& op : shortest) steps << Show(op);
        FAIL() << "sequence " << s << " of seed " << seed << " fails: " << qPrintable(failure) << "\nshrunk to "
               << shortest.size() << " steps: " << qPrintable(steps.join(", ")) << "\n  "
               << qPrintable(RunSequence(shortest));
    }
}
