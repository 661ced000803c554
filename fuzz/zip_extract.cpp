// Fuzz target: unpacking an archive, reading it back with copies, and
// unpacking it into a work folder with a judge of each member's first bytes. Whatever the archive holds, nothing
// lands outside the folders given; a refused archive leaves the folder
// empty; an accepted one leaves exactly its files there, each whole. And
// the look at a file's first and last bytes that tells an archive the
// program wrote (a note of work elsewhere names one).

#include "fuzz/FuzzSupport.h"
#include "platform/fs/PathText.h"
#include "platform/zip/Layout.h"
#include "platform/zip/Zip.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Every entry below the folder, relative, folders ending in "/".
QStringList Tree(const QString& folder) {
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        FUZZ_CHECK(!info.isSymLink());
        entries << QDir(folder).relativeFilePath(info.filePath()) + (info.isDir() ? "/" : "");
    }
    return entries;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString root = fuzzsupport::ScratchFolder();
    fuzzsupport::EmptyFolder(root);
    const QString archive = fuzzsupport::WriteScratchFile("in.zip", fuzzsupport::Bytes(data, size));
    const QString target = root + "/out";
    FUZZ_CHECK(QDir(root).mkdir("out"));

    // Taken as the program's own only when it begins as an archive and the
    // comment that ends it is the note of its moment.
    if (const int fd = ::open(QFile::encodeName(archive).constData(), O_RDONLY | O_CLOEXEC); fd >= 0) {
        // A comment lies in the end record (22 bytes and the comment); an
        // input too short to hold one (the empty input among them) has none.
        const QByteArray comment = zipfile::layout::CommentOf(fd);
        FUZZ_CHECK(comment.isEmpty() || (comment.size() <= 0xFFFF && qint64(comment.size()) + 22 <= qint64(size)));
        if (zipfile::WrittenByThisProgram(fd))
            FUZZ_CHECK(zipfile::layout::BeginsAsArchive(fd) && size > 0 && comment.startsWith("Gemaakt door Veldrinax op "));
        ::close(fd);
    }

    const zipfile::Result result = zipfile::Extract(archive, "*", target);
    // The read-back check with its copies, and the restore's unpacking into
    // a work folder, comparing each member with a file in place (here the
    // archive itself).
    FUZZ_CHECK(QDir(root).mkdir("v") && QDir(root).mkdir("w"));
    const zipfile::Result verified = zipfile::Verify(archive, "*", root + "/v");
    // With a judge of the members' first bytes: it asks for more up to 300
    // bytes and refuses a member that begins with "R"; it never sees more
    // than a member declares.
    const auto judge = [](const QString& member, QByteArrayView head, qint64 declared, QString* why) {
        FUZZ_CHECK(head.size() <= std::max<qint64>(declared, 0) && head.size() <= zipfile::kJudgedHead);
        if (!head.isEmpty() && head[0] == 'R') {
            *why = "refused " + member;
            return zipfile::Judgement::Bad;
        }
        return head.size() < 300 && head.size() < declared ? zipfile::Judgement::More : zipfile::Judgement::Good;
    };
    const zipfile::Result work =
        zipfile::ExtractIntoWorkFolder(archive, "*", root + "/w", [&](const QString&) { return archive; }, judge);
    for (const zipfile::Result* r : {&result, &verified, &work})
        FUZZ_CHECK(r->ok || (r->fault != zipfile::Fault::None && !r->error.isEmpty()));
    if (work.fault == zipfile::Fault::Refused) FUZZ_CHECK(work.error == "refused " + work.member);

    // Nothing beside the archive and the three folders.
    const QStringList outside = QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    FUZZ_CHECK(outside.size() == 4 && outside.contains("in.zip") && outside.contains("out") && outside.contains("v") &&
               outside.contains("w"));
    Tree(root + "/v");  // no links there either
    Tree(root + "/w");

    const QStringList tree = Tree(target);
    if (!result.ok) {
        FUZZ_CHECK(!result.error.isEmpty());
        FUZZ_CHECK(tree.isEmpty());
        return 0;
    }

    // The last member of each name (without regard to case) gives the file
    // and its size; no name holds a control character, whatever its bytes.
    const zipfile::Listing listing = zipfile::List(archive);
    FUZZ_CHECK(listing.ok);
    for (const zipfile::Member& m : listing.members) FUZZ_CHECK(fs::ShownText(m.name) == m.name);
    QHash<QString, qint64> sizes;
    for (const zipfile::Member& m : listing.members)
        if (!m.isFolder) sizes.insert(m.name.toCaseFolded(), m.size);
    int files = 0;
    for (const QString& entry : tree) {
        if (entry.endsWith(u'/')) continue;
        ++files;
        FUZZ_CHECK(fs::ShownText(entry) == entry);
        const auto found = sizes.constFind(entry.toCaseFolded());
        FUZZ_CHECK(found != sizes.constEnd());
        FUZZ_CHECK(QFileInfo(target + u'/' + entry).size() == found.value());
    }
    FUZZ_CHECK(files == sizes.size());
    FUZZ_CHECK(result.names.size() >= files);
    return 0;
}
