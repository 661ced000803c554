/*
 * Links each thread's listeners into a stack through outer_; only the innermost is called.
 */
#include "platform/fs/SettlingBegins.h"

#include <utility>

namespace fs {

namespace {

thread_local OnSettlingBegins* listener = nullptr;

}  // namespace

OnSettlingBegins::OnSettlingBegins(std::function<void()> told) : told_(std::move(told)), outer_(listener) {
    listener = this;
}

// Listeners must go in reverse order of making, on their own thread.
OnSettlingBegins::~OnSettlingBegins() { listener = outer_; }

void SettlingBegins() {
    if (listener && listener->told_) listener->told_();
}

}  // namespace fs
