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

bool Staging::Swap(const QStringList& parts, QString* failed, QString* why) {
    std::vector<fs::SwapJob::Step> steps;
    steps.reserve(parts.size());
    for (const QString& part : parts) steps.push_back({target_, part});
    const fs::SwapJob::Outcome out = job_.Run(steps);
    if (out.ok) return true;
    // The place below the target as the caller named it (the job works in
    // its real path, which differs where the target is reached by a link).
    *failed = out.part;
    *why = out.why;
    if (out.unsynced) {
        const QString unsynced = QStringLiteral("op de schijf van map %1 kon niet worden geschreven (%2)")
                                     .arg(QDir::toNativeSeparators(out.unsynced.folder), out.unsynced.cause);
        *why = why->isEmpty() ? unsynced : *why + QStringLiteral("; ") + unsynced;
    }
    if (!out.kept.isEmpty())
        *why += QStringLiteral("; deze bestanden konden niet worden teruggezet en zijn bewaard in de map %1: %2")
                    .arg(fs::Shown(job_.WorkFolder(target_)), out.kept.join(QStringLiteral(", ")));
    return false;
}

}  // namespace zipfile
