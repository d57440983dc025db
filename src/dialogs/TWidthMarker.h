#pragma once
#include <QColor>
#include <QPointer>
#include <QWidget>

class QLabel;
class TORTrack;

// A thin upright line over one edit, or over a column of edits, that shows how wide a printed
// column becomes: it stands Offset() measured pixels right of where the text starts in the edits
// and follows them when the layout moves them. The edits show their text in the poster's font,
// so the line stands where the printed text would end.
class TWidthMarker : public QWidget {
    Q_OBJECT
public:
    // first and last share a parent; the marker reaches from the top of first to the bottom of
    // last (last may be null: first alone).
    TWidthMarker(const QString &name, QWidget *first, QWidget *last, bool dotted);

    void SetOffset(double pixels);
    double Offset() const { return m_offset; }
    void SetColor(const QColor &color);
    QColor Color() const { return m_color; }
    bool Dotted() const { return m_dotted; }
    QWidget *Anchor() const { return m_first; }
    // From the edit's left edge to where its text starts.
    int Inset() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();
    QPointer<QWidget> m_first;
    QPointer<QWidget> m_last;
    double m_offset = 0;
    QColor m_color = Qt::black;
    bool m_dotted = false;
};

// The two kinds of width markers of the notes and destination dialogs.
namespace WidthMarkers {

constexpr double MmPerPixel = 0.26455;
double Pixels(double mm); // poster millimetres in measured pixels

enum class Level { Fits, Narrowed, Cut };

const QString &CutWarning();    // "!!! Achtung! Text wird auf dem Ausdruck abgeschnitten !!!"
const QString &NarrowWarning(); // "!!! Spalte "Richtung" wird verkleinert. Bitte prüfen !!!"

// The space the destination column keeps beside the widest note: 105 mm while the notes stay
// within 56 mm, 161 mm less the notes up to 105 mm, then 56 mm.
double DestinationLimit(double maxAnnoWidth);

// Destination, range and part texts. width < 0: none measured. Sets the track's EditDestWidth,
// places both markers and colours the current one; Cut when it lies beyond the limit. Without a
// track or markers: the error message (unless quiet) and Fits.
Level SetDestinationMarkers(TORTrack *track, TWidthMarker *current, TWidthMarker *max, int width,
                            bool quiet = false);
// Note lines: sets EditAnnoWidth, places the markers at 56 and 105 mm and the current one;
// Narrowed beyond 56 mm, Cut beyond 105 mm.
Level SetNoteMarkers(TORTrack *track, TWidthMarker *current, TWidthMarker *limit56,
                     TWidthMarker *limit105, int width, bool quiet = false);
// The shared warning label for the worst level of the dialog's markers.
void ShowWarning(QLabel *label, Level level);
QLabel *MakeWarningLabel(QWidget *parent);

} // namespace WidthMarkers
