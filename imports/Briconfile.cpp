/*
 * Reads a tag-marked clock export into two lists of ";"-joined texts, one for pigeon blocks and
 * one for timer blocks, and takes such a pigeon text apart again. Lees checks and loads the file,
 * then LeesInhoud walks its lines with a state: outside a block, in a pigeon block or in a timer
 * block. For each line it sets regel_ and its upper-cased twin, which the tag lookups work on, so
 * those must be set together. After the last line both lists are sorted and rid of duplicates.
 * TBriconDuifRecord later splits one text into fields and its FedBand into five parts.
 */
#include "imports/Briconfile.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <stdexcept>

#include "core/Melding.h"
#include "imports/Seizoen.h"
#include "platform/fs/Cause.h"
#include "platform/fs/PathText.h"

namespace {

// a to z upper-cased, every other character kept: the tags are ASCII, and
// the positions in the line stay those of the original text.
QString AsciiHoog(const QString& tekst) {
    // QString::toUpper could lengthen the text ("ß" becomes "SS"), and an offset found in the
    // upper-cased line would then cut the original in the wrong place.
    QString uit = tekst;
    for (QChar& c : uit)
        if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - 32);
    return uit;
}

}  // namespace

// The base class has already split the text, so FedBand can be read here. Without a "-" all five
// parts stay empty; with a single one just the country is filled.
TBriconDuifRecord::TBriconDuifRecord(const QString& tekst) : TCsvRec(tekst) {
    const QString f = FedBand();
    const qsizetype eerste = f.indexOf(u'-');
    if (eerste < 0) return;
    delen_[0] = f.left(eerste);
    const QString r1 = f.mid(eerste + 1);
    const qsizetype d = r1.indexOf(u'-');
    if (d < 0) return;
    const QString r2 = r1.mid(d + 1);
    QString organ, jaar, ring, geslacht;
    // A third "-" decides the form. "NL-21-1234567V" has two: year "21", ring "1234567" from the
    // seven characters after the second, sex "V".
    if (!r2.contains(u'-')) {
        // country-year-ring+sex
        jaar = r1.left(2);
        ring = r1.mid(d + 1, 7);
        geslacht = r1.mid(d + 8, 1).toUpper() == u"V" ? QStringLiteral("V") : QStringLiteral("M");
        // What follows the seven ring characters. "V" alone is a sex letter; for "NL-21-12345678"
        // it is "8", a digit, so the ring counts as cut. The std::min keeps the start within a
        // short text.
        const QStringView rest = QStringView(r1).mid(std::min(r1.size(), d + 8));
        ringAfgekapt_ = rest.size() > 1 || (rest.size() == 1 && rest.front().isDigit());
    } else {
        // country-organisation-year-ring+sex
        organ = r1.left(d);
        jaar = r2.left(2);
        const QString laatste = r2.right(1).toUpper();
        // Here the ring has no fixed length: "D-0123-21-456V" gives organisation "0123", year "21"
        // and "456V", from which the sex letter is then chopped. Without a letter the ring stays
        // whole and the sex is "M".
        ring = r2.mid(r2.indexOf(u'-') + 1);
        if (laatste == u"M" || laatste == u"V") ring.chop(1);
        geslacht = laatste == u"V" ? QStringLiteral("V") : QStringLiteral("M");
    }
    delen_ = {delen_[0], organ, jaar, ring, geslacht};
}

int BriconVergelijk(const QString& a, const QString& b) {
    const int c = QString::localeAwareCompare(a.toCaseFolded(), b.toCaseFolded());
    // The locale order may rank different texts as equal; this second comparison separates them,
    // so that 0 means equal but for case.
    return c != 0 ? c : QString::compare(a, b, Qt::CaseInsensitive);
}

namespace {

// The texts in the order of BriconVergelijk, each once: of texts that
// compare equal the first one read stays.
QStringList Gesorteerd(const QStringList& teksten) {
    struct Tekst {
        QString gevouwen;
        QString tekst;
    };
    // The folded text is kept beside the original so that it is made once per text and not at each
    // comparison. The order must stay that of BriconVergelijk.
    std::vector<Tekst> rij;
    rij.reserve(size_t(teksten.size()));
    for (const QString& t : teksten) rij.push_back({t.toCaseFolded(), t});
    auto vergelijk = [](const Tekst& a, const Tekst& b) {
        const int c = QString::localeAwareCompare(a.gevouwen, b.gevouwen);
        return c != 0 ? c : QString::compare(a.tekst, b.tekst, Qt::CaseInsensitive);
    };
    // Stable, so among equal texts the first one read stays in front, and the loop below, which
    // compares neighbours, keeps that one.
    std::stable_sort(rij.begin(), rij.end(), [&](const Tekst& a, const Tekst& b) { return vergelijk(a, b) < 0; });
    QStringList uit;
    uit.reserve(qsizetype(rij.size()));
    for (size_t i = 0; i < rij.size(); ++i)
        if (i == 0 || vergelijk(rij[i - 1], rij[i]) != 0) uit << rij[i].tekst;
    return uit;
}

}  // namespace

TBriconFile::Tag TBriconFile::MaakTag(const QString& naam) {
    const QString hoog = AsciiHoog(naam);
    return {u'<' + hoog + u'>', QStringLiteral("</") + hoog + u'>'};
}

// Opening and closing tag must stand on the same line, else the value is empty. In
// "<Time>2021-05-01</Time>" the value starts at 6 and the closing tag at 16, which gives ten
// characters, taken from the original line so that their case is kept.
QString TBriconFile::Waarde(const Tag& tag) const {
    const qsizetype begin = regelHoog_.indexOf(tag.open);
    if (begin < 0) return {};
    const qsizetype waardeBegin = begin + tag.open.size();
    const qsizetype eind = regelHoog_.indexOf(tag.sluit);
    if (eind < waardeBegin) return {};
    return regel_.mid(waardeBegin, eind - waardeBegin);
}

bool TBriconFile::HeeftTag(const QString& naam) const { return Heeft(MaakTag(naam)); }

QString TBriconFile::TagWaarde(const QString& naam) const { return Waarde(MaakTag(naam)); }

void TBriconFile::Lees(const QString& bestandsnaam, text::CodePage codePage) {
    bestandsnaam_ = bestandsnaam;
    // Cleared before the checks, so that a missing or unreadable file leaves no records of an
    // earlier read.
    seizoen_ = QStringLiteral("0000");
    timers_.clear();
    duiven_.clear();
    if (!QFileInfo(bestandsnaam).isFile()) {
        core::ShowMessage(QStringLiteral("Bestand ") + fs::Shown(bestandsnaam) + QStringLiteral(" niet gevonden"));
        return;
    }
    QFile f(bestandsnaam);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Bestand %1 kan niet worden gelezen: %2").arg(fs::Shown(bestandsnaam), fs::Cause(f, fs::Doing::Reading)).toStdString());
    LeesInhoud(f.readAll(), codePage);
    bestandsnaam_ = bestandsnaam;
}

void TBriconFile::LeesInhoud(const QByteArray& bytes, text::CodePage codePage) {
    seizoen_ = QStringLiteral("0000");
    timers_.clear();
    duiven_.clear();
    // The text ends at the first zero byte; whatever follows it is not read.
    const qsizetype nul = bytes.indexOf('\0');
    const QStringList regels = imports::PlainRegels(nul < 0 ? bytes : bytes.left(nul), codePage);

    static const Tag fedBandTag = MaakTag(QStringLiteral("FedBand")), evaluatieTag = MaakTag(QStringLiteral("Evaluation")),
                     tijdTag = MaakTag(QStringLiteral("Time")), idTag = MaakTag(QStringLiteral("ID")),
                     vluchtTag = MaakTag(QStringLiteral("FlightID")), inkorfTag = MaakTag(QStringLiteral("BasketingMasterTime"));
    static const Tag positieTag[4] = {MaakTag(QStringLiteral("Position1")), MaakTag(QStringLiteral("Position2")),
                                      MaakTag(QStringLiteral("Position3")), MaakTag(QStringLiteral("Position4"))};
    enum class Staat { Buiten, Duif, Timer } staat = Staat::Buiten;
    QString vluchtId, evaluatie, tijd, id, fedBand, positie[4];
    QString timerId, inkorven;
    for (const QString& regel : regels) {
        regel_ = regel;
        regelHoog_ = AsciiHoog(regel);
        if (staat == Staat::Duif) {
            if (regelHoog_.contains(QStringLiteral("</PIGEONS"))) {
                // The order is the one TBriconDuifRecord reads by number: FlightID is field 1,
                // FedBand field 5, the positions fields 6 to 9.
                duiven_.append(QStringList{vluchtId, evaluatie, tijd, id, fedBand, positie[0], positie[1], positie[2], positie[3]}
                                  .join(u';'));
                staat = Staat::Buiten;
            }
            if (Heeft(fedBandTag)) fedBand = Waarde(fedBandTag);
            if (Heeft(evaluatieTag)) evaluatie = Waarde(evaluatieTag);
            for (int i = 0; i < 4; ++i)
                if (Heeft(positieTag[i])) positie[i] = Waarde(positieTag[i]);
            if (Heeft(tijdTag)) {
                tijd = Waarde(tijdTag);
                // The first time that begins with "20" sets the season, "2021-05-01" giving
                // "2021"; later ones leave it alone.
                if (seizoen_ == u"0000" && tijd.startsWith(QStringLiteral("20"))) seizoen_ = tijd.left(4);
            }
            if (Heeft(idTag)) {
                id = Waarde(idTag);
                while (id.size() < 3) id.prepend(u'0');
            }
            if (Heeft(vluchtTag)) vluchtId = Waarde(vluchtTag);
        } else if (staat == Staat::Timer) {
            if (regelHoog_.contains(QStringLiteral("</TIMERS"))) {
                timers_.append(timerId + u';' + inkorven);
                staat = Staat::Buiten;
            }
            if (Heeft(vluchtTag)) timerId = Waarde(vluchtTag);
            // The first ten characters are the date: "2021-05-01 18:30:00" becomes "2021-05-01".
            if (Heeft(inkorfTag)) inkorven = Waarde(inkorfTag).left(10);
        } else if (regelHoog_.contains(QStringLiteral("<PIGEONS"))) {
            vluchtId.clear();
            evaluatie.clear();
            tijd.clear();
            id.clear();
            fedBand.clear();
            // A position tag that is absent thus reads as "0", which Nominatie takes as not
            // nominated.
            for (QString& p : positie) p = QStringLiteral("0");
            staat = Staat::Duif;
        } else if (regelHoog_.contains(QStringLiteral("<TIMERS"))) {
            timerId.clear();
            inkorven.clear();
            staat = Staat::Timer;
        }
    }
    regel_.clear();
    regelHoog_.clear();
    duiven_ = Gesorteerd(duiven_);
    timers_ = Gesorteerd(timers_);
}
