#include "platform/zip/Zip.h"

#include "platform/clock/Clock.h"
#include "platform/dl/Bibliotheek.h"
#include "platform/fs/Replace.h"
#include "platform/fs/ContentDigest.h"
#include "platform/fs/PathText.h"
#include "platform/fs/PlainFile.h"
#include "platform/text/CodePage.h"
#include "platform/zip/Layout.h"
#include "platform/zip/ZipLib.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <zip.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>

namespace zipfile {

using namespace detail;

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

}  // namespace

namespace detail {

// ---- libzip helpers ------------------------------------------------------


const ZipApi& Zip() {
    static const ZipApi api = [] {
        ZipApi a;
        dl::Bibliotheek lib("libzip.so.4");
        lib.Zoek("zip_discard", a.discard);
        lib.Zoek("zip_fclose", a.fclose);
        lib.Zoek("zip_error_code_system", a.error_code_system);
        lib.Zoek("zip_error_system_type", a.error_system_type);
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
        lib.Zoek("zip_error_code_zip", a.error_code_zip);
        lib.Zoek("zip_compression_method_supported", a.compression_method_supported);
        lib.Zoek("zip_source_function_create", a.source_function_create);
        lib.Zoek("zip_open_from_source", a.open_from_source);
        lib.Zoek("zip_source_seek_compute_offset", a.source_seek_compute_offset);
        lib.Zoek("zip_error_set", a.error_set);
        lib.Zoek("zip_error_to_data", a.error_to_data);
        lib.Zoek("zip_set_archive_comment", a.set_archive_comment);
        lib.Zoek("zip_get_archive_comment", a.get_archive_comment);
        lib.Zoek("zip_file_set_comment", a.file_set_comment);
        lib.Zoek("zip_file_get_comment", a.file_get_comment);
        a.fout = lib.Fout();
        return a;
    }();
    return api;
}


// The cause of a failure of the zip library in the program's own words:
// the library's own texts never reach the user.
QString CauseText(int code, int system = 0) {
    QString text;
    switch (code) {
        case ZIP_ER_OK: text = QStringLiteral("geen fout"); break;
        case ZIP_ER_MULTIDISK:
            text = QStringLiteral("het slot van de inhoudsopgave klopt niet: de tellingen van de bestanden spreken elkaar "
                                  "tegen, of het archief zegt over meer schijven verdeeld te zijn");
            break;
        case ZIP_ER_INCONS: text = QStringLiteral("de inhoudsopgave spreekt zichzelf tegen"); break;
        case ZIP_ER_NOZIP: text = QStringLiteral("geen zip-archief"); break;
        case ZIP_ER_CRC: text = QStringLiteral("controlegetal klopt niet"); break;
        case ZIP_ER_ZLIB:
        case ZIP_ER_COMPRESSED_DATA: text = QStringLiteral("ingepakte gegevens ongeldig"); break;
        case ZIP_ER_EOF: text = QStringLiteral("gegevens afgebroken"); break;
        case ZIP_ER_COMPNOTSUPP: text = QStringLiteral("ingepakt met een methode die hier niet kan worden uitgepakt"); break;
        case ZIP_ER_ENCRNOTSUPP:
        case ZIP_ER_NOPASSWD:
        case ZIP_ER_WRONGPASSWD: text = QStringLiteral("met een wachtwoord versleuteld"); break;
        case ZIP_ER_MEMORY: text = QStringLiteral("te weinig geheugen"); break;
        case ZIP_ER_NOENT: text = QStringLiteral("bestand niet gevonden"); break;
        case ZIP_ER_EXISTS: text = QStringLiteral("het bestand bestaat al"); break;
        case ZIP_ER_OPEN: text = QStringLiteral("kan niet worden geopend"); break;
        case ZIP_ER_READ: text = QStringLiteral("lezen mislukt"); break;
        case ZIP_ER_SEEK:
        case ZIP_ER_TELL: text = QStringLiteral("zoeken in het bestand mislukt"); break;
        case ZIP_ER_WRITE: text = QStringLiteral("schrijven mislukt"); break;
        case ZIP_ER_TMPOPEN: text = QStringLiteral("een tijdelijk bestand kan niet worden gemaakt"); break;
        case ZIP_ER_RENAME: text = QStringLiteral("hernoemen mislukt"); break;
        case ZIP_ER_CLOSE: text = QStringLiteral("afsluiten mislukt"); break;
        case ZIP_ER_REMOVE: text = QStringLiteral("verwijderen mislukt"); break;
        default: text = QStringLiteral("fout %1 van het inpakprogramma").arg(code); break;
    }
    // Opening and reading a file are reads: a file that may not be read is
    // said so, not as one that may not be written.
    const bool read = code == ZIP_ER_OPEN || code == ZIP_ER_READ;
    if (system != 0) text += QStringLiteral(" (") + fs::Cause(system, read ? fs::Doing::Reading : fs::Doing::Writing) + u')';
    return text;
}

QString ErrorText(zip_error_t* error) {
    const int system = Zip().error_system_type(error) == ZIP_ET_SYS ? Zip().error_code_system(error) : 0;
    return CauseText(Zip().error_code_zip(error), system);
}

QString OpenErrorText(int code) { return CauseText(code, code == ZIP_ER_OPEN || code == ZIP_ER_READ ? errno : 0); }

QString ArchiveErrorText(zip_t* za) { return ErrorText(Zip().get_error(za)); }

// True when the open file begins as a zip archive does (a local header): a
// file that does but cannot be opened has lost its end.
bool StartsAsZip(int fd) {
    char head[4];
    return ::pread(fd, head, sizeof head, 0) == 4 && QByteArrayView(head, 4) == QByteArrayView("PK\3\4", 4);
}

namespace {

// The code point of the UTF-8 sequence at b[*i], moving *i past it; -1 for
// a byte that begins no sequence of UTF-8 (a stray or cut-off sequence, an
// overlong form, a surrogate, past U+10FFFF), moving past that byte alone.
int NextUtf8(QByteArrayView b, qsizetype* i) {
    const uchar lead = uchar(b[*i]);
    int length = 0;
    int code = 0;
    uchar low = 0x80, high = 0xbf;  // the second byte's bounds
    if (lead < 0x80) {
        ++*i;
        return lead;
    }
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
        code = lead & 0x1f;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        code = lead & 0x0f;
        if (lead == 0xe0) low = 0xa0;   // else overlong
        if (lead == 0xed) high = 0x9f;  // else a surrogate
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        code = lead & 0x07;
        if (lead == 0xf0) low = 0x90;   // else overlong
        if (lead == 0xf4) high = 0x8f;  // else past U+10FFFF
    } else {
        ++*i;
        return -1;
    }
    if (length > b.size() - *i) {
        ++*i;
        return -1;
    }
    for (int k = 1; k < length; ++k) {
        const uchar c = uchar(b[*i + k]);
        if (c < (k == 1 ? low : 0x80) || c > (k == 1 ? high : 0xbf)) {
            ++*i;
            return -1;
        }
        code = (code << 6) | (c & 0x3f);
    }
    *i += length;
    return code;
}

bool IsUtf8(QByteArrayView b) {
    for (qsizetype i = 0; i < b.size();)
        if (NextUtf8(b, &i) < 0) return false;
    return true;
}

bool IsControl(int code) { return code < 0x20 || (code >= 0x7f && code <= 0x9f); }

// A name as stored: UTF-8 where its bytes are (with the flag that says so
// they must be: such an archive is refused before); else the old code page
// of zip names (437), whose lower half is ASCII.
QString NameFromBytes(QByteArrayView stored) {
    return IsUtf8(stored) ? QString::fromUtf8(stored) : text::Decode(stored.toByteArray(), text::CodePage::Cp437);
}

// Stored bytes that are no UTF-8 shown by their codes, each byte of a
// sequence that is none as "<255>", each control character as its code.
QString ShownBytes(QByteArrayView stored) {
    QString shown;
    for (qsizetype i = 0; i < stored.size();) {
        const qsizetype at = i;
        const int code = NextUtf8(stored, &i);
        if (code < 0)
            shown += QStringLiteral("<%1>").arg(int(uchar(stored[at])));
        else if (IsControl(code))
            shown += QStringLiteral("<%1>").arg(code);
        else
            shown += QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
    }
    return shown;
}

}  // namespace

QString MemberName(zip_t* za, zip_uint64_t index) {
    const char* name = Zip().get_name(za, index, ZIP_FL_ENC_RAW);
    return name ? NameFromBytes(QByteArrayView(name, qsizetype(std::strlen(name)))) : QString();
}

QString UnsafeStoredName(QByteArrayView stored, bool utf8) {
    if (utf8 && !IsUtf8(stored)) return ShownBytes(stored) + QStringLiteral(" (als UTF-8 opgegeven, maar geen geldige UTF-8)");
    const QString name = NameFromBytes(stored);
    for (const QChar c : name)
        if (IsControl(c.unicode())) return ShownName(name) + QStringLiteral(" (een stuurteken in de naam)");
    return {};
}

QString SharedData() { return QStringLiteral("de bestanden delen hun ingepakte gegevens"); }


namespace {

// The archive being read, as libzip's source of it: the file opened once
// (fs::PlainFile), read at its own offsets through that descriptor. libzip
// is never handed the archive's name, so whatever is put under that name
// meanwhile (a FIFO, a link, another file) has no say in what it reads.
// Freed with the archive (ZIP_SOURCE_FREE).
struct ArchiveFeed {
    std::unique_ptr<fs::PlainFile> file;
    zip_uint64_t at = 0;
    zip_error_t error{};
};

zip_int64_t ArchiveFeedCallback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    ArchiveFeed& f = *static_cast<ArchiveFeed*>(state);
    const auto size = zip_uint64_t(f.file->Size());
    switch (command) {
        case ZIP_SOURCE_SUPPORTS: return ZIP_SOURCE_SUPPORTS_SEEKABLE;
        case ZIP_SOURCE_OPEN: f.at = 0; return 0;
        case ZIP_SOURCE_READ: {
            const zip_uint64_t n = f.at < size ? std::min(length, size - f.at) : 0;
            for (;;) {
                const ssize_t got = n == 0 ? 0 : ::pread(f.file->Descriptor(), data, size_t(n), off_t(f.at));
                if (got < 0 && errno == EINTR) continue;
                if (got < 0) {
                    Zip().error_set(&f.error, ZIP_ER_READ, errno);
                    return -1;
                }
                f.at += zip_uint64_t(got);
                return got;
            }
        }
        case ZIP_SOURCE_CLOSE: return 0;
        case ZIP_SOURCE_STAT: {
            auto* st = static_cast<zip_stat_t*>(data);
            st->valid |= ZIP_STAT_SIZE;
            st->size = size;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_SEEK: {
            const zip_int64_t to = Zip().source_seek_compute_offset(f.at, size, data, length, &f.error);
            if (to < 0) return -1;
            f.at = zip_uint64_t(to);
            return 0;
        }
        case ZIP_SOURCE_TELL: return zip_int64_t(f.at);
        case ZIP_SOURCE_ERROR: return Zip().error_to_data(&f.error, data, length);
        case ZIP_SOURCE_FREE: delete &f; return 0;
        default: Zip().error_set(&f.error, ZIP_ER_OPNOTSUPP, 0); return -1;
    }
}

// What stands under an archive's name that is no regular file, in words.
QString NoArchive(int failure) {
    switch (failure) {
        case EISDIR: return QStringLiteral("een map, geen bestand");
        case ENODEV: return QStringLiteral("geen gewoon bestand (een FIFO, apparaat of socket)");
        case ELOOP: return QStringLiteral("een koppeling die niet te volgen is");
        default: return fs::Cause(failure, fs::Doing::Reading);
    }
}

}  // namespace

ArchivePtr OpenForReading(const QString& archive, QString* error, Fault* fault, QString* why, qint64* size) {
    // Opened once, without blocking, and only when it is a regular file (a
    // link the user named is followed to one): every read below, the zip
    // library's and the layout's own, goes through this one descriptor.
    auto file = std::make_unique<fs::PlainFile>(archive, fs::PlainFile::Links::Followed);
    if (!file->IsOpen()) {
        if (file->Failure() == ENOENT || file->Failure() == ENOTDIR) {
            *error = "Archief niet gevonden: " + fs::Shown(archive);
        } else {
            *why = NoArchive(file->Failure());
            *error = "Archief " + fs::Shown(archive) + " kan niet worden gelezen: " + *why;
        }
        *fault = Fault::Missing;
        return nullptr;
    }
    const int fd = file->Descriptor();
    if (size) *size = file->Size();
    // An empty file opens as an archive without members.
    if (file->Size() == 0) {
        *error = "Archief " + fs::Shown(archive) + " is leeg en geen zip-archief";
        *fault = Fault::NotZip;
        return nullptr;
    }
    if (!CountFits(archive, layout::DeclaredMemberCount(fd), error, fault, why)) return nullptr;
    if (const QString& ontbreekt = Zip().fout; !ontbreekt.isEmpty()) {
        *error = "Archief " + fs::Shown(archive) + " kan niet worden gelezen: " + ontbreekt;
        *fault = Fault::Damaged;
        return nullptr;
    }
    zip_error_t opened{};
    auto* feed = new ArchiveFeed{std::move(file)};
    zip_source_t* source = Zip().source_function_create(ArchiveFeedCallback, feed, &opened);
    if (!source) {
        delete feed;
        *why = ErrorText(&opened);
        *error = "Archief " + fs::Shown(archive) + " kan niet worden gelezen: " + *why;
        *fault = Fault::Damaged;
        return nullptr;
    }
    zip_t* za = Zip().open_from_source(source, ZIP_RDONLY, &opened);
    if (!za) {
        const int code = Zip().error_code_zip(&opened);
        const QString cause = ErrorText(&opened);
        *error = "Archief " + fs::Shown(archive) + " is beschadigd of geen zip-archief (" + cause + ")";
        *why = cause;
        // A name marked as UTF-8 that is no UTF-8 to the library's taste (a
        // control character among them): it refuses the whole archive,
        // sound as it may be.
        QString unsafe;
        if (code == ZIP_ER_INCONS)
            for (const layout::CentralName& n : layout::CentralNames(fd))
                if (unsafe = UnsafeStoredName(n.name, n.utf8); !unsafe.isEmpty()) break;
        if (!unsafe.isEmpty()) {
            *why = unsafe;
            *error = "Archief " + fs::Shown(archive) + " bevat een onveilige naam: " + *why + u'.' + RepackAdvice();
            *fault = Fault::Unsafe;
        } else if (code == ZIP_ER_NOZIP)
            *fault = StartsAsZip(fd) ? Fault::Truncated : Fault::NotZip;
        else if (code == ZIP_ER_INCONS && layout::CommentCutOff(fd))
            *fault = Fault::Truncated;  // cut off in the note of its moment
        else
            *fault = code == ZIP_ER_OPEN || code == ZIP_ER_READ ? Fault::Missing : Fault::Damaged;
        Zip().source_free(source);  // the feed and its file with it
        return nullptr;
    }
    // Each member's local header names it as the central directory does, as
    // every zip tool expects (some unpack by the one, some by the other).
    qsizetype differing = -1;
    QByteArray stored;
    std::vector<layout::CentralName> central;
    const zip_uint64_t count = zip_uint64_t(Zip().get_num_entries(za, 0));
    const layout::LocalNames local = layout::CompareLocalNames(fd, count, &differing, &stored, &central);
    if (local == layout::LocalNames::Nul) {
        // Where other tools end the name, this library reads on: refused, for
        // every reader, with the byte shown.
        Zip().discard(za);
        *why = ShownName(QString::fromUtf8(stored)) + QStringLiteral(" (een nul-teken, waar andere zip-programma's de naam laten eindigen)");
        *error = "Archief " + fs::Shown(archive) + " bevat een onveilige naam: " + *why + u'.' + RepackAdvice();
        *fault = Fault::Unsafe;
        return nullptr;
    }
    // Every name judged by its bytes, whatever the flag that says they are
    // UTF-8: the library reads one without it in the old code page, where
    // an escape is an arrow. A name the library took from the field of a
    // name in UTF-8 (other bytes than the directory's) is UTF-8 too.
    for (zip_uint64_t i = 0; i < count && i < central.size(); ++i) {
        const char* raw = Zip().get_name(za, i, ZIP_FL_ENC_RAW);
        const QByteArrayView name = raw ? QByteArrayView(raw, qsizetype(std::strlen(raw))) : QByteArrayView();
        if (const QString unsafe = UnsafeStoredName(name, central[i].utf8 || name != central[i].name); !unsafe.isEmpty()) {
            Zip().discard(za);
            *why = unsafe;
            *error = "Archief " + fs::Shown(archive) + " bevat een onveilige naam: " + *why + u'.' + RepackAdvice();
            *fault = Fault::Unsafe;
            return nullptr;
        }
    }
    if (local == layout::LocalNames::Shared) {
        Zip().discard(za);
        *why = SharedData();
        *error = "Archief " + fs::Shown(archive) + " is geweigerd: " + *why + " (een zip-bom)";
        *fault = Fault::Bomb;
        return nullptr;
    }
    if (local != layout::LocalNames::Agree) {
        const QString cause = local == layout::LocalNames::Differ
                                  ? MemberName(za, zip_uint64_t(differing)) + " heet in zijn eigen kop anders dan in de inhoudsopgave"
                                  : QStringLiteral("de inhoudsopgave is onleesbaar");
        Zip().discard(za);
        *error = "Archief " + fs::Shown(archive) + " is beschadigd (" + cause + ")";
        *why = cause;
        *fault = Fault::Damaged;
        return nullptr;
    }
    return ArchivePtr(za);
}

// Why a read of a member failed, in words.
QString ReadProblem(zip_error_t* error) {
    switch (Zip().error_code_zip(error)) {
        case ZIP_ER_EOF:
        case ZIP_ER_READ: return QStringLiteral("gegevens afgebroken");
        default: return ErrorText(error);
    }
}

// What a failed read of a member means.
Fault FaultOf(zip_error_t* error) {
    switch (Zip().error_code_zip(error)) {
        case ZIP_ER_COMPNOTSUPP: return Fault::Unsupported;
        case ZIP_ER_ENCRNOTSUPP:
        case ZIP_ER_NOPASSWD:
        case ZIP_ER_WRONGPASSWD: return Fault::Encrypted;
        default: return Fault::Damaged;
    }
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

// ---- Files ---------------------------------------------------------------


bool ReadMember(zip_t* za, zip_uint64_t index, const zip_stat_t& st,
                const std::function<bool(const char*, qint64, QString*)>& sink, QString* problem, Fault* fault,
                const HeadJudge& judge, const QString& name) {
    MemberFilePtr in(Zip().fopen_index(za, index, 0));
    if (!in) {
        *problem = ReadProblem(Zip().get_error(za));
        *fault = FaultOf(Zip().get_error(za));
        return false;
    }
    static thread_local std::vector<char> buffer(256 * 1024);
    zip_uint64_t total = 0;
    bool judging = bool(judge);
    QByteArray head;  // what the judge has been shown
    for (;;) {
        // One byte more than the rest of the declared size shows data that runs past it.
        const zip_uint64_t wanted = std::min<zip_uint64_t>(buffer.size(), st.size - total + 1);
        const zip_int64_t n = Zip().fread(in.get(), buffer.data(), wanted);
        if (n < 0) {
            *problem = ReadProblem(Zip().file_get_error(in.get()));
            *fault = FaultOf(Zip().file_get_error(in.get()));
            return false;
        }
        if (n == 0) break;
        total += zip_uint64_t(n);
        if (total > st.size) {
            *problem = "pakt groter uit dan opgegeven";
            *fault = Fault::Bomb;
            return false;
        }
        if (judging) {
            head.append(buffer.data(), qsizetype(std::min<qint64>(n, kJudgedHead - head.size())));
            const Judgement verdict = judge(name, head, qint64(std::min<zip_uint64_t>(st.size, INT64_MAX)), problem);
            if (verdict == Judgement::Bad) {
                *fault = Fault::Refused;
                return false;
            }
            if (verdict == Judgement::Good || total == st.size) {
                judging = false;
                head = QByteArray();
            } else if (head.size() >= kJudgedHead) {
                // A member the judge cannot place within its first bytes is
                // not taken on trust: the rest is not written.
                if (problem->isEmpty())
                    *problem = QStringLiteral("%1 is geweigerd: het kon in de eerste %2 MB niet beoordeeld worden")
                                   .arg(name, QString::number(kJudgedHead >> 20));
                *fault = Fault::Refused;
                return false;
            }
        }
        if (!sink(buffer.data(), n, problem)) {
            *fault = Fault::Write;
            return false;
        }
    }
    if (judging && total == 0) {
        // An empty member is judged too.
        if (judge(name, head, 0, problem) == Judgement::Bad) {
            *fault = Fault::Refused;
            return false;
        }
    }
    if (total != st.size) {
        *problem = "onvolledig";
        *fault = Fault::Damaged;
        return false;
    }
    return true;
}

bool UnpackMember(zip_t* za, zip_uint64_t index, const zip_stat_t& st, const QString& path, bool durable, QString* problem,
                  Fault* fault, const HeadJudge& judge, const QString& name, QByteArray* digest) {
    // Written straight to the descriptor, so that a failure keeps the
    // system's cause, said in Dutch.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        *problem = fs::Cause(errno);
        *fault = Fault::Write;
        return false;
    }
    QFile out;
    out.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle);
    fs::ContentDigest sum;
    const auto write = [fd, &sum, digest](const char* data, qint64 n, QString* why) {
        if (digest) sum.Add(data, n);
        for (qint64 done = 0; done < n;) {
            const ssize_t w = ::write(fd, data + done, size_t(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) {
                *why = fs::Cause(w < 0 ? errno : ENOSPC);
                return false;
            }
            done += w;
        }
        return true;
    };
    if (!ReadMember(za, index, st, write, problem, fault, judge, name)) return false;
    if (durable && ::fsync(fd) != 0) {
        *problem = fs::Cause(errno);
        *fault = Fault::Write;
        return false;
    }
    if (st.valid & ZIP_STAT_MTIME)
        out.setFileTime(QDateTime::fromSecsSinceEpoch(st.mtime), QFileDevice::FileModificationTime);
    if (digest) *digest = sum.Result();
    return true;
}

bool CountFits(const QString& archive, qint64 count, QString* error, Fault* fault, QString* why) {
    if (count <= kMaxMembers) return true;
    *why = QString::number(count) + " bestanden; ten hoogste " + QString::number(kMaxMembers);
    *error = "Archief " + fs::Shown(archive) + " bevat te veel bestanden (" + *why + ")";
    *fault = Fault::TooMany;
    return false;
}

qint64 (*freeSpaceProbe)(const QString&) = nullptr;

qint64 FreeSpace(const QString& folder) {
    if (freeSpaceProbe) return freeSpaceProbe(folder);
    struct statvfs fs;
    if (::statvfs(QFile::encodeName(folder).constData(), &fs) != 0) return -1;
    return qint64(fs.f_bavail) * qint64(fs.f_frsize);
}

QString Bytes(qint64 n) { return QString::number(n) + " bytes"; }

}  // namespace detail


bool MatchesMask(const QString& name, const QString& mask) {
    const QStringList patterns = mask.split(u'|', Qt::SkipEmptyParts);
    for (const QString& raw : patterns) {
        const QString pattern = raw.trimmed();
        if (!pattern.isEmpty() && MatchesPattern(pattern.toCaseFolded(), name.toCaseFolded())) return true;
    }
    return false;
}

QString ShownName(const QString& name) { return fs::ShownText(name); }

QString ShownStoredName(QByteArrayView stored) { return ShownBytes(stored); }

QString RepackAdvice(qsizetype names) {
    return (names == 1 ? QStringLiteral(" Pak de bestanden opnieuw in zonder deze naam")
                       : QStringLiteral(" Pak de bestanden opnieuw in zonder deze namen")) +
           QStringLiteral(", of vraag wie het archief heeft gemaakt om een nieuw archief.");
}

bool IsSafeMemberName(const QString& name) {
    if (name.isEmpty() || name.startsWith(u'/') || name.contains(u'\\')) return false;
    if (name.size() >= 2 && name[1] == u':' && name[0].isLetter()) return false;
    for (QChar c : name)
        if (IsControl(c.unicode())) return false;
    const QStringList parts = name.split(u'/');
    for (const QString& part : parts)
        if (part.isEmpty() || part == u"." || part == u".." || part.toUtf8().size() > 255) return false;
    return true;
}

// ---- Packing -------------------------------------------------------------

namespace {

// A file packed by its name, read as every file from a folder others can
// write is read: opened (fs::PlainFile) when the packer comes to its
// member, without blocking and without following a link, only when it is a
// regular file, and then read through that descriptor alone. The zip
// library is never handed the name: a FIFO put under it while the archive
// is written would keep the library's own open waiting for ever.
class FileMember : public MemberSource {
public:
    FileMember(QString path, std::shared_ptr<fs::PlainFile> opened) : path_(std::move(path)), file_(std::move(opened)) {}
    qint64 Open(QString* why) override {
        if (!file_) file_ = std::make_shared<fs::PlainFile>(path_);
        if (!file_->IsOpen()) {
            *why = UnreadableMember(path_, file_->Failure());
            file_.reset();
            return -1;
        }
        struct stat st {};
        if (::fstat(file_->Descriptor(), &st) == 0) modified_ = QDateTime::fromSecsSinceEpoch(st.st_mtim.tv_sec);
        at_ = 0;
        return file_->Size();
    }
    qint64 Read(char* into, qint64 n, QString* why) override {
        // No further than its size when opened: a file that grows meanwhile
        // is not read on for ever.
        n = std::min(n, file_->Size() - at_);
        if (n <= 0) return 0;
        for (;;) {
            const ssize_t got = ::pread(file_->Descriptor(), into, size_t(n), off_t(at_));
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) {
                *why = fs::Shown(path_) + " kon niet worden gelezen: " + fs::Cause(errno, fs::Doing::Reading);
                return -1;
            }
            at_ += got;
            return got;
        }
    }
    void Close() override { file_.reset(); }
    QDateTime Modified() const override { return modified_; }

private:
    QString path_;
    std::shared_ptr<fs::PlainFile> file_;  // opened when the packer comes to it, unless the caller opened it
    QDateTime modified_ = Clock::NowUtc();
    qint64 at_ = 0;
};

}  // namespace

QString UnreadableMember(const QString& path, int failure) {
    switch (failure) {
        case ENOENT:
        case ENOTDIR: return fs::Shown(path) + " is er niet meer";
        case EISDIR: return fs::Shown(path) + " is een map, geen bestand";
        case ENODEV: return fs::Shown(path) + " is geen gewoon bestand (een FIFO, apparaat of socket)";
        case ELOOP: return fs::Shown(path) + " is een koppeling";
        default: return fs::Shown(path) + " kon niet worden gelezen: " + fs::Cause(failure, fs::Doing::Reading);
    }
}


Packer::Packer(QString archive) : archive_(std::move(archive)) {}

void Packer::AddFile(const QString& source, const QString& name) {
    entries_.push_back({source, name.isEmpty() ? QFileInfo(source).fileName() : name, std::make_shared<FileMember>(source, nullptr)});
}

void Packer::AddOpenFile(std::shared_ptr<fs::PlainFile> file, const QString& source, const QString& name) {
    entries_.push_back({source, name, std::make_shared<FileMember>(source, std::move(file))});
}

void Packer::AddSource(std::shared_ptr<MemberSource> source, const QString& name, const QString& comment) {
    entries_.push_back({QString(), name, std::move(source), comment});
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
        AddFile(file.absoluteFilePath(), file.fileName());
        ++added;
    }
    return added;
}

namespace {

// The note of the moment an archive was written, in its comment.
constexpr char kWrittenNote[] = "Gemaakt door Veldrinax op ";

// The moment in UTC ("2026-12-16T13:47:46Z"): no time zone is read for it.
QByteArray WrittenNote(const QDateTime& utc) { return QByteArray(kWrittenNote) + utc.toString(Qt::ISODate).toLatin1(); }

// The first day the program noted the moment in its archives: a note of
// an earlier moment was not written by it.
QDateTime FirstWrittenNote() { return QDateTime(QDate(2026, 12, 16), QTime(0, 0), Qt::UTC); }

// The moment of a comment that is exactly such a note (or one with an
// offset from UTC, "…+01:00"), as it stands there; else invalid. A moment
// the program cannot have written (after now, or before its first notes)
// is no note: a comment that only looks like one, or one written by a
// machine whose clock was wrong.
QDateTime WrittenMoment(QByteArrayView comment) {
    const QByteArrayView note(kWrittenNote);
    if (!comment.startsWith(note)) return {};
    const QByteArrayView when = comment.sliced(note.size());
    if (when.size() < 20 || when.size() > 25) return {};
    const QDateTime moment = QDateTime::fromString(QString::fromLatin1(when), Qt::ISODate);
    if (!moment.isValid() || moment.timeSpec() == Qt::LocalTime) return {};
    if (moment < FirstWrittenNote() || moment > Clock::NowUtc()) return {};
    return moment;
}

// The archive being written, as libzip's place to write it: an open file of
// the caller's own (a held replacement), so that libzip never makes a file
// under a name of its own.
struct FileSink {
    int fd = -1;
    zip_uint64_t readAt = 0, writeAt = 0, end = 0;
    zip_error_t error{};
    int failure = 0;  // the system's cause of the first failed write

    zip_int64_t Seek(zip_uint64_t* at, void* data, zip_uint64_t length) {
        const zip_int64_t to = Zip().source_seek_compute_offset(*at, end, data, length, &error);
        if (to < 0) return -1;
        *at = zip_uint64_t(to);
        return 0;
    }
    zip_int64_t Fail(int zipCode, int system) {
        if (system != 0 && failure == 0) failure = system;
        Zip().error_set(&error, zipCode, system);
        return -1;
    }
};

zip_int64_t FileSinkCallback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    FileSink& s = *static_cast<FileSink*>(state);
    switch (command) {
        case ZIP_SOURCE_SUPPORTS: return ZIP_SOURCE_SUPPORTS_WRITABLE;
        case ZIP_SOURCE_STAT:
            // A new archive: libzip makes it from nothing. Not a failure of
            // the disk, so no cause for a message.
            Zip().error_set(&s.error, ZIP_ER_READ, ENOENT);
            return -1;
        case ZIP_SOURCE_ERROR: return Zip().error_to_data(&s.error, data, length);
        case ZIP_SOURCE_FREE: return 0;
        case ZIP_SOURCE_OPEN: s.readAt = 0; return 0;
        case ZIP_SOURCE_CLOSE: return 0;
        case ZIP_SOURCE_READ: {
            const ssize_t n = ::pread(s.fd, data, size_t(length), off_t(s.readAt));
            if (n < 0) return s.Fail(ZIP_ER_READ, errno);
            s.readAt += zip_uint64_t(n);
            return n;
        }
        case ZIP_SOURCE_SEEK: return s.Seek(&s.readAt, data, length);
        case ZIP_SOURCE_TELL: return zip_int64_t(s.readAt);
        case ZIP_SOURCE_BEGIN_WRITE:
        case ZIP_SOURCE_ROLLBACK_WRITE:
        case ZIP_SOURCE_REMOVE:
            s.writeAt = s.end = 0;
            if (::ftruncate(s.fd, 0) != 0) return s.Fail(ZIP_ER_WRITE, errno);
            return 0;
        case ZIP_SOURCE_WRITE: {
            const char* bytes = static_cast<const char*>(data);
            zip_uint64_t done = 0;
            while (done < length) {
                const ssize_t n = ::pwrite(s.fd, bytes + done, size_t(length - done), off_t(s.writeAt + done));
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) return s.Fail(ZIP_ER_WRITE, n < 0 ? errno : ENOSPC);
                done += zip_uint64_t(n);
            }
            s.writeAt += done;
            s.end = std::max(s.end, s.writeAt);
            return zip_int64_t(done);
        }
        case ZIP_SOURCE_SEEK_WRITE: return s.Seek(&s.writeAt, data, length);
        case ZIP_SOURCE_TELL_WRITE: return zip_int64_t(s.writeAt);
        case ZIP_SOURCE_COMMIT_WRITE:
            if (::ftruncate(s.fd, off_t(s.end)) != 0) return s.Fail(ZIP_ER_WRITE, errno);
            return 0;
        default: return s.Fail(ZIP_ER_OPNOTSUPP, 0);
    }
}

// A member's source as libzip's source of the member's data. libzip asks
// for its size just before it reads it: the source is opened then (not
// when the member is added), and closed once read, so that one source at a
// time is open.
struct SourceFeed {
    MemberSource* source = nullptr;
    enum { Fresh, Reading, Done } state = Fresh;
    qint64 size = 0, read = 0;
    QString why;  // the source's message when it failed
    zip_error_t error{};

    zip_int64_t Fail(const QString& message) {
        why = message;
        Zip().error_set(&error, ZIP_ER_READ, 0);
        return -1;
    }
    bool Begin() {
        if (state != Fresh) return true;
        QString message;
        size = source->Open(&message);
        if (size < 0) {
            state = Done;
            Fail(message);
            return false;
        }
        state = Reading;
        return true;
    }
    void End() {
        if (state == Reading) source->Close();
        state = Done;
    }
};

zip_int64_t SourceFeedCallback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    SourceFeed& f = *static_cast<SourceFeed*>(state);
    switch (command) {
        case ZIP_SOURCE_SUPPORTS: return ZIP_SOURCE_SUPPORTS_READABLE;
        case ZIP_SOURCE_STAT: {
            if (!f.why.isEmpty() || !f.Begin()) return -1;
            auto* st = static_cast<zip_stat_t*>(data);
            st->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
            st->size = zip_uint64_t(f.state == SourceFeed::Done ? f.read : f.size);
            st->mtime = time_t(f.source->Modified().toSecsSinceEpoch());
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_OPEN:
            // Read once only: a second reading could give other bytes.
            if (f.state == SourceFeed::Done) return f.Fail(QStringLiteral("een bestand werd twee keer gelezen"));
            return f.Begin() ? 0 : -1;
        case ZIP_SOURCE_READ: {
            if (f.state != SourceFeed::Reading) return 0;
            QString message;
            const qint64 n = f.source->Read(static_cast<char*>(data), qint64(std::min<zip_uint64_t>(length, INT64_MAX)), &message);
            if (n < 0) return f.Fail(message);
            f.read += n;
            return n;
        }
        case ZIP_SOURCE_CLOSE: f.End(); return 0;
        case ZIP_SOURCE_ERROR: return Zip().error_to_data(&f.error, data, length);
        case ZIP_SOURCE_FREE: f.End(); return 0;
        default: Zip().error_set(&f.error, ZIP_ER_OPNOTSUPP, 0); return -1;
    }
}

}  // namespace

Result Packer::Write() {
    fs::ReplacementFile file(archive_);
    Result result = WriteInto(file);
    if (!result.ok) return result;
    if (QString why; !file.Commit(fs::Durability::Durable, &why)) {
        result = Result{};
        result.error = "Archief " + fs::Shown(archive_) + " kon niet worden geschreven: " + why;
        result.fault = Fault::Write;
    }
    return result;
}

Result Packer::WriteInto(fs::ReplacementFile& file) {
    if (!file.IsOpen()) {
        Result result;
        result.error = "Archief " + fs::Shown(archive_) + " kon niet worden geschreven: " + file.Error();
        result.fault = Fault::Write;
        return result;
    }
    return WriteTo(file.File().handle());
}

Result Packer::WriteTo(int fd) {
    Result result;
    const QString shown = fs::Shown(archive_);
    if (entries_.empty()) {
        result.error = "Geen bestanden om in te pakken in " + shown;
        return result;
    }
    QSet<QString> seen;  // case-folded
    seen.reserve(qsizetype(entries_.size()));
    for (const Entry& e : entries_) {
        if (!IsSafeMemberName(e.name)) {
            result.error = "Ongeldige naam " + e.name + " voor archief " + shown;
            return result;
        }
        const QString folded = e.name.toCaseFolded();
        if (seen.contains(folded)) {
            result.error = "Naam " + e.name + " staat twee keer in archief " + shown;
            return result;
        }
        seen.insert(folded);
    }

    if (QFileInfo(archive_).isDir()) {
        result.error = "Archief " + shown + " is een map";
        return result;
    }
    auto fail = [&](const QString& why) {
        result.error = "Archief " + shown + " kon niet worden geschreven: " + why;
        result.fault = Fault::Write;
        return result;
    };
    if (const QString& ontbreekt = Zip().fout; !ontbreekt.isEmpty()) return fail(ontbreekt);
    FileSink sink;
    sink.fd = fd;
    // Before the archive: libzip frees the sources when it goes.
    std::vector<std::unique_ptr<SourceFeed>> feeds;
    zip_error_t error{};
    zip_source_t* target = Zip().source_function_create(FileSinkCallback, &sink, &error);
    if (!target) return fail(ErrorText(&error));
    ArchivePtr za(Zip().open_from_source(target, ZIP_CREATE, &error));
    if (!za) {
        Zip().source_free(target);
        return fail(ErrorText(&error));
    }
    for (const Entry& e : entries_) {
        feeds.push_back(std::make_unique<SourceFeed>());
        feeds.back()->source = e.from.get();
        zip_source_t* src = Zip().source_function_create(SourceFeedCallback, feeds.back().get(), &error);
        if (!src) return fail(e.name + ": " + ErrorText(&error));
        const zip_int64_t index = Zip().file_add(za.get(), e.name.toUtf8().constData(), src, ZIP_FL_ENC_GUESS);
        if (index < 0) {
            Zip().source_free(src);
            return fail(e.name + ": " + ArchiveErrorText(za.get()));
        }
        // Pictures and archives are compressed already: stored as they are.
        const bool stored = MatchesMask(e.name, "*.jpg|*.jpeg|*.png|*.zip|*.bck|*.gz");
        if (Zip().set_file_compression(za.get(), zip_uint64_t(index), stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                                       stored ? 0 : zip_uint32_t(std::clamp(level_, 1, 9))) != 0)
            return fail(e.name + ": " + ArchiveErrorText(za.get()));
        if (!e.comment.isEmpty()) {
            const QByteArray comment = e.comment.toUtf8().left(0xffff);
            if (Zip().file_set_comment(za.get(), zip_uint64_t(index), comment.constData(), zip_uint16_t(comment.size()),
                                       ZIP_FL_ENC_UTF_8) != 0)
                return fail(e.name + ": " + ArchiveErrorText(za.get()));
        }
    }
    const QByteArray note = WrittenNote(Clock::NowUtc());
    if (Zip().set_archive_comment(za.get(), note.constData(), zip_uint16_t(note.size())) != 0)
        return fail(ArchiveErrorText(za.get()));
    if (Zip().close(za.get()) != 0) {
        // A source that could not be read says so itself, naming what it read.
        for (size_t i = 0; i < entries_.size(); ++i) {
            if (const QString& why = feeds[i]->why; !why.isEmpty()) {
                result.error = "Archief " + shown + " is niet gemaakt: " + why;
                result.fault = Fault::Write;
                result.member = entries_[i].name;
                return result;
            }
        }
        // A file of its own libzip could not open or read: named, by the
        // first such file that still cannot be opened.
        if (const int code = Zip().error_code_zip(Zip().get_error(za.get())); code == ZIP_ER_OPEN || code == ZIP_ER_READ) {
            for (const Entry& e : entries_) {
                if (e.from || fs::PlainFile(e.source, fs::PlainFile::Links::Followed).IsOpen()) continue;
                result.error = "Archief " + shown + " is niet gemaakt: " + fs::Shown(e.source) + ": " + ArchiveErrorText(za.get());
                result.fault = Fault::Write;
                result.member = e.name;
                return result;
            }
        }
        return fail(sink.failure != 0 ? fs::Cause(sink.failure) : ArchiveErrorText(za.get()));
    }
    za.release();  // closed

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
    ArchivePtr za = OpenForReading(archive, &listing.error, &listing.fault, &listing.why);
    if (!za) return listing;
    const zip_int64_t count = Zip().get_num_entries(za.get(), 0);
    if (!CountFits(archive, count, &listing.error, &listing.fault, &listing.why)) return listing;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        if (Zip().stat_index(za.get(), zip_uint64_t(i), ZIP_FL_ENC_GUESS, &st) != 0) {
            listing.why = ArchiveErrorText(za.get());
            listing.error = "Archief " + fs::Shown(archive) + " is beschadigd (" + listing.why + ")";
            listing.fault = Fault::Damaged;
            listing.members.clear();
            return listing;
        }
        Member m;
        m.name = MemberName(za.get(), zip_uint64_t(i));
        m.size = (st.valid & ZIP_STAT_SIZE) ? qint64(st.size) : 0;
        if (st.valid & ZIP_STAT_MTIME) m.modified = QDateTime::fromSecsSinceEpoch(st.mtime);
        m.isFolder = m.name.endsWith(u'/');
        m.isLink = IsLinkMember(za.get(), zip_uint64_t(i));
        zip_uint32_t length = 0;
        if (const char* comment = Zip().file_get_comment(za.get(), zip_uint64_t(i), &length, ZIP_FL_ENC_GUESS); comment && length > 0)
            m.comment = QString::fromUtf8(comment, qsizetype(length));
        listing.members.push_back(std::move(m));
    }
    int length = 0;
    if (const char* comment = Zip().get_archive_comment(za.get(), &length, ZIP_FL_ENC_RAW); comment && length > 0)
        listing.written = WrittenMoment(QByteArrayView(comment, length));
    listing.ok = true;
    return listing;
}

bool WrittenByThisProgram(int fd) {
    return layout::BeginsAsArchive(fd) && WrittenMoment(layout::CommentOf(fd)).isValid();
}

QString MethodName(int method) {
    switch (method) {
        case ZIP_CM_STORE: return QStringLiteral("Store");
        case ZIP_CM_SHRINK: return QStringLiteral("Shrink");
        case ZIP_CM_REDUCE_1:
        case ZIP_CM_REDUCE_2:
        case ZIP_CM_REDUCE_3:
        case ZIP_CM_REDUCE_4: return QStringLiteral("Reduce");
        case ZIP_CM_IMPLODE: return QStringLiteral("Implode");
        case ZIP_CM_DEFLATE: return QStringLiteral("Deflate");
        case ZIP_CM_DEFLATE64: return QStringLiteral("Deflate64");
        case ZIP_CM_BZIP2: return QStringLiteral("BZIP2");
        case ZIP_CM_LZMA: return QStringLiteral("LZMA");
        case ZIP_CM_LZMA2: return QStringLiteral("LZMA2");
        case 93: return QStringLiteral("Zstandard");  // ZIP_CM_ZSTD, which this library version does not name
        case ZIP_CM_XZ: return QStringLiteral("XZ");
        case ZIP_CM_JPEG: return QStringLiteral("JPEG");
        case ZIP_CM_WAVPACK: return QStringLiteral("WavPack");
        case ZIP_CM_PPMD: return QStringLiteral("PPMd");
        default: return QStringLiteral("methode %1").arg(method);
    }
}

void SetFreeSpaceProbe(qint64 (*probe)(const QString& folder)) { freeSpaceProbe = probe; }

}  // namespace zipfile
