/*
 * Drives TSyncOnline from its public calls down to the bytes on the wire, against a local HTTP
 * server. The fixture creates the tables, points the settings at the server and calls
 * SetupEndpoints; a test that changes the base or download address or the owner calls it again. A
 * test then fills tables, lines up replies, calls a driver and judges it by the requests the
 * server got, the messages recorded and the files in the start folder. Later tests cover the
 * signed update, the cleaning up after killed downloads, the size caps and broken replies. Replies
 * set with Script are used up in order, one per request, while Standaard sets a lasting one.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

#include <cstdio>

#include <memory>

#include <openssl/evp.h>

#include "core/EditionType.h"
#include "core/Melding.h"
#include "core/Schema.h"
#include "core/Settings.h"
#include "imports/tests/Bestanden.h"
#include "online/PrestatieKeuring.h"
#include "online/SyncOnline.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/net/tests/RuweServer.h"
#include "platform/text/FormatSettings.h"
#include "testsupport/TempFolder.h"
#include "testsupport/TestHttpServer.h"

using testsupport::HttpAntwoord;
using testsupport::HttpVerzoek;

namespace {

const QByteArray CRLF = "\r\n";

// A start folder with the empty tables, settings that point every script of
// the service at the test server, and a recorder for the messages.
struct Online : ::testing::Test {
    testsupport::TempFolder start;
    // Keeps the requests it received until Wis, so a test with several cases either clears it for
    // each case or counts on from the earlier ones.
    testsupport::TestHttpServer server;
    // Records the messages instead of showing them, and Beantwoord sets the answer a question will
    // get. It has to be set before the call that asks.
    core::MeldingOpname meldingen;
    std::unique_ptr<TSettingsFile> settings;
    // Holds a plain pointer to the settings. It is declared after them, so it is destroyed first
    // and the pointer stays valid for its whole life.
    online::TSyncOnline s;

    // The settings, the edition and the owner are in place before SetupEndpoints is called, since
    // that call works from them.
    void SetUp() override {
        core::CreateTables(start.Path(), core::TabelPlaats::DataLocatie);
        core::CreateTables(start.Path(), core::TabelPlaats::Startmap);
        settings = std::make_unique<TSettingsFile>(start.File("Settings.cfg"), Edition::NL, text::CodePage::Cp1252, 2026);
        settings->WriteString(online::sleutel::kBasisAdres, server.Adres() + "up/");
        settings->WriteString(online::sleutel::kDownloadAdres, server.Adres() + "down/");
        // The script name carries the kind, so the path of a request tells which upload it was:
        // kind 1 arrives at /up/k1.php. Downloads get a "d" and the other base address.
        for (int kind : {1, 2, 3, 5, 10, 14, 15, 16, 17})
            settings->WriteString(online::sleutel::Script(kind), QStringLiteral("k%1.php").arg(kind));
        for (int kind : {4, 7, 12}) settings->WriteString(online::sleutel::Script(kind), QStringLiteral("d%1.php").arg(kind));
        // Kinds 6 and 8 have an extra value but no script of their own. The results-date request
        // goes to the script of kind 4 and is told apart by its "X6".
        for (int kind : {1, 2, 3, 4, 5, 6, 7, 8, 10, 14}) settings->WriteString(online::sleutel::Extra(kind), QStringLiteral("X%1").arg(kind));
        s.settings = settings.get();
        s.editie = Edition::NL;
        // These numbers come back throughout the tests: K123 as Klantnummer, 87650123 as
        // NPOLidnummer and in the name of the results file, Tmp/87650123.PR9.
        s.eigenaarBron = [] { return online::Eigenaar{"K123", "87650123", "Jan Jansen"}; };
        // The delays of the scripted replies are chosen around this limit: 4000 ms must run into
        // the time-out, 400 ms must not.
        s.frame.transferTimeoutMs = 1500;
        s.SetupEndpoints();
        s.BestePrestatiesToevoegen = false;
    }

    // Opens a table and keeps it for the length of the test. The vector holds pointers, so a
    // reference handed out earlier stays valid when a further table is added and the vector grows.
    db::Dataset& Tabel(const QString& naam) {
        auto d = std::make_unique<db::Dataset>(naam);
        d->SetTableName(naam);
        d->Open();
        tabellen.push_back(std::move(d));
        return *tabellen.back();
    }
    // Adds one record from texts. Numbers have to be written in the format that is current at that
    // moment: the distance is "612,345" under a decimal comma and "612.345" in the test of the
    // English edition.
    static void Zet(db::Dataset& d, std::initializer_list<std::pair<const char*, QString>> waarden) {
        d.Insert();
        for (const auto& [veld, w] : waarden) d.FieldByName(QLatin1String(veld)).SetAsString(w);
        d.Post();
    }
    // The requests for one path, in the order of arrival and as copies. Callers that take at(0)
    // get an exception, and so a failed test, when no such request came.
    std::vector<HttpVerzoek> Naar(const QByteArray& pad) const {
        std::vector<HttpVerzoek> uit;
        for (const HttpVerzoek& v : server.Verzoeken())
            if (v.pad == pad) uit.push_back(v);
        return uit;
    }
    // Declared last, so the tables are closed and destroyed before the members above, the start
    // folder among them.
    std::vector<std::unique_ptr<db::Dataset>> tabellen;
};

// One text part exactly as it must stand in the body, its closing line break included. The
// boundary is written out here rather than taken from the code under test, so a change of it makes
// the comparisons fail.
QByteArray Deel(const QByteArray& naam, const QByteArray& waarde) {
    return "--Boundary_5_1604920443_1484085316217\r\nContent-Disposition: form-data; name=\"" + naam + "\"\r\n\r\n" + waarde + CRLF;
}
// The closing line of a body. It follows the last part directly, because each part already ends in
// a line break.
const QByteArray kSlot = "--Boundary_5_1604920443_1484085316217--\r\n";

// What downloads left under their temporary names, "Tmp" included.
QStringList Restjes(const QString& map) {
    // Hidden files are included, and names from "Tmp" get that prefix, so an expected list can
    // tell the two folders apart. A missing "Tmp" simply adds nothing.
    QStringList uit = QDir(map).entryList({"~*.part", "*.oud"}, QDir::Files | QDir::Hidden);
    for (const QString& f : QDir(map + "/Tmp").entryList({"~*.part", "*.oud"}, QDir::Files | QDir::Hidden)) uit << "Tmp/" + f;
    return uit;
}


}  // namespace

// The pigeons upload: one bird as the 72-field line, in the body as the
// service records it.
TEST_F(Online, PigeonsBodyGolden) {
    // Fixes the decimal comma for this test: the purchase amount goes in as "12,5" and must come
    // out as "12,50", whatever format was current before.
    text::FormatSettings fs;
    fs.decimalSeparator = u',';
    text::FormatSettingsScope scope(fs);
    db::Dataset& d = Tabel(QStringLiteral("Duiven.db"));
    // The values are picked for their conversions. The ring "  12345" is filled up with zeros to
    // "0012345". The bar in the name would split the field and becomes a colon, and "&" becomes
    // "&amp;". In the notes each line break turns into "~" and a "~" of the user's own is dropped,
    // so "a\r\n\r\nb~c" ends as "a~~bc".
    Zet(d, {{"DuifJaar", "2019"}, {"DuifOrgan", "NL"}, {"DuifRing", "  12345"}, {"DuifRingKort", "345"},
            {"Duifnaam", "A|B & C"}, {"Duifcode1", "X"}, {"Kleur", "blauw"}, {"Geslacht", "1"},
            {"VaderOrgan", "NL"}, {"VaderJaar", "2017"}, {"VaderRing", "1111111"},
            {"Notities", "a\r\n\r\nb~c"}, {"Opmerkingen", "snelle doffer"},
            {"Afbeelding", "C:\\Foto\\NL-2019-12.JPG"}, {"Aankoopdatum", "01-02-2020"}, {"Aankoopbedrag", "12,5"},
            {"KleurVoorgrond", "255"}, {"Bak", "B1"}});
    d.Close();
    server.Standaard("/up/k1.php", HttpAntwoord::Tekst("Toevoegen duifrecords gelukt!\r\n"));
    server.Standaard("/up/k2.php", HttpAntwoord::Tekst("ok"));
    EXPECT_TRUE(s.UploadDuiven());
    // The first field joins the customer number and the full ring number without a separator. The
    // numbers in the remarks below count from 1, as field numbers, not as list indexes.
    QStringList velden = {"K123NL-2019-0012345", "87650123", "NL", "2019", "0012345", "345", "A:B &amp; C", "X"};
    for (int i = 9; i <= 17; ++i) velden << "";
    velden << "" << "" << "blauw";                 // 18-20 Fokker, Land, Kleur
    velden << "NL" << "2017" << "1111111";         // 21-23 father
    velden << "" << "" << "";                       // 24-26 mother
    velden << "1" << "";                            // 27-28 Geslacht, Ras
    velden << "snelle doffer";                      // 29: the one remark line
    for (int i = 30; i <= 48; ++i) velden << "";
    velden << "a~~bc";                              // 49 notes
    // Both kinds of character change: the hyphens of the file name become underscores and the
    // backslashes become hyphens. The hyphens must go first; the other way round the backslashes
    // would end as underscores too, giving "C:_Foto_NL_2019_12.JPG".
    velden << "C:-Foto-NL_2019_12.JPG";             // 50 photo path
    // The purchase date is entered day first, 01-02-2020, and is sent year first as 2020-02-01.
    velden << "" << "" << "2020-02-01" << "";      // 51-54
    velden << "12,50" << "0,00";                    // 55-56 amounts
    for (int i = 57; i <= 62; ++i) velden << "";
    velden << "255" << "0" << "0,00" << "";        // 63-66
    // The full ring numbers of the bird and its father are built from their three parts. For the
    // mother, who has none of them, the field stays empty instead of showing bare hyphens.
    velden << "NL-2019-0012345" << "NL-2017-1111111" << "" << "K123" << "1" << "B1";  // 67-72
    // Guards the list built above. A miscounted loop stops here with a clear number rather than in
    // a long comparison of bodies.
    ASSERT_EQ(velden.size(), 72);
    const QByteArray regel = velden.join(u'|').toLatin1();
    const auto verzoeken = Naar("/up/k1.php");
    ASSERT_EQ(verzoeken.size(), 1u);
    // The whole body is compared, so the order of the parts counts as well. The record ends in a
    // line break of its own, and the part adds a second one after it.
    EXPECT_EQ(verzoeken[0].body,
              Deel("Klantnummer", "K123") + Deel("Versie", "2017") + Deel("Extra", "X1") + Deel("DuiVen", regel + CRLF) + kSlot);
    EXPECT_TRUE(verzoeken[0].multipartFout.isEmpty());
    EXPECT_EQ(s.RunSummary, "Upload duiven is voltooid\r\rAantal gekoppelde foto's: 0\r\r");
}

TEST_F(Online, CodesAndSettingsBodies) {
    db::Dataset& c = Tabel(QStringLiteral("Duifcods.db"));
    // Three codes for three outcomes: A goes as it is, B has no description and is left out, and
    // the bar in C becomes a colon. The payload therefore holds two lines, each starting with the
    // customer number.
    Zet(c, {{"DuifCode", "A"}, {"Omschrijving", "Weduwnaar"}});
    Zet(c, {{"DuifCode", "B"}, {"Omschrijving", ""}});
    Zet(c, {{"DuifCode", "C"}, {"Omschrijving", "x|y"}});
    c.Close();
    server.Standaard("/up/k2.php", HttpAntwoord::Tekst("ok"));
    server.Standaard("/up/k10.php", HttpAntwoord::Tekst("ok"));
    s.omgeving.tessarion = [] { return QStringLiteral("2"); };
    s.omgeving.rerozi = [] { return QStringLiteral("1"); };
    s.UploadDuifcodes();
    s.UploadInstellingen();
    EXPECT_EQ(Naar("/up/k2.php").at(0).body, Deel("Klantnummer", "K123") + Deel("Versie", "2017") + Deel("Extra", "X2") +
                                                 Deel("DuifCode", "K123|A|Weduwnaar\r\nK123|C|x:y\r\n") + kSlot);
    // The settings request differs from the codes request in two ways: it carries the member
    // number too, and its Versie is "2020" instead of "2017".
    EXPECT_EQ(Naar("/up/k10.php").at(0).body, Deel("Klantnummer", "K123") + Deel("NPOLidnummer", "87650123") +
                                                  Deel("Versie", "2020") + Deel("Extra", "X10") + Deel("tessarion", "2") +
                                                  Deel("rerozi", "1") + kSlot);
    // The summary grows with each driver that is called. Nothing clears it between the two
    // uploads, so both lines are there in the order of the calls.
    EXPECT_EQ(s.RunSummary, "Upload duifcodes voltooid\r\rUpload instellingen voltooid\r\r");
}

TEST_F(Online, NameAndAddressBody) {
    db::Dataset& e = Tabel(QStringLiteral("Eigenaar.db"));
    // The coordinates are written as degrees, minutes, seconds and tenths without separators.
    // "5212345" is 52 degrees, 12 minutes and 34.5 seconds, so it goes out as POS521234.50 and, in
    // decimal degrees, as 52 + 12/60 + 34.5/3600 = 52.209583.
    Zet(e, {{"Adres", "Dorpsstraat 1 & 2"}, {"PostCode", "1234 AB"}, {"Woonplaats", "Ede"}, {"Telefoonnr1", "0318"},
            {"Email", "jan@example.org"}, {"YBreedte", "5212345"}, {"XLengte", "0500000"}});
    e.Close();
    server.Standaard("/up/k5.php", HttpAntwoord::Tekst("NAW uploaden gelukt"));
    // The heading is stored as a number. The upload sends the text that belongs to it, here
    // "Stamkaart Postduif".
    s.omgeving.koptekst = [] { return 10; };
    s.UploadNaw();
    // Each value is a part of its own here, so "&" stays as typed, unlike in the pigeon record.
    // Fields without a value, such as the second telephone number, are still sent as empty parts.
    const QByteArray verwacht = Deel("Klantnummer", "K123") + Deel("NPOLidnummer", "87650123") + Deel("Versie", "2017") +
                                Deel("Extra", "X5") + Deel("RegistratieNaam", "Jan Jansen") +
                                Deel("Adres", "Dorpsstraat 1 & 2") + Deel("Postcode", "1234 AB") + Deel("Woonplaats", "Ede") +
                                Deel("Telefoonnr1", "0318") + Deel("Telefoonnr2", "") + Deel("Latitude", "POS521234.50") +
                                Deel("Longitude", "POS050000.00") + Deel("VrijeRegel1", "jan@example.org") +
                                Deel("VrijeRegel2", "") + Deel("Kopregel", "Stamkaart Postduif") +
                                Deel("GoogleLat", "52.209583") + Deel("GoogleLong", "5.000000") + kSlot;
    EXPECT_EQ(Naar("/up/k5.php").at(0).body, verwacht);
    EXPECT_EQ(s.RunSummary, "Uploaden NAW voltooid\r\r");
}

// 23 photos: three batches of 10, 10 and 3, the first deleting what the
// service holds and carrying the owner's default photo as the eleventh part of the body.
TEST_F(Online, PhotoBatches) {
    QDir().mkpath(start.File("Foto"));
    for (int i = 0; i < 23; ++i) {
        s.PhotoFiles << QStringLiteral("Foto/NL-%1.JPG").arg(i, 2, 10, QChar(u'0'));
        // The content carries the photo's number, which later shows that each part holds the bytes
        // of the right file.
        start.Write(s.PhotoFiles.last(), "JPEG" + QByteArray::number(i));
    }
    start.Write("eigen.jpg", "EIGEN");
    db::Dataset& e = Tabel(QStringLiteral("Eigenaar.db"));
    Zet(e, {{"StandaardAfbeelding", "eigen.jpg"}});
    e.Close();
    // One reply per batch, used in this order, so the error 500 falls on the second batch. The
    // third batch must be sent all the same.
    server.Script("/up/k3.php", HttpAntwoord::Tekst("Foto's uploaden gelukt"));
    server.Script("/up/k3.php", HttpAntwoord::Tekst("kapot", 500));
    server.Script("/up/k3.php", HttpAntwoord::Tekst("Foto's uploaden gelukt"));
    s.UploadFotos();
    const auto v = Naar("/up/k3.php");
    ASSERT_EQ(v.size(), 3u);
    // The first batch has ten photos plus the default one, the last has the remaining three. Only
    // the first asks the service to delete its old photos; a later "Ja" would remove what the
    // batches before it had just brought.
    const int delen[] = {11, 10, 3};
    const char* verwijder[] = {"Ja", "Nee", "Nee"};
    for (int b = 0; b < 3; ++b) {
        SCOPED_TRACE(b);
        EXPECT_TRUE(v[b].multipartFout.isEmpty()) << v[b].multipartFout.toStdString();
        EXPECT_EQ(v[b].Veld("VerwijderFotos"), verwijder[b]);
        // Four text parts come before the photos, which is why the photo parts are read from index
        // 4 on.
        ASSERT_EQ(v[b].delen.size(), 4 + delen[b]);
        for (int p = 0; p < delen[b]; ++p) {
            const testsupport::HttpDeel& d = v[b].delen[4 + p];
            // The numbering of the parts starts again at 1 in every batch.
            EXPECT_EQ(d.naam, "FileUpload" + QByteArray::number(p + 1));
            EXPECT_EQ(d.kopRegels.value(0), "Content-Type: image/jpeg");
            if (b == 0 && p == 10) {
                EXPECT_EQ(d.bestandsnaam, "standaard.jpg");
                EXPECT_EQ(d.waarde, "EIGEN");
            } else {
                // The number of the photo over all batches: part index 2 of batch index 2 is 2 *
                // 10 + 2 = 22, the last of the 23. The file is read under its own name, NL-22.JPG,
                // but sent as NL_22.JPG.
                const int i = b * 10 + p;
                EXPECT_EQ(d.bestandsnaam, QStringLiteral("Foto/NL_%1.JPG").arg(i, 2, 10, QChar(u'0')).toLatin1());
                EXPECT_EQ(d.waarde, "JPEG" + QByteArray::number(i));
            }
        }
    }
    // The failed middle batch is named; no "voltooid".
    ASSERT_EQ(meldingen.Lijst().size(), 1u);
    EXPECT_EQ(meldingen.Lijst()[0].titel, "Upload fout");
    EXPECT_TRUE(meldingen.Lijst()[0].tekst.contains("Foto's 11 tot en met 20: Foutcode 500"));
    // The searched text does not occur in "11 tot en met 20", so this really shows that the first
    // batch is not reported.
    EXPECT_FALSE(meldingen.Lijst()[0].tekst.contains("1 tot en met 10"));
}

// Each upload's outcome per reply, with its message and summary line.
TEST_F(Online, UploadOutcomePerReply) {
    // One bird and one code give both uploads something to send.
    db::Dataset& d = Tabel(QStringLiteral("Duiven.db"));
    Zet(d, {{"DuifJaar", "2020"}, {"DuifOrgan", "NL"}, {"DuifRing", "1"}});
    d.Close();
    db::Dataset& c = Tabel(QStringLiteral("Duifcods.db"));
    Zet(c, {{"DuifCode", "A"}, {"Omschrijving", "Ab"}});
    c.Close();
    // The result is not the same as success. The pigeons upload gives true for a 404, a time-out
    // and a cut connection, and false for a 500 or an error marker, while the codes upload gives
    // true in each row here. What happened is told by the summary and the message.
    struct Geval {
        const char* naam;
        int kind;
        HttpAntwoord antwoord;
        bool resultaat;
        QString samenvatting;
        QString melding;  // start of the message text; "" none
    };
    // A 404 is followed by the advice to check the connection, and a cut connection is reported in
    // the same way. A 500 proves that the server was reached, so its message ends after the code.
    const QString controleer = "\r\rControleer de internet verbinding";
    // The request's 1.5 s run out after the connection was made.
    const QString traag = "\r\rDe server gaf niet op tijd antwoord";
    const HttpAntwoord laat{200, "laat", 4000, HttpAntwoord::Gedrag::Normaal};
    const HttpAntwoord weg{200, "", 0, HttpAntwoord::Gedrag::Verbreek};
    const Geval gevallen[] = {
        {"pigeons 200 success", 1, HttpAntwoord::Tekst("Toevoegen duifrecords gelukt!"), true, "Upload duiven is voltooid\r\r", ""},
        {"pigeons 200 marker", 1, HttpAntwoord::Tekst("UPL-1C"), false, "", "Probleem met ongelijk klantnummer\r"},
        {"pigeons 200 nothing", 1, HttpAntwoord::Tekst("<html>"), false, "", ""},
        {"pigeons 404", 1, HttpAntwoord::Tekst("", 404), true, "", "Uploaden duiven mislukt\r\rFoutcode: 404" + controleer},
        {"pigeons 500", 1, HttpAntwoord::Tekst("", 500), false, "", "Uploaden duiven mislukt\r\rFoutcode: 500"},
        {"pigeons time-out", 1, laat, true, "", "Uploaden duiven mislukt" + traag},
        {"pigeons cut", 1, weg, true, "", "Uploaden duiven mislukt\r\rFoutcode: 404" + controleer},
        {"codes 200", 2, HttpAntwoord::Tekst("ok"), true, "Upload duifcodes voltooid\r\r", ""},
        {"codes 200 marker", 2, HttpAntwoord::Tekst("UPL-2"), true, "", "De online dienst accepteert klantnummer K123 niet"},
        {"codes 404", 2, HttpAntwoord::Tekst("", 404), true, "", "Uploaden duifcodes mislukt!\r\rFoutcode: 404" + controleer},
        {"codes 500", 2, HttpAntwoord::Tekst("", 500), true, "", "Uploaden duifcodes mislukt!\r\rFoutcode: 500"},
        {"codes cut", 2, weg, true, "", "Uploaden duifcodes mislukt!\r\rFoutcode: 404" + controleer},
        {"naw 200", 5, HttpAntwoord::Tekst("NAW uploaden gelukt"), true, "Uploaden NAW voltooid\r\r", ""},
        {"naw marker", 5, HttpAntwoord::Tekst("UPL-5A"), true, "", "Fout bij uploaden adresgegevens.\r"},
        {"naw 500", 5, HttpAntwoord::Tekst("", 500), true, "", "Uploaden NAW is mislukt\r\rFoutcode: 500"},
        {"naw time-out", 5, laat, true, "", "Uploaden NAW is mislukt" + traag},
        {"settings 200", 10, HttpAntwoord::Tekst("ok"), true, "Upload instellingen voltooid\r\r", ""},
        {"settings marker", 10, HttpAntwoord::Tekst("UPL-1"), true, "", "De online dienst accepteert"},
        {"settings 404", 10, HttpAntwoord::Tekst("", 404), true, "", "Upload instellingen mistlukt\r\rFoutcode: 404" + controleer},
        {"settings 500", 10, HttpAntwoord::Tekst("", 500), true, "", "Upload instellingen mistlukt\r\rFoutcode: 500"},
    };
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(g.naam);
        meldingen.Wis();
        s.RunSummary.clear();
        server.Script(QStringLiteral("/up/k%1.php").arg(g.kind).toLatin1(), g.antwoord);
        // UploadNaw returns nothing, so for kind 5 this value stays and its rows simply say true.
        bool r = true;
        if (g.kind == 1) r = s.UploadDuiven();
        if (g.kind == 2) r = s.UploadDuifcodes();
        if (g.kind == 5) s.UploadNaw();
        if (g.kind == 10) r = s.UploadInstellingen();
        EXPECT_EQ(r, g.resultaat);
        QString som = s.RunSummary;
        // The pigeons upload adds the photo count whatever the reply was. Taking it out lets one
        // column of the table serve every kind.
        som.remove(QStringLiteral("Aantal gekoppelde foto's: 0\r\r"));
        EXPECT_EQ(som, g.samenvatting);
        if (g.melding.isEmpty()) {
            EXPECT_TRUE(meldingen.Lijst().empty()) << meldingen.Teksten().join("|").toStdString();
        } else {
            // The list is indexed on the next line, so a wrong count has to end the test here.
            ASSERT_EQ(meldingen.Lijst().size(), 1u);
            EXPECT_TRUE(meldingen.Lijst()[0].tekst.startsWith(g.melding)) << meldingen.Lijst()[0].tekst.toStdString();
            EXPECT_EQ(meldingen.Lijst()[0].icoon, core::Icoon::Stop);
        }
    }
}

// A request started while another runs (the window lets messages through
// meanwhile) sends nothing and says why in a sentence of its own; the one
// cancelled says nothing.
TEST_F(Online, ASecondRequestWhileOneRunsSaysWhy) {
    // The long delay keeps the first request open while the second one is tried.
    server.Script("/up/k5.php", {200, "NAW uploaden gelukt", 3000, HttpAntwoord::Gedrag::Normaal});
    bool tweede = false;
    // Called again and again while a request waits. The flag is set before the nested upload, so a
    // further call during it returns at once and the second request is tried one time.
    s.frame.tussendoor = [&] {
        if (tweede) return;
        tweede = true;
        s.UploadNaw();
        // Ends the waiting of the first request. Since a cancelled request is silent, the single
        // message checked below belongs to the second one.
        s.frame.Annuleer();
    };
    s.UploadNaw();
    // The callback refers to a local variable of this test, so it is taken out once the upload is
    // over.
    s.frame.tussendoor = {};
    ASSERT_TRUE(tweede);
    EXPECT_LE(server.Verzoeken().size(), 1u);  // the first one's, if it came whole before the cancel
    EXPECT_EQ(meldingen.Teksten(), QStringList{"Uploaden NAW is mislukt\r\rEr loopt nog een ander verzoek"});
}

// The upload run: without the address box, a failed pigeons upload sends no
// codes but still the settings, then the summary.
TEST_F(Online, UploadRunOrder) {
    db::Dataset& d = Tabel(QStringLiteral("Duiven.db"));
    Zet(d, {{"DuifJaar", "2020"}, {"DuifOrgan", "NL"}, {"DuifRing", "1"}});
    d.Close();
    // With a 500 the pigeons upload returns false, and that keeps the codes from being sent. A 404
    // would return true.
    server.Standaard("/up/k1.php", HttpAntwoord::Tekst("", 500));
    server.Standaard("/up/k10.php", HttpAntwoord::Tekst("ok"));
    s.UploadRun();
    EXPECT_TRUE(Naar("/up/k5.php").empty());
    EXPECT_TRUE(Naar("/up/k2.php").empty());
    EXPECT_EQ(Naar("/up/k10.php").size(), 1u);
    // First the message of the failed pigeons upload, then the summary, which is a notice and not
    // an error. The summary still has the photo count, although the upload that counted them
    // failed.
    ASSERT_EQ(meldingen.Lijst().size(), 2u);
    EXPECT_TRUE(meldingen.Lijst()[1].notice);
    EXPECT_EQ(meldingen.Lijst()[1].tekst, "Aantal gekoppelde foto's: 0\r\rUpload instellingen voltooid\r\r");
}

TEST_F(Online, NotSetUpSaysSoAndSendsNothing) {
    settings->WriteString(online::sleutel::kBasisAdres, "");
    settings->WriteString(online::sleutel::kDownloadAdres, "");
    s.SetupEndpoints();
    s.UploadRun();
    // Without an address both checks return true, the same as when there is nothing to offer. The
    // download returns false, because the user asked for a file and gets none.
    EXPECT_TRUE(s.CheckVersie("2017"));
    EXPECT_TRUE(s.CheckPrestatiebestand("2020"));
    EXPECT_FALSE(s.DownloadPrestatiebestand("2020"));
    EXPECT_TRUE(server.Verzoeken().empty());
    // The checks at start stay silent; the two commands say it.
    ASSERT_EQ(meldingen.Lijst().size(), 2u);
    EXPECT_TRUE(meldingen.Lijst()[0].tekst.startsWith("De online dienst is niet ingesteld."));
}

TEST_F(Online, MemberNumberMustBeLettersAndDigits) {
    // The quote stands in the customer number, the value sent as Klantnummer; the member number
    // itself is plain. The run must stop at it before the first request, with a single message.
    s.eigenaarBron = [] { return online::Eigenaar{"K1\"23", "8765", "X"}; };
    s.SetupEndpoints();
    s.UploadRun();
    EXPECT_TRUE(server.Verzoeken().empty());
    ASSERT_EQ(meldingen.Lijst().size(), 1u);
}

// Results date: a newer date is offered; the date is kept only after an
// import that went through.
TEST_F(Online, NewResultsFileOffer) {
    // A lasting reply, because the same date is asked for several times below.
    server.Standaard("/down/d4.php", HttpAntwoord::Tekst("PBDatum     14-12-2026 10:20:30\r\n"));
    // Counts how often the import was started. Its outcome is a variable of its own, so one
    // function serves both the failing and the successful import.
    int imports = 0;
    bool importGelukt = false;
    s.omgeving.importeerPrestatiebestand = [&] {
        ++imports;
        return importGelukt;
    };
    meldingen.Beantwoord(core::mrNo);
    EXPECT_TRUE(s.CheckPrestatiebestand("2020"));
    EXPECT_EQ(imports, 0);
    // After "No" the date is not written, so the next check offers the same file again.
    EXPECT_FALSE(QFile::exists(start.File("PrestDatum.cfg")));
    meldingen.Beantwoord(core::mrYes);
    EXPECT_TRUE(s.CheckPrestatiebestand("2020"));
    EXPECT_EQ(imports, 1);
    // The import was started but failed. Keeping the date now would hide the file from every later
    // check, so it must still be absent.
    EXPECT_FALSE(QFile::exists(start.File("PrestDatum.cfg")));
    importGelukt = true;
    meldingen.Beantwoord(core::mrYes);
    s.CheckPrestatiebestand("2020");
    // The date is kept year first, converted from the day-first form of the reply, and ends in a
    // line break.
    EXPECT_EQ(testsupport::ReadFile(start.File("PrestDatum.cfg")), "2026-12-14 10:20:30\r\n");
    // The same date again asks nothing.
    meldingen.Wis();
    s.CheckPrestatiebestand("2020");
    EXPECT_TRUE(meldingen.Lijst().empty());
    EXPECT_EQ(imports, 2);
    const auto v = Naar("/down/d4.php");
    // Versie is fixed at "2017" here, and the year given to the check travels as Jaar.
    EXPECT_EQ(v.back().body, Deel("Klantnummer", "K123") + Deel("NPOLidnummer", "87650123") + Deel("Versie", "2017") +
                                 Deel("Jaar", "2020") + Deel("Extra", "X6") + kSlot);
}

namespace {

// The bytes in the gzip format (RFC 1952): a header of 10 bytes, the raw
// deflate stream, the CRC-32 and the length of the bytes.
QByteArray Gzip(const QByteArray& data) {
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : data) {
        crc ^= quint8(c);
        // Handles one bit at a time. 0u - (crc & 1u) is a mask of all ones when the lowest bit is
        // set and zero otherwise, so the constant is mixed in only for a set bit, without a
        // branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    crc ^= 0xFFFFFFFFu;
    // qCompress: 4 bytes of length, then a zlib stream (2 bytes of header,
    // the raw deflate stream, 4 bytes of Adler-32).
    const QByteArray z = qCompress(data);
    // Skips 4 bytes of length and 2 of zlib header, which makes 6, and also leaves off the 4 bytes
    // of Adler-32 at the end, which makes the 10 subtracted from the size.
    QByteArray uit = QByteArray::fromHex("1f8b0800000000000003") + z.mid(6, z.size() - 10);
    // Both numbers are written with the lowest byte first. A length of 103243, which is 0x1934B,
    // becomes the bytes 4B 93 01 00.
    for (const quint32 w : {crc, quint32(data.size())})
        for (int i = 0; i < 4; ++i) uit += char((w >> (8 * i)) & 0xFF);
    return uit;
}

}  // namespace

// The results file's own check: random replies and a packed good file are
// no season file and leave the good one as it was, with the reason told; a
// season file of the member built from the format's layout is taken.
TEST_F(Online, ResultsFileCheckTakesOnlyASeasonFile) {
    // Puts the real check in place for this member. The download calls it with the path of the
    // received file, before that file may replace the old one.
    s.prestatieKeuring = [](const QString& pad, QString* fout) {
        return online::IsSeizoenBestandVan(pad, "87650123", imports::SeizoenSoort::PR9, text::CodePage::Cp1252, fout);
    };
    // The key comes from the member number, so the file built below belongs to this member and the
    // check can read it.
    const imports::Sleutel key = *imports::MakeKey("87650123");
    bestanden::Record r;
    r.niveaus = {{"0003", "00150", "00125"}};
    // A first line, a header and 299 records make 301 records of 343 bytes, the 103243 bytes
    // tested below.
    QStringList records = {";seizoen", bestanden::Header({"Afd", "Rayon"})};
    for (int i = 0; i < 299; ++i) records << r.Tekst(imports::SeizoenSoort::PR9);
    const QByteArray goed = bestanden::Scramble(bestanden::Bestand(records, 343), key);
    ASSERT_EQ(goed.size(), 301 * 343);
    // The file already in place has a single record, so it differs from the good one in length and
    // content and can't be mistaken for it.
    const QByteArray oud = bestanden::Scramble(bestanden::Bestand({bestanden::Header({"Oud"})}, 343), key);
    QDir().mkpath(start.File("Tmp"));
    std::vector<std::pair<QString, QByteArray>> weigeren;
    // A fixed seed gives the same random replies in every run, so a failing one can be repeated.
    QRandomGenerator rnd(20261215);
    for (int i = 0; i < 20; ++i) {
        // 102900 is 300 * 343, a whole number of records. The length alone is therefore no ground
        // to refuse these replies; their content has to be.
        QByteArray b(102900, Qt::Uninitialized);
        for (char& c : b) c = char(rnd.bounded(256));
        weigeren.emplace_back(QStringLiteral("random reply %1").arg(i), b);
    }
    weigeren.emplace_back("the good file packed with gzip", Gzip(goed));
    for (const auto& [naam, body] : weigeren) {
        SCOPED_TRACE(naam.toStdString());
        meldingen.Wis();
        // Written again for each reply, so a case that wrongly replaced it does not spoil the next
        // one.
        start.Write("Tmp/87650123.PR9", oud);
        server.Script("/down/d4.php", HttpAntwoord::Tekst(body));
        EXPECT_FALSE(s.DownloadPrestatiebestand("2019"));
        // Compared inside EXPECT_TRUE, so a failure does not print the binary content of both
        // files.
        EXPECT_TRUE(testsupport::ReadFile(start.File("Tmp/87650123.PR9")) == oud);
        EXPECT_EQ(meldingen.Teksten(), QStringList{"Downloaden prestaties is mislukt!\r\r"
                                                   "Het ontvangen bestand is geen prestatiebestand voor lidnummer 87650123"});
    }
    meldingen.Wis();
    server.Script("/down/d4.php", HttpAntwoord::Tekst(goed));
    EXPECT_TRUE(s.DownloadPrestatiebestand("2019"));
    EXPECT_TRUE(testsupport::ReadFile(start.File("Tmp/87650123.PR9")) == goed);
    EXPECT_TRUE(meldingen.Lijst().empty());
    EXPECT_EQ(Restjes(start.Path()), QStringList());
}

// The results file: taken only whole, after a 200 that passes the check.
TEST_F(Online, ResultsFileDownload) {
    // A simple check that looks at the first word. This test is about when a received file may
    // take the place of the old one, not about its format.
    s.prestatieKeuring = [](const QString& pad, QString* fout) {
        if (testsupport::ReadFile(pad).startsWith("SEIZOEN")) return true;
        *fout = "geen seizoensbestand";
        return false;
    };
    QDir().mkpath(start.File("Tmp"));
    start.Write("Tmp/87650123.PR9", "SEIZOEN oud");
    struct Geval {
        const char* naam;
        HttpAntwoord antwoord;
        bool resultaat;
        QByteArray bestand;
    };
    // The first two rows arrive whole with status 200 and are refused by their content. The next
    // two fail before the content matters. The file is not reset between rows, so the good reply
    // comes last.
    const Geval gevallen[] = {
        {"marker", HttpAntwoord::Tekst("UPL-4B"), false, "SEIZOEN oud"},
        {"not a season file", HttpAntwoord::Tekst("<html>"), false, "SEIZOEN oud"},
        {"404", HttpAntwoord::Tekst("", 404), false, "SEIZOEN oud"},
        {"truncated", {200, "SEIZOEN half", 0, HttpAntwoord::Gedrag::Afgekapt}, false, "SEIZOEN oud"},
        {"good", HttpAntwoord::Tekst("SEIZOEN nieuw"), true, "SEIZOEN nieuw"},
    };
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(g.naam);
        server.Script("/down/d4.php", g.antwoord);
        EXPECT_EQ(s.DownloadPrestatiebestand("2019"), g.resultaat);
        EXPECT_EQ(testsupport::ReadFile(start.File("Tmp/87650123.PR9")), g.bestand);
    }
    // The extension ends in the last digit of the year: 2018 gives .PR8, as 2019 gives .PR9.
    s.DownloadPrestatiebestand("2018");
    EXPECT_EQ(s.ResultsExtension, ".PR8");
    EXPECT_EQ(Naar("/down/d4.php").back().Veld("Jaar"), "2018");
}

TEST_F(Online, VersionCheckAndUpdateNeedAVerifiedSignature) {
    server.Standaard("/down/d7.php", HttpAntwoord::Tekst("KVVERSIE NLD 09.30\r\n"));
    // The three scripted replies are used before the lasting one and answer the version question,
    // the request for the installer and the request for its signature.
    server.Script("/down/d7.php", HttpAntwoord::Tekst("KVVERSIE NLD 09.30\r\n"));
    server.Script("/down/d7.php", HttpAntwoord::Tekst("MZ installer"));
    // Has the length of an Ed25519 signature, 64 bytes, so it is not turned down for its size.
    server.Script("/down/d7.php", HttpAntwoord::Tekst(QByteArray(64, 's')));
    EXPECT_FALSE(s.CheckVersie("2017"));  // code 7000
    // Announced, downloaded, refused: no key set, so nothing verifies.
    const QStringList teksten = meldingen.Teksten();
    ASSERT_EQ(teksten.size(), 2);
    EXPECT_TRUE(teksten[0].startsWith("Uw huidige versie van Veldrinax is 09.28\r\rOnline beschikbare update is: 09.30"));
    EXPECT_EQ(teksten[1], "De update is afgebroken");
    EXPECT_FALSE(QFile::exists(start.File("kvupd9.exe")));
    const auto v = Naar("/down/d7.php");
    ASSERT_EQ(v.size(), 3u);
    // The installer and its signature are asked for from the same script. The field "bestand"
    // tells them apart, with ".sig" added for the signature.
    EXPECT_EQ(v[1].Veld("bestand"), "kvupd9nl");
    EXPECT_EQ(v[2].Veld("bestand"), "kvupd9nl.sig");
    // An older or equal version asks nothing.
    meldingen.Wis();
    // The same version as the program's own, so the check ends after the reply without a message.
    server.Script("/down/d7.php", HttpAntwoord::Tekst("KVVERSIE NLD 09.28\r\n"));
    s.CheckVersie("2017");
    EXPECT_TRUE(meldingen.Lijst().empty());
}

// The English edition shows numbers with the decimal point; what it uploads
// keeps the decimal comma that the service has always read.
TEST_F(Online, UploadsKeepTheDecimalCommaInTheEnglishEdition) {
    core::SetCurrentEdition(Edition::EN);
    // The edition is shared by the whole test program. The destructor sets it back even when an
    // ASSERT leaves the test early; otherwise later tests would run in the English edition.
    struct Terug {
        ~Terug() { core::SetCurrentEdition(Edition::NL); }
    } terug;
    // The precondition of this test. With a decimal comma already in force the checks below would
    // pass without proving anything.
    ASSERT_EQ(text::GetFormatSettings().decimalSeparator, QChar(u'.'));
    db::Dataset& v = Tabel(QStringLiteral("VLUCHTEN.db"));
    Zet(v, {{"Vluchtdatum", "05-06-2021"}, {"Vluchtcode", "A1"}, {"Afstand", "612.345"}});
    v.Close();
    db::Dataset& d = Tabel(QStringLiteral("Duiven.db"));
    Zet(d, {{"DuifJaar", "2019"}, {"DuifOrgan", "NL"}, {"DuifRing", "12345"}, {"Aankoopbedrag", "12,5"}});
    d.Close();
    server.Standaard("/up/k14.php", HttpAntwoord::Tekst("Toevoegen duifrecords gelukt!"));
    server.Standaard("/up/k1.php", HttpAntwoord::Tekst("Toevoegen duifrecords gelukt!\r\n"));
    server.Standaard("/up/k2.php", HttpAntwoord::Tekst("ok"));
    EXPECT_TRUE(s.UploadTabel(online::kVluchten));
    EXPECT_TRUE(s.UploadDuiven());
    // The bars on both sides make sure that this is the complete field and not part of a longer
    // number.
    EXPECT_TRUE(Naar("/up/k14.php").at(0).Veld("Vluchten").contains("|612,345|"));
    // Fields 55 and 56, the purchase and sale amounts.
    const QList<QByteArray> velden = Naar("/up/k1.php").at(0).body.split('|');
    ASSERT_GT(velden.size(), 56);
    EXPECT_EQ(velden[54], "12,50");
    EXPECT_EQ(velden[55], "0,00");
}

TEST_F(Online, DeveloperFlightsUpload) {
    text::FormatSettings fs;
    // The separators are fixed because the flight date and the distance are entered as text below
    // and expected back in the same form.
    fs.dateSeparator = u'-';
    fs.decimalSeparator = u',';
    text::FormatSettingsScope scope(fs);
    db::Dataset& v = Tabel(QStringLiteral("VLUCHTEN.db"));
    Zet(v, {{"Vluchtdatum", "05-06-2021"}, {"Vluchtcode", "A1"}, {"Losplaats", "Orl|eans"}, {"Afstand", "612,345"},
            {"Notities", "x~y\r\nz"}});
    v.Close();
    server.Standaard("/up/k14.php", HttpAntwoord::Tekst("Toevoegen duifrecords gelukt!"));
    EXPECT_TRUE(s.UploadTabel(online::kVluchten));
    // The key joins customer number, date and flight code. The date stays day first here, unlike
    // the purchase date of a pigeon. The bar in "Orl|eans" becomes a colon, and in the notes the
    // typed "~" goes while the line break turns into one: "x~y\r\nz" gives "xy~z". The runs of
    // bars are fields without a value.
    const QByteArray rij = "K12305-06-2021A1|05-06-2021|A1|Orl:eans|612,345|||||" + QByteArray(16, '|') + "xy~z|||" + "|";
    EXPECT_EQ(Naar("/up/k14.php").at(0).Veld("Vluchten"), rij + CRLF);
}

namespace {

// An Ed25519 key made with OpenSSL, which signs bytes.
class Sleutel {
public:
    // Makes a new random key for each object, so two objects never verify each other's signatures.
    // The context serves the making alone and is freed here; the key belongs to the object.
    Sleutel() {
        EVP_PKEY_CTX* kctx = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
        EVP_PKEY_keygen_init(kctx);
        EVP_PKEY_keygen(kctx, &k_);
        EVP_PKEY_CTX_free(kctx);
    }
    ~Sleutel() { EVP_PKEY_free(k_); }
    // The destructor frees the key, so a copy would free it a second time.
    Sleutel(const Sleutel&) = delete;
    Sleutel& operator=(const Sleutel&) = delete;
    QByteArray Publiek() const {
        // A raw Ed25519 public key is 32 bytes. The length goes in as the room available and comes
        // back as the number of bytes written.
        QByteArray publiek(32, '\0');
        size_t len = 32;
        EVP_PKEY_get_raw_public_key(k_, reinterpret_cast<unsigned char*>(publiek.data()), &len);
        return publiek;
    }
    QString Base64() const { return QString::fromLatin1(Publiek().toBase64()); }
    QByteArray Teken(const QByteArray& data) const {
        QByteArray handtekening(64, '\0');
        size_t siglen = 64;
        EVP_MD_CTX* ctx = EVP_MD_CTX_new();
        // No digest is named, because Ed25519 does its own hashing and OpenSSL expects none for
        // it. For the same reason the data is signed in one call instead of being fed in pieces.
        EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, k_);
        EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(handtekening.data()), &siglen,
                       reinterpret_cast<const unsigned char*>(data.constData()), size_t(data.size()));
        EVP_MD_CTX_free(ctx);
        return handtekening;
    }

private:
    EVP_PKEY* k_ = nullptr;
};

// A key pair made with OpenSSL and the signature of the bytes.
std::pair<QByteArray, QByteArray> Onderteken(const QByteArray& data) {
    // The private half disappears with this object. A caller can check the one signature but make
    // no second one; tests that sign more keep a Sleutel of their own.
    const Sleutel sleutel;
    return {sleutel.Publiek(), sleutel.Teken(data)};
}

}  // namespace

// A signed installer is kept in the start folder and the user is told
// where; a tampered one is removed.
TEST_F(Online, VerifiedUpdateIsKeptNotRun) {
    const QByteArray installer = "MZ\x90\x00 het programma";
    const auto [publiek, handtekening] = Onderteken(installer);
    // Set after the fixture's SetupEndpoints and used without calling it again, so the key is
    // looked up when the update is handled.
    settings->WriteString(online::sleutel::kUpdateSleutel, QString::fromLatin1(publiek.toBase64()));
    // The order matters: the installer is requested first and its signature second.
    server.Script("/down/d7.php", HttpAntwoord::Tekst(installer));
    server.Script("/down/d7.php", HttpAntwoord::Tekst(handtekening));
    EXPECT_TRUE(s.DownloadUpdate());
    ASSERT_EQ(meldingen.Teksten().size(), 1);
    EXPECT_TRUE(meldingen.Teksten()[0].contains(QDir::toNativeSeparators(start.File("kvupd9.exe"))));
    EXPECT_EQ(testsupport::ReadFile(start.File("kvupd9.exe")), installer);

    meldingen.Wis();
    QByteArray anders = handtekening;
    // One changed bit is enough to make the signature fail, while its length stays right.
    anders[0] = char(anders[0] ^ 1);
    server.Script("/down/d7.php", HttpAntwoord::Tekst(installer));
    server.Script("/down/d7.php", HttpAntwoord::Tekst(anders));
    s.DownloadUpdate();
    EXPECT_EQ(meldingen.Teksten(), QStringList{"De update is afgebroken"});
    // The installer kept by the first download is gone as well: a refused update does not leave
    // the earlier one under this name.
    EXPECT_FALSE(QFile::exists(start.File("kvupd9.exe")));
}

// The developer switches work only for a developer member number; the
// test-server file then gives the base address.
TEST_F(Online, DeveloperSwitches) {
    // Both files are there from the beginning. The first activation shows that they do nothing
    // while the member number is not in the list of developers.
    start.Write("testing.cfg", "");
    start.Write("TestServer.cfg", (server.Adres() + "test/\r\n").toLatin1());
    s.FormActivate();
    EXPECT_FALSE(s.TestMode);
    EXPECT_EQ(s.BaseAddress, server.Adres() + "up/");
    // The list is separated by commas and may have blanks. The member's number is the second one,
    // so the whole list has to be searched.
    settings->WriteString(online::sleutel::kOntwikkelaars, "11112222, 87650123");
    bool label = false;
    s.omgeving.testServerLabel = [&](bool aan) { label = aan; };
    s.FormActivate();
    EXPECT_TRUE(s.TestMode);
    EXPECT_TRUE(label);
    // The address comes from the file without its line end, and it replaces the normal base
    // address rather than adding to it.
    EXPECT_EQ(s.BaseAddress, server.Adres() + "test/");
    // An empty file is reported, after which the test address of the settings takes its place.
    start.Write("TestServer.cfg", "");
    settings->WriteString(online::sleutel::kTestAdres, "https://test.example/");
    s.SetupEndpoints();
    EXPECT_EQ(meldingen.Teksten(), QStringList{"Bestand TestServer.cfg is leeg!"});
    EXPECT_EQ(s.BaseAddress, "https://test.example/");
    meldingen.Wis();
    // There is no test with this number, so the call must end in a message.
    s.TestKnop(-1);
    EXPECT_EQ(meldingen.Teksten(), QStringList{"Geen geldige test uitgekozen!"});
}

// The menu's update check: the version compared as numbers, the offer, and
// what the answer and the download lead to, per reply of the service.
TEST_F(Online, UpdateCheckOfTheMenuPerReply) {
    const QByteArray installer = "MZ\x90\x00 nieuwe versie";
    const auto [publiek, handtekening] = Onderteken(installer);
    settings->WriteString(online::sleutel::kUpdateSleutel, QString::fromLatin1(publiek.toBase64()));
    const QString geen = "Er is geen nieuwere update beschikbaar.\r\rProgramma hoeft niet te worden geupdate";
    const QString vraag10 =
        "Geïnstalleerde versie: 9.28\r\rBeschikbare update: 10.0\r\rNieuwere versie beschikbaar.\r\rNu downloaden en installeren?";
    struct Geval {
        // The number of requests shows how far the check came: 1 for the version alone, 2 when the
        // installer was asked for, 3 when its signature was too.
        const char* naam;
        std::vector<HttpAntwoord> antwoorden;
        int antwoord;            // to the offer
        QStringList meldingen;   // each message begins with its text
        size_t verzoeken;
    } gevallen[] = {
        {"the same version", {HttpAntwoord::Tekst("KVVERSIE NLD 09.28\r\n")}, core::mrYes, {geen}, 1},
        // As numbers 9.3 is older than 9.28, and 10.0 newer.
        {"9.3 is older", {HttpAntwoord::Tekst("KVVERSIE NLD 9.3\r\n")}, core::mrYes, {geen}, 1},
        {"10.0, not now", {HttpAntwoord::Tekst("KVVERSIE NLD 10.0\r\n")}, core::mrNo, {vraag10}, 1},
        {"another edition's line", {HttpAntwoord::Tekst("KVVERSIE DEU 10.0\r\n")}, core::mrYes, {}, 1},
        {"no reply", {HttpAntwoord::Tekst("", 404)}, core::mrYes, {}, 1},
        {"server error", {HttpAntwoord::Tekst("boom", 500)}, core::mrYes, {}, 1},
        {"downloaded and checked",
         {HttpAntwoord::Tekst("KVVERSIE NLD 10.0\r\n"), HttpAntwoord::Tekst(installer), HttpAntwoord::Tekst(handtekening)},
         core::mrYes,
         {vraag10, "De update is gedownload en de handtekening is gecontroleerd."},
         3},
        {"no installer on the server",
         {HttpAntwoord::Tekst("KVVERSIE NLD 10.0\r\n"), HttpAntwoord::Tekst("UPL-4D")},
         core::mrYes,
         {vraag10, "Het update-bestand kon niet worden gevonden op de server", "De update is afgebroken"},
         2},
        {"the download breaks off",
         {HttpAntwoord::Tekst("KVVERSIE NLD 10.0\r\n"), HttpAntwoord::Tekst("", 500)},
         core::mrYes,
         {vraag10, "De update is afgebroken"},
         2},
    };
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(g.naam);
        // Clears the requests as well, so the counts and indexes below start at this row.
        server.Wis();
        meldingen.Wis();
        // A row that was downloaded leaves an installer behind. Without this removal the last
        // check of a following row would find that one.
        QFile::remove(start.File("kvupd9.exe"));
        for (const HttpAntwoord& a : g.antwoorden) server.Script("/down/d7.php", a);
        meldingen.Beantwoord(g.antwoord);
        s.CheckForUpdate();
        const QStringList teksten = meldingen.Teksten();
        // Has to hold before the loop indexes both lists with one counter.
        ASSERT_EQ(teksten.size(), g.meldingen.size()) << teksten.join(" / ").toStdString();
        for (qsizetype i = 0; i < teksten.size(); ++i) EXPECT_TRUE(teksten[i].startsWith(g.meldingen[i])) << teksten[i].toStdString();
        for (const auto& m : meldingen.Lijst()) {
            if (m.tekst == geen) {
                EXPECT_EQ(m.icoon, core::Icoon::Informatie);
            }
            if (m.tekst == vraag10) {
                EXPECT_EQ(m.knoppen, core::KnopJa | core::KnopNee);
            }
            if (m.tekst == geen || m.tekst == vraag10) {
                EXPECT_EQ(m.titel, "Controleren op updates");
            }
        }
        const auto v = Naar("/down/d7.php");
        ASSERT_EQ(v.size(), g.verzoeken);
        EXPECT_EQ(v[0].Veld("Jaar"), "2017");
        if (v.size() > 1) {
            EXPECT_EQ(v[1].Veld("bestand"), "kvupd9nl");
        }
        // The installer may be there only after the signature was fetched, which is the third
        // request.
        EXPECT_EQ(QFile::exists(start.File("kvupd9.exe")), g.verzoeken == 3);
    }
}

// The TBOTB entry archive: the body as the service records it (the archive
// part after the text fields), and the outcome per reply.
TEST_F(Online, TbotbArchiveBodyAndOutcomePerReply) {
    // The fixture has no script for this kind. It is set after SetupEndpoints and still used, so
    // script names are read when a request is made.
    settings->WriteString(online::sleutel::Script(online::kTbotb), "k18.php");
    settings->WriteString(online::sleutel::Extra(online::kTbotb), "X18");
    // The lengths are given because the content has a zero byte, at which a plain C string would
    // end. The body must carry it through to the last byte, 0xff.
    const QByteArray archief = QByteArray("PK\x03\x04", 4) + QByteArray("de inzending\r\n\0\xff", 16);
    start.Write("TBOTB_87650123.ZIP", archief);
    const QString pad = start.File("TBOTB_87650123.ZIP");

    server.Script("/up/k18.php", HttpAntwoord::Tekst("ok"));
    EXPECT_TRUE(s.UploadTbotb(pad, "2013"));
    const auto v = Naar("/up/k18.php");
    ASSERT_EQ(v.size(), 1u);
    // The archive part names the file without its folder and has the disposition on one line,
    // where a photo part spreads it over two.
    const QByteArray verwacht = Deel("Klantnummer", "K123") + Deel("NPOLidnummer", "87650123") + Deel("Versie", "2017") +
                                Deel("Jaar", "2013") + Deel("Extra", "X18") +
                                "--Boundary_5_1604920443_1484085316217\r\nContent-Type: application/zip\r\n"
                                "Content-Disposition: form-data; name=\"FileUpload1\";  filename=\"TBOTB_87650123.ZIP\"\r\n\r\n" +
                                archief + CRLF + kSlot;
    EXPECT_EQ(v[0].body, verwacht);
    EXPECT_TRUE(v[0].multipartFout.isEmpty()) << v[0].multipartFout.toStdString();
    // Returns a pointer that is dereferenced next, so a missing part has to stop the test here.
    ASSERT_NE(v[0].Deel("FileUpload1"), nullptr);
    EXPECT_EQ(v[0].Deel("FileUpload1")->waarde, archief);
    EXPECT_EQ(meldingen.Teksten(), QStringList{"Insturen TBOTB is voltooid"});

    struct Geval {
        const char* naam;
        HttpAntwoord antwoord;
        bool resultaat;
        QString melding;  // start of the one message
    };
    const QString mislukt404 = "Insturen TBOTB is mislukt\r\rFoutcode: 404\r\rControleer de internet verbinding";
    // Any 200 without an error marker counts as success: both "ok" and the text of the pigeons
    // upload do. Unlike UploadDuiven, this upload gives false for a 404, a time-out and a cut
    // connection too.
    const Geval gevallen[] = {
        {"200 with a success text", HttpAntwoord::Tekst("Toevoegen duifrecords gelukt!"), true, "Insturen TBOTB is voltooid"},
        {"200 with a marker", HttpAntwoord::Tekst("fout\r\nUPL-1A\r\n"), false, "Het toevoegen van de records aan de database is mislukt"},
        {"200, account refused", HttpAntwoord::Tekst("UPL-1"), false, "De online dienst accepteert klantnummer K123 niet"},
        {"404", HttpAntwoord::Tekst("", 404), false, mislukt404},
        {"500", HttpAntwoord::Tekst("", 500), false, "Insturen TBOTB is mislukt\r\rFoutcode: 500"},
        {"time-out", {200, "laat", 4000, HttpAntwoord::Gedrag::Normaal}, false,
         "Insturen TBOTB is mislukt\r\rDe server gaf niet op tijd antwoord"},
        {"cut connection", {200, "", 0, HttpAntwoord::Gedrag::Verbreek}, false, mislukt404},
        {"truncated body", {200, "ok", 0, HttpAntwoord::Gedrag::Afgekapt}, false, "Insturen TBOTB is mislukt\r\rHet antwoord is onvolledig"},
    };
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(g.naam);
        meldingen.Wis();
        server.Script("/up/k18.php", g.antwoord);
        EXPECT_EQ(s.UploadTbotb(pad, "2013"), g.resultaat);
        ASSERT_EQ(meldingen.Lijst().size(), 1u) << meldingen.Teksten().join("|").toStdString();
        EXPECT_TRUE(meldingen.Lijst()[0].tekst.startsWith(g.melding)) << meldingen.Lijst()[0].tekst.toStdString();
    }

    // An archive that cannot be read is not sent.
    meldingen.Wis();
    server.Wis();
    // The file is read before anything is sent. When that fails, the cause goes into the message
    // and the server hears nothing.
    EXPECT_FALSE(s.UploadTbotb(start.File("weg.ZIP"), "2013"));
    ASSERT_EQ(meldingen.Teksten().size(), 1);
    EXPECT_TRUE(meldingen.Teksten()[0].startsWith("Insturen TBOTB is mislukt\r\rKan bestand ")) << meldingen.Teksten()[0].toStdString();
    EXPECT_TRUE(server.Verzoeken().empty());
}

// ---- Replies of a broken or hostile service

// The update reply is judged once: anything but a program file gives false
// and starts nothing, also when it announces a version; a program file is
// kept under its name only when its signature verifies, and a refused one
// is not reported as started.
TEST_F(Online, UpdateReplyIsJudgedOnce) {
    const QByteArray installer = "MZ\x90\x00 het programma";
    const auto [publiek, handtekening] = Onderteken(installer);
    settings->WriteString(online::sleutel::kUpdateSleutel, QString::fromLatin1(publiek.toBase64()));
    QByteArray anders = handtekening;
    anders[0] = char(anders[0] ^ 1);
    // Given three times in its row, though one request is expected: a driver that followed up on
    // the announced version would find replies waiting and show it in the count.
    const HttpAntwoord versie = HttpAntwoord::Tekst("KVVERSIE NLD 99.99.99.99\r\n");
    struct Geval {
        const char* naam;
        std::vector<HttpAntwoord> antwoorden;
        bool resultaat;
        size_t verzoeken;
        QStringList meldingen;  // each message begins with its text
        bool bewaard;           // kvupd9.exe afterwards
    } gevallen[] = {
        {"a version line", {versie, versie, versie}, false, 1, {}, false},
        {"a results-date line", {HttpAntwoord::Tekst("PBDatum     14-12-2026 10:20:30\r\n")}, false, 1, {}, false},
        {"the service's error", {HttpAntwoord::Tekst("UPL-4D")}, false, 1,
         {"Het update-bestand kon niet worden gevonden op de server"}, false},
        {"no program file", {HttpAntwoord::Tekst("<html>MZ")}, false, 1, {}, false},
        {"a signature that does not match", {HttpAntwoord::Tekst(installer), HttpAntwoord::Tekst(anders)}, false, 2,
         {"De update is afgebroken"}, false},
        {"no signature", {HttpAntwoord::Tekst(installer), HttpAntwoord::Tekst("", 404)}, false, 2, {"De update is afgebroken"}, false},
        {"a signature with a byte more", {HttpAntwoord::Tekst(installer), HttpAntwoord::Tekst(handtekening + "x")}, false, 2,
         {"De update is afgebroken"}, false},
        {"verified", {HttpAntwoord::Tekst(installer), HttpAntwoord::Tekst(handtekening)}, true, 2,
         {"De update is gedownload en de handtekening is gecontroleerd."}, true},
        // A verified installer of before goes when the next program file comes.
        {"refused after a verified one", {HttpAntwoord::Tekst(installer), HttpAntwoord::Tekst(anders)}, false, 2,
         {"De update is afgebroken"}, false},
    };
    // The rows build on each other. The installer is not removed between them, because the last
    // row needs the one that "verified" left behind, to show that a refused update takes it away.
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(g.naam);
        server.Wis();
        meldingen.Wis();
        for (const HttpAntwoord& a : g.antwoorden) server.Script("/down/d7.php", a);
        EXPECT_EQ(s.DownloadUpdate(), g.resultaat);
        EXPECT_EQ(Naar("/down/d7.php").size(), g.verzoeken);
        const QStringList teksten = meldingen.Teksten();
        EXPECT_EQ(teksten.size(), g.meldingen.size()) << teksten.join(" / ").toStdString();
        // The count above is only an EXPECT and lets the test go on, so the loop stops at the end
        // of the shorter list.
        for (qsizetype i = 0; i < std::min(teksten.size(), g.meldingen.size()); ++i)
            EXPECT_TRUE(teksten[i].startsWith(g.meldingen[i])) << teksten[i].toStdString();
        EXPECT_EQ(QFile::exists(start.File("kvupd9.exe")), g.bewaard);
        if (g.bewaard) {
            EXPECT_EQ(testsupport::ReadFile(start.File("kvupd9.exe")), installer);
        }
        EXPECT_EQ(Restjes(start.Path()), QStringList());
        server.WisScripts();  // what this case did not use
    }
}

// The child process of the next test (not run on its own): asks for the
// update at the address it is given and waits for the signature, until it
// is killed.
TEST_F(Online, DISABLED_ChildAwaitingTheSignature) {
    const QByteArray adres = qgetenv("VUDA_UPDATE_KIND_ADRES");
    // Without the parent's address there is no server to ask, so a run by hand fails at this
    // point.
    ASSERT_FALSE(adres.isEmpty());
    settings->WriteString(online::sleutel::kDownloadAdres, QString::fromLatin1(adres) + "down/");
    s.SetupEndpoints();
    // Far longer than the parent waits, so the download is ended by the kill and not by a
    // time-out, which would let it clean up.
    s.frame.transferTimeoutMs = 120000;
    // Tells the parent which folder to look in. It has to be flushed at once: text still in the
    // buffer is lost when the process is killed.
    std::printf("START %s\n", qPrintable(start.Path()));
    std::fflush(stdout);
    s.DownloadUpdate();
}

// A download killed while the signature is awaited leaves no installer
// under its name, and the next start removes what it left (and the
// leftovers of other interrupted downloads).
TEST_F(Online, InterruptedUpdateLeavesNoInstaller) {
    // The installer arrives whole, while its signature is held back for two minutes. That gives
    // the parent a moment in which the child has the program but cannot have checked it.
    server.Script("/down/d7.php", HttpAntwoord::Groot(256 << 10, "MZ"));
    server.Script("/down/d7.php", {200, QByteArray(64, 's'), 120000, HttpAntwoord::Gedrag::Normaal});
    QProcess kind;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VUDA_UPDATE_KIND_ADRES", server.Adres());
    kind.setProcessEnvironment(env);
    // Starts this same test program again through its own path, which Linux gives under /proc,
    // with a filter for the disabled test alone.
    kind.start(QFileInfo("/proc/self/exe").symLinkTarget(), {"--gtest_filter=Online.DISABLED_ChildAwaitingTheSignature", "--gtest_also_run_disabled_tests"});
    ASSERT_TRUE(kind.waitForStarted());
    QElapsedTimer klok;
    klok.start();
    // Once the server has the request for the signature, the child has the complete installer and
    // is waiting. Killing it earlier would test a half download instead.
    const auto wachtOpHandtekening = [&] {
        for (const HttpVerzoek& v : server.Verzoeken())
            if (v.Veld("bestand") == "kvupd9nl.sig") return true;
        return false;
    };
    while (!wachtOpHandtekening() && klok.elapsed() < 60000 && kind.state() == QProcess::Running) QThread::msleep(20);
    // The loop above also ends when a minute is over or the child has stopped, so the condition is
    // tested again and the child's output shown.
    ASSERT_TRUE(wachtOpHandtekening()) << kind.readAllStandardOutput().toStdString() << kind.readAllStandardError().toStdString();
    // A kill leaves the child no chance to run destructors, so its temporary file and its folder
    // remain.
    kind.kill();
    kind.waitForFinished();
    QString map;
    for (const QByteArray& r : kind.readAllStandardOutput().split('\n'))
        if (r.startsWith("START ")) map = QString::fromLocal8Bit(r.mid(6));
    ASSERT_FALSE(map.isEmpty());
    // The child could not remove its own folder. This does it at the end of the test, also when an
    // ASSERT leaves it early.
    struct Weg {
        QString map;
        ~Weg() { QDir(map).removeRecursively(); }
    } weg{map};
    EXPECT_FALSE(QFile::exists(map + "/kvupd9.exe"));
    // Leftovers of other interrupted downloads, and of earlier versions.
    QDir(map).mkpath("Tmp");
    const auto schrijf = [&](const QString& naam, const QByteArray& inhoud) {
        QFile f(map + "/" + naam);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(inhoud);
    };
    // Fixed names without the random part that present downloads put before ".part". The cleaning
    // up must know these as well.
    for (const char* f : {"~kvupd9.exe.sig.part", "Tmp/~87650123.PR9.part", "~Pluvak9Cloud.BCK.part"}) schrijf(f, "half");
    // A complete results file under its proper name. It is no leftover and must survive.
    schrijf("Tmp/87650123.PR9", "heel");
    // Makes sure that there is something to clean up, so the empty list further on means
    // something.
    EXPECT_FALSE(Restjes(map).isEmpty());
    const QString terug = QDir::currentPath();
    // The cleaning up is given a key and no folder, so it runs with the child's folder as the
    // current one. The old folder is set back before anything else is checked.
    QDir::setCurrent(map);
    online::OpruimenOnderbrokenDownloads(online::UpdateSleutel(settings.get()));
    QDir::setCurrent(terug);
    EXPECT_EQ(Restjes(map), QStringList());
    EXPECT_FALSE(QFile::exists(map + "/kvupd9.exe"));
    EXPECT_TRUE(QFile::exists(map + "/Tmp/87650123.PR9"));
}

// At start an installer is kept only when it verifies against the
// signature beside it; one that does not goes with its signature. The
// temporary files of killed downloads go, that of a download that still
// runs (another program in this folder) stays.
TEST_F(Online, AtStartAnInstallerIsKeptOnlyWhenItVerifies) {
    // Only the first key goes into the settings. The other signs just as correctly, but for a
    // program that does not trust it.
    const Sleutel sleutel, ander;
    settings->WriteString(online::sleutel::kUpdateSleutel, sleutel.Base64());
    const QByteArray installer = "MZ\x90\x00 het programma";
    QByteArray beschadigd = installer;
    beschadigd += 'X';
    struct Geval {
        const char* naam;
        QByteArray inhoud;
        QByteArray sig;  // "" none
        bool blijft;
    } gevallen[] = {
        {"no signature", installer, "", false},
        {"a signature of other bytes", beschadigd, sleutel.Teken(installer), false},
        {"a signature by another key", installer, ander.Teken(installer), false},
        {"a signature of 64 other bytes", installer, QByteArray(64, 's'), false},
        {"verified", installer, sleutel.Teken(installer), true},
    };
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(g.naam);
        // Removes the signature of an earlier row, so that "no signature" really has none.
        QFile::remove(start.File("kvupd9.exe.sig"));
        start.Write("kvupd9.exe", g.inhoud);
        if (!g.sig.isEmpty()) start.Write("kvupd9.exe.sig", g.sig);
        online::OpruimenOnderbrokenDownloads(online::UpdateSleutel(settings.get()));
        EXPECT_EQ(QFile::exists(start.File("kvupd9.exe")), g.blijft);
        // The signature shares the fate of the installer, since one without the other is of no use
        // at the next start.
        EXPECT_EQ(QFile::exists(start.File("kvupd9.exe.sig")), g.blijft);
    }

    QDir(start.Path()).mkpath("Tmp");
    // These two stand for downloads that are still running. They have to exist until after the
    // cleaning up, because their being alive is what protects their files.
    const online::TTijdelijkBestand loopt(start.File("kvupd9.exe"));
    const online::TTijdelijkBestand looptOok(start.File("Tmp/87650123.PR9"));
    ASSERT_FALSE(loopt.Pad().isEmpty());
    // Leftovers in three forms: with a random part, without one and in capitals, and inside "Tmp".
    // No object holds them, so they must go.
    for (const char* naam : {"~kvupd9.exe.a3b9cf.part", "~KVUPD9.EXE.part", "Tmp/~87650123.PR9.a1b2c3.part"}) start.Write(naam, "half");
    online::OpruimenOnderbrokenDownloads(online::UpdateSleutel(settings.get()));
    // The order follows Restjes, the start folder first and then "Tmp". The names are asked from
    // the objects because part of them is random.
    EXPECT_EQ(Restjes(start.Path()), (QStringList{QFileInfo(loopt.Pad()).fileName(), "Tmp/" + QFileInfo(looptOok.Pad()).fileName()}));
}

// Two programs in one start folder download the update at once: the second
// runs its whole download while the first waits for its reply. Each writes
// a file of its own and takes the installer's name only after its own
// check, so each says that its installer was checked, and the installer
// that stays verifies.
TEST_F(Online, TwoUpdateDownloadsInOneFolder) {
    const Sleutel sleutel;
    settings->WriteString(online::sleutel::kUpdateSleutel, sleutel.Base64());
    const QByteArray eerste = "MZ eerste";
    // Much longer than the first installer, so a file mixed from both would differ from either.
    const QByteArray tweede = "MZ tweede, langer " + QByteArray(100000, 't');
    // The replies follow the order in which the requests must come: the first program's installer,
    // then the second's installer and signature, and last the first's signature. The delay of 400
    // ms gives the second its opening and stays below the time-out.
    server.Script("/down/d7.php", {200, eerste, 400, HttpAntwoord::Gedrag::Normaal});
    server.Script("/down/d7.php", HttpAntwoord::Tekst(tweede));
    server.Script("/down/d7.php", HttpAntwoord::Tekst(sleutel.Teken(tweede)));
    server.Script("/down/d7.php", HttpAntwoord::Tekst(sleutel.Teken(eerste)));
    // Stands for the other program. It has a frame of its own, so its requests are not refused
    // because one is already running.
    online::TSyncOnline ander;
    ander.settings = settings.get();
    ander.editie = Edition::NL;
    ander.eigenaarBron = s.eigenaarBron;
    ander.frame.transferTimeoutMs = 1500;
    bool tweedeKlaar = false, tweedeGoed = false;
    s.frame.tussendoor = [&] {
        // Waits until the server has the first request. Starting sooner would let the second
        // program take the reply meant for the first. The flag is set before the nested download,
        // so that runs once.
        if (tweedeKlaar || server.Verzoeken().empty()) return;
        tweedeKlaar = true;
        tweedeGoed = ander.DownloadUpdate();
    };
    const bool eersteGoed = s.DownloadUpdate();
    ASSERT_TRUE(tweedeKlaar);
    EXPECT_TRUE(tweedeGoed);
    EXPECT_TRUE(eersteGoed);
    const QStringList teksten = meldingen.Teksten();
    ASSERT_EQ(teksten.size(), 2) << teksten.join(" / ").toStdString();
    for (const QString& t : teksten) EXPECT_TRUE(t.startsWith("De update is gedownload en de handtekening is gecontroleerd.")) << t.toStdString();
    // The first one ended last: its installer stays, and verifies.
    EXPECT_TRUE(testsupport::ReadFile(start.File("kvupd9.exe")) == eerste);
    // The signature kept beside the installer must be the first one's too. With the one of the
    // second program left there, this check would fail.
    EXPECT_TRUE(online::InstallerGeldig(start.File("kvupd9.exe"), sleutel.Publiek()));
    EXPECT_EQ(Restjes(start.Path()), QStringList());
}

// Every download stops at the cap of its kind (small caps here): nothing
// half is kept, what was there stays, and the message names the cause.
TEST_F(Online, DownloadsStopAtTheirCap) {
    constexpr qint64 kCap = 64 * 1024;
    s.frame.maxTekst = 16 * 1024;
    s.frame.maxPrestatiebestand = kCap;
    s.frame.maxInstaller = kCap;
    // The free space is made up: the cap plus the margin that the frame keeps free, which leaves
    // exactly 65536 bytes for a backup. The paths are compared in canonical form, so a symbolic
    // link to the temporary folder makes no difference.
    s.frame.vrijeRuimte = [this](const QString& map) {
        EXPECT_EQ(QFileInfo(map).canonicalFilePath(), QFileInfo(start.Path()).canonicalFilePath());
        return kCap + s.frame.vrijeMarge;
    };
    settings->WriteString(online::sleutel::kCloudAdres, server.Adres() + "cloud/");
    settings->WriteString(online::sleutel::Script(12), "zoek.php");
    QDir().mkpath(start.File("Tmp"));
    // Leaves out the announced length. The size then shows only while the reply comes in, so the
    // cap has to be kept during reading and not just from the header.
    const auto zonderLengte = [](HttpAntwoord a) {
        a.zonderLengte = true;
        return a;
    };
    // The cap of the kind: a text reply 16 KiB, a results file 64 KiB, a
    // cloud backup the free space (kCap plus the margin) less the margin.
    const QString teGroot = "\r\rHet antwoord is groter dan 65536 bytes";
    const QString tekstTeGroot = "\r\rHet antwoord is groter dan 16384 bytes";
    // The kind selects the call in the switch below. The cloud backup is 13 there, although its
    // script is set under 12.
    struct Geval {
        const char* naam;
        int kind;
        HttpAntwoord antwoord;
        bool resultaat;
        QString melding;  // the one message; "" none
    } gevallen[] = {
        {"results file over its cap", 4, HttpAntwoord::Groot(1 << 20, "SEIZOEN"), false, "Downloaden prestaties is mislukt!" + teGroot},
        {"results file over its cap, unannounced", 4, zonderLengte(HttpAntwoord::Groot(1 << 20, "SEIZOEN")), false,
         "Downloaden prestaties is mislukt!" + teGroot},
        {"results file at its cap", 4, zonderLengte(HttpAntwoord::Groot(kCap, "SEIZOEN")), true, ""},
        // The update download stays silent but for a checked installer.
        {"installer over its cap", 8, HttpAntwoord::Groot(1 << 20, "MZ"), true, ""},
        {"text reply over its cap", 5, zonderLengte(HttpAntwoord::Groot(1 << 20, "NAW uploaden gelukt")), false,
         "Uploaden NAW is mislukt" + tekstTeGroot},
        {"cloud backup over the free space", 13, zonderLengte(HttpAntwoord::Groot(1 << 20, "PK\x03\x04")), false,
         "Downloaden beveiliging mislukt" + teGroot},
        {"cloud backup within it", 13, HttpAntwoord::Groot(kCap, "PK\x03\x04"), true, ""},
    };
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(g.naam);
        meldingen.Wis();
        server.Wis();
        s.RunSummary.clear();
        // Both old files are written again for each row. Their lengths, 11 and 6 bytes, are what
        // the size checks expect when a download is refused.
        start.Write("Tmp/87650123.PR9", "SEIZOEN oud");
        start.Write("Pluvak9Cloud.BCK", "vorige");
        bool r = false;
        switch (g.kind) {
        case 4:
            server.Script("/down/d4.php", g.antwoord);
            r = s.DownloadPrestatiebestand("2019");
            // A reply of exactly the cap is accepted: 65536 bytes pass, and the 1 MiB reply leaves
            // the old 11 bytes in place.
            EXPECT_EQ(QFileInfo(start.File("Tmp/87650123.PR9")).size(), g.resultaat ? kCap : 11);
            break;
        case 8:
            server.Script("/down/d7.php", g.antwoord);
            // True here does not mean that an installer was kept. The single request and the
            // absent file show that the download stopped.
            r = s.DownloadUpdate();
            EXPECT_EQ(server.Verzoeken().size(), 1u);  // no signature asked for
            EXPECT_FALSE(QFile::exists(start.File("kvupd9.exe")));
            break;
        case 5:
            server.Script("/up/k5.php", g.antwoord);
            s.UploadNaw();
            // UploadNaw returns nothing, so a line in the summary serves as the result. That is
            // why the summary is cleared for each row.
            r = !s.RunSummary.isEmpty();
            break;
        case 13:
            server.Script("/cloud/zoek.php", g.antwoord);
            r = s.DownloadBackup("1");
            EXPECT_EQ(QFileInfo(start.File("Pluvak9Cloud.BCK")).size(), g.resultaat ? kCap : 6);
            break;
        }
        EXPECT_EQ(r, g.resultaat);
        if (g.melding.isEmpty()) {
            EXPECT_TRUE(meldingen.Lijst().empty()) << meldingen.Teksten().join("|").toStdString();
        } else {
            EXPECT_EQ(meldingen.Teksten(), QStringList{g.melding});
        }
        EXPECT_EQ(Restjes(start.Path()), QStringList());
    }
}

// Replies no well-behaved service sends say what was wrong with them, in
// Dutch, and nothing of the library's own words.
TEST_F(Online, RepliesOfAHostileServiceNameTheirCause) {
    const QString mislukt = "Downloaden prestaties is mislukt!\r\r";
    // Ends after "Location: ", so each row adds its own target and the blank line that closes the
    // header.
    const QByteArray doorverwijzing = "HTTP/1.1 302 Found\r\nContent-Length: 0\r\nLocation: ";
    // Whole replies as raw bytes, because a normal HTTP server could not be made to send them.
    struct Geval {
        const char* naam;
        QByteArray antwoord;
        QString melding;
    } gevallen[] = {
        {"no status line", "Dit is geen HTTP\r\n\r\nwel tekst", mislukt + "De server gaf geen HTTP-antwoord"},
        {"a header line of 1 MB", "HTTP/1.1 200 OK\r\nX-Groot: " + QByteArray(1 << 20, 'a') + "\r\n\r\n",
         mislukt + "Een kopregel van het antwoord is te lang"},
        {"a redirect to file:", doorverwijzing + "file:///etc/passwd\r\n\r\n",
         mislukt + "De server verwees door naar een adres dat niet is toegestaan (alleen http en https, en na https geen http)"},
        {"a redirect to ftp:", doorverwijzing + "ftp://127.0.0.1/x\r\n\r\n",
         mislukt + "De server verwees door naar een adres dat niet is toegestaan (alleen http en https, en na https geen http)"},
        {"a redirect to gopher:", doorverwijzing + "gopher://127.0.0.1/x\r\n\r\n",
         mislukt + "De server verwees door naar een adres dat niet is toegestaan (alleen http en https, en na https geen http)"},
        {"a redirect loop", doorverwijzing + "/down/d4.php\r\n\r\n", mislukt + "De server bleef doorverwijzen"},
    };
    QDir().mkpath(start.File("Tmp"));
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(g.naam);
        meldingen.Wis();
        // Every row has its own server, and so its own address, which has to be written to the
        // settings and taken over again. For the redirect loop it keeps giving the same redirect,
        // back to the path that was just asked for.
        nettest::RuweServer ruw(g.antwoord);
        settings->WriteString(online::sleutel::kDownloadAdres, ruw.Adres() + "down/");
        s.SetupEndpoints();
        start.Write("Tmp/87650123.PR9", "SEIZOEN oud");
        EXPECT_FALSE(s.DownloadPrestatiebestand("2019"));
        EXPECT_EQ(meldingen.Teksten(), QStringList{g.melding});
        EXPECT_EQ(testsupport::ReadFile(start.File("Tmp/87650123.PR9")), "SEIZOEN oud");
    }
}

// A failure says its cause: a failed connection keeps the status 404 and
// its advice, a time-out, a cut body and a reply over its cap say what
// happened instead.
TEST_F(Online, FailuresNameTheirCause) {
    s.frame.maxPrestatiebestand = 64 * 1024;
    // Takes a free port from a server that is gone at the end of the block. Nothing listens there
    // afterwards, so a connection to it fails.
    quint16 dicht = 0;
    {
        testsupport::TestHttpServer weg;
        dicht = weg.Poort();
    }
    const QString mislukt = "Downloaden prestaties is mislukt!\r\r";
    // The first three rows must give the same text: a refused connection and one cut before a
    // reply are reported like a 404 of the service itself. The others name what happened, and a
    // 500 gives its code without the advice.
    struct Geval {
        const char* naam;
        HttpAntwoord antwoord;
        bool geenServer;
        QString melding;
    } gevallen[] = {
        {"no connection", {}, true, mislukt + "Foutcode: 404\r\rControleer uw internetverbinding"},
        {"connection cut before a reply", {200, "", 0, HttpAntwoord::Gedrag::Verbreek}, false,
         mislukt + "Foutcode: 404\r\rControleer uw internetverbinding"},
        {"404 of the service", HttpAntwoord::Tekst("weg", 404), false, mislukt + "Foutcode: 404\r\rControleer uw internetverbinding"},
        {"500 of the service", HttpAntwoord::Tekst("kapot", 500), false, mislukt + "Foutcode: 500"},
        {"time-out", {200, "SEIZOEN", 4000, HttpAntwoord::Gedrag::Normaal}, false, mislukt + "De server gaf niet op tijd antwoord"},
        {"truncated body", {200, "SEIZOEN half", 0, HttpAntwoord::Gedrag::Afgekapt}, false, mislukt + "Het antwoord is onvolledig"},
        {"over its cap", HttpAntwoord::Groot(1 << 20, "SEIZOEN"), false, mislukt + "Het antwoord is groter dan 65536 bytes"},
    };
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(g.naam);
        meldingen.Wis();
        settings->WriteString(online::sleutel::kDownloadAdres,
                              g.geenServer ? QStringLiteral("http://127.0.0.1:%1/down/").arg(dicht) : server.Adres() + "down/");
        s.SetupEndpoints();
        // Without a server nothing would use this reply up, and it would answer the request of the
        // next row.
        if (!g.geenServer) server.Script("/down/d4.php", g.antwoord);
        EXPECT_FALSE(s.DownloadPrestatiebestand("2019"));
        EXPECT_EQ(meldingen.Teksten(), QStringList{g.melding});
    }
}
