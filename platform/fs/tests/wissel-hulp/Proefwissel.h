#pragma once

// The swap the tests run, in a test and in the helper alike: three files in
// the home (two replaced, one new, one of them in a folder "sub"), one in
// the data folder, of the work folder kind ".wissel-proef".

#include <QMap>
#include <QString>

#include <memory>

#include "platform/fs/Swap.h"

namespace proefwissel {

using Stand = QMap<QString, QByteArray>;

inline const fs::SwapKind& Kind() {
    static const fs::SwapKind kind(QStringLiteral(".wissel-proef"), {});
    return kind;
}

// The same kind with a hold on each target (as the restore holds its
// tables): the files the settling reads stay open while the holds do.
inline const fs::SwapKind& HoldingKind() {
    static const fs::SwapKind kind(QStringLiteral(".wissel-proef"), [] {
        fs::SwapKind::Options o;
        o.hold = [](const QStringList& targets, QString*) {
            std::vector<std::shared_ptr<void>> holds;
            for (qsizetype i = 0; i < targets.size(); ++i) holds.push_back(std::make_shared<int>(0));
            return holds;
        };
        return o;
    }());
    return kind;
}

// The files before and after, below the home and the data folder.
inline const Stand& OldHome() {
    static const Stand s{{"a.db", "oud a"}, {"sub/c.db", "oud c"}, {"eigen.txt", "van de gebruiker"}};
    return s;
}
inline const Stand& NewHome() {
    static const Stand s{{"a.db", "nieuw a"}, {"sub/c.db", "nieuw c"}, {"e.db", "nieuw e"}, {"eigen.txt", "van de gebruiker"}};
    return s;
}
inline const Stand& OldData() {
    static const Stand s{{"Duiven.db", "oud d"}};
    return s;
}
inline const Stand& NewData() {
    static const Stand s{{"Duiven.db", "nieuw d"}};
    return s;
}

// The points of the whole swap: the plan written, each of the four files
// moved, klaar written (numbered from 0).
inline constexpr int kPoints = 1 + 4 + 1;

// The files directly in the folder and in its "sub" (work folders are
// folders: left out), with their bytes.
Stand StandOf(const QString& folder);
// Empties the folder and lays the files in it (and its "sub").
void Lay(const QString& folder, const Stand& stand);

// The job, its new files staged by the job itself.
fs::SwapJob::Outcome Run(const QString& home, const QString& data, const fs::SwapKind& kind = Kind());

}  // namespace proefwissel
