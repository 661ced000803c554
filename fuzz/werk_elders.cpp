// Fuzz target: a note of work elsewhere, as a start finds it in the start
// folder (a folder others can write). The input is the note; in it "@E@"
// stands for the folder of a stick beside the start folder and "@I@" for
// where that folder's file system is mounted (fs::MountRootOf), so that a
// note can name the stick as a job's note names it. The stick holds the user's files,
// among them one named as another job's work, and one replacement of this
// note's job. Whatever the note says, the start's clean-up touches nothing
// but the note and its own job's replacement; and the note as the program
// writes it, naming the stick as it is, goes with that replacement.

#include <QDir>
#include <QFile>

#include "backup/Backup.h"
#include "fuzz/FuzzSupport.h"
#include "platform/fs/Reach.h"

namespace {

void Write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    FUZZ_CHECK(f.open(QIODevice::WriteOnly));
    FUZZ_CHECK(f.write(bytes) == bytes.size());
}

QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(weg)");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString root = fuzzsupport::ScratchFolder();
    fuzzsupport::EmptyFolder(root);
    const QString start = root + "/start", stick = root + "/stick";
    FUZZ_CHECK(QDir().mkpath(start) && QDir().mkpath(stick + "/sub"));
    const QStringList gebruiker = {"brief.txt", ".Pluvak9.bck.89abcdef.nieuw", "sub/foto.jpg", "Andere.bck"};
    for (const QString& naam : gebruiker) Write(stick + u'/' + naam, "PK\3\4 van de gebruiker " + naam.toUtf8());
    const QString werk = stick + "/.Pluvak9.bck.0123abcd.nieuw";
    Write(werk, "PK\3\4half");

    const QByteArray map = QFile::encodeName(stick);
    const QByteArray identiteit = QFile::encodeName(fs::MountRootOf(stick));
    FUZZ_CHECK(identiteit.startsWith('/'));
    QByteArray tekst = fuzzsupport::Bytes(data, size);
    tekst.replace("@E@", map).replace("@I@", identiteit);
    const QString notitie = start + "/.elders-0123abcd";
    Write(notitie, tekst);

    backup::RuimAchtergelatenWerkOp(start);

    for (const QString& naam : gebruiker) FUZZ_CHECK(Read(stick + u'/' + naam) == "PK\3\4 van de gebruiker " + naam.toUtf8());
    const QStringList buiten = QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    FUZZ_CHECK(buiten == QStringList({"start", "stick"}));
    const QStringList inStart = QDir(start).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    FUZZ_CHECK(inStart.isEmpty() || (inStart == QStringList({".elders-0123abcd"}) && Read(notitie) == tekst));
    const QStringList opStick = QDir(stick).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    FUZZ_CHECK(opStick.size() == 5 || (opStick.size() == 4 && !QFile::exists(werk)));
    if (tekst == map + "/Pluvak9.bck" + '\0' + identiteit) FUZZ_CHECK(inStart.isEmpty() && !QFile::exists(werk));
    return 0;
}
