#pragma once
#include <QList>
#include <QString>
#include <memory>

class TORShowCase;
class TORTrack;

// The grid presenter: owns the ordered track list (one page per track) and the current showcase
// order record. Process-wide, created on first request with a list that holds only the train store.
class TORDataToGrid {
public:
    static constexpr const char *TrainStoreName = "Zugspeicher";
    static constexpr const char *TrainStoreRow2 = ";;;;;;A;;;;B;;;;C;;;;D;;;;E;;;;F;;;";

    static TORDataToGrid &Instance();
    static void ResetForTests();
    ~TORDataToGrid();

    const QList<TORTrack *> &Tracks() const { return m_tracks; }
    int TrackCount() const { return m_tracks.size(); }
    TORTrack *TrainStore() const;

    TORShowCase *ShowCase() const { return m_showCase.get(); }
    void SetShowCase(std::unique_ptr<TORShowCase> showCase);

private:
    TORDataToGrid();
    QList<TORTrack *> m_tracks; // owned
    std::unique_ptr<TORShowCase> m_showCase;
};
