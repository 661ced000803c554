#pragma once

#include <QString>

namespace dl {

// A shared library opened when the program first needs it, not at start-up,
// with its functions looked up by name. Libraries such as libcurl, libzip and
// libcrypto pull in dozens of others; loaded at start they made the main
// window show noticeably later, though most sessions never use them.
// The library stays loaded until the program ends.
class Bibliotheek {
public:
    // `naam` is the library's binary-interface name, e.g. "libzip.so.4".
    explicit Bibliotheek(const char* naam);

    // Sets `functie` to the library's function `symbool`, or to null (and
    // the reason in Fout()) when the library or the function is missing.
    template <class F>
    void Zoek(const char* symbool, F& functie) {
        functie = reinterpret_cast<F>(Symbool(symbool));
    }

    // True while the library is open and every function asked for was found.
    bool Volledig() const { return fout_.isEmpty(); }
    // Why not: the first failure, for the user's message.
    const QString& Fout() const { return fout_; }

private:
    void* Symbool(const char* symbool);

    const char* naam_;
    void* handle_ = nullptr;
    QString fout_;
};

}  // namespace dl
