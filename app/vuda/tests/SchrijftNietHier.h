#pragma once

// A folder whose disk cannot write what was put on it, in this process: the
// sync of that folder (fsync of a descriptor open on it) answers EIO from
// its n-th call on, as a failing USB stick answers; every other sync is the
// system's. The program's code calls fsync through here (the test program
// defines it), on every thread.

#include <QString>

namespace vudatest {

// The folder's syncs fail from the `vanaf`-th on (1: the first), counted
// from this call.
void SchrijftNiet(const QString& map, int vanaf);
// Every sync is the system's again: the disk healed.
void SchrijftWeer();

}  // namespace vudatest
