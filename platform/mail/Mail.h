#pragma once

// E-mail through the desktop's mail program: the message with its
// attachments is handed to xdg-email, which opens the user's mail program
// with it filled in; the user sends it from there.

#include <QString>
#include <QStringList>

namespace mail {

struct Message {
    QStringList to;           // plain addresses: name@domain
    QString subject;
    QString body;
    QStringList attachments;  // files; a relative name means the current folder
};

struct SendResult {
    bool ok = false;
    QString error;  // why the message could not be handed over
};

// Hands the message to the mail program. Fails, and says why, when an
// address is not a plain address, an attachment is missing, xdg-email is
// not installed, or it reports that it could not open a mail program.
SendResult Send(const Message& message);

// The program used: xdg-email of the system, unless a test puts its own (an
// empty path brings back xdg-email).
void SetMailProgram(const QString& path);
QString MailProgram();

// How long Send waits for xdg-email to report a failure. A mail program that
// is still open after that time has the message (some stay in the
// foreground until the user closes them); Send then returns and leaves it
// running.
void SetHandOverTime(int milliseconds);

// Whether a text is a plain e-mail address (no name part, no options).
bool IsPlainAddress(const QString& address);

}  // namespace mail
