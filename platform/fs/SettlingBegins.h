#pragma once

// Word that the settling of work cut off has begun. Whoever waits for a
// settling (a window that says work is being finished) hears it at the
// moment a job is taken in hand, and not when the settling only looks: a
// look at a disk that is slow to answer takes as long, with no work cut off
// anywhere.

#include <functional>

namespace fs {

// While one lives, SettlingBegins on the thread that made it calls `told`
// (on that thread). One made inside another hides it until it goes.
class OnSettlingBegins {
public:
    explicit OnSettlingBegins(std::function<void()> told);
    ~OnSettlingBegins();
    OnSettlingBegins(const OnSettlingBegins&) = delete;
    OnSettlingBegins& operator=(const OnSettlingBegins&) = delete;

private:
    friend void SettlingBegins();
    std::function<void()> told_;
    OnSettlingBegins* outer_;
};

// Said by a settling as it takes a job cut off in hand.
void SettlingBegins();

}  // namespace fs
