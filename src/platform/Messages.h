#pragma once
#include <QString>
#include <QStringList>
#include <functional>

class QDialog;
class QWidget;

// Every message box, question, input box, file dialog and modal form of the program goes through
// this service, so that the headless command line can print instead of showing windows and tests
// can answer from a script. No other code calls QMessageBox or QDialog::exec directly.
class MessageResponder {
public:
    enum class Kind { Error, Warning, Information, Confirmation, Input, OpenFile, SaveFile, Modal };

    struct FileRequest {
        QString title;
        QString directory;
        QString fileName;
        QString filter;           // Qt filter syntax, e.g. "CSV files (*.csv)"
        QString defaultExtension; // without dot
    };

    virtual ~MessageResponder() = default;
    virtual void Show(Kind kind, const QString &text) = 0; // Error, Warning or Information
    virtual bool Confirm(const QString &text) = 0;          // Yes -> true
    // Returns false when cancelled; value holds the default on entry and the answer on exit.
    virtual bool InputQuery(const QString &caption, const QString &prompt, QString &value) = 0;
    virtual QString OpenFile(const FileRequest &req) = 0;   // "" when cancelled
    virtual QString SaveFile(const FileRequest &req) = 0;
    virtual int ExecModal(QDialog *dialog) = 0;             // the dialog's result
};

namespace Messages {
void Error(const QString &text);
void Warning(const QString &text);
void Information(const QString &text);
bool Confirm(const QString &text);
bool InputQuery(const QString &caption, const QString &prompt, QString &value);
QString OpenFile(const MessageResponder::FileRequest &req);
QString SaveFile(const MessageResponder::FileRequest &req);
int ExecModal(QDialog *dialog);

// The responder in force; the GUI one unless another was installed. Not owned.
MessageResponder *Responder();
void SetResponder(MessageResponder *responder);
} // namespace Messages

// Shows real Qt dialogs.
class GuiResponder : public MessageResponder {
public:
    void Show(Kind kind, const QString &text) override;
    bool Confirm(const QString &text) override;
    bool InputQuery(const QString &caption, const QString &prompt, QString &value) override;
    QString OpenFile(const FileRequest &req) override;
    QString SaveFile(const FileRequest &req) override;
    int ExecModal(QDialog *dialog) override;
};

// Headless: every text goes to standard error; questions get the configured answer (No by
// default), input boxes and file dialogs are cancelled, modal forms are rejected.
class ConsoleResponder : public MessageResponder {
public:
    explicit ConsoleResponder(bool answerYes = false) : m_answerYes(answerYes) {}
    void Show(Kind kind, const QString &text) override;
    bool Confirm(const QString &text) override;
    bool InputQuery(const QString &caption, const QString &prompt, QString &value) override;
    QString OpenFile(const FileRequest &req) override;
    QString SaveFile(const FileRequest &req) override;
    int ExecModal(QDialog *dialog) override;
    int ErrorCount() const { return m_errors; }

private:
    bool m_answerYes;
    int m_errors = 0;
};

// For tests: records every request and answers from queues. Unanswered questions get No,
// unanswered input and file requests are cancelled, and a modal form without a handler is
// rejected. A modal handler receives the shown form and returns its result.
class ScriptedResponder : public MessageResponder {
public:
    struct Record {
        Kind kind;
        QString text;
    };
    using ModalHandler = std::function<int(QDialog *)>;

    ScriptedResponder();  // installs itself
    ~ScriptedResponder() override; // restores the previous responder

    void Show(Kind kind, const QString &text) override;
    bool Confirm(const QString &text) override;
    bool InputQuery(const QString &caption, const QString &prompt, QString &value) override;
    QString OpenFile(const FileRequest &req) override;
    QString SaveFile(const FileRequest &req) override;
    int ExecModal(QDialog *dialog) override;

    QList<Record> records;
    QList<bool> confirmAnswers;
    QList<QString> inputAnswers;   // a null QString cancels
    QList<QString> fileAnswers;
    QList<ModalHandler> modalHandlers;
    QList<FileRequest> fileRequests;

    QStringList Texts() const;
    QStringList Texts(Kind kind) const;
    void Clear() { records.clear(); }

private:
    MessageResponder *m_previous;
};
