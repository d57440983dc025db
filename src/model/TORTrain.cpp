#include "model/TORTrain.h"
#include "model/TORWaggon.h"

TORTrain::TORTrain() : m_waggons(&m_ownWaggons) {}

TORTrain::~TORTrain() { ClearWaggons(); }

void TORTrain::ClearWaggons()
{
    if (!m_ownsWaggons)
        return;
    for (TORWaggon *w : m_ownWaggons)
        delete w;
    m_ownWaggons.clear();
}
