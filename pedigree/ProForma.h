#pragma once

// The pro-forma young bird: a temporary row of "Duiven.db" under a reserved
// key with the chosen father and mother, so that the pedigree screen can
// draw the pedigree of a young bird that does not exist yet.

#include <QString>

namespace db {
class Dataset;
}

namespace pedigree {

inline const QString kJongeDuifOrgan = QStringLiteral("99999");
inline constexpr int kJongeDuifJaar = 9999;
inline const QString kJongeDuifRing = QStringLiteral("9999999");
inline const QString kJongeDuifNaam = QStringLiteral("Jonge duif");

struct ProFormaOuders {
    QString vaderOrgan, vaderJaar, vaderRing;
    QString moederOrgan, moederJaar, moederRing;
};

// Deletes the placeholder when it exists. A bird under the reserved key that
// is not a placeholder (it carries more than a name and parents) is left
// alone: false then, true otherwise.
bool VerwijderJongeDuif(db::Dataset& duiven);

// Deletes an old placeholder, inserts the new one with the parents (empty
// texts give empty fields; a year that is no number gives an empty year) and
// posts it; duiven then stands on it. Throws std::runtime_error when a real
// bird holds the reserved key or the row cannot be posted.
void PlaatsJongeDuif(db::Dataset& duiven, const ProFormaOuders& ouders);

// Removes the placeholder when it leaves scope, also on an error.
class JongeDuifOpruimer {
public:
    explicit JongeDuifOpruimer(db::Dataset& duiven) : duiven_(duiven) {}
    ~JongeDuifOpruimer();
    JongeDuifOpruimer(const JongeDuifOpruimer&) = delete;
    JongeDuifOpruimer& operator=(const JongeDuifOpruimer&) = delete;

private:
    db::Dataset& duiven_;
};

}  // namespace pedigree
