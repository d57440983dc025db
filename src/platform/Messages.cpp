/*
 * Routes every message, question, file request and modal dialog through one MessageResponder: the
 * one set through SetResponder, or else a shared GuiResponder. GuiResponder shows Qt dialogs with
 * German button texts. ConsoleResponder prints each request to stderr and answers with a cancel,
 * or with its fixed yes or no for confirmations. ScriptedResponder records each request and
 * replays queued answers. The Messages functions look up Responder() on every call, so a newly
 * installed responder takes effect at once.
 */
#include "platform/Messages.h"
#include "platform/TitleRoom.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <cstdio>

namespace {
GuiResponder &guiResponder()
{
    // Created on first use.
    static GuiResponder gui;
    return gui;
}
// Not owned; SetResponder and ScriptedResponder set it.
MessageResponder *g_responder = nullptr;

QString title()
{
    const QString t = QApplication::applicationDisplayName();
    return t.isEmpty() ? QStringLiteral("Haltweiser") : t;
}

QWidget *parentWindow()
{
    // May be null, and then the dialog has no parent.
    return QApplication::activeWindow();
}

// A short text ("Druck beendet !") makes a box too narrow for its caption.
void keepTitleVisible(QMessageBox &box)
{
    // Adds a row below everything else, spanning all columns and as wide as TitleRoom::WidthFor
    // gives for the caption, so the box cannot shrink below that width. Nothing happens when the
    // layout is not a grid.
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout()))
        grid->addItem(new QSpacerItem(TitleRoom::WidthFor(box.windowTitle()), 0, QSizePolicy::Fixed,
                                      QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
}

const char *kindName(MessageResponder::Kind k)
{
    switch (k) {
    case MessageResponder::Kind::Error: return "Fehler";
    case MessageResponder::Kind::Warning: return "Warnung";
    case MessageResponder::Kind::Information: return "Information";
    case MessageResponder::Kind::Confirmation: return "Frage";
    case MessageResponder::Kind::Input: return "Eingabe";
    case MessageResponder::Kind::OpenFile: return "Datei öffnen";
    case MessageResponder::Kind::SaveFile: return "Datei speichern";
    case MessageResponder::Kind::Modal: return "Fenster";
    }
    return "";
}

void printLine(MessageResponder::Kind k, const QString &text)
{
    // Encoded as UTF-8 so umlauts survive, and flushed at once so the line keeps its place among
    // other output, e.g. "Fehler: text".
    const QByteArray line = (QString::fromUtf8(kindName(k)) + QStringLiteral(": ") + text).toUtf8();
    std::fprintf(stderr, "%s\n", line.constData());
    std::fflush(stderr);
}

QString withExtension(const QString &file, const QString &ext)
{
    // "/tmp/plan" with "*.xml" becomes "/tmp/plan.xml", while "/tmp/plan.v2" stays as it is. An
    // empty name from a cancelled dialog stays empty.
    if (file.isEmpty() || ext.isEmpty())
        return file;
    QString e = ext;
    e.remove(QLatin1Char('*'));
    if (!e.startsWith(QLatin1Char('.')))
        e.prepend(QLatin1Char('.'));
    const int slash = file.lastIndexOf(QLatin1Char('/'));
    // The search starts after the last slash, so a dot in a folder name does not count. With no
    // slash, slash is -1 and the whole name is searched.
    if (file.indexOf(QLatin1Char('.'), slash + 1) >= 0)
        return file;
    return file + e;
}
} // namespace

namespace Messages {
MessageResponder *Responder() { return g_responder ? g_responder : &guiResponder(); }
void SetResponder(MessageResponder *responder) { g_responder = responder; }

void Error(const QString &text) { Responder()->Show(MessageResponder::Kind::Error, text); }
void Warning(const QString &text) { Responder()->Show(MessageResponder::Kind::Warning, text); }
void Information(const QString &text)
{
    Responder()->Show(MessageResponder::Kind::Information, text);
}
bool Confirm(const QString &text) { return Responder()->Confirm(text); }
bool InputQuery(const QString &caption, const QString &prompt, QString &value)
{
    return Responder()->InputQuery(caption, prompt, value);
}
QString OpenFile(const MessageResponder::FileRequest &req) { return Responder()->OpenFile(req); }
QString SaveFile(const MessageResponder::FileRequest &req) { return Responder()->SaveFile(req); }
int ExecModal(QDialog *dialog) { return Responder()->ExecModal(dialog); }
} // namespace Messages

// ---- GUI ----

void GuiResponder::Show(Kind kind, const QString &text)
{
    // Only Error and Warning get their own icons; every other kind shows the information icon.
    QMessageBox::Icon icon = QMessageBox::Information;
    if (kind == Kind::Error)
        icon = QMessageBox::Critical;
    else if (kind == Kind::Warning)
        icon = QMessageBox::Warning;
    QMessageBox box(icon, title(), text, QMessageBox::Ok, parentWindow());
    // Texts carry names and entries the user typed: never markup.
    box.setTextFormat(Qt::PlainText);
    keepTitleVisible(box);
    box.exec();
}

bool GuiResponder::Confirm(const QString &text)
{
    QMessageBox box(QMessageBox::Question, title(), text, QMessageBox::Yes | QMessageBox::No,
                    parentWindow());
    box.setTextFormat(Qt::PlainText);
    keepTitleVisible(box);
    // The '&' marks the Alt shortcut letter.
    box.button(QMessageBox::Yes)->setText(QStringLiteral("&Ja"));
    box.button(QMessageBox::No)->setText(QStringLiteral("&Nein"));
    return box.exec() == QMessageBox::Yes;
}

bool GuiResponder::InputQuery(const QString &caption, const QString &prompt, QString &value)
{
    QInputDialog dialog(parentWindow());
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    dialog.setTextValue(value);
    for (QLabel *label : dialog.findChildren<QLabel *>())
        label->setTextFormat(Qt::PlainText);
    // value changes only when the dialog is accepted.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    value = dialog.textValue();
    return true;
}

namespace {
// The configured folder, or the nearest folder above it that exists: a dialog given a missing
// folder opens its parent and puts the missing folder's name into the file name field.
QString existingFolder(const QString &folder)
{
    if (folder.isEmpty())
        return folder;
    QString path = QDir(folder).absolutePath();
    // For "/data/a/b" where only "/data" exists, the result is "/data". When even the root is
    // missing, the result is empty.
    while (!QDir(path).exists()) {
        const QString parent = QFileInfo(path).absolutePath();
        if (parent == path)
            return QString();
        path = parent;
    }
    return path;
}
} // namespace

QString GuiResponder::OpenFile(const FileRequest &req)
{
    const QString folder = existingFolder(req.directory);
    // A pattern such as "*.xml" names no file, so only the folder is given.
    const QString start = req.fileName.isEmpty() || req.fileName.contains(QLatin1Char('*'))
                              ? folder
                              : folder + QLatin1Char('/') + req.fileName;
    return QFileDialog::getOpenFileName(parentWindow(), req.title, start, req.filter);
}

QString GuiResponder::SaveFile(const FileRequest &req)
{
    const QString folder = existingFolder(req.directory);
    // A pattern such as "*.xml" names no file; the dialog would take it for a folder.
    const QString start = req.fileName.isEmpty() || req.fileName.contains(QLatin1Char('*'))
                              ? folder
                              : folder + QLatin1Char('/') + req.fileName;
    // The program asks its own question before overwriting; Qt's (English) one would come first.
    return withExtension(QFileDialog::getSaveFileName(parentWindow(), req.title, start, req.filter,
                                                      nullptr, QFileDialog::DontConfirmOverwrite),
                         req.defaultExtension);
}

int GuiResponder::ExecModal(QDialog *dialog) { return dialog->exec(); }

// ---- Console ----

void ConsoleResponder::Show(Kind kind, const QString &text)
{
    // Errors are counted in addition to being printed.
    if (kind == Kind::Error)
        ++m_errors;
    printLine(kind, text);
}

bool ConsoleResponder::Confirm(const QString &text)
{
    // The answer comes from m_answerYes and is echoed in the line.
    printLine(Kind::Confirmation,
              text + (m_answerYes ? QStringLiteral(" -> Ja") : QStringLiteral(" -> Nein")));
    return m_answerYes;
}

bool ConsoleResponder::InputQuery(const QString &caption, const QString &prompt, QString &)
{
    printLine(Kind::Input, caption + QStringLiteral(": ") + prompt + QStringLiteral(" -> abgebrochen"));
    // Reports a cancel and leaves value unchanged.
    return false;
}

QString ConsoleResponder::OpenFile(const FileRequest &req)
{
    printLine(Kind::OpenFile, req.title + QStringLiteral(" -> abgebrochen"));
    return QString();
}

QString ConsoleResponder::SaveFile(const FileRequest &req)
{
    printLine(Kind::SaveFile, req.title + QStringLiteral(" -> abgebrochen"));
    return QString();
}

int ConsoleResponder::ExecModal(QDialog *dialog)
{
    printLine(Kind::Modal, dialog->windowTitle() + QStringLiteral(" -> abgebrochen"));
    // The dialog is never shown.
    return QDialog::Rejected;
}

// ---- Scripted ----

ScriptedResponder::ScriptedResponder() : m_previous(g_responder) { g_responder = this; }
// Restores the responder that was active before, so nested scripted responders must be destroyed
// in reverse order of creation.
ScriptedResponder::~ScriptedResponder() { g_responder = m_previous; }

void ScriptedResponder::Show(Kind kind, const QString &text) { records.append({kind, text}); }

bool ScriptedResponder::Confirm(const QString &text)
{
    records.append({Kind::Confirmation, text});
    // Queued answers are taken from the front; once they run out, the answer is no.
    return confirmAnswers.isEmpty() ? false : confirmAnswers.takeFirst();
}

bool ScriptedResponder::InputQuery(const QString &caption, const QString &prompt, QString &value)
{
    records.append({Kind::Input, caption + QLatin1Char('|') + prompt});
    if (inputAnswers.isEmpty())
        return false;
    const QString a = inputAnswers.takeFirst();
    // A null string in the queue stands for a cancel, while an empty string is accepted as an
    // empty value.
    if (a.isNull())
        return false;
    value = a;
    return true;
}

QString ScriptedResponder::OpenFile(const FileRequest &req)
{
    records.append({Kind::OpenFile, req.title});
    fileRequests.append(req);
    // OpenFile and SaveFile share one fileAnswers queue, used in call order.
    return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
}

QString ScriptedResponder::SaveFile(const FileRequest &req)
{
    records.append({Kind::SaveFile, req.title});
    fileRequests.append(req);
    return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
}

int ScriptedResponder::ExecModal(QDialog *dialog)
{
    records.append({Kind::Modal, dialog->windowTitle()});
    // Without a handler, the dialog is not shown and the result is Rejected.
    if (modalHandlers.isEmpty())
        return QDialog::Rejected;
    ModalHandler handler = modalHandlers.takeFirst();
    // Clears any earlier result and shows the dialog, so the handler works with visible widgets.
    // The handler's return value becomes the result.
    dialog->setResult(0);
    dialog->show();
    const int result = handler(dialog);
    dialog->hide();
    return result;
}

QStringList ScriptedResponder::Texts() const
{
    QStringList out;
    for (const Record &r : records)
        out.append(r.text);
    return out;
}

QStringList ScriptedResponder::Texts(Kind kind) const
{
    QStringList out;
    for (const Record &r : records)
        if (r.kind == kind)
            out.append(r.text);
    return out;
}
