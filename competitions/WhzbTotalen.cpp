/*
 * Adds up a bird's best results per category and writes the outcome as texts into a grid.
 * BesteResultaten skips categories whose maximum is 0 and hands the others to TelCategorie, or to
 * TelAsOud2014 for category 5 in 2014. Both walk the indices from CategorieVolgorde and gather
 * positive values in a Telling; TelCategorie then lets Vlag judge the minimum. The rows must
 * already hold values worked out for the same season, since the season decides whether kilometres
 * are taken back out of the sums.
 */
#include "competitions/WhzbTotalen.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace competitions {

namespace {

// Seasons 2000 .. 2014 by category 1 .. 12 (index 0 unused).
constexpr int kMax[15][13] = {
    {0, 18, 18, 999, 999, 10, 5, 4, 4, 3, 0, 0, 0}, {0, 16, 16, 10, 999, 10, 5, 4, 4, 3, 0, 0, 0},
    {0, 18, 18, 9, 999, 10, 5, 4, 4, 3, 3, 3, 0},   {0, 12, 12, 9, 999, 8, 0, 4, 4, 3, 2, 4, 0},
    {0, 18, 18, 8, 999, 10, 0, 4, 4, 3, 3, 4, 0},   {0, 18, 18, 8, 999, 10, 0, 5, 5, 4, 3, 4, 0},
    {0, 18, 18, 7, 999, 8, 0, 3, 4, 3, 3, 4, 0},    {0, 18, 18, 8, 999, 10, 0, 4, 4, 3, 3, 3, 0},
    {0, 18, 18, 8, 999, 10, 0, 4, 4, 3, 3, 3, 0},   {0, 18, 18, 7, 999, 10, 0, 4, 4, 3, 3, 3, 3},
    {0, 18, 18, 5, 999, 10, 0, 4, 4, 3, 3, 3, 3},   {0, 18, 18, 5, 999, 10, 0, 4, 4, 3, 3, 3, 2},
    {0, 18, 18, 5, 999, 10, 0, 4, 4, 3, 3, 3, 2},   {0, 18, 18, 5, 999, 10, 0, 4, 4, 3, 3, 3, 2},
    {0, 0, 0, 5, 999, 10, 0, 5, 4, 3, 3, 3, 2}};

// Cap of the km points; negative: no cap.
float Cap(int s) {
    if (s == 2000) return -1;
    if (s == 2001) return 5500;
    if (s == 2003) return 5000;
    if (s == 2014) return 0;
    return 6000;
}

// Halves go up, so 2.5 becomes 3, while Cut drops the fraction and turns 312.9 into 312: points
// are rounded, kilometres truncated.
double Rond(float x) { return std::floor(double(x) + 0.5); }
QString Getal(double x) { return QString::number(static_cast<long long>(x)); }
QString Cut(float x) { return QString::number(static_cast<long long>(std::trunc(double(x)))); }

// Running totals of the rows that counted. The sum is of category values, so it includes the
// distance wherever BerekenRegel added it; km is kept uncapped.
struct Telling {
    int count = 0;
    float sum = 0;
    float km = 0;
};

// Flag of categories 7 .. 12: count needed and the least sum (0: none).
struct Eis {
    int a;
    float s;
};
// Accepts only categories 7 .. 12; Vlag settles the lower ones first. A non-zero count equals the
// kMax limit, except for category 12 in 2009 and 2010, where two of the three possible results
// suffice.
Eis EisVan(int s, int c) {
    const int k = c - 7;  // 0 .. 5
    if (s <= 2001) { const Eis e[] = {{4, 0}, {4, 0}, {3, 0}, {0, 0}, {0, 0}, {0, 0}}; return e[k]; }
    if (s == 2002) { const Eis e[] = {{4, 0}, {4, 0}, {3, 0}, {3, 0}, {3, 0}, {0, 0}}; return e[k]; }
    if (s == 2003) { const Eis e[] = {{4, 0}, {4, 0}, {3, 0}, {2, 0}, {4, 0}, {0, 0}}; return e[k]; }
    if (s == 2004) { const Eis e[] = {{4, 3600}, {4, 3600}, {3, 2700}, {3, 2500}, {4, 3600}, {0, 0}}; return e[k]; }
    if (s == 2005) { const Eis e[] = {{5, 4300}, {5, 4300}, {4, 3500}, {3, 2500}, {4, 3600}, {0, 0}}; return e[k]; }
    if (s == 2006) { const Eis e[] = {{3, 2700}, {4, 3600}, {3, 2700}, {3, 2500}, {4, 3600}, {0, 0}}; return e[k]; }
    if (s == 2007) { const Eis e[] = {{4, 3800}, {4, 3800}, {3, 2800}, {3, 0}, {3, 2700}, {0, 0}}; return e[k]; }
    if (s == 2008) { const Eis e[] = {{4, 3800}, {4, 3800}, {3, 2800}, {3, 0}, {3, 2850}, {0, 0}}; return e[k]; }
    if (s <= 2010) { const Eis e[] = {{4, 3800}, {4, 3800}, {3, 2800}, {3, 0}, {3, 2850}, {2, 0}}; return e[k]; }
    if (s == 2011) { const Eis e[] = {{4, 3800}, {4, 3800}, {3, 2800}, {3, 0}, {3, 2850}, {2, 1750}}; return e[k]; }
    if (s <= 2013) { const Eis e[] = {{4, 0}, {4, 0}, {3, 0}, {3, 0}, {3, 0}, {2, 0}}; return e[k]; }
    const Eis e[] = {{5, 0}, {4, 0}, {3, 0}, {3, 0}, {3, 0}, {2, 0}};
    return e[k];
}

// Tests the distance before capping but the total after it. An empty text means the minimum is not
// met; "ja *" in categories 5 and 6 means only the distance falls short.
QString Vlag(int s, int c, const Telling& t, float total) {
    const QString ja = QStringLiteral("ja");
    const int n = t.count;
    const float km = t.km;
    if (c == 1 || c == 2) {
        // Count or distance is enough, but the total must reach cc as well: in 2005 eleven results
        // with a total of 10900 fail against 11000.
        int a = 12, b = 3000, cc = 0;
        if (s == 2000) a = 12, b = 4000;
        else if (s <= 2002 || s == 2004) a = 11, b = 3500;
        else if (s == 2003) a = 8, b = 2500;
        else if (s == 2005) a = 11, b = 3500, cc = 11000;
        else if (s == 2006) a = 10, b = 3000, cc = 10000;
        else if (s <= 2010) cc = 12000;
        else if (s == 2011) cc = c == 1 ? 14000 : 15000;
        if (s > 2013) return {};
        return (n >= a || km >= b) && total >= cc ? ja : QString();
    }
    if (c == 3) {
        bool ok = false;
        switch (s) {
        case 2000: ok = n >= 9 || km >= 2000; break;
        case 2001: ok = n >= 7 || km >= 1750; break;
        case 2002: ok = n >= 6 || km >= 1500; break;
        case 2003: ok = n >= 6 || km >= 1000; break;
        case 2004: ok = total >= 4500; break;
        case 2005: ok = (n >= 5 || km >= 1500) && total >= 5000; break;
        case 2006: ok = (n >= 5 || km >= 1250) && total >= 4500; break;
        case 2007: case 2008: case 2009: ok = (n >= 5 || km >= 1250) && total >= 6000; break;
        case 2010: ok = n >= 5 && total >= 4650; break;
        case 2011: ok = n >= 5 && total >= 4400; break;
        default: ok = n >= 5; break;
        }
        return ok ? ja : QString();
    }
    if (c == 4) {
        int a = 8, b = 2500;
        if (s == 2000) a = 7;
        else if (s <= 2003) a = 6, b = 2000;
        else if (s == 2006) a = 7, b = 2200;
        else if (s == 2014) b = 0;
        return n >= a || km >= b ? ja : QString();
    }
    if (c == 5) {
        int a = 10, b = 2000;
        float cc = 0;
        if (s == 2000) b = 2500;
        else if (s <= 2002 || s == 2004 || s == 2005) b = 2250;
        else if (s == 2003) a = 8, b = 1500;
        else if (s == 2006) a = 8, b = 1800;
        else if (s <= 2010) cc = 8000;
        else if (s == 2011) cc = 8500;
        // The distance has to exceed b, not just equal it. In 2009, ten results with a sum of 8200
        // over 1900 km give "ja *".
        if (n >= a && km > b && t.sum > cc) return ja;
        if (n >= a && t.sum > cc) return QStringLiteral("ja *");
        return {};
    }
    if (c == 6) {
        const int b = s == 2000 ? 800 : 750;
        if (n >= 5 && km > b) return ja;
        if (n >= 5) return QStringLiteral("ja *");
        return {};
    }
    const Eis e = EisVan(s, c);
    if (e.a == 0) return {};
    return n >= e.a && (e.s == 0 || t.sum >= e.s) ? ja : QString();
}

bool Voor(const WhzbRij& a, const WhzbRij& b) {
    if (a.datum != b.datum) return a.datum < b.datum;
    return a.code < b.code;
}

void TelCategorie(int s, int c, int max, const std::vector<WhzbRij>& rijen, WhzbTotalen& g) {
    Telling t;
    for (int i : CategorieVolgorde(rijen, c)) {
        if (t.count >= max) break;
        const float v = float(rijen[size_t(i)].cat[size_t(c)]);
        // A row without value is skipped and takes up no place. Stopping at the first one would be
        // wrong for category 4, whose date order can put zeros before positive values.
        if (v > 0) {
            t.sum = t.sum + v;
            t.km = t.km + float(rijen[size_t(i)].afstand);
            ++t.count;
        }
    }
    auto& k = g[size_t(c)];
    if (t.count > 0) k[1] = QString::number(t.count);
    if (t.km > 0) k[3] = Cut(t.km);
    const float cap = Cap(s);
    const float gekapt = cap < 0 ? t.km : std::min(t.km, cap);
    k[6].clear();
    float total = 0;
    if (t.sum > 0) {
        // The cases in which BerekenRegel stored points plus kilometres. The two must stay in
        // step, or the subtraction below removes distance that was never added.
        const bool metKm = c <= 2 || (c == 3 && s < 2011) || (c == 4 && s < 2014);
        if (metKm) {
            // Takes the distance out and puts it back capped: a sum of 20500 with 7000 km under a
            // cap of 6000 gives 13500 points, 6000 km points and a total of 19500, while row 3
            // still shows 7000.
            const float verschil = t.sum - t.km;
            k[2] = Getal(Rond(verschil));
            k[4] = Cut(gekapt);
            // Rounded from the unrounded parts, so it can differ from the rows above it: 100.4 and
            // 200.7 show as 100 and 200, yet total 301.
            total = float(Rond(float(verschil + gekapt)));
        } else {
            k[2] = Getal(Rond(t.sum));
            // Reached only in 2014, when the cap of 0 makes this text "0".
            if (c == 4) k[4] = Cut(gekapt);
            total = float(Rond(t.sum));
        }
        k[5] = Getal(total);
    }
    k[6] = Vlag(s, c, t, total);
}

// Works in two passes: first the best three M codes and best two E codes, then, only if all five
// are present, the best of the remaining rows up to ten. A fourth M can still enter in the second
// pass. Three M and one E leave it at four results without a flag.
void TelAsOud2014(const std::vector<WhzbRij>& rijen, WhzbTotalen& g) {
    const std::vector<int> volgorde = CategorieVolgorde(rijen, 5);
    Telling t;
    QString gekozen;
    int m = 0, e = 0;
    for (int i : volgorde) {
        const WhzbRij& r = rijen[size_t(i)];
        const float v = float(r.cat[5]);
        if (!(v > 0)) continue;
        bool kies = false;
        if (r.code.startsWith(u'M') && m < 3) kies = true, ++m;
        else if (r.code.startsWith(u'E') && e < 2) kies = true, ++e;
        if (kies) {
            gekozen += r.code;
            t.sum = t.sum + v;
            t.km = t.km + float(r.afstand);
            ++t.count;
        }
    }
    if (t.count >= 5)
        for (int i : volgorde) {
            if (t.count >= 10) break;
            const WhzbRij& r = rijen[size_t(i)];
            const float v = float(r.cat[5]);
            if (v > 0 && !gekozen.contains(r.code)) {
                t.sum = t.sum + v;
                t.km = t.km + float(r.afstand);
                ++t.count;
            }
        }
    auto& k = g[5];
    if (t.count > 0) k[1] = QString::number(t.count);
    if (t.km > 0) k[3] = Cut(t.km);
    // No kilometres are involved, so points and total are equal. Without any result both show 0,
    // where TelCategorie leaves them empty.
    k[2] = k[5] = Getal(Rond(t.sum));
    if (t.count >= 10) k[6] = QStringLiteral("ja");
}

}  // namespace

int WhzbMaxTellen(int s, int c) {
    // Must precede the table lookup, as it keeps both indices in range; the 0 makes
    // BesteResultaten leave the category blank.
    if (s < 2000 || s > 2014 || c < 1 || c > 12) return 0;
    return kMax[s - 2000][c];
}

std::vector<int> CategorieVolgorde(const std::vector<WhzbRij>& rijen, int c) {
    std::vector<int> v(rijen.size());
    std::iota(v.begin(), v.end(), 0);
    // Sorts indices, so the caller's rows stay in place. Rows equal in value, date and code keep
    // their incoming order.
    std::stable_sort(v.begin(), v.end(), [&](int a, int b) {
        const WhzbRij& x = rijen[size_t(a)];
        const WhzbRij& y = rijen[size_t(b)];
        if (c != 4 && x.cat[size_t(c)] != y.cat[size_t(c)]) return x.cat[size_t(c)] > y.cat[size_t(c)];
        return Voor(x, y);
    });
    return v;
}

WhzbTotalen BesteResultaten(int s, const std::vector<WhzbRij>& rijen) {
    WhzbTotalen g{};
    for (int c = 1; c <= kWhzbCategorieen; ++c) {
        const int max = WhzbMaxTellen(s, c);
        if (max == 0) continue;
        if (s == 2014 && c == 5) TelAsOud2014(rijen, g);
        else TelCategorie(s, c, max, rijen, g);
    }
    return g;
}

}  // namespace competitions
