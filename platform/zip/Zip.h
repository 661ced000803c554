#pragma once

// Zip archives: packing files into an archive, listing an archive and
// unpacking chosen members into a folder. Backups, the empty-table archive,
// the season results archive and the competition entries all go through here.
//
// Unpacking takes only what was asked for and never writes outside the
// target folder: a member with an absolute name, "..", a backslash, a drive
// letter or a link refuses the whole job. A damaged archive unpacks nothing;
// an archive is damaged too when a member's local header names it otherwise
// than the central directory does (tools that unpack by the one and by the
// other would make different files of it).
// Writing an archive is atomic: a failure leaves no half archive, and an
// earlier archive of the same name stays as it was.

#include <QByteArrayView>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "platform/fs/FileCount.h"

namespace fs {
class PlainFile;
class ReplacementFile;
}

namespace zipfile {

// What an archive may hold. The caps fit what the program itself writes:
// its own backup of any loft the tables can hold must read back and unpack.
// So no member or total size is fixed; what is checked, before anything is
// written, is that the declared sizes are honest as far as the packing
// method allows (a stored or deflated member cannot declare more than its
// packed bytes can make; bzip2 has no such bound) and members cannot share
// their packed data, and that they fit in the free space of the target with
// a margin to spare (below); while unpacking, a member of any method that runs
// past its declared size is refused at its first byte past it. A caller may
// also judge a member by its first bytes before any of it is written (see
// HeadJudge). The number of members is capped by the one cap on the files
// of any job (fs::kMaxFiles), which the restore's swap takes too.
inline constexpr qint64 kMaxMembers = fs::kMaxFiles;

// Why an archive could not be read, checked or unpacked.
enum class Fault {
    None,
    Missing,      // no such file
    NotZip,       // not a zip archive at all
    Truncated,    // a zip archive whose end is missing (cut off while written or copied)
    Damaged,      // a member's data or checksum is wrong, or the archive contradicts itself
    Encrypted,    // a member is protected by a password
    Unsupported,  // a member is packed with a method this library cannot unpack (see method)
    Bomb,         // sizes that cannot be true: a member that unpacks beyond its declared size,
                  // declares more than its packed bytes can hold, or shares its data with others
    TooMany,      // more members than kMaxMembers
    NoSpace,      // the declared sizes and the margin do not fit in the free space of the target
    Unsafe,       // a name that leaves the folder, a link, a file where a folder must be
    Write,        // the target or the archive could not be written, or a member's source read
    Refused,      // the caller's HeadJudge refused a member by its first bytes (error is its message)
};

// Room left free on the target's disk beside what an archive unpacks, so
// that an unpacking never brings the disk to full, and what it is kept for
// (told when an archive does not fit: "... bytes vrij blijven " + why).
struct FreeSpaceMargin {
    qint64 bytes;
    const char* why;
};
// What every unpacking leaves free.
inline constexpr FreeSpaceMargin kFreeSpaceMargin{16LL << 20, "zodat de schijf niet vol raakt"};
// What a restore leaves free: beside the files it unpacks it writes an
// archive of the files they replace.
inline constexpr FreeSpaceMargin kRestoreFreeSpaceMargin{
    256LL << 20, "voor het archief van de huidige bestanden dat het terugzetten maakt"};

// A judgement of a member by its first bytes.
enum class Judgement {
    Good,  // take the member; its bytes are not shown again
    Bad,   // refuse the archive at once, before this part of the member is written
    More,  // show more of the member before deciding
};

// A caller's judge of a member by its first bytes: called as the member's
// bytes come out, before any of them is written, with all of the member's
// bytes so far (at least the first block of it, or the whole member when it
// is shorter) and its declared size. It is called again as more comes out
// while it answers More, up to kJudgedHead bytes or the whole member. An
// answer of More for the whole member leaves it to the caller's later
// checks; at kJudgedHead bytes of a longer member it refuses the member
// (Refused), with *why when the judge gave it. On Bad, *why is the whole
// message the caller wants shown (Result::error).
using HeadJudge =
    std::function<Judgement(const QString& member, QByteArrayView head, qint64 declaredSize, QString* why)>;
inline constexpr qint64 kJudgedHead = 4LL << 20;

// The outcome of packing or unpacking.
struct Result {
    bool ok = false;
    QStringList names;  // members packed, or files unpacked (their names inside the archive), in order
    QString error;      // why it failed, naming the archive; empty when ok
    Fault fault = Fault::None;
    QString member;     // the member the fault lies in, when it lies in one
    QString method;     // the packing method's name, for Unsupported
    QString why;        // the fault in a few words, without the archive's name
    QStringList same;   // ExtractIntoWorkFolder: members not written, the same as the files they replace
    // Extract, ExtractIntoWorkFolder: the digest of each file written
    // (fs::ContentDigest), made as it was written, by its member's name.
    QHash<QString, QByteArray> digests;
    int Count() const { return int(names.size()); }
    explicit operator bool() const { return ok; }
};

struct Member {
    QString name;       // as stored, folders end in "/"
    qint64 size = 0;    // unpacked size in bytes
    QDateTime modified;
    bool isFolder = false;
    bool isLink = false;
    QString comment;    // the member's own comment ("" when none)
};

struct Listing {
    bool ok = false;
    std::vector<Member> members;
    // The moment the archive was written, as the packing below notes it in
    // the archive's comment (in UTC); invalid for an archive without that
    // note (another program's, or one of an earlier build).
    QDateTime written;
    QString error;
    Fault fault = Fault::None;
    QString why;  // the fault in a few words, without the archive's name
};

// True when the name matches one of the patterns of the mask, joined by "|"
// ("*.db|*.xg?|Settings.cfg"). Case does not matter; "*" and "?" are the
// wildcards, "*" and "*.*" match every name, and "Name.*" also matches "Name".
bool MatchesMask(const QString& name, const QString& mask);

// True when a member name may be written below a folder: relative, with
// forward slashes only, no ".", ".." or empty part, no part longer than a
// file name may be, no drive letter and no control characters.
bool IsSafeMemberName(const QString& name);

// A name with its control characters (a NUL byte among them) shown by their
// codes, "<0>", so that the user can find the file it names.
QString ShownName(const QString& name);

// A name by its bytes (a file's name as the folder holds it, a member's
// as stored): UTF-8 where it is, each byte of a sequence that is none and
// each control character shown by its code ("Duiv<130>.jpg").
QString ShownStoredName(QByteArrayView stored);

// What the user can do about names an archive may not hold (that many), a
// sentence after the refusal that names them: " Pak de bestanden opnieuw
// in zonder deze naam, ...".
QString RepackAdvice(qsizetype names = 1);

// A member's bytes that the caller gives while the archive is written,
// streamed: read in order from the first, in pieces, between Open and
// Close, and never whole in memory. The packer opens one source at a time,
// when it comes to its member, and closes it before the next.
class MemberSource {
public:
    virtual ~MemberSource() = default;
    // Before the first byte: the member's size as it stands now, or -1 with
    // the whole message in *why (naming what could not be read).
    virtual qint64 Open(QString* why) = 0;
    // The next at most `n` bytes into `into`: how many, 0 at the end, or -1
    // with the whole message in *why.
    virtual qint64 Read(char* into, qint64 n, QString* why) = 0;
    // After the last byte, or when the packing stops; not after an Open
    // that failed.
    virtual void Close() = 0;
    // The member's time.
    virtual QDateTime Modified() const = 0;
};

// Collects files and writes them as one archive.
class Packer {
public:
    explicit Packer(QString archive);

    // Adds a file under the given name inside the archive (the file's bare
    // name when empty). It is opened when the packer comes to it, as a file
    // from a folder others can write (fs::PlainFile: no link followed, no
    // waiting, a regular file only), and read through that descriptor; one
    // that is no such file then fails the archive, naming it
    // (UnreadableMember).
    void AddFile(const QString& source, const QString& name = {});
    // Adds the file the caller opened already (an open, regular fs::PlainFile,
    // held until it is packed) under `name`; `source` names it in messages.
    void AddOpenFile(std::shared_ptr<fs::PlainFile> file, const QString& source, const QString& name);
    // Adds a member whose bytes the source gives while the archive is
    // written. A source that fails fails the archive with its message
    // (Result::error, Fault::Write, Result::member its name). A comment,
    // when given, is the member's own (zip tools show it; List reads it).
    void AddSource(std::shared_ptr<MemberSource> source, const QString& name, const QString& comment = {});
    // Adds the plain files directly in the folder whose names match the mask,
    // under their bare names, in name order; the archive itself, links and
    // hidden files (ours are temporary) are skipped.
    // Returns how many files were added.
    int AddFolder(const QString& folder, const QString& mask);

    // How hard deflate works, 1 (fastest) to 9 (smallest); 6 unless set,
    // as the zip tools do.
    void SetLevel(int level) { level_ = level; }

    // Writes the archive. It is built under a temporary name in the same
    // folder and takes the archive's name only when complete. Packing no file
    // at all is a failure and writes nothing. Every archive notes the moment
    // it is written (Clock::NowUtc) in its comment, "Gemaakt door Veldrinax
    // op " and the moment in ISO 8601, in UTC; List reads it back.
    Result Write();
    // Writes the archive into the caller's replacement of it (which the
    // caller checks and commits, or discards); nothing else is written.
    Result WriteInto(fs::ReplacementFile& file);
    // Writes the archive into the open, empty file `fd` (read and written at
    // its offsets, not its path); its name in messages is the archive's.
    Result WriteTo(int fd);

private:
    struct Entry {
        QString source;
        QString name;
        std::shared_ptr<MemberSource> from;  // instead of the file `source`
        QString comment;
    };
    QString archive_;
    std::vector<Entry> entries_;
    int level_ = 6;
};

// Why a file to be packed could not be opened (fs::PlainFile's failure),
// naming it: "…/Pluvak9.cfg is geen gewoon bestand (een FIFO, …)".
QString UnreadableMember(const QString& path, int failure);

// Packs the files of the folder that match the mask into the archive.
Result PackFolder(const QString& archive, const QString& folder, const QString& mask);

// Lists the members of an archive.
Listing List(const QString& archive);

// Whether the open file is an archive this program wrote whole: it begins
// as an archive does and the comment that ends it notes the moment it was
// written, as Packer notes it. Only its first and last bytes are read,
// through the descriptor.
bool WrittenByThisProgram(int fd);

// Reads every member of the archive through, with the checks of Extract
// (honest declared sizes, checksums, the member cap, and the same judgement
// of the members' names: what Verify takes, Extract takes), and writes nothing;
// except that the members whose plain names match copyMask are also written
// as files into copyFolder in the same pass (a check that needs them on
// disk reads the archive once). The names of the members read, or why the
// archive is damaged.
// A judge, when given, sees every member first (see HeadJudge).
// The copies leave the margin free on copyFolder's disk.
Result Verify(const QString& archive, const QString& copyMask = {}, const QString& copyFolder = {},
              const HeadJudge& judge = {}, const FreeSpaceMargin& margin = kFreeSpaceMargin);

// Unpacks the members whose names match the mask into the folder, replacing
// files of the same name (compared without regard to case; the existing
// spelling stays; of two members whose names differ only in case the later
// one is written). Members in subfolders land in the same subfolders below
// the folder. All or nothing: every member's place is settled first (a
// member that is a file where another needs a folder refuses the archive),
// the members are unpacked into a staging folder, new folders included, and
// only then moved into place; a failure on the way puts back what was
// there, and the next start's settling (Staging.h) finishes an unpacking
// that was cut off once its plan stood, and puts it back when it cannot. An archive beyond the limits above, one that does not fit in the
// free space, and a member whose data runs past its declared size are
// refused. A refused archive writes nothing at all. Each file is on disk
// before it takes its place: with durable the unpacking syncs its disk once
// after the last member is written (far cheaper than a sync a file);
// without it the caller sees to that.
Result Extract(const QString& archive, const QString& mask, const QString& folder, bool durable = true);

// Extract into an empty work folder of the caller's own, where nothing is
// replaced: with the same checks before anything is written, but each
// member is written straight to its place and nothing is synced (the caller
// syncs before it relies on the files). On a failure what was written
// stays, for the caller to remove with the folder. When `existing` names a
// file for a member (the file the member is to replace), a member whose
// bytes equal that file's is read through all the same but not written; it
// is listed in `same`.
// A judge, when given, sees every member chosen first (see HeadJudge).
// The unpacked members leave the margin free on the folder's disk.
// `written`, when given, is told each member's name as soon as the member
// is whole in its place, so that the caller may begin its work on it while
// the rest is unpacked.
Result ExtractIntoWorkFolder(const QString& archive, const QString& mask, const QString& folder,
                             const std::function<QString(const QString& member)>& existing = {},
                             const HeadJudge& judge = {}, const FreeSpaceMargin& margin = kFreeSpaceMargin,
                             const std::function<void(const QString& member)>& written = {});

// For tests: the free space that Extract sees in a folder (bytes), in place
// of the disk's; nullptr gives the disk's own back.
void SetFreeSpaceProbe(qint64 (*probe)(const QString& folder));

// The name of a zip packing method ("Deflate", "LZMA", "PPMd", ...).
QString MethodName(int method);

}  // namespace zipfile
