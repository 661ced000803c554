#include "platform/zip/Staging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>

#include "platform/fs/Replace.h"

namespace zipfile {

namespace {

const QByteArray kPlanHead = QByteArrayLiteral("vuda-unzip 1");

void (*swapObserver)(int) = nullptr;

void Observe(int* point) {
    if (swapObserver) swapObserver(*point);
    ++*point;
}

QByteArray Native(const QString& path) { return QFile::encodeName(path); }

bool Exists(const QString& path) {
    struct stat st {};
    return ::lstat(Native(path).constData(), &st) == 0;
}

QString PlanPath(const QString& staging) { return staging + QStringLiteral("/plan"); }
QString FreshPath(const QString& staging, const QString& part) { return staging + QStringLiteral("/new") + part; }
QString KeptPath(const QString& staging, size_t step) { return staging + QStringLiteral("/old/") + QString::number(step); }

// One line a move: "1" when it replaces a file, "0" when not, a blank and
// the part, its bytes percent-encoded (a name on disk may hold any byte).
QByteArray PlanBytes(const std::vector<Staging::Move>& moves) {
    QByteArray bytes = kPlanHead + '\n';
    for (const Staging::Move& m : moves)
        bytes += (m.replaces ? "1 " : "0 ") + Native(m.part).toPercentEncoding("/") + '\n';
    return bytes;
}

// The moves of a plan; false for a file that is not a plan of ours, or a
// part that would leave the target.
bool ReadPlan(const QString& path, std::vector<Staging::Move>* moves) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QList<QByteArray> lines = f.readAll().split('\n');
    if (lines.size() < 2 || lines.front() != kPlanHead || !lines.back().isEmpty()) return false;
    for (qsizetype i = 1; i + 1 < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        if (line.size() < 3 || (line[0] != '0' && line[0] != '1') || line[1] != ' ') return false;
        const QByteArray part = QByteArray::fromPercentEncoding(line.mid(2));
        if (!part.startsWith('/') || part.contains('\0')) return false;
        for (const QByteArray& piece : part.mid(1).split('/'))
            if (piece.isEmpty() || piece == "." || piece == "..") return false;
        moves->push_back({QFile::decodeName(part), line[0] == '1'});
    }
    return true;
}

// Puts back what the moves did, last move first, judged from what lies
// where: a file kept aside goes back in its place (over the new one, when
// that was moved in), and a new file or folder that was moved in goes back
// into the staging folder. A move not made yet leaves both as they are; so
// it may run again after it was cut off itself. False when a kept file
// could not go back: it is still in the staging folder.
bool PutBack(const QString& target, const QString& staging, const std::vector<Staging::Move>& moves) {
    bool whole = true;
    for (size_t i = moves.size(); i-- > 0;) {
        const Staging::Move& m = moves[i];
        const QString destination = target + m.part, fresh = FreshPath(staging, m.part);
        if (m.replaces) {
            const QString kept = KeptPath(staging, i);
            if (Exists(kept) && std::rename(Native(kept).constData(), Native(destination).constData()) != 0) whole = false;
        } else if (!Exists(fresh) && Exists(destination)) {
            std::rename(Native(destination).constData(), Native(fresh).constData());
        }
    }
    fs::SyncFolder(target);
    return whole;
}

}  // namespace

const fs::TempName& StagingFolderName() {
    static const fs::TempName kind(".unzip-XXXXXXXX");
    return kind;
}

Staging::Staging(const QString& target) : target_(target), folder_(target, StagingFolderName()) {
    if (!folder_.IsValid()) {
        error_ = folder_.Error();
        return;
    }
    valid_ = QDir().mkdir(Fresh()) && QDir().mkdir(folder_.Path() + QStringLiteral("/old"));
    if (!valid_) error_ = fs::Cause(errno);
}

QString Staging::Fresh() const { return FreshPath(folder_.Path(), {}); }

bool Staging::Swap(const std::vector<Move>& moves, QString* failed, QString* why) {
    const QString staging = folder_.Path();
    int point = 0;
    Observe(&point);
    // The plan first, on the disk: from here on a cut-off swap is put back.
    if (!fs::WriteReplacing(PlanPath(staging), PlanBytes(moves), fs::Durability::Durable, why)) {
        failed->clear();
        return false;
    }
    Observe(&point);
    for (size_t i = 0; i < moves.size(); ++i) {
        const Move& m = moves[i];
        const QString destination = target_ + m.part;
        bool moved = !m.replaces || fs::ReplaceWith(destination, KeptPath(staging, i), fs::Durability::WorkFile, why);
        if (moved && m.replaces) Observe(&point);
        moved = moved && fs::ReplaceWith(FreshPath(staging, m.part), destination, fs::Durability::WorkFile, why);
        if (!moved) {
            *failed = m.part;
            if (PutBack(target_, staging, moves)) {
                QFile::remove(PlanPath(staging));
            } else {
                // A kept file that cannot go back is not removed with the
                // folder: under another name of its kind, unheld, the folder
                // waits with its plan for the next settling.
                std::rename(Native(staging).constData(),
                            Native(QDir(target_).filePath(StagingFolderName().Make({}))).constData());
            }
            return false;
        }
        Observe(&point);
    }
    fs::SyncFolder(target_);
    // Done: without its plan the folder holds only what is to go.
    QFile::remove(PlanPath(staging));
    fs::SyncFolder(staging);
    Observe(&point);
    return true;
}

int SettleLeftoverStaging(const QString& folder) {
    int removed = 0;
    const QDir dir(folder);
    const QString target = dir.absolutePath();
    const QStringList names = dir.entryList(QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        if (!StagingFolderName().Recognises(name)) continue;
        const QString staging = dir.absoluteFilePath(name);
        // Settled only while held here (a link is never held): a running
        // unpacking holds its own.
        const fs::Holder hold(staging, fs::Holder::Leftover);
        if (!hold.Holds()) continue;
        if (Exists(PlanPath(staging))) {
            std::vector<Staging::Move> moves;
            if (!ReadPlan(PlanPath(staging), &moves)) continue;
            // A kept file that cannot go back stays where it is, with its plan.
            if (!PutBack(target, staging, moves) || !QFile::remove(PlanPath(staging))) continue;
        }
        if (QDir(staging).removeRecursively()) ++removed;
    }
    return removed;
}

namespace testing {
void SetSwapObserver(void (*observer)(int point)) { swapObserver = observer; }
}  // namespace testing

}  // namespace zipfile
