#include "backup/Terugzetplan.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "platform/fs/Replace.h"
#include "platform/fs/TempName.h"

namespace backup::terugzet {

const QString kWerkmap = QStringLiteral(".vuda-terugzetten");

namespace {

const QString kPlan = QStringLiteral("plan");
const QString kMappen = QStringLiteral("mappen");
// Written before the old files are put back: from then on a later start
// puts them back too, never forward again.
const QString kTerug = QStringLiteral("terug");

void (*wisselHaak)(int) = nullptr;

QString Getoond(const QString& pad) { return QDir::toNativeSeparators(pad); }

bool Bestaat(const QString& pad) {
    struct stat st {};
    return ::lstat(QFile::encodeName(pad).constData(), &st) == 0;
}

QString Sleutel(const QString& map) {
    const QString echt = QFileInfo(map).canonicalFilePath();
    return echt.isEmpty() ? QDir(map).absolutePath() : echt;
}

// Why the existing folder cannot be held, when no job holds it: the cause of
// the open or of the lock.
QString WaaromNietVast(const QString& werk) {
    const int fd = ::open(QFile::encodeName(werk).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    int oorzaak = fd < 0 ? errno : 0;
    if (fd >= 0) {
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) oorzaak = errno;
        ::close(fd);
    }
    return oorzaak == 0 || oorzaak == EWOULDBLOCK ? QString() : fs::Cause(oorzaak);
}

QStringList Regels(const QString& pad) {
    QFile f(pad);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

void SyncMappen(const std::vector<Stap>& stappen) {
    QStringList mappen;
    for (const Stap& s : stappen) {
        const QString map = QFileInfo(s.doel).absolutePath();
        if (!mappen.contains(map)) mappen << map;
    }
    for (const QString& map : mappen) fs::SyncFolder(map);
}

bool Hernoem(const QString& van, const QString& naar) {
    return std::rename(QFile::encodeName(van).constData(), QFile::encodeName(naar).constData()) == 0;
}

}  // namespace

QString IdVan(const QString& pad) {
    struct stat st {};
    if (::lstat(QFile::encodeName(pad).constData(), &st) != 0) return {};
    return QStringLiteral("%1:%2").arg(quint64(st.st_dev)).arg(quint64(st.st_ino));
}

// ---- Work folders ----------------------------------------------------------------------

struct Werkmappen::Map {
    QString sleutel, werk;
    std::unique_ptr<fs::Holder> houder;
};

Werkmappen::Werkmappen() = default;

Werkmappen::~Werkmappen() { RuimOp(); }

QString Werkmappen::Pad(const QString& map) const {
    const QString s = Sleutel(map);
    for (const auto& m : mappen_)
        if (m->sleutel == s) return m->werk;
    return {};
}

bool Werkmappen::NeemBestaande(const QString& map) {
    if (!Pad(map).isEmpty()) return true;
    const QString werk = QDir(map).absoluteFilePath(kWerkmap);
    auto houder = std::make_unique<fs::Holder>(werk);
    if (!houder->Holds()) return false;
    mappen_.push_back(std::make_unique<Map>(Map{Sleutel(map), werk, std::move(houder)}));
    return true;
}

QString Werkmappen::Neem(const QString& map, bool* anders) {
    if (anders) *anders = false;
    if (!Pad(map).isEmpty()) return {};
    const QString werk = QDir(map).absoluteFilePath(kWerkmap);
    const QString nietGemaakt = QStringLiteral("Map %1 kon niet worden gemaakt: %2").arg(Getoond(werk));
    // Made, then held: the start of another program may hold the folder a
    // moment while it looks in it, or remove it as left over in the moment
    // between; so it is tried again for about a second before it counts as
    // another's.
    for (int poging = 0;; ++poging) {
        if (::mkdir(QFile::encodeName(werk).constData(), 0700) != 0 && errno != EEXIST) return nietGemaakt.arg(fs::Cause(errno));
        struct stat st {};
        const bool daar = ::lstat(QFile::encodeName(werk).constData(), &st) == 0;
        if (daar && !S_ISDIR(st.st_mode))
            return nietGemaakt.arg(S_ISLNK(st.st_mode) ? QStringLiteral("er staat een koppeling met die naam")
                                                       : QStringLiteral("er staat een bestand met die naam"));
        if (daar && NeemBestaande(map)) return {};
        if (daar && !fs::IsHeld(werk)) {
            if (const QString waarom = WaaromNietVast(werk); !waarom.isEmpty())
                return QStringLiteral("Map %1 kan niet worden vastgehouden: %2").arg(Getoond(werk), waarom);
        }
        if (poging == 50) {
            if (anders) *anders = true;
            return QStringLiteral("Er wordt al een beveiliging teruggezet.");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void Werkmappen::LaatLos() { mappen_.clear(); }

void Werkmappen::RuimOp() {
    // The last taken first: the start folder's, with the plan, goes last.
    while (!mappen_.empty()) {
        QDir(mappen_.back()->werk).removeRecursively();
        mappen_.pop_back();
    }
}

// ---- The plan ----------------------------------------------------------------------------

std::vector<Stap> LeesPlan(const QString& werk) {
    std::vector<Stap> stappen;
    for (const QString& regel : Regels(QDir(werk).filePath(kPlan))) {
        const QStringList delen = regel.split(u'\t');
        if (delen.size() == 4)
            stappen.push_back({delen[0], delen[1], delen[2], delen[3]});
        else if (delen.size() == 2)  // an earlier build's: the new file and its target
            stappen.push_back({delen[0], delen[1], {}, {}});
    }
    return stappen;
}

bool SchrijfPlan(const QString& werk, const std::vector<Stap>& stappen, QString* waarom) {
    QByteArray tekst;
    for (const Stap& s : stappen) tekst += QStringList{s.nieuw, s.doel, s.oud, s.id}.join(u'\t').toUtf8() + '\n';
    return fs::WriteReplacing(QDir(werk).filePath(kPlan), tekst, fs::Durability::Durable, waarom);
}

QStringList LeesMappen(const QString& werk) { return Regels(QDir(werk).filePath(kMappen)); }

bool SchrijfMappen(const QString& werk, const QStringList& mappen, QString* waarom) {
    return fs::WriteReplacing(QDir(werk).filePath(kMappen), (mappen.join(u'\n') + u'\n').toUtf8(), fs::Durability::Durable,
                              waarom);
}

QString VoerUit(const std::vector<Stap>& stappen) {
    int gewisseld = 0;
    if (wisselHaak) wisselHaak(0);
    for (const Stap& s : stappen) {
        if (!Bestaat(s.nieuw)) {
            // Done before an interruption, or gone.
            if (s.id.isEmpty() || IdVan(s.doel) == s.id) continue;
            return QStringLiteral("Bestand %1 stond klaar om terug te zetten, maar is verdwenen.").arg(Getoond(s.doel));
        }
        // A rollback journal left beside the old file belongs to the old
        // file (it goes with it); beside the new one it would damage it.
        const QString journal = s.doel + QStringLiteral("-journal");
        const bool journalMee = !s.oud.isEmpty() && Bestaat(journal) && Hernoem(journal, s.oud + QStringLiteral("-journal"));
        if (!journalMee) QFile::remove(journal);
        QString waarom;
        if (!fs::ReplaceWith(s.nieuw, s.doel, fs::Durability::WorkFile, &waarom)) {
            if (journalMee) Hernoem(s.oud + QStringLiteral("-journal"), journal);
            return QStringLiteral("Bestand %1 kon niet worden vervangen: %2.").arg(Getoond(s.doel), waarom);
        }
        if (wisselHaak) wisselHaak(++gewisseld);
    }
    SyncMappen(stappen);
    return {};
}

QStringList ZetTerug(const QString& werk, const std::vector<Stap>& stappen) {
    fs::WriteReplacing(QDir(werk).filePath(kTerug), {}, fs::Durability::Durable);
    QStringList niet;
    for (auto it = stappen.rbegin(); it != stappen.rend(); ++it) {
        const Stap& s = *it;
        if (Bestaat(s.nieuw)) {
            QFile::remove(s.nieuw);  // not done
            continue;
        }
        // Not done (its new file gone), or a plan that cannot say.
        if (s.id.isEmpty() || IdVan(s.doel) != s.id) continue;
        const QString journal = s.oud + QStringLiteral("-journal");
        if (s.oud.isEmpty() ? QFile::remove(s.doel) : Hernoem(s.oud, s.doel)) {
            if (!s.oud.isEmpty() && Bestaat(journal)) Hernoem(journal, s.doel + QStringLiteral("-journal"));
        } else {
            niet << Getoond(s.doel);
        }
    }
    SyncMappen(stappen);
    return niet;
}

// ---- After an interruption ---------------------------------------------------------------

Afloop Herstel(const QString& startmap) {
    const QString werk = QDir(startmap).absoluteFilePath(kWerkmap);
    struct stat st {};
    if (::lstat(QFile::encodeName(werk).constData(), &st) != 0 || !S_ISDIR(st.st_mode)) return Afloop::Geen;
    Werkmappen mappen;
    // A restore that runs holds it, and finishes its plan itself.
    if (!mappen.NeemBestaande(startmap)) return Afloop::Geen;

    const bool plan = Bestaat(QDir(werk).filePath(kPlan));
    const std::vector<Stap> stappen = LeesPlan(werk);
    QStringList elders = LeesMappen(werk);
    for (const Stap& s : stappen) elders << QFileInfo(s.doel).absolutePath();
    for (const QString& map : elders) {
        if (!Bestaat(QDir(map).filePath(kWerkmap)) || mappen.NeemBestaande(map)) continue;
        // Held by a restore that runs there. Without a plan it is that
        // restore's alone; with one, this plan waits for a later start.
        if (!plan) continue;
        mappen.LaatLos();
        return Afloop::Bezet;
    }
    Afloop afloop = Afloop::Geen;
    if (plan) {
        const bool terug = Bestaat(QDir(werk).filePath(kTerug));
        if (!terug && VoerUit(stappen).isEmpty()) {
            afloop = Afloop::Afgemaakt;
        } else {
            ZetTerug(werk, stappen);
            afloop = Afloop::Teruggedraaid;
        }
    }
    mappen.RuimOp();
    return afloop;
}

void SetWisselHaak(void (*haak)(int)) { wisselHaak = haak; }

}  // namespace backup::terugzet
