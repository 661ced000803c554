#pragma once

// Another workstation whose every save spans two tables, as the layer's
// transaction over several tables does it: one connection, the one table
// its main database and the other attached, each save begun IMMEDIATE and
// committed, save after save until it is stopped, in a process of its own
// (AnderProces). Save n (from 0) runs each statement with n bound to ?1.
// The constructor waits for its first save.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <chrono>
#include <initializer_list>
#include <sqlite3.h>
#include <unistd.h>
#include <vector>

#include "backup/tests/AnderProces.h"

namespace backuptest {

class TweeTabellen {
public:
    // `hoofd` the main database, `gekoppeld` attached as `als`. `pauze`:
    // 1 or 2 ms between saves (else none).
    TweeTabellen(const QString& hoofd, const QString& gekoppeld, const char* als, std::initializer_list<const char*> opdrachten,
                 bool pauze = false)
        : proces_([main = QFile::encodeName(hoofd), attached = QFile::encodeName(gekoppeld),
                   koppeling = QByteArray("ATTACH ?1 AS ") + als, sql = std::vector<const char*>(opdrachten),
                   pauze](const Gang& gang) -> long long {
              sqlite3* db = nullptr;
              if (sqlite3_open_v2(main.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) _exit(2);
              sqlite3_busy_timeout(db, 60000);
              sqlite3_stmt* koppel = nullptr;
              sqlite3_prepare_v2(db, koppeling.constData(), -1, &koppel, nullptr);
              sqlite3_bind_text(koppel, 1, attached.constData(), -1, SQLITE_STATIC);
              if (sqlite3_step(koppel) != SQLITE_DONE) _exit(2);
              sqlite3_finalize(koppel);
              std::vector<sqlite3_stmt*> stappen;
              for (const char* s : sql) {
                  sqlite3_stmt* st = nullptr;
                  if (sqlite3_prepare_v2(db, s, -1, &st, nullptr) != SQLITE_OK) _exit(2);
                  stappen.push_back(st);
              }
              long long n = 0;
              while (!gang.Gestopt()) {
                  bool gedaan = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
                  for (sqlite3_stmt* st : stappen) {
                      sqlite3_bind_int64(st, 1, n);
                      gedaan = gedaan && sqlite3_step(st) == SQLITE_DONE;
                      sqlite3_reset(st);
                  }
                  gedaan = gedaan && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
                  if (!gedaan) {
                      sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
                      continue;  // kept out past a minute: again
                  }
                  ++n;
                  gang.Gedaan();
                  if (pauze) ::usleep(useconds_t(1000 + 1000 * (n % 2)));
              }
              sqlite3_close_v2(db);
              return n;
          }) {}

    bool Schrijft() const { return proces_.Begonnen(); }
    // Waits for a save made after this call, up to `binnen`.
    bool SlaatNogOp(std::chrono::milliseconds binnen) { return proces_.Volgende(binnen); }
    // Stops it: how many saves it made.
    long long Stop() { return proces_.Stop(); }

private:
    AnderProces<long long> proces_;
};

}  // namespace backuptest
