#include "platform/fs/SwapKinds.h"

#include <algorithm>
#include <mutex>

namespace fs {

namespace {

struct Known {
    std::mutex lock;
    std::vector<const SwapKind*> kinds;
};

Known& Kinds() {
    static Known known;
    return known;
}

}  // namespace

void KnowSwapKind(const SwapKind& kind) {
    Known& k = Kinds();
    const std::lock_guard<std::mutex> hold(k.lock);
    if (std::find(k.kinds.begin(), k.kinds.end(), &kind) == k.kinds.end()) k.kinds.push_back(&kind);
}

std::vector<const SwapKind*> KnownSwapKinds() {
    Known& k = Kinds();
    const std::lock_guard<std::mutex> hold(k.lock);
    return k.kinds;
}

bool IsSwapWorkFolderName(const QString& name) {
    // The kinds name their folders in small letters.
    const QString small = name.toLower();
    for (const SwapKind* kind : KnownSwapKinds())
        if (kind->Recognises(name) || kind->Recognises(small)) return true;
    return false;
}

bool NamesSwapWorkFolder(const QString& place) {
    for (const QString& part : place.split(u'/', Qt::SkipEmptyParts))
        if (IsSwapWorkFolderName(part)) return true;
    return false;
}

}  // namespace fs
