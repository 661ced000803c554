#pragma once

// The one list of the program's work names: every name under which the
// program leaves a work file or folder that a later job or start clears or
// acts on (a replacement on its way, a folder of tables unpacked for a
// check, a note of work elsewhere, a swap's work folder with its plan, the
// mark inside a work folder, ...). Each owner makes its kind known here,
// at the program's load, before anything is unpacked:
//
//     [[maybe_unused]] const fs::KnownWorkName kKnown(MyKind());
//
// Two readers take the list. No name from outside input (a member of an
// archive that is unpacked, a place a plan names) may be one of them, in any
// case (a disk may not tell the cases apart): a work file or folder a start
// clears, or acts on, is only ever one the program made. And the start's
// clean-up has a row for every kind on it (a test holds its table against
// the list), removing only what the kind recognises exactly, as its owner
// makes it, and, for a folder, only what the program can tell it made
// (the mark of HeldFolder.h). A kind names only what the program makes: a
// name the program makes only as a folder is on the list as a folder, and
// SQLite's files beside a table only beside a table the program opens
// (db::KnownTables), so that a user's "Reis-journal" or a photo "Niet
// teruggezet van Piet.jpg" is the user's.

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace fs {

class SwapKind;
class TempName;

// Whether a kind's names are names of files and folders, or of folders only
// (a file under such a name is not the program's).
enum class NamedAs { FileOrFolder, Folder };

// One kind of the list.
class WorkName {
public:
    // Whether a name is one of a kind's, compared in that case.
    using Takes = std::function<bool(const QString& name, Qt::CaseSensitivity cs)>;

    // A kind of temporary names, with the files SQLite keeps beside such a
    // file (its "-journal"), when the program opens them as tables.
    WorkName(const TempName& kind, const QStringList& companions);
    // One fixed name ("~Pluvak9.bck"), where "%1" stands for any file's
    // name ("%1.tmp-create").
    explicit WorkName(const QString& fixed);
    // Names a regular expression takes whole, shown as `shown` ("%1-mj" and
    // nine hexadecimal digits: SQLite's super-journals); as folders only
    // where `as` says so.
    WorkName(const QString& shown, const QRegularExpression& names, NamedAs as = NamedAs::FileOrFolder);
    // Names a function of the owner's takes (with the companions after them
    // that `takes` takes without them), shown as `shown` ("%1-journal": a
    // journal beside a table the program opens). The function is asked only
    // of names that end as `shown` does.
    WorkName(const QString& shown, Takes takes, const QStringList& companions = {});
    // The work folders of a swap of many files: each a name of its own or
    // one fixed name; the kind names them in small letters.
    explicit WorkName(const SwapKind& kind);

    // Whether the name is one of the kind's, exactly as its owner makes it.
    bool Recognises(const QString& name) const;
    // Whether it would be one in some case.
    bool RecognisesInAnyCase(const QString& name) const;
    // The kind's pattern or name, as the start's table names it.
    const QString& Shown() const { return shown_; }
    const SwapKind* Swap() const { return swap_; }
    // Whether the kind's names are only ever folders.
    bool FoldersOnly() const { return as_ == NamedAs::Folder; }

private:
    // Whether the name begins and ends as the kind's names do (in any case):
    // most names are passed by at that.
    bool MayBe(const QString& name) const;
    bool Matches(const QString& name, Qt::CaseSensitivity cs) const;

    const TempName* kind_ = nullptr;
    const SwapKind* swap_ = nullptr;
    Takes takes_;
    NamedAs as_ = NamedAs::FileOrFolder;
    QStringList companions_;
    QString shown_, head_, tail_;
    QRegularExpression exact_, anyCase_;  // of a fixed name
};

// Makes a kind known; one made known again is known once.
void KnowWorkName(const TempName& kind, const QStringList& companions = {});
void KnowWorkName(const QString& fixed);
void KnowWorkName(const QString& shown, const QRegularExpression& names, NamedAs as = NamedAs::FileOrFolder);
void KnowWorkName(const QString& shown, const WorkName::Takes& takes, const QStringList& companions = {});
void KnowSwapKind(const SwapKind& kind);

// An owner's kind made known as the program loads.
struct KnownWorkName {
    explicit KnownWorkName(const TempName& kind, const QStringList& companions = {}) { KnowWorkName(kind, companions); }
    explicit KnownWorkName(const char* fixed) { KnowWorkName(QString::fromUtf8(fixed)); }
    KnownWorkName(const char* shown, const QRegularExpression& names, NamedAs as = NamedAs::FileOrFolder) {
        KnowWorkName(QString::fromUtf8(shown), names, as);
    }
    KnownWorkName(const char* shown, const WorkName::Takes& takes, const QStringList& companions = {}) {
        KnowWorkName(QString::fromUtf8(shown), takes, companions);
    }
    explicit KnownWorkName(const SwapKind& kind) { KnowSwapKind(kind); }
};

// The kinds made known, in that order.
std::vector<const WorkName*> KnownWorkNames();

// Whether any part of a place below a folder ("a/b/c", "/a/b/c") is, in any
// case, a name of a kind made known: of a kind of folders only, a part
// before the last ("a", "b"; "c" too in "a/b/c/").
bool NamesWorkFile(const QString& place);

}  // namespace fs
