#pragma once

// What a settled swap leaves in its work folders (the new files it staged,
// the second names of its proof, the old files it kept) is garbage only,
// but removing it is not quick: a file system frees a large file's blocks
// as its last name goes (ext4 takes about half a second for a table of
// 1 GB). The start does not wait for that before it paints its window:
// while a SetAsideWhileSettling lives, the settling moves that garbage
// aside instead, into a folder of SetAsideName() beside the work folder
// (the same folder, so one rename), made and held by this process until
// RemoveSetAside removes it, below its descriptors. The work folder itself,
// its plan and its marks, goes as before.
//
// Each such folder is a held folder (HeldFolder.h), marked before anything is
// moved in. A process cut off before its RemoveSetAside leaves its folders
// unheld: the next start removes them as leftovers of that name
// (RemoveLeftovers, under the rules of holds and the hour) where it can
// tell the program made them, in the folders it clears; one cut off before
// its mark was whole holds nothing but a work folder's folders, and goes
// too. So only garbage in a folder that the start clears is set aside;
// elsewhere it goes at once.

#include <QString>
#include <QStringList>

#include "platform/fs/TempName.h"

namespace fs {

// The folders ".weg-XXXXXXXX" that hold what a settled swap left.
const TempName& SetAsideName();

// While one lives, the settling of swaps in this process sets the garbage
// of a settled job aside in the folders named here (the ones its start
// clears); in any other folder it removes it at once, as without one.
class SetAsideWhileSettling {
public:
    explicit SetAsideWhileSettling(const QStringList& folders);
    ~SetAsideWhileSettling();
    SetAsideWhileSettling(const SetAsideWhileSettling&) = delete;
    SetAsideWhileSettling& operator=(const SetAsideWhileSettling&) = delete;
};

// Removes everything this process has set aside so far, each folder below
// its held descriptor and its name only while it is still that folder; may
// run on a thread of its own. The number of folders removed.
int RemoveSetAside();

namespace detail {

// The settling, just before it removes the work folder `work` in the open
// `folder`: that work folder's garbage moved aside where a
// SetAsideWhileSettling covers `folder`; nothing otherwise, or when the
// folder for it cannot be made and held.
void SetAside(int folder, int work);

}  // namespace detail

}  // namespace fs
