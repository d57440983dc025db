// What happens to the pages after a transfer file was opened: numbered tracks in order, empty
// tracks gone. The presenter's track list always keeps the order of the pages.
#include "app/TMainForm.h"
#include "app/TORMain.h"
#include "grid/TORDataToGrid.h"
#include "model/TORTrack.h"
#include "platform/HtmlGrid.h"
#include "platform/Messages.h"

#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <algorithm>
#include <climits>

namespace {

// The number formed by the decimal digits of a caption ("Gleis 1a" -> 1), 99999 without any.
qint64 sortKey(const QString &caption)
{
    QString digits;
    for (const QChar c : caption)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    bool ok = false;
    const qint64 value = digits.toLongLong(&ok);
    return ok ? value : 99999;
}

// The page that shows the track: the one holding its grid, else the first with its number.
int pageOfTrack(QTabWidget *pageControl, const TORTrack *track)
{
    if (track->Grid)
        for (int i = 0; i < pageControl->count(); ++i)
            if (pageControl->widget(i)->isAncestorOf(track->Grid))
                return i;
    for (int i = 0; i < pageControl->count(); ++i)
        if (pageControl->tabText(i) == track->No)
            return i;
    return -1;
}

} // namespace

bool TMainForm::SortTrackPages()
{
    try {
        QTabWidget *pc = m_pageControl;
        // Moving pages is no page change of the user's: no validity question, no order window.
        const QSignalBlocker blocker(pc);
        QWidget *active = pc->currentWidget();
        const int count = pc->count();
        // A stable bubble sort: pages with equal keys, such as the special pages without
        // digits, keep their order behind the numbered ones.
        for (int pass = 0; pass < count; ++pass) {
            bool moved = false;
            for (int i = 0; i + 1 < count; ++i)
                if (sortKey(pc->tabText(i + 1)) < sortKey(pc->tabText(i))) {
                    pc->tabBar()->moveTab(i, i + 1);
                    moved = true;
                }
            if (!moved)
                break;
        }

        // The track list follows the pages. Tracks are matched to pages by their grid, not by
        // position: "Vitrinenangabe" is a page without a track.
        if (QList<TORTrack *> *tracks = TORDataToGrid::Instance().TrackList()) {
            std::vector<std::pair<int, TORTrack *>> order;
            order.reserve(size_t(tracks->size()));
            for (TORTrack *t : *tracks) {
                const int page = t ? pageOfTrack(pc, t) : -1;
                order.emplace_back(page < 0 ? INT_MAX : page, t);
            }
            std::stable_sort(order.begin(), order.end(),
                             [](const auto &a, const auto &b) { return a.first < b.first; });
            for (int i = 0; i < int(order.size()); ++i)
                (*tracks)[i] = order[size_t(i)].second;
        }
        if (active)
            pc->setCurrentWidget(active);
        pc->update();
        return true;
    } catch (...) {
        Messages::Error(QStringLiteral("Fehler beim Sortieren der Gleise!"));
        return false;
    }
}

bool TMainForm::DeleteEmptyTracks()
{
    try {
        QTabWidget *pc = m_pageControl;
        TORDataToGrid &presenter = TORDataToGrid::Instance();
        QList<TORTrack *> *tracks = presenter.TrackList();
        if (!tracks)
            return true;
        const QSignalBlocker blocker(pc);
        for (int i = pc->count() - 1; i >= 0; --i) {
            const QString caption = pc->tabText(i);
            if (caption == QLatin1String(TORDataToGrid::ShowcasePageName) ||
                caption == QLatin1String(TORDataToGrid::TrainStoreName))
                continue;
            TORTrack *track = nullptr;
            for (TORTrack *t : *tracks)
                if (t && t != presenter.TrainStore() && t->No == caption && pageOfTrack(pc, t) == i) {
                    track = t;
                    break;
                }
            if (!track || !track->Trains.empty())
                continue;
            tracks->removeAll(track);
            if (TORMain::Instance().CurrentTrack == track)
                TORMain::Instance().CurrentTrack = nullptr;
            QWidget *page = pc->widget(i);
            pc->removeTab(i);
            delete page; // with its grid
            delete track;
            pc->setCurrentIndex(0);
            pc->update();
        }
        return true;
    } catch (...) {
        Messages::Error(QStringLiteral("Fehler beim Löschen von leeren Gleisen."));
        return false;
    }
}
