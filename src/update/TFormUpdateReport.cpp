/*
 * Shows a TimetableUpdate::Report as a dialog. At the top are the summary and the notes. Below
 * them is a two-column tree with one top item per track and one child per added, gone, changed,
 * conflicting or moved field. Each item stores its track name and train pointer under custom
 * roles, so a double click can hand both to the showTrain callback. Saving asks for a file and
 * writes the report's Html or Text through OutputFile.
 */
#include "update/TFormUpdateReport.h"
#include "platform/Messages.h"
#include "platform/OutputFile.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace TimetableUpdate;

namespace {
// Custom data roles on column 0. Every item carries the track name, and train items also carry
// their train pointer as an integer.
const int TrainRole = Qt::UserRole + 1;
const int TrackRole = Qt::UserRole + 2;

QString shown(const QString &v)
{
    // Shows an empty value as "(leer)" and a multi-line value on one line. For example, a note
    // reading "a\nb" appears as "a / b".
    return v.isEmpty() ? QStringLiteral("(leer)") : QString(v).replace(QLatin1Char('\n'), QStringLiteral(" / "));
}
} // namespace

TFormUpdateReport::TFormUpdateReport(const Report &report,
                                     std::function<void(const QString &, const TORTrain *)> showTrain,
                                     QWidget *parent)
    : QDialog(parent), m_report(report), m_showTrain(std::move(showTrain))
{
    setObjectName(QStringLiteral("FormUpdateReport"));
    setWindowTitle(QStringLiteral("Änderungen durch neue Rohdaten"));
    auto *layout = new QVBoxLayout(this);
    auto *summary = new QLabel(report.Summary(), this);
    summary->setObjectName(QStringLiteral("lbSummary"));
    layout->addWidget(summary);
    for (const QString &note : report.notes) {
        auto *l = new QLabel(QStringLiteral("Hinweis: ") + note, this);
        l->setTextFormat(Qt::PlainText);
        l->setWordWrap(true);
        layout->addWidget(l);
    }
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("tvChanges"));
    m_tree->setColumnCount(2);
    m_tree->setHeaderLabels({QStringLiteral("Zug"), QStringLiteral("Änderung")});
    m_tree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    for (const TrackReport &t : report.tracks) {
        // The track row's second column shows the unchanged count that Apply computed for this
        // track.
        auto *track = new QTreeWidgetItem(m_tree, {t.track, QStringLiteral("%1 unverändert").arg(t.unchanged)});
        track->setData(0, TrackRole, t.track);
        auto add = [&](const TrainEntry &e, const QString &what, const QString &text) {
            auto *item = new QTreeWidgetItem(track, {e.label, what + QStringLiteral(": ") + text});
            item->setToolTip(1, item->text(1));
            item->setData(0, TrackRole, t.track);
            // The pointer is stored as quintptr because QVariant holds it as a plain integer. Gone
            // entries get no train assigned in Apply, so they carry whatever TrainEntry defaults
            // to.
            item->setData(0, TrainRole, QVariant::fromValue<quintptr>(quintptr(e.train)));
        };
        for (const TrainEntry &e : t.added)
            add(e, QStringLiteral("Neu"), e.details);
        for (const TrainEntry &e : t.gone)
            add(e, QStringLiteral("Entfallen"), e.details);
        for (const TrainEntry &e : t.changed)
            for (const FieldChange &c : e.changes)
                add(e, QStringLiteral("Geändert"),
                    QStringLiteral("%1: %2 → %3").arg(c.field, shown(c.oldValue), shown(c.newValue)));
        // Conflicts are collected from both lists, because a train with at least one taken change
        // lands in "changed" even when other fields conflicted.
        for (const auto *list : {&t.changed, &t.conflicts})
            for (const TrainEntry &e : *list)
                for (const FieldChange &c : e.conflicts)
                    add(e, QStringLiteral("Konflikt"),
                        QStringLiteral("%1: bleibt %2 (neue Rohdaten: %3)").arg(c.field, shown(c.oldValue), shown(c.newValue)));
        // Only the origin track lists the move ("nach ..."). At the destination the same train
        // appears under "Geändert" with its "Gleis" field change.
        for (const TrainEntry &e : t.movedAway)
            add(e, QStringLiteral("Verschoben"), QStringLiteral("nach ") + e.movedTo);
        // Tracks are expanded only when they hold something to read. A track with nothing but
        // unchanged trains stays collapsed.
        track->setExpanded(t.HasChanges() || !t.conflicts.empty());
    }
    layout->addWidget(m_tree, 1);
    // The train pointer is cast back from the stored integer. Items without a TrainRole value
    // yield 0, which reaches the callback as a null train.
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        if (m_showTrain && item)
            m_showTrain(item->data(0, TrackRole).toString(),
                        reinterpret_cast<const TORTrain *>(item->data(0, TrainRole).value<quintptr>()));
    });
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *saveButton = buttons->addButton(QStringLiteral("&Speichern…"), QDialogButtonBox::ActionRole);
    saveButton->setObjectName(QStringLiteral("btSave"));
    QPushButton *close = buttons->addButton(QStringLiteral("S&chließen"), QDialogButtonBox::AcceptRole);
    close->setObjectName(QStringLiteral("btClose"));
    // "Speichern" only saves and keeps the dialog open. "Schließen" is the accept role, so it
    // closes the dialog through accepted().
    connect(saveButton, &QPushButton::clicked, this, &TFormUpdateReport::save);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    resize(900, 560);
}

void TFormUpdateReport::save()
{
    MessageResponder::FileRequest req{QStringLiteral("Änderungen speichern"), QString(),
                                      QStringLiteral("Aenderungen.html"),
                                      QStringLiteral("HTML-Datei (*.html);;Textdatei (*.txt)"), QStringLiteral("html")};
    // An empty name means the file request was cancelled, and nothing is written.
    const QString file = Messages::SaveFile(req);
    if (!file.isEmpty())
        SaveTo(file);
}

bool TFormUpdateReport::SaveTo(const QString &file)
{
    const QString suffix = QFileInfo(file).suffix().toLower();
    // The suffix is compared in lower case, so "Report.HTM" also gets HTML. Any other suffix, or
    // none, gets plain text.
    const QByteArray bytes =
        (suffix == QLatin1String("html") || suffix == QLatin1String("htm") ? m_report.Html() : m_report.Text()).toUtf8();
    QString reason;
    // The write only succeeds when every byte is written. On failure the user sees an error naming
    // the file, and the function returns false.
    if (!OutputFile::Write(file, [&](QIODevice &f) { return f.write(bytes) == bytes.size(); }, &reason)) {
        Messages::Error(QStringLiteral("Der Bericht konnte nicht gespeichert werden: %1").arg(file));
        return false;
    }
    return true;
}
