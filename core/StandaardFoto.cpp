/*
 * Computes a centred target rectangle for a picture; any zero or negative size gives an empty one.
 */
#include "core/StandaardFoto.h"

namespace core {

QRect StandaardFotoPlaats(int W, int H, int w, int h) {
    if (w <= 0 || h <= 0 || W <= 0 || H <= 0) return QRect(0, 0, 0, 0);
    if (w <= W && h <= H) return QRect((W - w) / 2, (H - h) / 2, w, h);
    if (static_cast<float>(h) / static_cast<float>(w) > static_cast<float>(H) / static_cast<float>(W)) {
        // A picture of 400 x 800 in 200 x 100 gives 50.5, cut to width 50 and placed at x = 75.
        const int width = static_cast<int>(static_cast<float>(w) * static_cast<float>(H) / static_cast<float>(h) + 0.5f);
        return QRect((W - width) / 2, 0, width, H);
    }
    const int height = static_cast<int>(static_cast<float>(h) * static_cast<float>(W) / static_cast<float>(w) + 0.5f);
    return QRect(0, (H - height) / 2, W, height);
}

}  // namespace core
