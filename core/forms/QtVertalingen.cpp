#include "core/forms/QtVertalingen.h"

#include <QCoreApplication>
#include <QLibraryInfo>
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

bool LaadQtVertalingen(Edition edition) {
    static std::unique_ptr<QTranslator> geladen;
    if (geladen) {
        QCoreApplication::removeTranslator(geladen.get());
        geladen.reset();
    }
    const QString taal = QtTaal(edition);
    if (taal.isEmpty()) return false;
    auto vertaling = std::make_unique<QTranslator>();
    // "qt_xx" bundles the base module's texts with the others of that language.
    const QString map = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!vertaling->load(QStringLiteral("qt_") + taal, map) && !vertaling->load(QStringLiteral("qtbase_") + taal, map))
        return false;
    if (!QCoreApplication::installTranslator(vertaling.get())) return false;
    geladen = std::move(vertaling);
    return true;
}

}  // namespace core
