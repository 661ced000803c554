#pragma once

#include "platform/text/CodePage.h"

#include <QString>
#include <QStringList>

// "Local.cfg": the workstation's data location and window sizes, key=value
// lines ended by CR LF in the edition's code page.

namespace core {

struct LocalCfg {
    QString databaseLocation;   // empty: the data lies in the start folder
    QString mainWindowState;    // "0" normal, "1" maximized, "" not stored (or minimized when written)
    int mainWidth = 0;          // 0: not stored
    int mainHeight = 0;
    QString pigeonWindowState;  // "0", "1" or ""
    int pigeonWindowWidth = 0;
    int pigeonWindowHeight = 0;
};

// Applies the lines to the values: the text before the first "=" is the key
// (exactly, case matters), the rest the value; unknown keys and lines
// without "=" are ignored and a later line wins. The window states take only
// "0" or "1", the sizes only a value of the digits 0 to 9 alone.
void ParseLocalCfg(const QStringList& lines, LocalCfg& cfg);

// The lines in their fixed order; no MainWindowState line when that state
// is empty (a minimized window).
QStringList LocalCfgLines(const LocalCfg& cfg);

struct LocalCfgRead {
    bool exists = false;  // the file was there
    bool ok = true;       // false: it was there but could not be read (error says why)
    QString error;
    QStringList lines;    // the file's lines as read
};

// The folder the stored data location names, as the system reaches it: a
// relative one from the start folder, links and ".." followed as the
// system follows them (a ".." after a link leads to the parent of the
// folder the link names), never by cleaning the text. Empty when the data
// lies in the start folder (no location stored). A location that is not
// there (a share not mounted) keeps its text, from the start folder, and so
// does one whose disk does not answer within a few seconds.
QString DataLocatieVan(const LocalCfg& cfg, const QString& startmap);

// Reads the file into cfg (which keeps its values for keys the file lacks).
LocalCfgRead LoadLocalCfg(const QString& fileName, text::CodePage codePage, LocalCfg& cfg);

// Replaces the file in one step (temporary file, then rename). False with
// the reason in *error when it could not be written; the old file then
// stays as it was.
bool SaveLocalCfg(const QString& fileName, text::CodePage codePage, const LocalCfg& cfg, QString* error = nullptr);

}  // namespace core
