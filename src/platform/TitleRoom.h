#pragma once
#include <QString>

class QLayout;

// Small windows sized by their contents would cut their caption in the window manager's title
// bar ("Datum… hlen…"). These give a window the width its caption needs.
namespace TitleRoom {
// Width in pixels a title bar needs for the caption: the caption in a bold title font plus room
// for the window icon and the buttons.
int WidthFor(const QString &caption);
// Makes the layout at least that wide (works with fixed-size layouts too).
void Reserve(QLayout *layout, const QString &caption);
} // namespace TitleRoom
