#pragma once

// The first bytes of a table file, as they are unpacked, opened by the
// engine as the whole file: it reads what it needs of them; a page past
// what is at hand reads as nothing, and the source notes that it was asked
// for. Nothing is written and nothing is copied.

#include <QByteArrayView>

#include <vector>

struct sqlite3;

namespace db {

struct HeadSource {
    QByteArrayView head;  // the bytes at hand
    qint64 size = 0;      // the size of the whole file
    bool beyond = false;  // set when the engine read past `head`
    // Every read of the engine, in order: where it began, and whether it
    // went past `head` (those pages read as nothing).
    struct Read {
        qint64 offset = 0;
        bool beyond = false;
    };
    std::vector<Read> reads;
};

// Opens the source read-only, set up as every connection of the layer (the
// source must outlive the connection); nullptr when it cannot be opened.
sqlite3* OpenHead(HeadSource* source);

}  // namespace db
