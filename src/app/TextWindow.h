#pragma once
#include <QString>

class QDialog;
class QLabel;
class QVBoxLayout;

// Lays out a fixed-text modal window: the given text (selectable) and an "&Ok" button below.
// Returns the layout so that a window can put something above the text.
QVBoxLayout *BuildTextWindow(QDialog *window, const QString &objectName, const QString &title,
                             const QString &text, const QString &labelName);
