#include "widgets/twips.h"

#include <QGuiApplication>
#include <QScreen>

namespace mv {

namespace {
constexpr double TwipsPerInch = 1440.0;
constexpr double DesignDotsPerInch = 96.0;
} // namespace

int twipsToPixels(int twips)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen, 96 dpi stands in. At 120 dpi, 100 twips give 8.33, rounded to 8.
    const double dotsPerInch = screen ? screen->logicalDotsPerInch() : DesignDotsPerInch;
    return qRound(twips * dotsPerInch / TwipsPerInch);
}

QRect pixelRect(const ControlPlace& place)
{
    return {twipsToPixels(place.left), twipsToPixels(place.top), twipsToPixels(place.width),
            twipsToPixels(place.height)};
}

} // namespace mv
