#include "platform/zip/Zip.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUuid>
#include <zip.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

#include "platform/fs/FindName.h"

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

struct ArchiveCloser {
    void operator()(zip_t* za) const { zip_discard(za); }
};
using ArchivePtr = std::unique_ptr<zip_t, ArchiveCloser>;

struct FileCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};
using MemberFilePtr = std::unique_ptr<zip_file_t, FileCloser>;

QString ErrorText(zip_error_t* error) { return QString::fromUtf8(zip_error_strerror(error)); }

QString OpenErrorText(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    QString text = ErrorText(&error);
    zip_error_fini(&error);
    return text;
}

QString ArchiveErrorText(zip_t* za) { return ErrorText(zip_get_error(za)); }

QString NativeName(const QString& path) { return QDir::toNativeSeparators(path); }

// Opens an archive for reading; on failure the error text names the archive.
ArchivePtr OpenForReading(const QString& archive, QString* error) {
    QFileInfo info(archive);
    if (!info.exists() || info.isDir()) {
        *error = "Archief niet gevonden: " + NativeName(archive);
        return nullptr;
    }
    int code = 0;
    zip_t* za = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &code);
    if (!za) {
        *error = "Archief " + NativeName(archive) + " is beschadigd of geen zip-archief (" + OpenErrorText(code) + ")";
        return nullptr;
    }
    return ArchivePtr(za);
}

bool IsLinkMember(zip_t* za, zip_uint64_t index) {
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(za, index, 0, &opsys, &attributes) != 0) return false;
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
    const char* name = zip_get_name(za, index, ZIP_FL_ENC_GUESS);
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

// The entry of the folder whose name equals the given one without regard to
// case (the exact spelling first), or the given name when there is none.
QString FindInFolder(const QString& folder, const QString& name, bool* exists) {
    const QString found = fs::FindName(folder, name, fs::Entries::All);
    *exists = !found.isEmpty();
    return *exists ? found : name;
}

// Where a member lands below the folder: each part resolved without regard
// to case; missing subfolders are made. Refuses a part that is a link or
// that is not what it should be, so nothing can lead outside the folder.
bool ResolveDestination(const QString& folder, const QString& member, QString* destination, QString* error) {
    const QStringList parts = member.split(u'/');
    QString current = folder;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        bool exists = false;
        const QString part = FindInFolder(current, parts[i], &exists);
        const QString path = current + u'/' + part;
        const QFileInfo info(path);
        const bool last = i == parts.size() - 1;
        if (exists && info.isSymLink() && !last) {
            *error = "Map " + NativeName(path) + " is een koppeling; " + member + " wordt niet uitgepakt";
            return false;
        }
        if (last) {
            if (exists && info.isDir() && !info.isSymLink()) {
                *error = NativeName(path) + " is een map; " + member + " wordt niet uitgepakt";
                return false;
            }
            *destination = path;
            return true;
        }
        if (!exists && !QDir(current).mkdir(part)) {
            *error = "Map " + NativeName(path) + " kon niet worden gemaakt";
            return false;
        }
        if (exists && !info.isDir()) {
            *error = NativeName(path) + " is geen map; " + member + " wordt niet uitgepakt";
            return false;
        }
        current = path;
    }
    return false;
}

// Copies one member into a file; checks size and checksum.
bool UnpackMember(zip_t* za, zip_uint64_t index, const zip_stat_t& st, const QString& path, QString* problem) {
    MemberFilePtr in(zip_fopen_index(za, index, 0));
    if (!in) {
        *problem = ArchiveErrorText(za);
        return false;
    }
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        *problem = out.errorString();
        return false;
    }
    char buffer[64 * 1024];
    qint64 total = 0;
    for (;;) {
        zip_int64_t n = zip_fread(in.get(), buffer, sizeof buffer);
        if (n < 0) {
            *problem = ErrorText(zip_file_get_error(in.get()));
            return false;
        }
        if (n == 0) break;
        if (out.write(buffer, n) != n) {
            *problem = out.errorString();
            return false;
        }
        total += n;
    }
    if ((st.valid & ZIP_STAT_SIZE) && zip_uint64_t(total) != st.size) {
        *problem = "onvolledig";
        return false;
    }
    if (!out.flush() || ::fsync(out.handle()) != 0) {
        *problem = out.errorString();
        return false;
    }
    if (st.valid & ZIP_STAT_MTIME)
        out.setFileTime(QDateTime::fromSecsSinceEpoch(st.mtime), QFileDevice::FileModificationTime);
    return true;
}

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

    int code = 0;
    ArchivePtr za(zip_open(QFile::encodeName(temp).constData(), ZIP_CREATE | ZIP_EXCL, &code));
    if (!za) return fail(OpenErrorText(code));
    for (const Entry& e : entries_) {
        zip_source_t* src = zip_source_file(za.get(), QFile::encodeName(e.source).constData(), 0, -1);
        if (!src) return fail(NativeName(e.source) + ": " + ArchiveErrorText(za.get()));
        if (zip_file_add(za.get(), e.name.toUtf8().constData(), src, ZIP_FL_ENC_GUESS) < 0) {
            zip_source_free(src);
            return fail(e.name + ": " + ArchiveErrorText(za.get()));
        }
    }
    if (zip_close(za.get()) != 0) return fail(ArchiveErrorText(za.get()));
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
    const zip_int64_t count = zip_get_num_entries(za.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        if (zip_stat_index(za.get(), zip_uint64_t(i), ZIP_FL_ENC_GUESS, &st) != 0) {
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

Result Extract(const QString& archive, const QString& mask, const QString& folder) {
    Result result;
    const QString shown = NativeName(archive);
    const QFileInfo folderInfo(folder);
    if (!folderInfo.isDir()) {
        result.error = "Map " + NativeName(folder) + " niet gevonden voor uitpakken van " + shown;
        return result;
    }
    const QString target = folderInfo.absoluteFilePath();
    ArchivePtr za = OpenForReading(archive, &result.error);
    if (!za) return result;

    // Choose the members and check every one of them before anything is written.
    struct Chosen {
        zip_uint64_t index;
        QString name;
        zip_stat_t st;
    };
    std::vector<Chosen> chosen;
    const zip_int64_t count = zip_get_num_entries(za.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = zip_uint64_t(i);
        const QString name = MemberName(za.get(), index);
        if (name.endsWith(u'/') || !MatchesMask(name, mask)) continue;
        if (!IsSafeMemberName(name)) {
            result.error = "Archief " + shown + " bevat een onveilige naam: " + name;
            return result;
        }
        if (IsLinkMember(za.get(), index)) {
            result.error = "Archief " + shown + " bevat een koppeling: " + name;
            return result;
        }
        zip_stat_t st;
        if (zip_stat_index(za.get(), index, 0, &st) != 0) {
            result.error = "Archief " + shown + " is beschadigd (" + ArchiveErrorText(za.get()) + ")";
            return result;
        }
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) {
            result.error = "Archief " + shown + " is versleuteld: " + name;
            return result;
        }
        chosen.push_back({index, name, st});
    }
    result.ok = true;
    if (chosen.empty()) return result;

    // Unpack into a staging folder inside the target, so that a damaged
    // member leaves every file of the target as it was.
    QTemporaryDir staging(target + "/.unzip-XXXXXX");
    if (!staging.isValid()) {
        result.ok = false;
        result.error = "Map " + NativeName(target) + " is niet schrijfbaar; " + shown + " is niet uitgepakt";
        return result;
    }
    std::vector<QString> staged;
    for (size_t i = 0; i < chosen.size(); ++i) {
        const QString path = staging.path() + u'/' + QString::number(i);
        QString problem;
        if (!UnpackMember(za.get(), chosen[i].index, chosen[i].st, path, &problem)) {
            result.ok = false;
            result.error = "Archief " + shown + " is beschadigd: " + chosen[i].name + " (" + problem + ")";
            return result;
        }
        staged.push_back(path);
    }

    std::vector<QString> destinations;
    for (const Chosen& c : chosen) {
        QString destination;
        if (!ResolveDestination(target, c.name, &destination, &result.error)) {
            result.ok = false;
            return result;
        }
        // Two members whose names differ only in case land in one file; the later one stays.
        for (const QString& earlier : destinations)
            if (earlier.compare(destination, Qt::CaseInsensitive) == 0) destination = earlier;
        destinations.push_back(destination);
    }
    for (size_t i = 0; i < chosen.size(); ++i) {
        if (!RenameOver(staged[i], destinations[i])) {
            result.ok = false;
            result.error = NativeName(destinations[i]) + " kon niet worden vervangen uit " + shown + ": " +
                           QString::fromLocal8Bit(strerror(errno));
            return result;
        }
        result.names << chosen[i].name;
    }
    SyncPath(target, O_RDONLY | O_DIRECTORY);
    return result;
}

}  // namespace zipfile
