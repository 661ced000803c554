#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "platform/db/Connection.h"

struct sqlite3;

namespace db {

class Dataset;
class TableFile;

// The one connection of a transaction over several table files: the first
// file is its main database and the others are attached to it. In rollback
// journal mode SQLite commits attached files together through a super
// journal, so the files are saved all or none, also when the program is
// killed half way (the next open rolls every file back). While it lasts,
// every read and write of those files goes through this connection.
class AttachedFiles : public std::enable_shared_from_this<AttachedFiles> {
public:
    // A main database and at most this many attached files.
    static constexpr int kMaxFiles = 11;

    // Attaches the files and takes their write locks (BEGIN IMMEDIATE), so a
    // file locked by another program is found before anything is written.
    // Throws DbError (the lock message naming the file); then nothing changed.
    static std::shared_ptr<AttachedFiles> Begin(const std::vector<std::shared_ptr<TableFile>>& files);
    ~AttachedFiles();

    // Commits every file at once. A failed commit rolls all back and throws.
    void Commit();
    void Rollback();
    bool Active() const { return conn_ != nullptr; }
    // Tests only: called in the moment after the files committed, before
    // they go back to their own connections; an empty function to stop.
    static void ObserveCommit(std::function<void()> observer);

private:
    AttachedFiles() = default;
    // Each file back on its own connection; `lost`: the files a commit
    // went into after they lost their name (taken as not saved).
    void Close(bool committed, const std::vector<bool>& lost = {});
    // The commit hook of the shared connection: the look at each file (see
    // TableFile::ReplacedMessage); the file that refused the commit is noted.
    static int CommitHook(void* group);
    // The message of a commit that went into files that lost their name.
    static QString LostMessage(const QStringList& gone, const QStringList& kept);
    // Refuses (DbError naming the file) files of more than one folder where
    // their commit goes through a super-journal: more than one durable file.
    static void KeepToOneFolder(sqlite3* conn, const std::vector<std::shared_ptr<TableFile>>& files);
    void TakeVersions();
    static int64_t DataVersion(sqlite3* conn, size_t file);
    static QString SchemaOf(size_t file);
    [[noreturn]] void FailLocked(int rc, const QString& detail);
    [[noreturn]] static void ReportFailure(const std::vector<std::shared_ptr<TableFile>>& files, int rc, const QString& detail);

    sqlite3* conn_ = nullptr;
    // Its wait for another program's lock, which lets go of this program's reads first.
    LockWait wait_;
    std::vector<std::shared_ptr<TableFile>> files_;
    std::vector<int64_t> versions_;  // of each file, when the transaction ended
    int refusedBy_ = -1;             // the file whose look refused the commit
};

// Runs work on several datasets as one transaction: all or nothing. Over
// one table file it is that file's transaction; over several, their
// attached connection (AttachedFiles). Nested transactions over the same
// files join the outer one. Rolls back when destroyed without Commit.
class Transaction {
public:
    explicit Transaction(std::initializer_list<Dataset*> datasets);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void Commit();

private:
    std::vector<std::shared_ptr<TableFile>> files_;
    std::shared_ptr<AttachedFiles> group_;  // several files, begun here
    bool done_ = false;
};

}  // namespace db
