/*
 * Derives the absolute path of the archive to mail and fills in the message that carries it. The
 * message takes that path as given: nothing here makes, opens or checks the file.
 */
#include "backup/Email.h"

#include <QDir>

#include "platform/fs/Replace.h"

namespace backup {

namespace {

// Letters of any script pass, accented ones too; dots, slashes and blanks are dropped without a
// substitute, so "12-3" and "123" give the same text.
QString AlleenVeilig(const QString& tekst) {
    QString uit;
    for (const QChar c : tekst)
        if (c.isLetterOrNumber() || c == u'_') uit += c;
    return uit;
}

}  // namespace

QString NaamZonderSpaties(const QString& tekst) {
    QString uit = tekst;
    while (uit.endsWith(u' ')) uit.chop(1);
    // The trailing blanks must be gone by now, or each would become a "_" at the end.
    return uit.replace(u' ', u'_');
}

QString EditieCode(Edition editie) {
    switch (editie) {
        case Edition::NL: return QStringLiteral("NL");
        case Edition::DE: return QStringLiteral("DU");
        case Edition::FR: return QStringLiteral("FR");
        case Edition::EN: return QStringLiteral("EN");
        case Edition::SP: return QStringLiteral("SP");
        case Edition::HU: return QStringLiteral("HU");
        case Edition::PL: return QStringLiteral("PL");
        case Edition::SK: return QStringLiteral("SK");
        case Edition::BENL: return QStringLiteral("BN");
        case Edition::BEFR: return QStringLiteral("BF");
        default: return QString();
    }
}

// Blanks turn into "_" before the sifting, which would otherwise drop them and join the words: NL,
// "12-34" and "De Duif & Co " give "V9NL_1234_De_Duif__Co.bck".
QString EmailArchiefNaam(const QString& startmap, Edition editie, const QString& lidnummer, const QString& eigenaar) {
    return fs::AbsolutePath(QStringLiteral("V9") + EditieCode(editie) + u'_' + AlleenVeilig(lidnummer) + u'_' +
                                AlleenVeilig(NaamZonderSpaties(eigenaar)) + QStringLiteral(".bck"),
                            startmap);
}

mail::Message BeveiligingsBericht(const QString& ontvanger, bool toevoegen, const QString& archief) {
    mail::Message m;
    m.to = QStringList{ontvanger};
    m.subject = QStringLiteral("Online backup Veldrinax");
    m.body = QStringLiteral("Add to database: ") + (toevoegen ? QStringLiteral("Yes") : QStringLiteral("No"));
    m.attachments = QStringList{archief};
    return m;
}

}  // namespace backup
