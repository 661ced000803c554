// The judging of a swap's plan: what a plan found in a work folder must be
// for a settling to act on it, line by line, for this build's plans and for
// those of the builds before; everything else is refused with its reason.

#include <gtest/gtest.h>

#include <QDir>

#include "platform/fs/Swap.h"
#include "platform/fs/SwapPlan.h"

namespace {

// The home the judge is asked about, and the path on the "map" line of the shared heads below. A
// plan with "map /elders" there instead is refused as belonging to another folder. It is passed as
// text; these tests make no such folder on disk.
const QString kHome = QStringLiteral("/hok");

// A restore-like kind: files directly in its folders, a work folder of a
// fixed name, and the name the builds before used.
const fs::SwapKind& Kind() {
    // Built on the first call and kept until the program ends, so the reference returned stays
    // valid in the case tables that hold it. The lambda is called at once, because the options
    // have to be filled in before the constructor takes them.
    static const fs::SwapKind kind(QStringLiteral(".wissel-nu"), [] {
        fs::SwapKind::Options o;
        // A place starts with a slash, so a last slash at index 0 means a file directly in the
        // folder: "/a.db" gives 0 and is allowed, "/sub/x" gives 4 and is refused.
        o.allows = [](const QString& part) { return part.lastIndexOf(u'/') == 0; };
        // The name decides which formats may lie where: version 1 and the column plans are taken
        // under this name, versions 2 and 3 under ".wissel-nu", and each is refused in the other's
        // folder.
        o.earlierName = QStringLiteral(".wissel-toen");
        return o;
    }());
    return kind;
}

// A kind that has no earlier name (its plans of the build before lie under
// the same name) and puts files anywhere below its folder.
const fs::SwapKind& Anywhere() {
    // The cases use ".overal-0a1b2c3d" as a work folder of this kind, with eight characters where
    // the name has its X's. The options stay at their defaults, so "/map/sub/x" is a place it
    // accepts.
    static const fs::SwapKind kind(QStringLiteral(".overal-XXXXXXXX"), {});
    return kind;
}

// The number has 32 hexadecimal digits; a plan with "taak 0123" is refused as lacking its job. The
// newline belongs to the constant, because the heads below are glued together from whole lines.
const QByteArray kJob = "taak 0123456789abcdef0123456789abcdef\n";
// 32 hexadecimal digits stand for 16 bytes. The length counts: the case that cuts it to 30 digits
// is refused as no line of a plan.
const QByteArray kDigest = "00112233445566778899aabbccddeeff";
const QByteArray kSwapping = "vuda-wissel 2\n" + kJob + "fase wisselen\nmap /hok\n";
// The same head with version 3. The judge takes both versions in the same work folder, but treats
// the sizes and times in their steps differently, which a test below checks.
const QByteArray kSwappingNow = "vuda-wissel 3\n" + kJob + "fase wisselen\nmap /hok\n";
// Version 1 has steps of another shape: "stap 0 1 /a.db 2049:12" gives the folder, whether a file
// is replaced, the place, and a device and inode. Such a step under a version 2 head is refused,
// and so is a "k:" step under this one.
const QByteArray kIdentities = "vuda-wissel 1\n" + kJob + "fase wisselen\nmap /hok\n";

// Makes many steps that differ in their file name, so that a plan over the cap is refused for its
// length and not for naming one file twice.
QByteArray Repeated(const QByteArray& line, int times) {
    QByteArray b;
    // The line is copied on each round because replace changes the array it is called on; without
    // the copy the "%" would be gone after the first. "/%.db" becomes "/0.db", then "/1.db", and
    // so on.
    for (int i = 0; i < times; ++i) b += QByteArray(line).replace("%", QByteArray::number(i));
    return b;
}

}  // namespace

// Each row is one plan with the work folder it lies in and the answer expected. Most refused rows
// differ from an accepted plan in one point, so that the reason given can be tied to that point.
TEST(SwapPlan, APlanIsCarriedOutOnlyWhenEveryLineIsAsAJobOfTheKindWritesIt) {
    // Four lines before the steps: the step one past the cap is on the line after.
    const std::string tooMany = "regel " + std::to_string(4 + fs::kMaxSteps + 1) + " is geen regel van een plan";
    // The rows keep bare pointers to their texts, so tooMany is a variable declared before the
    // table: its c_str() has to stay valid while the loop runs.
    const struct {
        const char* what;
        QByteArray plan;
        const char* folder;       // the work folder it lies in
        const char* refused;      // "" when it is taken, else (a part of) why not
        // Rows that leave this out are judged as Kind(). A row lying in ".overal-0a1b2c3d" has to
        // name Anywhere() itself, and one that gives folders has to write the kind too, since the
        // values are filled in by position.
        const fs::SwapKind& kind = Kind();
        // Null stands for no such file at all, which the judge is told with a null pointer; an
        // empty text would be a file without lines.
        const char* folders = nullptr;  // an earlier build's "mappen"
    } cases[] = {
        // This build's plans.
        {"a swap: one file replaced, one new", kSwapping + "stap 0 /a.db k:" + kDigest + " c:" + kDigest + "\nstap 0 /b.db c:" + kDigest + " -\n",
         ".wissel-nu", ""},
        {"a link with its file's size and time, one before 1970",
         kSwapping + "stap 0 /a.db k:" + kDigest + ":7:1700000000123456789 k:" + kDigest + ":5:-12\n", ".wissel-nu", ""},
        {"a copy with a size and time", kSwapping + "stap 0 /a.db c:" + kDigest + ":7:1 -\n", ".wissel-nu",
         "regel 5 is geen regel van een plan"},
        {"a size without a time", kSwapping + "stap 0 /a.db k:" + kDigest + ":7 -\n", ".wissel-nu", "regel 5 is geen regel van een plan"},
        {"a size not written as this build writes it", kSwapping + "stap 0 /a.db k:" + kDigest + ":07:1 -\n", ".wissel-nu",
         "regel 5 is geen regel van een plan"},
        {"a negative size", kSwapping + "stap 0 /a.db k:" + kDigest + ":-7:1 -\n", ".wissel-nu", "regel 5 is geen regel van een plan"},
        {"this version's plan, a link with its file's size and time",
         kSwappingNow + "stap 0 /a.db k:" + kDigest + ":7:1700000000123456789 c:" + kDigest + "\n", ".wissel-nu", ""},
        {"a plan of a later version", "vuda-wissel 4\n" + kJob + "fase wisselen\nmap /hok\n", ".wissel-nu",
         "het plan is van een latere versie van dit programma"},
        {"a head that is no version", "vuda-wissel 3a\n" + kJob + "fase wisselen\nmap /hok\n", ".wissel-nu",
         "het is geen plan van een versie"},
        {"a job preparing: folders only", "vuda-wissel 2\n" + kJob + "fase klaarzetten\nmap /hok\nmap /data\n", ".wissel-nu", ""},
        {"a job preparing that has steps", "vuda-wissel 2\n" + kJob + "fase klaarzetten\nmap /hok\nstap 0 /a.db k:" + kDigest + " -\n",
         ".wissel-nu", "het plan is niet af"},
        {"a folder made below the home", kSwapping + "mapje 0 /map\nmapje 0 /map/sub\nstap 0 /map/sub/x k:" + kDigest + " -\n",
         ".overal-0a1b2c3d", "", Anywhere()},
        {"a step by device and inode", kSwapping + "stap 0 /a.db 2049:1234 -\n", ".wissel-nu", "regel 5 is geen regel van een plan"},
        {"a step by device and inode, the old way round", kSwapping + "stap 0 1 /a.db 2049:1234\n", ".wissel-nu",
         "regel 5 is geen regel van een plan"},
        {"evidence of another shape", kSwapping + "stap 0 /a.db k:" + kDigest.left(30) + " -\n", ".wissel-nu",
         "regel 5 is geen regel van een plan"},
        {"evidence of another kind", kSwapping + "stap 0 /a.db h:" + kDigest + " -\n", ".wissel-nu", "regel 5 is geen regel van een plan"},
        {"a place that climbs out", kSwapping + "stap 0 /../buiten/x k:" + kDigest + " -\n", ".wissel-nu",
         "regel 5 noemt een bestand dat het niet mag vervangen"},
        {"a place the kind does not put files at", kSwapping + "stap 0 /sub/x k:" + kDigest + " -\n", ".wissel-nu",
         "regel 5 noemt een bestand dat het niet mag vervangen"},
        {"a place in a work folder of the kind", kSwapping + "stap 0 /.wissel-toen k:" + kDigest + " -\n", ".wissel-nu",
         "regel 5 noemt een bestand dat het niet mag vervangen"},
        {"a place in a work folder of the kind below a folder", kSwapping + "stap 0 /s/.overal-0a1b2c3d/plan k:" + kDigest + " -\n",
         ".overal-0a1b2c3d", "regel 5 noemt een bestand dat het niet mag vervangen", Anywhere()},
        {"a folder made below one", kSwapping + "mapje 0 /s\nmapje 0 /s/.overal-0a1b2c3d\n", ".overal-0a1b2c3d",
         "regel 6 noemt een bestand dat het niet mag vervangen", Anywhere()},
        {"a percent-encoded NUL", kSwapping + "stap 0 /a%00b k:" + kDigest + " -\n", ".wissel-nu",
         "regel 5 noemt een bestand dat het niet mag vervangen"},
        {"a folder the plan does not have", kSwapping + "stap 1 /a.db k:" + kDigest + " -\n", ".wissel-nu",
         "regel 5 noemt een map die het plan niet heeft"},
        {"a made folder of a folder the plan does not have", kSwapping + "mapje 2 /map\n", ".overal-0a1b2c3d",
         "regel 5 noemt een map die het plan niet heeft", Anywhere()},
        {"one file twice", kSwapping + "stap 0 /a.db k:" + kDigest + " -\nstap 0 /a.db c:" + kDigest + " -\n", ".wissel-nu",
         "regel 6 noemt een bestand twee keer"},
        {"a folder twice", "vuda-wissel 2\n" + kJob + "fase wisselen\nmap /hok\nmap /hok\n", ".wissel-nu",
         "regel 5 noemt een map twee keer"},
        {"a folder that is not clean", "vuda-wissel 2\n" + kJob + "fase wisselen\nmap /hok\nmap /data/../etc\n", ".wissel-nu",
         "regel 5 noemt geen map"},
        {"a folder after a step", kSwapping + "stap 0 /a.db k:" + kDigest + " -\nmap /data\n", ".wissel-nu",
         "regel 6 is geen regel van een plan"},
        {"a made folder after a step", kSwapping + "stap 0 /a k:" + kDigest + " -\nmapje 0 /map\n", ".overal-0a1b2c3d",
         "regel 6 is geen regel van een plan", Anywhere()},
        {"of another home", "vuda-wissel 2\n" + kJob + "fase wisselen\nmap /elders\n", ".wissel-nu", "het plan hoort bij een andere map"},
        {"without its job", "vuda-wissel 2\ntaak 0123\nfase wisselen\nmap /hok\n", ".wissel-nu", "de taak ontbreekt"},
        {"without its phase", "vuda-wissel 2\n" + kJob + "fase later\nmap /hok\n", ".wissel-nu", "de fase ontbreekt"},
        {"cut off in the middle of a line", kSwapping + "stap 0 /a.db k:" + kDigest, ".wissel-nu", "het plan is niet af"},
        {"more steps than any job makes", kSwapping + Repeated("stap 0 /%.db k:" + kDigest + " -\n", fs::kMaxSteps + 1), ".overal-0a1b2c3d",
         tooMany.c_str(), Anywhere()},
        {"larger than any plan", kSwapping + QByteArray(fs::kMaxPlanBytes, '#'), ".wissel-nu", "groter dan een plan"},
        {"this build's plan in the earlier work folder", kSwapping, ".wissel-toen", "ligt in een werkmap van een andere versie"},
        // The build with identities.
        {"the build with identities, in the earlier work folder", kIdentities + "stap 0 1 /a.db 2049:12\nstap 0 0 /b.db 2049:13\n",
         ".wissel-toen", ""},
        {"the build with identities, in this build's work folder", kIdentities, ".wissel-nu", "ligt in een werkmap van een andere versie"},
        {"the build with identities, where the kind kept its name", kIdentities + "stap 0 0 /sub/x 1:2\n", ".overal-0a1b2c3d", "",
         Anywhere()},
        {"the build with identities, evidence of this build", kIdentities + "stap 0 /a.db k:" + kDigest + " -\n", ".wissel-toen",
         "regel 5 is geen regel van een plan"},
        // The builds of columns.
        {"four columns, in the home and in a folder of mappen",
         "/hok/.wissel-toen/nieuw/Duiven.db\t/hok/Duiven.db\t/hok/.wissel-toen/oud/Duiven.db\t2049:5\n"
         "/data/.wissel-toen/Aankomst.db\t/data/Aankomst.db\t\t\n",
         ".wissel-toen", "", Kind(), "/data\n"},
        {"four columns, a new file outside the work folder", "/buiten/x\t/hok/Duiven.db\t\t\n", ".wissel-toen",
         "regel 1 noemt een nieuw bestand buiten de werkmap"},
        {"four columns, an old file outside the work folder",
         "/hok/.wissel-toen/nieuw/x\t/hok/x\t/buiten/oud/x\t\n", ".wissel-toen", "regel 1 noemt een oud bestand buiten de werkmap"},
        {"four columns, a relative target", "nieuw/x\t../buiten/x\t\t\n", ".wissel-toen", "regel 1 noemt geen bestand"},
        {"four columns, a target in a work folder", "/hok/.wissel-toen/nieuw/x\t/hok/.wissel-toen\t\t\n", ".wissel-toen",
         "regel 1 noemt een bestand dat het niet mag vervangen"},
        {"four columns, a folder of mappen that is not clean", "/hok/.wissel-toen/nieuw/x\t/hok/x\t\t\n", ".wissel-toen",
         "regel 1 van mappen noemt geen map", Kind(), "/data/../etc\n"},
        {"two columns", "/hok/.wissel-toen/nieuw/Settings.cfg\t/hok/Settings.cfg\n", ".wissel-toen", ""},
        {"two columns and four", "/hok/.wissel-toen/nieuw/a\t/hok/a\n/hok/.wissel-toen/nieuw/b\t/hok/b\t\t\n", ".wissel-toen",
         "het plan heeft regels van twee soorten"},
        {"columns in this build's work folder", "/hok/.wissel-nu/nieuw/a\t/hok/a\n", ".wissel-nu", "het is geen plan van een versie"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A variable of its own, because the judge gets a pointer to it and it has to exist for
        // the whole call.
        const QByteArray folders = c.folders ? QByteArray(c.folders) : QByteArray();
        fs::SwapPlan plan;
        // The result is the reason for refusing, and an empty string means the plan is taken.
        const QString why = fs::JudgePlan(c.plan, kHome, c.kind, QString::fromLatin1(c.folder), c.folders ? &folders : nullptr, &plan);
        // The two outcomes need separate checks: every string contains the empty string, so the
        // check for a part of the reason would pass a plan that was wrongly refused.
        if (*c.refused == '\0') {
            EXPECT_EQ(why.toStdString(), "");
        } else {
            // A part is enough, so a row can give the words that matter and leave out the rest of
            // the sentence. The failure message shows both texts.
            EXPECT_TRUE(why.contains(QString::fromUtf8(c.refused))) << why.toStdString() << " | " << c.refused;
        }
    }
}

// What a plan that is taken says, each format in the same terms: the step's
// folder and place, whether it replaces a file, and where below the folder's
// work folder its new file, proof and old file lie.
TEST(SwapPlan, EachFormatSaysWhereAStepsFilesLie) {
    // The step expected, as plain values. The three paths in it are relative to the work folder of
    // the step's own folder, not to the home.
    struct Step {
        // An index into the plan's folders, counted from 0 in the order they are named: with
        // "/hok" and "/data", 1 is "/data".
        int folder;
        const char* part;
        // Each format shows this in its own way: an old file's evidence instead of "-", the digit
        // 1 after the folder in version 1, or a filled third column. Two columns cannot tell, and
        // the step is read as replacing nothing.
        bool replaces;
        // In the numbered formats, proof and old file bear the step's index in the whole plan, not
        // within its folder: the second step has "in/1" and, if it replaces a file, "old/1".
        // Column plans give the paths themselves and have no proof, so that one is empty.
        const char *staged, *proof, *kept;
    };
    const struct {
        const char* what;
        QByteArray plan;
        const char* folder;
        fs::SwapPlan::Format format;
        // Column plans have no "map" lines, so their folders come from the targets:
        // "/hok/Duiven.db" and "/elders/echt.bmp" give "/hok" and "/elders". The "/data" in mappen
        // has no step and is not among them.
        QStringList folders;
        std::vector<Step> steps;
        const char* mappen = nullptr;
    } cases[] = {
        {"this build's", kSwapping + "map /data\nstap 1 /Duiven.db k:" + kDigest + " c:" + kDigest + "\nstap 0 /b.db c:" + kDigest + " -\n",
         ".wissel-nu", fs::SwapPlan::Format::Current, {"/hok", "/data"},
         {{1, "/Duiven.db", true, "new/Duiven.db", "in/0", "old/0"}, {0, "/b.db", false, "new/b.db", "in/1", ""}}},
        {"the build with identities", kIdentities + "stap 0 0 /a.db 1:2\nstap 0 1 /b.db 1:3\n", ".wissel-toen",
         fs::SwapPlan::Format::Identities, {"/hok"},
         {{0, "/a.db", false, "new/a.db", "in/0", ""}, {0, "/b.db", true, "new/b.db", "in/1", "old/1"}}},
        {"four columns",
         "/hok/.wissel-toen/nieuw/Duiven.db\t/hok/Duiven.db\t/hok/.wissel-toen/oud/Duiven.db\t1:2\n"
         "/elders/.wissel-toen/Duif1.bmp\t/elders/echt.bmp\t/elders/.wissel-toen/oud/Duif1.bmp\t\n",
         ".wissel-toen", fs::SwapPlan::Format::FourColumns, {"/hok", "/elders"},
         {{0, "/Duiven.db", true, "nieuw/Duiven.db", "", "oud/Duiven.db"}, {1, "/echt.bmp", true, "Duif1.bmp", "", "oud/Duif1.bmp"}},
         "/data\n"},
        {"two columns", "/hok/.wissel-toen/nieuw/a\t/hok/a\n", ".wissel-toen", fs::SwapPlan::Format::TwoColumns, {"/hok"},
         {{0, "/a", false, "nieuw/a", "", ""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray mappen = c.mappen ? QByteArray(c.mappen) : QByteArray();
        fs::SwapPlan plan;
        // An assertion, because the fields of a refused plan say nothing. It ends the test, so
        // later rows are not run after a failure here.
        ASSERT_EQ(fs::JudgePlan(c.plan, kHome, Kind(), QString::fromLatin1(c.folder), c.mappen ? &mappen : nullptr, &plan).toStdString(), "");
        EXPECT_EQ(plan.format, c.format);
        // Holds for the column plans too, although they have no line that states a phase.
        EXPECT_TRUE(plan.swapping);
        EXPECT_EQ(plan.folders, c.folders);
        // The sizes have to agree before the loop below uses one index for both lists.
        ASSERT_EQ(plan.steps.size(), c.steps.size());
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const auto& s = plan.steps[i];
            EXPECT_EQ(s.folder, c.steps[i].folder);
            EXPECT_EQ(s.part, QString::fromUtf8(c.steps[i].part));
            EXPECT_EQ(s.replaces, c.steps[i].replaces);
            EXPECT_EQ(s.staged, QString::fromUtf8(c.steps[i].staged));
            EXPECT_EQ(s.proof, QString::fromUtf8(c.steps[i].proof));
            EXPECT_EQ(s.kept, QString::fromUtf8(c.steps[i].kept));
        }
    }
}

// A plan this build writes is read back as it was written.
TEST(SwapPlan, APlanWrittenIsReadBackTheSame) {
    fs::SwapPlan p;
    p.job = "0123456789abcdef0123456789abcdef";
    // A plan still preparing may not have steps; with false here the judge would refuse this one
    // as not finished.
    p.swapping = true;
    // The first has to be the home given to the judge. The last holds a literal "%25": if writing
    // did not encode the percent sign, reading would decode it and give back "/d%ata".
    p.folders = {"/hok", "/data met spatie", "/d%25ata"};
    p.made = {{0, "/map"}, {0, "/map/a b"}};
    fs::SwapPlan::Step s;
    s.folder = 1;
    // The newline is part of the file's name. Written as it is, it would cut the step's line in
    // two, so it has to be encoded.
    s.part = "/Duiven db\n";
    // The time is in nanoseconds since 1970, so this is one and a half seconds before it; the sign
    // has to survive writing and reading.
    s.fresh = {fs::SwapPlan::Evidence::Link, kDigest, 11, -1500000000};
    // Size and time are left out, which Stated() reports as false after reading.
    s.old = {fs::SwapPlan::Evidence::Copy, kDigest};
    // The list gets a copy, so the same variable is changed for the second step; what is not set
    // again, such as the new file's evidence, carries over.
    p.steps.push_back(s);
    s.folder = 0;
    s.part = "/map/a b/x";
    // Evidence emptied again: a step without an old file is read back as replacing nothing.
    s.old = {};
    p.steps.push_back(s);
    fs::SwapPlan back;
    // Judged as Anywhere(), because "/map/a b/x" lies below a subfolder, which Kind() does not
    // allow.
    ASSERT_EQ(fs::JudgePlan(fs::PlanBytes(p), "/hok", Anywhere(), QStringLiteral(".overal-0a1b2c3d"), nullptr, &back).toStdString(), "");
    EXPECT_EQ(back.folders, p.folders);
    ASSERT_EQ(back.made.size(), 2u);
    EXPECT_EQ(back.made[1].part, "/map/a b");
    ASSERT_EQ(back.steps.size(), 2u);
    EXPECT_EQ(back.steps[0].part, "/Duiven db\n");
    // Not set on the step that was written: reading derives it from the old file's evidence on the
    // line.
    EXPECT_TRUE(back.steps[0].replaces);
    EXPECT_EQ(back.steps[0].fresh.kind, fs::SwapPlan::Evidence::Link);
    EXPECT_EQ(back.steps[0].fresh.size, 11);
    EXPECT_EQ(back.steps[0].fresh.changed, -1500000000);
    EXPECT_FALSE(back.steps[0].old.Stated());
    EXPECT_EQ(back.steps[0].old.kind, fs::SwapPlan::Evidence::Copy);
    EXPECT_EQ(back.steps[0].old.digest, kDigest);
    EXPECT_FALSE(back.steps[1].replaces);
    // Compares the fields not checked one by one as well, such as the job, the phase and the
    // second step's evidence.
    EXPECT_EQ(fs::PlanBytes(back), fs::PlanBytes(p));
}

// A size and time prove a file unchanged only where they were recorded
// under the rule that a later save changes them (this version's plans): the
// version before recorded them whatever the disk's clock, so its plans are
// read without them, and their files are judged by their content.
TEST(SwapPlan, SizesAndTimesAreTakenOnlyFromPlansOfThisVersion) {
    // The same step goes under both heads, so a difference in the result can come from the version
    // alone.
    const QByteArray steps = "stap 0 /a.db k:" + kDigest + ":7:1700000000123456789 k:" + kDigest + ":5:-12\n";
    const struct {
        const char* what;
        QByteArray plan;
        bool stated;
    } cases[] = {
        {"this version", kSwappingNow + steps, true},
        {"the version before", kSwapping + steps, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::SwapPlan plan;
        // The older plan is taken as well: its sizes and times are dropped, and are no ground to
        // refuse it.
        ASSERT_EQ(fs::JudgePlan(c.plan, kHome, Kind(), QStringLiteral(".wissel-nu"), nullptr, &plan).toStdString(), "");
        ASSERT_EQ(plan.steps.size(), 1u);
        const fs::SwapPlan::Step& s = plan.steps[0];
        // The digests are kept in both versions, so the files can still be judged by their
        // content.
        EXPECT_EQ(s.fresh.digest, kDigest);
        EXPECT_EQ(s.old.digest, kDigest);
        EXPECT_EQ(s.fresh.Stated(), c.stated);
        EXPECT_EQ(s.old.Stated(), c.stated);
        // Without a stated size and time the numbers mean nothing, so they are compared for this
        // version's plan alone.
        if (c.stated) {
            EXPECT_EQ(s.fresh.size, 7);
            EXPECT_EQ(s.fresh.changed, 1700000000123456789);
            EXPECT_EQ(s.old.changed, -12);
        }
    }
}

// The digest a plan keeps is the first 16 bytes of the SHA-256 of the
// content, however the content comes in pieces: plans written by the builds
// before compare with it. The expected values are the standard's own
// examples of SHA-256 (FIPS 180-2), cut to 16 bytes.
TEST(SwapPlan, TheDigestOfAFileIsTheFirstHalfOfItsSha256InWhateverPiecesItComes) {
    const struct {
        const char* name;
        QByteArray content;
        // Has to be above zero, or the loop below would not move on through content that is not
        // empty.
        qsizetype piece;
        QByteArray digest;
    } cases[] = {
        {"nothing", "", 1, "e3b0c44298fc1c149afbf4c8996fb924"},
        {"abc whole", "abc", 3, "ba7816bf8f01cfea414140de5dae2223"},
        {"two blocks, one byte at a time", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", 1,
         "248d6a61d20638b8e5c026930c3e6039"},
        {"a million a, in pieces of 65,536", QByteArray(1000000, 'a'), 65536, "cdc76e5c9914fb9281a1c7e284d73e67"},
        {"a million a, in pieces of 999", QByteArray(1000000, 'a'), 999, "cdc76e5c9914fb9281a1c7e284d73e67"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new one for each row, because it gathers whatever is added to it.
        fs::ContentDigest d;
        // The last piece may be shorter: a million bytes in pieces of 999 are 1001 whole ones and
        // one byte. Those pieces cross the 64-byte blocks of SHA-256, while 65,536 is a whole
        // number of them. Empty content adds nothing at all.
        for (qsizetype at = 0; at < c.content.size(); at += c.piece)
            d.Add(c.content.constData() + at, std::min(c.piece, c.content.size() - at));
        EXPECT_EQ(d.Result(), c.digest);
    }
}
