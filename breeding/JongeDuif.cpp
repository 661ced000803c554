/*
 * Checks a young bird's ring against the other breeding rounds and the pigeon file, and writes the
 * bird's record. ZoekJongElders searches the rounds alone; the other functions share the pigeon
 * file's cursor: ZoekDuif puts it on the bird, and the parent check and the edit then use that
 * same record. ControleerJong joins these steps and writes to a known bird only after both parents
 * have passed. When a field or the post is refused, the pending record is cancelled and a fixed
 * Dutch text is thrown.
 */
#include "breeding/JongeDuif.h"

#include <stdexcept>

#include "core/Hulpfuncties.h"
#include "platform/db/Dataset.h"

namespace breeding {

namespace {

QString Tekst(db::Dataset& ds, const QString& veld) { return ds.FieldByName(veld).AsString().trimmed(); }

// A parent of the bird agrees when the bird has none or the pair's.
bool OuderKlopt(db::Dataset& duiven, const QString& prefix, const Ring& ouder) {
    // The prefix picks the parent on the current record: "Vader" reads VaderOrgan, VaderJaar and
    // VaderRing.
    const Ring vanDuif{Tekst(duiven, prefix + QStringLiteral("Organ")), Tekst(duiven, prefix + QStringLiteral("Jaar")),
                       Tekst(duiven, prefix + QStringLiteral("Ring"))};
    return vanDuif.Leeg() || vanDuif == ouder;
}

// Overwrites breed and box together with the parents, also where the bird already had its own. It
// only sets fields: the caller begins with Insert or Edit and posts afterwards.
void ZetOuders(db::Dataset& duiven, const Koppel& k) {
    auto zet = [&](const char* veld, const QString& waarde) {
        duiven.FieldByName(QString::fromLatin1(veld)).SetAsString(waarde.trimmed());
    };
    zet("VaderOrgan", k.vader.organ);
    zet("VaderJaar", k.vader.jaar);
    zet("VaderRing", k.vader.ring);
    zet("MoederOrgan", k.moeder.organ);
    zet("MoederJaar", k.moeder.jaar);
    zet("MoederRing", k.moeder.ring);
    zet("Ras", k.ras);
    zet("Baknr", k.baknr);
}

// Posts the bird; a post the table refuses (or abandons) is the error tekst.
void PostDuif(db::Dataset& duiven, const QString& tekst) {
    // Post can fail in two ways: by an exception, or by returning with the record still being
    // edited. Both end in Cancel and the same text; the message of the first exception is dropped.
    try {
        duiven.Post();
    } catch (const std::exception&) {
        if (duiven.Editing()) duiven.Cancel();
        throw std::runtime_error(tekst.toStdString());
    }
    if (duiven.Editing()) {
        duiven.Cancel();
        throw std::runtime_error(tekst.toStdString());
    }
}

}  // namespace

QString ZoekJongElders(db::Dataset& kweek, const Ring& jong, const RondeSleutel& huidig) {
    QString gevonden;
    // A round has two places for a young bird, each with its own index, Jong1Key and Jong2Key.
    // Both are searched, and a hit under Jong2 replaces one found under Jong1.
    for (int nr : {1, 2}) {
        const QString p = QStringLiteral("Jong%1").arg(nr);
        kweek.Refresh();
        kweek.SetIndexName(p + QStringLiteral("Key"));
        bool ok = true;
        // A year such as "21a" is no number, so nothing is searched and the result stays empty. An
        // empty year is allowed and is searched as a null key.
        if (!jong.jaar.trimmed().isEmpty()) jong.jaar.trimmed().toInt(&ok);
        if (!ok) continue;
        const QVariant jaar = jong.jaar.trimmed().isEmpty() ? QVariant() : QVariant(jong.jaar.trimmed().toInt());
        // Every round that lists the ring; the current round does not count.
        for (bool rij = kweek.FindKey({jaar, jong.organ.trimmed(), jong.ring.trimmed()}); rij && !kweek.Eof();
             kweek.Next()) {
            const Ring r{Tekst(kweek, p + QStringLiteral("Organ")), Tekst(kweek, p + QStringLiteral("Jaar")),
                         Tekst(kweek, p + QStringLiteral("Ring"))};
            // Rows with the same ring lie together in this index, so the first other ring ends the
            // search.
            if (!(r == jong)) break;
            // All four parts must match for the row to be the round being edited; another round of
            // the same pair is still a hit.
            const bool zelfde = Tekst(kweek, QStringLiteral("Jaar")) == huidig.jaar.trimmed() &&
                                Tekst(kweek, QStringLiteral("Koppelnr")) == huidig.koppelnr.trimmed() &&
                                Tekst(kweek, QStringLiteral("Baknr")) == huidig.baknr.trimmed() &&
                                Tekst(kweek, QStringLiteral("Rondenr")) == huidig.rondenr.trimmed();
            if (zelfde) continue;
            gevonden = QStringLiteral("Jonge duif reeds bij ander koppel of ronde") + QStringLiteral("\r\r") +
                       QStringLiteral("Koppelnr: ") + Tekst(kweek, QStringLiteral("Koppelnr")) + QStringLiteral("    ") +
                       QStringLiteral("Baknr: ") + core::BakMetStreep(Tekst(kweek, QStringLiteral("Baknr"))) +
                       QStringLiteral("     ") + QStringLiteral("Rondenr: ") + Tekst(kweek, QStringLiteral("Rondenr")) +
                       QStringLiteral("     ") + QStringLiteral("Jong %1").arg(nr);
            break;
        }
    }
    return gevonden;
}

bool OudersKloppen(db::Dataset& duiven, const Ring& jong, const Koppel& koppel) {
    if (!ZoekDuif(duiven, jong)) return true;
    return OuderKlopt(duiven, QStringLiteral("Vader"), koppel.vader) &&
           OuderKlopt(duiven, QStringLiteral("Moeder"), koppel.moeder);
}

void MaakJongeDuif(db::Dataset& duiven, const Ring& jong, const Koppel& koppel, const JongeDuifHerkomst& herkomst) {
    // Returns before Insert, so a blank ring leaves no record begun; ControleerJong still returns
    // true after it.
    if (jong.ring.trimmed().isEmpty()) return;
    const QString fout = QStringLiteral("Duif kan niet worden toegevoegd");
    duiven.Insert();
    try {
        duiven.FieldByName(QStringLiteral("DuifOrgan")).SetAsString(jong.organ.trimmed());
        duiven.FieldByName(QStringLiteral("DuifJaar")).SetAsString(jong.jaar.trimmed());
        duiven.FieldByName(QStringLiteral("DuifRing")).SetAsString(jong.ring.trimmed());
        ZetOuders(duiven, koppel);
        duiven.FieldByName(QStringLiteral("Geslacht")).SetAsString(QStringLiteral("-"));
        duiven.FieldByName(QStringLiteral("Land")).SetAsString(herkomst.land);
        duiven.FieldByName(QStringLiteral("Fokker")).SetAsString(herkomst.fokker);
        duiven.FieldByName(QStringLiteral("DuifRingKort")).SetAsString(core::MakeDuifRingKort(jong.ring.trimmed()));
    } catch (const std::exception&) {
        duiven.Cancel();
        throw std::runtime_error(fout.toStdString());
    }
    PostDuif(duiven, fout);
}

void WerkJongeDuifBij(db::Dataset& duiven, const Koppel& koppel) {
    const QString fout = QStringLiteral("Duif kan niet worden bewerkt");
    duiven.Edit();
    try {
        ZetOuders(duiven, koppel);
    } catch (const std::exception&) {
        duiven.Cancel();
        throw std::runtime_error(fout.toStdString());
    }
    PostDuif(duiven, fout);
}

bool ControleerJong(db::Dataset& duiven, const Ring& jong, const Koppel& koppel, const JongeDuifHerkomst& herkomst) {
    if (!ZoekDuif(duiven, jong)) {
        MaakJongeDuif(duiven, jong, koppel, herkomst);
        return true;
    }
    if (!OuderKlopt(duiven, QStringLiteral("Vader"), koppel.vader) ||
        !OuderKlopt(duiven, QStringLiteral("Moeder"), koppel.moeder))
        return false;
    // Relies on duiven still standing on the bird that ZoekDuif found; moving the cursor in
    // between would give these parents to another bird.
    WerkJongeDuifBij(duiven, koppel);
    return true;
}

}  // namespace breeding
