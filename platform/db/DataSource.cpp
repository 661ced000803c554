/*
 * Passes a dataset's events on to registered listeners, and changes ds_ and the dataset's own list
 * of sources together, so neither side keeps a stale link.
 */
#include "platform/db/DataSource.h"

#include <algorithm>

#include "platform/db/Dataset.h"

namespace db {

DataSource::DataSource(Dataset* ds) { SetDataSet(ds); }

DataSource::~DataSource() {
    if (ds_) ds_->DetachSource(this);
    // The list is emptied before the calls, so a listener that answers Detach with Unlisten finds
    // nothing to erase.
    const auto copy = listeners_;
    listeners_.clear();
    for (const auto& [id, l] : copy) l(DataEvent::Detach, nullptr);
}

void DataSource::SetDataSet(Dataset* ds) {
    if (ds_ == ds) return;
    if (ds_) ds_->DetachSource(this);
    ds_ = ds;
    if (ds_) ds_->AttachSource(this);
    Notify(DataEvent::DataSetChange, nullptr);
}

void DataSource::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // Events that came while disabled were dropped, so the listeners are told to reread
    // everything.
    if (on) Notify(DataEvent::DataSetChange, nullptr);
}

int DataSource::Listen(Listener l) {
    const int id = nextId_++;
    listeners_.emplace_back(id, std::move(l));
    return id;
}

void DataSource::Unlisten(int id) {
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [id](const auto& p) { return p.first == id; }),
                     listeners_.end());
}

void DataSource::Notify(DataEvent e, Field* f) {
    if (!enabled_ && e != DataEvent::Detach) return;
    // Listeners may add or remove listeners while being called.
    const auto copy = listeners_;
    for (const auto& [id, l] : copy) {
        // A listener removed earlier in this round is skipped; one added meanwhile first hears the
        // next event.
        const bool stillThere = std::any_of(listeners_.begin(), listeners_.end(), [id = id](const auto& p) { return p.first == id; });
        if (stillThere) l(e, f);
    }
}

}  // namespace db
