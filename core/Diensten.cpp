#include "core/Diensten.h"

namespace core {

Diensten& GetDiensten() {
    static Diensten diensten;
    return diensten;
}

}  // namespace core
