/*
 * Decides how a kind's work folders are named, either from a template giving names per job or as
 * one fixed name with numbered side names, and recognises those names again.
 */
#include "platform/fs/SwapKind.h"

namespace fs {

SwapKind::SwapKind(const QString& folderName, Options options) : options_(std::move(options)) {
    if (folderName.contains(QStringLiteral("XXXXXX")))
        names_.emplace(folderName, TempName::Makes::Folders);
    else
        fixed_ = folderName;
}

bool SwapKind::Recognises(const QString& name) const {
    if (IsEarlierName(name)) return true;
    if (names_) return names_->Recognises(name);
    // Not reached with a template, where fixed_ stays empty.
    if (name == fixed_) return true;
    // fixed_ + "-2" .. "-9"
    return name.size() == fixed_.size() + 2 && name.startsWith(fixed_) && name[fixed_.size()] == u'-' &&
           name.back().unicode() >= u'2' && name.back().unicode() <= u'0' + kMaxSideNames;
}
QString SwapKind::MakeName() const { return names_ ? names_->Make({}) : fixed_; }
// A template ignores n and makes another name; a fixed "w" with n = 2 gives "w-2", which
// Recognises accepts.
QString SwapKind::SideName(int n) const { return names_ ? names_->Make({}) : fixed_ + u'-' + QString::number(n); }
// Without an allows option, every part passes.
bool SwapKind::Allows(const QString& part) const { return !options_.allows || options_.allows(part); }

}  // namespace fs
