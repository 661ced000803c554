#pragma once

// The next start of the program in a start folder, as far as the backup and
// the restore are concerned: the start's clean-up of what cut-off jobs left
// (a restore's swap finished or put back, work files of a backup cleared),
// run as the program runs it before anything opens, in a process of its own
// (START_OPRUIMEN, the program's start over its current folder).

#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace backuptest {

// What the start said: its notices (of what it put back too), the work that
// still waits, and whether it ran to its end.
struct Start {
    QStringList meldingen, wachtend;
    bool klaar = false;
};

inline Start VolgendeStart(const QString& startmap) {
    QProcess start;
    start.setWorkingDirectory(startmap);
    start.start(QStringLiteral(START_OPRUIMEN), {});
    Start s;
    if (!start.waitForFinished(120000) || start.exitStatus() != QProcess::NormalExit || start.exitCode() != 0) {
        ADD_FAILURE() << "the start in " << startmap.toStdString() << " did not finish: "
                      << start.readAllStandardError().toStdString();
        return s;
    }
    for (const QString& regel : QString::fromLocal8Bit(start.readAllStandardOutput()).split(u'\n')) {
        if (regel.startsWith(QStringLiteral("melding="))) s.meldingen << regel.mid(8);
        if (regel.startsWith(QStringLiteral("wacht="))) s.wachtend << regel.mid(6);
        if (regel == u"ok") s.klaar = true;
    }
    return s;
}

// True when the start had nothing to say and nothing waits.
inline bool StilleStart(const QString& startmap) {
    const Start s = VolgendeStart(startmap);
    return s.klaar && s.meldingen.isEmpty() && s.wachtend.isEmpty();
}

// True when the start said only that it finished a restore cut off (which
// way it went is always said) and nothing waits.
inline bool AfgemaakteStart(const QString& startmap) {
    const Start s = VolgendeStart(startmap);
    EXPECT_EQ(s.meldingen.size(), 1) << s.meldingen.join(u'|').toStdString();
    return s.klaar && s.meldingen.size() == 1 && s.meldingen.front().startsWith(QStringLiteral("Het afgebroken terugzetten is afgemaakt")) &&
           s.wachtend.isEmpty();
}

}  // namespace backuptest
