#pragma once

#include <functional>
#include <vector>

namespace db {

class Dataset;
class Field;

enum class DataEvent {
    DataSetChange,  // the set of records changed (open, close, refresh, filter, range)
    RecordChange,   // another record became current, or the current one was reread
    FieldChange,    // a field of the current record was changed
    StateChange,    // browse, edit, insert
    UpdateData,     // about to post: bound controls write their pending edits
    Detach,         // the data source is going away: drop every pointer to it
};

// Links a dataset to the controls and detail datasets that follow it. A
// disabled source passes nothing on: its controls and details stay put.
class DataSource {
public:
    explicit DataSource(Dataset* ds = nullptr);
    ~DataSource();
    DataSource(const DataSource&) = delete;
    DataSource& operator=(const DataSource&) = delete;

    void SetDataSet(Dataset* ds);
    Dataset* DataSet() const { return ds_; }
    void SetEnabled(bool on);
    bool Enabled() const { return enabled_; }

    using Listener = std::function<void(DataEvent, Field*)>;
    int Listen(Listener l);   // returns an id for Unlisten
    void Unlisten(int id);

    // Called by the dataset.
    void Notify(DataEvent e, Field* f);

private:
    Dataset* ds_ = nullptr;
    bool enabled_ = true;
    int nextId_ = 1;
    std::vector<std::pair<int, Listener>> listeners_;
};

}  // namespace db
