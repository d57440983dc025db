#include "TestSupport.h"
#include "app/TORMain.h"
#include "platform/AppPaths.h"

#include <QFile>
#include <QLocale>

namespace TestSupport {

QString WriteFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    return path;
}

void UseAppDir(const QString &dir)
{
    AppPaths::SetApplicationDirOverride(dir);
    TORMain::ResetForTests();
}

void UseGermanLocale() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

} // namespace TestSupport
