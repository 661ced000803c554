#pragma once

#include <QRect>

namespace core {

// Where the owner's start photo of w x h pixels goes in an area of W x H:
// a picture that fits keeps its size and is centred; a larger one is scaled
// down to fill the area's height or width, keeping its proportions, and
// centred the other way. Worked in single precision and truncated.
QRect StandaardFotoPlaats(int areaWidth, int areaHeight, int width, int height);

}  // namespace core
