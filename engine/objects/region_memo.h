#pragma once
// The regions figures answered during one paint. A figure's region is asked for when the
// view sorts out the background, again for its fill and again for its shadow; building it
// means running the figure's drawing program, so each one is built once and kept here until
// the paint ends. An entry holds only for the same rectangle on the same context under the
// same mapping (the rectangle's device pixels). Figures that keep their own regions
// (CBaseCom::KeepsItsRegions) are not held here.

#include <QRegion>

#include <cstdint>
#include <optional>
#include <unordered_map>

#include "engine/objects/coords.h"

namespace plat {
class Dc;
}

class RegionMemo {
public:
    // The answer kept for the object and message code with this rectangle, or none.
    const std::optional<QRegion>* Find(const void* object, int code, const plat::Dc* dc, const CRect& rect,
                                       const CRect& device) const {
        const auto it = entries_.find(Key{object, code});
        if (it == entries_.end()) return nullptr;
        const Entry& e = it->second;
        if (e.dc != dc || !Same(e.rect, rect) || !Same(e.device, device)) return nullptr;
        return &e.region;
    }
    void Keep(const void* object, int code, const plat::Dc* dc, const CRect& rect, const CRect& device,
              std::optional<QRegion> region) {
        entries_.insert_or_assign(Key{object, code}, Entry{dc, rect, device, std::move(region)});
    }

private:
    struct Key {
        const void* object;
        int code;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const {
            return std::hash<const void*>()(k.object) ^ (std::size_t(k.code) * 0x9E3779B97F4A7C15ull);
        }
    };
    struct Entry {
        const plat::Dc* dc;
        CRect rect;
        CRect device;
        std::optional<QRegion> region;
    };
    static bool Same(const CRect& a, const CRect& b) {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    }
    std::unordered_map<Key, Entry, KeyHash> entries_;
};
