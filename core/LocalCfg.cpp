/*
 * Turns key=value lines into window sizes and a data location, and back into lines for saving.
 * Loading reads the whole file first and hands its lines to the parser, which overwrites only the
 * values it accepts, so the caller's defaults survive missing or malformed entries. Saving goes
 * the other way and builds the complete file from the values. The stored location is kept as plain
 * text and resolved to a real folder only on request.
 */
#include "core/LocalCfg.h"

#include "platform/fs/Reach.h"
#include "platform/fs/Replace.h"
#include "platform/text/TextFile.h"

#include <climits>

namespace core {

namespace {

bool IsWindowState(const QString& v) { return v == u"0" || v == u"1"; }

// The number when the value is not empty and only digits; false otherwise
// (also beyond the 32-bit range).
bool DigitsToInt(const QString& v, int& out) {
    if (v.isEmpty()) return false;
    long long n = 0;
    for (QChar c : v) {
        if (c < u'0' || c > u'9') return false;
        n = n * 10 + (c.unicode() - u'0');
        // Testing after each digit keeps n small enough that the next multiplication cannot
        // overflow 64 bits. 2147483647 passes, 2147483648 is refused.
        if (n > INT_MAX) return false;
    }
    // Written only on success, so a refused value leaves the caller's number as it was.
    out = static_cast<int>(n);
    return true;
}

}  // namespace

void ParseLocalCfg(const QStringList& lines, LocalCfg& cfg) {
    for (const QString& line : lines) {
        // Only the first "=" splits the line, so "DatabaseLocation=/a=b" gives the value "/a=b".
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0) continue;
        const QString key = line.left(eq);
        const QString value = line.mid(eq + 1);
        if (key == u"DatabaseLocation") {
            cfg.databaseLocation = value;
        } else if (key == u"MainWindowState") {
            if (IsWindowState(value)) cfg.mainWindowState = value;
        } else if (key == u"MainWidth") {
            DigitsToInt(value, cfg.mainWidth);
        } else if (key == u"MainHeight") {
            DigitsToInt(value, cfg.mainHeight);
        } else if (key == u"PigeonWindowState") {
            if (IsWindowState(value)) cfg.pigeonWindowState = value;
        } else if (key == u"PigeonWindowWidth") {
            DigitsToInt(value, cfg.pigeonWindowWidth);
        } else if (key == u"PigeonWindowHeight") {
            DigitsToInt(value, cfg.pigeonWindowHeight);
        }
    }
}

QStringList LocalCfgLines(const LocalCfg& cfg) {
    QStringList lines;
    lines << QStringLiteral("DatabaseLocation=") + cfg.databaseLocation;
    // Unlike this line, PigeonWindowState is written even when empty; reading it back changes
    // nothing, because IsWindowState refuses an empty value.
    if (!cfg.mainWindowState.isEmpty()) lines << QStringLiteral("MainWindowState=") + cfg.mainWindowState;
    lines << QStringLiteral("MainWidth=%1").arg(cfg.mainWidth);
    lines << QStringLiteral("MainHeight=%1").arg(cfg.mainHeight);
    lines << QStringLiteral("PigeonWindowState=") + cfg.pigeonWindowState;
    lines << QStringLiteral("PigeonWindowWidth=%1").arg(cfg.pigeonWindowWidth);
    lines << QStringLiteral("PigeonWindowHeight=%1").arg(cfg.pigeonWindowHeight);
    return lines;
}

QString DataLocatieVan(const LocalCfg& cfg, const QString& startmap) {
    if (cfg.databaseLocation.isEmpty()) return {};
    const QString gegeven = cfg.databaseLocation.startsWith(u'/') ? cfg.databaseLocation
                                                                  : startmap + u'/' + cfg.databaseLocation;
    // A disk that does not answer (a share whose server is gone) is away:
    // its links are not followed.
    if (fs::ReachOf(gegeven) == fs::Reach::Silent) return gegeven;
    const QString echt = fs::FinalTarget(gegeven);
    return echt.isEmpty() ? gegeven : echt;
}

LocalCfgRead LoadLocalCfg(const QString& fileName, text::CodePage codePage, LocalCfg& cfg) {
    const text::ReadResult r = text::ReadLines(fileName, codePage);
    LocalCfgRead result;
    result.exists = r.exists;
    // ok stays true for a file that is not there, so callers must look at exists to tell a first
    // start from a normal read.
    if (!r.exists) return result;
    if (!r.ok) {
        result.ok = false;
        result.error = r.error;
        return result;
    }
    ParseLocalCfg(r.lines, cfg);
    result.lines = r.lines;
    return result;
}

bool SaveLocalCfg(const QString& fileName, text::CodePage codePage, const LocalCfg& cfg, QString* error) {
    // The file is rebuilt from cfg alone, so lines with unknown keys do not survive a save.
    return text::WriteLinesAtomic(fileName, LocalCfgLines(cfg), codePage, error);
}

}  // namespace core
