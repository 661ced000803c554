#include "platform/fs/Reach.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include <sys/stat.h>
#include <sys/statfs.h>

namespace fs {

namespace {

// One question to a folder, shared by its thread and everyone waiting.
struct Question {
    bool answered = false;
    Reach reach = Reach::Away;
    // Waited for longer than a caller would: the next caller does not wait.
    bool lapsed = false;
};

// The questions not yet answered, by folder, and the lock over them and
// their fields. Never destroyed: a thread still waiting on a silent disk
// when the program ends may come back after the statics are gone.
struct Questions {
    std::mutex lock;
    std::condition_variable answered;
    QHash<QString, std::shared_ptr<Question>> open;
};

Questions& Open() {
    static auto* q = new Questions;
    return *q;
}

Reach Ask(const QByteArray& path) {
    struct stat st {};
    if (::stat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) return Reach::Away;
    // The file system's figures come from the disk itself (a share's server,
    // a FUSE daemon), where the kind of the folder may come from the cache.
    struct statfs fs {};
    ::statfs(path.constData(), &fs);
    return Reach::There;
}

// The question to the folder: the one still open, or a new one asked.
std::shared_ptr<Question> QuestionTo(const QString& folder) {
    Questions& q = Open();
    const std::shared_ptr<Question>& open = q.open.value(folder);
    if (open) return open;
    auto question = std::make_shared<Question>();
    q.open.insert(folder, question);
    std::thread([folder, question] {
        const Reach reach = Ask(QFile::encodeName(folder));
        Questions& q = Open();
        const std::lock_guard<std::mutex> held(q.lock);
        question->reach = reach;
        question->answered = true;
        if (q.open.value(folder) == question) q.open.remove(folder);
        q.answered.notify_all();
    }).detach();
    return question;
}

}  // namespace

std::chrono::milliseconds AnswerTime() { return std::chrono::milliseconds(4000); }

std::chrono::milliseconds ShowTime() { return std::chrono::milliseconds(500); }

std::vector<Reach> ReachOf(const QStringList& folders, std::chrono::milliseconds wait) {
    Questions& q = Open();
    std::unique_lock<std::mutex> held(q.lock);
    std::vector<std::shared_ptr<Question>> questions;
    for (const QString& folder : folders) questions.push_back(QuestionTo(QDir::cleanPath(QDir(folder).absolutePath())));
    const auto until = std::chrono::steady_clock::now() + wait;
    q.answered.wait_until(held, until, [&] {
        for (const auto& question : questions)
            if (!question->answered && !question->lapsed) return false;
        return true;
    });
    std::vector<Reach> out;
    for (const auto& question : questions) {
        if (!question->answered) question->lapsed = true;
        out.push_back(question->answered ? question->reach : Reach::Silent);
    }
    return out;
}

Reach ReachOf(const QString& folder, std::chrono::milliseconds wait) { return ReachOf(QStringList{folder}, wait).front(); }

std::vector<Mount> Mounts() {
    std::vector<Mount> out{{QStringLiteral("/"), {}}};
    QFile table(QStringLiteral("/proc/self/mounts"));
    if (!table.open(QIODevice::ReadOnly)) return out;
    // "device root type options 0 0", blanks in a name written as \040.
    const auto unescaped = [](const QByteArray& field) {
        QByteArray out;
        for (qsizetype i = 0; i < field.size(); ++i) {
            if (field[i] == '\\' && i + 3 < field.size()) {
                bool ok = false;
                const int c = field.mid(i + 1, 3).toInt(&ok, 8);
                if (ok) {
                    out += char(c);
                    i += 3;
                    continue;
                }
            }
            out += field[i];
        }
        return out;
    };
    for (const QByteArray& line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() < 3) continue;
        const QString root = QFile::decodeName(unescaped(fields[1]));
        if (root == QLatin1String("/")) {
            out.front().type = fields[2];
            continue;
        }
        out.push_back({root, fields[2]});
    }
    return out;
}

QString MountRootOf(const QString& folder) {
    const QString real = QFileInfo(folder).canonicalFilePath();
    if (real.isEmpty()) return {};
    QString root = QStringLiteral("/");
    for (const Mount& m : Mounts()) {
        const bool under = m.root == QLatin1String("/") || real == m.root || real.startsWith(m.root + u'/');
        if (under && m.root.size() >= root.size()) root = m.root;
    }
    return root;
}

bool SameFolder(const QString& a, const QString& b) {
    if (QDir::cleanPath(QDir(a).absolutePath()) == QDir::cleanPath(QDir(b).absolutePath())) return true;
    const std::vector<Reach> reach = ReachOf(QStringList{a, b}, AnswerTime());
    if (reach[0] != Reach::There || reach[1] != Reach::There) return false;
    const QString ca = QFileInfo(a).canonicalFilePath(), cb = QFileInfo(b).canonicalFilePath();
    return !ca.isEmpty() && ca == cb;
}

}  // namespace fs
