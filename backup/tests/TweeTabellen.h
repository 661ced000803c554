#pragma once

// Another workstation whose every save spans two tables, as the layer's
// transaction over several tables does it: one connection, the one table
// its main database and the other attached, each save begun IMMEDIATE and
// committed, save after save until it is stopped, in a process of its own.
// Save n (from 0) runs each statement with n bound to ?1. The constructor
// waits for its first save.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <initializer_list>
#include <poll.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace backuptest {

class TweeTabellen {
public:
    // `hoofd` the main database, `gekoppeld` attached as `als`. `pauze`:
    // 1 or 2 ms between saves (else none).
    TweeTabellen(const QString& hoofd, const QString& gekoppeld, const char* als, std::initializer_list<const char*> opdrachten,
                 bool pauze = false) {
        int op[2], neer[2];
        if (::pipe(op) != 0 || ::pipe(neer) != 0) return;
        const QByteArray main = QFile::encodeName(hoofd), attached = QFile::encodeName(gekoppeld);
        const QByteArray koppeling = QByteArray("ATTACH ?1 AS ") + als;
        const std::vector<const char*> sql(opdrachten);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(op[0]);
            ::close(neer[1]);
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
            for (;;) {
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
                if (++n == 1 && ::write(op[1], "1", 1) != 1) _exit(2);
                pollfd stop{neer[0], POLLIN, 0};
                if (::poll(&stop, 1, 0) != 0) break;
                if (pauze) ::usleep(useconds_t(1000 + 1000 * (n % 2)));
            }
            sqlite3_close_v2(db);
            if (::write(op[1], &n, sizeof n) != sizeof n) _exit(2);
            _exit(0);
        }
        ::close(op[1]);
        ::close(neer[0]);
        van_ = op[0];
        naar_ = neer[1];
        char c = 0;
        schrijft_ = ::read(van_, &c, 1) == 1 && c == '1';
    }
    ~TweeTabellen() { Stop(); }
    TweeTabellen(const TweeTabellen&) = delete;
    TweeTabellen& operator=(const TweeTabellen&) = delete;

    bool Schrijft() const { return schrijft_; }
    // Stops it: how many saves it made.
    long long Stop() {
        long long n = -1;
        if (naar_ >= 0) ::close(naar_);
        naar_ = -1;
        if (van_ >= 0 && ::read(van_, &n, sizeof n) != sizeof n) n = -1;
        if (van_ >= 0) ::close(van_);
        van_ = -1;
        if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
        return n;
    }

private:
    pid_t pid_ = -1;
    int van_ = -1, naar_ = -1;
    bool schrijft_ = false;
};

}  // namespace backuptest
