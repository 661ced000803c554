#include "platform/fs/SwapKind.h"

namespace fs {

SwapKind::SwapKind(const QString& folderName, Options options) : options_(std::move(options)) {
    if (folderName.contains(QStringLiteral("XXXXXX")))
        names_.emplace(folderName, TempName::Makes::Folders);
    else
        fixed_ = folderName;
}

bool SwapKind::Recognises(const QString& name) const {
    return IsEarlierName(name) || (names_ ? names_->Recognises(name) : name == fixed_);
}
QString SwapKind::MakeName() const { return names_ ? names_->Make({}) : fixed_; }
bool SwapKind::Allows(const QString& part) const { return !options_.allows || options_.allows(part); }

}  // namespace fs
