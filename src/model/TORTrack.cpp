#include "model/TORTrack.h"
#include "model/TORTrain.h"
#include "platform/Messages.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>

#include <algorithm>

const char *const TORTrack::DefaultReference = " A   B   C   D   E   F";

TORTrack::TORTrack() : Reference(QString::fromLatin1(DefaultReference)) {}

TORTrack::TORTrack(const QString &row1, const QString &row2, const QString &no,
                   const QString &annotation, const QString &reference,
                   std::vector<TORTrain *> trains)
    : Row1(row1),
      Row2(row2),
      No(no),
      Annotation(annotation),
      Reference(reference),
      Trains(std::move(trains))
{
    Trains.erase(std::remove(Trains.begin(), Trains.end(), nullptr), Trains.end());
}

TORTrack::~TORTrack()
{
    for (TORTrain *t : Trains)
        delete t;
}

bool TORTrack::SetRows(const QString &row1, const QString &row2, const QString &no)
{
    Row1 = row1;
    Row2 = row2;
    No = no;
    BannerFile = QString();
    Reference = QString::fromLatin1(DefaultReference);
    return true;
}

namespace {
// The poster is laid out at 96 dpi: a point size becomes pixels as the report engine does it.
QFont posterFont(const QString &face, int points, bool bold)
{
    QFont f(face);
    f.setPixelSize(qRound(points * 96.0 / 72.0));
    f.setBold(bold);
    return f;
}
} // namespace

QFont TORTrack::NoteFont(int points)
{
    return posterFont(QStringLiteral("Ferno Sans Cond"), points, false);
}

QFont TORTrack::DestinationFont()
{
    // The destination itself is the bold last line of the destination column.
    return posterFont(QStringLiteral("Ferno Sans Cond"), 14, true);
}

QFont TORTrack::ViaFont() { return posterFont(QStringLiteral("Ferno Sans Cond"), 14, false); }

int TORTrack::NotePointSize(const TORTrain &train)
{
    const int lines = (train.Name.trimmed().isEmpty() ? 0 : 1) + TORTrain::SplitLines(train.Anno).size();
    return lines > 4 ? 12 : 14;
}

bool TORTrack::MeasureTexts()
{
    MaxAnnoWidth = 0;
    MaxDestWidth = 0;
    // Fonts cannot be measured without a GUI application (the headless command line runs one
    // on the offscreen platform, so this only fails when the program is misused).
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        Messages::Error(QStringLiteral("Fehler beim Ermitteln der Längenverhältnisse (OR-0051)!"));
        return false;
    }
    const QFontMetrics note12(NoteFont(12));
    const QFontMetrics note14(NoteFont(14));
    const QFontMetrics dest(DestinationFont());
    const QFontMetrics via(ViaFont());
    for (const TORTrain *train : Trains) {
        const QFontMetrics &note = NotePointSize(*train) == 12 ? note12 : note14;
        for (const QString &line : TORTrain::SplitLines(train->Anno))
            MaxAnnoWidth = std::max(MaxAnnoWidth, note.horizontalAdvance(line));
        MaxDestWidth = std::max(MaxDestWidth, dest.horizontalAdvance(train->Dest));
        for (const QString &line : train->DestVia)
            MaxDestWidth = std::max(MaxDestWidth, via.horizontalAdvance(line));
    }
    return true;
}
