#include "grid/TORDataToGrid.h"
#include "model/TORTrack.h"
#include "platform/Messages.h"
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

TORDataToGrid::TORDataToGrid() : m_trainStore(std::make_unique<TORTrack>())
{
    m_trainStore->SetRows(QString(), QString::fromLatin1(TrainStoreRow2),
                          QString::fromLatin1(TrainStoreName));
    CreateTrackList();
}

TORDataToGrid::~TORDataToGrid() { ClearTrackList(); }

void TORDataToGrid::SetTrackList(QList<TORTrack *> *list)
{
    ClearTrackList();
    m_trackList.reset(list ? list : new QList<TORTrack *>());
    if (!m_trackList->contains(m_trainStore.get()))
        m_trackList->append(m_trainStore.get());
}

void TORDataToGrid::ClearTrackList()
{
    if (!m_trackList)
        return;
    m_trackList->removeAll(m_trainStore.get());
    qDeleteAll(*m_trackList);
    m_trackList.reset();
}

void TORDataToGrid::CreateTrackList() { SetTrackList(new QList<TORTrack *>()); }

void TORDataToGrid::SetShowCase(std::unique_ptr<TORShowCase> showCase)
{
    m_showCase = std::move(showCase);
}
