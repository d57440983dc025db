// Station look-up and the page and track helpers every editing command uses.
#include "app/TMainForm.h"
#include "app/TORMain.h"
#include "grid/TORDataToGrid.h"
#include "model/TORTrack.h"
#include "model/TORTrain.h"
#include "platform/HtmlGrid.h"

#include <QSet>
#include <QSignalBlocker>
#include <QTabWidget>

// ---- station directory ----

QString TORMain::LookupStation(const QStringList &directory, const QString &text)
{
    // Lines come from a hand-edited file: blanks around code and name, and a stray CR, do not
    // count. A blank text names no station.
    const QString wanted = text.trimmed();
    if (wanted.isEmpty())
        return QStringLiteral("0");
    for (const QString &line : directory) {
        const int sep = line.indexOf(QLatin1Char(';'));
        if (sep < 0)
            continue;
        const QString code = line.left(sep).trimmed();
        const QString name = line.mid(sep + 1).section(QLatin1Char(';'), 0, 0).trimmed();
        if (code.compare(wanted, Qt::CaseInsensitive) == 0 ||
            name.compare(wanted, Qt::CaseInsensitive) == 0)
            return name;
    }
    return QStringLiteral("0");
}

QString TORMain::LookupStation(const QString &text) const
{
    const TMainForm *form = TMainForm::Instance();
    return LookupStation(form ? form->StationDirectory : QStringList(), text);
}

// ---- page and track helpers ----

TORTrack *TORMain::FindTrackByName(const QString &name) const
{
    const QList<TORTrack *> *tracks = TORDataToGrid::Instance().TrackList();
    if (!tracks)
        return nullptr;
    for (TORTrack *track : *tracks)
        if (track && track->No.trimmed() == name)
            return track;
    return nullptr;
}

TORTrack *TORMain::ActiveTrack(QTabWidget *pageControl) const
{
    if (!pageControl || pageControl->currentIndex() < 0)
        return nullptr;
    const QString caption = pageControl->tabText(pageControl->currentIndex());
    if (caption == QLatin1String(TORDataToGrid::ShowcasePageName))
        return nullptr;
    // The caption is the track number as stored; the look-up compares trimmed numbers.
    return FindTrackByName(caption.trimmed());
}

HtmlGrid *TORMain::CurrentGrid(QTabWidget *pageControl) const
{
    if (!pageControl)
        return nullptr;
    QWidget *page = pageControl->currentWidget();
    return page ? page->findChild<HtmlGrid *>() : nullptr;
}

bool TORMain::ClearAllPages(QTabWidget *pageControl)
{
    if (!pageControl)
        return true;
    // Emptying the control is no page change the user made: the handlers (which would open
    // the order window on reaching "Vitrinenangabe") stay out of it.
    const QSignalBlocker blocker(pageControl);
    QSet<HtmlGrid *> freed;
    for (int i = pageControl->count() - 1; i >= 0; --i) {
        QWidget *page = pageControl->widget(i);
        pageControl->removeTab(i);
        if (!page)
            continue;
        const QList<HtmlGrid *> grids = page->findChildren<HtmlGrid *>();
        for (HtmlGrid *grid : grids) {
            freed.insert(grid);
            delete grid;
        }
        delete page;
    }
    // No track may keep pointing at a grid that is gone; the train store also outlives a
    // cleared track list.
    TORDataToGrid &presenter = TORDataToGrid::Instance();
    QList<TORTrack *> tracks;
    if (presenter.TrackList())
        tracks = *presenter.TrackList();
    tracks.append(presenter.TrainStore());
    for (TORTrack *track : tracks)
        if (track && track->Grid && freed.contains(track->Grid))
            track->Grid = nullptr;
    return true;
}

void TORMain::WriteTrainRowHeader(int row, HtmlGrid *grid, TORTrain *train)
{
    if (!grid || !train || row < 0 || row >= grid->RowCount())
        return;
    TORDataToGrid::WriteMarker(grid, row, train);
    TORDataToGrid::Instance().WriteTrainColumns(grid, row, train, false);
    grid->SetCellObject(0, row, train);
    train->GridRow = row;
}

void TORMain::RedrawTrainRow(HtmlGrid *grid, TORTrain *train, int row)
{
    if (!grid || !train)
        return;
    if (train->Time.trimmed() == QLatin1String("."))
        train->Time.clear();
    if (row < 0 || row >= grid->RowCount())
        return;
    grid->ClearRow(row);
    WriteTrainRowHeader(row, grid, train);
    // The row is given as offset with train index 0.
    TORDataToGrid::Instance().FillWaggonCells(row, 0, train, grid);
    grid->viewport()->update();
    if (TMainForm *form = TMainForm::Instance())
        form->SetSimpleText(QStringLiteral("Uhrzeit: ") + train->Time +
                            QStringLiteral("  Zugnummer: ") + train->No);
}
