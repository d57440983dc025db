/*
 * Open hands the file to the handler set through SetOpenHandler. With no handler set, it asks the
 * desktop to open it as a local-file URL.
 */
#include "platform/Shell.h"

#include <QDesktopServices>
#include <QUrl>

namespace {
std::function<bool(const QString &)> &handler()
{
    static std::function<bool(const QString &)> h;
    return h;
}
} // namespace

namespace Shell {
bool Open(const QString &file)
{
    if (handler())
        return handler()(file);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}

void SetOpenHandler(const std::function<bool(const QString &)> &h) { handler() = h; }
} // namespace Shell
