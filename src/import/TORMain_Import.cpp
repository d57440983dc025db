// The import command on the application object: reads the file and hands it to the parser of
// RawImport.h with the program's catalogue and widths.
#include "app/TConfiguration.h"
#include "app/TORMain.h"
#include "import/RawImport.h"
#include "model/TORTrack.h"
#include "platform/Messages.h"

#include <QFile>
#include <QFileInfo>
#include <limits>

namespace {

RawImport::Options importOptions(const TORMain &app)
{
    RawImport::Options o;
    o.findTrainType = [&app](const QString &type) { return app.FindTrainType(type); };
    const TConfiguration &cfg = Configuration();
    o.longWidth = cfg.Real(QStringLiteral("SIZE_Wagon_Long_WIDTH"));
    o.shortWidth = cfg.Real(QStringLiteral("SIZE_Wagon_Short_WIDTH"));
    o.shortSplitter = cfg.Real(QStringLiteral("TRAINSPLITTER_SHORT"));
    o.longSplitter = cfg.Real(QStringLiteral("TRAINSPLITTER_LONG"));
    return o;
}

// The whole file, or false when it cannot be read.
bool readFile(const QString &fileName, QByteArray &bytes)
{
    bytes.clear();
    if (QFileInfo(fileName).isDir())
        return false;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Read in one piece when the size is known instead of growing the buffer as it comes.
    const qint64 size = file.size();
    if (size > 0 && size < qint64(std::numeric_limits<int>::max())) {
        bytes.resize(size);
        qint64 got = 0;
        while (got < size) {
            const qint64 n = file.read(bytes.data() + got, size - got);
            if (n <= 0)
                break;
            got += n;
        }
        bytes.truncate(got);
        bytes.append(file.readAll()); // a file that grew meanwhile
    } else {
        bytes = file.readAll();
    }
    return file.error() == QFileDevice::NoError;
}

} // namespace

bool TORMain::LoadTextLines(const QString &fileName, QStringList &lines)
{
    lines.clear();
    QByteArray bytes;
    if (!readFile(fileName, bytes))
        return false;
    lines = RawImport::DecodeLines(bytes);
    return true;
}

bool TORMain::ImportRawData(const QString &fileName, std::unique_ptr<TORTrack> &importTrack,
                            QString *notice)
{
    importTrack.reset();
    if (notice)
        notice->clear();
    if (fileName.isEmpty() || !QFileInfo::exists(fileName))
        return false;
    QByteArray bytes;
    if (!readFile(fileName, bytes)) {
        Messages::Warning(QStringLiteral("Fehler beim Öffenen der Rohdaten (OR-0010)!"));
        return false;
    }
    RawImport::Result result = RawImport::ParseBytes(std::move(bytes), importOptions(*this));
    if (!result.track) {
        // The open work and the last import's lines stay as they were.
        Messages::Error(QStringLiteral("Rohdaten nicht importiert: ") + result.refusal);
        return false;
    }
    RawLines = std::move(result.lines);
    RawHeader1 = RawLines.value(0);
    RawHeader2 = RawLines.value(1);
    importTrack = std::move(result.track);

    QString text = result.Notice();
    if (!text.isEmpty()) {
        const size_t trains = importTrack->Trains.size();
        text = (trains == 1 ? QStringLiteral("1 Zug wurde importiert. ")
                            : QStringLiteral("%1 Züge wurden importiert. ").arg(trains)) +
               text;
        if (notice)
            *notice = text;
        else
            Messages::Warning(text);
    }
    return true;
}

std::unique_ptr<TORTrack> TORMain::ParseRawLines(const QStringList &lines)
{
    RawHeader1 = lines.value(0);
    RawHeader2 = lines.value(1);
    RawImport::Result result = RawImport::ParseLines(lines, importOptions(*this));
    // The parser's cursor: the track is handed to the caller, who may keep it or drop it.
    CurrentTrack = nullptr;
    return std::move(result.track);
}

bool TORMain::ReadRecord(int firstLine, const QStringList &lines, QStringList &elements)
{
    return RawImport::ReadRecord(firstLine, lines, elements);
}

int TORMain::BuildTrain(TORTrack *track, const QStringList &elements)
{
    return RawImport::BuildTrain(track, elements, importOptions(*this));
}

void TORMain::BuildObjects(TORTrain *train, const QStringList &elements)
{
    RawImport::BuildObjects(train, elements);
}

QStringList TORMain::SplitAtSemicolons(const QString &text)
{
    return RawImport::SplitAtSemicolons(text);
}

int TORMain::CountSemicolons(const QString &text) { return RawImport::CountSemicolons(text); }
