#pragma once
#include "print/PosterJob.h"

#include <QDialog>
#include <QList>
#include <memory>

class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateTime;
class QSizeF;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;
class QSlider;
class QTimer;
class TORAppRemote;
class TOREPS;
class TORShowCase;
class TORTrack;
struct TConfiguration;

// The print options window: sheet size, trains per sheet, languages, header and legend, the DIN A4
// proof, the collective poster and the EPS banner; computes the scale and prints the posters of
// the active track.
class TPrintSelectForm : public QDialog {
    Q_OBJECT
public:
    // The tracks the last raw data update changed; "Nur geänderte Gleise drucken" prints them.
    void SetChangedTracks(const QStringList &names);
    explicit TPrintSelectForm(QWidget *parent = nullptr);
    ~TPrintSelectForm() override;

    // Name of the program's own printer, which writes a PDF file.
    static QString PdfPrinterName();

    // Resets the options for a print of the track (its name from the active page) and shows the
    // window modally. tracks: the document's tracks (for the collective poster).
    int Open(TORTrack *track, const QList<TORTrack *> &tracks, const TORShowCase *showCase);

    // The options as the controls hold them now.
    TPrintSettings Settings() const;
    double ComputedScale() const { return m_scale; }
    int CommittedMaxRows() const { return m_committedRows; }

    // The print run of "Druck": false when it could not be started (the window then closes).
    // In EPS mode it prints to the PostScript printer named in the configuration and answers
    // the printer's print-to-file dialog meanwhile; cancelled (if given) tells a dialog the user
    // cancelled from a failure.
    bool RunPrint(bool eps = false, bool *cancelled = nullptr);
    // "EPS - Druck": the EPS print with banner merge and PDF conversion.
    void btEPSPrintClick();
    // One tick of EpsTimer: types the PostScript file name into the print-to-file dialog once it
    // is in front.
    void EpsTimerTimer();
    // Lays out the pages the print would send; false (with the messages shown) when it cannot.
    bool BuildPages(QList<TPosterPage> &pages);
    void ShowPreview();
    // Lists what the poster check found and asks whether to go on ("Trotzdem drucken") or stop
    // ("Abbrechen"); true without asking when nothing was found.
    static bool ConfirmFindings(const QStringList &findings);
    void ChoosePrinter();
    void ReloadConfiguration();
    // The printer list as the print system has it now; the chosen printer stays chosen even when
    // it is gone, so that the print tells so instead of using another one.
    void RefreshPrinters();
    // The preview's own print and page set-up buttons.
    static QList<QAction *> PreviewPrintActions(QDialog *preview);
    // The name print jobs get: the station and the tracks printed.
    QString JobName() const;

    // What the user is told about the system's printers.
    static QString MsgPrinterMissing(const QString &printer);
    static QString MsgPrinterRejects(const QString &printer, const QString &reason);
    static QString MsgPrintSystemDown();
    static QString MsgJobHeld(const QString &printer, const QString &reason);
    static QString MsgJobNotTaken(const QString &printer, const QString &reason);
    static QString MsgSheetUnknown(const QString &printer, const QSizeF &sheetMm);

    // Controls, under the names the program's documentation uses.
    QLineEdit *eHoehe = nullptr;
    QLineEdit *eBreite = nullptr;
    QLineEdit *eMaxRows = nullptr;
    QCheckBox *cbHeader = nullptr;
    QCheckBox *cbLegende = nullptr;
    QCheckBox *cbDinA4 = nullptr;
    QSlider *TTrackStretch = nullptr;
    QGroupBox *rbLanguage = nullptr;
    QButtonGroup *languageButtons = nullptr;
    QAction *SammelHWS1 = nullptr;
    QAction *AlleGleise = nullptr;
    QAction *NurGeaenderte = nullptr; // only the tracks the last raw data update changed
    QStringList m_changedTracks;
    QAction *IniReload = nullptr;
    QLabel *lTrack = nullptr;
    QLabel *lCount = nullptr;
    QComboBox *cbPrinter = nullptr;
    QPushButton *btPrinterSetup = nullptr;
    QPushButton *btPreview = nullptr;
    QPushButton *btPrint = nullptr;
    QPushButton *btClose = nullptr;
    QAction *meEPSDruck = nullptr;
    QGroupBox *gbWerbung = nullptr;
    QLineEdit *eWerbung = nullptr;
    QPushButton *btWerbung = nullptr;
    QPushButton *btEPSPrint = nullptr;
    QTimer *EpsTimer = nullptr;
    TORAppRemote *Remote() const { return m_remote.get(); }
    // The PostScript file of the running (or last) EPS print, in that print's own folder.
    QString EpsPostScriptFile() const { return m_epsPostScriptFile; }

private:
    void chooseBanner();
    void printClicked();
    void updateHeadLabels();
    bool printerReady(const QString &name, const QList<TPosterPage> &pages);
    bool reportJob(QPrinter &printer, const QDateTime &started, bool *told);
    QStringList installedPrinters() const;
    void dinA4Toggled(bool on);
    void headerOrLegendToggled(bool on);
    void maxRowsLeft();
    void setDinA4Off();
    QList<TORTrack *> printTracks() const;
    bool printToDevice(const QList<TPosterPage> &pages, bool *cancelled);
    QPrinter *systemPrinter();

    TORTrack *m_track = nullptr;
    QList<TORTrack *> m_tracks;
    const TORShowCase *m_showCase = nullptr;
    int m_committedRows = 56;
    double m_scale = 100;
    bool m_bannerRun = false;   // the pages are laid out for the EPS print, banner included
    int m_stretch = 0;
    int m_language = 0;                 // kept between openings
    QPrinter *m_printer = nullptr;      // the system printer chosen, with its set-up
    bool m_updating = false;
    bool m_headerBeforeDinA4 = true;    // what the proof switched off, restored when it ends
    bool m_legendBeforeDinA4 = true;
    TEpsPlacement m_placement;
    QList<TEpsPlacement> m_pagePlacements;
    QString m_epsPostScriptFile;              // what the timer types: the PostScript file of this print
    std::unique_ptr<TORAppRemote> m_remote;   // only while an EPS print waits for its file name
};
