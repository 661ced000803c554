/*
 * Picks the swap kinds out of the program's work names, asking that list anew on each call and
 * keeping no state here.
 */
#include "platform/fs/SwapKinds.h"

namespace fs {

std::vector<const SwapKind*> KnownSwapKinds() {
    std::vector<const SwapKind*> kinds;
    for (const WorkName* n : KnownWorkNames())
        if (n->Swap()) kinds.push_back(n->Swap());
    return kinds;
}

bool IsSwapWorkFolderName(const QString& name) {
    for (const WorkName* n : KnownWorkNames())
        if (n->Swap() && n->RecognisesInAnyCase(name)) return true;
    return false;
}

bool NamesSwapWorkFolder(const QString& place) {
    // Empty parts are skipped: "/a//b" is judged as "a" and "b", and an empty place gives false.
    for (const QString& part : place.split(u'/', Qt::SkipEmptyParts))
        if (IsSwapWorkFolderName(part)) return true;
    return false;
}

}  // namespace fs
