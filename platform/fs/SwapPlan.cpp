#include "platform/fs/SwapPlan.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include "platform/fs/PathText.h"
#include "platform/fs/SwapKinds.h"


namespace fs {

namespace {

// The version this build writes, and the one before it: the same lines, its
// sizes and times recorded without regard to the disk's clock.
constexpr int kVersion = 3;
const QByteArray kHeadWord = QByteArrayLiteral("vuda-wissel ");
const QByteArray kHead = kHeadWord + QByteArray::number(kVersion);
const QByteArray kHeadUnclocked = kHeadWord + QByteArray::number(kVersion - 1);
const QByteArray kHeadIdentities = QByteArrayLiteral("vuda-wissel 1");
constexpr int kDigestBytes = ContentDigest::kBytes;

QByteArray Encoded(const QString& text) { return PathAsText(text); }

bool IsHex(const QByteArray& b) {
    for (char c : b)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

bool IsNumber(const QByteArray& n) {
    bool ok = false;
    n.toULongLong(&ok);
    return ok && !n.isEmpty() && !n.startsWith('+') && !n.startsWith('-');
}

// "device:inode", as the build before wrote a step's new file.
bool IsIdentity(const QByteArray& b) {
    const QList<QByteArray> two = b.split(':');
    return two.size() == 2 && IsNumber(two[0]) && IsNumber(two[1]);
}

QByteArray EvidenceBytes(const SwapPlan::Evidence& e) {
    if (e.kind == SwapPlan::Evidence::None) return "-";
    QByteArray b = (e.kind == SwapPlan::Evidence::Link ? "k:" : "c:") + e.digest;
    if (e.kind == SwapPlan::Evidence::Link && e.Stated()) b += ':' + QByteArray::number(e.size) + ':' + QByteArray::number(e.changed);
    return b;
}

// A whole number as this build writes one (a time may lie before 1970).
bool ReadWhole(const QByteArray& b, bool negative, qint64* n) {
    bool ok = false;
    *n = b.toLongLong(&ok);
    return ok && b == QByteArray::number(*n) && (negative || *n >= 0);
}

bool ReadEvidence(const QByteArray& b, SwapPlan::Evidence* e) {
    const QList<QByteArray> f = b.split(':');
    if ((f.size() != 2 && f.size() != 4) || f[0].size() != 1 || (f[0] != "k" && f[0] != "c") ||
        f[1].size() != 2 * kDigestBytes || !IsHex(f[1]))
        return false;
    e->kind = f[0] == "k" ? SwapPlan::Evidence::Link : SwapPlan::Evidence::Copy;
    e->digest = f[1];
    if (f.size() == 2) return true;
    // Only a link's file is known by its name, and so by these.
    return e->kind == SwapPlan::Evidence::Link && ReadWhole(f[2], false, &e->size) && ReadWhole(f[3], true, &e->changed);
}

QString NotALine(qsizetype i) { return QStringLiteral("regel %1 is geen regel van een plan").arg(i + 1); }
QString NotAllowed(qsizetype i) { return QStringLiteral("regel %1 noemt een bestand dat het niet mag vervangen").arg(i + 1); }

// A place as a plan gives it: percent-encoded, valid, allowed by the kind,
// and not in a work folder of the kind or of another made known, at any
// depth (the settling of the folder it lies in would carry it out).
bool ReadPart(const QByteArray& field, const SwapKind& kind, bool file, QString* part) {
    if (!PathFromText(field, part) || !IsValidPart(*part) || (file && !kind.Allows(*part)) || NamesSwapWorkFolder(*part)) return false;
    for (const QString& piece : part->mid(1).split(u'/'))
        if (kind.Recognises(piece)) return false;
    return true;
}

// A folder as a plan names it: an absolute path, written as clean.
bool IsCleanFolder(const QString& folder) { return folder.startsWith(u'/') && QDir::cleanPath(folder) == folder; }

QString ReadFolder(const QByteArray& field, QString* folder) {
    return !PathFromText(field, folder) || !IsCleanFolder(*folder) ? QStringLiteral("noemt geen map") : QString();
}

// A head of a later version than this build writes.
bool IsLaterHead(const QByteArray& head) {
    if (!head.startsWith(kHeadWord)) return false;
    const QByteArray n = head.mid(kHeadWord.size());
    return IsNumber(n) && n.size() <= 9 && n.toInt() > kVersion;
}

// The plans this build writes, those of the version before (`unclocked`),
// and those of the build with identities.
QString JudgeLines(const QList<QByteArray>& lines, bool identities, bool unclocked, const SwapKind& kind, SwapPlan* p) {
    p->format = identities ? SwapPlan::Format::Identities : SwapPlan::Format::Current;
    const QByteArray& job = lines[1];
    if (!job.startsWith("taak ") || job.size() != 5 + 32 || !IsHex(job.mid(5))) return QStringLiteral("de taak ontbreekt");
    p->job = job.mid(5);
    if (lines[2] == "fase wisselen")
        p->swapping = true;
    else if (lines[2] != "fase klaarzetten")
        return QStringLiteral("de fase ontbreekt");
    QSet<QPair<int, QString>> seen, made;
    const auto index = [&](const QByteArray& f, int* folder) {
        bool ok = false;
        *folder = f.toInt(&ok);
        return ok && f == QByteArray::number(*folder) && *folder >= 0 && *folder < p->folders.size();
    };
    for (qsizetype i = 3; i + 1 < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        if (line.startsWith("map ")) {
            if (!p->steps.empty() || !p->made.empty() || p->folders.size() >= kMaxFolders) return NotALine(i);
            QString folder;
            if (!ReadFolder(line.mid(4), &folder).isEmpty()) return QStringLiteral("regel %1 noemt geen map").arg(i + 1);
            if (p->folders.contains(folder)) return QStringLiteral("regel %1 noemt een map twee keer").arg(i + 1);
            p->folders << folder;
            continue;
        }
        const QList<QByteArray> f = line.split(' ');
        if (!identities && f.size() == 3 && f[0] == "mapje") {
            SwapPlan::Made m;
            if (!p->steps.empty() || int(p->made.size()) >= kMaxSteps) return NotALine(i);
            if (!index(f[1], &m.folder)) return QStringLiteral("regel %1 noemt een map die het plan niet heeft").arg(i + 1);
            if (!ReadPart(f[2], kind, false, &m.part)) return NotAllowed(i);
            if (made.contains({m.folder, m.part})) return QStringLiteral("regel %1 noemt een map twee keer").arg(i + 1);
            made.insert({m.folder, m.part});
            p->made.push_back(m);
            continue;
        }
        if (f.size() != 5 || f[0] != "stap" || int(p->steps.size()) >= kMaxSteps) return NotALine(i);
        SwapPlan::Step s;
        if (!index(f[1], &s.folder)) return QStringLiteral("regel %1 noemt een map die het plan niet heeft").arg(i + 1);
        if (identities) {
            // The identity that build recorded is not evidence (it changes
            // when the disk is mounted again): it is only checked for shape.
            if ((f[2] != "0" && f[2] != "1") || !IsIdentity(f[4])) return NotALine(i);
            s.replaces = f[2] == "1";
        } else {
            // Identities are refused: this build's plans name none.
            if (!ReadEvidence(f[3], &s.fresh)) return NotALine(i);
            if (f[4] != "-" && !ReadEvidence(f[4], &s.old)) return NotALine(i);
            s.replaces = s.old.kind != SwapPlan::Evidence::None;
            // That version recorded a size and time even where the disk's
            // clock could not tell a later save by them: there only the
            // content proves a file unchanged.
            if (unclocked) s.fresh.size = s.fresh.changed = s.old.size = s.old.changed = -1;
        }
        if (!ReadPart(identities ? f[3] : f[2], kind, true, &s.part)) return NotAllowed(i);
        PlaceStep(&s, p->steps.size());
        if (seen.contains({s.folder, s.part})) return QStringLiteral("regel %1 noemt een bestand twee keer").arg(i + 1);
        seen.insert({s.folder, s.part});
        p->steps.push_back(s);
    }
    if (!p->swapping && (!p->steps.empty() || !p->made.empty())) return QStringLiteral("het plan is niet af");
    return {};
}

// The plans of columns an earlier build wrote in a restore's work folder
// `workName`: absolute paths, each new file waiting in the work folder of its
// target's folder (in the home, below its "nieuw"), each old file's second
// name in that work folder's "oud". `folders`: the lines of "mappen".
QString JudgeColumns(const QList<QByteArray>& lines, const QByteArray* folders, const QString& home, const QString& workName,
                     const SwapKind& kind, SwapPlan* p) {
    p->format = SwapPlan::Format::FourColumns;
    p->swapping = true;
    p->folders << home;
    // The folders "mappen" records are judged, but only those a step writes
    // to are the plan's: the work folder in another is no evidence of this job.
    if (folders) {
        const QList<QByteArray> named = folders->split('\n');
        if (named.size() > kMaxFolders + 1) return QStringLiteral("mappen noemt te veel mappen");
        for (qsizetype i = 0; i < named.size(); ++i)
            if (!named[i].isEmpty() && (named[i].contains('\0') || !IsCleanFolder(QString::fromUtf8(named[i]))))
                return QStringLiteral("regel %1 van mappen noemt geen map").arg(i + 1);
    }
    bool columns2 = false, columns4 = false;
    QSet<QString> seen;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].isEmpty()) continue;
        const QList<QByteArray> f = lines[i].split('\t');
        if ((f.size() != 2 && f.size() != 4) || lines[i].contains('\0') || int(p->steps.size()) >= kMaxSteps)
            return NotALine(i);
        (f.size() == 2 ? columns2 : columns4) = true;
        const QString fresh = QString::fromUtf8(f[0]), target = QString::fromUtf8(f[1]);
        const QString kept = f.size() == 4 ? QString::fromUtf8(f[2]) : QString();
        if (f.size() == 4 && !f[3].isEmpty() && !IsIdentity(f[3])) return NotALine(i);
        if (!IsCleanFolder(target) || target == u"/") return QStringLiteral("regel %1 noemt geen bestand").arg(i + 1);
        const QString folder = target.left(target.lastIndexOf(u'/')).isEmpty() ? QStringLiteral("/")
                                                                                 : target.left(target.lastIndexOf(u'/'));
        const QString name = target.mid(target.lastIndexOf(u'/') + 1);
        const QString work = QDir(folder).filePath(workName) + u'/';
        SwapPlan::Step s;
        s.part = u'/' + name;
        if (!kind.Allows(s.part) || kind.Recognises(name)) return NotAllowed(i);
        // The new file waits in the work folder of its target's folder, the
        // old one's second name in its "oud": each by a plain name.
        const QString waiting = fresh.startsWith(work) ? fresh.mid(work.size()) : QString();
        const bool plain = !waiting.isEmpty() && IsValidPart(u'/' + waiting) &&
                           (!waiting.contains(u'/') || (folder == home && waiting.count(u'/') == 1 &&
                                                         waiting.startsWith(QStringLiteral("nieuw/"))));
        if (!IsCleanFolder(fresh) || !plain) return QStringLiteral("regel %1 noemt een nieuw bestand buiten de werkmap").arg(i + 1);
        if (!kept.isEmpty()) {
            const QString old = kept.startsWith(work + QStringLiteral("oud/")) ? kept.mid(work.size()) : QString();
            if (!IsCleanFolder(kept) || old.count(u'/') != 1 || !IsValidPart(u'/' + old))
                return QStringLiteral("regel %1 noemt een oud bestand buiten de werkmap").arg(i + 1);
            s.kept = old;
            s.replaces = true;
        }
        if (seen.contains(target)) return QStringLiteral("regel %1 noemt een bestand twee keer").arg(i + 1);
        seen.insert(target);
        if (!p->folders.contains(folder)) {
            if (p->folders.size() >= kMaxFolders) return QStringLiteral("het plan noemt te veel mappen");
            p->folders << folder;
        }
        s.folder = int(p->folders.indexOf(folder));
        s.staged = waiting;
        p->steps.push_back(s);
    }
    // Without the old files' second names that plan went only forward.
    if (columns2 && !columns4) p->format = SwapPlan::Format::TwoColumns;
    if (columns2 && columns4) return QStringLiteral("het plan heeft regels van twee soorten");
    return {};
}

}  // namespace

bool IsValidPart(const QString& part) {
    if (!part.startsWith(u'/') || part.contains(QChar(0))) return false;
    for (const QString& piece : part.mid(1).split(u'/'))
        if (piece.isEmpty() || piece == u"." || piece == u"..") return false;
    return true;
}

QString StagedPlace(const QString& part) { return QLatin1String(kStagedFolder) + part; }

void PlaceStep(SwapPlan::Step* s, size_t number) {
    const QString n = QString::number(qulonglong(number));
    s->staged = StagedPlace(s->part);
    s->proof = QLatin1String(kProofFolder) + u'/' + n;
    s->kept = s->replaces ? QLatin1String(kKeptFolder) + u'/' + n : QString();
}

QByteArray PlanBytes(const SwapPlan& p) {
    // Line by line onto one growing array: a plan of many steps is written
    // in time that grows with its length, not its square.
    QByteArray b;
    b.reserve(qsizetype(128 * (p.folders.size() + p.made.size() + p.steps.size()) + 128));
    const auto line = [&b](const QByteArray& l) { b.append(l).append('\n'); };
    line(kHead);
    line("taak " + p.job);
    line(p.swapping ? "fase wisselen" : "fase klaarzetten");
    for (const QString& f : p.folders) line("map " + Encoded(f));
    for (const SwapPlan::Made& m : p.made) line("mapje " + QByteArray::number(m.folder) + ' ' + Encoded(m.part));
    for (const SwapPlan::Step& s : p.steps)
        line("stap " + QByteArray::number(s.folder) + ' ' + Encoded(s.part) + ' ' + EvidenceBytes(s.fresh) + ' ' + EvidenceBytes(s.old));
    return b;
}

bool ReadsAsAPlan(const QByteArray& bytes) {
    if (bytes.size() > kMaxPlanBytes) return false;
    const qsizetype end = bytes.indexOf('\n');
    const QByteArray first = end < 0 ? bytes : bytes.left(end);
    if (first == kHead || first == kHeadUnclocked || first == kHeadIdentities || IsLaterHead(first)) return true;
    // Columns: their first line that holds anything (the reader passes empty ones).
    for (const QByteArray& line : bytes.left(4096).split('\n')) {
        if (line.isEmpty()) continue;
        const QList<QByteArray> f = line.split('\t');
        return f.size() == 2 || f.size() == 4;
    }
    return false;
}

QString JudgePlan(const QByteArray& bytes, const QString& home, const SwapKind& kind, const QString& workName,
                  const QByteArray* folders, SwapPlan* plan) {
    if (bytes.size() > kMaxPlanBytes) return QStringLiteral("het plan is groter dan een plan van dit programma kan zijn");
    // Where the kind has an earlier work folder name, the plans of the
    // builds before lie only there, and this build's only under its own.
    const bool earlierFolder = kind.IsEarlierName(workName);
    const bool earlierAllowed = earlierFolder || !kind.HasEarlierName();
    const QList<QByteArray> lines = bytes.split('\n');
    SwapPlan p;
    QString why;
    if (!lines.back().isEmpty()) {
        why = QStringLiteral("het plan is niet af");
    } else if (lines[0] == kHead || lines[0] == kHeadUnclocked || lines[0] == kHeadIdentities) {
        const bool identities = lines[0] == kHeadIdentities;
        if (identities ? !earlierAllowed : earlierFolder) return QStringLiteral("het plan ligt in een werkmap van een andere versie");
        if (lines.size() < 4) return QStringLiteral("het plan is niet af");
        why = JudgeLines(lines, identities, lines[0] == kHeadUnclocked, kind, &p);
        if (why.isEmpty() && (p.folders.isEmpty() || p.folders.front() != home))
            why = QStringLiteral("het plan hoort bij een andere map");
    } else if (earlierFolder && !bytes.startsWith("vuda-") && ReadsAsAPlan(bytes)) {
        why = JudgeColumns(lines, folders, home, workName, kind, &p);
    } else if (IsLaterHead(lines[0])) {
        why = QStringLiteral("het plan is van een latere versie van dit programma, die het afmaakt of terugdraait");
    } else {
        why = QStringLiteral("het is geen plan van een versie van dit programma");
    }
    if (why.isEmpty() && plan) *plan = std::move(p);
    return why;
}

}  // namespace fs
