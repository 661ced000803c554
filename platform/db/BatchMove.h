#pragma once

// Copies the rows of one dataset into the table of another: appending,
// updating rows with the same key, or both. Rows that cannot be written are
// counted and described as problem rows; the others are written. The whole
// run is one transaction on the destination file.

#include <QString>
#include <QStringList>
#include <vector>

namespace db {

class Dataset;

enum class BatchMode {
    Append,        // every source row is added
    Update,        // source rows whose key exists update that row; others are problems
    AppendUpdate,  // rows whose key exists update that row, the others are added
};

class BatchMove {
public:
    Dataset* source = nullptr;
    Dataset* destination = nullptr;
    BatchMode mode = BatchMode::Append;
    // "Dest=Source" or "Name" (same name on both sides). Empty: every source
    // field that the destination table has, by name.
    QStringList mappings;

    struct Problem {
        int row;          // 1-based position in the source
        QString message;  // what went wrong, naming the field or the key
    };

    // Runs the move. The source and destination are opened when closed and
    // closed again afterwards. The source is read as its cursor shows it
    // (index, range and filter). The destination's key is its primary index;
    // a destination without one is appended to. A mapping that names a field
    // missing on either side fails the run before anything is written.
    // Returns the number of rows written.
    int Execute();

    int MovedCount() const { return moved_; }
    int ProblemCount() const { return int(problems_.size()); }
    const std::vector<Problem>& Problems() const { return problems_; }

private:
    int moved_ = 0;
    std::vector<Problem> problems_;
};

}  // namespace db
