#pragma once

// The staging folder of an unpacking (Extract). The members are unpacked
// into a folder of their own inside the target folder, and only then moved
// into place one by one, each file they replace moved aside into the same
// folder; so the target holds at every moment either its old files or, once
// the last move is made, the new ones.
//
// Before the first move the folder gets a plan of the moves, on the disk.
// While the plan is there the unpacking has not finished: an unpacking that
// is cut off (the program killed, the machine stopped) is settled by
// putting back what its moves did, judged from what lies where. Once the
// moves are made and on the disk the plan goes, and what the folder still
// holds (the replaced files) is only to go. The folder is held while the
// unpacking runs, so that a settling never touches a running one.

#include <QString>

#include <vector>

#include "platform/fs/TempName.h"

namespace zipfile {

// The kind of name of an unpacking's staging folder, made in the target
// folder.
const fs::TempName& StagingFolderName();  // ".unzip-XXXXXXXX"

// Settles every staging folder in the folder that no running unpacking
// holds: with a plan, the old files go back in their places and the new
// ones that were moved in go; then the staging folder goes. A plan that
// cannot be read (not one of ours), or a kept file that cannot go back,
// leaves the folder as it is. The number of staging folders removed.
int SettleLeftoverStaging(const QString& folder);

// The staging folder of one unpacking into `target`, made and held while
// the object lives, and removed with it.
class Staging {
public:
    explicit Staging(const QString& target);

    bool IsValid() const { return valid_; }
    const QString& Error() const { return error_; }
    // Where the new files and folders are unpacked, at the places they take
    // below the target ("/sub/Duiven.db").
    QString Fresh() const;

    // One part to move into place: a file, or a new folder whole.
    struct Move {
        QString part;   // relative to the target, from "/"
        bool replaces;  // a file of that name is there, to be kept aside
    };
    // Moves the parts into place, after writing the plan. False with the
    // part that failed and the cause; then everything is put back.
    bool Swap(const std::vector<Move>& moves, QString* failed, QString* why);

private:
    QString target_;
    fs::WorkFolder folder_;
    bool valid_ = false;
    QString error_;
};

namespace testing {
// Tests only: called at each point of a swap (0: the members unpacked, 1:
// the plan written, then after each rename, and last when the plan is
// gone), with the point's number; nullptr to stop.
void SetSwapObserver(void (*observer)(int point));
}  // namespace testing

}  // namespace zipfile
