#pragma once

// The staging folder of an unpacking (Extract): a swap of many files
// (fs::SwapJob) into one folder. The members are unpacked into the work
// folder inside the target folder, and only then moved into place, so that
// the target holds at every moment either its old files or, once the last
// move is made, the new ones; an unpacking that is cut off is settled by the
// start's clean-up (fs::SettleSwaps with StagingKind).

#include <QString>
#include <QStringList>

#include <memory>

#include "platform/fs/Swap.h"

namespace zipfile {

// The kind of an unpacking's work folders, made in the target folder.
const fs::SwapKind& StagingKind();  // ".unzip-XXXXXXXX"

// The staging folder of one unpacking into `target`, made and held while
// the object lives, and removed with it.
class Staging {
public:
    explicit Staging(const QString& target);

    bool IsValid() const { return job_.Error().isEmpty(); }
    const QString& Error() const { return job_.Error(); }
    // Where the new files and folders are unpacked, at the places they take
    // below the target ("/sub/Duiven.db").
    QString Fresh() const { return fresh_; }
    // The digest of the file unpacked for `part` (fs::SwapJob::Digested),
    // made as it was written.
    void Digested(const QString& part, const QByteArray& digest) { job_.Digested(target_, part, digest); }

    // Moves the parts (relative to the target, from "/": a file, or a new
    // folder whole) into place, from `archive` (as shown). False with what
    // to say, naming the archive: the part that failed and the cause, then
    // everything is put back; or, where every file is in place but its disk
    // did not confirm it, that the unpacking is done but not yet confirmed
    // (the next settling finishes it).
    bool Swap(const QStringList& parts, const QString& archive, QString* error);

private:
    QString target_;
    fs::SwapJob job_;
    QString fresh_;
};

}  // namespace zipfile
