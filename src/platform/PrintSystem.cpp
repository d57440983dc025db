#include "platform/PrintSystem.h"

#include <QLibrary>
#include <QUrl>
#include <QPrinter>
#include <QPrinterInfo>
#include <ctime>

namespace {
PrintSystem *g_installed = nullptr;

// The few calls of the CUPS library the window needs, found at run time: a machine without CUPS
// (or another system) still prints, it only learns less about its queues.
struct Cups {
    struct Option {
        char *name;
        char *value;
    };
    struct Dest {
        char *name;
        char *instance;
        int isDefault;
        int numOptions;
        Option *options;
    };
    struct Job {
        int id;
        char *dest;
        char *title;
        char *user;
        char *format;
        int state;
        int size;
        int priority;
        time_t completedTime;
        time_t creationTime;
        time_t processingTime;
    };
    using GetDests = int (*)(Dest **);
    using FreeDests = void (*)(int, Dest *);
    using GetOption = const char *(*)(const char *, int, Option *);
    using GetJobs = int (*)(Job **, const char *, int, int);
    using FreeJobs = void (*)(int, Job *);
    using LastError = int (*)();
    using LastErrorString = const char *(*)();
    // The IPP calls for what the destination list leaves out (the state message).
    using NewRequest = void *(*)(int);
    using AddString = void *(*)(void *, int, int, const char *, const char *, const char *);
    using DoRequest = void *(*)(void *, void *, const char *);
    using FindAttribute = void *(*)(void *, const char *, int);
    using GetString = const char *(*)(void *, int, const char **);
    using Delete = void (*)(void *);

    GetDests getDests = nullptr;
    FreeDests freeDests = nullptr;
    GetOption getOption = nullptr;
    GetJobs getJobs = nullptr;
    FreeJobs freeJobs = nullptr;
    LastError lastError = nullptr;
    LastErrorString lastErrorString = nullptr;
    NewRequest newRequest = nullptr;
    AddString addString = nullptr;
    DoRequest doRequest = nullptr;
    FindAttribute findAttribute = nullptr;
    GetString getString = nullptr;
    Delete deleteIpp = nullptr;

    bool ok() const
    {
        return getDests && freeDests && getOption && getJobs && freeJobs && lastError && lastErrorString;
    }
    // An attribute of the printer's own answer, such as "printer-state-message".
    QString printerText(const QByteArray &printer, const char *attribute) const
    {
        if (!newRequest || !addString || !doRequest || !findAttribute || !getString || !deleteIpp)
            return QString();
        void *request = newRequest(0x000B); // Get-Printer-Attributes
        if (!request)
            return QString();
        const QByteArray uri = "ipp://localhost/printers/" + QUrl::toPercentEncoding(QString::fromUtf8(printer));
        addString(request, 0x01 /* operation */, 0x45 /* uri */, "printer-uri", nullptr, uri.constData());
        void *answer = doRequest(nullptr, request, "/"); // frees the request
        if (!answer)
            return QString();
        QString value;
        if (void *attr = findAttribute(answer, attribute, 0))
            value = QString::fromUtf8(getString(attr, 0, nullptr)).trimmed();
        deleteIpp(answer);
        return value;
    }
    // Errors from 0x0500 on are the server's: it is down or cannot be reached.
    bool serverFailed() const { return lastError() >= 0x0500; }

    static const Cups &Get()
    {
        static const Cups cups = [] {
            Cups c;
            QLibrary lib(QStringLiteral("cups"), 2);
            if (!lib.load())
                return c;
            c.getDests = reinterpret_cast<GetDests>(lib.resolve("cupsGetDests"));
            c.freeDests = reinterpret_cast<FreeDests>(lib.resolve("cupsFreeDests"));
            c.getOption = reinterpret_cast<GetOption>(lib.resolve("cupsGetOption"));
            c.getJobs = reinterpret_cast<GetJobs>(lib.resolve("cupsGetJobs"));
            c.freeJobs = reinterpret_cast<FreeJobs>(lib.resolve("cupsFreeJobs"));
            c.lastError = reinterpret_cast<LastError>(lib.resolve("cupsLastError"));
            c.lastErrorString = reinterpret_cast<LastErrorString>(lib.resolve("cupsLastErrorString"));
            c.newRequest = reinterpret_cast<NewRequest>(lib.resolve("ippNewRequest"));
            c.addString = reinterpret_cast<AddString>(lib.resolve("ippAddString"));
            c.doRequest = reinterpret_cast<DoRequest>(lib.resolve("cupsDoRequest"));
            c.findAttribute = reinterpret_cast<FindAttribute>(lib.resolve("ippFindAttribute"));
            c.getString = reinterpret_cast<GetString>(lib.resolve("ippGetString"));
            c.deleteIpp = reinterpret_cast<Delete>(lib.resolve("ippDelete"));
            return c;
        }();
        return cups;
    }
};

QString text(const char *s) { return s ? QString::fromUtf8(s).trimmed() : QString(); }
} // namespace

PrintSystem &PrintSystem::Instance()
{
    static SystemPrintSystem system;
    return g_installed ? *g_installed : system;
}

void PrintSystem::SetInstance(PrintSystem *system) { g_installed = system; }

QStringList SystemPrintSystem::Printers() { return QPrinterInfo::availablePrinterNames(); }

QString SystemPrintSystem::DefaultPrinter() { return QPrinterInfo::defaultPrinterName(); }

TPrinterState SystemPrintSystem::State(const QString &printer)
{
    TPrinterState s;
    const QPrinterInfo info = QPrinterInfo::printerInfo(printer);
    s.Exists = !info.isNull() && info.printerName() == printer;
    if (s.Exists) {
        s.PageSizes = info.supportedPageSizes();
        s.CustomSizes = info.supportsCustomPageSizes();
        s.MinimumMm = info.minimumPhysicalPageSize().size(QPageSize::Millimeter);
        s.MaximumMm = info.maximumPhysicalPageSize().size(QPageSize::Millimeter);
        s.Stopped = info.state() == QPrinter::Error || info.state() == QPrinter::Aborted;
    }
    const Cups &cups = Cups::Get();
    if (!cups.ok())
        return s;
    Cups::Dest *dests = nullptr;
    const int count = cups.getDests(&dests);
    if (count <= 0 && cups.serverFailed()) {
        s.Reachable = false;
        s.Exists = false;
        s.SystemError = text(cups.lastErrorString());
        return s;
    }
    const QByteArray name = printer.toUtf8();
    for (int i = 0; i < count; ++i) {
        const Cups::Dest &d = dests[i];
        if (!d.name || name != d.name || d.instance)
            continue;
        s.Exists = true;
        const QString accepting = text(cups.getOption("printer-is-accepting-jobs", d.numOptions, d.options));
        s.Accepting = accepting.isEmpty() || accepting == QLatin1String("true") || accepting == QLatin1String("1");
        // 3 idle, 4 printing, 5 stopped
        s.Stopped = text(cups.getOption("printer-state", d.numOptions, d.options)) == QLatin1String("5");
        s.Message = text(cups.getOption("printer-state-message", d.numOptions, d.options));
        break;
    }
    cups.freeDests(count, dests);
    // The list of destinations leaves the reason out; the printer itself tells it.
    if (s.Exists && s.Message.isEmpty() && (!s.Accepting || s.Stopped))
        s.Message = cups.printerText(name, "printer-state-message");
    return s;
}

std::unique_ptr<QPrinter> SystemPrintSystem::NewPrinter(const QString &printer)
{
    auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
    p->setPrinterName(printer);
    // Qt keeps the printer it had when the name is unknown; that would be the default printer.
    if (p->outputFormat() != QPrinter::NativeFormat || p->printerName() != printer)
        return nullptr;
    return p;
}

QString SystemPrintSystem::QueueOf(const QPrinter &printer)
{
    return printer.outputFormat() == QPrinter::NativeFormat ? printer.printerName() : QString();
}

TJobState SystemPrintSystem::Job(const QPrinter &printer, const QDateTime &since)
{
    TJobState job;
    const Cups &cups = Cups::Get();
    const QString queue = QueueOf(printer);
    if (!cups.ok() || queue.isEmpty())
        return job;
    Cups::Job *jobs = nullptr;
    // Every job of this user on the queue, finished ones too: a small job may be done already.
    const int count = cups.getJobs(&jobs, queue.toUtf8().constData(), 1, -1);
    // A spooler gone by now has taken nothing to print.
    if (count < 0 || (count == 0 && cups.serverFailed())) {
        job.State = TJobState::Missing;
        return job;
    }
    const QByteArray title = printer.docName().toUtf8();
    const time_t from = time_t(since.toSecsSinceEpoch()) - 2;
    const Cups::Job *found = nullptr;
    for (int i = 0; i < count; ++i)
        if (jobs[i].title && title == jobs[i].title && jobs[i].creationTime >= from
            && (!found || jobs[i].id > found->id))
            found = &jobs[i];
    job.State = TJobState::Missing;
    if (!found) {
        // A spooler that keeps no job history forgets a job as soon as it is printed: only a
        // queue that no longer takes jobs, or a spooler gone, means the job was not taken.
        cups.freeJobs(count, jobs);
        const TPrinterState now = State(queue);
        if (now.Reachable && now.Exists && now.Accepting)
            job.State = TJobState::Unknown;
        return job;
    }
    // 3 pending, 4 held, 5 processing, 6 stopped, 7 cancelled, 8 aborted, 9 completed
    switch (found->state) {
    case 4:
    case 6: job.State = TJobState::Held; break;
    case 7:
    case 8: job.State = TJobState::Missing; break;
    default: job.State = TJobState::Queued; break;
    }
    cups.freeJobs(count, jobs);
    return job;
}
