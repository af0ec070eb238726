#pragma once
// TEMPORARY stand-ins until the shared geometry helpers land.
#include <QPoint>
#include <cmath>

struct DecoRect {
    int left = 0, top = 0, right = 0, bottom = 0;
};

inline int RoundCoord(double x) {
    int t = static_cast<int>(x);
    return (x - t >= 0.5) ? t + 1 : t;
}

inline void PolarOffsets(QPoint from, QPoint to, int d, QPoint* sideA, QPoint* sideB, QPoint* beyond,
                         QPoint* before) {
    if (d <= 0) {
        for (QPoint* p : {sideA, sideB, beyond, before})
            if (p) *p = to;
        return;
    }
    int dx = to.x() - from.x(), dy = to.y() - from.y();
    double L = std::sqrt(double(dx * dx + dy * dy));
    double th = std::atan2(double(dy), double(dx));
    if (sideA || sideB) {
        double D = std::sqrt(double(d) * d + L * L), ph = std::atan2(double(d), L);
        if (sideA) *sideA = from + QPoint(RoundCoord(D * std::cos(th - ph)), RoundCoord(D * std::sin(th - ph)));
        if (sideB) *sideB = from + QPoint(RoundCoord(D * std::cos(th + ph)), RoundCoord(D * std::sin(th + ph)));
    }
    if (beyond) *beyond = from + QPoint(RoundCoord((L + d) * std::cos(th)), RoundCoord((L + d) * std::sin(th)));
    if (before) *before = from + QPoint(RoundCoord((L - d) * std::cos(th)), RoundCoord((L - d) * std::sin(th)));
}
