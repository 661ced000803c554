#include "pigeons/BulkWijzig.h"

#include <optional>
#include <vector>

#include "platform/db/Dataset.h"

namespace pigeons {

namespace {

struct Sleutel {
    QString organ, jaar, ring;
};

// Runs the writes as one transaction on the cursor's file; on failure the
// pending record is dropped, the file rolled back and the cursor re-read.
template <class Werk>
void AlsEen(db::Dataset& ds, Werk&& werk) {
    std::optional<db::Transaction> tx(std::in_place, std::initializer_list<db::Dataset*>{&ds});
    try {
        werk();
        tx->Commit();
    } catch (...) {
        if (ds.Editing()) ds.Cancel();
        tx.reset();
        ds.Refresh();
        throw;
    }
}

// Posts a change; a rule that cancels it silently is a failure here too.
void PostWijziging(db::Dataset& ds) {
    ds.Post();
    if (ds.State() != db::DsState::Browse) db::Abort();
}

}  // namespace

HokVerplaatsing VerplaatsHok(db::Dataset& duiven, const QString& oud, const QString& nieuw,
                             const std::function<void(const HokVerplaatsing&)>& voortgang) {
    HokVerplaatsing r;
    duiven.CheckBrowseMode();
    duiven.SetFiltered(false);
    const db::ControlsDisabledGuard stil(duiven);

    if (duiven.Active()) duiven.Close();
    duiven.SetIndexName(QStringLiteral("OpDad"));
    duiven.Open();
    r.aantalDuiven = duiven.RecordCount();
    if (voortgang) voortgang(r);

    std::vector<Sleutel> sleutels;
    duiven.FindNearest({oud});
    for (; !duiven.Eof(); duiven.Next()) {
        // Blank lofts and other spellings of the same loft may lie next to
        // it in the index; only the exact loft moves.
        const QString dad = duiven.FieldByName(QStringLiteral("Dad")).AsString();
        if (dad != oud) {
            if (dad.isEmpty() || dad.compare(oud, Qt::CaseInsensitive) == 0) continue;
            break;
        }
        sleutels.push_back({duiven.FieldByName(QStringLiteral("DuifOrgan")).AsString(),
                            duiven.FieldByName(QStringLiteral("DuifJaar")).AsString(),
                            duiven.FieldByName(QStringLiteral("DuifRing")).AsString()});
        ++r.gevonden;
        if (voortgang) voortgang(r);
    }

    duiven.Close();
    duiven.SetIndexName(QString());
    duiven.Open();
    if (oud == nieuw) return r;

    AlsEen(duiven, [&] {
        for (const Sleutel& s : sleutels) {
            if (!duiven.FindKey({s.jaar, s.organ, s.ring})) {
                r.nietGevonden << s.organ + QLatin1Char('-') + s.jaar + QLatin1Char('-') + s.ring;
                continue;
            }
            if (duiven.FieldByName(QStringLiteral("Dad")).AsString() == nieuw) continue;
            duiven.Edit();
            duiven.FieldByName(QStringLiteral("Dad")).SetAsString(nieuw);
            PostWijziging(duiven);
            ++r.gewijzigd;
            if (voortgang) voortgang(r);
        }
    });
    return r;
}

int VervangLandcode(db::Dataset& duiven, const QString& oud, const QString& nieuw,
                    const std::function<void(int)>& voortgang) {
    if (oud == nieuw) return 0;
    duiven.CheckBrowseMode();
    duiven.SetFilter(db::Filter());
    duiven.SetFiltered(false);
    const db::ControlsDisabledGuard stil(duiven);

    // The birds are found first: a write between the reads would break up
    // the cursor's block reads.
    std::vector<db::Dataset::Bookmark> treffers;
    const QString oudHoofd = oud.toUpper();
    for (duiven.First(); !duiven.Eof(); duiven.Next()) {
        const QString land = duiven.FieldByName(QStringLiteral("Land")).AsString();
        if (land.toUpper() == oudHoofd && land != nieuw) treffers.push_back(duiven.GetBookmark());
    }

    int aantal = 0;
    AlsEen(duiven, [&] {
        for (db::Dataset::Bookmark b : treffers) {
            if (!duiven.BookmarkValid(b)) continue;
            duiven.GotoBookmark(b);
            duiven.Edit();
            duiven.FieldByName(QStringLiteral("Land")).SetAsString(nieuw);
            PostWijziging(duiven);
            ++aantal;
            if (voortgang) voortgang(aantal);
        }
    });
    return aantal;
}

}  // namespace pigeons
