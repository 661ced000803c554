#pragma once

// Work that may hang for ever (a read of a FIFO, an open a racer spoils),
// run where a hang cannot take the test with it: in a child of its own,
// waited for no longer than a bound, and killed past it. And the racer that
// spoils it: a thread that swaps a FIFO and a regular file under one name.

#include <QByteArray>
#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <thread>

namespace testsupport {

// Runs `werk` in a forked child and returns what it answered, or nothing
// when it did not answer within `grens` (the child is killed then) or
// ended without an answer. The answer is the end of the child's pipe: the
// parent waits for that event, not for a time.
std::optional<QByteArray> InEenKind(const std::function<QByteArray()>& werk,
                                    std::chrono::milliseconds grens = std::chrono::seconds(20));

// While it lives, swaps a FIFO and a regular file (a hard link of `bestand`,
// which stays as it is) under `naam`, each by one rename, as fast as it
// can; at its end the regular file stands there. The swaps it made are
// counted.
class FifoWisselaar {
public:
    FifoWisselaar(QString naam, QString bestand);
    ~FifoWisselaar();
    FifoWisselaar(const FifoWisselaar&) = delete;
    FifoWisselaar& operator=(const FifoWisselaar&) = delete;
    long Wissels() const { return wissels_.load(); }

private:
    QString naam_, bestand_;
    std::atomic<bool> stop_{false};
    std::atomic<long> wissels_{0};
    std::thread draad_;
};

}  // namespace testsupport
