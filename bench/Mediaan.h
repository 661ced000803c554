#pragma once

#include <algorithm>
#include <vector>

namespace bench {

// The median of a few timings (the mean of the middle two of an even count);
// 0 for none.
inline double Mediaan(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace bench
