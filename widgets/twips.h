#pragma once

#include <QRect>

namespace mv {

// A control's place on its window in twips (1/1440 inch): left, top, width, height.
struct ControlPlace {
    int left;
    int top;
    int width;
    int height;
};

// Pixels for a length in twips: 15 twips make one pixel at 96 dpi, scaled with the screen's logical
// resolution. Every place and size of the windows goes through here.
int twipsToPixels(int twips);

QRect pixelRect(const ControlPlace& place);

} // namespace mv
