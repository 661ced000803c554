#include "backup/Keuring.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <sched.h>
#include <thread>

#include "backup/Backup.h"
#include "core/Schema.h"
#include "platform/db/Integrity.h"
#include "platform/db/SchemaJudge.h"
#include "platform/db/WriteHold.h"

namespace backup {

namespace {

using Oorzaak = TabelKeuring::Oorzaak;

QString Getoond(const QString& pad) { return QDir::toNativeSeparators(pad); }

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

// The whole file: its first bytes (unless `gekeurd` says what they are),
// then the engine's check, its schema and its declaration. A file that
// `vast` holds is read beside its hold, never by a handle that would take
// the hold's locks with it when it closed.
Oordeel KeurBestand(const QString& naam, const QString& pad, const db::IntegrityResult& check, const KopOordeel* gekeurd,
                    const db::TableWriteHold* vast = nullptr) {
    bool paradox = false;
    if (gekeurd) {
        if (gekeurd->oorzaak != Oorzaak::Goed) return {gekeurd->oorzaak, gekeurd->reden};
    } else {
        qint64 grootte = 0;
        QByteArray kop;
        if (vast) {
            QString waarom;
            db::ReadHeldHead(*vast, zipfile::kJudgedHead, &kop, &grootte, &waarom);
        } else {
            QFile f(pad);
            grootte = f.size();
            kop = f.open(QIODevice::ReadOnly) ? f.read(std::min(grootte, zipfile::kJudgedHead)) : QByteArray();
            f.close();
        }
        // Bytes that could not all be read leave the judgment to the whole file.
        Oordeel oordeel;
        if (KeurKop(naam, kop, grootte, &oordeel) == zipfile::Judgement::Bad) return oordeel;
        paradox = LijktOpParadox(kop);
    }
    const db::TableVerdict v = vast ? db::JudgeTableFile(*vast, core::MadeDefs(naam), check)
                                    : db::JudgeTableFile(pad, core::MadeDefs(naam), check);
    switch (v.kind) {
        case db::TableVerdict::Good: return {};
        // (Never after a good judgment by the first bytes: they begin as SQLite's.)
        case db::TableVerdict::NoSqlite: return {paradox ? Oorzaak::Oud : Oorzaak::GeenTabel, v.reason};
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

// The tables named `tabellen` (as in an archive) at `paden`, each judged
// whole with the engine's check of it in `checks`; see KeurTabellen and
// KeurTabellenVan.
TabelKeuring Keur(const QStringList& tabellen, const QStringList& paden, const Koppen* gekeurd, const Vastgehouden* vast,
                  const std::vector<db::IntegrityResult>& checks) {
    TabelKeuring keuring;
    for (qsizetype i = 0; i < tabellen.size(); ++i) {
        const auto kop = gekeurd ? gekeurd->constFind(tabellen[i]) : Koppen::const_iterator();
        const bool bekend = gekeurd && kop != gekeurd->cend();
        const Oordeel oordeel =
            KeurBestand(tabellen[i], paden[i], checks[size_t(i)], bekend ? &*kop : nullptr, HoudtVast(vast, paden[i]));
        if (oordeel.oorzaak == Oorzaak::Goed) continue;
        // One cause at a time: the first in the order of the causes.
        if (keuring.IsGoed() || oordeel.oorzaak < keuring.oorzaak) keuring = {oordeel.oorzaak, {}};
        if (oordeel.oorzaak == keuring.oorzaak) keuring.tabellen.push_back({tabellen[i], oordeel.reden});
    }
    return keuring;
}

}  // namespace

TabelKeuring KeurTabellen(const QString& map, const QStringList& namen, const Koppen* gekeurd) {
    QStringList paden, tabellen;
    for (const QString& naam : namen) {
        if (SoortVan(naam) != Soort::Tabel) continue;
        tabellen << naam;
        paden << QDir(map).filePath(naam);
    }
    return Keur(tabellen, paden, gekeurd, nullptr, IntegriteitVan(paden));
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
            const db::IntegrityResult check = db::IntegrityCheck(QDir(map).filePath(naam));
            l.lock();
            klaar.insert(naam, check);
            veranderd.notify_all();
        }
    }
    // As many threads as the process has processors to run on, at most four.
    static size_t Draden() {
        cpu_set_t set;
        CPU_ZERO(&set);
        const int kernen = ::sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : int(std::thread::hardware_concurrency());
        return size_t(std::clamp(kernen, 1, 4));
    }
    const size_t hoogstens = Draden();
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
    return Keur(tabellen, paden, gekeurd, nullptr, checks);
}

TabelKeuring KeurTabellenVan(const std::vector<BackupBestand>& bestanden, const Vastgehouden& vast) {
    QStringList paden, tabellen;
    for (const BackupBestand& b : bestanden) {
        if (SoortVan(b.naam) != Soort::Tabel) continue;
        tabellen << b.naam;
        paden << b.pad;
    }
    return Keur(tabellen, paden, nullptr, &vast, IntegriteitVan(paden, &vast));
}

}  // namespace backup
