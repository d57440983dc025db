/*
 * Places and paints the width markers and sets them for the notes and destination dialogs. A
 * TWidthMarker is a sibling of the edits it covers: it watches their move and resize events and
 * computes its geometry from their position, the text inset and its offset, then paints a solid or
 * dashed bar in its colour. The WidthMarkers functions turn poster millimetres into pixels, store
 * the measured width on the track, move the markers to the limits and to the width, and colour the
 * current marker by its Level. ShowWarning shows or hides the shared label for that level.
 */
#include "dialogs/TWidthMarker.h"
#include "model/TORTrack.h"
#include "platform/Messages.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTextDocument>
#include <algorithm>
#include <cmath>

namespace {
constexpr int kThickness = 2;
constexpr int kOverhang = 3; // above and below the edits, so that the line is seen at a glance
} // namespace

TWidthMarker::TWidthMarker(const QString &name, QWidget *first, QWidget *last, bool dotted)
    : QWidget(first ? first->parentWidget() : nullptr), m_first(first), m_last(last), m_dotted(dotted)
{
    setObjectName(name);
    // Sharing the edits' parent puts the geometry in their coordinates, and mouse events pass
    // through to the edits beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    // The filters let the marker follow the edits whenever the layout moves or resizes them.
    if (m_first)
        m_first->installEventFilter(this);
    if (m_last)
        m_last->installEventFilter(this);
    place();
}

void TWidthMarker::SetOffset(double pixels)
{
    m_offset = pixels;
    place();
}

void TWidthMarker::SetColor(const QColor &color)
{
    m_color = color;
    update();
}

int TWidthMarker::Inset() const
{
    // Where the text starts inside the field: behind the frame and the field's own margin.
    if (auto *line = qobject_cast<const QLineEdit *>(m_first.data())) {
        const int frame = line->hasFrame() ? line->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, line) : 0;
        return frame + line->textMargins().left() + 2; // the line edit's fixed horizontal margin
    }
    if (auto *memo = qobject_cast<const QPlainTextEdit *>(m_first.data()))
        return memo->viewport()->x() + int(memo->document()->documentMargin());
    return 0;
}

void TWidthMarker::place()
{
    if (!m_first)
        return;
    const QRect top = m_first->geometry();
    const QRect bottom = m_last ? m_last->geometry() : top;
    // The bar is centred on the offset. With an edit left of 10, an inset of 4 and an offset of
    // 211.7 px, x is 10 + 4 + 212 - 1 = 225, so the bar covers 225 and 226.
    const int x = top.left() + Inset() + int(std::lround(m_offset)) - kThickness / 2;
    // The height reaches from the top of first to the bottom of last, plus kOverhang on both
    // sides: edits spanning y 10 to 49 give y 7 and height 46. raise keeps the marker drawn above
    // its sibling edits.
    setGeometry(x, top.top() - kOverhang, kThickness, bottom.bottom() - top.top() + 1 + 2 * kOverhang);
    raise();
}

bool TWidthMarker::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == m_first || watched == m_last) &&
        (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        place();
    // The event is not consumed, so the edits still handle their own moves and resizes.
    return QWidget::eventFilter(watched, event);
}

void TWidthMarker::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (!m_dotted) {
        p.fillRect(rect(), m_color);
        return;
    }
    // Dotted means bars of kThickness with gaps of the same size, so a 46 px marker shows 12 bars.
    for (int y = 0; y < height(); y += 2 * kThickness)
        p.fillRect(0, y, width(), kThickness, m_color);
}

namespace WidthMarkers {

// 56 mm gives about 211.7 px and 105 mm about 396.9 px.
double Pixels(double mm) { return mm / MmPerPixel; }

const QString &CutWarning()
{
    static const QString text = QStringLiteral("!!! Achtung! Text wird auf dem Ausdruck abgeschnitten !!!");
    return text;
}

const QString &NarrowWarning()
{
    static const QString text = QStringLiteral("!!! Spalte \"Richtung\" wird verkleinert. Bitte prüfen !!!");
    return text;
}

double DestinationLimit(double maxAnnoWidth)
{
    // The three parts meet at the thresholds: notes of 56 mm leave 105 mm, and notes of 105 mm
    // leave 56 mm. Notes of 300 px leave about 608.6 - 300 = 308.6 px.
    if (maxAnnoWidth > Pixels(105))
        return Pixels(56);
    if (maxAnnoWidth > Pixels(56))
        return Pixels(161) - maxAnnoWidth;
    return Pixels(105);
}

Level SetDestinationMarkers(TORTrack *track, TWidthMarker *current, TWidthMarker *max, int width,
                            bool quiet)
{
    if (!track || !current || !max) {
        if (!quiet)
            Messages::Error(QStringLiteral("Fehler beim Setzen der Längenmarkierungen (OR-0054)!"));
        return Level::Fits;
    }
    // A measured width below the track's maximum does not lower it; with width < 0 only the
    // maximum counts.
    track->EditDestWidth = width < 0 ? track->MaxDestWidth : std::max(track->MaxDestWidth, width);
    const double limit = DestinationLimit(track->MaxAnnoWidth);
    max->SetOffset(limit);
    current->SetOffset(track->EditDestWidth);
    // A width lying exactly on the limit still fits.
    const bool cut = track->EditDestWidth > limit;
    current->SetColor(cut ? Qt::red : QColor(Qt::green));
    return cut ? Level::Cut : Level::Fits;
}

Level SetNoteMarkers(TORTrack *track, TWidthMarker *current, TWidthMarker *limit56,
                     TWidthMarker *limit105, int width, bool quiet)
{
    if (!track || !current || !limit56 || !limit105) {
        if (!quiet)
            Messages::Error(QStringLiteral("Fehler beim Setzen der Längenmarkierungen (OR-0053)!"));
        return Level::Fits;
    }
    track->EditAnnoWidth = width < 0 ? track->MaxAnnoWidth : std::max(track->MaxAnnoWidth, width);
    limit56->SetOffset(Pixels(56));
    limit105->SetOffset(Pixels(105));
    current->SetOffset(track->EditAnnoWidth);
    Level level = Level::Fits;
    // The same rule applies to both thresholds: a note exactly at 56 or 105 mm stays at the lower
    // level.
    if (track->EditAnnoWidth > Pixels(105))
        level = Level::Cut;
    else if (track->EditAnnoWidth > Pixels(56))
        level = Level::Narrowed;
    current->SetColor(level == Level::Cut ? QColor(Qt::red)
                      : level == Level::Narrowed ? QColor(Qt::yellow)
                                                 : QColor(Qt::green));
    return level;
}

void ShowWarning(QLabel *label, Level level)
{
    if (!label)
        return;
    if (level == Level::Fits) {
        label->hide();
        return;
    }
    QPalette p = label->palette();
    // A cut warning is red on the parent's button colour; a narrowed one is black on yellow.
    if (level == Level::Cut) {
        label->setText(CutWarning());
        p.setColor(QPalette::WindowText, Qt::red);
        p.setColor(QPalette::Window, label->parentWidget() ? label->parentWidget()->palette().color(QPalette::Button)
                                                           : p.color(QPalette::Button));
    } else {
        label->setText(NarrowWarning());
        p.setColor(QPalette::WindowText, Qt::black);
        p.setColor(QPalette::Window, Qt::yellow);
    }
    label->setPalette(p);
    label->show();
}

QLabel *MakeWarningLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QStringLiteral("lCutWarning"));
    label->setAutoFillBackground(true);
    label->setAlignment(Qt::AlignCenter);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    // The dialog keeps the label's room, so that a warning coming and going moves nothing.
    QSizePolicy policy = label->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    label->setSizePolicy(policy);
    // The label starts hidden with the cut text; ShowWarning sets its text, colours and
    // visibility.
    label->setText(CutWarning());
    label->hide();
    return label;
}

} // namespace WidthMarkers
