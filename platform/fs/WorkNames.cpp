/*
 * Keeps one list for the whole process of the names the program gives its work files and folders,
 * and tells whether a path has such a name in it. Registrations add entries under a lock, one for
 * each key, and nothing is taken off again. NamesWorkFile asks the entries about each part of a
 * path, in any case of letters. An entry decides through a temporary kind, a swap kind, a caller's
 * function or an expression.
 */
#include "platform/fs/WorkNames.h"

#include <algorithm>
#include <deque>
#include <mutex>

#include "platform/fs/SwapKind.h"
#include "platform/fs/TempName.h"

namespace fs {

namespace {

// Strictly longer: a name that is only the companion would leave nothing to judge.
bool EndsIn(const QString& name, const QString& companion, Qt::CaseSensitivity cs) {
    return name.size() > companion.size() && name.endsWith(companion, cs);
}

// The text a pattern's names all begin with, and the text they all end
// with: up to its first and from its last run of 'X' or "%1".
void Ends(const QString& pattern, QString* head, QString* tail) {
    // For ".%1.XXXXXXXX.nieuw" the head is "." and the tail ".nieuw". Without a variable run both
    // are the whole text.
    static const QRegularExpression kVariable(QStringLiteral("%1|X{6,}"));
    qsizetype first = -1, last = -1;
    for (auto it = kVariable.globalMatch(pattern); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (first < 0) first = m.capturedStart();
        last = m.capturedEnd();
    }
    *head = first < 0 ? pattern : pattern.left(first);
    *tail = first < 0 ? pattern : pattern.mid(last);
}

}  // namespace

// Only the kind's address is kept, so the kind must outlive the entry.
WorkName::WorkName(const TempName& kind, const QStringList& companions)
    : kind_(&kind), companions_(companions), shown_(kind.Pattern()) {
    Ends(shown_, &head_, &tail_);
}

WorkName::WorkName(const QString& fixed)
    : shown_(fixed),
      exact_(u'^' + detail::NamePattern(fixed) + u'$'),
      anyCase_(exact_.pattern(), QRegularExpression::CaseInsensitiveOption) {
    Ends(shown_, &head_, &tail_);
}

// Head and tail stay empty here, so MayBe turns nothing away and the expression decides. The group
// keeps alternatives between the anchors: "a|b" becomes "^(?:a|b)$".
WorkName::WorkName(const QString& shown, const QRegularExpression& names, NamedAs as)
    : as_(as),
      shown_(shown),
      exact_(QStringLiteral("^(?:") + names.pattern() + QStringLiteral(")$")),
      anyCase_(exact_.pattern(), QRegularExpression::CaseInsensitiveOption) {}

WorkName::WorkName(const QString& shown, Takes takes, const QStringList& companions)
    : takes_(std::move(takes)), companions_(companions), shown_(shown) {
    Ends(shown_, &head_, &tail_);
}

WorkName::WorkName(const SwapKind& kind) : swap_(&kind), shown_(kind.FolderName()) {}

// A cheap first test that ignores case, so it suits both ways of matching. It may let a wrong name
// through (head and tail can overlap, as in ".nieuw"); Matches decides.
bool WorkName::MayBe(const QString& name) const {
    if (swap_) return true;
    if (!name.startsWith(head_, Qt::CaseInsensitive)) return false;
    if (name.endsWith(tail_, Qt::CaseInsensitive)) return true;
    for (const QString& c : companions_)
        if (name.endsWith(tail_ + c, Qt::CaseInsensitive)) return true;
    return false;
}

bool WorkName::Recognises(const QString& name) const { return Matches(name, Qt::CaseSensitive); }

bool WorkName::RecognisesInAnyCase(const QString& name) const { return Matches(name, Qt::CaseInsensitive); }

bool WorkName::Matches(const QString& name, Qt::CaseSensitivity cs) const {
    const bool exact = cs == Qt::CaseSensitive;
    // A swap kind makes its names in small letters.
    if (swap_) return swap_->Recognises(exact ? name : name.toLower());
    if (!MayBe(name)) return false;
    if (!kind_ && !takes_) return (exact ? exact_ : anyCase_).match(name).hasMatch();
    const auto of = [&](const QString& n) {
        if (takes_) return takes_(n, cs);
        return exact ? kind_->Recognises(n) : kind_->RecognisesInAnyCase(n);
    };
    if (of(name)) return true;
    // With a companion "-wal", "x.db-wal" is also judged as "x.db".
    for (const QString& c : companions_)
        if (EndsIn(name, c, cs) && of(name.chopped(c.size()))) return true;
    return false;
}

namespace {

struct List {
    std::mutex lock;
    std::deque<WorkName> names;  // each stays where it is as the list grows
    std::vector<QString> keys;   // what made each known: its owner's object, or a fixed name's text
};

// Made at first use, so registrations during the program's load find it whatever the order of the
// source files.
List& TheList() {
    static List list;
    return list;
}

// Search and addition share one hold of the lock. A key already there keeps its first entry, even
// if the other arguments differ.
template <typename... Args>
void Know(const QString& key, Args&&... args) {
    List& l = TheList();
    const std::lock_guard<std::mutex> hold(l.lock);
    if (std::find(l.keys.begin(), l.keys.end(), key) != l.keys.end()) return;
    l.names.emplace_back(std::forward<Args>(args)...);
    l.keys.push_back(key);
}

// Bare hexadecimal digits, which cannot equal a key that starts with '=', '~' or '?'.
QString KeyOf(const void* owner) { return QString::number(quintptr(owner), 16); }

}  // namespace

namespace {

// The kinds of platform/fs itself, and the mark in a work folder, on the
// list from the program's load.
[[maybe_unused]] const KnownWorkName kKnown[] = {KnownWorkName(ReplacementName()), KnownWorkName(CheckFolderName()),
                                                 KnownWorkName(DownloadName()), KnownWorkName(PrintName()),
                                                 KnownWorkName(kWorkMark)};

}  // namespace

void KnowWorkName(const TempName& kind, const QStringList& companions) { Know(KeyOf(&kind), kind, companions); }
void KnowWorkName(const QString& fixed) { Know(u'=' + fixed, fixed); }
void KnowWorkName(const QString& shown, const QRegularExpression& names, NamedAs as) {
    Know(u'~' + shown, shown, names, as);
}
void KnowWorkName(const QString& shown, const WorkName::Takes& takes, const QStringList& companions) {
    Know(u'?' + shown, shown, takes, companions);
}
void KnowSwapKind(const SwapKind& kind) { Know(KeyOf(&kind), kind); }

// The pointers stay good after the lock is released, since the deque grows only at its end.
std::vector<const WorkName*> KnownWorkNames() {
    List& l = TheList();
    const std::lock_guard<std::mutex> hold(l.lock);
    std::vector<const WorkName*> out;
    for (const WorkName& n : l.names) out.push_back(&n);
    return out;
}

bool NamesWorkFile(const QString& place) {
    const std::vector<const WorkName*> known = KnownWorkNames();
    const QStringList parts = place.split(u'/', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        // In "a/b" only "a" is surely a folder, so entries for folders only skip "b"; in "a/b/"
        // both are.
        const bool folder = i + 1 < parts.size() || place.endsWith(u'/');
        for (const WorkName* n : known)
            if ((folder || !n->FoldersOnly()) && n->RecognisesInAnyCase(parts[i])) return true;
    }
    return false;
}

}  // namespace fs
