#pragma once

// What the application core asks of the subsystems built on top of it: the
// online service and backup, and the diary. The core cannot call their
// forms directly (they come after it), so each of those subsystems puts its
// services here when the program starts. A service that nobody put here
// does nothing and answers "no".

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace core {

// Work cut off that could not be settled now and waits for a later
// settling (a restore or an unpacking half done). While any waits the loft
// may hold old and new files side by side: it is not opened, and nothing in
// it is changed.
struct WachtendWerk {
    // What happened and why it waits, with the folder it lies in and the
    // start folder that began it, in a few Dutch sentences.
    QString wat;
    // The files it concerns, each "<file>: <why>", for a list of details.
    QStringList bestanden;
    // The folders that may hold its old and new files side by side (none
    // named: any folder of the loft may).
    QStringList mappen;
    // The start folder that began it: only that start folder's settling
    // finishes it or puts it back.
    QString thuis;
    // Gives the work up (empty: it cannot be given up from here): every
    // replaced file at hand put back, what cannot go back packed in an
    // archive in the start folder. True when it did; *gezegd gets what the
    // user is to be told (what it did, or why it could not).
    std::function<bool(QStringList* gezegd)> opgeven;
};

// What the start's one clean-up tells the start.
struct Opruiming {
    // What it left in place or kept that the user is to know, in Dutch
    // (each a message of its own).
    QStringList meldingen;
    // What it put back as it was (a restore cut off, undone whole once its
    // folder came back), in Dutch: good news, said as such.
    QStringList teruggezet;
    std::vector<WachtendWerk> wachtend;

    // What the settling did, in the order it is said: what it put back,
    // then what it left or kept.
    QStringList Gedaan() const { return teruggezet + meldingen; }
    // Whether work that waits may hold files in `map` half swapped: nothing
    // in it is then written until that work is settled.
    bool WachtIn(const QString& map) const;
    // Whether every work that waits was begun by `startmap`.
    bool AllesVan(const QString& startmap) const;
};

struct Diensten {
    // ---- Online service and backup
    // Keeps the five newest automatic backups of the start folder.
    std::function<void()> deleteOldBackups;
    // Writes the backup archive (without photos) under the name from the
    // start folder and the data location ("" = the start folder); the tables
    // are closed afterwards. False with the reason in *fout on failure; no
    // half archive is then left under the name. True with *fout empty, or
    // naming the files it left out (a FIFO or a folder under a name it
    // takes, a file larger than its kind can be).
    std::function<bool(const QString& archief, const QString& dataLocatie, QString* fout)> zipBestanden;
    // Whether an existing backup archive reads back whole; the day's
    // automatic backup is made again when it does not.
    std::function<bool(const QString& archief)> goedeBackup;
    // Removes the online service's request and reply files.
    std::function<void()> deleteTempFiles;
    // Removes what cut-off jobs left in the start folder and the data
    // location (the program's one start clean-up); run at start, before a
    // setting is read or a table opened, and again when the user asks to
    // try again while work waits. The start shows what it says in one
    // warning; while work waits it opens nothing.
    std::function<Opruiming()> opruimenBijStart;
    // The same for a data location the user chooses while the program runs
    // (only the swaps of many files cut off, in the start folder and that
    // folder): asked before that folder is opened.
    std::function<Opruiming(const QString& dataLocatie)> afmakenVoorOpenen;
    std::function<bool(const QString& jaar)> checkPrestatiebestand;
    std::function<bool(const QString& jaar)> checkVersie;
    // Cancels the online request that is waiting (a start-up check, when the
    // main window closes meanwhile); the check then ends without a message.
    std::function<void()> annuleerOnline;
    // The cloud backup itself, as the close-time reminder asks for it.
    std::function<void()> makeCloudBackup;
    // The cloud backup form, shown modally ("Nu beveiligen").
    std::function<void()> toonCloudBackup;
    // The warning shown at closing when no cloud-backup interval is set.
    std::function<void()> toonCloudBackupWaarschuwing;
    // Sends the publication settings of the owner settings form.
    std::function<bool()> uploadInstellingen;
    // Sends the TBOTB entry archive of the season; says itself what went
    // wrong; true when the service took it.
    std::function<bool(const QString& archief, const QString& seizoen)> insturenTbotb;
    // The small notice window of the automatic backup.
    std::function<void(const QString& caption, const QString& tekst)> toonBericht;
    std::function<void()> sluitBericht;

    // ---- Diary
    // Filters the main window's diary view to the open entries.
    std::function<void()> setFilterOpenstaand;
};

Diensten& GetDiensten();

}  // namespace core
