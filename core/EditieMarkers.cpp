/*
 * Works out the country edition from the marker files in a folder, and what follows from the
 * markers and the edition: title, font character set and main-menu visibility. LeesEditieMarkers
 * turns one folder listing into flags, KiesEditie picks the edition from them, and
 * EditieMenuZichtbaarheid turns edition and flags into a list of settings. That list only grows,
 * base state first and the edition's block after it, so the order of the entries decides what is
 * seen in the end.
 */
#include "core/EditieMarkers.h"

#include <QDir>
#include <QSet>

#include <initializer_list>

#include "platform/fs/FindName.h"

namespace core {

namespace {

void Set(std::vector<MenuZichtbaarheid>& out, std::initializer_list<const char*> items, bool visible) {
    // Appends without looking for an earlier setting of the same item, so an item can stand in the
    // list more than once.
    for (const char* item : items) out.push_back({QString::fromLatin1(item), visible});
}

void Show(std::vector<MenuZichtbaarheid>& out, std::initializer_list<const char*> items) { Set(out, items, true); }
void Hide(std::vector<MenuZichtbaarheid>& out, std::initializer_list<const char*> items) { Set(out, items, false); }

// The eight Windows-edition import items from..to (1 to 8).
void ShowImportWin(std::vector<MenuZichtbaarheid>& out, int from, int to) {
    // Both ends are included: 2 and 7 give the six items mnImportWin2NL to mnImportWin7NL.
    for (int n = from; n <= to; ++n) out.push_back({QStringLiteral("mnImportWin%1NL").arg(n), true});
}

// Release points, speed calculation and arrival estimate.
void ShowExtraTools(std::vector<MenuZichtbaarheid>& out) {
    // The base state does not name these three items. An edition block that leaves them out
    // therefore gives no setting for them at all, neither shown nor hidden.
    Show(out, {"Afstandenkaartjes1", "Snelheidsberekening1", "Schattingaankomsttijd1"});
}

}  // namespace

bool MarkerBestaat(const QString& folder, const QString& name) {
    return !fs::FindName(folder, name).isEmpty();
}

EditieMarkers LeesEditieMarkers(const QString& folder) {
    // One listing of the folder, names folded to lower case.
    QSet<QString> names;
    // Hidden and system files count as markers too, folders with such a name do not. A folder that
    // does not exist gives an empty listing, so all flags stay false and KiesEditie gives None.
    for (const QString& n : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System))
        names.insert(n.toLower());
    // The wanted name is folded like the listed ones; without that "NLD.9" would never match the
    // stored "nld.9".
    auto has = [&](const char* name) { return names.contains(QString::fromLatin1(name).toLower()); };

    EditieMarkers m;
    m.nld = has("NLD.9");
    m.eng = has("ENG.9");
    m.blg = has("BLG.9");
    m.fr = has("FR.9");
    m.sp = has("SP.9");
    m.deu = has("DEU.9");
    m.hng = has("HNG.9");
    m.pol = has("POL.9");
    m.sk = has("SK.9");
    m.blgFr = has("Blg_Fr.9");
    m.blgNld = has("Blg_nld.9");
    m.fr3 = has("fr.3");
    m.deu3 = has("deu.3");
    m.blg3 = has("BLG.3");
    return m;
}

Edition KiesEditie(const EditieMarkers& m) {
    // The order matters when several markers lie together: with both NLD.9 and DEU.9 the edition
    // is NL.
    if (m.nld) return Edition::NL;
    if (m.eng) return Edition::EN;
    if (m.blg) {
        // The language markers count only inside this branch: Blg_Fr.9 without BLG.9 does not make
        // the edition Belgian. With both language markers the French one wins.
        if (m.blgFr) return Edition::BEFR;
        if (m.blgNld) return Edition::BENL;
        return Edition::BE;
    }
    if (m.fr) return Edition::FR;
    if (m.sp) return Edition::SP;
    if (m.deu) return Edition::DE;
    if (m.hng) return Edition::HU;
    if (m.pol) return Edition::PL;
    if (m.sk) return Edition::SK;
    return Edition::None;
}

QString ApplicationTitle(const EditieMarkers& m) {
    // Looks at the flags and not at the edition, so the title does not depend on what KiesEditie
    // gives.
    return (m.fr3 || m.deu3) ? QStringLiteral("Veldrinaxm") : QStringLiteral("Veldrinax");
}

int EditieCharset(Edition edition) {
    // The same three editions get Cp1250 from EditionCodePage; an edition added to one of the two
    // lists most likely belongs in the other.
    switch (edition) {
        case Edition::HU:
        case Edition::PL:
        case Edition::SK: return 238;
        default: return 1;
    }
}

std::vector<MenuZichtbaarheid> EditieMenuZichtbaarheid(Edition edition, const EditieMarkers& markers) {
    std::vector<MenuZichtbaarheid> out;

    // The base state, the same for every edition.
    Hide(out, {"mnExtra", "mnVelocityCalc", "Hoklijst", "mnEntingslijst", "Importeren", "mnImportDos6NL"});
    // Stops at 7, as the edition blocks do, so mnImportWin8NL gets no setting.
    for (int n = 1; n <= 7; ++n) out.push_back({QStringLiteral("mnImportWin%1NL").arg(n), false});
    Hide(out, {"mnImportDos4DU", "mnImportDos3FR", "mnLadenPrestatiesNL", "mnPrestDiskNl", "mnPrestCloudNl",
               "mnPrestDiskDu", "mnPrestDiskFr", "mnBerekenAspunkte"});
    Show(out, {"mnJaaroverzicht"});
    Hide(out, {"mnSpecialeCompetitiesNL", "mnWHZB", "mnTBOTB", "mnWHZB_TBOTB", "mnVluchtLijnen",
               "mnOnlineHandleiding", "mnInvoerJongen", "mnUpdateControle", "mnInstallerenDuitseHandleiding",
               "mnInstallerenEngelseHandleiding", "mnToevoegenBricon"});

    // There is no default: an edition added to the enum without a case here gets the base state
    // only.
    switch (edition) {
        case Edition::None:
            break;
        case Edition::NL:
            Show(out, {"mnExtra", "Hoklijst", "mnEntingslijst", "Importeren", "mnImportDos6NL"});
            ShowImportWin(out, 1, 7);
            // The competitions' submenu is shown too, so that its three items can be reached.
            Show(out, {"mnLadenPrestatiesNL", "mnPrestCloudNl", "mnVluchtLijnen", "mnOnlineHandleiding", "mnWHZB",
                       "mnTBOTB", "mnWHZB_TBOTB", "mnSpecialeCompetitiesNL"});
            break;
        case Edition::BE:
        case Edition::BENL:
        case Edition::BEFR:
            // The language markers are looked at on their own here: with both,
            // neither old DOS import is offered.
            Show(out, {"mnExtra", "Hoklijst", "Importeren"});
            // Each marker takes away the other language's import: blgFr alone leaves
            // mnImportDos3FR, blgNld alone leaves mnImportDos6NL, and with neither marker both are
            // shown.
            if (!markers.blgFr) Show(out, {"mnImportDos6NL"});
            if (!markers.blgNld) Show(out, {"mnImportDos3FR"});
            Show(out, {"mnEntingslijst"});
            ShowImportWin(out, 1, 7);
            Show(out, {"mnPrestDiskNl", "mnVluchtLijnen", "mnToevoegenBricon"});
            // Tests the marker, not the edition: with both markers the edition is BEFR, yet this
            // item is shown.
            if (markers.blgNld) Show(out, {"mnOnlineHandleiding"});
            break;
        case Edition::DE:
            Show(out, {"Importeren", "mnImportDos4DU"});
            ShowImportWin(out, 2, 7);
            Show(out, {"mnPrestDiskDu", "mnBerekenAspunkte", "mnExtra", "mnEntingslijst"});
            // Has to be said here, because the base state does not hide these items.
            Hide(out, {"Afstandenkaartjes1", "Snelheidsberekening1", "Schattingaankomsttijd1"});
            Show(out, {"mnVluchtLijnen"});
            break;
        case Edition::FR:
            Show(out, {"Importeren", "mnImportDos3FR"});
            ShowImportWin(out, 2, 7);
            // Repeats the base state and changes nothing in the outcome.
            Hide(out, {"mnPrestDiskNl"});
            Show(out, {"mnPrestDiskFr", "mnEntingslijst", "mnExtra"});
            ShowExtraTools(out);
            Show(out, {"mnVluchtLijnen"});
            break;
        case Edition::HU:
            Show(out, {"Importeren", "mnImportWin6NL", "mnImportWin7NL"});
            Hide(out, {"mnPrestDiskNl"});
            ShowExtraTools(out);
            Show(out, {"mnVluchtLijnen"});
            break;
        case Edition::PL:
        case Edition::SK:
            Show(out, {"Importeren", "mnImportWin6NL"});
            Hide(out, {"mnPrestDiskNl"});
            ShowExtraTools(out);
            Show(out, {"mnVluchtLijnen", "mnInstallerenDuitseHandleiding", "mnInstallerenEngelseHandleiding"});
            // The only difference between the Slovak and the Polish menu.
            if (edition == Edition::SK) Show(out, {"mnImportWin7NL"});
            break;
        case Edition::SP:
            // Both are hidden by the base state already, so this edition ends without the import
            // menu.
            Hide(out, {"Importeren", "mnPrestDiskNl"});
            ShowExtraTools(out);
            Show(out, {"mnVluchtLijnen"});
            break;
        case Edition::EN:
            Show(out, {"mnExtra", "Importeren"});
            ShowImportWin(out, 3, 7);
            // Only one of the three extra tools is shown here, so ShowExtraTools does not fit.
            Hide(out, {"Afstandenkaartjes1", "Snelheidsberekening1"});
            Show(out, {"Schattingaankomsttijd1", "mnVelocityCalc", "mnVluchtLijnen"});
            break;
    }
    return out;
}

}  // namespace core
