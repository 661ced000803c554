/*
 * Adds and renames rows in the master-list tables and gives roles to address rows, working through
 * the cursor of the dataset the caller passes in. A StamLijstDef names the fields to fill and the
 * texts to show, so one add routine and one rename routine serve all these lists. A write checks
 * the key first, then puts the dataset in insert or edit, sets the fields and posts through
 * PostOfHerstel. The outcome comes back as an enum value, while a refused post reaches the caller
 * as an exception.
 */
#include "pigeons/StamLijst.h"

#include "core/Melding.h"
#include "platform/db/Dataset.h"

namespace pigeons {

namespace {

bool IsLeeg(const QString& s) { return s.trimmed().isEmpty(); }

void ToonDubbel(const StamLijstDef& def) { core::MessageBox(def.dubbelMelding, def.dubbelMelding); }

// Posts the pending row; a refused post leaves nothing pending.
void PostOfHerstel(db::Dataset& ds) {
    try {
        ds.Post();
    } catch (...) {
        // Cancel runs only if the failed post left the dataset in an edit state, and the bare
        // throw below passes on the original exception.
        if (ds.Editing()) ds.Cancel();
        throw;
    }
}

}  // namespace

const StamLijstDef& DuifcodesDef() {
    static const StamLijstDef d{"DuifCode", "Omschrijving", "Deze duifcode verwijderen?", "Duifcode",
                                "Fout: duifcode bestaat reeds!"};
    return d;
}

const StamLijstDef& KleurenDef() {
    // The empty second field makes the add and rename routines skip that field, since a lookup by
    // an empty field name must not happen.
    static const StamLijstDef d{"DuifKleur", "", "Deze duifkleur verwijderen?", "Duifkleur",
                                "Fout: duifkleur bestaat reeds!"};
    return d;
}

const StamLijstDef& LandenDef() {
    static const StamLijstDef d{"Land", "Landnaam", "Deze landcode verwijderen?", "Landcode", "Land bestaat al"};
    return d;
}

const StamLijstDef& RassenDef() {
    static const StamLijstDef d{"Ras", "", "Ras verwijderen", "Ras", "Ras bestaat al"};
    return d;
}

QString VerwijderTitel(const StamLijstDef& def, const QString& sleutel) {
    return def.kopWoord + QStringLiteral(" \"") + sleutel + '"';
}

Toevoeging VoegStamwaardeToe(db::Dataset& ds, const StamLijstDef& def, const QString& sleutel, const QString& tweede) {
    if (ds.FindKey({sleutel})) {
        ToonDubbel(def);
        return Toevoeging::Bestond;
    }
    if (IsLeeg(sleutel)) return Toevoeging::Leeg;
    ds.Insert();
    ds.FieldByName(def.sleutelVeld).SetAsString(sleutel);
    if (!def.tweedeVeld.isEmpty()) ds.FieldByName(def.tweedeVeld).SetAsString(tweede);
    PostOfHerstel(ds);
    return Toevoeging::Toegevoegd;
}

Wijziging WijzigStamwaarde(db::Dataset& ds, const StamLijstDef& def, const QString& oud, const QString& nieuw,
                           const QString& tweede) {
    if (IsLeeg(nieuw)) return Wijziging::Leeg;
    if (nieuw == oud) {
        // Without a second field there is nothing to store: for KleurenDef, renaming "Blauw" to
        // "Blauw" ends here and the dataset is not touched.
        if (def.tweedeVeld.isEmpty()) return Wijziging::Ongewijzigd;
        if (!ds.FindKey({oud})) return Wijziging::NietGevonden;
        ds.Edit();
        ds.FieldByName(def.tweedeVeld).SetAsString(tweede);
        PostOfHerstel(ds);
        return Wijziging::Gewijzigd;
    }
    if (ds.FindKey({nieuw})) {
        ToonDubbel(def);
        return Wijziging::Bestond;
    }
    // Edit works on the current row, so the old key is looked up after the search for the new one;
    // in the other order the edit could start from the wrong position.
    if (!ds.FindKey({oud})) return Wijziging::NietGevonden;
    ds.Edit();
    ds.FieldByName(def.sleutelVeld).SetAsString(nieuw);
    if (!def.tweedeVeld.isEmpty()) ds.FieldByName(def.tweedeVeld).SetAsString(tweede);
    PostOfHerstel(ds);
    return Wijziging::Gewijzigd;
}

QString AdresRolVeld(AdresSoort soort) {
    switch (soort) {
        case AdresSoort::Fokker: return QStringLiteral("Kweker");
        case AdresSoort::Koper: return QStringLiteral("Koper");
        case AdresSoort::Verkoper: return QStringLiteral("Verkoper");
        default: return {};
    }
}

QString AdresRolLabel(AdresSoort soort) {
    switch (soort) {
        case AdresSoort::Fokker: return QStringLiteral("Fokker");
        case AdresSoort::Koper: return QStringLiteral("Koper");
        case AdresSoort::Verkoper: return QStringLiteral("Verkoper");
        default: return {};
    }
}

Toevoeging VoegAdresToe(db::Dataset& tbAdressen, AdresSoort soort, const QString& naam) {
    const QString rol = AdresRolVeld(soort);
    // An empty field name means a value outside AdresSoort, and stopping here keeps it from
    // reaching FieldByName.
    if (rol.isEmpty()) return Toevoeging::Leeg;
    tbAdressen.CheckBrowseMode();
    const QString gezocht = naam.trimmed().toUpper();
    bool gevonden = false;
    {
        // The guard has its own block so that it ends before the message box and the edit below.
        const db::ControlsDisabledGuard stil(tbAdressen);
        for (tbAdressen.First(); !tbAdressen.Eof(); tbAdressen.Next()) {
            if (tbAdressen.FieldByName("Naam").AsString().trimmed().toUpper() == gezocht) {
                gevonden = true;
                // Leaving the loop here keeps the cursor on the matching row, which the role test
                // and Edit below rely on. Typed " hok zuid " finds "Hok Zuid", as both become "HOK
                // ZUID".
                break;
            }
        }
    }
    if (gevonden) {
        if (tbAdressen.FieldByName(rol).AsBoolean()) {
            const QString t = QStringLiteral("Bestaat reeds");
            core::MessageBox(t, t);
            return Toevoeging::Bestond;
        }
        tbAdressen.Edit();
        tbAdressen.FieldByName(rol).SetAsBoolean(true);
        PostOfHerstel(tbAdressen);
        return Toevoeging::Gewijzigd;
    }
    if (gezocht.isEmpty()) return Toevoeging::Leeg;
    tbAdressen.Insert();
    tbAdressen.FieldByName("Naam").SetAsString(naam.trimmed());
    // Every role gets an explicit false before the asked one is set; after the line below, this
    // loop would wipe it. For Fokker the row ends with Kweker true, Koper and Verkoper false.
    for (const char* veld : {"Koper", "Verkoper", "Kweker"}) tbAdressen.FieldByName(veld).SetAsBoolean(false);
    tbAdressen.FieldByName(rol).SetAsBoolean(true);
    PostOfHerstel(tbAdressen);
    return Toevoeging::Toegevoegd;
}

}  // namespace pigeons
