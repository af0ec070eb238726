#pragma once
// The fastest of the repetitions, which is what a loaded machine can tell apart: other work
// only ever adds time. Reported beside Google Benchmark's mean and median as "_min" (for a
// rate counter it is the lowest rate; take the rate of the fastest run from its time).
#include <algorithm>
#include <vector>

inline double MinOfRepetitions(const std::vector<double>& v) {
    return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end());
}
