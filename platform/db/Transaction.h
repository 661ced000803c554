#pragma once

#include <initializer_list>
#include <memory>
#include <vector>

namespace db {

class Dataset;
class TableFile;

// Runs work on several datasets as one transaction per table file: all or
// nothing. Rolls back when destroyed without Commit.
class Transaction {
public:
    explicit Transaction(std::initializer_list<Dataset*> datasets);
    ~Transaction();
    void Commit();

private:
    std::vector<std::shared_ptr<TableFile>> files_;
    bool done_ = false;
};

}  // namespace db
