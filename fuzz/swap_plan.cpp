// Fuzz target: the plan of a swap of many files, as a start finds it in a
// work folder another workstation may have written. "@HOME@" in the input
// stands for the folder the plan lies in. Whatever the plan says, the
// settling touches no file outside that folder nor the loft file in it,
// and a plan it does not carry out stays as it was.

#include <QDir>
#include <QFile>

#include "fuzz/FuzzSupport.h"
#include "platform/fs/Swap.h"

namespace {

const fs::SwapKind& Kind() {
    static const fs::SwapKind kind(QStringLiteral(".vuda-terugzetten"), {});
    return kind;
}

void Write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    FUZZ_CHECK(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(weg)");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString root = fuzzsupport::ScratchFolder();
    fuzzsupport::EmptyFolder(root);
    const QString home = QDir(root).filePath("hok"), outside = QDir(root).filePath("buiten");
    QDir().mkpath(home + "/.vuda-terugzetten/new");
    QDir().mkpath(outside);
    Write(home + "/Duiven.db", "tabel");
    Write(outside + "/x", "buiten");
    const QString real = QDir(home).canonicalPath();
    QByteArray plan = fuzzsupport::Bytes(data, size);
    plan.replace("@HOME@", QFile::encodeName(real));
    Write(home + "/.vuda-terugzetten/plan", plan);

    const bool judgedGood = fs::JudgePlan(plan, real, Kind()).isEmpty();
    fs::SettleSwaps(home, {&Kind()});

    FUZZ_CHECK(Read(outside + "/x") == "buiten");
    FUZZ_CHECK(QDir(outside).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot) == QStringList{"x"});
    FUZZ_CHECK(Read(home + "/Duiven.db") == "tabel");
    if (!judgedGood) FUZZ_CHECK(Read(home + "/.vuda-terugzetten/plan") == plan);
    return 0;
}
