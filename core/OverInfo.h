#pragma once

#include "core/EditionType.h"
#include "platform/text/CodePage.h"

#include <QString>
#include <QStringList>

// The contact texts of the about box: the maker's details, the authors and
// each edition's sales partner. They are configuration: built-in texts,
// replaced line by line by the file "Info.cfg" in the start folder when it
// is there (key=value lines in the edition's code page):
//   Producent1 .. Producent5   maker: name, street, postcode and place, web site, e-mail
//   Auteurs1 .. Auteurs5       the authors' names
//   Verkoop_<ED>_1 .. _9       sales partner lines of an edition, ED one of FR, HU, SP, BE

namespace core {

struct OverInfo {
    QStringList producent;  // up to five lines
    QStringList auteurs;    // up to five lines
    QStringList verkoopFR, verkoopHU, verkoopSP, verkoopBE;  // up to nine lines each
};

OverInfo StandaardOverInfo();

// The built-in texts with the file's lines over them. A missing or unreadable
// file leaves the built-in texts.
OverInfo LeesOverInfo(const QString& fileName, text::CodePage codePage);

// The sales-and-information panel of the about box for an edition.
struct VerkoopPaneel {
    static constexpr int Regels = 9;
    bool zichtbaar = true;
    QString kop;               // heading label Label5
    QString regels[Regels];    // Label6, Label12, Label7, Label8, Label2, Label3, Label9, Label10, Label11
    bool laatsteVierOmhoog = false;  // the last four lines move up one line (tops 89, 106, 123, 140)
};

VerkoopPaneel BepaalVerkoopPaneel(Edition edition, const OverInfo& info);

}  // namespace core
