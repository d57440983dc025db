#pragma once
#include <QDateTime>
#include <QList>
#include <QPageSize>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <memory>

class QPrinter;

// What the print system tells about one printer queue.
struct TPrinterState {
    bool Reachable = true;     // the print system answered at all
    QString SystemError;       // its complaint when it did not
    bool Exists = false;
    bool Accepting = true;     // takes new jobs
    bool Stopped = false;      // holds its jobs until someone starts it again
    QString Message;           // the queue's own words, e.g. "Papierstau"
    QList<QPageSize> PageSizes;
    bool CustomSizes = false;  // takes any size between the two below
    QSizeF MinimumMm, MaximumMm;
};

// What became of a job once it was handed over.
struct TJobState {
    enum Outcome {
        Unknown, // the print system cannot tell; the printer's own answer is all there is
        Missing, // no such job: the print system did not take it
        Queued,  // waiting, printing or printed
        Held     // kept back until the printer or the job is released
    };
    Outcome State = Unknown;
    QString Message;
};

// The printers of this machine and their queues. The window asks through this interface, so that
// a test can stand in for a printer that is missing, rejects jobs, is stopped or knows only A4.
class PrintSystem {
public:
    virtual ~PrintSystem() = default;
    virtual QStringList Printers() = 0;
    virtual QString DefaultPrinter() = 0;
    virtual TPrinterState State(const QString &printer) = 0;
    // A printer set up for the queue, or nullptr when the queue is not there (a printer named
    // after a missing queue would print to the default one).
    virtual std::unique_ptr<QPrinter> NewPrinter(const QString &printer) = 0;
    // The queue a printer of NewPrinter (or changed in a printer dialog) prints to; empty when
    // it prints into a file.
    virtual QString QueueOf(const QPrinter &printer) = 0;
    // The job the printer sent last, found by its queue and document name, created at or after since.
    virtual TJobState Job(const QPrinter &printer, const QDateTime &since) = 0;

    // The print system in force: the machine's unless a test installed another. Not owned.
    static PrintSystem &Instance();
    static void SetInstance(PrintSystem *system); // nullptr restores the machine's
};

// The machine's printers as Qt lists them, with what only the spooler knows (whether a queue
// takes jobs, why it stopped, which jobs it holds) asked from CUPS when its library is there.
class SystemPrintSystem : public PrintSystem {
public:
    QStringList Printers() override;
    QString DefaultPrinter() override;
    TPrinterState State(const QString &printer) override;
    std::unique_ptr<QPrinter> NewPrinter(const QString &printer) override;
    QString QueueOf(const QPrinter &printer) override;
    TJobState Job(const QPrinter &printer, const QDateTime &since) override;
};
