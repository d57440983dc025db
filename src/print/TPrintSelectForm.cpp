/*
 * Collects the settings for printing track posters, builds the pages, checks them and sends them
 * to a system printer, a PDF file, a PostScript file or the EPS banner run. Open resets every
 * control and runs the dialog modally. The Druck, Vorschau and EPS buttons each go through
 * BuildPages, which reads Settings and printTracks, then through ConfirmFindings on the
 * PosterCheck results, and printing then goes through printToDevice. The m_updating flag keeps the
 * toggle handlers from reacting while the code itself sets controls. The form owns m_printer and
 * keeps it, with the settings made in "Druckerauswahl", for as long as its queue stays the chosen
 * one.
 */
#include "print/TPrintSelectForm.h"

#include "app/TConfiguration.h"
#include "app/TORMain.h"
#include "model/TORTrack.h"
#include "platform/IniFile.h"
#include "platform/Messages.h"
#include "platform/PostScriptPrinter.h"
#include "platform/PrintSystem.h"
#include "platform/PrintToFileDialog.h"
#include "platform/Shell.h"
#include "print/PosterCheck.h"
#include "print/TORAppRemote.h"
#include "print/TOREPS.h"
#include "showcase/TORShowCase.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QDialogButtonBox>
#include <QDialog>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDialogButtonBox>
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
#include <QRegularExpressionValidator>
#include <QSlider>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
// Shows the hourglass while a long step runs and restores the pointer however it ends.
struct BusyCursor {
    // Qt stacks override cursors, so each set here is paired with exactly one restore in the
    // destructor; a return or an exception out of the scope restores the pointer as well.
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

// The label has no parent when it is returned; the layout it is added to reparents it to the
// dialog.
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

// The printer list, brought up to date each time it is opened: printers come and go.
class PrinterCombo : public QComboBox {
public:
    // Runs just before the list drops down; while it is empty the combo behaves as a plain
    // QComboBox. The form sets it to RefreshPrinters.
    std::function<void()> beforePopup;
    void showPopup() override
    {
        if (beforePopup)
            beforePopup();
        QComboBox::showPopup();
    }
};

// Uses the user's locale without group separators, and shows a decimal only when the value is not
// whole: 210.0 gives "210", while 297.5 gives "297,5" under a German locale.
QString sizeText(double mm)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(mm, 'f', qFuzzyCompare(mm, std::round(mm)) ? 0 : 1);
}

// Allows 1 mm on each side, so a sheet reported as 210.4 × 296.7 still counts as 210 × 297.
bool near(const QSizeF &a, const QSizeF &b) { return qAbs(a.width() - b.width()) <= 1 && qAbs(a.height() - b.height()) <= 1; }

// Whether the printer has a sheet of that size, either way round; a printer that names no sizes
// at all cannot be judged and is trusted.
bool takesSheet(const TPrinterState &state, const QSizeF &mm)
{
    // Neither named sizes nor a custom range leaves nothing to compare against.
    if (state.PageSizes.isEmpty() && !state.CustomSizes)
        return true;
    for (const QPageSize &size : state.PageSizes) {
        const QSizeF s = size.size(QPageSize::Millimeter);
        if (near(s, mm) || near(s.transposed(), mm))
            return true;
    }
    // No named size matched; without custom sizes, the sheet is refused.
    if (!state.CustomSizes)
        return false;
    // Custom range with 1 mm of slack on every bound; an empty maximum means there is no upper
    // bound. With a minimum of 100 × 100 and no maximum, 1380 × 1050 passes.
    auto within = [&](const QSizeF &s) {
        return s.width() >= state.MinimumMm.width() - 1 && s.height() >= state.MinimumMm.height() - 1
               && (state.MaximumMm.isEmpty()
                   || (s.width() <= state.MaximumMm.width() + 1 && s.height() <= state.MaximumMm.height() + 1));
    };
    // Both orientations are tried: 1380 × 1050 fits a maximum of 1100 × 1400 only when turned.
    return within(mm) || within(mm.transposed());
}

// A name fit for a file: what a file system cannot take becomes "-".
QString fileNameOf(QString name)
{
    // Covers backslash, slash, colon, asterisk, question mark, double quote, angle brackets, pipe
    // and the control characters 0–31. It is static, so it is compiled once. "Gl. 3/4" becomes
    // "Gl. 3-4".
    static const QRegularExpression bad(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]"));
    name.replace(bad, QStringLiteral("-"));
    // Trimming comes after the replacement, so a name made only of blanks ends up empty, and
    // callers treat that as having no name.
    return name.trimmed();
}
} // namespace

QString TPrintSelectForm::MsgPrinterMissing(const QString &printer)
{
    // The user messages are German and put the printer name in typographic quotes; a reason is
    // appended only when the print system gave one.
    return QStringLiteral("Der Drucker „%1“ ist nicht mehr vorhanden. Bitte einen anderen Drucker wählen.").arg(printer);
}
QString TPrintSelectForm::MsgPrinterRejects(const QString &printer, const QString &reason)
{
    return reason.isEmpty() ? QStringLiteral("Der Drucker „%1“ nimmt keine Aufträge an.").arg(printer)
                            : QStringLiteral("Der Drucker „%1“ nimmt keine Aufträge an: %2").arg(printer, reason);
}
QString TPrintSelectForm::MsgPrintSystemDown()
{
    return QStringLiteral("Das Drucksystem antwortet nicht. Es wurde nichts gedruckt.");
}
QString TPrintSelectForm::MsgJobHeld(const QString &printer, const QString &reason)
{
    // An empty reason is replaced by a general "printer stopped" sentence. The text warns against
    // printing again because the job is still waiting in the queue.
    return QStringLiteral("Auftrag angehalten: %1\nDer Auftrag wartet im Drucker „%2“ und wird gedruckt, sobald "
                          "der Drucker wieder läuft. Bitte nicht noch einmal drucken.")
        .arg(reason.isEmpty() ? QStringLiteral("Der Drucker ist angehalten.") : reason, printer);
}
QString TPrintSelectForm::MsgJobNotTaken(const QString &printer, const QString &reason)
{
    return reason.isEmpty()
               ? QStringLiteral("Der Drucker „%1“ hat den Auftrag nicht angenommen. Es wurde nichts gedruckt.").arg(printer)
               : QStringLiteral("Der Drucker „%1“ hat den Auftrag nicht angenommen: %2\nEs wurde nichts gedruckt.")
                     .arg(printer, reason);
}
QString TPrintSelectForm::MsgSheetUnknown(const QString &printer, const QSizeF &sheetMm)
{
    // Both sides go through sizeText, so whole millimetres show without decimals; the user's
    // answer decides whether the print goes ahead.
    return QStringLiteral("Der Drucker „%1“ kennt kein Format %2 × %3 mm. Trotzdem drucken (verkleinert)?")
        .arg(printer, sizeText(sheetMm.width()), sizeText(sheetMm.height()));
}

// The PDF entry in the printer list is a name only, not a queue; systemPrinter returns null for
// it.
QString TPrintSelectForm::PdfPrinterName() { return PosterJob::PdfPrinterName(); }

void TPrintSelectForm::SetChangedTracks(const QStringList &names)
{
    // The list is kept so that Open can enable the "changed only" action again later.
    m_changedTracks = names;
    if (NurGeaenderte) {
        // When no changed tracks are left, the action is switched off and unchecked. Unchecking
        // fires toggled, which refreshes the head labels.
        NurGeaenderte->setEnabled(!names.isEmpty());
        if (names.isEmpty())
            NurGeaenderte->setChecked(false);
    }
}

TPrintSelectForm::TPrintSelectForm(QWidget *parent) : QDialog(parent)
{
    // The object names make every control findable by name with findChild.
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
    NurGeaenderte = options->addAction(QStringLiteral("Nur geänderte Gleise drucken"));
    NurGeaenderte->setObjectName(QStringLiteral("NurGeaenderte"));
    NurGeaenderte->setCheckable(true);
    NurGeaenderte->setEnabled(false);
    meEPSDruck = options->addAction(QStringLiteral("EPS Druck"));
    meEPSDruck->setObjectName(QStringLiteral("meEPSDruck"));
    meEPSDruck->setCheckable(true);
    options->addSeparator();
    IniReload = options->addAction(QStringLiteral("Ini-Datei neu laden"));
    IniReload->setObjectName(QStringLiteral("IniReload"));
    // The two modes exclude each other: the collective poster is one poster of marked tracks.
    // The modes exclude each other: the collective poster is one poster of marked tracks.
    for (QAction *mode : {SammelHWS1, AlleGleise, NurGeaenderte})
        connect(mode, &QAction::toggled, this, [this, mode](bool on) {
            // Only checking clears the other modes. Unchecking leaves all three off, which means
            // the current track alone. Each cleared mode fires toggled again and comes back here
            // with on false, which only refreshes the labels.
            if (on)
                for (QAction *other : {SammelHWS1, AlleGleise, NurGeaenderte})
                    if (other != mode)
                        other->setChecked(false);
            updateHeadLabels();
        });
    connect(IniReload, &QAction::triggered, this, &TPrintSelectForm::ReloadConfiguration);

    auto *top = new QVBoxLayout(this);
    // The menu bar sits above the layout's first row instead of inside it.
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
    // Two digits at most; an emptied field is left as it is, and leaving it says so.
    eMaxRows->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\s*\\d{0,2}\\s*")), eMaxRows));
    // With the validator, the field takes 0–99. Blanks around the digits pass the pattern, but
    // they count toward the two characters.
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
    // The slider runs 0–30, and valueChanged stores three times the position, so the stretch goes
    // 0–90 in steps of 3.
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
        // The button ids equal the list index (0 = Deutsch … 3 = Deutsch/Engl/Franz) and are the
        // values m_language takes. The grid puts two buttons on each row.
        languageButtons->addButton(rb, i);
        langGrid->addWidget(rb, i / 2, i % 2);
    }
    top->addWidget(rbLanguage);

    auto *printGroup = new QGroupBox(QStringLiteral("Druck"));
    auto *printGrid = new QGridLayout(printGroup);
    auto *printerCombo = new PrinterCombo;
    // Each time the list drops down, the printers are read again, so newly added queues show
    // without reopening the dialog.
    printerCombo->beforePopup = [this] { RefreshPrinters(); };
    cbPrinter = printerCombo;
    cbPrinter->setObjectName(QStringLiteral("cbPrinter"));
    auto *lPrinter = new QLabel(QStringLiteral("D&rucker:"));
    lPrinter->setBuddy(cbPrinter);
    btPrinterSetup = new QPushButton(QStringLiteral("Druckerau&swahl"));
    btPrinterSetup->setObjectName(QStringLiteral("btPrinterSetup"));
    btPreview = new QPushButton(QStringLiteral("&Vorschau"));
    btPreview->setObjectName(QStringLiteral("btPreview"));
    btPrint = new QPushButton(QStringLiteral("&Druck"));
    btPrint->setObjectName(QStringLiteral("btPrint"));
    // The default button makes Enter start the normal print.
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
    // The banner group stays hidden until "EPS Druck" is checked in the options menu.
    gbWerbung->setVisible(false);
    top->addWidget(gbWerbung);

    EpsTimer = new QTimer(this);
    EpsTimer->setObjectName(QStringLiteral("EpsTimer"));
    // During an EPS run, the timer looks at the foreground window every 500 ms while the
    // print-to-file dialog is awaited.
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
    // Qt emits editingFinished on Enter or loss of focus, and only when the validator accepts the
    // text. Because the pattern accepts an empty field, an emptied field reaches maxRowsLeft.
    connect(eMaxRows, &QLineEdit::editingFinished, this, &TPrintSelectForm::maxRowsLeft);
    // idClicked fires only on user clicks, so the setChecked in Open does not overwrite
    // m_language.
    connect(languageButtons, &QButtonGroup::idClicked, this, [this](int id) { m_language = id; });
    connect(btPrinterSetup, &QPushButton::clicked, this, &TPrintSelectForm::ChoosePrinter);
    connect(btPreview, &QPushButton::clicked, this, &TPrintSelectForm::ShowPreview);
    connect(btPrint, &QPushButton::clicked, this, &TPrintSelectForm::printClicked);
    connect(btClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(meEPSDruck, &QAction::toggled, this, [this](bool on) {
        gbWerbung->setVisible(on);
        // The window grows or shrinks to fit the banner group as it appears or disappears.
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
    // Only the first language button joins the tab chain.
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

// Only m_printer is held as a raw pointer; the widgets, timer and button group are children of the
// dialog.
TPrintSelectForm::~TPrintSelectForm() { delete m_printer; }

int TPrintSelectForm::Open(TORTrack *track, const QList<TORTrack *> &tracks, const TORShowCase *showCase)
{
    {
        // The busy cursor lives only in this block, so it is restored before the modal loop
        // starts.
        BusyCursor busy;
        m_track = track;
        m_tracks = tracks;
        m_showCase = showCase;
        // Set while the defaults are written, so dinA4Toggled and headerOrLegendToggled ignore the
        // signals these resets cause.
        m_updating = true;
        // Everything but the language starts from its default at every opening.
        eHoehe->setText(QStringLiteral("1380"));
        eBreite->setText(QStringLiteral("1050"));
        eHoehe->setEnabled(true);
        eBreite->setEnabled(true);
        eMaxRows->setText(QString::number(Configuration().MaxTrainsPerPrint));
        eMaxRows->setText(QStringLiteral("56"));
        // setText does not emit editingFinished, so the committed row count has to be set directly
        // to match the field.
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
        NurGeaenderte->setChecked(false);
        NurGeaenderte->setEnabled(!m_changedTracks.isEmpty());
        meEPSDruck->setChecked(false);
        gbWerbung->setVisible(false);
        // The banner path starts from the track's own banner file; with no track it is empty.
        eWerbung->setText(track ? track->BannerFile.trimmed() : QString());
        // qBound keeps the stored language on one of the four buttons: 7 selects button 3, and -1
        // selects button 0.
        if (QAbstractButton *b = languageButtons->button(qBound(0, m_language, 3)))
            b->setChecked(true);
        m_updating = false;

        updateHeadLabels();
        // The combo is empty only before the first opening, so the system default printer is
        // preselected only then, and a later choice survives reopening.
        const bool first = cbPrinter->count() == 0;
        RefreshPrinters();
        const QString standard = PrintSystem::Instance().DefaultPrinter();
        if (first && !standard.isEmpty() && cbPrinter->findText(standard) >= 0)
            cbPrinter->setCurrentText(standard);
        eHoehe->setFocus();
    }
    // The result of the modal run is returned to the caller.
    return Messages::ExecModal(this);
}

void TPrintSelectForm::RefreshPrinters()
{
    const QString current = cbPrinter->currentText();
    QStringList names = installedPrinters();
    // A chosen printer that has vanished from the system stays in the list, appended at the end,
    // so printerReady can still report it by name.
    if (!current.isEmpty() && !names.contains(current))
        names << current;
    QStringList shown;
    for (int i = 0; i < cbPrinter->count(); ++i)
        shown << cbPrinter->itemText(i);
    // The list is rebuilt only when its content differs, so an open selection is not disturbed for
    // nothing.
    if (shown == names)
        return;
    // Blocking signals keeps clear and addItems from firing currentIndexChanged for the
    // intermediate states.
    const QSignalBlocker block(cbPrinter);
    cbPrinter->clear();
    cbPrinter->addItems(names);
    // An empty current text gives -1, and qMax turns that into the first entry.
    cbPrinter->setCurrentIndex(qMax(0, cbPrinter->findText(current)));
}

void TPrintSelectForm::updateHeadLabels()
{
    // The head shows what a print would put out: one track, all of them, or the collective poster.
    auto trainWord = [](int n) { return n == 1 ? QStringLiteral("Zug") : QStringLiteral("Züge"); };
    if (SammelHWS1->isChecked() || AlleGleise->isChecked() || NurGeaenderte->isChecked()) {
        const QList<TORTrack *> tracks = printTracks();
        int trains = 0;
        // In the modes that cover several tracks, the count is the sum of trains over all tracks
        // printTracks returns.
        for (const TORTrack *t : tracks)
            trains += int(t->Trains.size());
        if (SammelHWS1->isChecked())
            lTrack->setText(tracks.isEmpty() ? QStringLiteral("Sammel-HWS: keine Gleise ausgewählt")
                                             : QStringLiteral("Sammel-HWS: %1").arg(tracks.size()));
        else if (NurGeaenderte->isChecked())
            lTrack->setText(QStringLiteral("Geänderte Gleise: %1").arg(tracks.size()));
        else
            lTrack->setText(QStringLiteral("Alle Gleise: %1").arg(tracks.size()));
        QStringList names;
        for (const TORTrack *t : tracks)
            names << t->No;
        // The tooltip lists the track numbers the mode covers, separated by commas.
        lTrack->setToolTip(names.join(QStringLiteral(", ")));
        lCount->setText(QStringLiteral("Anzahl: %1 %2").arg(trains).arg(trainWord(trains)));
        return;
    }
    lTrack->setToolTip(QString());
    lTrack->setText(m_track ? m_track->No : QString());
    // With no track, the head shows an empty name and "Anzahl: 0 Züge".
    const int trains = m_track ? int(m_track->Trains.size()) : 0;
    lCount->setText(QStringLiteral("Anzahl: %1 %2").arg(trains).arg(trainWord(trains)));
}

QString TPrintSelectForm::JobName() const
{
    // The track numbers come from printTracks, so the job name follows the same mode as the print.
    QStringList names;
    for (const TORTrack *t : printTracks())
        names << t->No.trimmed();
    const QString station = m_showCase ? m_showCase->StationName.trimmed() : QString();
    QString name = QStringLiteral("Wagenreihungsplan");
    if (!station.isEmpty())
        name += QLatin1Char(' ') + station;
    // Station "Hbf" with tracks "1" and "2" gives "Wagenreihungsplan Hbf - 1, 2".
    if (!names.isEmpty())
        name += QStringLiteral(" - ") + names.join(QStringLiteral(", "));
    // Queues show a line, not a page.
    if (name.size() > 120)
        name = name.left(119) + QChar(0x2026);
    return name;
}

TPrintSettings TPrintSelectForm::Settings() const
{
    // The text fields are passed on raw; parsing them is left to PosterJob.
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
    // m_bannerRun is true only while RunPrint builds pages for the EPS run, so preview and normal
    // print never carry a banner file.
    if (m_bannerRun)
        s.BannerFile = eWerbung->text();
    return s;
}

void TPrintSelectForm::dinA4Toggled(bool on)
{
    // Signals caused by the code's own resets are ignored.
    if (m_updating)
        return;
    if (!on) {
        setDinA4Off();
        return;
    }
    m_updating = true;
    // Header and legend are remembered so that setDinA4Off can give them back.
    m_headerBeforeDinA4 = cbHeader->isChecked();
    m_legendBeforeDinA4 = cbLegende->isChecked();
    TTrackStretch->setValue(0);
    m_stretch = 0;
    cbHeader->setChecked(false);
    cbLegende->setChecked(false);
    // The A4 proof is landscape 210 × 297 mm with at most 15 trains per sheet. The size fields are
    // locked and only the stretch slider is free.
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
    // Guards the setChecked calls below: unchecking the A4 box would re-enter dinA4Toggled, and
    // restoring header or legend would re-enter headerOrLegendToggled.
    m_updating = true;
    // When called from dinA4Toggled the box is already unchecked, and this emits nothing.
    cbDinA4->setChecked(false);
    eHoehe->setText(QStringLiteral("1380"));
    eBreite->setText(QStringLiteral("1050"));
    eHoehe->setEnabled(true);
    eBreite->setEnabled(true);
    // Restores the poster defaults that Open also uses: 1380 × 1050 mm and 56 trains.
    eMaxRows->setText(QStringLiteral("56"));
    TTrackStretch->setEnabled(false);
    TTrackStretch->setValue(0);
    m_stretch = 0;
    // The poster gets back the header and legend the proof took away.
    if (m_headerBeforeDinA4)
        cbHeader->setChecked(true);
    if (m_legendBeforeDinA4)
        cbLegende->setChecked(true);
    m_updating = false;
}

void TPrintSelectForm::headerOrLegendToggled(bool on)
{
    // Only checking header or legend while the A4 proof is on matters. The proof prints without
    // both, so asking for either leaves the proof; unchecking is ignored.
    if (m_updating || !on || !cbDinA4->isChecked())
        return;
    setDinA4Off();
}

void TPrintSelectForm::maxRowsLeft()
{
    bool ok = false;
    // Blanks around the digits are allowed by the validator, so they are trimmed before parsing: "
    // 12" commits 12.
    const int value = eMaxRows->text().trimmed().toInt(&ok);
    if (ok) {
        m_committedRows = value;
        return;
    }
    // An empty field fails to parse; the warning is shown and the field is set to "0", while the
    // committed value stays what it was.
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
    // The catalogue is emptied before it is read again, so each entry appears once.
    main.TrainTypes.clear();
    // Reads the settings again into the shared configuration after the ini file has been
    // refreshed.
    ReadConfiguration(Configuration());
}

QList<TORTrack *> TPrintSelectForm::printTracks() const
{
    // Priority is collective first, then changed, then all, then the single track.
    if (SammelHWS1->isChecked())
        return PosterJob::CollectiveTracks(m_showCase, m_tracks);
    if (NurGeaenderte->isChecked()) {
        QList<TORTrack *> changed;
        // Null tracks and tracks without trains are skipped. "Changed only" with no match gives an
        // empty list and does not fall back to the single track.
        for (TORTrack *t : m_tracks)
            if (t && !t->Trains.empty() && m_changedTracks.contains(t->No))
                changed << t;
        return changed;
    }
    if (AlleGleise->isChecked()) {
        QList<TORTrack *> all;
        for (TORTrack *t : m_tracks)
            if (t && !t->Trains.empty())
                all << t;
        // "All tracks" where no track has trains falls back to the current track.
        if (!all.isEmpty())
            return all;
    }
    // No current track gives an empty list, which BuildPages refuses unless the collective mode is
    // on.
    return m_track ? QList<TORTrack *>{m_track} : QList<TORTrack *>{};
}

bool TPrintSelectForm::BuildPages(QList<TPosterPage> &pages)
{
    BusyCursor busy;
    const TPrintSettings settings = Settings();
    const QList<TORTrack *> tracks = printTracks();
    // The collective poster may be built even without tracks; every other mode needs at least one.
    if (!settings.Collective && tracks.isEmpty())
        return false;
    // The scale is computed from the first track's train count; a missing or null first track
    // counts as 0 trains.
    const TScaleResult scale = PosterJob::ComputeScale(
        settings, tracks.isEmpty() || !tracks.first() ? 0 : int(tracks.first()->Trains.size()),
        TReportGeometry::Of(settings.Header, settings.Legend));
    // A failed scale is stored as 0.
    m_scale = scale.Ok ? scale.Scale : 0;
    m_placement = PosterJob::EpsPlacement(Configuration(), settings, scale);
    // The placement carries the scale kept in the form, so both agree.
    m_placement.Scale = m_scale;
    QList<TScaleResult> pageScales;
    // Per-page scales come back alongside the pages and give the per-page EPS placements that
    // btEPSPrintClick hands on after the print.
    const bool ok = PosterJob::BuildPages(Configuration(), m_showCase, settings, tracks, pages, &pageScales);
    m_pagePlacements = PosterJob::EpsPlacements(Configuration(), settings, pageScales);
    return ok;
}

QStringList TPrintSelectForm::installedPrinters() const { return PosterJob::InstalledPrinters(); }

QPrinter *TPrintSelectForm::systemPrinter()
{
    const QString name = cbPrinter->currentText();
    // The PDF and PostScript entries are not system queues, so no QPrinter is made for them.
    if (name == PdfPrinterName() || name == PostScriptPrinter::Name())
        return nullptr;
    PrintSystem &system = PrintSystem::Instance();
    // The printer set up in "Druckerauswahl" is kept with all its settings while it is the chosen one.
    if (!m_printer || system.QueueOf(*m_printer) != name) {
        // A printer for another queue is replaced; the new one is taken out of its unique_ptr and
        // owned by the form until the next replacement or destruction.
        delete m_printer;
        m_printer = system.NewPrinter(name).release();
    }
    return m_printer;
}

void TPrintSelectForm::ChoosePrinter()
{
    // The list is refreshed first, so systemPrinter sees the current system queues.
    RefreshPrinters();
    QPrinter *printer = systemPrinter();
    std::unique_ptr<QPrinter> filePrinter;
    if (!printer) {
        // The dialog opens on the window's printer; with the PDF printer chosen, on printing into a file.
        filePrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
        filePrinter->setOutputFormat(QPrinter::PdfFormat);
        printer = filePrinter.get();
    }
    QPrintDialog dialog(printer, this);
    dialog.setWindowTitle(QStringLiteral("Druckerauswahl"));
    // Page ranges are not offered; every page of the poster is printed.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    // The dialog only chooses; printing is "Druck".
    if (auto *buttons = dialog.findChild<QDialogButtonBox *>())
        if (QPushButton *ok = buttons->button(QDialogButtonBox::Ok))
            ok->setText(QStringLiteral("Ü&bernehmen"));
    if (Messages::ExecModal(&dialog) != QDialog::Accepted)
        return;
    // An empty queue means the dialog was set to print into a file, and that maps to the PDF
    // entry.
    const QString queue = PrintSystem::Instance().QueueOf(*printer);
    if (queue.isEmpty()) {
        cbPrinter->setCurrentText(PdfPrinterName());
        return;
    }
    // The dialog's printer itself is kept, with every setting made there (copies, duplex, ...).
    if (filePrinter) {
        delete m_printer;
        m_printer = filePrinter.release();
    }
    // A queue missing from the list is added, so setCurrentText can select it.
    if (cbPrinter->findText(queue) < 0)
        cbPrinter->addItem(queue);
    cbPrinter->setCurrentText(queue);
}

bool TPrintSelectForm::printerReady(const QString &name, const QList<TPosterPage> &pages)
{
    PrintSystem &system = PrintSystem::Instance();
    // The checks run in order: whether the print system answers, whether the printer exists,
    // whether it takes jobs, and whether it has the sheet sizes. The first failure stops the
    // print.
    const TPrinterState state = system.State(name);
    if (!state.Reachable) {
        // The system's own words are English and technical; they go to the log, not to the user.
        qWarning("Drucksystem: %s", qPrintable(state.SystemError));
        Messages::Error(MsgPrintSystemDown());
        return false;
    }
    // The printer must exist both in the system's state and in its current printer list. The
    // refresh then brings the combo up to date.
    if (!state.Exists || !system.Printers().contains(name)) {
        Messages::Error(MsgPrinterMissing(name));
        RefreshPrinters();
        return false;
    }
    if (!state.Accepting) {
        Messages::Error(MsgPrinterRejects(name, state.Message));
        return false;
    }
    QList<QSizeF> asked;
    for (const TPosterPage &page : pages) {
        const QSizeF sheet = page.sizeMm;
        // Each unknown sheet size is asked about once: ten 1380 × 1050 pages the printer lacks
        // raise one question. Declining any question stops the print.
        if (takesSheet(state, sheet) || asked.contains(sheet))
            continue;
        asked << sheet;
        if (!Messages::Confirm(MsgSheetUnknown(name, sheet)))
            return false;
    }
    return true;
}

bool TPrintSelectForm::reportJob(QPrinter &printer, const QDateTime &started, bool *told)
{
    PrintSystem &system = PrintSystem::Instance();
    const QString name = system.QueueOf(printer);
    // The spooler is asked about the job sent since started, which is the time printToDevice took
    // just before painting.
    const TJobState job = system.Job(printer, started);
    // A missing job means the printer did not take it. The printer's own message is preferred over
    // the job's.
    if (job.State == TJobState::Missing) {
        const TPrinterState state = system.State(name);
        Messages::Error(MsgJobNotTaken(name, !state.Message.isEmpty() ? state.Message : job.Message));
        *told = true;
        return true;
    }
    // A held job, or a queued one on a stopped printer, still prints later, so it gets a warning,
    // not an error.
    if (job.State == TJobState::Held || (job.State == TJobState::Queued && system.State(name).Stopped)) {
        const QString reason = job.Message.isEmpty() ? system.State(name).Message : job.Message;
        Messages::Warning(MsgJobHeld(name, reason));
        *told = true;
        return true;
    }
    // Without the spooler's word, the printer's own is all there is.
    return printer.printerState() != QPrinter::Error;
}

bool TPrintSelectForm::printToDevice(const QList<TPosterPage> &pages, bool *cancelled)
{
    // Whatever the user called off is no fault, but no finished print either; the same holds for
    // a print refused with its reason already told.
    auto userCancelled = [cancelled] {
        if (cancelled)
            *cancelled = true;
        return true;
    };

    const QString chosen = cbPrinter->currentText();
    QString target;
    // The output file is asked for before anything else is shown: a progress box would cover the
    // dialog and take its input.
    if (chosen == PostScriptPrinter::Name()) {
        PrintToFileDialog dialog(this);
        // A dialog cancelled or left without a file name counts as called off.
        target = Messages::ExecModal(&dialog) == QDialog::Accepted ? dialog.FileName() : QString();
        if (target.isEmpty())
            return userCancelled();
    } else if (chosen == PdfPrinterName()) {
        MessageResponder::FileRequest req;
        req.title = QStringLiteral("PDF-Datei speichern");
        const QString pdfPath = Configuration().PDFPath;
        // Saving starts in the folder of the configured PDF path, or in the home folder when none
        // is set.
        req.directory = pdfPath.isEmpty() ? QDir::homePath() : QFileInfo(pdfPath).absolutePath();
        // Several tracks are the station's poster; one track is named after itself.
        const QString station = m_showCase ? fileNameOf(m_showCase->StationName) : QString();
        // Several posters means the collective mode, or the all/changed modes with more than one
        // track.
        const bool several = SammelHWS1->isChecked()
                             || ((AlleGleise->isChecked() || NurGeaenderte->isChecked()) && printTracks().size() > 1);
        // Collective with station "Köln Hbf" gives "Köln Hbf.pdf", a single track "3" gives
        // "3.pdf", and neither gives "Haltweiser.pdf".
        QString base = several && !station.isEmpty() ? station : m_track ? fileNameOf(m_track->No) : QString();
        if (base.isEmpty())
            base = QStringLiteral("Haltweiser");
        req.fileName = base + QStringLiteral(".pdf");
        req.filter = QStringLiteral("PDF-Datei (*.pdf)");
        req.defaultExtension = QStringLiteral("pdf");
        target = Messages::SaveFile(req);
        if (target.isEmpty())
            return userCancelled();
        // Overwriting an existing file needs a second confirmation; declining counts as called
        // off.
        if (QFileInfo::exists(target)
            && !Messages::Confirm(QStringLiteral("Die Datei existiert bereits. \nMöchten Sie die Datei überschreiben?")))
            return userCancelled();
    } else if (!printerReady(chosen, pages)) {
        return userCancelled();
    }

    const int tracks = printTracks().size();
    std::unique_ptr<QProgressDialog> progress;
    // A progress box is shown only when several tracks make several pages.
    if (tracks > 1 && pages.size() > 1) {
        progress = std::make_unique<QProgressDialog>(QStringLiteral("Die Plakate werden gedruckt …"),
                                                     QStringLiteral("Abbrechen"), 0, int(pages.size()), this);
        progress->setWindowTitle(QStringLiteral("Druck"));
        progress->setWindowModality(Qt::WindowModal);
        progress->setMinimumDuration(0);
        progress->setValue(0);
    }
    // Returns false to stop painting. Without a progress box it always goes on. processEvents lets
    // a click on Abbrechen register between pages.
    auto step = [&progress](int done, int) {
        if (!progress)
            return true;
        progress->setValue(done);
        QCoreApplication::processEvents();
        return !progress->wasCanceled();
    };

    if (chosen == PostScriptPrinter::Name()) {
        bool dialogCancelled = false;
        // The pages are rendered to a PDF through the callback, and the library turns that into
        // the PostScript target. dialogCancelled reports a dialog the user closed.
        const bool ok = PostScriptPrinter::Print(
            PostScriptPrinter::Library(), [&](const QString &pdf) { return PrintPagesToPdf(pages, pdf, step); }, this,
            target, &dialogCancelled);
        // A failure after Abbrechen in the progress box counts as cancelled, not failed.
        if (dialogCancelled || (!ok && progress && progress->wasCanceled()))
            return userCancelled();
        return ok;
    }

    if (chosen == PdfPrinterName()) {
        if (PrintPagesToPdf(pages, target, step))
            return true;
        if (progress && progress->wasCanceled())
            return userCancelled();
        return false;
    }

    QPrinter *printer = systemPrinter();
    if (!printer) {
        Messages::Error(MsgPrinterMissing(chosen));
        return userCancelled();
    }
    // Full-page mode puts the page origin at the sheet edge, not at the printable margin.
    printer->setFullPage(true);
    // The job name is what the printer queue shows.
    printer->setDocName(JobName());
    const QDateTime started = QDateTime::currentDateTime();
    const bool ok = PosterJob::PaintPages(*printer, pages, step);
    // An aborted job is dropped from the spooler instead of printing a partial poster.
    if (!ok && progress && progress->wasCanceled()) {
        printer->abort();
        return userCancelled();
    }
    // The progress box is closed before reportJob, so its messages are not hidden behind it.
    progress.reset();
    if (!ok)
        return false;
    bool told = false;
    const bool done = reportJob(*printer, started, &told);
    if (told)
        return userCancelled();
    return done;
}

bool TPrintSelectForm::RunPrint(bool eps, bool *cancelled)
{
    // False means failure, and the caller reports it and closes the form. True means done, or
    // called off when *cancelled is set.
    try {
        QList<TPosterPage> pages;
        // The banner flag is up only while the pages are built, so Settings includes the banner
        // file for that build alone.
        m_bannerRun = eps;
        const bool built = BuildPages(pages);
        m_bannerRun = false;
        if (!built)
            return false;
        // Declining the poster findings counts as called off.
        if (!ConfirmFindings(PosterCheck::Check(pages))) {
            if (cancelled)
                *cancelled = true;
            return true;
        }
        if (!eps)
            return printToDevice(pages, cancelled);
        // The EPS run needs the configured PostScript printer among the installed printers.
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
        // The timer fires during the modal loops inside printToDevice and answers the
        // redirect-output dialog there.
        EpsTimer->start();
        const bool ok = printToDevice(pages, cancelled);
        // With the remote gone, the next timer tick stops the timer.
        m_remote.reset();
        return ok;
    } catch (...) {
        // Any exception ends as a failure, with the remote released.
        m_remote.reset();
        return false;
    }
}

void TPrintSelectForm::EpsTimerTimer()
{
    // Without a remote there is nothing to drive, so the timer stops itself.
    if (!m_remote) {
        EpsTimer->stop();
        return;
    }
    try {
        const QString title = m_remote->ForegroundTitle();
        // The window counts as the redirect-output dialog when its title has all three words.
        if (title.contains(QLatin1String("Ausgabe")) && title.contains(QLatin1String("Datei"))
            && title.contains(QLatin1String("umleiten"))) {
            // The name is typed as written; Enter then confirms it.
            m_remote->TypeText(m_epsPostScriptFile.isEmpty() ? Configuration().PostScriptPath : m_epsPostScriptFile);
            m_remote->TypeKeys("{ENTER}");
            EpsTimer->stop();
        }
    } catch (...) {
        // An exception drops the remote; the next tick then stops the timer.
        m_remote.reset();
    }
}

void TPrintSelectForm::chooseBanner()
{
    // The open dialog starts in the configured picture folder, filtered to EPS files.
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
    // Without a banner path nothing is started.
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
        // The files in between live in this print's own folder; their name is what gets typed.
        if (!eps->Prepare()) {
            Messages::Error(TOREPS::MsgFailed());
            reject();
            return;
        }
        m_epsPostScriptFile = eps->PostScriptFile;
        bool cancelled = false;
        // The EPS run prints through RunPrint, which selects the PostScript printer and drives its
        // file dialog.
        if (!RunPrint(true, &cancelled)) {
            Messages::Error(PosterJob::MsgPrintFailed());
            reject();
            return;
        }
        // A print-to-file dialog the user cancelled wrote nothing to merge.
        if (cancelled)
            return;
        // The placements were set by BuildPages during RunPrint and tell the merge where the
        // banner goes on each page.
        eps->Placement = m_placement;
        eps->PagePlacements = m_pagePlacements;
        if (!eps->Process()) {
            Messages::Error(TOREPS::MsgFailed());
            closeAfter = true;
        }
        Messages::Information(PosterJob::MsgPrintDone());
        // The PDF path is copied before the object is released.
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
    // The preview builds and checks pages exactly as a print does.
    QList<TPosterPage> pages;
    if (!BuildPages(pages))
        return;
    if (!ConfirmFindings(PosterCheck::Check(pages)))
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    // The printer is made high resolution and then set to 96 dpi, so the preview paints at screen
    // resolution.
    printer.setResolution(96);
    QPrintPreviewDialog preview(&printer, this);
    preview.setWindowTitle(QStringLiteral("Vorschau"));
    preview.resize(1000, 800);
    // Pages are captured by reference; they stay valid because the preview runs modally inside
    // this method and repaints on each paintRequested.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [&pages](QPrinter *p) { PosterJob::PaintPages(*p, pages); });
    // The preview's own printer is the system's default with no job name: its print button prints
    // as "Druck" does, on the window's printer, and its page set-up has nothing to set.
    bool printAfter = false;
    for (QAction *action : PreviewPrintActions(&preview)) {
        // Page setup is hidden.
        if (action->text() == QCoreApplication::translate("QPrintPreviewDialog", "Page setup")) {
            action->setVisible(false);
            continue;
        }
        // The print action loses its own connection to the preview and now only closes it.
        // printClicked then runs after the modal loop ends, on the form's chosen printer.
        action->disconnect(&preview);
        connect(action, &QAction::triggered, &preview, [&] {
            printAfter = true;
            preview.accept();
        });
    }
    Messages::ExecModal(&preview);
    if (printAfter)
        printClicked();
}

QList<QAction *> TPrintSelectForm::PreviewPrintActions(QDialog *preview)
{
    QList<QAction *> found;
    // Uses the same translation context Qt uses for these actions, so the texts match under a
    // translated Qt as well.
    const QString print = QCoreApplication::translate("QPrintPreviewDialog", "Print");
    const QString setup = QCoreApplication::translate("QPrintPreviewDialog", "Page setup");
    for (QToolBar *bar : preview->findChildren<QToolBar *>())
        for (QAction *action : bar->actions())
            if (action->text() == print || action->text() == setup)
                found << action;
    return found;
}

void TPrintSelectForm::printClicked()
{
    bool cancelled = false;
    // Called off stays silent; success gets a message.
    if (RunPrint(false, &cancelled)) {
        if (!cancelled)
            Messages::Information(PosterJob::MsgPrintDone());
    } else {
        // A failed print is reported and closes the form.
        Messages::Error(PosterJob::MsgPrintFailed());
        reject();
    }
}

bool TPrintSelectForm::ConfirmFindings(const QStringList &findings)
{
    // No findings lets the print go on without a dialog.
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
    // Cancel is the default, so Enter does not print a poster with findings.
    stop->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    return Messages::ExecModal(&dialog) == QDialog::Accepted;
}
