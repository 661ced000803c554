#pragma once

// The backup by e-mail: the archive's name and the message that the
// desktop's mail program gets, filled in, for the user to send.

#include <QString>

#include "core/EditionType.h"
#include "platform/mail/Mail.h"

namespace backup {

// Removes the trailing blanks, then replaces every other blank by "_".
QString NaamZonderSpaties(const QString& tekst);

// The edition's code in the archive's name: "NL", "DU", "FR", "EN", "SP",
// "HU", "PL", "SK", "BN" (Belgian Dutch-speaking), "BF" (Belgian
// French-speaking); empty for any other.
QString EditieCode(Edition editie);

// The archive sent: start folder + "/V9" + edition code + "_" + member
// number + "_" + owner name without blanks + ".bck". Of the member number
// and the name only letters, digits and "_" are kept, so the name never
// leaves the start folder.
QString EmailArchiefNaam(const QString& startmap, Edition editie, const QString& lidnummer, const QString& eigenaar);

// The message: to the backup service's address, subject "Online backup
// Veldrinax", body "Add to database: Yes" or "No", the archive attached.
mail::Message BeveiligingsBericht(const QString& ontvanger, bool toevoegen, const QString& archief);

// The backup service's address when the settings name none.
inline const char* kStandaardBeveiligingsAdres = "beveiliging@veldrinax.nl";

}  // namespace backup
