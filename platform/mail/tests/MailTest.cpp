/*
 * Drives mail::Send with a small shell script in place of xdg-email and checks what the script was
 * given and what Send reports. Each test first chooses the mail program, then sends, then looks at
 * the result and at the file the script leaves behind. The chosen program and the waiting time are
 * settings of the mail module, not of the fixture, so they are put back after each test.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include "platform/mail/Mail.h"
#include "testsupport/TempFolder.h"

// GoogleTest finds this by argument-dependent lookup, so it has to stand in QString's own (global)
// namespace; inside the anonymous one below it would not be found.
void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

class MailTest : public ::testing::Test {
protected:
    testsupport::TempFolder tmp;
    // Uses tmp in its initializer, so it must stay declared after it.
    QString out = tmp.File("args.txt");

    // A stand-in for xdg-email that writes down its arguments, one a line,
    // and ends with the given exit code.
    void FakeMailProgram(int exitCode, const QByteArray& before = {}) {
        // The brackets show where an argument begins and ends, even when it holds a line break.
        // The redirection creates the file on a run without arguments too, so its existence alone
        // proves that the script ran.
        mail::SetMailProgram(tmp.WriteProgram(
            "xdg-email", before + "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > '" + out.toUtf8() +
                             "'\nexit " + QByteArray::number(exitCode) + "\n"));
    }
    void TearDown() override {
        mail::SetMailProgram({});
        mail::SetHandOverTime(5000);
    }
    QByteArray Arguments() {
        QFile f(out);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(MailTest, HandsTheMessageOverAsArguments) {
    FakeMailProgram(0);
    tmp.Write("V9NLD_12345_Jansen.bck", "zip");
    mail::Message m;
    m.to = {"backup@example.org"};
    m.subject = "Online backup Veldrinax";
    // A line break, a command substitution and both kinds of quotes: they come back unchanged only
    // if no shell interprets the text on the way.
    m.body = "Add to database: Yes\n$(touch pwned); 'x' \"y\"";
    m.attachments = {"V9NLD_12345_Jansen.bck"};
    mail::SendResult r = mail::Send(m);
    EXPECT_TRUE(r.ok) << r.error.toStdString();
    // The attachment went in as a relative name and must come out as a full path; the address
    // comes last, after the options.
    EXPECT_EQ(Arguments(), "[--utf8]\n[--subject]\n[Online backup Veldrinax]\n[--body]\n"
                           "[Add to database: Yes\n$(touch pwned); 'x' \"y\"]\n[--attach]\n[" +
                               tmp.File("V9NLD_12345_Jansen.bck").toUtf8() + "]\n[backup@example.org]\n");
    EXPECT_FALSE(QFileInfo::exists(tmp.File("pwned")));
}

TEST_F(MailTest, RefusesWhatCouldBeTakenForOptions) {
    FakeMailProgram(0);
    struct Case {
        const char* address;
        bool plain;
    } cases[] = {
        {"backup@example.org", true},
        {"j.de-vries+duiven@mail.example.nl", true},
        {"-x@example.org", false},
        {"--attach=/etc/passwd@x", false},
        {"mailto:backup@example.org", false},
        {"backup@example.org?attach=/etc/passwd", false},
        {"Jan <jan@example.org>", false},
        {"jan @example.org", false},
        {"jan@", false},
        {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mail::IsPlainAddress(c.address), c.plain) << c.address;
        if (c.plain) continue;
        mail::SendResult r = mail::Send({{c.address}, "s", "b", {}});
        EXPECT_FALSE(r.ok) << c.address;
        EXPECT_FALSE(r.error.isEmpty());
    }
    mail::SendResult r = mail::Send({{"backup@example.org"}, "s", "b", {"missing.bck"}});
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains("missing.bck"));
    // Covers every refused Send above, since a single run would have created the file.
    EXPECT_FALSE(QFileInfo::exists(out)) << "the mail program is not run for a refused message";
}

TEST_F(MailTest, SaysWhenNoMailProgramCanBeUsed) {
    mail::SetMailProgram(tmp.File("no/xdg-email"));
    mail::SendResult r = mail::Send({{"backup@example.org"}, "s", "b", {}});
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains("xdg-email"));

    FakeMailProgram(3);
    r = mail::Send({{"backup@example.org"}, "s", "b", {}});
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains("geen e-mailprogramma")) << r.error.toStdString();
}

TEST_F(MailTest, AMailProgramThatStaysOpenHasTheMessage) {
    // The script lets go of its output streams and then sleeps 3000 ms, far past the 200 ms that
    // Send may wait, so Send has to return while it still runs.
    FakeMailProgram(0, "exec >/dev/null 2>&1\nsleep 3\n");
    mail::SetHandOverTime(200);
    mail::SendResult r = mail::Send({{"backup@example.org"}, "s", "b", {}});
    EXPECT_TRUE(r.ok) << r.error.toStdString();
}

}  // namespace
