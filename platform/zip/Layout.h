#pragma once

// What the zip library does not tell about an archive, read from its
// layout directly: the member count its end record declares, and whether
// each member's local header names it as the central directory does. Each
// reads the archive through the descriptor it was opened by (the one the
// zip library reads too), at its own offsets, and only while it is a
// regular file: whatever stands under its name now has no say.

#include <QByteArray>
#include <QString>

#include <vector>

namespace zipfile::layout {

// The member count that the archive's end record declares, read without
// opening the archive (opening reads every member's entry): the plain
// record's, or the 64-bit record's that its locator points at; -1 when there
// is no such record (a damaged archive, which opening then refuses).
qint64 DeclaredMemberCount(int fd);

// Whether the archive's last end record declares a comment longer than
// the bytes that follow it: the file was cut off inside its comment.
bool CommentCutOff(int fd);

// The comment of the end record that ends the open file exactly (the
// record and a comment as long as it declares), read through the
// descriptor from the file's last bytes; empty when no such record ends it.
QByteArray CommentOf(int fd);

// Whether the open file begins as an archive does (the header of a member),
// or holds nothing yet.
bool BeginsAsArchive(int fd);

// A name in the central directory, as stored, and whether its entry says
// it is in UTF-8 (bit 11 of its general purpose flags).
struct CentralName {
    QByteArray name;
    bool utf8 = false;
};

enum class LocalNames {
    Agree,    // every member's local header holds the name of its entry
    Differ,   // one names another file (or is not there): see *member
    Shared,   // one's local header is an earlier one's: they share their data
    Nul,      // one's name holds a NUL byte: a tool that reads names as C strings ends it there
    Unknown,  // no central directory holds these names in this order
};

// Compares the name in each member's local header with the name of its
// entry in the central directory, as stored, in the last central directory
// that holds `count` entries (the zip library's count). *member is the
// index of the first that differs, shares an earlier one's header or holds
// a NUL byte in its name; *name, when given, that name as stored. *all, when
// given, gets every name of that central directory, in its order (the zip
// library's), whatever the answer but Unknown.
LocalNames CompareLocalNames(int fd, quint64 count, qsizetype* member, QByteArray* name = nullptr,
                             std::vector<CentralName>* all = nullptr);

// Every name in the central directory of the archive's last end record, in
// its order; none when the directory cannot be read whole. Read where the
// zip library refuses the archive: it takes a name marked as UTF-8 that is
// no UTF-8 to its taste (a control character among them) as an archive that
// contradicts itself.
std::vector<CentralName> CentralNames(int fd);

}  // namespace zipfile::layout
