#include "platform/zip/Zip.h"

// Unpacking: the checks of an archive before anything is written, the plan
// of where each member lands, and the writing itself, into a staging folder
// (Staging.h) or straight into a work folder of the caller's own; and the
// read-back check (Verify).

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "platform/fs/Cause.h"
#include "platform/fs/PathText.h"
#include "platform/fs/PlainFile.h"
#include "platform/fs/SwapKinds.h"
#include "platform/fs/TempName.h"
#include "platform/fs/WorkNames.h"
#include "platform/zip/Layout.h"
#include "platform/zip/Staging.h"
#include "platform/zip/ZipLib.h"

namespace zipfile {

using namespace detail;

namespace {

// The entries of the folders met while planning an extraction, each read
// once: the case-folded name to the spelling on disk.
class FolderCache {
public:
    // The entry of the folder whose name equals the given one without regard
    // to case (the exact spelling first), or an empty text when there is none.
    QString Find(const QString& folder, const QString& name) {
        const QFileInfo exact(folder + u'/' + name);
        if (exact.exists() || exact.isSymLink()) return name;
        auto it = folders_.find(folder);
        if (it == folders_.end()) {
            QHash<QString, QString> entries;
            const QStringList names =
                QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            for (const QString& entry : names) entries.insert(entry.toCaseFolded(), entry);
            it = folders_.insert(folder, entries);
        }
        return it->value(name.toCaseFolded());
    }

private:
    QHash<QString, QHash<QString, QString>> folders_;
};

// What an extraction writes, settled before anything is written: the place
// of every member below the target folder and what is there now.
class ExtractPlan {
public:
    ExtractPlan(QString target, QString shown) : target_(std::move(target)), shown_(std::move(shown)) {}

    // Adds a file member. Each part of its name is resolved without regard to
    // case against the earlier members and the target folder; refuses a part
    // that must be a folder but is a file or a link (on disk or in the
    // archive) and a file that would replace a folder. A later member of the
    // same name replaces the earlier one.
    bool Add(size_t member, const QString& name, QString* error) {
        const QStringList parts = name.split(u'/');
        QString key;     // case-folded, relative
        QString actual;  // as it will be spelled, relative
        for (qsizetype i = 0; i < parts.size(); ++i) {
            const bool last = i == parts.size() - 1;
            key += u'/' + parts[i].toCaseFolded();
            auto it = nodes_.find(key);
            if (it == nodes_.end()) {
                Node node;
                const Node* parent = actual.isEmpty() ? nullptr : &nodes_[ParentKey(key)];
                const bool parentOnDisk = !parent || parent->onDisk;
                node.spelling = parts[i];
                if (parentOnDisk) {
                    const QString folder = target_ + actual;
                    const QString found = folders_.Find(folder, parts[i]);
                    if (!found.isEmpty()) {
                        node.spelling = found;
                        node.onDisk = true;
                        const QFileInfo info(folder + u'/' + found);
                        if (!last && info.isSymLink()) {
                            *error = "Map " + fs::Shown(info.filePath()) + " is een koppeling; " + name +
                                     " wordt niet uitgepakt uit " + shown_;
                            return false;
                        }
                        if (!last && !info.isDir()) {
                            *error = fs::Shown(info.filePath()) + " is geen map; " + name +
                                     " wordt niet uitgepakt uit " + shown_;
                            return false;
                        }
                        if (last && info.isDir() && !info.isSymLink()) {
                            *error = fs::Shown(info.filePath()) + " is een map; " + name +
                                     " wordt niet uitgepakt uit " + shown_;
                            return false;
                        }
                    }
                }
                node.folder = !last;
                node.member = last ? member : kNone;
                it = nodes_.insert(key, node);
            } else if (it->folder != !last) {
                *error = "Archief " + shown_ + " bevat " + name + " als bestand en als map";
                return false;
            } else if (last) {
                superseded_.insert(it->member);
                it->member = member;
            }
            actual += u'/' + it->spelling;
            if (!it->onDisk && top_.isEmpty()) top_ = key;
            if (last) files_.push_back({member, actual, std::exchange(top_, {})});
        }
        return true;
    }

    struct File {
        size_t member;
        QString path;    // relative, from "/"
        QString topKey;  // the first part not on disk yet (a new folder or the file), empty when replacing
    };
    // The files to write, in the order of the members; a member replaced by
    // a later one of the same name is left out.
    std::vector<File> Files() const {
        std::vector<File> files;
        for (const File& f : files_)
            if (!superseded_.contains(f.member)) files.push_back(f);
        return files;
    }
    // The part of a file's path to move into the target: its first new
    // folder, or the file itself.
    QString MovedPath(const File& f) const {
        if (f.topKey.isEmpty()) return f.path;
        const qsizetype depth = f.topKey.count(u'/');
        return f.path.section(u'/', 0, int(depth));
    }

private:
    static constexpr size_t kNone = size_t(-1);
    struct Node {
        QString spelling;
        bool folder = false;
        bool onDisk = false;
        size_t member = kNone;
    };
    static QString ParentKey(const QString& key) { return key.left(key.lastIndexOf(u'/')); }

    QString target_;
    QString shown_;
    FolderCache folders_;
    QHash<QString, Node> nodes_;
    std::vector<File> files_;
    QSet<size_t> superseded_;
    QString top_;
};

}  // namespace

namespace {

// The most that deflate can make of one packed byte is a little over 1032
// bytes (a match of 258 bytes in two bits, repeated); a member that declares
// more than that of its packed bytes lies about its size.
constexpr zip_uint64_t kDeflateMaxRatio = 1033;

// A member chosen to be read, with its entry.
struct Chosen {
    zip_uint64_t index;
    QString name;
    zip_stat_t st;
};

// What Survey found: the members chosen, their unpacked size together.
struct Survey {
    std::vector<Chosen> chosen;
    qint64 total = 0;
};

bool Refuse(Result& result, Fault fault, const QString& error, const QString& member = {}, const QString& why = {}) {
    result.ok = false;
    result.names.clear();
    result.fault = fault;
    result.error = error;
    result.member = member;
    result.why = why;
    return false;
}

// Opens the archive and checks, before a byte is unpacked, every member that
// `choose` takes: its entry, encryption, packing method and honest declared
// size; and that the members do not share their packed data (together they
// cannot hold more packed bytes than the archive has). The members chosen
// must also have names that stay below a folder, none of the program's work
// names, and no links. The one judge of an archive's names, for the check
// that reads it back as for every unpacking: what the check takes, an
// unpacking takes.
ArchivePtr SurveyArchive(const QString& archive, const std::function<bool(const QString&)>& choose, Result& result,
                         Survey& survey) {
    const QString shown = fs::Shown(archive);
    // No archive makes a folder under the name of the unpacking's own work
    // folders, nor of the program's other swaps (made known by the program).
    fs::KnowSwapKind(StagingKind());
    qint64 opened = 0;
    ArchivePtr za = OpenForReading(archive, &result.error, &result.fault, &result.why, &opened);
    if (!za) return nullptr;
    const zip_int64_t count = Zip().get_num_entries(za.get(), 0);
    if (!CountFits(archive, count, &result.error, &result.fault, &result.why)) return nullptr;

    const auto archiveSize = zip_uint64_t(opened);
    zip_uint64_t packed = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = zip_uint64_t(i);
        const QString name = MemberName(za.get(), index);
        zip_stat_t st;
        if (Zip().stat_index(za.get(), index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) ||
            !(st.valid & ZIP_STAT_COMP_SIZE)) {
            const QString why = ArchiveErrorText(za.get());
            Refuse(result, Fault::Damaged, "Archief " + shown + " is beschadigd (" + why + ")", name, why);
            return nullptr;
        }
        packed += st.comp_size;
        if (packed > archiveSize) {
            Refuse(result, Fault::Bomb, "Archief " + shown + " is geweigerd: " + SharedData() + " (een zip-bom)", name,
                   SharedData());
            return nullptr;
        }
        if (name.endsWith(u'/') || !choose(name)) continue;
        if (!IsSafeMemberName(name)) {
            Refuse(result, Fault::Unsafe, "Archief " + shown + " bevat een onveilige naam: " + ShownName(name) + u'.' + RepackAdvice(),
                   name);
            return nullptr;
        }
        // A folder of the archive under the name of a swap's work folder, at
        // any depth, would hand the settling of the folder it lands in a
        // plan the program never wrote.
        if (fs::NamesSwapWorkFolder(name)) {
            Refuse(result, Fault::Unsafe,
                   "Archief " + shown + " bevat een naam van een werkmap van het programma: " + name + u'.' + RepackAdvice(), name);
            return nullptr;
        }
        // Nor a work file of the program's (a note a start acts on).
        if (fs::NamesWorkFile(name)) {
            Refuse(result, Fault::Unsafe,
                   "Archief " + shown + " bevat een naam van een werkbestand van het programma: " + name + u'.' + RepackAdvice(),
                   name);
            return nullptr;
        }
        if (IsLinkMember(za.get(), index)) {
            Refuse(result, Fault::Unsafe, "Archief " + shown + " bevat een koppeling: " + name, name);
            return nullptr;
        }
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) {
            Refuse(result, Fault::Encrypted, "Archief " + shown + " is versleuteld: " + name, name);
            return nullptr;
        }
        // Every method the library unpacks is taken (bzip2 too, which other
        // zip tools pack with); each member is held to its declared size as
        // it comes out, whatever its method.
        const zip_uint16_t method = (st.valid & ZIP_STAT_COMP_METHOD) ? st.comp_method : ZIP_CM_DEFLATE;
        if (!Zip().compression_method_supported(method, 0)) {
            Refuse(result, Fault::Unsupported,
                   "Archief " + shown + " is ingepakt met " + MethodName(st.comp_method) +
                       ", een methode die hier niet kan worden uitgepakt: " + name,
                   name);
            result.method = MethodName(st.comp_method);
            return nullptr;
        }
        // Store and deflate bound what a packed byte can make; bzip2 does
        // not (a long run packs to almost nothing).
        const bool impossible = (method == ZIP_CM_STORE && st.size > st.comp_size) ||
                                (method == ZIP_CM_DEFLATE && st.size / kDeflateMaxRatio > st.comp_size);
        if (impossible) {
            const QString why = name + " zegt " + Bytes(qint64(std::min<zip_uint64_t>(st.size, INT64_MAX))) +
                                " te bevatten in " + Bytes(qint64(st.comp_size));
            Refuse(result, Fault::Bomb, "Archief " + shown + " is geweigerd: " + why + " (een zip-bom)", name, why);
            return nullptr;
        }
        survey.total = qint64(std::min<zip_uint64_t>(zip_uint64_t(survey.total) + st.size, INT64_MAX / 2));
        survey.chosen.push_back({index, name, st});
    }
    return za;
}

// Refuses (NoSpace) when the members and the margin do not fit in the free
// space of the folder.
bool RoomFor(const QString& folder, qint64 total, const FreeSpaceMargin& margin, const QString& shown, Result& result) {
    const qint64 free = FreeSpace(folder);
    if (free < 0 || free >= total + margin.bytes) return true;
    QString why = Bytes(total) + " nodig; " + Bytes(free) + " vrij in " + fs::Shown(folder);
    if (margin.bytes > 0) why += ", en er moeten " + Bytes(margin.bytes) + " vrij blijven " + QString::fromUtf8(margin.why);
    return Refuse(result, Fault::NoSpace, "Te weinig vrije ruimte om " + shown + " uit te pakken (" + why + ")", {}, why);
}

}  // namespace

namespace {

// True when the member's bytes equal the file's; reads the member through
// with every check, and the file (opened once, as a file of a folder others
// can write: fs::PlainFile) no further than where they differ.
bool SameAsFile(zip_t* za, const Chosen& c, const QString& path, bool* same, QString* problem, Fault* fault,
                const HeadJudge& judge) {
    *same = false;
    const fs::PlainFile file(path);
    if (!file.IsOpen() || file.Size() != qint64(c.st.size)) return true;
    bool equal = true;
    qint64 at = 0;
    const auto compare = [&](const char* data, qint64 n, QString*) {
        if (!equal) return true;
        const QByteArray bytes = file.ReadAt(at, n);
        equal = bytes.size() == n && std::memcmp(bytes.constData(), data, size_t(n)) == 0;
        at += n;
        return true;
    };
    if (!ReadMember(za, c.index, c.st, compare, problem, fault, judge, c.name)) return false;
    *same = equal;
    return true;
}

// The message of a member that could not be read: the judge's own words
// when it refused the member.
// Puts every file written below the folder on the disk at once: the sync
// of its whole disk, one call for an unpacking of any number of members
// (a sync a file made many small members cost a disk write each). False
// with the cause when it failed.
bool SyncDisk(const QString& folder, QString* why) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || ::syncfs(fd) != 0) {
        *why = fs::Cause(errno);
        if (fd >= 0) ::close(fd);
        return false;
    }
    ::close(fd);
    return true;
}

bool RefuseMember(Result& result, Fault fault, const QString& shown, const Chosen& c, const QString& problem) {
    if (fault == Fault::Refused) return Refuse(result, fault, problem, c.name, problem);
    return Refuse(result, fault, "Archief " + shown + " is beschadigd: " + c.name + " (" + problem + ")", c.name,
                  c.name + " (" + problem + ")");
}

Result Unpack(const QString& archive, const QString& mask, const QString& folder, bool durable, bool staged,
              const std::function<QString(const QString&)>& existing = {}, const HeadJudge& judge = {},
              const FreeSpaceMargin& margin = kFreeSpaceMargin, const std::function<void(const QString&)>& written = {}) {
    Result result;
    const QString shown = fs::Shown(archive);
    const QFileInfo folderInfo(folder);
    if (!folderInfo.isDir()) {
        Refuse(result, Fault::Write, "Map " + fs::Shown(folder) + " niet gevonden voor uitpakken van " + shown);
        return result;
    }
    const QString target = folderInfo.absoluteFilePath();

    // Choose the members and check every one of them, and where it lands,
    // before anything is written.
    Survey survey;
    ArchivePtr za = SurveyArchive(archive, [&mask](const QString& name) { return MatchesMask(name, mask); }, result, survey);
    if (!za) return result;
    ExtractPlan plan(target, shown);
    for (size_t i = 0; i < survey.chosen.size(); ++i)
        if (!plan.Add(i, survey.chosen[i].name, &result.error)) {
            Refuse(result, Fault::Unsafe, result.error, survey.chosen[i].name);
            return result;
        }
    result.ok = true;
    if (survey.chosen.empty()) return result;
    if (!RoomFor(target, survey.total, margin, shown, result)) return result;

    const std::vector<ExtractPlan::File> files = plan.Files();
    const QString notWritable = "Map " + fs::Shown(target) + " is niet schrijfbaar; " + shown + " is niet uitgepakt";
    // A staged unpacking puts its files on the disk all at once, before the
    // first takes its place (SyncDisk); a work folder's are the caller's.
    const auto unpack = [&](const ExtractPlan::File& f, const QString& path) {
        const Chosen& c = survey.chosen[f.member];
        QString problem;
        Fault fault = Fault::Damaged;
        if (!QDir().mkpath(QFileInfo(path).path())) return Refuse(result, Fault::Write, notWritable);
        QByteArray digest;
        if (UnpackMember(za.get(), c.index, c.st, path, durable && !staged, &problem, &fault, judge, c.name, &digest)) {
            result.digests.insert(c.name, digest);
            return true;
        }
        if (fault == Fault::Write)
            return Refuse(result, fault, fs::Shown(path) + " kon niet worden geschreven uit " + shown + ": " + problem,
                          c.name, c.name + " (" + problem + ")");
        return RefuseMember(result, fault, shown, c, problem);
    };
    if (!staged) {
        // A work folder of the caller's own: each member straight to its place.
        for (const ExtractPlan::File& f : files) {
            const Chosen& c = survey.chosen[f.member];
            if (const QString old = existing ? existing(c.name) : QString(); !old.isEmpty()) {
                bool same = false;
                QString problem;
                Fault fault = Fault::Damaged;
                if (!SameAsFile(za.get(), c, old, &same, &problem, &fault, judge)) {
                    RefuseMember(result, fault, shown, c, problem);
                    return result;
                }
                if (same) {
                    result.same << c.name;
                    continue;
                }
            }
            if (!unpack(f, target + f.path)) return result;
            if (written) written(c.name);
        }
        for (const Chosen& c : survey.chosen) result.names << c.name;
        return result;
    }

    // Unpack into a staging folder inside the target, new folders included,
    // so that a damaged member leaves every file of the target as it was.
    Staging staging(target);
    if (!staging.IsValid()) {
        Refuse(result, Fault::Write, notWritable + " (" + staging.Error() + ")");
        return result;
    }
    for (const ExtractPlan::File& f : files) {
        if (!unpack(f, staging.Fresh() + f.path)) return result;
        staging.Digested(f.path, result.digests.value(survey.chosen[f.member].name));
    }
    if (QString why; durable && !SyncDisk(staging.Fresh(), &why)) {
        Refuse(result, Fault::Write, "De uitgepakte bestanden van " + shown + " konden niet op de schijf worden gezet in " +
                                         fs::Shown(target) + ": " + why);
        return result;
    }

    // Move the new files, and the new folders whole, into place.
    QStringList moves;
    QSet<QString> parts;
    for (const ExtractPlan::File& f : files)
        if (const QString part = plan.MovedPath(f); !parts.contains(part)) {
            parts.insert(part);
            moves << part;
        }
    if (QString why; !staging.Swap(moves, shown, &why)) {
        Refuse(result, Fault::Write, why);
        return result;
    }
    for (const Chosen& c : survey.chosen) result.names << c.name;
    return result;
}

}  // namespace

Result Extract(const QString& archive, const QString& mask, const QString& folder, bool durable) {
    return Unpack(archive, mask, folder, durable, true);
}

Result ExtractIntoWorkFolder(const QString& archive, const QString& mask, const QString& folder,
                             const std::function<QString(const QString&)>& existing, const HeadJudge& judge,
                             const FreeSpaceMargin& margin, const std::function<void(const QString&)>& written) {
    if (!QDir(folder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        Result result;
        Refuse(result, Fault::Write, "Map " + fs::Shown(folder) + " is niet leeg; " + fs::Shown(archive) + " is niet uitgepakt");
        return result;
    }
    return Unpack(archive, mask, folder, false, false, existing, judge, margin, written);
}

Result Verify(const QString& archive, const QString& copyMask, const QString& copyFolder, const HeadJudge& judge,
              const FreeSpaceMargin& margin) {
    Result result;
    const QString shown = fs::Shown(archive);
    Survey survey;
    ArchivePtr za = SurveyArchive(archive, [](const QString&) { return true; }, result, survey);
    if (!za) return result;
    // The members to copy: plain names only, each once.
    const auto copied = [&](const QString& name) {
        return !copyMask.isEmpty() && !name.contains(u'/') && IsSafeMemberName(name) && MatchesMask(name, copyMask);
    };
    qint64 copyTotal = 0;
    QSet<QString> copyNames;
    for (const Chosen& c : survey.chosen)
        if (copied(c.name)) {
            if (copyNames.contains(c.name.toCaseFolded())) {
                Refuse(result, Fault::Unsafe, "Naam " + c.name + " staat twee keer in archief " + shown, c.name);
                return result;
            }
            copyNames.insert(c.name.toCaseFolded());
            copyTotal += qint64(c.st.size);
        }
    if (copyTotal > 0 && !RoomFor(copyFolder, copyTotal, margin, shown, result)) return result;

    const auto discard = [](const char*, qint64, QString*) { return true; };
    for (const Chosen& c : survey.chosen) {
        QString problem;
        Fault fault = Fault::Damaged;
        const bool ok = copied(c.name) ? UnpackMember(za.get(), c.index, c.st, QDir(copyFolder).filePath(c.name), false,
                                                      &problem, &fault, judge, c.name)
                                       : ReadMember(za.get(), c.index, c.st, discard, &problem, &fault, judge, c.name);
        if (!ok) {
            RefuseMember(result, fault, shown, c, problem);
            return result;
        }
        result.names << c.name;
    }
    result.ok = true;
    return result;
}

}  // namespace zipfile
