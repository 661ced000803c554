#pragma once

#include "platform/text/CodePage.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace text {

// Limits for reading a small configuration file that may be damaged.
struct ReadLimits {
    qint64 maxBytes = 1 << 20;   // bytes read at most; the rest is left unread
    int maxLineLength = 4096;    // longer lines are dropped
};

struct ReadResult {
    bool ok = false;            // false: missing or unreadable (error says why)
    bool exists = false;        // the file was there
    QStringList lines;
    int droppedLines = 0;       // overlong lines, and a last line cut by maxBytes
    bool truncated = false;     // the file was longer than maxBytes: ok is false, error says so, and
                                // lines hold what the bound let be read
    QString error;
};

// Reads a text file in the code page. CR LF, a lone CR and a lone LF all end
// a line; the last line needs no line end. A missing file gives ok false and
// exists false with no error text.
ReadResult ReadLines(const QString& path, CodePage codePage, const ReadLimits& limits = {});

// Called after the temporary file has been written and flushed, just before
// it replaces the target. Returning false abandons the save (the temporary
// file is removed and the target stays as it was). Tests use it.
using BeforeReplaceHook = std::function<bool(const QString& tempPath)>;

// Writes the lines in the code page, each ending in CR LF, to a temporary
// file in the target's folder, flushes it to disk and then renames it over
// the target: a failure at any step leaves the old file whole. Returns false
// with the reason in *error when the file could not be written.
bool WriteLinesAtomic(const QString& path, const QStringList& lines, CodePage codePage,
                      QString* error = nullptr, const BeforeReplaceHook& beforeReplace = {});

// The same for a work file the program makes anew on every run (a report's
// lines kept for the viewer): written whole under a temporary name and
// renamed over the target, so a failure leaves the old file whole, but not
// waited for until it is on the disk.
bool WriteWorkLines(const QString& path, const QStringList& lines, CodePage codePage, QString* error = nullptr);

}  // namespace text
