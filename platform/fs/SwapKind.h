#pragma once

// A kind of swap of many files (Swap.h): the name of its work folders and
// what its plans may put in place. The plan (SwapPlan.h) is judged against
// its kind; the job and the settling carry it out.

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/fs/TempName.h"

namespace fs {

// A kind of swap: the name of its work folders, and what it may put in place.
class SwapKind {
public:
    struct Options {
        // Which places below a folder ("/Duiven.db", "/sub/x") the kind puts
        // files at; a plan naming another is not carried out. Unset: any.
        std::function<bool(const QString& part)> allows;
        // Files the system keeps beside a target (a table's "-journal"):
        // moved aside with the file a step replaces, and back with it.
        QStringList companions;
        // Taken on the targets before a swap replaces any (tables held
        // against their writers), all or none, and kept until each step is
        // carried out or put back: what it returns, in the order of the
        // targets, holds each until it goes (null: nothing to hold there).
        // Nothing is held while it waits for one a writer keeps: a writer
        // whose transaction spans two targets would wait for the job as
        // the job waits for it. *why set: why the targets cannot be
        // replaced now; the job then refuses before it moves anything, and
        // a settling leaves the plan for a later one.
        std::function<std::vector<std::shared_ptr<void>>(const QStringList& targets, QString* why)> hold;
        // The name the kind's work folders had in the builds before, when it
        // was another: the plans found there are of those builds (their
        // formats, SwapPlan.h), settled under the same rules with the
        // evidence they kept. This build's jobs never write there.
        QString earlierName;
        // The job in words ("terugzetten"), as the settling names it where
        // it speaks of one job; unset: "terugzetten of uitpakken".
        QString what;
    };

    // A kind whose jobs each make a work folder of a name of their own
    // (a pattern of TempName, ".unzip-XXXXXXXX"), or whose work folder has
    // one fixed name (one job at a time in a folder).
    SwapKind(const QString& folderName, Options options);

    // Whether a name is that of a work folder of the kind (of this build or
    // of the builds before).
    bool Recognises(const QString& name) const;
    bool IsEarlierName(const QString& name) const { return !options_.earlierName.isEmpty() && name == options_.earlierName; }
    bool HasEarlierName() const { return !options_.earlierName.isEmpty(); }
    // Whether each job's work folders get a name of their own.
    bool MakesOwnNames() const { return names_.has_value(); }
    QString MakeName() const;
    // For a kind of one fixed name: the name of the work folders of a job
    // that begins beside a job given up whose work folder still waits in the
    // same home for a folder to come back (`n` from 2; Recognises knows it).
    QString SideName(int n) const;
    static constexpr int kMaxSideNames = 9;
    bool Allows(const QString& part) const;
    const Options& options() const { return options_; }
    // The name of its work folders as given: a pattern, or the fixed name.
    QString FolderName() const { return names_ ? names_->Pattern() : fixed_; }

private:
    QString fixed_;
    std::optional<TempName> names_;
    Options options_;
};

}  // namespace fs
