#pragma once

// The yardstick of the table benchmarks: the same work done straight on the
// same SQLite files, timed in the same run, so a benchmark can print how many
// times slower the table layer is than SQLite itself.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QString>
#include <QTimer>
#include <chrono>
#include <functional>
#include <stdexcept>

namespace bench {

class RawDb {
public:
    explicit RawDb(const QString& path) {
        if (sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot open " + path.toStdString());
        sqlite3_busy_timeout(db_, 5000);
    }
    ~RawDb() {
        for (sqlite3_stmt* s : owned_) sqlite3_finalize(s);
        sqlite3_close(db_);
    }
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    sqlite3* Handle() const { return db_; }
    sqlite3_stmt* Prepare(const char* sql) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &s, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string("cannot prepare: ") + sqlite3_errmsg(db_));
        owned_.push_back(s);
        return s;
    }
    void Exec(const char* sql) {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string("cannot run: ") + sqlite3_errmsg(db_));
    }

private:
    sqlite3* db_ = nullptr;
    std::vector<sqlite3_stmt*> owned_;
};

inline QString Text(sqlite3_stmt* s, int col) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, col)), sqlite3_column_bytes(s, col));
}

// Seconds per run of `work` (which does `ops` operations), best of a few runs.
inline double SecondsPerOp(const std::function<void()>& work, int ops, int runs = 3) {
    double best = 1e30;
    for (int r = 0; r < runs; ++r) {
        const auto t0 = std::chrono::steady_clock::now();
        work();
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        best = std::min(best, s);
    }
    return best / ops;
}

// Times the benchmark's own loop and reports it against the raw figure.
class RatioTimer {
public:
    explicit RatioTimer(double rawSecondsPerOp) : raw_(rawSecondsPerOp), t0_(std::chrono::steady_clock::now()) {}
    void Report(benchmark::State& state, double opsPerIteration = 1) const {
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0_).count();
        const double perOp = s / (double(state.iterations()) * opsPerIteration);
        state.counters["raw_us"] = raw_ * 1e6;
        state.counters["ratio"] = raw_ > 0 ? perOp / raw_ : 0;
    }

private:
    double raw_;
    std::chrono::steady_clock::time_point t0_;
};

// Runs `work` as one event of a running event loop, as the program runs the
// work of a click or a repaint (a QCoreApplication is made when none exists).
inline void InOneEvent(const std::function<void()>& work) {
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "bench";
        static char* argv[] = {name, nullptr};
        static QCoreApplication app(argc, argv);
    }
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&] {
        work();
        loop.quit();
    });
    loop.exec();
}

}  // namespace bench
