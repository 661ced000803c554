#pragma once

struct sqlite3;

namespace db {

// Busy time-out, extended result codes and the functions the SQL of this
// layer uses, on a new connection; nothing stored in a file runs on it.
void ConfigureConnection(sqlite3* db);

}  // namespace db
