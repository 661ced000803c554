#pragma once

// One service for everything the program shows modally: message boxes,
// modal forms and file dialogs. Tests replace the real dialogs with a
// script that records what was shown and gives the queued answers.

#include <QString>
#include <QMap>
#include <QStringList>
#include <exception>
#include <functional>
#include <optional>
#include <vector>

class QDialog;
class QWidget;

namespace ui {

enum class Icon { None, Information, Warning, Stop, Question };

// Buttons of a message box, combinable.
enum Button : int {
    BtnOk = 1, BtnCancel = 2, BtnYes = 4, BtnNo = 8, BtnAbort = 16, BtnRetry = 32, BtnIgnore = 64,
};

// Modal results, with the class library's values.
enum ModalResult : int {
    mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7,
    // The first of a message box's own buttons (MessageBoxSpec::ownButtons); the next is mrOwn + 1.
    mrOwn = 100,
};

// The product name used as caption of warnings and of plain notices.
QString AppTitle();
void SetAppTitle(const QString& title);

// A message box; returns the modal result of the pressed button.
int MessageBox(const QString& text, const QString& caption, Icon icon = Icon::None, int buttons = BtnOk,
               QWidget* parent = nullptr);
// A message box with more than a text and standard buttons: lines of
// detail (a list of files) behind the box's details button, in a list that
// scrolls, so that a long list never makes the box taller than the screen;
// and buttons in the program's own words after the standard ones, the n-th
// returning mrOwn + n. Closed without a button it returns what Cancel, No
// or Abort returns, the first of them it has.
struct MessageBoxSpec {
    QString text;
    QString caption;
    Icon icon = Icon::None;
    int buttons = BtnOk;
    QStringList details;
    QStringList ownButtons;
    // Standard buttons in the program's own words (BtnRetry: "Opnieuw
    // proberen"), where the text explains its answers by their names: the
    // names then read the same in every edition, whatever Qt's catalogue of
    // the edition's language calls them. They return what they return.
    QMap<int, QString> buttonTexts;
};
int MessageBox(const MessageBoxSpec& spec, QWidget* parent = nullptr);
// A plain notice: the text alone, OK button, the application title as caption.
void ShowMessage(const QString& text);
// A warning: caption "Veldrinax" (the application title) and the stop icon.
void Warning(const QString& text);
// A Yes/No question with the question icon; true for Yes.
bool Ask(const QString& text, const QString& caption = QString());

// Shows a form modally and returns its modal result.
int ShowModal(QDialog* form);

QString GetOpenFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter);
// `selectedFilter`, when given, receives the file type the user chose (one
// entry of `filter`, such as "BMP (*.bmp)"); empty when none is known.
QString GetSaveFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
                        QString* selectedFilter = nullptr);
QString GetExistingDirectory(QWidget* parent, const QString& caption, const QString& dir);
// The save dialog's question before a file is written over, for a name the
// dialog itself did not ask about (an extension added or replaced after
// it): "<name> bestaat al. Wilt u het vervangen?", Yes/No. True when the
// file does not exist or the answer is Yes.
bool ConfirmReplace(const QString& path);

// The standard error display for an exception that reaches an event handler.
void ShowException(const std::exception& e);

// Runs an event handler's work: the silent abort is swallowed, any other
// exception is shown through ShowException. No exception leaves a slot.
void Guard(const std::function<void()>& work);

// ---- The test script ---------------------------------------------------

struct Shown {
    enum Kind { Message, Form, OpenFile, SaveFile, Directory } kind;
    QString text;      // message text, or the form's objectName
    QString caption;
    Icon icon = Icon::None;
    int buttons = 0;
    QStringList details;     // a message box's lines of detail
    QStringList ownButtons;  // and its buttons in the program's own words
};

class Script {
public:
    Script();   // installs itself; the real dialogs return on destruction
    ~Script();
    Script(const Script&) = delete;
    Script& operator=(const Script&) = delete;

    // Answers for the next message boxes, in order (default: the first button's result, mrOk for OK).
    void Answer(int modalResult);
    // What the next file or folder dialog returns (empty = cancelled), and
    // for a save dialog the file type chosen (empty: none reported).
    void AnswerFile(const QString& path, const QString& filter = QString());
    // A handler for the next modal show of the form with this objectName
    // (or any form when the name is empty); it may fill the form and returns the result.
    void OnModal(const QString& formName, std::function<int(QDialog*)> handler);

    const std::vector<Shown>& Log() const { return log_; }
    std::vector<Shown> Messages() const;
    void Clear() { log_.clear(); }

    // Used by the service.
    static Script* Active();
    int NextAnswer(int buttons);
    QString NextFile(QString* filter = nullptr);
    std::optional<std::function<int(QDialog*)>> TakeModal(const QString& formName);
    void Record(Shown s) { log_.push_back(std::move(s)); }

private:
    std::vector<int> answers_;
    QStringList files_;
    QStringList fileFilters_;
    std::vector<std::pair<QString, std::function<int(QDialog*)>>> modals_;
    std::vector<Shown> log_;
    Script* previous_;
};

}  // namespace ui
