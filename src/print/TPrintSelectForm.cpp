#include "print/TPrintSelectForm.h"

#include "app/TConfiguration.h"
#include "app/TORMain.h"
#include "model/TORTrack.h"
#include "platform/IniFile.h"
#include "platform/Messages.h"
#include "platform/PostScriptPrinter.h"
#include "platform/Shell.h"
#include "print/PosterCheck.h"
#include "print/TORAppRemote.h"
#include "print/TOREPS.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QDialogButtonBox>
#include <QDialog>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Shows the hourglass while a long step runs and restores the pointer however it ends.
struct BusyCursor {
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

QLabel *redLabel(const QString &text)
{
    auto *l = new QLabel(text);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, Qt::red);
    l->setPalette(p);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}
} // namespace

QString TPrintSelectForm::PdfPrinterName() { return PosterJob::PdfPrinterName(); }

TPrintSelectForm::TPrintSelectForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("PrintSelectForm"));
    setWindowTitle(QStringLiteral("Report Voreinstellungen: ") + TORMain::Instance().Version);

    auto *menuBar = new QMenuBar(this);
    QMenu *options = menuBar->addMenu(QStringLiteral("&Optionen"));
    SammelHWS1 = options->addAction(QStringLiteral("Sammel-HWS"));
    SammelHWS1->setObjectName(QStringLiteral("SammelHWS1"));
    SammelHWS1->setCheckable(true);
    AlleGleise = options->addAction(QStringLiteral("Alle Gleise drucken"));
    AlleGleise->setObjectName(QStringLiteral("AlleGleise"));
    AlleGleise->setCheckable(true);
    meEPSDruck = options->addAction(QStringLiteral("EPS Druck"));
    meEPSDruck->setObjectName(QStringLiteral("meEPSDruck"));
    meEPSDruck->setCheckable(true);
    options->addSeparator();
    IniReload = options->addAction(QStringLiteral("Ini-Datei neu laden"));
    IniReload->setObjectName(QStringLiteral("IniReload"));
    // The two modes exclude each other: the collective poster is one poster of marked tracks.
    connect(SammelHWS1, &QAction::toggled, this, [this](bool on) {
        if (on)
            AlleGleise->setChecked(false);
    });
    connect(AlleGleise, &QAction::toggled, this, [this](bool on) {
        if (on)
            SammelHWS1->setChecked(false);
    });
    connect(IniReload, &QAction::triggered, this, &TPrintSelectForm::ReloadConfiguration);

    auto *top = new QVBoxLayout(this);
    top->setMenuBar(menuBar);

    lTrack = redLabel(QString());
    lTrack->setObjectName(QStringLiteral("lTrack"));
    lCount = redLabel(QString());
    lCount->setObjectName(QStringLiteral("lCount"));
    auto *head = new QHBoxLayout;
    head->addWidget(lTrack);
    head->addStretch();
    head->addWidget(lCount);
    top->addLayout(head);

    auto *sheet = new QGroupBox(QStringLiteral("Blattgröße:"));
    auto *sheetGrid = new QGridLayout(sheet);
    eHoehe = new QLineEdit;
    eHoehe->setObjectName(QStringLiteral("eHoehe"));
    eBreite = new QLineEdit;
    eBreite->setObjectName(QStringLiteral("eBreite"));
    eMaxRows = new QLineEdit;
    eMaxRows->setObjectName(QStringLiteral("eMaxRows"));
    eMaxRows->setInputMask(QStringLiteral("99;_"));
    eMaxRows->setMaxLength(2);
    for (QLineEdit *e : {eHoehe, eBreite, eMaxRows})
        e->setMaximumWidth(80);
    auto *lHoehe = new QLabel(QStringLiteral("&Höhe:"));
    lHoehe->setBuddy(eHoehe);
    auto *lBreite = new QLabel(QStringLiteral("&Breite:"));
    lBreite->setBuddy(eBreite);
    auto *lRows = new QLabel(QStringLiteral("max. &Anzahl von Zügen pro Blatt:"));
    lRows->setBuddy(eMaxRows);
    sheetGrid->addWidget(lHoehe, 0, 0);
    sheetGrid->addWidget(eHoehe, 0, 1);
    sheetGrid->addWidget(new QLabel(QStringLiteral("mm")), 0, 2);
    sheetGrid->addWidget(lBreite, 1, 0);
    sheetGrid->addWidget(eBreite, 1, 1);
    sheetGrid->addWidget(new QLabel(QStringLiteral("mm")), 1, 2);
    sheetGrid->addWidget(lRows, 2, 0);
    sheetGrid->addWidget(eMaxRows, 2, 1);
    sheetGrid->setColumnStretch(3, 1);
    top->addWidget(sheet);

    auto *parts = new QGroupBox(QStringLiteral("Inhalt"));
    auto *partsGrid = new QGridLayout(parts);
    cbHeader = new QCheckBox(QStringLiteral("&Kopf"));
    cbHeader->setObjectName(QStringLiteral("cbHeader"));
    cbLegende = new QCheckBox(QStringLiteral("&Legende"));
    cbLegende->setObjectName(QStringLiteral("cbLegende"));
    cbDinA4 = new QCheckBox(QStringLiteral("DIN A&4 Druck"));
    cbDinA4->setObjectName(QStringLiteral("cbDinA4"));
    partsGrid->addWidget(cbHeader, 0, 0);
    partsGrid->addWidget(cbLegende, 0, 1);
    partsGrid->addWidget(cbDinA4, 0, 2);
    partsGrid->addWidget(new QLabel(QStringLiteral("Stretchfaktor Din A4 Druck")), 1, 0, 1, 3);
    TTrackStretch = new QSlider(Qt::Horizontal);
    TTrackStretch->setObjectName(QStringLiteral("TTrackStretch"));
    TTrackStretch->setRange(0, 30);
    TTrackStretch->setTickPosition(QSlider::TicksBelow);
    TTrackStretch->setTickInterval(5);
    auto *stretchRow = new QHBoxLayout;
    stretchRow->addWidget(new QLabel(QStringLiteral("-Normal-")));
    stretchRow->addWidget(TTrackStretch, 1);
    stretchRow->addWidget(new QLabel(QStringLiteral("-Max-")));
    partsGrid->addLayout(stretchRow, 2, 0, 1, 3);
    top->addWidget(parts);

    rbLanguage = new QGroupBox(QStringLiteral("Sprachauswahl"));
    rbLanguage->setObjectName(QStringLiteral("rbLanguage"));
    auto *langGrid = new QGridLayout(rbLanguage);
    languageButtons = new QButtonGroup(this);
    const QStringList languages = {QStringLiteral("Deutsch"), QStringLiteral("Deutsch/Engl"),
                                   QStringLiteral("Deutsch/Franz"), QStringLiteral("Deutsch/Engl/Franz")};
    for (int i = 0; i < languages.size(); ++i) {
        auto *rb = new QRadioButton(languages.at(i));
        languageButtons->addButton(rb, i);
        langGrid->addWidget(rb, i / 2, i % 2);
    }
    top->addWidget(rbLanguage);

    auto *printGroup = new QGroupBox(QStringLiteral("Druck"));
    auto *printGrid = new QGridLayout(printGroup);
    cbPrinter = new QComboBox;
    cbPrinter->setObjectName(QStringLiteral("cbPrinter"));
    auto *lPrinter = new QLabel(QStringLiteral("D&rucker:"));
    lPrinter->setBuddy(cbPrinter);
    btPrinterSetup = new QPushButton(QStringLiteral("Druckerau&swahl"));
    btPrinterSetup->setObjectName(QStringLiteral("btPrinterSetup"));
    btPreview = new QPushButton(QStringLiteral("&Vorschau"));
    btPreview->setObjectName(QStringLiteral("btPreview"));
    btPrint = new QPushButton(QStringLiteral("&Druck"));
    btPrint->setObjectName(QStringLiteral("btPrint"));
    btPrint->setDefault(true);
    printGrid->addWidget(lPrinter, 0, 0);
    printGrid->addWidget(cbPrinter, 0, 1, 1, 2);
    printGrid->addWidget(btPrinterSetup, 0, 3);
    printGrid->addWidget(new QLabel(QStringLiteral("(Normales Druckverfahren)")), 1, 0, 1, 2);
    printGrid->addWidget(btPreview, 1, 2);
    printGrid->addWidget(btPrint, 1, 3);
    printGrid->setColumnStretch(1, 1);
    top->addWidget(printGroup);

    gbWerbung = new QGroupBox(QStringLiteral("EPS - Werbebanner"));
    gbWerbung->setObjectName(QStringLiteral("gbWerbung"));
    auto *bannerGrid = new QGridLayout(gbWerbung);
    eWerbung = new QLineEdit;
    eWerbung->setObjectName(QStringLiteral("eWerbung"));
    auto *lWerbung = new QLabel(QStringLiteral("&Pfadangabe der Datei"));
    lWerbung->setBuddy(eWerbung);
    btWerbung = new QPushButton(QStringLiteral("..."));
    btWerbung->setObjectName(QStringLiteral("btWerbung"));
    btWerbung->setMaximumWidth(40);
    btEPSPrint = new QPushButton(QStringLiteral("&EPS - Druck"));
    btEPSPrint->setObjectName(QStringLiteral("btEPSPrint"));
    bannerGrid->addWidget(lWerbung, 0, 0, 1, 2);
    bannerGrid->addWidget(eWerbung, 1, 0, 1, 3);
    bannerGrid->addWidget(btWerbung, 1, 3);
    bannerGrid->addWidget(new QLabel(QStringLiteral("(Erzeugt PDF-Datei mit EPS-Bild)")), 2, 0, 1, 2);
    bannerGrid->addWidget(btEPSPrint, 2, 2, 1, 2);
    bannerGrid->setColumnStretch(1, 1);
    gbWerbung->setVisible(false);
    top->addWidget(gbWerbung);

    EpsTimer = new QTimer(this);
    EpsTimer->setObjectName(QStringLiteral("EpsTimer"));
    EpsTimer->setInterval(500);
    connect(EpsTimer, &QTimer::timeout, this, &TPrintSelectForm::EpsTimerTimer);

    btClose = new QPushButton(QStringLiteral("S&chließen"));
    btClose->setObjectName(QStringLiteral("btClose"));
    auto *closeRow = new QHBoxLayout;
    closeRow->addStretch();
    closeRow->addWidget(btClose);
    top->addLayout(closeRow);

    connect(cbDinA4, &QCheckBox::toggled, this, &TPrintSelectForm::dinA4Toggled);
    connect(cbHeader, &QCheckBox::toggled, this, &TPrintSelectForm::headerOrLegendToggled);
    connect(cbLegende, &QCheckBox::toggled, this, &TPrintSelectForm::headerOrLegendToggled);
    connect(TTrackStretch, &QSlider::valueChanged, this, [this](int position) { m_stretch = position * 3; });
    connect(eMaxRows, &QLineEdit::editingFinished, this, &TPrintSelectForm::maxRowsLeft);
    connect(languageButtons, &QButtonGroup::idClicked, this, [this](int id) { m_language = id; });
    connect(btPrinterSetup, &QPushButton::clicked, this, &TPrintSelectForm::ChoosePrinter);
    connect(btPreview, &QPushButton::clicked, this, &TPrintSelectForm::ShowPreview);
    connect(btPrint, &QPushButton::clicked, this, [this] {
        bool cancelled = false;
        if (RunPrint(false, &cancelled)) {
            if (!cancelled)
                Messages::Information(PosterJob::MsgPrintDone());
        }
        else {
            Messages::Error(PosterJob::MsgPrintFailed());
            reject();
        }
    });
    connect(btClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(meEPSDruck, &QAction::toggled, this, [this](bool on) {
        gbWerbung->setVisible(on);
        adjustSize();
    });
    connect(btWerbung, &QPushButton::clicked, this, &TPrintSelectForm::chooseBanner);
    connect(btEPSPrint, &QPushButton::clicked, this, &TPrintSelectForm::btEPSPrintClick);

    setTabOrder(eHoehe, eBreite);
    setTabOrder(eBreite, eMaxRows);
    setTabOrder(eMaxRows, cbHeader);
    setTabOrder(cbHeader, cbLegende);
    setTabOrder(cbLegende, cbDinA4);
    setTabOrder(cbDinA4, TTrackStretch);
    setTabOrder(TTrackStretch, languageButtons->button(0));
    setTabOrder(languageButtons->button(0), cbPrinter);
    setTabOrder(cbPrinter, btPrinterSetup);
    setTabOrder(btPrinterSetup, btPreview);
    setTabOrder(btPreview, btPrint);
    setTabOrder(btPrint, eWerbung);
    setTabOrder(eWerbung, btWerbung);
    setTabOrder(btWerbung, btEPSPrint);
    setTabOrder(btEPSPrint, btClose);
}

TPrintSelectForm::~TPrintSelectForm() { delete m_printer; }

int TPrintSelectForm::Open(TORTrack *track, const QList<TORTrack *> &tracks, const TORShowCase *showCase)
{
    {
        BusyCursor busy;
        m_track = track;
        m_tracks = tracks;
        m_showCase = showCase;
        m_updating = true;
        // Everything but the language starts from its default at every opening.
        eHoehe->setText(QStringLiteral("1380"));
        eBreite->setText(QStringLiteral("1050"));
        eHoehe->setEnabled(true);
        eBreite->setEnabled(true);
        eMaxRows->setText(QString::number(Configuration().MaxTrainsPerPrint));
        eMaxRows->setText(QStringLiteral("56"));
        m_committedRows = 56;
        cbDinA4->setChecked(false);
        cbHeader->setChecked(true);
        cbLegende->setChecked(true);
        TTrackStretch->setValue(0);
        TTrackStretch->setEnabled(false);
        m_stretch = 0;
        m_scale = 100;
        SammelHWS1->setChecked(false);
        AlleGleise->setChecked(false);
        meEPSDruck->setChecked(false);
        gbWerbung->setVisible(false);
        eWerbung->setText(track ? track->BannerFile.trimmed() : QString());
        if (QAbstractButton *b = languageButtons->button(qBound(0, m_language, 3)))
            b->setChecked(true);
        m_updating = false;

        lTrack->setText(track ? track->No : QString());
        const int trains = track ? int(track->Trains.size()) : 0;
        lCount->setText(QStringLiteral("Anzahl: %1 %2").arg(trains).arg(trains == 1 ? QStringLiteral("Zug")
                                                                                  : QStringLiteral("Züge")));
        const QString previous = cbPrinter->currentText();
        cbPrinter->clear();
        cbPrinter->addItems(installedPrinters());
        const int keep = cbPrinter->findText(previous);
        if (keep >= 0)
            cbPrinter->setCurrentIndex(keep);
        else if (!QPrinterInfo::defaultPrinterName().isEmpty())
            cbPrinter->setCurrentText(QPrinterInfo::defaultPrinterName());
        eHoehe->setFocus();
    }
    return Messages::ExecModal(this);
}

TPrintSettings TPrintSelectForm::Settings() const
{
    TPrintSettings s;
    s.HeightText = eHoehe->text();
    s.WidthText = eBreite->text();
    s.MaxRowsText = eMaxRows->text();
    s.CommittedMaxRows = m_committedRows;
    s.Header = cbHeader->isChecked();
    s.Legend = cbLegende->isChecked();
    s.DinA4 = cbDinA4->isChecked();
    s.Stretch = m_stretch;
    s.Language = m_language;
    s.Collective = SammelHWS1->isChecked();
    if (m_bannerRun)
        s.BannerFile = eWerbung->text();
    return s;
}

void TPrintSelectForm::dinA4Toggled(bool on)
{
    if (m_updating)
        return;
    if (!on) {
        setDinA4Off();
        return;
    }
    m_updating = true;
    TTrackStretch->setValue(0);
    m_stretch = 0;
    cbHeader->setChecked(false);
    cbLegende->setChecked(false);
    eHoehe->setText(QStringLiteral("210"));
    eBreite->setText(QStringLiteral("297"));
    eHoehe->setEnabled(false);
    eBreite->setEnabled(false);
    eMaxRows->setText(QStringLiteral("15"));
    TTrackStretch->setEnabled(true);
    m_updating = false;
}

void TPrintSelectForm::setDinA4Off()
{
    m_updating = true;
    cbDinA4->setChecked(false);
    eHoehe->setText(QStringLiteral("1380"));
    eBreite->setText(QStringLiteral("1050"));
    eHoehe->setEnabled(true);
    eBreite->setEnabled(true);
    eMaxRows->setText(QStringLiteral("56"));
    TTrackStretch->setEnabled(false);
    TTrackStretch->setValue(0);
    m_stretch = 0;
    m_updating = false;
}

void TPrintSelectForm::headerOrLegendToggled(bool on)
{
    if (m_updating || !on || !cbDinA4->isChecked())
        return;
    setDinA4Off();
}

void TPrintSelectForm::maxRowsLeft()
{
    bool ok = false;
    const int value = eMaxRows->text().trimmed().toInt(&ok);
    if (ok) {
        m_committedRows = value;
        return;
    }
    Messages::Warning(QStringLiteral("Keine gültige Zahl!"));
    eMaxRows->setText(QStringLiteral("0"));
}

void TPrintSelectForm::ReloadConfiguration()
{
    BusyCursor busy;
    // A reload replaces the train-type catalogue instead of adding a second copy behind the first,
    // which would hide every changed entry.
    TORMain &main = TORMain::Instance();
    if (main.Ini)
        main.Ini->Reload(); // the file as it is now on disk, not as it was read at start
    main.TrainTypes.clear();
    ReadConfiguration(Configuration());
}

QList<TORTrack *> TPrintSelectForm::printTracks() const
{
    if (SammelHWS1->isChecked())
        return PosterJob::CollectiveTracks(m_showCase, m_tracks);
    if (AlleGleise->isChecked()) {
        QList<TORTrack *> all;
        for (TORTrack *t : m_tracks)
            if (t && !t->Trains.empty())
                all << t;
        if (!all.isEmpty())
            return all;
    }
    return m_track ? QList<TORTrack *>{m_track} : QList<TORTrack *>{};
}

bool TPrintSelectForm::BuildPages(QList<TPosterPage> &pages)
{
    BusyCursor busy;
    const TPrintSettings settings = Settings();
    const QList<TORTrack *> tracks = printTracks();
    if (!settings.Collective && tracks.isEmpty())
        return false;
    const TScaleResult scale = PosterJob::ComputeScale(
        settings, tracks.isEmpty() || !tracks.first() ? 0 : int(tracks.first()->Trains.size()),
        TReportGeometry::Of(settings.Header, settings.Legend));
    m_scale = scale.Ok ? scale.Scale : 0;
    m_placement = PosterJob::EpsPlacement(Configuration(), settings, scale);
    m_placement.Scale = m_scale;
    QList<TScaleResult> pageScales;
    const bool ok = PosterJob::BuildPages(Configuration(), m_showCase, settings, tracks, pages, &pageScales);
    m_pagePlacements = PosterJob::EpsPlacements(Configuration(), settings, pageScales);
    return ok;
}

QStringList TPrintSelectForm::installedPrinters() const { return PosterJob::InstalledPrinters(); }

QPrinter *TPrintSelectForm::systemPrinter()
{
    const QString name = cbPrinter->currentText();
    if (name == PdfPrinterName() || name == PostScriptPrinter::Name())
        return nullptr;
    if (!m_printer || m_printer->printerName() != name) {
        delete m_printer;
        m_printer = new QPrinter(QPrinter::HighResolution);
        m_printer->setPrinterName(name);
    }
    return m_printer;
}

void TPrintSelectForm::ChoosePrinter()
{
    QPrinter *printer = systemPrinter();
    QPrinter pdfPrinter(QPrinter::HighResolution);
    QPrintDialog dialog(printer ? printer : &pdfPrinter, this);
    dialog.setWindowTitle(QStringLiteral("Druckerauswahl"));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    if (Messages::ExecModal(&dialog) != QDialog::Accepted)
        return;
    QPrinter *chosen = dialog.printer();
    if (chosen->outputFormat() == QPrinter::PdfFormat || chosen->printerName().isEmpty()) {
        cbPrinter->setCurrentText(PdfPrinterName());
        return;
    }
    if (cbPrinter->findText(chosen->printerName()) < 0)
        cbPrinter->addItem(chosen->printerName());
    cbPrinter->setCurrentText(chosen->printerName());
    if (chosen != m_printer) {
        delete m_printer;
        m_printer = new QPrinter(QPrinter::HighResolution);
        m_printer->setPrinterName(chosen->printerName());
    }
}

bool TPrintSelectForm::printToDevice(const QList<TPosterPage> &pages, bool *cancelled)
{
    const int tracks = printTracks().size();
    std::unique_ptr<QProgressDialog> progress;
    if (tracks > 1 && pages.size() > 1) {
        progress = std::make_unique<QProgressDialog>(QStringLiteral("Die Plakate werden gedruckt …"),
                                                     QStringLiteral("Abbrechen"), 0, int(pages.size()), this);
        progress->setWindowTitle(QStringLiteral("Druck"));
        progress->setWindowModality(Qt::WindowModal);
        progress->setMinimumDuration(0);
        progress->setValue(0);
    }
    // Whatever the user called off is no fault, but no finished print either.
    auto userCancelled = [cancelled] {
        if (cancelled)
            *cancelled = true;
        return true;
    };
    auto step = [&progress](int done, int) {
        if (!progress)
            return true;
        progress->setValue(done);
        QCoreApplication::processEvents();
        return !progress->wasCanceled();
    };

    if (QPrinter *printer = systemPrinter()) {
        printer->setFullPage(true);
        printer->setDocName(QStringLiteral("Wagenreihungsplan"));
        const bool ok = PosterJob::PaintPages(*printer, pages, step);
        if (!ok && progress && progress->wasCanceled()) {
            printer->abort();
            return userCancelled();
        }
        return ok;
    }

    if (cbPrinter->currentText() == PostScriptPrinter::Name()) {
        bool dialogCancelled = false;
        const bool ok = PostScriptPrinter::Print(
            PostScriptPrinter::Library(), [&](const QString &pdf) { return PrintPagesToPdf(pages, pdf, step); }, this,
            QString(), &dialogCancelled);
        // Cancelling the dialog for the output file ends the print without a fault.
        if (dialogCancelled || (!ok && progress && progress->wasCanceled()))
            return userCancelled();
        return ok;
    }

    MessageResponder::FileRequest req;
    req.title = QStringLiteral("PDF-Datei speichern");
    const QString pdfPath = Configuration().PDFPath;
    req.directory = pdfPath.isEmpty() ? QDir::homePath() : QFileInfo(pdfPath).absolutePath();
    req.fileName = (m_track ? m_track->No : QStringLiteral("Haltweiser")) + QStringLiteral(".pdf");
    req.filter = QStringLiteral("PDF-Datei (*.pdf)");
    req.defaultExtension = QStringLiteral("pdf");
    const QString file = Messages::SaveFile(req);
    if (file.isEmpty())
        return userCancelled();
    if (QFileInfo::exists(file)
        && !Messages::Confirm(QStringLiteral("Die Datei existiert bereits. \nMöchten Sie die Datei überschreiben?")))
        return userCancelled();
    if (PrintPagesToPdf(pages, file, step))
        return true;
    if (progress && progress->wasCanceled())
        return userCancelled();
    return false;
}

bool TPrintSelectForm::RunPrint(bool eps, bool *cancelled)
{
    try {
        QList<TPosterPage> pages;
        m_bannerRun = eps;
        const bool built = BuildPages(pages);
        m_bannerRun = false;
        if (!built)
            return false;
        if (!ConfirmFindings(PosterCheck::Check(pages))) {
            if (cancelled)
                *cancelled = true;
            return true;
        }
        if (!eps)
            return printToDevice(pages, cancelled);
        const QString name = Configuration().PostScriptPrinterName;
        if (!installedPrinters().contains(name)) {
            Messages::Error(PosterJob::MsgNoPrinterDriver());
            return false;
        }
        // The PostScript printer becomes the current printer and stays so.
        if (cbPrinter->findText(name) < 0)
            cbPrinter->addItem(name);
        cbPrinter->setCurrentText(name);
        if (!m_remote)
            m_remote = std::make_unique<TORAppRemote>();
        EpsTimer->start();
        const bool ok = printToDevice(pages, cancelled);
        m_remote.reset();
        return ok;
    } catch (...) {
        m_remote.reset();
        return false;
    }
}

void TPrintSelectForm::EpsTimerTimer()
{
    if (!m_remote) {
        EpsTimer->stop();
        return;
    }
    try {
        const QString title = m_remote->ForegroundTitle();
        if (title.contains(QLatin1String("Ausgabe")) && title.contains(QLatin1String("Datei"))
            && title.contains(QLatin1String("umleiten"))) {
            // The name is typed as written; Enter then confirms it.
            m_remote->TypeText(Configuration().PostScriptPath);
            m_remote->TypeKeys("{ENTER}");
            EpsTimer->stop();
        }
    } catch (...) {
        m_remote.reset();
    }
}

void TPrintSelectForm::chooseBanner()
{
    MessageResponder::FileRequest req;
    req.title = QStringLiteral("EPS-Datei öffnen");
    req.directory = Configuration().Picturepath;
    req.fileName = QStringLiteral("*.eps");
    req.filter = QStringLiteral("EPS-Dateien (*.eps);;Alle Dateien (*)");
    req.defaultExtension = QStringLiteral("eps");
    const QString file = Messages::OpenFile(req);
    if (!file.isEmpty())
        eWerbung->setText(file);
}

void TPrintSelectForm::btEPSPrintClick()
{
    if (eWerbung->text().trimmed().isEmpty()) {
        Messages::Error(TOREPS::MsgPathMissing());
        return;
    }
    const TConfiguration &cfg = Configuration();
    std::unique_ptr<TOREPS> eps;
    bool closeAfter = false;
    try {
        // The field as written: a name with a blank in front is not found, as typed.
        eps = std::make_unique<TOREPS>(eWerbung->text(), cfg.PostScriptPath, cfg.OutputPath, cfg.PDFPath,
                                       cfg.GhostScriptPath);
        bool cancelled = false;
        if (!RunPrint(true, &cancelled)) {
            Messages::Error(PosterJob::MsgPrintFailed());
            reject();
            return;
        }
        // A print-to-file dialog the user cancelled wrote nothing to merge.
        if (cancelled)
            return;
        eps->Placement = m_placement;
        eps->PagePlacements = m_pagePlacements;
        if (!eps->Process()) {
            Messages::Error(TOREPS::MsgFailed());
            closeAfter = true;
        }
        Messages::Information(PosterJob::MsgPrintDone());
        const QString pdf = eps->PdfFile;
        eps.reset();
        if (Messages::Confirm(PosterJob::MsgOpenEpsPdf()) && QFileInfo(pdf).isFile())
            Shell::Open(pdf);
    } catch (...) {
        eps.reset();
    }
    if (closeAfter)
        reject();
}

void TPrintSelectForm::ShowPreview()
{
    QList<TPosterPage> pages;
    if (!BuildPages(pages))
        return;
    if (!ConfirmFindings(PosterCheck::Check(pages)))
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    printer.setResolution(96);
    QPrintPreviewDialog preview(&printer, this);
    preview.setWindowTitle(QStringLiteral("Vorschau"));
    preview.resize(1000, 800);
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [&pages](QPrinter *p) { PosterJob::PaintPages(*p, pages); });
    Messages::ExecModal(&preview);
}

bool TPrintSelectForm::ConfirmFindings(const QStringList &findings)
{
    if (findings.isEmpty())
        return true;
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("PosterCheckDialog"));
    dialog.setWindowTitle(QStringLiteral("Plakatprüfung"));
    auto *layout = new QVBoxLayout(&dialog);
    auto *summary = new QLabel(PosterCheck::Summary(int(findings.size())));
    summary->setTextFormat(Qt::PlainText);
    layout->addWidget(summary);
    // Plain text: the findings quote the document's own texts.
    auto *list = new QPlainTextEdit(findings.join(QLatin1Char('\n')));
    list->setObjectName(QStringLiteral("findings"));
    list->setReadOnly(true);
    list->setLineWrapMode(QPlainTextEdit::NoWrap);
    list->setMinimumSize(720, 220);
    layout->addWidget(list);
    auto *buttons = new QDialogButtonBox;
    QPushButton *go = buttons->addButton(QStringLiteral("Trotzdem drucken"), QDialogButtonBox::AcceptRole);
    go->setObjectName(QStringLiteral("btAnyway"));
    QPushButton *stop = buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    stop->setObjectName(QStringLiteral("btCancel"));
    stop->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    return Messages::ExecModal(&dialog) == QDialog::Accepted;
}
