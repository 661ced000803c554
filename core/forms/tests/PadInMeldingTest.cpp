// A path in the program's messages is shown one way (fs::Shown): a control
// character a folder's name may hold (an ESC, a newline) by its code, so
// that no message carries an escape a screen acts on, or a path broken at a
// newline. A few messages of different rooms, each naming a folder with
// such a name.

#include <gtest/gtest.h>

#include <QDir>

#include <functional>

#include "core/forms/tests/ProgrammaFixture.h"
#include "platform/db/Committed.h"
#include "platform/db/Errors.h"
#include "platform/db/TableFile.h"
#include "platform/mail/Mail.h"
#include "platform/print/Printer/PrinterCanvas.h"
#include "platform/print/Canvas.h"

namespace {

// The path as a message shows it: "/" as the system writes it, an ESC as
// <27>, a newline as <10>.
QString ByCodes(const QString& path) {
    return QDir::toNativeSeparators(path).replace(u'\x1b', QStringLiteral("<27>")).replace(u'\n', QStringLiteral("<10>"));
}

class PadInMelding : public ProgrammaFixture {};

}  // namespace

TEST_F(PadInMelding, EachMessageShowsAFoldersControlCharactersByTheirCodes) {
    // The settings file takes a line for the data location: its name holds
    // an ESC only.
    const QString locatie = start.File(QStringLiteral("data\x1b[7mX"));
    const QString elders = start.File(QStringLiteral("uit\x1b[7m\nX"));
    const struct Case {
        const char* what;
        QString path;                     // the path the message names
        std::function<QString()> said;    // the message
        QString expected;                 // the message whole, where it is known whole
        QString begins;                   // else how it begins, up to the path
    } cases[] = {
        {"the closing's warning of a data location that is not there", locatie,
         [&] {
             start.Write("Local.cfg", "DatabaseLocation=" + locatie.toUtf8() + "\r\n");
             Start();
             // The closing's backup is due: the backup subsystem, here one that is never reached.
             core::GetDiensten().zipBestanden = [](const QString&, const QString&, QString*) { return true; };
             const qsizetype said = Messages().size();
             fmHoofdScherm->close();
             const QString closing = Messages().mid(said).join(u'|');
             core::StopVuda();
             return closing;
         },
         "De automatische beveiliging is niet gemaakt: pad naar database niet gevonden.\r\r" + ByCodes(locatie) +
             "\r\rControleer de netwerk instellingen",
         {}},
        {"an attachment of a mail that is not there", elders + "/Pluvak9.bck",
         [&] { return mail::Send({{"backup@example.org"}, "s", "b", {elders + "/Pluvak9.bck"}}).error; },
         "Het bericht kon niet aan het e-mailprogramma worden gegeven: bijlage " + ByCodes(elders + "/Pluvak9.bck") +
             " niet gevonden",
         {}},
        {"a printed file that cannot be written", elders + "/lijst.pdf",
         [&] {
             print::PrinterCanvas printer;
             printer.SelectPdf();
             printer.SetPdfFile(elders + "/lijst.pdf");
             try {
                 printer.BeginDoc("Veldrinax");
             } catch (const print::PrintError& e) {
                 return e.Message();
             }
             return QString();
         },
         {}, "Het bestand kan niet worden geschreven ("},
        {"a table that cannot be read", elders + "/Duiven.db",
         [&] {
             db::CommittedBytes table(elders + "/Duiven.db");
             return table.Begin() ? QString() : table.Error();
         },
         {}, "Tabel " + ByCodes(elders + "/Duiven.db") + " kon niet worden gelezen: "},
        {"a table that is not there", elders + "/Duiven.db",
         [&] {
             try {
                 db::TableFile::Open(elders, "Duiven.db");
             } catch (const db::DbError& e) {
                 return e.Message();
             }
             return QString();
         },
         "Tabel niet gevonden: " + ByCodes(elders + "/Duiven.db"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString said = c.said();
        if (!c.expected.isEmpty()) {
            EXPECT_EQ(said.toStdString(), c.expected.toStdString());
        } else {
            EXPECT_TRUE(said.startsWith(c.begins)) << said.toStdString();
        }
        EXPECT_TRUE(said.contains(ByCodes(c.path))) << said.toStdString();
        EXPECT_FALSE(said.contains(u'\x1b')) << said.toStdString();
        // Only the message's own line breaks: none of the path's.
        EXPECT_FALSE(said.contains(QStringLiteral("[7m\nX"))) << said.toStdString();
    }
}
