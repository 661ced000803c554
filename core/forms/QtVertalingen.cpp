#include "core/forms/QtVertalingen.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QHash>
#include <QTranslator>
#include <memory>

#include "core/EditieMarkers.h"

namespace core {

QString QtTaal(Edition edition) {
    switch (edition) {
        case Edition::NL:
        case Edition::BE:  // Belgian without a language marker: the program's screens are Dutch
        case Edition::BENL: return QStringLiteral("nl");
        case Edition::DE: return QStringLiteral("de");
        case Edition::FR:
        case Edition::BEFR: return QStringLiteral("fr");
        case Edition::SP: return QStringLiteral("es");
        case Edition::HU: return QStringLiteral("hu");
        case Edition::PL: return QStringLiteral("pl");
        case Edition::SK: return QStringLiteral("sk");
        case Edition::EN:
        case Edition::None: break;
    }
    return {};
}

namespace {

// The standard buttons in the program's own Dutch words, for a system
// without Qt's Dutch translation: the buttons then read as the program's
// screens do, never in English. Qt asks the translator installed last
// first, so the catalogue installed after this one keeps every text it has.
class EigenKnoppen : public QTranslator {
public:
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* bron, const char* disambiguation, int n) const override {
        Q_UNUSED(disambiguation);
        Q_UNUSED(n);
        const QString tekst = QString::fromUtf8(bron);
        if (qstrcmp(context, "QPlatformTheme") == 0) return Algemeen().value(tekst);
        // The GNOME desktop's buttons, where Qt takes its look from it.
        if (qstrcmp(context, "QGnomeTheme") == 0) return Gnome().value(tekst);
        // The details button of a message box with a list of files.
        if (qstrcmp(context, "QMessageBox") == 0) {
            if (tekst == QLatin1String("Show Details...")) return QStringLiteral("Details tonen...");
            if (tekst == QLatin1String("Hide Details...")) return QStringLiteral("Details verbergen...");
        }
        return {};
    }

    // The standard buttons (as Qt asks for their texts) and their words.
    static const QHash<QString, QString>& Algemeen() {
        static const QHash<QString, QString> teksten = {
            {QStringLiteral("OK"), QStringLiteral("OK")},
            {QStringLiteral("Save"), QStringLiteral("Opslaan")},
            {QStringLiteral("Save All"), QStringLiteral("Alles opslaan")},
            {QStringLiteral("Open"), QStringLiteral("Openen")},
            {QStringLiteral("&Yes"), QStringLiteral("&Ja")},
            {QStringLiteral("Yes to &All"), QStringLiteral("Ja op &alles")},
            {QStringLiteral("&No"), QStringLiteral("&Nee")},
            {QStringLiteral("N&o to All"), QStringLiteral("Nee &op alles")},
            {QStringLiteral("Abort"), QStringLiteral("Afbreken")},
            {QStringLiteral("Retry"), QStringLiteral("Opnieuw proberen")},
            {QStringLiteral("Ignore"), QStringLiteral("Negeren")},
            {QStringLiteral("Close"), QStringLiteral("Sluiten")},
            {QStringLiteral("Cancel"), QStringLiteral("Annuleren")},
            {QStringLiteral("Discard"), QStringLiteral("Verwerpen")},
            {QStringLiteral("Help"), QStringLiteral("Help")},
            {QStringLiteral("Apply"), QStringLiteral("Toepassen")},
            {QStringLiteral("Reset"), QStringLiteral("Reset")},
            {QStringLiteral("Restore Defaults"), QStringLiteral("Standaard herstellen")},
        };
        return teksten;
    }

private:
    static const QHash<QString, QString>& Gnome() {
        static const QHash<QString, QString> teksten = {
            {QStringLiteral("&OK"), QStringLiteral("&OK")},
            {QStringLiteral("&Save"), QStringLiteral("Op&slaan")},
            {QStringLiteral("&Cancel"), QStringLiteral("&Annuleren")},
            {QStringLiteral("&Close"), QStringLiteral("Sl&uiten")},
            {QStringLiteral("Close without Saving"), QStringLiteral("Sluiten zonder opslaan")},
        };
        return teksten;
    }
};

// Qt's catalogue of one language. A catalogue that has the standard
// buttons only under the context Qt gave them before (QDialogButtonBox:
// the Slovak one) gives them from there, so that a dialog whose own texts
// it has gets its buttons in the same language.
class Catalogus : public QTranslator {
public:
    // "qt_xx" bundles the base module's texts with the others of that language.
    bool Laad(const QString& taal, const QString& map) {
        return load(QStringLiteral("qt_") + taal, map) || load(QStringLiteral("qtbase_") + taal, map);
    }
    QString translate(const char* context, const char* bron, const char* disambiguation, int n) const override {
        QString tekst = QTranslator::translate(context, bron, disambiguation, n);
        if (tekst.isEmpty() && (qstrcmp(context, "QPlatformTheme") == 0 || qstrcmp(context, "QGnomeTheme") == 0))
            tekst = QTranslator::translate("QDialogButtonBox", bron, disambiguation, n);
        return tekst;
    }
    // Whether it has words for every standard button.
    bool HeeftKnoppen() const {
        for (auto knop = EigenKnoppen::Algemeen().keyBegin(); knop != EigenKnoppen::Algemeen().keyEnd(); ++knop)
            if (translate("QPlatformTheme", knop->toUtf8().constData(), nullptr, -1).isEmpty()) return false;
        return true;
    }
};

}  // namespace

bool LaadQtVertalingen(Edition edition, const QString& vertalingen) {
    static std::unique_ptr<QTranslator> eigen, geladen;
    for (std::unique_ptr<QTranslator>* t : {&geladen, &eigen}) {
        if (*t) QCoreApplication::removeTranslator(t->get());
        t->reset();
    }
    const QString taal = QtTaal(edition);
    if (taal.isEmpty()) return false;
    eigen = std::make_unique<EigenKnoppen>();
    QCoreApplication::installTranslator(eigen.get());
    const QString map = vertalingen.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : vertalingen;
    // The edition's catalogue where it has the words of the standard
    // buttons; else Qt's Dutch one, the program's own language: a standard
    // dialog never has its own texts in one language and its buttons in
    // another.
    auto catalogus = std::make_unique<Catalogus>();
    const bool eigenTaal = catalogus->Laad(taal, map) && catalogus->HeeftKnoppen();
    if (!eigenTaal && !catalogus->Laad(QStringLiteral("nl"), map)) return true;
    if (QCoreApplication::installTranslator(catalogus.get())) geladen = std::move(catalogus);
    return true;
}

bool LaadQtVertalingenVoor(const QString& startmap) { return LaadQtVertalingen(KiesEditie(LeesEditieMarkers(startmap))); }

}  // namespace core
