/*
 * Opens a shared library with dlopen and finds its functions with dlsym, keeping only the first
 * failure's text.
 */
#include "platform/dl/Bibliotheek.h"

#include <dlfcn.h>

namespace dl {

Bibliotheek::Bibliotheek(const char* naam) : naam_(naam) {
    handle_ = dlopen(naam, RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* waarom = dlerror();
        fout_ = QStringLiteral("Bibliotheek %1 kan niet worden geladen: %2")
                    .arg(QLatin1String(naam), QString::fromLocal8Bit(waarom ? waarom : "onbekende reden"));
    }
}

void* Bibliotheek::Symbool(const char* symbool) {
    // In glibc a null handle means RTLD_DEFAULT, so dlsym would search the libraries already
    // loaded.
    if (!handle_) return nullptr;
    void* adres = dlsym(handle_, symbool);
    if (!adres && fout_.isEmpty())
        fout_ = QStringLiteral("Bibliotheek %1 heeft geen functie %2").arg(QLatin1String(naam_), QLatin1String(symbool));
    return adres;
}

}  // namespace dl
