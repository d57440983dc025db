#pragma once
#include <QString>

namespace Fonts {
// Registers fonts/Ferno.ttf from beside the executable and maps the Windows face names to the
// free faces installed here. Returns false when the pictogram font could not be loaded.
bool RegisterFonts();
QString PictogramFamily(); // "Ferno"
} // namespace Fonts
