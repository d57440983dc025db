#pragma once
#include "app/TConfiguration.h"

#include <QList>
#include <QString>

class TORWaggon;

// One offered length variant of a wagon.
struct TORDiffWaggonWidth {
    double Width = 0;  // drawing width of the variant
    int XmlIndex = 0;  // the number stored in a wagon's DiffWidthIndex
};

// One item of the length-variant box: its text and its variant.
struct WaggonWidthItem {
    QString Text;
    TORDiffWaggonWidth Variant;
};

// The variants offered for a wagon: a short wagon (Length 1) gets the short size, any other the
// long size and the second long size. False (after the error message) when the configuration
// does not hold the widths, that is when it was not read.
bool WaggonWidthVariants(const TORWaggon &waggon, const TConfiguration &cfg,
                         QList<WaggonWidthItem> &items);
inline bool WaggonWidthVariants(const TORWaggon &waggon, QList<WaggonWidthItem> &items)
{
    return WaggonWidthVariants(waggon, Configuration(), items);
}

// Index of the item whose XmlIndex equals diffWidthIndex, else 0; -1 (after the error message)
// when there is no item to choose.
int PreselectedWaggonWidth(const QList<WaggonWidthItem> &items, int diffWidthIndex);
