// Every editor of the window opened on the shipped sample station, as a user opens it: a double
// click on the cell, "Ok" without a change. The saved file must stay byte for byte the same.
#include "TestSupport.h"
#include "WindowFixture.h"
#include "app/Startup.h"
#include "app/TMainForm.h"
#include "app/TORMain.h"
#include "dialogs/EditDispatcher.h"
#include "grid/TORDataToGrid.h"
#include "model/TORTrack.h"
#include "model/TORTrain.h"
#include "model/TORWaggon.h"
#include "platform/Fonts.h"
#include "platform/HtmlGrid.h"
#include "platform/Messages.h"
#include "showcase/TORShowCase.h"

#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TORTrack *trackMade()
{
    auto *track = new TORTrack;
    track->SetRows("Bahnhof;Gleis;FF;", ";;;;;;A;;;;B;;;;C;;;;D;;;;E;;;;F;;;", "Gleis 1");
    track->Trains.push_back(TestSupport::MakeTrain("08.05", "612", {"2"}));
    return track;
}

// A cell to open: the page it is on and its place.
struct Cell {
    QString page;
    int col = 0;
    int row = 0;
    QString what; // for the failure message
};

// The first line of a text that differs, for a readable failure.
QByteArray firstDifference(const QByteArray &a, const QByteArray &b)
{
    const QList<QByteArray> la = a.split('\n'), lb = b.split('\n');
    for (int i = 0; i < qMin(la.size(), lb.size()); ++i)
        if (la.at(i) != lb.at(i)) {
            int at = 0;
            while (at < la.at(i).size() && at < lb.at(i).size() && la.at(i).at(at) == lb.at(i).at(at))
                ++at;
            return la.at(i).mid(qMax(0, at - 200), 400) + "\n  became\n" + lb.at(i).mid(qMax(0, at - 200), 400);
        }
    return "lengths differ";
}

} // namespace

class TestSampleEdits : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void unchangedOkKeepsTheFile_data();
    void unchangedOkKeepsTheFile();

private:
    TMainForm *form() const { return m_fx.form; }
    QTabWidget *pages() const { return m_fx.form->PageControl(); }
    void showPage(const QString &caption);
    QList<Cell> cellsOf(const QString &kind);
    void doubleClick(const Cell &cell);
    QString save(const QString &name);

    WindowFixture m_fx;
    QTemporaryDir m_backups;
    QString m_sample;
};

void TestSampleEdits::initTestCase()
{
    TestSupport::UseGermanLocale();
    Startup::InstallQtTranslations();
    Fonts::RegisterFonts();
    qputenv("HALTWEISER_BACKUP_DIR", m_backups.path().toUtf8());
}

void TestSampleEdits::init()
{
    QVERIFY(m_fx.Start({trackMade()}, true, true));
    m_sample = m_fx.dir->filePath("mannheim_hbf.xml");
    QVERIFY(QFile::copy(QStringLiteral(HALTWEISER_SOURCE_DIR "/examples/mannheim_hbf.xml"), m_sample));
    QVERIFY2(form()->OpenTransferFile(m_sample), qPrintable(m_fx.responder->Texts().join('|')));
    form()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form()));
    m_fx.responder->Clear();
}

void TestSampleEdits::cleanup() { m_fx.Stop(); }

void TestSampleEdits::showPage(const QString &caption)
{
    for (int i = 0; i < pages()->count(); ++i)
        if (pages()->tabText(i) == caption) {
            pages()->setCurrentIndex(i);
            // A grid made while the window was shown appears with the next round of events.
            QCoreApplication::processEvents();
            return;
        }
    QFAIL(qPrintable("no page " + caption));
}

QString TestSampleEdits::save(const QString &name)
{
    const QString path = m_fx.dir->filePath(name);
    return form()->SaveTransferFile(path) ? path : QString();
}

// Every kind of object of the sample once: each wagon class, each head, each arrow; the text
// columns of a train; a cell behind a train; the cells of the summary page.
QList<Cell> TestSampleEdits::cellsOf(const QString &kind)
{
    QList<Cell> cells;
    QStringList seen;
    for (TORTrack *track : *TORDataToGrid::Instance().TrackList()) {
        if (!track || track->Trains.empty())
            continue;
        for (TORTrain *train : track->Trains) {
            const int row = train->GridRow;
            if (kind == QLatin1String("texts") && cells.isEmpty()) {
                // A train with name, notes and a via list.
                if (train->Anno.trimmed().isEmpty() || train->DestVia.isEmpty())
                    continue;
                for (int col : {1, 2, 3, 5})
                    cells << Cell{track->No, col, row, QStringLiteral("column %1").arg(col)};
            }
            if (kind == QLatin1String("empty") && cells.isEmpty()) {
                int last = 0;
                for (const TORWaggon *w : train->Waggons())
                    last = qMax(last, w->GridCol);
                cells << Cell{track->No, last + 4, row, QStringLiteral("behind the train")};
            }
            for (const TORWaggon *w : train->Waggons()) {
                QString key;
                if (w->IsWaggon)
                    key = QStringLiteral("wagon ") + w->Type + (w->No.isEmpty() ? "" : " numbered");
                else
                    key = QStringLiteral("head or arrow ") + w->Type;
                if (!key.startsWith(kind) || seen.contains(key))
                    continue;
                seen << key;
                cells << Cell{track->No, w->GridCol, row, key + " in " + track->No};
            }
        }
    }
    return cells;
}

void TestSampleEdits::doubleClick(const Cell &cell)
{
    showPage(cell.page);
    HtmlGrid *grid = m_fx.Grid();
    QVERIFY(grid && grid->isVisible());
    QVERIFY2(cell.col < grid->ColCount() && cell.row < grid->RowCount(), qPrintable(cell.what));
    const QPoint at = m_fx.CellCenter(cell.col, cell.row);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

void TestSampleEdits::unchangedOkKeepsTheFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("opens"); // the editor of each cell, in cell order
    QTest::newRow("wagons of every class") << "wagon" << QStringList{"FormEditWagon"};
    QTest::newRow("heads and arrows") << "head or arrow" << QStringList{"FormTrainHead"};
    QTest::newRow("time, numbers, notes, destinations")
        << "texts" << QStringList{"FormChangeDateTime", "FormZuggattung_ZugNr", "FormRefers", "FormEditDestStation"};
    QTest::newRow("empty cell") << "empty" << QStringList{};
    QTest::newRow("summary page") << "summary" << QStringList{"FormEditPartNumber", "FormShowcaseFormat"};
}

void TestSampleEdits::unchangedOkKeepsTheFile()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, opens);

    QList<Cell> cells;
    if (kind == QLatin1String("summary")) {
        // An order entry to open, made before the file is compared.
        TORShowCase *sc = TORDataToGrid::Instance().ShowCase();
        QVERIFY(sc);
        auto *entry = new TORShowCaseRows;
        entry->Gleis = QStringLiteral("5");
        entry->PaperFormat_Height = 1050;
        entry->PaperFormat_Width = 1380;
        entry->ShownPaperFormat_Height = 1000;
        entry->ShownPaperFormat_Width = 1300;
        entry->ShowCaseType = 1;
        entry->CountTrackIndicator = 2;
        entry->Material = QStringLiteral("BLF");
        entry->Language = QStringLiteral("DE");
        sc->AppendRow(entry);
        form()->CheckpointDocument(QStringLiteral("Eintrag"));
        cells << Cell{TORDataToGrid::ShowcasePageName, 1, 7, "order number"}
              << Cell{TORDataToGrid::ShowcasePageName, 1, 13, "order entry"};
        // Entering the page shows the order window; it is left with "Abbrechen".
        m_fx.responder->modalHandlers << [](QDialog *d) {
            d->reject();
            return int(QDialog::Rejected);
        };
        showPage(TORDataToGrid::ShowcasePageName);
    } else {
        cells = cellsOf(kind);
    }
    QVERIFY2(!cells.isEmpty(), qPrintable(kind));
    const QString before = save("vorher.xml");
    QVERIFY2(!before.isEmpty(), qPrintable(m_fx.responder->Texts().join('|')));
    QVERIFY(!form()->Modified());

    QStringList opened;
    QStringList expected;
    QStringList changedBy; // cells whose unchanged Ok marked the document changed
    for (const Cell &cell : cells) {
        m_fx.responder->modalHandlers.clear();
        m_fx.responder->modalHandlers << [&opened](QDialog *d) {
            opened << d->objectName();
            // A user's Ok: the button labelled so, clicked.
            for (QPushButton *b : d->findChildren<QPushButton *>())
                if (b->isVisible() && b->text().remove('&').compare("Ok", Qt::CaseInsensitive) == 0) {
                    QTest::mouseClick(b, Qt::LeftButton);
                    break;
                }
            return d->result();
        };
        doubleClick(cell);
        if (opens.size() == 1)
            expected << opens.first();
        else if (!opens.isEmpty())
            expected << opens.value(int(&cell - &cells.first()));
        if (form()->Modified() && !changedBy.contains(cell.what))
            changedBy << cell.what;
    }
    m_fx.responder->modalHandlers.clear();
    // Every cell opened its editor (arrows and empty cells open none).
    if (kind == QLatin1String("head or arrow")) {
        QVERIFY(opened.size() >= 2);
        for (const QString &o : opened)
            QCOMPARE(o, QString("FormTrainHead"));
    } else {
        QCOMPARE(opened, expected);
    }
    const QStringList errors = m_fx.responder->Texts(MessageResponder::Kind::Error);
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join('|')));

    const QString after = save("nachher.xml");
    QVERIFY(!after.isEmpty());
    const QByteArray a = readAll(before), b = readAll(after);
    QVERIFY2(a == b, firstDifference(a, b).constData());
    QCOMPARE(changedBy, QStringList());
}

QTEST_MAIN(TestSampleEdits)
#include "tst_sampleedits.moc"
