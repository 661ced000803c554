#pragma once

// Zip archives: packing files into an archive, listing an archive and
// unpacking chosen members into a folder. Backups, the empty-table archive,
// the season results archive and the competition entries all go through here.
//
// Unpacking takes only what was asked for and never writes outside the
// target folder: a member with an absolute name, "..", a backslash, a drive
// letter or a link refuses the whole job. A damaged archive unpacks nothing.
// Writing an archive is atomic: a failure leaves no half archive, and an
// earlier archive of the same name stays as it was.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

namespace zipfile {

// What one extraction may unpack at most. The archives the program reads
// (backups of the tables, photos and settings, the empty-table archive,
// results files) stay far below these; an archive beyond them is refused
// before anything is written.
inline constexpr qint64 kMaxMembers = 20000;
inline constexpr qint64 kMaxMemberSize = 256LL << 20;  // one table or photo
inline constexpr qint64 kMaxTotalSize = 512LL << 20;   // all members together

// The outcome of packing or unpacking.
struct Result {
    bool ok = false;
    QStringList names;  // members packed, or files unpacked (their names inside the archive), in order
    QString error;      // why it failed, naming the archive; empty when ok
    int Count() const { return int(names.size()); }
    explicit operator bool() const { return ok; }
};

struct Member {
    QString name;       // as stored, folders end in "/"
    qint64 size = 0;    // unpacked size in bytes
    QDateTime modified;
    bool isFolder = false;
    bool isLink = false;
};

struct Listing {
    bool ok = false;
    std::vector<Member> members;
    QString error;
};

// True when the name matches one of the patterns of the mask, joined by "|"
// ("*.db|*.xg?|Settings.cfg"). Case does not matter; "*" and "?" are the
// wildcards, "*" and "*.*" match every name, and "Name.*" also matches "Name".
bool MatchesMask(const QString& name, const QString& mask);

// True when a member name may be written below a folder: relative, with
// forward slashes only, no ".", ".." or empty part, no part longer than a
// file name may be, no drive letter and no control characters.
bool IsSafeMemberName(const QString& name);

// Collects files and writes them as one archive.
class Packer {
public:
    explicit Packer(QString archive);

    // Adds a file under the given name inside the archive (the file's bare
    // name when empty).
    void AddFile(const QString& source, const QString& name = {});
    // Adds the plain files directly in the folder whose names match the mask,
    // under their bare names, in name order; the archive itself, links and
    // hidden files (ours are temporary) are skipped.
    // Returns how many files were added.
    int AddFolder(const QString& folder, const QString& mask);

    // Writes the archive. It is built under a temporary name in the same
    // folder and takes the archive's name only when complete. Packing no file
    // at all is a failure and writes nothing.
    Result Write();

private:
    struct Entry {
        QString source;
        QString name;
    };
    QString archive_;
    std::vector<Entry> entries_;
};

// Packs the files of the folder that match the mask into the archive.
Result PackFolder(const QString& archive, const QString& folder, const QString& mask);

// Lists the members of an archive.
Listing List(const QString& archive);

// Reads every member of the archive through, with the checks of Extract
// (declared sizes, checksums, the limits above), and writes nothing. The
// names of the members read, or why the archive is damaged.
Result Verify(const QString& archive);

// Unpacks the members whose names match the mask into the folder, replacing
// files of the same name (compared without regard to case; the existing
// spelling stays; of two members whose names differ only in case the later
// one is written). Members in subfolders land in the same subfolders below
// the folder. All or nothing: every member's place is settled first (a
// member that is a file where another needs a folder refuses the archive),
// the members are unpacked into a staging folder, new folders included, and
// only then moved into place; a failure on the way puts back what was
// there. An archive beyond the limits above, one that does not fit in the
// free space, and a member whose data runs past its declared size are
// refused. A refused archive writes nothing at all. Each file is on disk
// before it takes its place; without durable the caller sees to that (one
// sync of the whole disk after many files is far cheaper than one each).
Result Extract(const QString& archive, const QString& mask, const QString& folder, bool durable = true);

}  // namespace zipfile
