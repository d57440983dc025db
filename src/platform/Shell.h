#pragma once
#include <QString>
#include <functional>

// Opening a document with the program the desktop associates with it.
namespace Shell {
// True when the desktop took the request.
bool Open(const QString &file);
// Tests: where requests go instead of the desktop; an empty handler restores the desktop.
void SetOpenHandler(const std::function<bool(const QString &)> &handler);
} // namespace Shell
