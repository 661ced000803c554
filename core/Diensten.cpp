/*
 * Tells which folders and start folders the waiting work concerns, and holds the one set of
 * services that callers share.
 */
#include "core/Diensten.h"

#include <algorithm>

#include "platform/fs/Reach.h"

namespace core {

bool Opruiming::WachtIn(const QString& map) const {
    return std::any_of(wachtend.begin(), wachtend.end(), [&map](const WachtendWerk& w) {
        // Work that names no folder may concern any, so it matches every map.
        return w.mappen.isEmpty() ||
               std::any_of(w.mappen.begin(), w.mappen.end(), [&map](const QString& m) { return fs::SameFolder(m, map); });
    });
}

bool Opruiming::AllesVan(const QString& startmap) const {
    // Also true when nothing waits.
    return std::all_of(wachtend.begin(), wachtend.end(),
                       [&startmap](const WachtendWerk& w) { return fs::SameFolder(w.thuis, startmap); });
}

Diensten& GetDiensten() {
    static Diensten diensten;
    return diensten;
}

}  // namespace core
