#pragma once
#include "print/PageItems.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QString>
#include <memory>
#include <unordered_map>

struct TConfiguration;
class TORWaggon;

// The symbol of one train-row object (a wagon, a head or an arrow) as page items relative to the
// object's own slot (top left = 0, 0), in millimetres. Built from the report geometry of the
// configuration, moved onto the row by Place when the poster is laid out.
class TORGraphicContainer {
public:
    explicit TORGraphicContainer(TORWaggon *object) : object(object) {}

    // Builds the items (any old ones are dropped). False after an error message; the items built
    // until then are kept. A configuration without geometry counts as not open.
    bool Create(const TConfiguration &cfg);
    // Unless suppressed, appends every item to the row band, shifted by left and top.
    void Place(QList<PageItem> &rowBand, bool suppressed, double left, double top) const;
    void Free() { items.clear(); }

    TORWaggon *object;
    QList<PageItem> items;             // drawing order: later items lie on top
    QHash<QString, double> settings;   // geometry as it was when the container was built
    QHash<QString, QColor> colors;

    static const QString &MsgNoIni();
    static const QString &MsgSymbolFailed();
    static const QString &MsgDiffDestFailed();

private:
    struct Builder;
};

// Holds the containers of a print run. The objects point at theirs through their Graphic field;
// the store owns them, because object copies share that pointer.
class TORGraphicStore {
public:
    // Builds the object's container, replacing (and freeing) the one it had from this store.
    TORGraphicContainer *Create(TORWaggon *object, const TConfiguration &cfg);
    // Frees every container and clears the objects' Graphic fields. The objects must still live.
    void Free();
    int Count() const { return int(m_containers.size()); }

private:
    std::unordered_map<TORWaggon *, std::unique_ptr<TORGraphicContainer>> m_containers;
};
