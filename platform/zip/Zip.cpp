#include "platform/zip/Zip.h"

#include "platform/dl/Bibliotheek.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>
#include <QUuid>
#include <zip.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <utility>

namespace zipfile {

namespace {

// ---- Masks ---------------------------------------------------------------

bool Glob(QStringView pattern, QStringView name) {
    // Iterative wildcard match with one point of return for the last "*".
    qsizetype p = 0, n = 0, starP = -1, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == u'?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == u'*') {
            starP = p++;
            starN = n;
        } else if (starP >= 0) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*') ++p;
    return p == pattern.size();
}

bool MatchesPattern(const QString& pattern, const QString& name) {
    if (pattern == u"*" || pattern == u"*.*") return true;
    if (Glob(pattern, name)) return true;
    // "Name.*" also takes a name without extension, as the DOS wildcards did.
    return pattern.endsWith(u".*") && !name.contains(u'.') && Glob(QStringView(pattern).chopped(2), name);
}

// ---- libzip helpers ------------------------------------------------------

// libzip (with libcrypto and libbz2 behind it) is opened when the first
// archive is opened or made, not at start-up.
struct ZipApi {
    QString fout;  // empty when every function was found
    decltype(&::zip_discard) discard = nullptr;
    decltype(&::zip_fclose) fclose = nullptr;
    decltype(&::zip_error_strerror) error_strerror = nullptr;
    decltype(&::zip_error_init_with_code) error_init_with_code = nullptr;
    decltype(&::zip_error_fini) error_fini = nullptr;
    decltype(&::zip_get_error) get_error = nullptr;
    decltype(&::zip_open) open = nullptr;
    decltype(&::zip_file_get_external_attributes) file_get_external_attributes = nullptr;
    decltype(&::zip_get_name) get_name = nullptr;
    decltype(&::zip_fopen_index) fopen_index = nullptr;
    decltype(&::zip_fread) fread = nullptr;
    decltype(&::zip_file_get_error) file_get_error = nullptr;
    decltype(&::zip_source_file) source_file = nullptr;
    decltype(&::zip_file_add) file_add = nullptr;
    decltype(&::zip_source_free) source_free = nullptr;
    decltype(&::zip_set_file_compression) set_file_compression = nullptr;
    decltype(&::zip_close) close = nullptr;
    decltype(&::zip_get_num_entries) get_num_entries = nullptr;
    decltype(&::zip_stat_index) stat_index = nullptr;
};

const ZipApi& Zip() {
    static const ZipApi api = [] {
        ZipApi a;
        dl::Bibliotheek lib("libzip.so.4");
        lib.Zoek("zip_discard", a.discard);
        lib.Zoek("zip_fclose", a.fclose);
        lib.Zoek("zip_error_strerror", a.error_strerror);
        lib.Zoek("zip_error_init_with_code", a.error_init_with_code);
        lib.Zoek("zip_error_fini", a.error_fini);
        lib.Zoek("zip_get_error", a.get_error);
        lib.Zoek("zip_open", a.open);
        lib.Zoek("zip_file_get_external_attributes", a.file_get_external_attributes);
        lib.Zoek("zip_get_name", a.get_name);
        lib.Zoek("zip_fopen_index", a.fopen_index);
        lib.Zoek("zip_fread", a.fread);
        lib.Zoek("zip_file_get_error", a.file_get_error);
        lib.Zoek("zip_source_file", a.source_file);
        lib.Zoek("zip_file_add", a.file_add);
        lib.Zoek("zip_source_free", a.source_free);
        lib.Zoek("zip_set_file_compression", a.set_file_compression);
        lib.Zoek("zip_close", a.close);
        lib.Zoek("zip_get_num_entries", a.get_num_entries);
        lib.Zoek("zip_stat_index", a.stat_index);
        a.fout = lib.Fout();
        return a;
    }();
    return api;
}

struct ArchiveCloser {
    void operator()(zip_t* za) const { Zip().discard(za); }
};
using ArchivePtr = std::unique_ptr<zip_t, ArchiveCloser>;

struct FileCloser {
    void operator()(zip_file_t* f) const { Zip().fclose(f); }
};
using MemberFilePtr = std::unique_ptr<zip_file_t, FileCloser>;

QString ErrorText(zip_error_t* error) { return QString::fromUtf8(Zip().error_strerror(error)); }

QString OpenErrorText(int code) {
    zip_error_t error;
    Zip().error_init_with_code(&error, code);
    QString text = ErrorText(&error);
    Zip().error_fini(&error);
    return text;
}

QString ArchiveErrorText(zip_t* za) { return ErrorText(Zip().get_error(za)); }

QString NativeName(const QString& path) { return QDir::toNativeSeparators(path); }

// Opens an archive for reading; on failure the error text names the archive.
ArchivePtr OpenForReading(const QString& archive, QString* error) {
    QFileInfo info(archive);
    if (!info.exists() || info.isDir()) {
        *error = "Archief niet gevonden: " + NativeName(archive);
        return nullptr;
    }
    if (const QString& ontbreekt = Zip().fout; !ontbreekt.isEmpty()) {
        *error = "Archief " + NativeName(archive) + " kan niet worden gelezen: " + ontbreekt;
        return nullptr;
    }
    int code = 0;
    zip_t* za = Zip().open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &code);
    if (!za) {
        *error = "Archief " + NativeName(archive) + " is beschadigd of geen zip-archief (" + OpenErrorText(code) + ")";
        return nullptr;
    }
    return ArchivePtr(za);
}

bool IsLinkMember(zip_t* za, zip_uint64_t index) {
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (Zip().file_get_external_attributes(za, index, 0, &opsys, &attributes) != 0) return false;
    switch (opsys) {
        case ZIP_OPSYS_UNIX:
        case ZIP_OPSYS_OS_X:
            return ((attributes >> 16) & S_IFMT) == S_IFLNK;
        case ZIP_OPSYS_DOS:
        case ZIP_OPSYS_WINDOWS_NTFS:
        case ZIP_OPSYS_VFAT:
            return (attributes & 0x400) != 0;  // reparse point
        default:
            return false;
    }
}

QString MemberName(zip_t* za, zip_uint64_t index) {
    const char* name = Zip().get_name(za, index, ZIP_FL_ENC_GUESS);
    return name ? QString::fromUtf8(name) : QString();
}

// ---- Files ---------------------------------------------------------------

bool SyncPath(const QString& path, int flags) {
    int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

bool RenameOver(const QString& from, const QString& to) {
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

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

// Reads one member through, handing its data to sink. Reads no further
// than the member's declared size: a member whose data runs past it, or
// stops short of it, or whose checksum fails, is damaged.
bool ReadMember(zip_t* za, zip_uint64_t index, const zip_stat_t& st,
                const std::function<bool(const char*, qint64, QString*)>& sink, QString* problem) {
    MemberFilePtr in(Zip().fopen_index(za, index, 0));
    if (!in) {
        *problem = ArchiveErrorText(za);
        return false;
    }
    char buffer[64 * 1024];
    zip_uint64_t total = 0;
    for (;;) {
        // One byte more than the rest of the declared size shows data that runs past it.
        const zip_uint64_t wanted = std::min<zip_uint64_t>(sizeof buffer, st.size - total + 1);
        const zip_int64_t n = Zip().fread(in.get(), buffer, wanted);
        if (n < 0) {
            *problem = ErrorText(Zip().file_get_error(in.get()));
            return false;
        }
        if (n == 0) break;
        total += zip_uint64_t(n);
        if (total > st.size) {
            *problem = "groter dan opgegeven";
            return false;
        }
        if (!sink(buffer, n, problem)) return false;
    }
    if (total != st.size) {
        *problem = "onvolledig";
        return false;
    }
    return true;
}

// Copies one member into a new file; with durable, on disk before it returns.
bool UnpackMember(zip_t* za, zip_uint64_t index, const zip_stat_t& st, const QString& path, bool durable, QString* problem) {
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        *problem = out.errorString();
        return false;
    }
    const auto write = [&out](const char* data, qint64 n, QString* why) {
        if (out.write(data, n) == n) return true;
        *why = out.errorString();
        return false;
    };
    if (!ReadMember(za, index, st, write, problem)) return false;
    if (!out.flush() || (durable && ::fsync(out.handle()) != 0)) {
        *problem = out.errorString();
        return false;
    }
    if (st.valid & ZIP_STAT_MTIME)
        out.setFileTime(QDateTime::fromSecsSinceEpoch(st.mtime), QFileDevice::FileModificationTime);
    return true;
}

// The member count that the archive's end record declares, read without
// opening the archive (opening reads every member's entry); -1 when there
// is no plain end record (a damaged archive, or one of the 64-bit format,
// which the full count after opening still catches).
qint64 DeclaredMemberCount(const QString& archive) {
    QFile file(archive);
    if (!file.open(QIODevice::ReadOnly)) return -1;
    const qint64 tail = std::min<qint64>(file.size(), 22 + 0xFFFF);  // the record and the longest comment
    if (tail < 22 || !file.seek(file.size() - tail)) return -1;
    const QByteArray bytes = file.read(tail);
    const qsizetype at = bytes.lastIndexOf(QByteArray("PK\5\6", 4));
    if (at < 0 || at + 22 > bytes.size()) return -1;
    const auto u16 = [&bytes](qsizetype i) { return qint64(uchar(bytes[i])) | (qint64(uchar(bytes[i + 1])) << 8); };
    const qint64 count = u16(at + 10);
    return count == 0xFFFF ? -1 : count;
}

qint64 FreeSpace(const QString& folder) {
    struct statvfs fs;
    if (::statvfs(QFile::encodeName(folder).constData(), &fs) != 0) return -1;
    return qint64(fs.f_bavail) * qint64(fs.f_frsize);
}

QString Bytes(qint64 n) { return QString::number(n) + " bytes"; }

// Room left free beside what an archive unpacks.
constexpr qint64 kFreeSpaceMargin = 16LL << 20;

}  // namespace

bool MatchesMask(const QString& name, const QString& mask) {
    const QStringList patterns = mask.split(u'|', Qt::SkipEmptyParts);
    for (const QString& raw : patterns) {
        const QString pattern = raw.trimmed();
        if (!pattern.isEmpty() && MatchesPattern(pattern.toCaseFolded(), name.toCaseFolded())) return true;
    }
    return false;
}

bool IsSafeMemberName(const QString& name) {
    if (name.isEmpty() || name.startsWith(u'/') || name.contains(u'\\')) return false;
    if (name.size() >= 2 && name[1] == u':' && name[0].isLetter()) return false;
    for (QChar c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) return false;
    const QStringList parts = name.split(u'/');
    for (const QString& part : parts)
        if (part.isEmpty() || part == u"." || part == u".." || part.toUtf8().size() > 255) return false;
    return true;
}

// ---- Packing -------------------------------------------------------------

Packer::Packer(QString archive) : archive_(std::move(archive)) {}

void Packer::AddFile(const QString& source, const QString& name) {
    entries_.push_back({source, name.isEmpty() ? QFileInfo(source).fileName() : name});
}

int Packer::AddFolder(const QString& folder, const QString& mask) {
    const QString self = QFileInfo(archive_).absoluteFilePath();
    QDir dir(folder);
    const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::System, QDir::Name | QDir::IgnoreCase);
    int added = 0;
    for (const QFileInfo& file : files) {
        if (file.isSymLink() || !file.isFile()) continue;
        if (file.absoluteFilePath() == self) continue;
        if (!MatchesMask(file.fileName(), mask)) continue;
        entries_.push_back({file.absoluteFilePath(), file.fileName()});
        ++added;
    }
    return added;
}

Result Packer::Write() {
    Result result;
    const QString shown = NativeName(archive_);
    if (entries_.empty()) {
        result.error = "Geen bestanden om in te pakken in " + shown;
        return result;
    }
    QStringList seen;
    for (const Entry& e : entries_) {
        if (!IsSafeMemberName(e.name)) {
            result.error = "Ongeldige naam " + e.name + " voor archief " + shown;
            return result;
        }
        if (seen.contains(e.name, Qt::CaseInsensitive)) {
            result.error = "Naam " + e.name + " staat twee keer in archief " + shown;
            return result;
        }
        seen << e.name;
        if (!QFileInfo(e.source).isFile()) {
            result.error = "Bestand " + NativeName(e.source) + " niet gevonden voor archief " + shown;
            return result;
        }
    }

    const QFileInfo target(archive_);
    if (target.isDir()) {
        result.error = "Archief " + shown + " is een map";
        return result;
    }
    const QString folder = target.absolutePath();
    const QString temp =
        folder + "/." + target.fileName() + u'.' + QUuid::createUuid().toString(QUuid::Id128).left(8) + ".tmp";
    auto fail = [&](const QString& why) {
        QFile::remove(temp);
        result.error = "Archief " + shown + " kon niet worden geschreven: " + why;
        return result;
    };

    if (const QString& ontbreekt = Zip().fout; !ontbreekt.isEmpty()) return fail(ontbreekt);
    int code = 0;
    ArchivePtr za(Zip().open(QFile::encodeName(temp).constData(), ZIP_CREATE | ZIP_EXCL, &code));
    if (!za) return fail(OpenErrorText(code));
    for (const Entry& e : entries_) {
        zip_source_t* src = Zip().source_file(za.get(), QFile::encodeName(e.source).constData(), 0, -1);
        if (!src) return fail(NativeName(e.source) + ": " + ArchiveErrorText(za.get()));
        const zip_int64_t index = Zip().file_add(za.get(), e.name.toUtf8().constData(), src, ZIP_FL_ENC_GUESS);
        if (index < 0) {
            Zip().source_free(src);
            return fail(e.name + ": " + ArchiveErrorText(za.get()));
        }
        // Pictures and archives are compressed already: stored as they are.
        if (MatchesMask(e.name, "*.jpg|*.jpeg|*.png|*.zip|*.bck|*.gz") &&
            Zip().set_file_compression(za.get(), zip_uint64_t(index), ZIP_CM_STORE, 0) != 0)
            return fail(e.name + ": " + ArchiveErrorText(za.get()));
    }
    if (Zip().close(za.get()) != 0) return fail(ArchiveErrorText(za.get()));
    za.release();  // closed

    if (!SyncPath(temp, O_RDONLY)) return fail("gegevens niet op schijf gezet");
    if (!RenameOver(temp, archive_)) return fail(QString::fromLocal8Bit(strerror(errno)));
    SyncPath(folder, O_RDONLY | O_DIRECTORY);

    result.ok = true;
    for (const Entry& e : entries_) result.names << e.name;
    return result;
}

Result PackFolder(const QString& archive, const QString& folder, const QString& mask) {
    Packer packer(archive);
    packer.AddFolder(folder, mask);
    return packer.Write();
}

// ---- Reading -------------------------------------------------------------

Listing List(const QString& archive) {
    Listing listing;
    ArchivePtr za = OpenForReading(archive, &listing.error);
    if (!za) return listing;
    const zip_int64_t count = Zip().get_num_entries(za.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        if (Zip().stat_index(za.get(), zip_uint64_t(i), ZIP_FL_ENC_GUESS, &st) != 0) {
            listing.error = "Archief " + NativeName(archive) + " is beschadigd (" + ArchiveErrorText(za.get()) + ")";
            listing.members.clear();
            return listing;
        }
        Member m;
        m.name = MemberName(za.get(), zip_uint64_t(i));
        m.size = (st.valid & ZIP_STAT_SIZE) ? qint64(st.size) : 0;
        if (st.valid & ZIP_STAT_MTIME) m.modified = QDateTime::fromSecsSinceEpoch(st.mtime);
        m.isFolder = m.name.endsWith(u'/');
        m.isLink = IsLinkMember(za.get(), zip_uint64_t(i));
        listing.members.push_back(std::move(m));
    }
    listing.ok = true;
    return listing;
}

namespace {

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
                            *error = "Map " + NativeName(info.filePath()) + " is een koppeling; " + name +
                                     " wordt niet uitgepakt uit " + shown_;
                            return false;
                        }
                        if (!last && !info.isDir()) {
                            *error = NativeName(info.filePath()) + " is geen map; " + name +
                                     " wordt niet uitgepakt uit " + shown_;
                            return false;
                        }
                        if (last && info.isDir() && !info.isSymLink()) {
                            *error = NativeName(info.filePath()) + " is een map; " + name +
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
    bool Replaces(const File& f) const { return f.topKey.isEmpty(); }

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

// Moves staged files and folders into the target one by one, keeping each
// file it replaces, so that a failure can put everything back.
class Swapper {
public:
    explicit Swapper(QString kept) : kept_(std::move(kept)) {}

    bool Move(const QString& staged, const QString& destination, bool replaces) {
        Step step{staged, destination, {}};
        if (replaces) {
            step.kept = kept_ + u'/' + QString::number(steps_.size());
            if (!RenameOver(destination, step.kept)) return false;
        }
        if (!RenameOver(staged, destination)) {
            if (!step.kept.isEmpty()) RenameOver(step.kept, destination);
            return false;
        }
        steps_.push_back(step);
        return true;
    }

    // Puts back what was there before, last move first.
    void Undo() {
        for (auto it = steps_.rbegin(); it != steps_.rend(); ++it) {
            RenameOver(it->destination, it->staged);
            if (!it->kept.isEmpty()) RenameOver(it->kept, it->destination);
        }
        steps_.clear();
    }

private:
    struct Step {
        QString staged;
        QString destination;
        QString kept;
    };
    QString kept_;
    std::vector<Step> steps_;
};

}  // namespace

Result Extract(const QString& archive, const QString& mask, const QString& folder, bool durable) {
    Result result;
    const QString shown = NativeName(archive);
    const QFileInfo folderInfo(folder);
    if (!folderInfo.isDir()) {
        result.error = "Map " + NativeName(folder) + " niet gevonden voor uitpakken van " + shown;
        return result;
    }
    const QString target = folderInfo.absoluteFilePath();
    auto refuse = [&](const QString& why) {
        result.ok = false;
        result.names.clear();
        result.error = why;
        return result;
    };
    auto tooMany = [&](qint64 count) {
        return refuse("Archief " + shown + " bevat te veel bestanden (" + QString::number(count) + "; ten hoogste " +
                      QString::number(kMaxMembers) + ")");
    };
    if (const qint64 declared = DeclaredMemberCount(archive); declared > kMaxMembers) return tooMany(declared);
    ArchivePtr za = OpenForReading(archive, &result.error);
    if (!za) return result;

    const zip_int64_t count = Zip().get_num_entries(za.get(), 0);
    if (count > kMaxMembers) return tooMany(count);

    // Choose the members and check every one of them, and where it lands,
    // before anything is written.
    struct Chosen {
        zip_uint64_t index;
        QString name;
        zip_stat_t st;
    };
    std::vector<Chosen> chosen;
    ExtractPlan plan(target, shown);
    qint64 total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = zip_uint64_t(i);
        const QString name = MemberName(za.get(), index);
        if (name.endsWith(u'/') || !MatchesMask(name, mask)) continue;
        if (!IsSafeMemberName(name)) return refuse("Archief " + shown + " bevat een onveilige naam: " + name);
        if (IsLinkMember(za.get(), index)) return refuse("Archief " + shown + " bevat een koppeling: " + name);
        zip_stat_t st;
        if (Zip().stat_index(za.get(), index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
            return refuse("Archief " + shown + " is beschadigd (" + ArchiveErrorText(za.get()) + ")");
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
            return refuse("Archief " + shown + " is versleuteld: " + name);
        if (st.size > zip_uint64_t(kMaxMemberSize))
            return refuse("Archief " + shown + " is te groot om uit te pakken: " + name + " (" + Bytes(qint64(std::min<zip_uint64_t>(st.size, INT64_MAX))) +
                          "; ten hoogste " + Bytes(kMaxMemberSize) + ")");
        total += qint64(st.size);
        if (total > kMaxTotalSize)
            return refuse("Archief " + shown + " is te groot om uit te pakken (meer dan " + Bytes(kMaxTotalSize) + ")");
        if (!plan.Add(chosen.size(), name, &result.error)) return refuse(result.error);
        chosen.push_back({index, name, st});
    }
    result.ok = true;
    if (chosen.empty()) return result;

    const qint64 free = FreeSpace(target);
    if (free >= 0 && free < total + kFreeSpaceMargin)
        return refuse("Te weinig vrije ruimte in " + NativeName(target) + " om " + shown + " uit te pakken (" +
                      Bytes(total) + " nodig)");

    // Unpack into a staging folder inside the target, new folders included,
    // so that a damaged member leaves every file of the target as it was.
    QTemporaryDir staging(target + "/.unzip-XXXXXX");
    const QString fresh = staging.path() + "/new";
    const QString kept = staging.path() + "/old";
    if (!staging.isValid() || !QDir().mkdir(fresh) || !QDir().mkdir(kept))
        return refuse("Map " + NativeName(target) + " is niet schrijfbaar; " + shown + " is niet uitgepakt");
    const std::vector<ExtractPlan::File> files = plan.Files();
    for (const ExtractPlan::File& f : files) {
        const Chosen& c = chosen[f.member];
        const QString path = fresh + f.path;
        QString problem;
        if (!QDir().mkpath(QFileInfo(path).path()))
            return refuse("Map " + NativeName(target) + " is niet schrijfbaar; " + shown + " is niet uitgepakt");
        if (!UnpackMember(za.get(), c.index, c.st, path, durable, &problem))
            return refuse("Archief " + shown + " is beschadigd: " + c.name + " (" + problem + ")");
    }

    // Move the new files, and the new folders whole, into place.
    Swapper swapper(kept);
    QSet<QString> moved;
    for (const ExtractPlan::File& f : files) {
        const QString part = plan.MovedPath(f);
        if (moved.contains(part)) continue;
        moved.insert(part);
        if (!swapper.Move(fresh + part, target + part, plan.Replaces(f))) {
            const QString why = QString::fromLocal8Bit(strerror(errno));
            swapper.Undo();
            return refuse(NativeName(target + part) + " kon niet worden vervangen uit " + shown + ": " + why);
        }
    }
    for (const Chosen& c : chosen) result.names << c.name;
    SyncPath(target, O_RDONLY | O_DIRECTORY);
    return result;
}

Result Verify(const QString& archive) {
    Result result;
    const QString shown = NativeName(archive);
    if (const qint64 declared = DeclaredMemberCount(archive); declared > kMaxMembers) {
        result.error = "Archief " + shown + " bevat te veel bestanden";
        return result;
    }
    ArchivePtr za = OpenForReading(archive, &result.error);
    if (!za) return result;
    const zip_int64_t count = Zip().get_num_entries(za.get(), 0);
    if (count > kMaxMembers) {
        result.error = "Archief " + shown + " bevat te veel bestanden";
        return result;
    }
    qint64 total = 0;
    const auto discard = [](const char*, qint64, QString*) { return true; };
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = zip_uint64_t(i);
        const QString name = MemberName(za.get(), index);
        if (name.endsWith(u'/')) continue;
        zip_stat_t st;
        QString problem;
        if (Zip().stat_index(za.get(), index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
            problem = ArchiveErrorText(za.get());
        else if (st.size > zip_uint64_t(kMaxMemberSize) || (total += qint64(st.size)) > kMaxTotalSize)
            problem = "te groot";
        if (problem.isEmpty() && ReadMember(za.get(), index, st, discard, &problem)) {
            result.names << name;
            continue;
        }
        result.names.clear();
        result.error = "Archief " + shown + " is beschadigd: " + name + " (" + problem + ")";
        return result;
    }
    result.ok = true;
    return result;
}

}  // namespace zipfile
