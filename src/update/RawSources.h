#pragma once
// Which raw file each saved document was last imported from or updated with, so that the next
// update can propose it as the base. Kept in the user's settings of the program.
#include <QString>

namespace RawSources {
QString Of(const QString &document);
void Remember(const QString &document, const QString &rawFile);
} // namespace RawSources
