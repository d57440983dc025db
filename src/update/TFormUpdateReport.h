#pragma once
#include "update/TimetableUpdate.h"
#include <QDialog>
#include <functional>

class QTreeWidget;

// "Änderungen durch neue Rohdaten": the report of an update, grouped by track. A double click
// shows the train; the report can be saved as HTML or text.
class TFormUpdateReport : public QDialog {
    Q_OBJECT
public:
    // showTrain: called with the track name and the train (may be null for gone trains).
    TFormUpdateReport(const TimetableUpdate::Report &report,
                      std::function<void(const QString &, const TORTrain *)> showTrain, QWidget *parent = nullptr);
    QTreeWidget *Tree() const { return m_tree; }
    // Writes the report (HTML for .html/.htm, text otherwise); false after the message.
    bool SaveTo(const QString &file);

private:
    void save();
    TimetableUpdate::Report m_report;
    std::function<void(const QString &, const TORTrain *)> m_showTrain;
    QTreeWidget *m_tree = nullptr;
};
