#include "core/forms/QtVertalingen.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QHash>
#include <QTranslator>
#include <memory>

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

// The standard buttons in the program's own Dutch words, for an edition
// whose Qt translation lacks them (the Slovak one has none) or that the
// system has no translation for: the buttons then read as the program's
// screens do, never in English. Qt asks the translator installed last
// first, so the edition's own translation, installed after this one, keeps
// every text it has.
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

private:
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

}  // namespace

bool LaadQtVertalingen(Edition edition) {
    static std::unique_ptr<QTranslator> eigen, geladen;
    for (std::unique_ptr<QTranslator>* t : {&geladen, &eigen}) {
        if (*t) QCoreApplication::removeTranslator(t->get());
        t->reset();
    }
    const QString taal = QtTaal(edition);
    if (taal.isEmpty()) return false;
    eigen = std::make_unique<EigenKnoppen>();
    QCoreApplication::installTranslator(eigen.get());
    auto vertaling = std::make_unique<QTranslator>();
    // "qt_xx" bundles the base module's texts with the others of that language.
    const QString map = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!vertaling->load(QStringLiteral("qt_") + taal, map) && !vertaling->load(QStringLiteral("qtbase_") + taal, map))
        return true;
    if (QCoreApplication::installTranslator(vertaling.get())) geladen = std::move(vertaling);
    return true;
}

}  // namespace core
