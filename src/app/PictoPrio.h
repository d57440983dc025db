#pragma once
#include <QtGlobal>

// Priority of one pictogram letter (sections SYMBOLS and SYMBOLS_G); lower comes first.
struct PictoPrio {
    char Letter = 0; // 8-bit character code of the letter
    qint16 Priority = 0;
};
