// What happens to the pages after a transfer file was opened: numbered tracks in order, empty
// tracks gone. The presenter's track list always keeps the order of the pages.
//
// A station may have thousands of pages, so every step here looks each page and track up once
// (by hash) instead of searching the page control, and the page control is asked to change its
// current page as rarely as possible: each such change walks every widget of every page.
#include "app/TMainForm.h"
#include "app/TORMain.h"
#include "grid/TORDataToGrid.h"
#include "model/TORTrack.h"
#include "platform/HtmlGrid.h"
#include "platform/Messages.h"
#include "transfer/TrackPages.h"

#include <QHash>
#include <QSet>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <algorithm>
#include <climits>
#include <vector>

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

// Where each page stands, and which page first carries each caption.
struct PageIndex {
    QHash<const QWidget *, int> byWidget;
    QHash<QString, int> byCaption;

    explicit PageIndex(const QTabWidget *pc)
    {
        byWidget.reserve(pc->count());
        byCaption.reserve(pc->count());
        // From the last page to the first, so that the first page of a caption wins.
        for (int i = pc->count() - 1; i >= 0; --i) {
            byWidget.insert(pc->widget(i), i);
            byCaption.insert(pc->tabText(i), i);
        }
    }

    // The page that shows the track: the one holding its grid, else the first with its number.
    int PageOf(const TORTrack *track) const
    {
        for (const QWidget *w = track->Grid; w; w = w->parentWidget()) {
            const auto it = byWidget.constFind(w);
            if (it != byWidget.constEnd())
                return it.value();
        }
        return byCaption.value(track->No, -1);
    }
};

// Counts, among the original positions not yet placed, those before a position: the place a page
// has while the pages are put in order one after the other (a Fenwick tree).
class Remaining {
public:
    explicit Remaining(int n) : m_tree(size_t(n) + 1, 0)
    {
        for (int i = 1; i <= n; ++i) {
            m_tree[size_t(i)] += 1;
            const int parent = i + (i & -i);
            if (parent <= n)
                m_tree[size_t(parent)] += m_tree[size_t(i)];
        }
    }
    int Before(int position) const // remaining positions < position
    {
        int sum = 0;
        for (int i = position; i > 0; i -= i & -i)
            sum += m_tree[size_t(i)];
        return sum;
    }
    void Take(int position)
    {
        for (int i = position + 1; i < int(m_tree.size()); i += i & -i)
            m_tree[size_t(i)] -= 1;
    }

private:
    std::vector<int> m_tree;
};

} // namespace

bool TrackPages::OrderForOpening(QList<TORTrack *> &tracks)
{
    const TORTrack *store = TORDataToGrid::Instance().TrainStore();
    const qsizetype before = tracks.size();
    tracks.removeIf([store](TORTrack *t) {
        if (!t || t == store || !t->Trains.empty())
            return false;
        delete t;
        return true;
    });
    std::vector<std::pair<qint64, TORTrack *>> keyed;
    keyed.reserve(size_t(tracks.size()));
    for (TORTrack *t : tracks)
        keyed.emplace_back(t ? sortKey(t->No) : 99999, t);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    for (int i = 0; i < int(keyed.size()); ++i)
        tracks[i] = keyed[size_t(i)].second;
    return tracks.size() != before;
}

bool TMainForm::SortTrackPages()
{
    try {
        QTabWidget *pc = m_pageControl;
        // Moving pages is no page change of the user's: no validity question, no order window.
        const QSignalBlocker blocker(pc);
        QWidget *active = pc->currentWidget();
        const int count = pc->count();

        // Each key once. A stable sort: pages with equal keys, such as the special pages without
        // digits, keep their order behind the numbered ones.
        std::vector<std::pair<qint64, int>> keys;
        keys.reserve(size_t(count));
        for (int i = 0; i < count; ++i)
            keys.emplace_back(sortKey(pc->tabText(i)), i);
        std::stable_sort(keys.begin(), keys.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });

        bool inOrder = true;
        for (int i = 0; i < count && inOrder; ++i)
            inOrder = keys[size_t(i)].second == i;
        if (!inOrder) {
            // The pages are put in place one after the other; a page not placed yet stands behind
            // the placed ones, in its original order among the others not placed.
            Remaining remaining(count);
            for (int i = 0; i < count; ++i) {
                const int original = keys[size_t(i)].second;
                const int from = i + remaining.Before(original);
                remaining.Take(original);
                if (from != i)
                    pc->tabBar()->moveTab(from, i);
            }
        }

        // The track list follows the pages. Tracks are matched to pages by their grid, not by
        // position: "Vitrinenangabe" is a page without a track.
        if (QList<TORTrack *> *tracks = TORDataToGrid::Instance().TrackList()) {
            const PageIndex pages(pc);
            std::vector<std::pair<int, TORTrack *>> order;
            order.reserve(size_t(tracks->size()));
            for (TORTrack *t : *tracks) {
                const int page = t ? pages.PageOf(t) : -1;
                order.emplace_back(page < 0 ? INT_MAX : page, t);
            }
            std::stable_sort(order.begin(), order.end(),
                             [](const auto &a, const auto &b) { return a.first < b.first; });
            for (int i = 0; i < int(order.size()); ++i)
                (*tracks)[i] = order[size_t(i)].second;
        }
        if (active && pc->currentWidget() != active)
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

        // The track shown on each page, found through its grid.
        const PageIndex pages(pc);
        QHash<int, TORTrack *> trackOfPage;
        for (TORTrack *t : *tracks) {
            if (!t || t == presenter.TrainStore() || !t->Grid)
                continue;
            for (const QWidget *w = t->Grid; w; w = w->parentWidget()) {
                const auto it = pages.byWidget.constFind(w);
                if (it != pages.byWidget.constEnd()) {
                    if (!trackOfPage.contains(it.value()))
                        trackOfPage.insert(it.value(), t);
                    break;
                }
            }
        }

        // The pages of tracks without trains, from the last to the first.
        std::vector<std::pair<int, TORTrack *>> empty;
        for (int i = pc->count() - 1; i >= 0; --i) {
            const QString caption = pc->tabText(i);
            if (caption == QLatin1String(TORDataToGrid::ShowcasePageName) ||
                caption == QLatin1String(TORDataToGrid::TrainStoreName))
                continue;
            TORTrack *track = trackOfPage.value(i, nullptr);
            if (track && track->No == caption && track->Trains.empty())
                empty.emplace_back(i, track);
        }
        if (empty.empty())
            return true;

        // A page that stays becomes the current one before any is removed, so that removing
        // pages never makes the page control switch pages one by one.
        QSet<int> going;
        for (const auto &e : empty)
            going.insert(e.first);
        if (going.contains(pc->currentIndex()))
            for (int i = 0; i < pc->count(); ++i)
                if (!going.contains(i)) {
                    pc->setCurrentIndex(i);
                    break;
                }

        QSet<TORTrack *> removed;
        for (const auto &[index, track] : empty) {
            removed.insert(track);
            if (TORMain::Instance().CurrentTrack == track)
                TORMain::Instance().CurrentTrack = nullptr;
            QWidget *page = pc->widget(index);
            pc->removeTab(index);
            delete page; // with its grid
            delete track;
        }
        tracks->removeIf([&removed](TORTrack *t) { return removed.contains(t); });
        pc->setCurrentIndex(0);
        pc->update();
        return true;
    } catch (...) {
        Messages::Error(QStringLiteral("Fehler beim Löschen von leeren Gleisen."));
        return false;
    }
}
