#include "imports/Briconfile.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <stdexcept>

#include "core/Melding.h"
#include "imports/Seizoen.h"

namespace {

// a to z upper-cased, every other character kept: the tags are ASCII, and
// the positions in the line stay those of the original text.
QString AsciiHoog(const QString& tekst) {
    QString uit = tekst;
    for (QChar& c : uit)
        if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - 32);
    return uit;
}

}  // namespace

QString TBriconDuifRecord::FedBandDeel(int deel) const {
    if (deel < 1 || deel > 5) return {};
    const QString f = FedBand();
    const qsizetype eerste = f.indexOf(u'-');
    if (eerste < 0) return {};
    if (deel == 1) return f.left(eerste);
    const QString r1 = f.mid(eerste + 1);
    const qsizetype d = r1.indexOf(u'-');
    if (d < 0) return {};
    const QString r2 = r1.mid(d + 1);
    QString organ, jaar, ring, geslacht;
    if (!r2.contains(u'-')) {
        // country-year-ring+sex
        jaar = r1.left(2);
        ring = r1.mid(d + 1, 7);
        geslacht = r1.mid(d + 8, 1).toUpper() == u"V" ? QStringLiteral("V") : QStringLiteral("M");
    } else {
        // country-organisation-year-ring+sex
        organ = r1.left(d);
        jaar = r2.left(2);
        const QString laatste = r2.right(1).toUpper();
        ring = r2.mid(r2.indexOf(u'-') + 1);
        if (laatste == u"M" || laatste == u"V") ring.chop(1);
        geslacht = laatste == u"V" ? QStringLiteral("V") : QStringLiteral("M");
    }
    switch (deel) {
        case 2: return organ;
        case 3: return jaar;
        case 4: return ring;
        default: return geslacht;
    }
}

int BriconVergelijk(const QString& a, const QString& b) {
    const int c = QString::localeAwareCompare(a.toCaseFolded(), b.toCaseFolded());
    return c != 0 ? c : QString::compare(a, b, Qt::CaseInsensitive);
}

void TBriconFile::Voeg(QStringList& lijst, const QString& tekst) {
    const auto plek = std::lower_bound(lijst.begin(), lijst.end(), tekst,
                                       [](const QString& x, const QString& y) { return BriconVergelijk(x, y) < 0; });
    if (plek != lijst.end() && BriconVergelijk(*plek, tekst) == 0) return;
    lijst.insert(plek, tekst);
}

bool TBriconFile::HeeftTag(const QString& naam) const {
    return regelHoog_.contains(u'<' + AsciiHoog(naam) + u'>');
}

QString TBriconFile::TagWaarde(const QString& naam) const {
    const QString hoog = AsciiHoog(naam);
    const QString open = u'<' + hoog + u'>';
    const qsizetype begin = regelHoog_.indexOf(open);
    if (begin < 0) return {};
    const qsizetype waardeBegin = begin + open.size();
    const qsizetype eind = regelHoog_.indexOf(QStringLiteral("</") + hoog + u'>');
    if (eind < waardeBegin) return {};
    return regel_.mid(waardeBegin, eind - waardeBegin);
}

void TBriconFile::Lees(const QString& bestandsnaam, text::CodePage codePage) {
    bestandsnaam_ = bestandsnaam;
    seizoen_ = QStringLiteral("0000");
    timers_.clear();
    duiven_.clear();
    if (!QFileInfo(bestandsnaam).isFile()) {
        core::ShowMessage(QStringLiteral("Bestand ") + bestandsnaam + QStringLiteral(" niet gevonden"));
        return;
    }
    QFile f(bestandsnaam);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Bestand %1 kan niet worden gelezen: %2").arg(bestandsnaam, f.errorString()).toStdString());
    LeesInhoud(f.readAll(), codePage);
    bestandsnaam_ = bestandsnaam;
}

void TBriconFile::LeesInhoud(const QByteArray& bytes, text::CodePage codePage) {
    seizoen_ = QStringLiteral("0000");
    timers_.clear();
    duiven_.clear();
    const qsizetype nul = bytes.indexOf('\0');
    const QStringList regels = imports::PlainRegels(nul < 0 ? bytes : bytes.left(nul), codePage);

    enum class Staat { Buiten, Duif, Timer } staat = Staat::Buiten;
    QString vluchtId, evaluatie, tijd, id, fedBand, positie[4];
    QString timerId, inkorven;
    for (const QString& regel : regels) {
        regel_ = regel;
        regelHoog_ = AsciiHoog(regel);
        if (staat == Staat::Duif) {
            if (regelHoog_.contains(QStringLiteral("</PIGEONS"))) {
                Voeg(duiven_, QStringList{vluchtId, evaluatie, tijd, id, fedBand, positie[0], positie[1], positie[2], positie[3]}
                                  .join(u';'));
                staat = Staat::Buiten;
            }
            if (HeeftTag(QStringLiteral("FedBand"))) fedBand = TagWaarde(QStringLiteral("FedBand"));
            if (HeeftTag(QStringLiteral("Evaluation"))) evaluatie = TagWaarde(QStringLiteral("Evaluation"));
            for (int i = 0; i < 4; ++i) {
                const QString tag = QStringLiteral("Position%1").arg(i + 1);
                if (HeeftTag(tag)) positie[i] = TagWaarde(tag);
            }
            if (HeeftTag(QStringLiteral("Time"))) {
                tijd = TagWaarde(QStringLiteral("Time"));
                if (seizoen_ == u"0000" && tijd.startsWith(QStringLiteral("20"))) seizoen_ = tijd.left(4);
            }
            if (HeeftTag(QStringLiteral("ID"))) {
                id = TagWaarde(QStringLiteral("ID"));
                while (id.size() < 3) id.prepend(u'0');
            }
            if (HeeftTag(QStringLiteral("FlightID"))) vluchtId = TagWaarde(QStringLiteral("FlightID"));
        } else if (staat == Staat::Timer) {
            if (regelHoog_.contains(QStringLiteral("</TIMERS"))) {
                Voeg(timers_, timerId + u';' + inkorven);
                staat = Staat::Buiten;
            }
            if (HeeftTag(QStringLiteral("FlightID"))) timerId = TagWaarde(QStringLiteral("FlightID"));
            if (HeeftTag(QStringLiteral("BasketingMasterTime")))
                inkorven = TagWaarde(QStringLiteral("BasketingMasterTime")).left(10);
        } else if (regelHoog_.contains(QStringLiteral("<PIGEONS"))) {
            vluchtId.clear();
            evaluatie.clear();
            tijd.clear();
            id.clear();
            fedBand.clear();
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
}
