// libFuzzer harness: every input is written as a transfer file beside the program's schema and
// opened the way the program opens documents (parse, validate, read into the model). A file
// that opens is saved, opened and saved again: both saves must succeed and be equal byte for
// byte, otherwise the harness aborts so that libFuzzer keeps the input. What was opened is also
// drawn into track pages, as the editor does, and every object must get a place in its grid;
// the cells of the rows are painted, and no text from the file may turn into markup there (a
// table, a picture). Every remark line is replayed as the remarks editor reopens it, and the
// line it rebuilds must reopen unchanged.
#include "app/TConfiguration.h"
#include "app/TORMain.h"
#include "dialogs/TRemarkControl.h"
#include "grid/TORDataToGrid.h"
#include "model/TORTrack.h"
#include "model/TORTrain.h"
#include "model/TORWaggon.h"
#include "platform/AppPaths.h"
#include "platform/HtmlGrid.h"
#include "platform/HtmlGridDelegate.h"
#include "platform/HtmlGridModel.h"
#include "platform/Messages.h"
#include "showcase/TORShowCase.h"
#include "transfer/TORXML_Data.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTextDocument>
#include <QTextBlock>
#include <QTextFrame>
#include <QTabWidget>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// Nobody answers: every box is dropped, every question gets No.
class SilentResponder : public MessageResponder {
public:
    void Show(Kind, const QString &) override {}
    bool Confirm(const QString &) override { return false; }
    bool InputQuery(const QString &, const QString &, QString &) override { return false; }
    QString OpenFile(const FileRequest &) override { return QString(); }
    QString SaveFile(const FileRequest &) override { return QString(); }
    int ExecModal(QDialog *) override { return 0; }
};

const char *const kIni =
    "[PREFERENCE]\n"
    "Rawdatapath=%1\nImportpath=%1\nExportpath=%1\nDSpath=%1\nPicturepath=%1\n"
    "[REPORTSETTINGS]\n"
    "SIZE_Wagon_Long_WIDTH=26,4\nSIZE_Wagon_Short_WIDTH=13,2\n"
    "SIZE_Wagon_Long_WIDTH_1=18,4\nSIZE_Wagon_Short_WIDTH_1=9,4\n"
    "[TRAINTYPES]\nICE=InterCityExpress\nIC=InterCity\nTGV=TGV\n";

struct Environment {
    int argc = 1;
    char name[16] = "fuzz_transfer";
    char *argv[2] = {name, nullptr};
    // Never destroyed: libFuzzer ends the run with exit(), when Qt's own globals (fonts, the
    // painting caches the cell painting filled) may be gone before the application object.
    QApplication *app = nullptr;
    SilentResponder silent;
    QTemporaryDir dir;
    QString input, first, second;

    Environment()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app = new QApplication(argc, argv);
        Messages::SetResponder(&silent);
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        if (!dir.isValid() || !QFile::copy(QStringLiteral(HALTWEISER_SCHEMA),
                                           dir.filePath(QStringLiteral("haltweis.xsd")))) {
            std::fprintf(stderr, "fuzz_transfer: no work folder or no schema at %s\n",
                         HALTWEISER_SCHEMA);
            std::abort();
        }
        QFile ini(dir.filePath(QStringLiteral("Gleisfolge.ini")));
        if (ini.open(QIODevice::WriteOnly))
            ini.write(QString::fromLatin1(kIni).arg(dir.path()).toUtf8());
        ini.close();
        AppPaths::SetApplicationDirOverride(dir.path());
        ReadConfiguration(Configuration());
        TORDataToGrid::Instance();
        input = dir.filePath(QStringLiteral("input.xml"));
        first = dir.filePath(QStringLiteral("first.xml"));
        second = dir.filePath(QStringLiteral("second.xml"));
    }
};

bool writeFile(const QString &path, const uint8_t *data, size_t size)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) &&
           f.write(reinterpret_cast<const char *>(data), qint64(size)) == qint64(size);
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "fuzz_transfer: %s\n", what);
    std::abort();
}

// Paints the first rows of a grid and looks at the documents its cells were drawn from: the
// program writes fonts, bold and line breaks only, so a table, a frame or a picture in there
// came from the file's texts.
void paintCells(HtmlGrid *grid)
{
    constexpr int kRows = 40, kCols = 60;
    grid->resize(1400, 900);
    QImage image(1400, 900, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&image);
        grid->render(&painter);
    }
    auto *delegate = qobject_cast<HtmlGridDelegate *>(grid->itemDelegate());
    auto *model = qobject_cast<HtmlGridModel *>(grid->model());
    if (!delegate || !model)
        fail("the grid has no cell renderer");
    for (int row = 0; row < qMin(grid->RowCount(), kRows); ++row) {
        for (int col = 0; col < qMin(grid->ColCount(), kCols); ++col) {
            const HtmlGridCell *cell = model->CellAt(col, row);
            if (!cell || cell->text.isEmpty())
                continue;
            QTextDocument *doc = delegate->Document(*cell, 100, grid->font());
            if (!doc)
                fail("a cell has no document");
            if (!doc->rootFrame()->childFrames().isEmpty())
                fail("a text from the file became a table or frame in a cell");
            for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
                for (auto it = b.begin(); !it.atEnd(); ++it)
                    if (it.fragment().charFormat().isImageFormat())
                        fail("a text from the file became a picture in a cell");
        }
    }
}

// Reopens every remark line as the remarks editor does; what it rebuilds must reopen as itself.
void replayRemarks(const TORTrain &train)
{
    for (const QString &line : TORTrain::SplitLines(train.Anno)) {
        TRemarkControl control;
        control.Replay(line);
        TRemarkControl again;
        again.Replay(control.Text);
        if (again.Text != control.Text || again.State != control.State)
            fail("a reopened remark does not reopen as itself");
    }
}

// Draws the tracks into pages the way the editor does after opening; every object of a train
// that is drawn must stand inside its grid. Takes the tracks.
void buildPages(std::unique_ptr<QList<TORTrack *>> tracks)
{
    TORDataToGrid &presenter = TORDataToGrid::Instance();
    presenter.SetTrackList(tracks.release());
    {
        QTabWidget pages;
        presenter.BuildTrackPages(&pages, 2);
        for (TORTrack *track : *presenter.TrackList()) {
            if (!track->Grid)
                continue;
            for (TORTrain *train : track->Trains) {
                if (train->GridRow < 0)
                    continue;
                for (const TORWaggon *w : train->Waggons())
                    if (w->GridRow == train->GridRow &&
                        (w->GridCol < 0 || w->GridCol + w->Length > track->Grid->ColCount())) {
                        std::fprintf(stderr, "fuzz_transfer: an object lies outside its grid\n");
                        std::abort();
                    }
                replayRemarks(*train);
            }
            paintCells(track->Grid);
            track->Grid = nullptr;
        }
    }
    presenter.CreateTrackList();
}

// Opens the file; when it opened, saves what was read to target. Returns whether it opened;
// saved tells whether the save succeeded. With draw, what was read is also drawn into pages.
bool openAndSave(const QString &path, const QString &target, bool &saved, bool draw = false)
{
    saved = false;
    std::unique_ptr<QList<TORTrack *>> tracks;
    bool loaded = false;
    {
        TORXML_Data data(nullptr, path, QFileInfo(path).absolutePath());
        loaded = data.Loaded();
        tracks.reset(data.TakeTracks());
        TORDataToGrid::Instance().SetShowCase(data.TakeShowCase());
    }
    if (loaded) {
        TORXML_Data data(nullptr, target, QFileInfo(target).absolutePath(), tracks.get());
        saved = data.Save();
    }
    if (loaded && draw && tracks)
        buildPages(std::move(tracks));
    else if (tracks)
        qDeleteAll(*tracks);
    TORDataToGrid::Instance().SetShowCase(nullptr);
    return loaded;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Environment env;
    if (!writeFile(env.input, data, size))
        return 0;
    QFile::remove(env.first);
    QFile::remove(env.second);

    bool saved = false;
    if (!openAndSave(env.input, env.first, saved, true))
        return 0;
    if (!saved) {
        std::fprintf(stderr, "fuzz_transfer: a file that opened could not be saved\n");
        std::abort();
    }
    bool savedAgain = false;
    if (!openAndSave(env.first, env.second, savedAgain) || !savedAgain) {
        std::fprintf(stderr, "fuzz_transfer: a saved file does not open again\n");
        std::abort();
    }
    if (readFile(env.first) != readFile(env.second)) {
        // For triage: HALTWEISER_FUZZ_DUMP=folder keeps both saves.
        const QString dump = qEnvironmentVariable("HALTWEISER_FUZZ_DUMP");
        if (!dump.isEmpty()) {
            QFile::copy(env.first, dump + QStringLiteral("/first.xml"));
            QFile::copy(env.second, dump + QStringLiteral("/second.xml"));
        }
        std::fprintf(stderr, "fuzz_transfer: saving what was opened changes the file\n");
        std::abort();
    }
    return 0;
}
