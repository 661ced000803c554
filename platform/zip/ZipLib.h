#pragma once

// Inside platform/zip only: the zip library as the packing, listing and
// unpacking share it (opened at its first use), and the reads that every
// reader of an archive goes through.

#include <QString>
#include <zip.h>

#include <functional>
#include <memory>

#include "platform/zip/Zip.h"

namespace zipfile::detail {

// libzip (with libcrypto and libbz2 behind it) is opened when the first
// archive is opened or made, not at start-up.
struct ZipApi {
    QString fout;  // empty when every function was found
    decltype(&::zip_discard) discard = nullptr;
    decltype(&::zip_fclose) fclose = nullptr;
    decltype(&::zip_error_code_system) error_code_system = nullptr;
    decltype(&::zip_error_system_type) error_system_type = nullptr;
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
    decltype(&::zip_error_code_zip) error_code_zip = nullptr;
    decltype(&::zip_compression_method_supported) compression_method_supported = nullptr;
    decltype(&::zip_source_function_create) source_function_create = nullptr;
    decltype(&::zip_open_from_source) open_from_source = nullptr;
    decltype(&::zip_source_seek_compute_offset) source_seek_compute_offset = nullptr;
    decltype(&::zip_error_set) error_set = nullptr;
    decltype(&::zip_error_to_data) error_to_data = nullptr;
    decltype(&::zip_set_archive_comment) set_archive_comment = nullptr;
    decltype(&::zip_get_archive_comment) get_archive_comment = nullptr;
    decltype(&::zip_file_set_comment) file_set_comment = nullptr;
    decltype(&::zip_file_get_comment) file_get_comment = nullptr;
};

const ZipApi& Zip();

struct ArchiveCloser {
    void operator()(zip_t* za) const { Zip().discard(za); }
};
using ArchivePtr = std::unique_ptr<zip_t, ArchiveCloser>;

struct FileCloser {
    void operator()(zip_file_t* f) const { Zip().fclose(f); }
};
using MemberFilePtr = std::unique_ptr<zip_file_t, FileCloser>;

// The cause of the archive's last failure in the program's own words.
QString ArchiveErrorText(zip_t* za);
// A member's name, from its bytes as stored (see UnsafeStoredName).
QString MemberName(zip_t* za, zip_uint64_t index);
// Why a name as stored is unsafe, whatever its meaning: "" when it is not.
// It holds a control character (below 32, 127, 128 to 159), or its entry
// says it is in UTF-8 (`utf8`) and its bytes are none; the name is shown by
// the codes of those.
QString UnsafeStoredName(QByteArrayView stored, bool utf8);
bool IsLinkMember(zip_t* za, zip_uint64_t index);
// Why an archive whose members share their packed data is refused.
QString SharedData();
QString Bytes(qint64 n);

// Opens an archive for reading, once, through fs::PlainFile: the zip
// library and the checks of its layout read that one descriptor, never the
// name again. A name that holds no regular file (a FIFO, a folder, a link
// that leads to none) answers at once. Checks the member count its end
// declares (CountFits) before the library reads its entries. On failure the
// error text names the archive and *fault says why (*why in a few words);
// *size, when given, is the archive's size as opened.
ArchivePtr OpenForReading(const QString& archive, QString* error, Fault* fault, QString* why, qint64* size = nullptr);

// False for more members than kMaxMembers (declared in the end record, or
// counted once the archive is open), with the fault, its message and the
// fault in a few words.
bool CountFits(const QString& archive, qint64 count, QString* error, Fault* fault, QString* why);

// Reads one member through, handing its data to sink. Reads no further
// than the member's declared size: a member whose data runs past it is
// refused at once (Bomb); one that stops short of it or whose checksum
// fails is damaged.
// With a judge, the member's first bytes are shown to it before any of them
// goes to the sink (see HeadJudge); a refusal stops the read (Refused, with
// the judge's words in *problem).
bool ReadMember(zip_t* za, zip_uint64_t index, const zip_stat_t& st,
                const std::function<bool(const char*, qint64, QString*)>& sink, QString* problem, Fault* fault,
                const HeadJudge& judge = {}, const QString& name = {});

// Copies one member into a new file; with durable, on disk before it returns.
// With `digest`, the digest of the bytes written (fs::ContentDigest), made
// as they pass.
bool UnpackMember(zip_t* za, zip_uint64_t index, const zip_stat_t& st, const QString& path, bool durable, QString* problem,
                  Fault* fault, const HeadJudge& judge = {}, const QString& name = {}, QByteArray* digest = nullptr);

// The free space of the folder's disk (bytes), or the test's probe's; -1
// when it cannot be told.
qint64 FreeSpace(const QString& folder);

}  // namespace zipfile::detail
