// The records of enhanced metafiles, turned into calls on the player.

#include "platform/metafile/player.h"

#include <QPainterPathStroker>
#include <QPolygon>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace plat::mf {

// ================================================================ enhanced records

QPointF Player::PL(Span r, std::size_t off) { return QPointF(r.I32(off), r.I32(off + 4)); }

// The far edges are widened in double, so adding one to 0x7FFFFFFF can't overflow. With inclusive
// set, a record box of 0, 0, 9, 9 is passed on with edges 0, 0, 10, 10.
QRectF Player::RectL(Span r, std::size_t off, bool inclusive) {
    const double a = inclusive ? 1 : 0;
    return Box(r.I32(off), r.I32(off + 4), double(r.I32(off + 8)) + a, double(r.I32(off + 12)) + a);
}

// count points of 8 (32-bit) or 4 (16-bit) bytes at off; empty when they do not fit.
std::vector<QPointF> Player::EmfPoints(Span r, std::size_t off, std::size_t count, bool small) {
    std::vector<QPointF> v;
    const std::size_t each = small ? 4 : 8;
    // Dividing the size first bounds count, so that count * each can't wrap afterwards. Callers
    // take the empty result as a malformed or empty record.
    if (count > r.Size() / each || !r.Has(off, count * each)) return v;
    v.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        v.push_back(small ? QPointF(r.I16(off + 4 * i), r.I16(off + 4 * i + 2)) : PL(r, off + 8 * i));
    return v;
}

// Refuses NaN, infinities, entries past 1e9 and matrices that flatten the plane. Scaling both axes
// by 1e-7 gives a determinant of 1e-14, which is too small to pass.
bool Player::GoodTransform(const QTransform& x) {
    const double m[6] = {x.m11(), x.m12(), x.m21(), x.m22(), x.dx(), x.dy()};
    for (double v : m)
        if (!std::isfinite(v) || std::abs(v) > 1e9) return false;
    return std::abs(x.m11() * x.m22() - x.m12() * x.m21()) > 1e-12;
}

// Six floats in the order the QTransform constructor takes them. Nothing is checked here, so
// callers must pass the result through GoodTransform before it reaches st_.world.
QTransform Player::XForm(Span r, std::size_t off) {
    return QTransform(r.F32(off), r.F32(off + 4), r.F32(off + 8), r.F32(off + 12), r.F32(off + 16), r.F32(off + 20));
}

// The bitmap a record carries at (offBmi, cbBmi, offBits, cbBits) from its start.
std::optional<QImage> Player::EmfDib(Span r, std::size_t at, int usage, DibInfo* infoOut) {
    const std::uint32_t offBmi = r.U32(at), cbBmi = r.U32(at + 4), offBits = r.U32(at + 8), cbBits = r.U32(at + 12);
    // Both ranges count from the start of the record and are checked before info and bits are cut
    // out. A header size of zero means that the record carries no bitmap.
    if (cbBmi == 0 || !r.Has(offBmi, cbBmi) || !r.Has(offBits, cbBits)) return std::nullopt;
    const Span info = r.Sub(offBmi, cbBmi);
    const auto d = ReadDibInfo(info, usage);
    if (!d) return std::nullopt;
    // Set before the pixels are decoded, so infoOut may be filled even when no image comes back.
    // Callers must test the image first.
    if (infoOut) *infoOut = *d;
    return DecodeDib(*d, info, r.Sub(offBits, cbBits), st_.palette);
}

// Reads a region block: its own header size at 0, the rectangle count at 8, then 16 bytes per
// rectangle after the header. A malformed block gives no rectangles, the same as an empty region.
std::vector<QRectF> Player::RgnData(Span r, std::size_t off, std::size_t bytes) {
    std::vector<QRectF> rects;
    const Span d = r.Sub(off, bytes);
    const std::uint32_t headerSize = d.U32(0), count = d.U32(8);
    if (headerSize < 32 || !d.Has(0, headerSize)) return rects;
    // With a 32-byte header, three rectangles need 80 bytes. The division keeps an absurd count
    // from wrapping the product.
    if (count > d.Size() / 16 || !d.Has(headerSize, std::size_t(count) * 16)) return rects;
    rects.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) rects.push_back(RectL(d, headerSize + 16 * std::size_t(i), false));
    return rects;
}

// The fixed part takes 76 bytes; the string and the advances lie elsewhere in the record, at
// offsets counted from its start. Both text records share this layout and differ only in the bytes
// per character.
void Player::EmfText(Span r, bool wide) {
    if (r.Size() < 76) return;
    const QPointF ref = PL(r, 36);
    const std::uint32_t chars = r.U32(44), offString = r.U32(48), options = r.U32(52), offDx = r.U32(72);
    const QRectF rect = RectL(r, 56, false);
    const std::size_t bytes = std::size_t(chars) * (wide ? 2 : 1);
    // Testing chars by itself first matters where size_t has 32 bits: there the product in bytes
    // could wrap to a small number and pass the range check.
    if (chars > r.Size() || !r.Has(offString, bytes)) return;
    QString text;
    if (wide) {
        text.reserve(qsizetype(chars));
        for (std::uint32_t i = 0; i < chars; ++i) text.append(QChar(r.U16(offString + 2 * std::size_t(i))));
    } else {
        text = Decode(r.Sub(offString, bytes));
    }
    std::vector<double> dx;
    // With vertical advances each entry is a pair of 32-bit values. Stepping by 8 reads the
    // horizontal one and passes over the other.
    const std::size_t step = (options & 0x2000) ? 8 : 4;  // with vertical advances too
    // The advances are optional: a zero offset or a table that doesn't fit leaves dx empty, and
    // the text is still drawn.
    if (offDx && r.Has(offDx, std::size_t(chars) * step)) {
        if (wide) {
            for (std::uint32_t i = 0; i < chars; ++i) dx.push_back(r.I32(offDx + step * i));
        } else {
            // Per byte; a double-byte character takes both advances.
            std::size_t b = 0;
            // b counts bytes while i counts decoded characters. If the bytes 83 41 42 (hex) decode
            // to two characters and have advances 10, 0 and 8, the first character takes 10 + 0
            // and the second 8, so dx is 10, 8.
            for (qsizetype i = 0; i < text.size() && b < chars; ++i) {
                const bool twoBytes = st_.font.charSet != 0 && text.at(i).unicode() >= 0x80 && b + 1 < chars &&
                                      r.U8(offString + b) >= 0x81;
                double adv = r.I32(offDx + step * b++);
                if (twoBytes) adv += r.I32(offDx + step * b++);
                dx.push_back(adv);
            }
            // The bytes ran out before each character had an advance. A partial list would not
            // match the text, so it is dropped whole.
            if (dx.size() != std::size_t(text.size())) dx.clear();
        }
    }
    const bool hasRect = !rect.isEmpty();
    // Glyph indices name glyphs of the writer's font, not characters: only the opaque
    // rectangle of such a record is drawn.
    if (options & 0x10) text.clear();
    // Bit 2 asks for an opaque background and bit 4 for clipping, both to the same rectangle. An
    // empty rectangle turns both off.
    Text(ref, text, dx, (options & 2) && hasRect ? &rect : nullptr, (options & 4) && hasRect ? &rect : nullptr);
}

// Plays one record. r spans the whole record with its 8-byte type and size, so parameters start at
// offset 8. Each case checks the fixed part it reads; a record that is too short or inconsistent
// is skipped and playback goes on with the next.
void Player::Emf(std::uint32_t type, Span r) {
    const std::size_t n = r.Size();
    auto need = [n](std::size_t bytes) { return n >= bytes; };
    switch (type) {
    case 2: case 3: case 4: case 5: case 6:                                  // poly records, 32-bit
    case 85: case 86: case 87: case 88: case 89: {                         // and 16-bit points
        if (!need(28)) break;
        const bool small = type >= 85;
        // The 16-bit records follow the order of the 32-bit ones, 83 numbers later: type 87
        // becomes kind 4, a plain polyline.
        const int kind = small ? int(type) - 83 : int(type);  // 2 bezier .. 6 polyline-to
        auto pts = EmfPoints(r, 28, r.U32(24), small);
        if (pts.empty()) break;
        switch (kind) {
        case 2: Polyline(pts, true); break;
        case 3: PolyPolygon({std::move(pts)}); break;
        case 4: Polyline(pts, false); break;
        case 5: PolyTo(pts, true); break;
        case 6: PolyTo(pts, false); break;
        default: break;
        }
        break;
    }
    case 7: case 8: case 90: case 91: {                                    // poly-polylines and -polygons
        if (!need(32)) break;
        const bool small = type >= 90;
        const std::uint32_t polys = r.U32(24), total = r.U32(28);
        if (polys > n / 4 || !r.Has(32, std::size_t(polys) * 4)) break;
        const std::size_t ptsOff = 32 + std::size_t(polys) * 4;
        const auto pts = EmfPoints(r, ptsOff, total, small);
        // EmfPoints returns nothing when the points don't fit, so a differing size means a bad
        // record. The loop below relies on exactly total points being there.
        if (pts.size() != total) break;
        std::vector<std::vector<QPointF>> all;
        std::size_t at = 0;
        for (std::uint32_t i = 0; i < polys; ++i) {
            const std::size_t c = r.U32(32 + 4 * std::size_t(i));
            // at never exceeds total, so the subtraction can't wrap. With 7 points and counts of 4
            // and 5, the second finds only 3 left and the whole record is dropped before anything
            // is drawn.
            if (c > total - at) return;
            all.emplace_back(pts.begin() + std::ptrdiff_t(at), pts.begin() + std::ptrdiff_t(at + c));
            at += c;
        }
        if (type == 7 || type == 90) PolyPolyline(all);
        else PolyPolygon(all);
        break;
    }
    case 9: if (need(16)) SetWindowExt(r.I32(8), r.I32(12)); break;
    case 10: if (need(16)) SetOrigin(st_.wOrg, r.I32(8), r.I32(12)); break;
    case 11: if (need(16)) SetViewportExt(r.I32(8), r.I32(12)); break;
    case 12: if (need(16)) SetOrigin(st_.vOrg, r.I32(8), r.I32(12)); break;
    // The viewport comes first here, the reverse of the extent records 9 and 11. The arguments are
    // a multiplier and a divisor for x, then the same for y.
    case 31: if (need(24)) ScaleExt(st_.vExt, r.I32(8), r.I32(12), r.I32(16), r.I32(20)); break;
    case 32: if (need(24)) ScaleExt(st_.wExt, r.I32(8), r.I32(12), r.I32(16), r.I32(20)); break;
    case 15: if (need(20)) SetPixel(PL(r, 8), r.U32(16)); break;
    case 17: if (need(12)) SetMapMode(int(r.U32(8))); break;
    // An unknown value falls to OPAQUE here and to ALTERNATE in the next case, so later code has
    // just two values of each to handle.
    case 18: if (need(12)) st_.bkMode = r.U32(8) == TRANSPARENT ? TRANSPARENT : OPAQUE; break;
    case 19: if (need(12)) st_.fillMode = r.U32(8) == WINDING ? WINDING : ALTERNATE; break;
    case 20: if (need(12)) st_.rop2 = int(r.U32(8)); break;
    case 22: if (need(12)) st_.textAlign = r.U32(8); break;
    case 24: if (need(12)) st_.text = r.U32(8); break;
    case 25: if (need(12)) st_.bk = r.U32(8); break;
    case 26: if (need(16)) OffsetClip(r.I32(8), r.I32(12)); break;
    case 27: if (need(16)) MoveTo(PL(r, 8)); break;
    // A line-to is played as a polyline-to with a single point, so both go through the same code.
    case 54: if (need(16)) PolyTo({PL(r, 8)}, false); break;
    // Record 29 cuts the rectangle out of the clip, 30 keeps only what is inside it. The right and
    // bottom edges are not part of these rectangles, hence no widening.
    case 29: if (need(24)) ClipRect(RectL(r, 8, false), true); break;
    case 30: if (need(24)) ClipRect(RectL(r, 8, false), false); break;
    case 33: SaveDC(); break;
    case 34: if (need(12)) RestoreDC(r.I32(8)); break;
    case 35: {                                                             // SetWorldTransform
        if (!need(32)) break;
        const QTransform x = XForm(r, 8);
        // A refused matrix leaves the previous one in force. Whatever changes st_.world must set
        // dirty_ along with it.
        if (GoodTransform(x)) {
            st_.world = x;
            dirty_ = true;
        }
        break;
    }
    case 36: {                                                             // ModifyWorldTransform
        if (!need(36)) break;
        const QTransform x = XForm(r, 8);
        const std::uint32_t mode = r.U32(32);
        // QTransform applies the left factor first. With a world that doubles and an x that moves
        // by 5, mode 2 carries the origin to 10 and mode 3 to 5. An unknown mode keeps the current
        // world.
        QTransform next = st_.world;
        if (mode == 1) next = QTransform();
        else if (mode == 2 && GoodTransform(x)) next = x * st_.world;
        else if (mode == 3 && GoodTransform(x)) next = st_.world * x;
        else if (mode == 4 && GoodTransform(x)) next = x;
        // The product needs its own check: two scales of 1e6 each pass, but together they give
        // 1e12.
        if (GoodTransform(next)) {
            st_.world = next;
            dirty_ = true;
        }
        break;
    }
    case 37: {                                                             // SelectObject
        if (!need(12)) break;
        const std::uint32_t i = r.U32(8);
        // The high bit marks a stock object: 0x80000005 selects stock object 5. Other values index
        // the table, and an empty slot leaves the selection as it was.
        if (i & 0x80000000u) SelectStock(i & 0x7FFFFFFFu);
        else if (const MfObject* o = objects_.At(i)) Select(*o);
        break;
    }
    case 48: {                                                             // SelectPalette
        const MfObject* o = need(12) ? objects_.At(r.U32(8)) : nullptr;
        // This record takes nothing but palettes; an index that names another kind of object is
        // ignored.
        if (o && o->kind == MfObject::Palette) Select(*o);
        break;
    }
    // Enhanced records name their slots, so a freed one must not join the list from which Add
    // hands out slots.
    case 40: if (need(12)) objects_.Delete(r.U32(8), false); break;
    case 38: {                                                             // CreatePen
        if (!need(28)) break;
        MfObject o;
        o.kind = MfObject::Pen;
        // The width is stored as a point, of which only x, at 16, counts; the colour follows y, at
        // 24.
        o.pen = LogPen(r.U32(12), r.I32(16), r.U32(24));
        objects_.Put(r.U32(8), std::move(o));
        break;
    }
    case 95: {                                                             // ExtCreatePen
        if (!need(52)) break;
        MfObject o;
        o.kind = MfObject::Pen;
        const std::uint32_t style = r.U32(28);
        MfPen& p = o.pen;
        // LogPen assigns the whole pen, so the extended fields below must be set after it or they
        // would be lost.
        p = LogPen(style, double(r.U32(32)), r.U32(40));
        if (r.U32(36) == 1) p.style = PS_NULL;  // a hollow brush draws nothing
        // The style packs type, join, cap and dash into separate bits. 0x10200 is geometric with a
        // flat cap and, as its join bits are zero, a round join.
        p.geometric = (style & 0xF0000) == 0x10000;
        p.cosmetic = !p.geometric;
        const std::uint32_t cap = style & 0xF00, join = style & 0xF000;
        p.cap = cap == 0x100 ? Qt::SquareCap : cap == 0x200 ? Qt::FlatCap : Qt::RoundCap;
        p.join = join == 0x1000 ? Qt::BevelJoin : join == 0x2000 ? Qt::MiterJoin : Qt::RoundJoin;
        const std::uint32_t entries = r.U32(48);
        // Style 7 carries its own dash lengths. The limit of 16 also keeps entries * 4 from
        // wrapping; a longer list is left out and user stays empty. A hollow pen has been given
        // PS_NULL above and doesn't get here.
        if (p.style == 7 && entries <= 16 && r.Has(52, entries * 4))
            for (std::uint32_t i = 0; i < entries; ++i) p.user.push_back(r.U32(52 + 4 * i));
        objects_.Put(r.U32(8), std::move(o));
        break;
    }
    case 39: {                                                             // CreateBrushIndirect
        if (!need(24)) break;
        MfObject o;
        o.kind = MfObject::Brush;
        o.brush = LogBrush(r.U32(12), r.U32(16), r.U32(20));
        objects_.Put(r.U32(8), std::move(o));
        break;
    }
    case 93:                                                               // CreateMonoBrush
    case 94: {                                                             // CreateDIBPatternBrushPt
        if (!need(32)) break;
        MfObject o;
        o.kind = MfObject::Brush;
        auto b = PatternBrush(EmfDib(r, 16, int(r.U32(12))), type == 93);
        // A bitmap that can't be decoded still fills the slot, with a brush that paints nothing.
        // Otherwise a later select would find an older object there, or none, and paint with the
        // wrong brush.
        o.brush = b ? *b : MfBrush{BRUSH_NULL, 0, 0, {}, false};
        objects_.Put(r.U32(8), std::move(o));
        break;
    }
    case 82: {                                                             // ExtCreateFontIndirectW
        if (!need(12 + 28)) break;
        MfObject o;
        o.kind = MfObject::Font;
        MfFont& f = o.font;
        f.height = r.I32(12);
        f.width = r.I32(16);
        f.escapement = r.I32(20);
        f.weight = r.I32(28);
        f.italic = r.U8(32);
        f.underline = r.U8(33);
        f.strikeOut = r.U8(34);
        f.charSet = r.U8(35);
        // The name ends at the first zero, after 32 units or at the end of the record, whichever
        // comes first, so an unterminated name can't run on.
        for (std::size_t i = 0; i < 32 && r.Has(40 + 2 * i, 2) && r.U16(40 + 2 * i); ++i) f.face.append(QChar(r.U16(40 + 2 * i)));
        objects_.Put(r.U32(8), std::move(o));
        break;
    }
    case 49: {                                                             // CreatePalette
        if (!need(16)) break;
        MfObject o;
        o.kind = MfObject::Palette;
        const std::size_t count = std::min<std::size_t>(r.U16(14), kMaxPaletteEntries);
        // Entries are four bytes: red, green, blue and a flag byte that is not read. A table cut
        // short yields the entries that fit.
        for (std::size_t i = 0; i < count && r.Has(16 + 4 * i, 4); ++i)
            o.palette.push_back(Rgb(r.U8(16 + 4 * i), r.U8(17 + 4 * i), r.U8(18 + 4 * i)));
        objects_.Put(r.U32(8), std::move(o));
        break;
    }
    case 41: if (need(28)) AngleArc(PL(r, 8), r.U32(16), r.F32(20), r.F32(24)); break;
    // The boxes of this and the following shapes include their right and bottom edges, so RectL
    // widens them by one, unlike the clip rectangles above.
    case 42: if (need(24)) EllipseShape(RectL(r, 8, true)); break;
    case 43: if (need(24)) RectangleShape(RectL(r, 8, true)); break;
    case 44: if (need(32)) RoundRectShape(RectL(r, 8, true), r.I32(24), r.I32(28)); break;
    case 45: case 46: case 47: case 55:                                    // Arc, Chord, Pie, ArcTo
        if (need(40))
            ArcShape(type == 45 ? kArc : type == 46 ? kChord : type == 47 ? kPie : kArcTo, RectL(r, 8, true), PL(r, 24), PL(r, 32));
        break;
    // Only 2 means clockwise; 1 and unknown values mean counter-clockwise.
    case 57: if (need(12)) st_.clockwise = r.U32(8) == 2; break;
    case 59: BeginPath(); break;
    case 60: EndPath(); break;
    case 61: CloseFigure(); break;
    case 62: FillStrokePath(true, false); break;
    case 63: FillStrokePath(true, true); break;
    case 64: FillStrokePath(false, true); break;
    case 68: path_ = PathState{}; break;
    case 65:                                                               // FlattenPath
        if (path_.closed) {
            QPainterPath flat;
            // toSubpathPolygons replaces curves with straight segments and gives one polygon per
            // subpath, so separate figures stay separate.
            for (const QPolygonF& poly : path_.path.toSubpathPolygons()) flat.addPolygon(poly);
            path_.path = flat;
        }
        break;
    case 66:                                                               // WidenPath
        if (path_.closed) {
            QPainterPathStroker s;
            s.setWidth(PenDeviceWidth());
            s.setCapStyle(st_.pen.cap);
            s.setJoinStyle(st_.pen.join);
            // The path becomes the outline of its own stroke, so a later fill or clip covers the
            // area the pen would have painted.
            path_.path = s.createStroke(path_.path);
        }
        break;
    case 67: {                                                             // SelectClipPath
        // A player that only measures has no painter, and headers.cpp gives it an empty limit,
        // against which there is nothing to clip.
        if (!need(12) || !painter_) break;
        auto p = TakePath();
        if (!p) break;
        p->setFillRule(st_.fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
        if (!SaneDevice(p->boundingRect())) break;
        QRegion rg;
        for (const QPolygonF& poly : p->toSubpathPolygons()) {
            // Cutting the polygon to the limit first keeps the region no larger than the drawable
            // area. Fewer than three remaining points enclose nothing.
            const QPolygon c = Dc::ClipPolygon(poly.toPolygon(), limit_);
            if (c.size() >= 3) rg = rg.xored(QRegion(c, Qt::OddEvenFill));
            if (!Spend(256)) break;
        }
        const std::uint32_t mode = r.U32(8);
        // An unknown mode replaces the clip here, whereas record 75 below skips the whole record.
        CombineClip(rg, mode >= 1 && mode <= 5 ? int(mode) : RGN_COPY);
        break;
    }
    case 75: {                                                             // ExtSelectClipRgn
        if (!need(16) || !painter_) break;
        const std::uint32_t bytes = r.U32(8), mode = r.U32(12);
        if (mode < 1 || mode > 5) break;
        // Without region data only RGN_COPY has a meaning: it removes the clip altogether. The
        // other modes need a region to combine with and leave the clip alone.
        if (bytes == 0 || !r.Has(16, bytes)) {
            if (mode == RGN_COPY) {
                st_.clip.reset();
                clipDirty_ = true;
            }
            break;
        }
        // A clip region is stored in the device units of the recording, so it goes through
        // toDevice_ alone. The region records below hold logical units and use LogicalRegion
        // instead.
        CombineClip(DeviceRegion(RgnData(r, 16, bytes), toDevice_), int(mode));
        break;
    }
    case 71: case 72: case 73: case 74: {                                 // Fill, Frame, Invert, Paint region
        // The rectangles follow the fixed fields, which differ: invert and paint have none after
        // the size at 24, fill adds a brush index, and frame adds the index and two thicknesses.
        const std::size_t dataOff = type == 72 ? 40 : type == 71 ? 32 : 28;
        if (!need(dataOff)) break;
        const std::uint32_t bytes = r.U32(24);
        if (!r.Has(dataOff, bytes)) break;
        const QRegion dev = LogicalRegion(RgnData(r, dataOff, bytes));
        if (type == 73) {
            InvertRegion(dev);
        } else if (type == 74) {
            FillRegion(dev, st_.brush);
        } else {
            // Fill and frame name their brush by index and leave the selected one untouched. An
            // empty slot or another kind of object skips the record.
            const MfObject* b = objects_.At(r.U32(28));
            if (!b || b->kind != MfObject::Brush) break;
            if (type == 71) FillRegion(dev, b->brush);
            else FrameRegion(dev, b->brush, r.I32(32), r.I32(36));
        }
        break;
    }
    case 76: case 77: {                                                    // BitBlt, StretchBlt
        if (!need(type == 76 ? 100 : 108)) break;
        const double x = r.I32(24), y = r.I32(28), w = r.I32(32), h = r.I32(36);
        const std::uint32_t rop = r.U32(40);
        const double sx = r.I32(44), sy = r.I32(48);
        // 88 holds the header size of the bitmap entry that starts at 84, the same field EmfDib
        // tests for zero.
        if (r.U32(88) == 0) {  // no source: a pattern copy
            PatBlt(x, y, w, h, rop);
            break;
        }
        const auto img = EmfDib(r, 84, int(r.U32(80)));
        if (!img) break;
        // Only the stretching record has a source size, in its 8 extra bytes; a plain copy takes
        // as much as it paints.
        const double sw = type == 77 ? r.I32(100) : w, sh = type == 77 ? r.I32(104) : h;
        Blit(*img, x, y, w, h, QRectF(sx, sy, sw, sh), rop);
        break;
    }
    case 81: {                                                             // StretchDIBits
        if (!need(80)) break;
        const double x = r.I32(24), y = r.I32(28), sx = r.I32(32), sy = r.I32(36), sw = r.I32(40), sh = r.I32(44);
        const std::uint32_t rop = r.U32(68);
        const double w = r.I32(72), h = r.I32(76);
        DibInfo info;
        const auto img = EmfDib(r, 48, int(r.U32(64)), &info);
        if (!img) break;
        // The decoded image has its top row first, but a bottom-up bitmap counts sy from the
        // bottom. For 100 rows, sy 10 and sh 20, the part starts at row 100 - 10 - 20 = 70.
        Blit(*img, x, y, w, h, QRectF(sx, info.topDown ? sy : info.height - sy - sh, sw, sh), rop);
        break;
    }
    case 80: {                                                             // SetDIBitsToDevice
        if (!need(76)) break;
        const double x = r.I32(24), y = r.I32(28), sx = r.I32(32), sy = r.I32(36), sw = r.I32(40), sh = r.I32(44);
        DibInfo info;
        const auto img = EmfDib(r, 48, int(r.U32(64)), &info);
        if (!img) break;
        // This record has neither a destination size nor a raster operation, so the source size
        // serves for both sides and the pixels are copied as they are.
        Blit(*img, x, y, sw, sh, QRectF(sx, info.topDown ? sy : info.height - sy - sh, sw, sh), SRCCOPY);
        break;
    }
    case 83: EmfText(r, false); break;
    case 84: EmfText(r, true); break;
    default: break;  // comments, colour management, palette changes, the rarer blits
    }
}

}  // namespace plat::mf
