// Every writer of the program, given a path typed with ".." after a link:
// "doel" in the start folder is a link to a share's "backups", so to the
// system "doel/../archief/X" is the share's "archief/X". Beside "doel" lies
// an "archief" of the user's own, where the text cleaned would lead. Each
// writer must write the file the system reaches (realpath(3) and stat are
// the reference) and leave the user's folder as it was. A writer whose name
// is fixed (the automatic backup, the e-mail backup, the settings) is given
// that path as the text of a link of that name in the start folder.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPushButton>

#include <functional>
#include <unistd.h>

#include "backup/Backup.h"
#include "backup/forms/Backup.h"
#include "backup/forms/BackupStart.h"
#include "backup/forms/BeveiligingOnline.h"
#include "competitions/Tbotb.h"
#include "competitions/WhzbInstel.h"
#include "core/Diensten.h"
#include "core/LocalCfg.h"
#include "core/Melding.h"
#include "core/Schema.h"
#include "core/Settings.h"
#include "core/TekstBestand.h"
#include "core/Uitpakken.h"
#include "online/Multipart.h"
#include "online/RequestFrame.h"
#include "pedigree/Uitwisseling.h"
#include "pigeons/DuifFotoBeeld.h"
#include "platform/mail/Mail.h"
#include "platform/print/Printer/PrinterCanvas.h"
#include "platform/ui/Dialogs.h"
#include "platform/zip/Zip.h"
#include "testsupport/Koppelingen.h"
#include "testsupport/TempFolder.h"
#include "testsupport/TestHttpServer.h"
#include "testsupport/Vormen.h"

namespace {

using testsupport::Reached;
using testsupport::RealPath;

// One writer: the name of the file it writes, whether that name is fixed
// (then a link of that name leads on), and the write itself, given the path
// as typed from the start folder ("doel/../archief/<name>") or the typed
// folder ("doel/../archief"); it says why it failed, or nothing.
struct Schrijver {
    const char* wat;
    QString naam;
    bool vasteNaam;
    std::function<QString(const QString& getypt, const QString& map)> schrijf;
    std::function<bool(const QByteArray&)> klopt;  // the bytes written are what it writes
};

bool IsZip(const QByteArray& b) { return b.startsWith("PK\x03\x04"); }

class Schrijvers : public ::testing::Test {
protected:
    testsupport::TempFolder start;  // the current folder
    testsupport::TempFolder share{false};
    ui::Script script;
    core::MeldingOpname meldingen;  // the windows' notices
    // The last notice a window showed, when it ends with `slot`; else why not.
    QString Gemeld(const QString& slot) const {
        const QStringList m = meldingen.Teksten();
        if (m.isEmpty()) return QStringLiteral("geen melding");
        return m.back().contains(slot) ? QString() : m.back();
    }

    void SetUp() override {
        core::CreateTables(start.Path(), core::TabelPlaats::DataLocatie);
        core::CreateTables(start.Path(), core::TabelPlaats::Startmap);
        start.Write("NLD.9", "");
        start.Write("Pluvak9.cfg", "");
        start.Write("Settings.cfg", "EigenaarNaam=Schrijver\r\n");
        QDir(share.Path()).mkpath("backups");
        QDir(share.Path()).mkpath("archief");
        QDir(start.Path()).mkpath("archief");
        ASSERT_EQ(::symlink(QFile::encodeName(share.File("backups")).constData(), QFile::encodeName(start.File("doel")).constData()), 0);
    }
    void TearDown() override { mail::SetMailProgram({}); }
};

}  // namespace

TEST_F(Schrijvers, EveryWriterWritesWhereTheSystemResolvesAPathTypedWithDotDotAfterALink) {
    testsupport::TestHttpServer server;
    const QByteArray wolk = "PK\x03\x04 het archief uit de wolk";
    server.Standaard("/backup.php", testsupport::HttpAntwoord::Tekst(wolk));
    // An archive with one member, to unpack.
    const QString bron = share.File("bron.zip");
    start.Write("Eigenaar.txt", "uit het archief");
    {
        zipfile::Packer p(bron);
        p.AddFile(start.File("Eigenaar.txt"), "Eigenaar.txt");
        ASSERT_TRUE(p.Write().ok);
    }
    QFile::remove(start.File("Eigenaar.txt"));
    // The two entry files the TBOTB archive packs, from the start folder.
    start.Write(competitions::DuiBestand("4711"), "duiven");
    start.Write(competitions::VluBestand("4711"), "vluchten");
    const QString gereedschap = share.WriteProgram("xdg-email", "exit 0\n");

    const Schrijver schrijvers[] = {
        {"the backup window, into a folder typed", "Pluvak9.bck", false,
         [&](const QString&, const QString& map) {
             TfmBackup venster;
             if (!testsupport::Toon(venster)) return QStringLiteral("het venster is niet getoond");
             // As the folder list takes it: the folder the system reaches.
             venster.SetMap(map);
             testsupport::Schermafdruk(venster, "beveiliging-getypte-map");
             venster.bbStartBeveiligen->click();
             return Gemeld("Beveiliging bestanden is voltooid ...");
         },
         [](const QByteArray& b) { return IsZip(b); }},
        {"a backup archive typed", "Eigen.bck", false,
         [&](const QString& getypt, const QString&) { return backup::SchrijfBackupArchief(getypt, start.Path(), {}, false).fout; },
         [](const QByteArray& b) { return IsZip(b); }},
        {"the automatic backup", "V9260101.bck", true,
         [&](const QString& getypt, const QString&) {
             // As the closing makes it.
             backup::InstallDiensten();
             QString fout;
             return core::GetDiensten().zipBestanden(getypt, {}, &fout) ? QString() : fout;
         },
         [](const QByteArray& b) { return IsZip(b); }},
        {"the e-mail backup", "V9__.bck", true,
         [&](const QString&, const QString&) {
             mail::SetMailProgram(gereedschap);
             TfmOnlineBeveiligingMaken venster;
             venster.bbBeveiligingViaOutlook->click();
             return Gemeld("Beveiliging bestanden is voltooid ...");
         },
         [](const QByteArray& b) { return IsZip(b); }},
        {"the cloud backup fetched", "Pluvak9Cloud.BCK", false,
         [&](const QString& getypt, const QString&) {
             online::TRequestFrame frame;
             online::TBody body;
             body.WriteFieldPart("Klantnummer", "K1");
             const online::Uitkomst u = frame.PostNaarBestand(online::kBackup, server.Adres() + "backup.php", body, getypt);
             return u.bestandGenomen ? QString() : u.bestandFout + u.oorzaak;
         },
         [&](const QByteArray& b) { return b == wolk; }},
        {"a list saved as text", "lijst.txt", false,
         [](const QString& getypt, const QString&) {
             QString fout;
             return core::SaveTextLines(getypt, {"Hoklijst"}, &fout) ? QString() : fout;
         },
         [](const QByteArray& b) { return b == "Hoklijst\r\n"; }},
        {"a pedigree exchange file", "Stamboom4711.W60", false,
         [](const QString& getypt, const QString&) {
             pedigree::RecordLijst lijst;
             lijst.Voeg("NL 2024 1234567");
             QString fout;
             return pedigree::SchrijfW60(getypt, "4711", lijst, &fout) ? QString() : fout;
         },
         [](const QByteArray& b) { return !b.isEmpty() && b != "oud"; }},
        {"the TBOTB archive, into a folder typed", competitions::ArchiefNaam("4711"), false,
         [&](const QString&, const QString& map) {
             QString fout;
             return competitions::MaakTbotbArchief(start.Path(), map, "4711", &fout) ? QString() : fout;
         },
         [](const QByteArray& b) { return IsZip(b); }},
        {"the WHZB settings, into a folder typed", competitions::WhzbCodeTabel::BestandsNaam("2010"), false,
         [](const QString&, const QString& map) {
             competitions::WhzbCodeTabel tabel;
             tabel.Laad("2010", competitions::WhzbCodeTabel::Standaard("2010"));
             QString fout;
             return tabel.BewaarBestand(map, &fout) ? QString() : fout;
         },
         [](const QByteArray& b) { return b.size() > 10 && b != "oud"; }},
        {"a pedigree saved as a picture", "stamboom.jpg", false,
         [](const QString& getypt, const QString&) {
             QImage beeld(40, 30, QImage::Format_RGB32);
             beeld.fill(Qt::white);
             QString fout;
             return pigeons::SchrijfJpeg(beeld, getypt, 75, &fout) ? QString() : fout;
         },
         [](const QByteArray& b) { return b.startsWith("\xff\xd8"); }},
        {"a print to PDF", "lijst.pdf", false,
         [](const QString& getypt, const QString&) {
             print::PrinterCanvas pdf;
             pdf.SelectPdf();
             pdf.SetPdfFile(getypt);
             pdf.BeginDoc("Veldrinax");
             pdf.TextOut(100, 100, "Hoklijst");
             pdf.EndDoc();
             return QString();
         },
         [](const QByteArray& b) { return b.startsWith("%PDF"); }},
        {"the settings", "Settings.cfg", true,
         [](const QString& getypt, const QString&) {
             TSettingsFile settings(getypt, Edition::NL, text::CodePage::Cp1252);
             settings.WriteString("EigenaarNaam", "Nieuw");
             return settings.Save() ? QString() : settings.LastError();
         },
         [](const QByteArray& b) { return b.contains("EigenaarNaam=Nieuw"); }},
        {"the workstation's settings", "Local.cfg", false,
         [](const QString& getypt, const QString&) {
             core::LocalCfg cfg;
             cfg.mainWindowState = "1";
             QString fout;
             return core::SaveLocalCfg(getypt, text::CodePage::Cp1252, cfg, &fout) ? QString() : fout;
         },
         [](const QByteArray& b) { return !b.isEmpty() && b != "oud"; }},
        {"an archive unpacked into a folder typed", "Eigenaar.txt", false,
         [&](const QString&, const QString& map) { return core::PakUit(bron, "Eigenaar.*", map).fout; },
         [](const QByteArray& b) { return b == "uit het archief"; }},
    };
    const QString getypteMap = "doel/../archief";
    const QString bereikt = RealPath(share.File("archief"));
    ASSERT_FALSE(bereikt.isEmpty());
    for (const Schrijver& s : schrijvers) {
        SCOPED_TRACE(s.wat);
        script.Clear();
        meldingen.Wis();
        // The file the system reaches holds the old bytes; the user's file
        // of the same name lies beside "doel".
        share.Write("archief/" + s.naam, "oud");
        start.Write("archief/" + s.naam, "van de gebruiker");
        const std::string gebruikerVoor = testsupport::Entries(start.File("archief"));
        const QString getypt = getypteMap + '/' + s.naam;
        // The system's own answer for the typed path.
        ASSERT_EQ(RealPath(start.File(getypt)), bereikt + '/' + s.naam);
        if (s.vasteNaam) {
            QFile::remove(start.File(s.naam));
            ASSERT_EQ(::symlink(QFile::encodeName(getypt).constData(), QFile::encodeName(start.File(s.naam)).constData()), 0);
        }
        const QString fout = s.schrijf(s.vasteNaam ? s.naam : getypt, getypteMap);
        EXPECT_EQ(fout.toStdString(), "");
        const QByteArray geschreven = testsupport::ReadFile(share.File("archief/" + s.naam));
        EXPECT_NE(geschreven, "oud");
        EXPECT_TRUE(s.klopt(geschreven)) << geschreven.left(40).toStdString();
        // The same file through the typed text, as the system reaches it.
        EXPECT_EQ(Reached(start.File(getypt)), Reached(share.File("archief/" + s.naam)));
        if (s.vasteNaam) {
            EXPECT_TRUE(QFileInfo(start.File(s.naam)).isSymLink());
        }
        // The user's folder beside "doel": the same files, the same bytes.
        EXPECT_EQ(testsupport::ReadFile(start.File("archief/" + s.naam)), "van de gebruiker");
        EXPECT_EQ(testsupport::Entries(start.File("archief")), gebruikerVoor);
    }
    // Nothing but the writers' files in the share's folder: no work file left.
    QStringList namen;
    for (const Schrijver& s : schrijvers) namen << s.naam;
    namen.sort();
    EXPECT_EQ(testsupport::Entries(share.File("archief")), namen.join(' ').toStdString());
}
