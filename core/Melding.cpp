#include "core/Melding.h"

#include <QDebug>
#include <utility>

namespace core {

namespace {
WaarschuwingHandler& Handler() {
    static WaarschuwingHandler handler;
    return handler;
}
}  // namespace

void ToonWaarschuwing(const QString& tekst) {
    const WaarschuwingHandler& handler = Handler();
    if (handler)
        handler(tekst);
    else
        qWarning().noquote() << "Veldrinax:" << tekst;
}

WaarschuwingHandler SetWaarschuwingHandler(WaarschuwingHandler handler) {
    return std::exchange(Handler(), std::move(handler));
}

}  // namespace core
