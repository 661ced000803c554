/*
 * Hands a message to the desktop's mail program by running xdg-email with the subject, body,
 * attachments and addresses as arguments. Send checks attachments, addresses and the program
 * before it starts anything, so a refused message opens no window. It then waits a limited time:
 * an exit within it is judged by its code, and a process still running counts as handed over. The
 * program's path and the waiting time are shared by the whole process and changed through the
 * setters.
 */
#include "platform/mail/Mail.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>

#include <atomic>

#include "platform/fs/Cause.h"
#include "platform/fs/PathText.h"
#include "platform/shell/Shell.h"

namespace mail {

namespace {

shell::SystemTool& MailTool() {
    static shell::SystemTool tool(QStringLiteral("xdg-email"));
    return tool;
}
// Milliseconds; atomic, so that one thread may set it while another is in Send.
std::atomic<int>& HandOverTime() {
    static std::atomic<int> ms{5000};
    return ms;
}

SendResult Failure(const QString& why) {
    return {false, "Het bericht kon niet aan het e-mailprogramma worden gegeven: " + why};
}

QString ExitCodeText(int code) {
    switch (code) {
        case 1: return QStringLiteral("onjuiste aanroep van xdg-email");
        case 2: return QStringLiteral("een bijlage is niet gevonden");
        case 3: return QStringLiteral("er is geen e-mailprogramma ingesteld");
        case 4: return QStringLiteral("het e-mailprogramma kon niet worden geopend");
        case 5: return QStringLiteral("geen toegang tot een bijlage");
        default: return "xdg-email meldt fout " + QString::number(code);
    }
}

}  // namespace

bool IsPlainAddress(const QString& address) {
    static const QRegularExpression plain(QStringLiteral(
        R"(^[A-Za-z0-9!#$%&'*+/=^_`{|}~][A-Za-z0-9.!#$%&'*+/=^_`{|}~-]*)"
        R"(@[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?(?:\.[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?)*$)"));
    return plain.match(address).hasMatch();
}

void SetMailProgram(const QString& path) { MailTool().Replace(path); }

QString MailProgram() { return MailTool().Path(); }

void SetHandOverTime(int milliseconds) { HandOverTime() = milliseconds; }

SendResult Send(const Message& message) {
    QStringList arguments{QStringLiteral("--utf8")};
    if (!message.subject.isEmpty()) arguments << QStringLiteral("--subject") << message.subject;
    if (!message.body.isEmpty()) arguments << QStringLiteral("--body") << message.body;
    for (const QString& attachment : message.attachments) {
        const QFileInfo file(attachment);
        if (!file.isFile()) return Failure("bijlage " + fs::Shown(attachment) + " niet gevonden");
        // Absolute, so that the path still holds for a program with another working folder.
        arguments << QStringLiteral("--attach") << file.absoluteFilePath();
    }
    for (const QString& to : message.to) {
        if (!IsPlainAddress(to)) return Failure("ongeldig adres " + fs::ShownText(to));
        arguments << to;
    }
    const QString program = MailProgram();
    if (program.isEmpty() || !QFileInfo(program).isExecutable())
        return Failure("xdg-email is niet geïnstalleerd (pakket xdg-utils)");

    // On the heap because it may outlive this call: destroying a QProcess kills the process it
    // still runs.
    auto* process = new QProcess;
    process->setProgram(program);
    process->setArguments(arguments);
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    QEventLoop loop;
    const bool withLoop = QCoreApplication::instance() != nullptr;
    if (withLoop) QObject::connect(process, &QProcess::finished, &loop, &QEventLoop::quit);
    process->start();
    if (!process->waitForStarted(-1)) {
        SendResult failed = Failure(fs::Cause(*process));
        delete process;
        return failed;
    }
    bool finished = false;
    if (withLoop) {
        QTimer::singleShot(HandOverTime().load(), &loop, &QEventLoop::quit);
        // Timers and repaints go on during the wait, but clicks and keys are held back until
        // later.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        // The loop ends on the exit or on the timer; the state tells which, whatever ended it.
        finished = process->state() == QProcess::NotRunning;
    } else {
        finished = process->waitForFinished(HandOverTime().load());
    }
    if (!finished) {
        // The mail program has the message and stays open; let it run.
        QObject::disconnect(process, nullptr, &loop, nullptr);
        if (withLoop) QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
        return {true, {}};
    }
    const bool crashed = process->exitStatus() == QProcess::CrashExit;
    const int code = process->exitCode();
    delete process;
    // Checked before the code, which means something only after a normal exit.
    if (crashed) return Failure("xdg-email is afgebroken");
    if (code != 0) return Failure(ExitCodeText(code));
    return {true, {}};
}

}  // namespace mail
