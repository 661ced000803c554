/*
 * Translates the text lines of a service reply into a code, and that code into a message for the
 * user. ScanReply yields the code together with the line that set it; MeldingVoorCode then picks
 * text and caption by code, request kind and edition. For the date and version codes the line
 * itself matters: PBDatum and VersieUitRegel cut their value from fixed positions in it, and
 * IsNieuwer can weigh such a version against EigenVersie. Nothing is remembered between calls.
 */
#include "online/ReplyInterpreter.h"

#include <QRegularExpression>

namespace online {

namespace {

constexpr char kEigenVersie[] = "9.28";

// A marker is searched for anywhere in the line, with regard to case. A marker that begins another
// one must come after it in the table: with "UPL-1" ahead of "UPL-1A", a line with "UPL-1A" would
// give 1000 instead of 1010. Code 0 stands for the texts that report success.
struct Test {
    const char* marker;
    int code;
};

// In order: the first test that holds decides the line.
constexpr Test kTests[] = {
    {"UPL-1A", 1010}, {"UPL-1C", 1030}, {"UPL-1", 1000}, {"Toevoegen duifrecords gelukt!", 0},
    {"UPL-2A", 2010}, {"UPL-2C", 2030}, {"UPL-2", 2000}, {"UPL-3A", 3010},
    {"UPL-3", 3000},  {"Foto's uploaden gelukt", 0},    {"UPL-4A", 4010}, {"UPL-4B", 4020},
    {"UPL-4C", 4030}, {"UPL-4D", 4040}, {"UPL-4E", 4040}, {"UPL-4", 4000},
    {"UPL-5A", 5010}, {"UPL-5B", 5020}, {"UPL-5", 5000}, {"UPL_6A", 6015},
    {"NAW uploaden gelukt", 0}, {"BCK uploaden gelukt", 0}, {"PBDatum", 6000},
};

// Message texts break and end their lines with a bare CR, without LF.
const QString CR = QStringLiteral("\r");

// The arguments are all built before the choice, so they must not have side effects. A language
// without a case of its own gets the English text.
QString Kies(Taal t, const QString& nl, const QString& de, const QString& fr, const QString& en) {
    switch (t) {
    case Taal::NL: return nl;
    case Taal::DE: return de;
    case Taal::FR: return fr;
    default: return en;
    }
}

// The flag changes only the wording: codes 1000, 2000 and 3000 ask for the upload text, 4000 and
// 5000 for the download text.
QString Weigering(Taal t, const QString& k, bool upload) {
    if (upload)
        return Kies(t, QStringLiteral("De online dienst accepteert klantnummer ") + k + QStringLiteral(" niet voor uploads.") + CR,
                    QStringLiteral("Der Online-Dienst akzeptiert die Kundennummer ") + k + QStringLiteral(" nicht zum Hochladen.") + CR,
                    QStringLiteral("Le service en ligne n'accepte pas le numéro de client ") + k + QStringLiteral(" pour l'envoi.") + CR,
                    QStringLiteral("The online service does not accept client number ") + k + QStringLiteral(" for uploads.") + CR);
    return Kies(t, QStringLiteral("De online dienst accepteert klantnummer ") + k + QStringLiteral(" niet voor downloads.") + CR,
                QStringLiteral("Der Online-Dienst akzeptiert die Kundennummer ") + k + QStringLiteral(" nicht zum Herunterladen.") + CR,
                QStringLiteral("Le service en ligne n'accepte pas le numéro de client ") + k + QStringLiteral(" pour le téléchargement.") + CR,
                QStringLiteral("The online service does not accept client number ") + k + QStringLiteral(" for downloads.") + CR);
}

QString NietToegevoegd(Taal t, int kind) {
    // French has one text for all kinds and leaves here, which is why the choices below pass an
    // empty French text. Without this line a French message would be a lone CR.
    if (t == Taal::FR) return QStringLiteral("L'ajout de la données à la base a échoué") + CR;
    if (kind == 1)
        return Kies(t, QStringLiteral("Het toevoegen van de duifrecords aan de database is mislukt"),
                    QStringLiteral("Hinzufügen der Taubensätze zur Datenbank ist fehlgeschlagen"), {},
                    QStringLiteral("Adding pigeon records to the database failed")) + CR;
    if (kind == 14)
        return Kies(t, QStringLiteral("Het toevoegen van de vluchtrecords aan de database is mislukt"),
                    QStringLiteral("Hinzufügen der Flugsätze zur Datenbank ist fehlgeschlagen"), {},
                    QStringLiteral("Adding race records to the database failed")) + CR;
    return Kies(t, QStringLiteral("Het toevoegen van de records aan de database is mislukt"),
                QStringLiteral("Hinzufügen der Sätze zur Datenbank ist fehlgeschlagen"), {},
                QStringLiteral("Adding records to the database failed")) + CR;
}

// The flag matters only in French, where it switches from customer number to licence number; code
// 5020 sets it, 4010 does not.
QString Klantnummer(Taal t, const QString& k, bool tweede) {
    return Kies(t, QStringLiteral("Het klantnummer ") + k + QStringLiteral(" is ongeldig."),
                QStringLiteral("Die Kundennummer ") + k + QStringLiteral(" ist ungültig."),
                tweede ? QStringLiteral("Le numéro de licence: ") + k + QStringLiteral(" n'est pas valide.")
                       : QStringLiteral("Le numéro de client ") + k + QStringLiteral(" n'est pas valide."),
                QStringLiteral("The client number ") + k + QStringLiteral(" is invalid.")) + CR;
}

// Kind 4 gets the Dutch text in every edition, while kind 8 follows the language. For other kinds
// the text is empty, though the caller still returns a message with its caption.
QString NietGevonden(Taal t, int kind, const QString& l) {
    if (kind == 4)
        return QStringLiteral("Er kon geen prestatiebestand worden gevonden voor ") + CR + QStringLiteral("NPO-lidnummer: ") + l + CR +
               QStringLiteral(" ") + CR + QStringLiteral("Mogelijke oorzaken: ") + CR + QStringLiteral(" ") + CR +
               QStringLiteral("- Er zijn dit seizoen nog geen vluchten gerekend voor dit lidnummer") + CR + QStringLiteral(" ") + CR +
               QStringLiteral("- U hebt in het gekozen jaar onder een ander lidnummer aan ") + CR +
               QStringLiteral("  de vluchten deelgenomen. ") + CR;
    if (kind == 8)
        return Kies(t, QStringLiteral("Het update-bestand kon niet worden gevonden op de server "),
                    QStringLiteral("Die Update-Datei konnte nicht auf dem Server gefunden werden"),
                    QStringLiteral("Le fichier de mise à jour est introuvable sur le serveur"),
                    QStringLiteral("Update file not found on server")) + CR;
    return {};
}

}  // namespace

// ScanReply looks for the tag anywhere in a line that holds "KVVERSIE". The French tag contains
// that word itself, so a line with "KVVERSIE_FR" meets both tests at once.
QString EditieTag(Edition edition) {
    switch (edition) {
    case Edition::NL: return QStringLiteral("NLD");
    case Edition::BENL: return QStringLiteral("BNL");
    case Edition::BEFR: return QStringLiteral("BFR");
    case Edition::EN: return QStringLiteral("ENG");
    case Edition::DE: return QStringLiteral("DEU");
    case Edition::FR: return QStringLiteral("KVVERSIE_FR");
    case Edition::PL: return QStringLiteral("POL");
    default: return {};
    }
}

// The Belgian editions follow their language, not their country; an edition without a case, such
// as PL, gets English.
Taal MeldingTaal(Edition edition) {
    switch (edition) {
    case Edition::NL:
    case Edition::BENL: return Taal::NL;
    case Edition::DE: return Taal::DE;
    case Edition::FR:
    case Edition::BEFR: return Taal::FR;
    default: return Taal::EN;
    }
}

Scan ScanReply(const QStringList& regels, int requestKind, Edition edition) {
    const QString tag = EditieTag(edition);
    // Lines go before markers: a line near the top with a marker low in the table wins over a
    // later line with the table's first marker.
    for (const QString& regel : regels) {
        for (const Test& t : kTests)
            if (regel.contains(QLatin1String(t.marker))) return {t.code, regel};
        // Both words must stand in the same line, and only for request kind 12; in other replies
        // such a line is passed over or falls to the tests below.
        if (requestKind == 12 && regel.contains(QLatin1String("ID")) && regel.contains(QLatin1String("Datum")))
            return {6010, regel};
        if (regel.contains(QLatin1String("KVVERSIE"))) {
            // A version line for another edition is skipped and the scan goes on, so a reply may
            // list several editions and the line of this one is found. An edition with an empty
            // tag never gets 7000.
            if (!tag.isEmpty() && regel.contains(tag)) return {7000, regel};
            continue;
        }
        // Unlike the table's markers, this one counts only at the start of the line.
        if (regel.startsWith(QLatin1String("MZ"))) return {7030, regel};
    }
    return {};
}

std::optional<Melding> MeldingVoorCode(int code, int kind, Edition edition, const QString& k, const QString& l,
                                       int toonMelding) {
    const Taal t = MeldingTaal(edition);
    const auto upl = [](const char* m) { return QStringLiteral("Upload fout (") + QLatin1String(m) + u')'; };
    // Stands before the switch so that the whole 4000 range is silenced in one place; the 5000
    // codes are shown whatever toonMelding is.
    if (code >= 4000 && code < 5000 && toonMelding != 1) return std::nullopt;
    switch (code) {
    case 1000: return Melding{Weigering(t, k, true), upl("UPL-1")};
    case 1010: return Melding{NietToegevoegd(t, kind), upl("UPL-1A")};
    case 1030:
    case 2030:
        // The two codes share their text, and only the caption tells which one came.
        return Melding{Kies(t, QStringLiteral("Probleem met ongelijk klantnummer"), QStringLiteral("Kundennummer stimmt nicht überein!"),
                            QStringLiteral("Problème avec un numéro de client!"), QStringLiteral("Client number does not match!")) + CR,
                       upl(code == 1030 ? "UPL-1C" : "UPL-2C")};
    case 2000: return Melding{Weigering(t, k, true), upl("UPL-2")};
    // Passes 1 whatever the request kind was, so this code names the pigeon records.
    case 2010: return Melding{NietToegevoegd(t, 1), upl("UPL-2A")};
    case 3000: return Melding{Weigering(t, k, true), upl("UPL-3")};
    case 3010:
        return Melding{Kies(t, QStringLiteral("Geen geldige velden gevonden in database "),
                            QStringLiteral("Keine gültigen Felder in der Datenbank gefunden "),
                            QStringLiteral("Aucun champ valide trouvé dans la base de données "),
                            QStringLiteral("No valid fields found in database ")) + CR,
                       upl("UPL-3A")};
    case 4000: return Melding{Weigering(t, k, false), upl("UPL-4")};
    case 4010: return Melding{Klantnummer(t, k, false), upl("UPL-4A")};
    case 4020:
        return Melding{Kies(t, QStringLiteral("Het lidnummer: ") + l + QStringLiteral("is geen geldig NPO-lidnummer"),
                            QStringLiteral("Die Kundennummer: ") + l + QStringLiteral("ist keine gültige Mitgliedsnummer"),
                            QStringLiteral("Le numéro de licence: ") + l + QStringLiteral("n'est pas valide"),
                            QStringLiteral("The client number: ") + l + QStringLiteral("is not a valid membership number")) + CR,
                       upl("UPL-4B")};
    case 4030: {
        // One text serves both the English and the French choice below.
        const QString enfr = QStringLiteral("With this version of Veldrinax, your results cannot be downloaded.") + CR +
                             QStringLiteral("Your version of Veldrinax may be too old. ") + CR;
        return Melding{Kies(t,
                            QStringLiteral("Met deze versie van Veldrinax kunnen geen prestaties worden gedownload.") + CR +
                                QStringLiteral("Mogelijk is uw versie van Veldrinax te oud. ") + CR,
                            QStringLiteral("Mit dieser Version von Veldrinaxm können keine Reiseleistungen heruntergeladen werden.") + CR +
                                QStringLiteral("Ihre Version von Veldrinax ist möglicherweise zu alt. ") + CR,
                            enfr, enfr),
                       upl("UPL-4C")};
    }
    case 4040: return Melding{NietGevonden(t, kind, l), upl("UPL-4D")};
    case 5000: return Melding{Weigering(t, k, false), QStringLiteral("Download error (UPL-5)")};
    case 5010:
        return Melding{Kies(t, QStringLiteral("Fout bij uploaden adresgegevens."), QStringLiteral("Hochladen Adressdaten fehlgeschlagen."),
                            QStringLiteral("Erreur pendant le téléchargement des données d'adresse."),
                            QStringLiteral("Error uploaden address data.")) + CR,
                       upl("UPL-5A")};
    case 5020: return Melding{Klantnummer(t, k, true), upl("UPL-5B")};
    // Codes that carry a result instead of an error end here too, such as 0, 6000, 6010 and 7000,
    // as does the -1 of an unrecognised reply.
    default: return std::nullopt;
    }
}

QString PBDatum(const QString& regel) {
    // Reorders day, month and year: with "05-08-2020 12:34:56" from index 12, the pieces give
    // "2020-08-05 12:34:56". In a line that is too short the pieces come out empty or cut, and the
    // pattern below refuses the result.
    const QString d = regel.mid(18, 4) + u'-' + regel.mid(15, 2) + u'-' + regel.mid(12, 2) + u' ' + regel.mid(23, 8);
    // Checks the shape alone, so month 13 would pass. Being static, the pattern is built only
    // once.
    static const QRegularExpression vorm(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"));
    return vorm.match(d).hasMatch() ? d : QString();
}

QString VersieUitRegel(const QString& regel) {
    // A line of 13 characters or fewer gives an empty version, which IsNieuwer never takes as
    // newer.
    QString v = regel.mid(13);
    while (v.endsWith(u' ')) v.chop(1);
    return v;
}

QString EigenVersie() {
    const QString c = QLatin1String(kEigenVersie);
    // Only a version that starts with "9." gets the zero; "10.1" would stay as it is.
    return c.startsWith(QLatin1String("9.")) ? u'0' + c : c;
}

bool IsNieuwer(const QString& server, const QString& eigen) {
    const QStringList s = server.trimmed().split(u'.'), e = eigen.trimmed().split(u'.');
    for (qsizetype i = 0; i < std::max(s.size(), e.size()); ++i) {
        bool okS = true, okE = true;
        // A missing part counts as 0, so "9.28" and "9.28.0" are equal and neither is newer.
        // Leading zeros vanish in the conversion: "09.30" against "9.28" compares 9 with 9, then
        // 30 with 28.
        const qlonglong a = i < s.size() ? s[i].toLongLong(&okS) : 0;
        const qlonglong b = i < e.size() ? e[i].toLongLong(&okE) : 0;
        if (!okS || !okE || (i < s.size() && s[i].isEmpty())) return false;
        // The first part that differs decides; equal versions run through the loop and are not
        // newer.
        if (a != b) return a > b;
    }
    return false;
}

}  // namespace online
