#pragma once
// The GDI objects a metafile creates and selects, and the table that holds them by index.

#include "platform/dc.h"
#include "platform/metafile/records.h"

#include <QImage>
#include <QRectF>
#include <QString>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <queue>
#include <unordered_map>
#include <vector>

namespace plat::mf {

// ================================================================ GDI objects

enum : int {
    MM_LOMETRIC_ = 2, MM_HIMETRIC_ = 3, MM_LOENGLISH_ = 4, MM_HIENGLISH_ = 5, MM_TWIPS_ = 6,
    MM_ISOTROPIC_ = 7, MM_ANISOTROPIC_ = 8,
};

struct MfPen {
    int style = PS_SOLID;  // the low four bits of the pen style
    double width = 0;      // logical units; 0 draws one device pixel
    Colour colour = 0;
    bool geometric = false;
    bool cosmetic = false;  // an extended cosmetic pen: one pixel whatever its width
    Qt::PenCapStyle cap = Qt::RoundCap;
    Qt::PenJoinStyle join = Qt::RoundJoin;
    std::vector<double> user;  // dash lengths of a user style, in logical units
};

struct MfBrush {
    int kind = BRUSH_SOLID;
    Colour colour = 0xFFFFFF;
    int hatch = HS_HORIZONTAL;
    QImage pattern;     // BRUSH_PATTERN: a tile in device pixels
    bool mono = false;  // a two-colour pattern painted in the text and background colours
};

struct MfFont {
    int height = 0;
    int width = 0;
    int escapement = 0;
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int charSet = 1;
    QString face;
};

struct MfObject {
    enum Kind { Pen, Brush, Font, Palette, Region } kind = Pen;
    MfPen pen;
    MfBrush brush;
    MfFont font;
    std::vector<Colour> palette;
    std::vector<QRectF> rects;  // a region, in logical units
};

// Objects by index. A 16-bit metafile puts each new object in the lowest free slot; an
// enhanced one names the slot. Either way no slot past the declared count (capped) is used.
class ObjectTable {
public:
    explicit ObjectTable(std::size_t declared) : limit_(std::min(declared, kMaxObjects)) {}
    const MfObject* At(std::uint32_t i) const {
        auto it = objects_.find(i);
        return it == objects_.end() ? nullptr : &it->second;
    }
    void Put(std::uint32_t i, MfObject o) {
        if (i < limit_) objects_[i] = std::move(o);
    }
    void Add(MfObject o) {
        std::uint32_t slot;
        if (!free_.empty()) {
            slot = free_.top();
            free_.pop();
        } else if (next_ < limit_) {
            slot = std::uint32_t(next_++);
        } else {
            return;
        }
        objects_[slot] = std::move(o);
    }
    void Delete(std::uint32_t i, bool reuse) {
        if (objects_.erase(i) && reuse) free_.push(i);
    }

private:
    std::size_t limit_;
    std::size_t next_ = 0;
    std::unordered_map<std::uint32_t, MfObject> objects_;
    std::priority_queue<std::uint32_t, std::vector<std::uint32_t>, std::greater<>> free_;
};

}  // namespace plat::mf
