#include "platform/fs/WorkNames.h"
#include "platform/zip/Staging.h"

#include "platform/fs/PathText.h"

#include <QDir>

namespace zipfile {

const fs::SwapKind& StagingKind() {
    static const fs::SwapKind kind(QStringLiteral(".unzip-XXXXXXXX"), {});
    return kind;
}

namespace {

[[maybe_unused]] const fs::KnownWorkName kBekend(StagingKind());

}  // namespace

Staging::Staging(const QString& target) : target_(QDir(target).absolutePath()), job_(StagingKind(), target_) {
    if (IsValid()) fresh_ = job_.Staged(target_);
}

bool Staging::Swap(const QStringList& parts, const QString& archive, QString* error) {
    std::vector<fs::SwapJob::Step> steps;
    steps.reserve(parts.size());
    for (const QString& part : parts) steps.push_back({target_, part});
    const fs::SwapJob::Outcome out = job_.Run(steps);
    if (out.ok) return true;
    const QString what = QStringLiteral("het uitpakken van %1 in map %2").arg(archive, fs::Shown(target_));
    // Every new file in place, only its disk did not confirm it: the job is
    // not done, and the next settling finishes it forward.
    if (out.unsynced && out.failed.isEmpty()) {
        *error = fs::SaidUnconfirmed(what, out.unsynced);
        return false;
    }
    // The place below the target as the caller named it (the job works in
    // its real path, which differs where the target is reached by a link).
    *error = fs::Shown(target_ + out.part) + QStringLiteral(" kon niet worden vervangen uit ") + archive;
    if (!out.why.isEmpty()) *error += QStringLiteral(": ") + out.why;
    if (!out.kept.isEmpty())
        *error += QStringLiteral("; deze bestanden konden niet worden teruggezet en zijn bewaard in de map %1: %2")
                      .arg(fs::Shown(job_.WorkFolder(target_)), out.kept.join(QStringLiteral(", ")));
    if (out.unsynced)
        *error += out.kept.isEmpty() ? QStringLiteral(". ") + fs::SaidUnconfirmed(what, out.unsynced, true)
                                     : QStringLiteral("; ") + fs::SaidUnwritten(out.unsynced);
    return false;
}

}  // namespace zipfile
