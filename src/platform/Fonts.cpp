#include "platform/Fonts.h"
#include "platform/AppPaths.h"

#include <QFont>
#include <QFontDatabase>

namespace Fonts {

QString PictogramFamily() { return QStringLiteral("Ferno"); }

bool RegisterFonts()
{
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans"));
    QFont::insertSubstitution(QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans"));
    for (const char *face : {"Ferno Sans Cond", "Ferno Sans Alternate"})
        QFont::insertSubstitution(QString::fromLatin1(face), QStringLiteral("DejaVu Sans Condensed"));
    // The poster's title face is a narrow one: the title and the track share one line at 72 pt.
    QFont::insertSubstitutions(QStringLiteral("Ferno Head Light"),
                               {QStringLiteral("Nimbus Sans Narrow"), QStringLiteral("DejaVu Sans Condensed")});

    static int id = -2;
    if (id == -2)
        id = QFontDatabase::addApplicationFont(AppPaths::BesideExecutable(QStringLiteral("\\fonts\\Ferno.ttf")));
    return id >= 0;
}

} // namespace Fonts
