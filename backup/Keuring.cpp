#include "backup/Keuring.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <sched.h>
#include <thread>

#include "backup/Backup.h"
#include "core/Schema.h"
#include "platform/db/Integrity.h"
#include "platform/db/SchemaJudge.h"
#include "platform/db/WriteHold.h"
#include "platform/fs/FindName.h"
#include "platform/fs/PathText.h"
#include "platform/fs/PlainFile.h"

namespace backup {

namespace {

using Oorzaak = TabelKeuring::Oorzaak;

QString Getoond(const QString& pad) { return fs::Shown(pad); }

// The first bytes that LijktOpParadox judges.
constexpr qsizetype kParadoxKop = 0x58;

// True when the bytes begin with the header of a Paradox table, the tables
// of the older editions: record and header sizes, the file type of a table,
// a block size of 1 to 32 KB, 1 to 255 fields and a known version.
bool LijktOpParadox(QByteArrayView b) {
    if (b.size() < kParadoxKop) return false;
    const auto u8 = [&b](int i) { return int(uchar(b[i])); };
    const auto u16 = [&](int i) { return u8(i) | (u8(i + 1) << 8); };
    const int recordSize = u16(0x00), headerSize = u16(0x02), fileType = u8(0x04), blockKb = u8(0x05);
    const int numFields = u16(0x21), version = u8(0x39);
    return recordSize > 0 && headerSize >= 0x58 && (fileType == 0 || fileType == 2) && blockKb >= 1 && blockKb <= 32 &&
           numFields >= 1 && numFields <= 255 && version >= 3 && version <= 12;
}

struct Oordeel {
    Oorzaak oorzaak = Oorzaak::Goed;
    QString reden;
};

// A table judged by its first bytes `kop` of `grootte`: More while the
// judge needs more of them (never once it has kJudgedHead bytes or the whole
// file), else Good, or Bad with the cause in *oordeel.
zipfile::Judgement KeurKop(const QString& naam, QByteArrayView kop, qint64 grootte, Oordeel* oordeel) {
    static constexpr char kSqlite[] = "SQLite format 3";
    const bool meer = kop.size() < grootte && kop.size() < zipfile::kJudgedHead;
    if (grootte > 0 && !kop.startsWith(QByteArrayView(kSqlite, 16).first(std::min<qsizetype>(16, kop.size())))) {
        if (kop.size() < kParadoxKop && meer) return zipfile::Judgement::More;
        *oordeel = {LijktOpParadox(kop) ? Oorzaak::Oud : Oorzaak::GeenTabel, {}};
        return zipfile::Judgement::Bad;
    }
    const db::TableHead h = db::JudgeTableHead(kop, grootte, core::MadeDefs(naam));
    switch (h.verdict) {
        case db::TableHead::Good: return zipfile::Judgement::Good;
        case db::TableHead::More:
            if (meer) return zipfile::Judgement::More;
            // The program writes a table's schema on its first pages: one
            // that lies further on, with no more at hand than the program
            // makes, is not laid out as any maker of tables lays it out.
            *oordeel = {Oorzaak::AndersGebouwd, QStringLiteral("de beschrijving van de tabel staat niet vooraan in het bestand")};
            return zipfile::Judgement::Bad;
        case db::TableHead::Beyond:
            // SQL of another maker, more than fits in the first bytes: the
            // whole file's judgment names it, as Open does.
            return meer ? zipfile::Judgement::More : zipfile::Judgement::Good;
        case db::TableHead::Damaged: *oordeel = {Oorzaak::Beschadigd, h.reason}; break;
        case db::TableHead::Foreign: *oordeel = {Oorzaak::AndersGebouwd, h.reason}; break;
        case db::TableHead::Journal: *oordeel = {Oorzaak::Logboek, h.reason}; break;
        case db::TableHead::NoTable: *oordeel = {Oorzaak::GeenTabel, h.reason}; break;
    }
    return zipfile::Judgement::Bad;
}

// What the judge reads of a whole file before the engine's check of it is
// known: a verdict by its first bytes already, or what the file's header
// and schema say. A file that `vast` holds is read beside its hold, never
// by a handle that would take the hold's locks with it when it closed.
struct Lezing {
    std::optional<Oordeel> klaar;
    bool paradox = false;
    db::TableReading tabel;
};

// Its first bytes (unless `gekeurd` says what they are), then the schema and
// declaration.
Lezing LeesBestand(const QString& naam, const QString& pad, const KopOordeel* gekeurd, const db::TableWriteHold* vast) {
    Lezing lezing;
    if (gekeurd) {
        if (gekeurd->oorzaak != Oorzaak::Goed) {
            lezing.klaar = Oordeel{gekeurd->oorzaak, gekeurd->reden};
            return lezing;
        }
    } else {
        qint64 grootte = 0;
        QByteArray kop;
        if (vast) {
            QString waarom;
            db::ReadHeldHead(*vast, zipfile::kJudgedHead, &kop, &grootte, &waarom);
        } else {
            // Never waiting on a FIFO under the name, only a regular file read.
            const fs::PlainFile f(pad, fs::PlainFile::Links::Followed);
            if (!f.IsOpen() && f.Failure() != ENOENT) {
                lezing.klaar = Oordeel{Oorzaak::Onleesbaar, f.FailureText()};
                return lezing;
            }
            grootte = std::max<qint64>(f.Size(), 0);
            kop = f.ReadAt(0, std::min(grootte, zipfile::kJudgedHead));
        }
        // Bytes that could not all be read leave the judgment to the whole file.
        Oordeel oordeel;
        if (KeurKop(naam, kop, grootte, &oordeel) == zipfile::Judgement::Bad) {
            lezing.klaar = oordeel;
            return lezing;
        }
        lezing.paradox = LijktOpParadox(kop);
    }
    lezing.tabel = vast ? db::ReadTableFile(*vast, core::MadeDefs(naam)) : db::ReadTableFile(pad, core::MadeDefs(naam));
    return lezing;
}

// The whole file judged: what was read of it and the engine's check of it.
Oordeel NaDeControle(const QString& naam, const Lezing& lezing, const db::IntegrityResult& check) {
    if (lezing.klaar) return *lezing.klaar;
    const db::TableVerdict v = db::JudgeTableReading(lezing.tabel, core::MadeDefs(naam), check);
    switch (v.kind) {
        case db::TableVerdict::Good: return {};
        // (Never after a good judgment by the first bytes: they begin as SQLite's.)
        case db::TableVerdict::NoSqlite: return {lezing.paradox ? Oorzaak::Oud : Oorzaak::GeenTabel, v.reason};
        case db::TableVerdict::NoTable: return {Oorzaak::Onleesbaar, v.reason};
        case db::TableVerdict::Journal: return {Oorzaak::Logboek, v.reason};
        case db::TableVerdict::Foreign: return {Oorzaak::AndersGebouwd, v.reason};
        case db::TableVerdict::Damaged: return {Oorzaak::Beschadigd, v.reason};
        case db::TableVerdict::Described: return {Oorzaak::Beschrijving, v.reason};
        case db::TableVerdict::Missing: return {Oorzaak::Kolommen, v.reason};
        case db::TableVerdict::OtherTypes: return {Oorzaak::Typen, v.reason};
    }
    return {};
}

QString LijstVan(const QString& kop, const QStringList& regels) { return kop + QStringLiteral("\r") + regels.join(u'\r'); }

TabelKeuring Een(const QString& naam, const Oordeel& oordeel) { return {oordeel.oorzaak, {{naam, oordeel.reden}}}; }

}  // namespace

const QString& OudeVersie() {
    static const QString tekst = QStringLiteral("Dit archief bevat tabellen van een oudere versie van Veldrinax.") +
                                 QStringLiteral("\r\r") +
                                 QStringLiteral("Neem die gegevens over met Bestand - Importeren oudere versies.");
    return tekst;
}

QStringList TabelKeuring::Regels() const {
    QStringList regels;
    for (const Tabel& t : tabellen) regels << (t.reden.isEmpty() ? t.naam : t.naam + QStringLiteral(": ") + t.reden);
    return regels;
}

QString TabelKeuring::Melding(const QString& archief) const {
    QString waarom;
    switch (oorzaak) {
        case Goed: return {};
        case Oud: return OudeVersie();
        case Beschadigd:
            return LijstVan(tabellen.size() == 1 ? QStringLiteral("Het archief bevat een beschadigde tabel:")
                                                 : QStringLiteral("Het archief bevat beschadigde tabellen:"),
                            Regels());
        case GeenTabel:
        case Onleesbaar:
            waarom = QStringLiteral("deze bestanden hebben de naam van een tabel, maar zijn geen tabel van Veldrinax:");
            break;
        case AndersGebouwd:
            waarom = QStringLiteral("deze tabellen zijn anders opgebouwd dan Veldrinax ze maakt (met SQL die Veldrinax zelf "
                                    "nooit maakt, of zonder een deel dat Veldrinax wel maakt):");
            break;
        case Logboek:
            waarom = QStringLiteral("deze tabellen worden met een logboek naast het bestand bijgehouden (WAL), dat niet in "
                                    "een beveiliging meegaat:");
            break;
        case Beschrijving: waarom = QStringLiteral("in deze tabellen klopt de eigen beschrijving niet met de tabel:"); break;
        case Kolommen:
            waarom = QStringLiteral("in deze tabellen ontbreken kolommen die Veldrinax nodig heeft (een tabel van een andere "
                                    "versie?):");
            break;
        case Typen: waarom = QStringLiteral("in deze tabellen heeft een veld een ander type dan Veldrinax het geeft:"); break;
    }
    return LijstVan(QStringLiteral("Het archief %1 is geweigerd: %2").arg(Getoond(archief), waarom), Regels());
}

zipfile::HeadJudge TabelKeurder(const QString& archief, Koppen* gekeurd) {
    return [archief, gekeurd](const QString& naam, QByteArrayView kop, qint64 grootte, QString* waarom) {
        if (SoortVan(naam) != Soort::Tabel) return zipfile::Judgement::Good;
        Oordeel oordeel;
        const zipfile::Judgement j = KeurKop(naam, kop, grootte, &oordeel);
        if (j == zipfile::Judgement::Bad) *waarom = Een(naam, oordeel).Melding(archief);
        if (j == zipfile::Judgement::Good && gekeurd) gekeurd->insert(naam, {});
        return j;
    };
}

zipfile::HeadJudge KoppenOpnemer(Koppen* gekeurd) {
    return [gekeurd](const QString& naam, QByteArrayView kop, qint64 grootte, QString*) {
        if (SoortVan(naam) != Soort::Tabel) return zipfile::Judgement::Good;
        Oordeel oordeel;
        const zipfile::Judgement j = KeurKop(naam, kop, grootte, &oordeel);
        if (j == zipfile::Judgement::More) return j;
        gekeurd->insert(naam, {oordeel.oorzaak, oordeel.reden});
        // Taken all the same: the verdict is KeurTabellen's, with every other table's.
        return zipfile::Judgement::Good;
    };
}

namespace {

// How many of the engine's checks run side by side, for every judge of
// tables: as many as the process has processors to run on, at most four.
size_t ControleDraden() {
    cpu_set_t set;
    CPU_ZERO(&set);
    const int kernen = ::sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : int(std::thread::hardware_concurrency());
    return size_t(std::clamp(kernen, 1, 4));
}

// Runs werk(i) for every i < n, the largest (by grootte(i)) first, so that
// the longest check starts at once: ControleDraden() threads, this one
// among them, each take the next.
void NaastElkaar(size_t n, const std::function<qint64(size_t)>& grootte, const std::function<void(size_t)>& werk) {
    std::vector<size_t> volgorde(n);
    std::vector<qint64> groottes(n);
    for (size_t i = 0; i < n; ++i) {
        volgorde[i] = i;
        groottes[i] = grootte(i);
    }
    std::stable_sort(volgorde.begin(), volgorde.end(), [&](size_t a, size_t b) { return groottes[a] > groottes[b]; });
    std::atomic<size_t> volgende{0};
    const auto draad = [&] {
        for (size_t i; (i = volgende++) < n;) werk(volgorde[i]);
    };
    std::vector<std::thread> helpers;
    for (size_t t = 1; t < std::min(n, ControleDraden()); ++t) helpers.emplace_back(draad);
    draad();
    for (std::thread& t : helpers) t.join();
}

// SQLite's integrity check of each file, each with a connection of its own.
std::vector<db::IntegrityResult> IntegriteitVan(const QStringList& paden) {
    std::vector<db::IntegrityResult> uit(size_t(paden.size()));
    NaastElkaar(
        uit.size(), [&](size_t i) { return QFileInfo(paden[qsizetype(i)]).size(); },
        [&](size_t i) { uit[i] = db::IntegrityCheck(paden[qsizetype(i)]); });
    return uit;
}

// The verdict on the tables named `tabellen` (as in an archive), each
// judged whole as `oordelen` says: one cause at a time, the first in the
// order of the causes, with every table refused for it.
TabelKeuring Samen(const QStringList& tabellen, const std::vector<Oordeel>& oordelen) {
    TabelKeuring keuring;
    for (qsizetype i = 0; i < tabellen.size(); ++i) {
        const Oordeel& oordeel = oordelen[size_t(i)];
        if (oordeel.oorzaak == Oorzaak::Goed) continue;
        if (keuring.IsGoed() || oordeel.oorzaak < keuring.oorzaak) keuring = {oordeel.oorzaak, {}};
        if (oordeel.oorzaak == keuring.oorzaak) keuring.tabellen.push_back({tabellen[i], oordeel.reden});
    }
    return keuring;
}

// The tables named `tabellen` at `paden`, each judged whole with the
// engine's check of it in `checks`; see KeurTabellen.
TabelKeuring Keur(const QStringList& tabellen, const QStringList& paden, const Koppen* gekeurd,
                  const std::vector<db::IntegrityResult>& checks) {
    std::vector<Oordeel> oordelen;
    for (qsizetype i = 0; i < tabellen.size(); ++i) {
        const auto kop = gekeurd ? gekeurd->constFind(tabellen[i]) : Koppen::const_iterator();
        const bool bekend = gekeurd && kop != gekeurd->cend();
        oordelen.push_back(NaDeControle(tabellen[i], LeesBestand(tabellen[i], paden[i], bekend ? &*kop : nullptr, nullptr),
                                        checks[size_t(i)]));
    }
    return Samen(tabellen, oordelen);
}

}  // namespace

TabelKeuring KeurTabellen(const QString& map, const QStringList& namen, const Koppen* gekeurd) {
    QStringList paden, tabellen;
    for (const QString& naam : namen) {
        if (SoortVan(naam) != Soort::Tabel) continue;
        tabellen << naam;
        paden << QDir(map).filePath(naam);
    }
    return Keur(tabellen, paden, gekeurd, IntegriteitVan(paden));
}

// The checks wait in a queue in the order their tables came out; each
// thread takes the next. Results by the table's name in the archive.
struct KeuringBijUitpakken::Staat {
    QString map;
    std::mutex slot;
    std::condition_variable veranderd;
    std::deque<QString> wachtrij;
    QSet<QString> gevraagd;
    QHash<QString, db::IntegrityResult> klaar;
    bool stoppen = false;
    std::vector<std::thread> draden;

    void Werk() {
        std::unique_lock<std::mutex> l(slot);
        for (;;) {
            veranderd.wait(l, [this] { return stoppen || !wachtrij.empty(); });
            if (wachtrij.empty()) return;
            const QString naam = wachtrij.front();
            wachtrij.pop_front();
            l.unlock();
            // The copy unpacked into the restore's own work folder in the start folder.
            const db::IntegrityResult check = db::IntegrityCheck(QDir(map).filePath(naam));
            l.lock();
            klaar.insert(naam, check);
            veranderd.notify_all();
        }
    }
    const size_t hoogstens = ControleDraden();
    // With the slot held.
    void Vraag(const QString& naam) {
        if (gevraagd.contains(naam)) return;
        gevraagd.insert(naam);
        wachtrij.push_back(naam);
        if (draden.size() < hoogstens) draden.emplace_back([this] { Werk(); });
        veranderd.notify_all();
    }
};

KeuringBijUitpakken::KeuringBijUitpakken(const QString& map) : staat_(std::make_unique<Staat>()) { staat_->map = map; }

KeuringBijUitpakken::~KeuringBijUitpakken() {
    {
        const std::lock_guard<std::mutex> l(staat_->slot);
        staat_->stoppen = true;
        staat_->wachtrij.clear();
        staat_->veranderd.notify_all();
    }
    for (std::thread& t : staat_->draden) t.join();
}

void KeuringBijUitpakken::Uitgepakt(const QString& naam) {
    if (SoortVan(naam) != Soort::Tabel) return;
    const std::lock_guard<std::mutex> l(staat_->slot);
    staat_->Vraag(naam);
}

TabelKeuring KeuringBijUitpakken::Oordeel(const QStringList& namen, const Koppen* gekeurd) {
    QStringList paden, tabellen;
    for (const QString& naam : namen) {
        if (SoortVan(naam) != Soort::Tabel) continue;
        tabellen << naam;
        paden << QDir(staat_->map).filePath(naam);
    }
    std::vector<db::IntegrityResult> checks;
    {
        std::unique_lock<std::mutex> l(staat_->slot);
        for (const QString& t : tabellen) staat_->Vraag(t);
        staat_->veranderd.wait(l, [&] {
            return std::all_of(tabellen.begin(), tabellen.end(), [&](const QString& t) { return staat_->klaar.contains(t); });
        });
        for (const QString& t : tabellen) checks.push_back(staat_->klaar.value(t));
    }
    return Keur(tabellen, paden, gekeurd, checks);
}

static void (*huidigeKeuringHaak)() = nullptr;

// Each table of the loft: what was read of it (a held one through its
// hold, at once), and its check, opened then.
struct KeuringVanHuidige::Tabel {
    QString naam, pad;
    const db::TableWriteHold* vast = nullptr;  // until Gelezen
    bool gehouden = false;
    QByteArray gelijkAan;  // the digest of a table found sound that it may be the same as
    Lezing lezing;
    std::unique_ptr<db::LaterCheck> later;
    db::IntegrityResult check;
};

KeuringVanHuidige::KeuringVanHuidige(const std::vector<BackupBestand>& bestanden, const Vastgehouden& vast,
                                     const QHash<QString, QByteArray>& gezond) {
    std::vector<Tabel*> gehouden;
    for (const BackupBestand& b : bestanden) {
        if (SoortVan(b.naam) != Soort::Tabel) continue;
        auto t = std::make_unique<Tabel>();
        t->naam = b.naam;
        t->pad = b.pad;
        t->vast = HoudtVast(&vast, b.pad);
        t->gehouden = t->vast != nullptr;
        if (t->gehouden) {
            t->gelijkAan = gezond.value(fs::CaseKey(t->naam));
            gehouden.push_back(t.get());
        }
        tabellen_.push_back(std::move(t));
    }
    std::promise<void> gelezen;
    gelezen_ = gelezen.get_future().share();
    checks_ = std::async(std::launch::async, [gehouden, gelezen = std::move(gelezen)]() mutable {
        // What is read by the file's name, while the hold holds it.
        for (Tabel* t : gehouden) {
            t->lezing = LeesBestand(t->naam, t->pad, nullptr, t->vast);
            t->later = std::make_unique<db::LaterCheck>(*t->vast);
            t->vast = nullptr;
        }
        gelezen.set_value();
        if (huidigeKeuringHaak) huidigeKeuringHaak();
        NaastElkaar(
            gehouden.size(), [&](size_t k) { return gehouden[k]->later->Size(); },
            [&](size_t k) {
                Tabel& t = *gehouden[k];
                // The same bytes as a table found sound: sound as that one (a
                // digest costs a few hundredths of the check).
                if (!t.gelijkAan.isEmpty() && t.later->Digest() == t.gelijkAan)
                    t.check = {true, {}, false};
                else
                    t.check = t.later->Run();
            });
    });
}

void SetHuidigeKeuringHaak(void (*haak)()) { huidigeKeuringHaak = haak; }

KeuringVanHuidige::~KeuringVanHuidige() {
    // A judgment no one asks for any more: its checks end where they are.
    Gelezen();
    for (const auto& t : tabellen_)
        if (t->later) t->later->Stop();
    if (checks_.valid()) checks_.wait();
}

void KeuringVanHuidige::Gelezen() const { gelezen_.wait(); }

TabelKeuring KeuringVanHuidige::Oordeel() {
    checks_.get();
    // The tables no hold held, by their names, now that the packing has let them go.
    QStringList los;
    for (const auto& t : tabellen_)
        if (!t->gehouden) los << t->pad;
    const std::vector<db::IntegrityResult> losChecks = IntegriteitVan(los);
    QStringList namen;
    std::vector<backup::Oordeel> oordelen;
    size_t l = 0;
    for (const auto& t : tabellen_) {
        namen << t->naam;
        if (!t->gehouden) {
            t->lezing = LeesBestand(t->naam, t->pad, nullptr, nullptr);
            t->check = losChecks[l++];
        }
        oordelen.push_back(NaDeControle(t->naam, t->lezing, t->check));
    }
    return Samen(namen, oordelen);
}

}  // namespace backup
