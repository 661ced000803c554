#pragma once

// The start of a program of the build to the first paint of its main
// window: a process of its own in a start folder, timed from just before it
// is started to the moment it reports that paint (Vuda with
// VUDA_QUIT_AFTER_START=1 in its environment writes "first-paint-ns=" and
// ends).

#include <QByteArray>
#include <QDir>
#include <QString>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <string>

extern char** environ;

namespace bench {

inline long long NowNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// Starts the program in the folder and returns the nanoseconds to its first
// paint; -1 when it did not report one or did not end with 0. `cpuNs` gets
// the processor time the program had used by then.
inline long long TimeToFirstPaint(const char* program, const QString& folder, long long* cpuNs = nullptr) {
    int out[2];
    if (pipe(out) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const QByteArray cwd = QDir::currentPath().toLocal8Bit();
    if (!QDir::setCurrent(folder)) return -1;
    char* argv[] = {const_cast<char*>(program), nullptr};
    pid_t pid = 0;
    const long long start = NowNs();
    const int spawned = posix_spawn(&pid, program, &actions, nullptr, argv, environ);
    QDir::setCurrent(QString::fromLocal8Bit(cwd));
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string text;
    char buffer[256];
    ssize_t n = 0;
    while ((n = read(out[0], buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
    close(out[0]);
    if (spawned != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    const auto at = text.find("first-paint-ns=");
    if (at == std::string::npos || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    const auto cpu = text.find("first-paint-cpu-ns=");
    if (cpuNs) *cpuNs = cpu == std::string::npos ? -1 : std::atoll(text.c_str() + cpu + 19);
    return std::atoll(text.c_str() + at + 15) - start;
}

}  // namespace bench
