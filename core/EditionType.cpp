#include "core/EditionType.h"

namespace core {

namespace {
Edition& Huidige() {
    static Edition edition = Edition::NL;
    return edition;
}
}  // namespace

Edition CurrentEdition() { return Huidige(); }
void SetCurrentEdition(Edition edition) { Huidige() = edition; }

}  // namespace core
