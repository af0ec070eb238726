/*
 * Builds expected outline records in one short call and prints records when an assertion fails.
 * PrintTo sits in the record's own namespace because GoogleTest finds it by argument-dependent
 * lookup.
 */
#pragma once
// Expected outline records written briefly, and readable when a comparison fails.

#include <ostream>
#include <utility>
#include <vector>

#include "platform/dc.h"

namespace plat {
inline void PrintTo(const OutlineRecord& r, std::ostream* os) {
    // Indexed by kind, so the order must follow the enum's values; a Line to 3,4 prints as "Line(
    // 3,4 )".
    static const char* const kinds[] = {"Move", "Line", "Bezier", "Polygon"};
    *os << kinds[r.kind] << "(";
    for (const Point& p : r.points) *os << " " << p.x << "," << p.y;
    *os << " )";
}
}  // namespace plat

namespace outlinetest {

using Pts = std::vector<plat::Point>;
inline plat::OutlineRecord Move(plat::Point p) { return {plat::OutlineRecord::Move, {p}}; }
inline plat::OutlineRecord Line(plat::Point p) { return {plat::OutlineRecord::Line, {p}}; }
inline plat::OutlineRecord Bez(Pts p) { return {plat::OutlineRecord::Bezier, std::move(p)}; }
inline plat::OutlineRecord Poly(Pts p) { return {plat::OutlineRecord::Polygon, std::move(p)}; }

}  // namespace outlinetest
