/*
 * Opens, closes, upgrades and checks the tables that the data module's datasets work on. Opening
 * hands the datasets their folder, brings the owner table up to date and then opens them in
 * numbered steps, letting the first failure out to the caller. That caller can pass the caught
 * exception to the text routines here, which name the file and tell a lock from damage. The
 * upgrade and the check of "WHZBTot.db" share one helper dataset, tbConversie, which therefore has
 * to be closed before it is pointed at another file. The path checks ask whether a disk answers
 * before they touch a file on it.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <utility>
#include <vector>

#include "core/HulpfunctiesDb.h"
#include "core/Melding.h"
#include "core/Schema.h"
#include "core/Uitpakken.h"
#include "core/Unit3.h"
#include "platform/db/Errors.h"
#include "platform/db/Integrity.h"
#include "platform/db/TableFile.h"
#include "platform/fs/PathText.h"
#include "platform/fs/Reach.h"

namespace core {

namespace {

TDM& Dm() {
    if (!DM) throw db::DbError(db::GeneralError, QStringLiteral("Geen datamodule"));
    return *DM;
}

// Returns a reference, so that SetStatusBalk can replace the pointer held in the static. The bar
// is not owned here: whoever installs one has to take it out before it is destroyed.
StatusBalk*& Balk() {
    static StatusBalk* balk = nullptr;
    return balk;
}

void ToonStap(const QString& tekst) {
    if (StatusBalk* b = Balk()) {
        b->SetPanelText(0, tekst);
        // The steps run one after another without a return to the event loop, so the new number is
        // painted at once.
        b->Repaint();
    }
}

const QString kEigenaar = QStringLiteral("Eigenaar.db");
const QString kOudeEigenaar = QStringLiteral("~Eigenaar.db");
const QString kNietBijgewerkt = QStringLiteral("Veldrinax error: User file could not be updated");

// Puts the old owner table back under its own name and says what failed.
bool ZetEigenaarTerug(const QString& locatie, const QString& wat) {
    TDM& dm = Dm();
    // Either dataset may still hold one of the two files, so both are closed before the rename.
    // The result is false in every case, which lets the upgrade end with a single return of this
    // call.
    dm.tbEigenaar.Close();
    dm.tbConversie.Close();
    db::TableFile::Rename(locatie, kOudeEigenaar, kEigenaar);
    ShowMessage(kNietBijgewerkt + QStringLiteral("\n\n") + wat);
    return false;
}

// Steps 4 and 5 of the upgrade: the fresh table from the template, then the old rows.
bool VernieuwEigenaar(const QString& locatie) {
    TDM& dm = Dm();
    dm.tbEigenaar.Close();
    // A copy kept from an earlier upgrade is removed first to free the name for the table that is
    // now set aside.
    db::TableFile::Remove(locatie, kOudeEigenaar);
    db::TableFile::Rename(locatie, kEigenaar, kOudeEigenaar);
    // Stays off when this function returns; UpgradeEigenaarTabel remembers the earlier state and
    // puts it back.
    dm.dsEigenaar.SetEnabled(false);
    const UitpakResultaat uit = PakUit(EmptFilRes(), QStringLiteral("Eigenaar.*"), locatie);
    if (!uit.ok) return ZetEigenaarTerug(locatie, uit.fout);
    // Unpacking can succeed without delivering this table, so its presence is checked separately.
    if (!db::TableFile::Exists(locatie, kEigenaar))
        return ZetEigenaarTerug(locatie, QStringLiteral("%1 bevat geen %2").arg(EmptFilRes(), kEigenaar));

    dm.BatchMove1.destination = &dm.tbEigenaar;
    // The mappings live in the data module and would otherwise still hold the names of an earlier
    // copy.
    dm.BatchMove1.mappings.clear();
    // Without the set-aside table there is nothing to copy and nothing to put back, so this exit
    // does not go through ZetEigenaarTerug.
    if (!db::TableFile::Exists(locatie, kOudeEigenaar)) {
        ShowMessage(QStringLiteral("File ") + kOudeEigenaar + QStringLiteral(" not found"));
        return false;
    }
    try {
        // The new layout is read before any row is copied. A template without Extra2 would leave a
        // table that the next start finds outdated again, so the old one goes back instead.
        const db::TableDef nieuw = db::TableFile::ReadDef(locatie, kEigenaar);
        if (!nieuw.Field(QStringLiteral("Extra2")))
            return ZetEigenaarTerug(locatie, QStringLiteral("%1 in %2 is verouderd").arg(kEigenaar, EmptFilRes()));
        // Only the table name is set here; the folder was given to tbConversie by
        // UpgradeEigenaarTabel, which has to run first.
        dm.tbConversie.SetTableName(kOudeEigenaar);
        dm.tbConversie.Open();
        // Each field goes to the field of the same name; one the layout no longer has is left out.
        for (int i = 0; i < dm.tbConversie.FieldCount(); ++i)
            if (nieuw.Field(dm.tbConversie.FieldAt(i).FieldName())) dm.BatchMove1.mappings << dm.tbConversie.FieldAt(i).FieldName();
        dm.tbConversie.Close();
        dm.BatchMove1.Execute();
    } catch (const db::DbError& e) {
        return ZetEigenaarTerug(locatie, e.Message());
    }
    // Rows that could not be copied are listed by the batch move rather than thrown. One such row
    // is enough to go back to the old table, and the user sees the first of them.
    if (dm.BatchMove1.ProblemCount() > 0) {
        const auto& p = dm.BatchMove1.Problems().front();
        return ZetEigenaarTerug(locatie, QStringLiteral("Rij %1: %2").arg(p.row).arg(p.message));
    }
    return true;
}

// Two rows or more: the row keyed "" takes the place of the owner record "E1".
// The owner record is deleted only when that row exists to replace it.
void VoegEigenaarSamen(db::Dataset& t) {
    if (!t.FindKey({QString()})) return;
    // The order of the two searches matters: this one leaves the dataset on "E1", the row that
    // Delete removes. If either row is missing, nothing changes.
    if (!t.FindKey({QStringLiteral("E1")})) return;
    // Deleting the one row and renaming the other belong together, and Commit is reached only when
    // both have worked.
    db::Transaction tx({&t});
    try {
        // The old "E1" goes first, or two rows would claim that key at Post. The search after it
        // is needed because the dataset stood on the deleted row, not on the one keyed "".
        t.Delete();
        t.FindKey({QString()});
        t.Edit();
        t.FieldByName("Key").SetAsString(QStringLiteral("E1"));
        t.Post();
    } catch (...) {
        // Drops the unfinished edit, so the dataset is not left in edit mode when the error goes
        // on.
        t.Cancel();
        throw;
    }
    tx.Commit();
}

}  // namespace

QString EmptFilRes() { return db::TableFile::ResolvePath(QString(), QStringLiteral("EmptFil.Res")); }

// The bar that was installed before comes back to the caller, who can reinstall it later; a null
// pointer turns the step display off.
StatusBalk* SetStatusBalk(StatusBalk* balk) { return std::exchange(Balk(), balk); }

bool UpgradeEigenaarTabel(const QString& locatie) {
    TDM& dm = Dm();
    // Kept because VernieuwEigenaar switches the source off; both returns below restore this
    // value.
    const bool bronAan = dm.dsEigenaar.Enabled();
    dm.tbConversie.Close();
    dm.tbConversie.SetDatabaseName(locatie);
    dm.tbConversie.SetTableName(kEigenaar);
    // The layout is read through the helper dataset, so tbEigenaar is not needed for the test. A
    // table that cannot be opened throws from here, before anything has been renamed.
    dm.tbConversie.Open();
    const bool actueel = dm.tbConversie.HasFieldInFile(QStringLiteral("Extra2"));
    dm.tbConversie.Close();
    if (!actueel && !VernieuwEigenaar(locatie)) {
        // The old table stays as it was; opening the owner dataset reports what it lacks.
        dm.tbConversie.Close();
        dm.dsEigenaar.SetEnabled(bronAan);
        return false;
    }

    dm.tbConversie.Close();
    // The merge needs the owner dataset open; afterwards it is closed again unless it was already
    // open at this point.
    const bool wasOpen = dm.tbEigenaar.Active();
    dm.tbEigenaar.Open();
    if (dm.tbEigenaar.RecordCount() > 1) VoegEigenaarSamen(dm.tbEigenaar);
    if (dm.tbEigenaar.Editing()) dm.tbEigenaar.Post();
    if (!wasOpen) dm.tbEigenaar.Close();
    dm.dsEigenaar.SetEnabled(bronAan);
    return true;
}

void OpenAllTables(const QString& locatie) {
    TDM& dm = Dm();
    // A dataset that reads the data location has to be in this list as well as in a step below, or
    // it opens in whatever folder it had. tbKopSel is opened in step 13 but gets no folder here,
    // so it keeps its own.
    for (db::Dataset* ds : {&dm.tbDuifCtr,   &dm.tbDiaryCat,    &dm.tbEigenaar,   &dm.tbDuiven,    &dm.tbDuiven2,   &dm.tbZoekRing,
                            &dm.tbPrestats,  &dm.tbPrestatsD,   &dm.tbPrestatsD2, &dm.tbPrest,     &dm.tbVluchten,  &dm.tbZoekVlu,
                            &dm.tbKoppels,   &dm.tbZoekKoppel,  &dm.tbKweek,      &dm.tbKweekOpSl1, &dm.tbKweekOpSl2, &dm.tbDuifCods,
                            &dm.tbLosplts,   &dm.tbDfKleur,     &dm.tbRassen,     &dm.tbLanden,    &dm.tbAdressen,  &dm.tbDiary,
                            &dm.tbDiary3,    &dm.tbDiary4,      &dm.tbDiary5,     &dm.tbDiaryPg,   &dm.tbDiaryPg2,  &dm.tbDiaryPg3})
        ds->SetDatabaseName(locatie);
    // The results by placing read the tables of the data location too.
    if (dm.qrPrestDuifKl.DatabaseName() != locatie) {
        dm.qrPrestDuifKl.Close();
        dm.qrPrestDuifKl.SetDatabaseName(locatie);
    }
    dm.tbDuifCtr.Open();
    // Has to come before step 1, since it may replace the file that tbEigenaar opens there. The
    // result is not used: after a failed upgrade the steps go on with the old table.
    UpgradeEigenaarTabel(locatie);
    // The texts are labels for the panel and not the order: the list itself sets the order, so "3"
    // comes after "9". Step "23" opens nothing and only shows its number.
    const std::vector<std::pair<const char*, std::vector<db::Dataset*>>> stappen = {
        {"1", {&dm.tbEigenaar}},     {"2", {&dm.tbDuiven}},      {"4", {&dm.tbZoekRing}},    {"5", {&dm.tbPrestats}},
        {"6", {&dm.tbPrestatsD}},    {"7", {&dm.tbPrestatsD2}},  {"8", {&dm.tbPrest}},       {"9", {&dm.tbVluchten}},
        {"3", {&dm.tbDuiven2}},      {"10", {&dm.tbZoekVlu}},    {"11", {&dm.tbKoppels}},    {"12", {&dm.tbZoekKoppel}},
        {"13", {&dm.tbKopSel}},      {"14", {&dm.tbKweek}},      {"15", {&dm.tbKweekOpSl1}}, {"16", {&dm.tbKweekOpSl2}},
        {"17", {&dm.tbDuifCods}},    {"18", {&dm.tbLosplts}},    {"19", {&dm.tbDfKleur}},    {"20", {&dm.tbRassen}},
        {"21", {&dm.tbLanden}},      {"22", {&dm.tbAdressen}},   {"23", {}},
        {"24", {&dm.tbDiaryPg, &dm.tbDiaryPg2, &dm.tbDiaryPg3, &dm.tbDiary, &dm.tbDiary4, &dm.tbDiary5, &dm.tbDiaryCat}},
    };
    for (const auto& [tekst, datasets] : stappen) {
        ToonStap(QString::fromLatin1(tekst));
        for (db::Dataset* ds : datasets) ds->Open();
        // Each table is opened as it is now, not with the others: what an
        // open read goes before the next, so that a workstation saving into
        // two of them never waits for the one opened first while this one
        // waits for it.
        db::TableFile::EndReads();
    }
    // Reached only when every step has succeeded, so an empty panel means that the opening was
    // completed.
    ToonStap(QString());
}

QString TabelFoutRegel(const std::exception& fout) {
    // A cast of the pointer gives null for another kind of exception instead of throwing, so a
    // caller can pass whatever it caught.
    const auto* dbFout = dynamic_cast<const db::DbError*>(&fout);
    if (!dbFout || dbFout->File().isEmpty()) return {};
    const QString bestand = fs::Shown(dbFout->File());
    // The engine's own words about the file; the table layer's message when
    // the engine finds the file whole (a lock, a missing field).
    const db::IntegrityResult controle = db::QuickCheck(dbFout->File());
    return bestand + QStringLiteral(": ") + (controle.ok ? dbFout->Message() : controle.reason);
}

QString TabelInGebruikMelding(const std::exception& fout) {
    const auto* dbFout = dynamic_cast<const db::DbError*>(&fout);
    // Without a file name there is nothing to check or to name. The file itself is checked only
    // when the error code does not already say that it is locked.
    if (!dbFout || dbFout->File().isEmpty()) return {};
    // The layer says a lock as such; a check of the file finds it held too.
    if (dbFout->Code() != db::LockError && !db::QuickCheck(dbFout->File()).locked) return {};
    return QStringLiteral("De tabel %1 is in gebruik door een ander programma of werkstation.")
               .arg(fs::Shown(dbFout->File())) +
           QStringLiteral("\r\r") + QStringLiteral("Opnieuw proberen?");
}

QStringList AlleenLezenTabellen(const QString& locatie) {
    QStringList regels;
    // Each folder goes with its own list of table names, so a data table is not looked for in the
    // start folder, nor a work table in the data location, unless TabelNamen lists it there.
    const std::pair<QString, TabelPlaats> plaatsen[] = {{locatie, TabelPlaats::DataLocatie}, {QString(), TabelPlaats::Startmap}};
    for (const auto& [map, plaats] : plaatsen) {
        for (const QString& naam : TabelNamen(plaats)) {
            // An absent file is passed over, as it cannot be read-only; opening the tables deals
            // with it.
            if (!db::TableFile::Exists(map, naam)) continue;
            const QString pad = db::TableFile::ResolvePath(map, naam);
            QString waarom;
            if (db::IsReadOnly(pad, &waarom)) regels << fs::Shown(QFileInfo(pad).absoluteFilePath()) + QStringLiteral(": ") + waarom;
        }
    }
    return regels;
}

void CloseAllTables() {
    TDM& dm = Dm();
    // This list is kept by hand and is wider than the one in OpenAllTables: it also takes in work
    // tables that other code opens. A dataset left out of it stays open after this call.
    for (db::Dataset* ds : {&dm.tbEigenaar,  &dm.tbDuiven,     &dm.tbDuiven2,    &dm.tbZoekRing,   &dm.tbDuifCtr,   &dm.tbPrestats,
                            &dm.tbPrestatsD, &dm.tbPrestatsD2, &dm.tbPrest,      &dm.tbVluchten,   &dm.tbZoekVlu,   &dm.tbKoppels,
                            &dm.tbZoekKoppel, &dm.tbKopSel,    &dm.tbKweek,      &dm.tbKweekOpSl1, &dm.tbKweekOpSl2, &dm.tbDuifCods,
                            &dm.tbLosplts,   &dm.tbDfKleur,    &dm.tbLanden,     &dm.tbRassen,     &dm.tbDiary,     &dm.tbDiary3,
                            &dm.tbDiary4,    &dm.tbDiary5,     &dm.tbDiaryPg,    &dm.tbDiaryPg2,   &dm.tbDiaryPg3,  &dm.tbDiaryCat,
                            &dm.tbAdressen,  &dm.tbKwkRnd,     &dm.tbGeneratie,  &dm.tbNakomel,    &dm.tbBestPres,  &dm.tbBestPres2,
                            &dm.tbPresKlas,  &dm.tbDuifSel,    &dm.tbDuifSel2,   &dm.tbHoklst,     &dm.tbBestDuif,  &dm.tbAankomst})
        ds->Close();
}

void EnableDataSources(bool aan) {
    TDM& dm = Dm();
    // The three exceptions are recognised by address and keep the state they have.
    for (db::DataSource* s : dm.DataSources())
        if (s != &dm.dsDuiven2 && s != &dm.dsPlaatsen && s != &dm.dsPrintList) s->SetEnabled(aan);
}

// CheckDatabasePad recognises the silent disk by comparing with this text, so DatabasePadFout has
// to return it unchanged.
const QString kAntwoordtNiet = QStringLiteral("Pad naar database antwoordt niet");

QString DatabasePadFout(const QString& pad) {
    // The folder is asked first, so the test for the file runs only on a disk that has answered. A
    // folder that is there without the file gets the same message as one that is away.
    switch (fs::ReachOf(QFileInfo(pad).path())) {
        case fs::Reach::Silent: return kAntwoordtNiet;
        case fs::Reach::There:
            if (db::TableFile::Exists(QString(), pad)) return {};
            break;
        case fs::Reach::Away: break;
    }
    return QStringLiteral("Pad naar database niet gevonden");
}

bool DatabasePadGevonden(const QString& pad) { return DatabasePadFout(pad).isEmpty(); }

bool CheckDatabasePad(const QString& pad) {
    const QString fout = DatabasePadFout(pad);
    if (fout.isEmpty()) return true;
    // A folder that does not answer is named: it is there, but its disk is silent.
    const QString map = fout == kAntwoordtNiet ? QStringLiteral("\r\r") + fs::Shown(QFileInfo(pad).absolutePath())
                                               : QString();
    MessageBox(fout + QStringLiteral("!") + map + QStringLiteral("\r\r") + QStringLiteral("Controleer de netwerk instellingen"),
               QStringLiteral("Netwerk fout"), Icoon::Geen, KnopOk);
    return false;
}

bool CheckWHZBTotaal() {
    TDM& dm = Dm();
    // The helper dataset may still be open on another table; it is closed before its folder and
    // name change.
    dm.tbConversie.Close();
    dm.tbConversie.SetDatabaseName(QString());
    dm.tbConversie.SetTableName(QStringLiteral("WHZBTot.db"));
    try {
        dm.tbConversie.Open();
    } catch (const db::DbError&) {
        // Besides these two names the loops add 26 more, from XG1 to XGD and from YG1 to YGD, so
        // that no companion file is left beside a table that is gone.
        QStringList namen = {"whzbtot.db", "whzbtot.px"};
        for (const char* soort : {"XG", "YG"})
            for (const char* n : {"1", "2", "3", "4", "5", "6", "7", "8", "9", "A", "B", "C", "D"})
                namen << QStringLiteral("whzbtot.%1%2").arg(soort, n);
        for (const QString& naam : namen) {
            const QString pad = db::TableFile::ResolvePath(QString(), naam);
            // Most of these names may well not exist, so each is tested first; the test also
            // passes over a folder of that name.
            if (QFileInfo(pad).isFile()) QFile::remove(pad);
        }
        return false;
    }
    // False has two meanings for the caller: the files were removed above, or the table opened but
    // lacks this field and is still there.
    const bool cat12 = dm.tbConversie.HasFieldInFile(QStringLiteral("Cat12"));
    dm.tbConversie.Close();
    return cat12;
}

bool ExtractVerAfdCfg(const QString& naam) {
    // The name chooses one file; it never widens the choice or leaves the folder.
    const bool eenBestand = !naam.contains(QRegularExpression(QStringLiteral("[*?|/\\\\:\\[\\]]")));
    // PakUit takes patterns, as the owner upgrade shows with "Eigenaar.*", so a name "*" would
    // unpack a whole group; such a name unpacks nothing. The name "3" selects "VerAfd3.cfg".
    if (eenBestand) PakUit(EmptFilRes(), QStringLiteral("VerAfd") + naam + QStringLiteral(".cfg"), QString());
    return true;
}

void RecreateDuifSel() {
    TDM& dm = Dm();
    // Both datasets let go of their files before the table is made anew. Folder and name are those
    // set on tbDuifSel2, so changing them there also changes which file is made.
    dm.tbDuifSel.Close();
    dm.tbDuifSel2.Close();
    CreateTable(dm.tbDuifSel2.DatabaseName(), dm.tbDuifSel2.TableName());
}

void RecreateNakomel() {
    TDM& dm = Dm();
    dm.tbNakomel.Close();
    // A filter left from earlier use would otherwise still apply when the new table is opened and
    // could hide its rows.
    dm.tbNakomel.SetFiltered(false);
    CreateTable(dm.tbNakomel.DatabaseName(), dm.tbNakomel.TableName());
}

}  // namespace core
