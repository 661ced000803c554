/*
 * Puts a disk sync that failed into Dutch for the user, as a clause or as whole sentences with
 * optional advice after them.
 */
#include "platform/fs/PathText.h"
#include "platform/fs/Swap.h"

namespace fs {

QString SaidUnwritten(const SyncFailure& failure) {
    return QStringLiteral("op de schijf van map %1 kon niet worden geschreven (%2)").arg(Shown(failure.folder), failure.cause);
}

QString SaidUnconfirmed(const QString& what, const SyncFailure& failure, bool back, const QString& then) {
    // All values go in with one arg call, so a "%1" inside a folder's name is not filled in again.
    const QString done =
        back ? QStringLiteral("De bestanden van %1 zijn teruggezet, maar de schijf van map %2 heeft nog niet "
                              "bevestigd dat ze daar staan (%3).")
                   .arg(what, Shown(failure.folder), failure.cause)
             : QStringLiteral("%1 is afgemaakt, maar de schijf van map %2 heeft nog niet bevestigd dat de nieuwe bestanden "
                              "daar staan (%3).")
                   .arg(what.left(1).toUpper() + what.mid(1), Shown(failure.folder), failure.cause);
    return then.isEmpty() ? done : done + u' ' + then;
}

}  // namespace fs
