#include "platform/db/Transaction.h"

#include <algorithm>

#include "platform/db/Dataset.h"
#include "platform/db/TableFile.h"

namespace db {

Transaction::Transaction(std::initializer_list<Dataset*> datasets) {
    for (Dataset* ds : datasets) {
        auto f = ds->SharedFile();
        if (!f) throw DbError(GeneralError, QStringLiteral("%1: tabel is niet geopend").arg(ds->Name()));
        if (std::find(files_.begin(), files_.end(), f) == files_.end()) files_.push_back(f);
    }
    size_t begun = 0;
    try {
        for (auto& f : files_) {
            f->Begin();
            ++begun;
        }
    } catch (...) {
        for (size_t i = 0; i < begun; ++i) files_[i]->Rollback();
        throw;
    }
}

Transaction::~Transaction() {
    if (!done_)
        for (auto& f : files_) f->Rollback();
}

void Transaction::Commit() {
    for (auto& f : files_) f->Commit();
    done_ = true;
}

}  // namespace db
