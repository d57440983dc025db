#include "grid/TORDataToGrid.h"
#include "model/TORTrack.h"
#include "showcase/TORShowCase.h"

namespace {
std::unique_ptr<TORDataToGrid> &slot()
{
    static std::unique_ptr<TORDataToGrid> s;
    return s;
}
} // namespace

TORDataToGrid &TORDataToGrid::Instance()
{
    if (!slot())
        slot().reset(new TORDataToGrid());
    return *slot();
}

void TORDataToGrid::ResetForTests() { slot().reset(); }

TORDataToGrid::TORDataToGrid()
{
    auto *store = new TORTrack();
    store->SetRows(QString(), QString::fromLatin1(TrainStoreRow2), QString::fromLatin1(TrainStoreName));
    m_tracks.append(store);
}

TORDataToGrid::~TORDataToGrid() { qDeleteAll(m_tracks); }

TORTrack *TORDataToGrid::TrainStore() const
{
    for (TORTrack *t : m_tracks)
        if (t->No == QLatin1String(TrainStoreName))
            return t;
    return nullptr;
}

void TORDataToGrid::SetShowCase(std::unique_ptr<TORShowCase> showCase)
{
    m_showCase = std::move(showCase);
}
