// The records of 16-bit metafiles, turned into calls on the player.

#include "platform/metafile/player.h"

#include "platform/gbk.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace plat::mf {

// ================================================================ 16-bit records

QPointF Player::P16(Span p, std::size_t off) { return QPointF(p.I16(off), p.I16(off + 2)); }

// A point stored as y then x, as most 16-bit records store their arguments backwards.
QPointF Player::YX(Span p, std::size_t off) { return QPointF(p.I16(off + 2), p.I16(off)); }

// A rectangle stored as bottom, right, top, left.
QRectF Player::BRTL(Span p, std::size_t off) {
    // The values are stored last to first, so the left edge is the one at offset 6 and the bottom
    // the one at offset 0.
    return Box(p.I16(off + 6), p.I16(off + 4), p.I16(off + 2), p.I16(off));
}

std::vector<QPointF> Player::Points16(Span p, std::size_t off, std::size_t count) {
    std::vector<QPointF> v;
    // All or nothing: if the record is too short for count points, the result is empty rather than
    // a partial list. Checking before the reserve also keeps the allocation within what the bytes
    // can hold.
    if (!p.Has(off, count * 4)) return v;
    v.reserve(count);
    for (std::size_t i = 0; i < count; ++i) v.push_back(P16(p, off + 4 * i));
    return v;
}

std::vector<QRectF> Player::WmfRegion(Span p) {
    std::vector<QRectF> rects;
    const int scans = p.I16(10);
    const QRectF box = Box(p.I16(14), p.I16(16), p.I16(18), p.I16(20));
    std::size_t off = 22;
    // Each scan is a count, a top, a bottom, count x values and one closing word. With a count of
    // 2 that is 12 bytes, so scans start at 22, 34 and so on.
    for (int s = 0; s < scans; ++s) {
        const std::size_t count = p.U16(off);
        const double top = p.U16(off + 2), bottom = p.U16(off + 4);
        // The reads above give 0 past the end, so testing afterwards is enough. A scan cut short
        // ends the loop, and the rectangles of earlier scans are kept.
        if (!p.Has(off, 6 + count * 2 + 2)) break;
        // The count is of x values, not of pairs: 4 values make two rectangles, and an odd value
        // left at the end is ignored.
        for (std::size_t i = 0; i + 1 < count; i += 2)
            rects.push_back(Box(p.U16(off + 6 + 2 * i), top, p.U16(off + 8 + 2 * i), bottom));
        off += 6 + count * 2 + 2;
    }
    // The bounding box stands in for the region only when the record declares no scans.
    if (scans <= 0 && !box.isEmpty()) rects.push_back(box);
    return rects;
}

void Player::WmfText(QPointF ref, Span str, Span dxs, std::uint16_t options, const QRectF* rect) {
    // Glyph indices cannot be decoded as characters, so the text is left empty. Text still fills
    // the opaque rectangle before it returns on empty text.
    const QString text = (options & 0x10) ? QString() : Decode(str);  // glyph indices
    std::vector<double> dx;
    // Advances come per byte; a double-byte character takes both of its bytes' advances.
    if (str.Size() > 0 && dxs.Size() >= str.Size() * 2) {
        const std::string_view raw(reinterpret_cast<const char*>(str.Data()), str.Size());
        std::size_t b = 0;
        // b walks the bytes while i walks the decoded characters. With a double-byte character
        // followed by one ASCII letter and byte advances 6, 6, 5, the first character takes 12 and
        // the second 5, which gives Text one advance per character.
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char32_t c = text.at(i).unicode();
            const std::size_t width = (st_.font.charSet != 0 && c >= 0x80 && b + 1 < raw.size() &&
                                       std::uint8_t(raw[b]) >= 0x81) ? 2 : 1;
            double adv = 0;
            for (std::size_t k = 0; k < width && b < raw.size(); ++k, ++b) adv += dxs.I16(2 * b);
            dx.push_back(adv);
        }
        if (dx.size() != std::size_t(text.size())) dx.clear();
    }
    // The options choose what the one rectangle is for: it can be filled, used as a clip, both or
    // neither.
    const QRectF* opaque = (options & 2) ? rect : nullptr;
    const QRectF* clip = (options & 4) ? rect : nullptr;
    Text(ref, text, dx, opaque, clip);
}

void Player::WmfBitmap(std::uint16_t func, Span p, std::size_t paramBytes) {
    const std::vector<Colour>& pal = st_.palette;
    const std::uint32_t rop = p.U32(0);
    // The forms without a bitmap are exactly as long as the function's parameter count says.
    const bool noBitmap = paramBytes == std::size_t(func >> 8) * 2 && func != 0x0F43;
    if (func == 0x0940) {  // DIB BitBlt
        if (noBitmap) {
            // Without a bitmap the record holds one more word before the destination, so x is at
            // 16 here and at 14 in the form with a bitmap.
            PatBlt(p.I16(16), p.I16(14), p.I16(12), p.I16(10), rop);
            return;
        }
        const double ySrc = p.I16(4), xSrc = p.I16(6), h = p.I16(8), w = p.I16(10), y = p.I16(12), x = p.I16(14);
        const auto img = DecodePackedDib(p.Sub(16), 0, pal);
        // A bitmap that cannot be decoded draws nothing, and the records after it still play.
        if (img) Blit(*img, x, y, w, h, QRectF(xSrc, ySrc, w, h), rop);
    } else if (func == 0x0B41) {  // DIB StretchBlt
        if (noBitmap) {
            PatBlt(p.I16(20), p.I16(18), p.I16(16), p.I16(14), rop);
            return;
        }
        const double sh = p.I16(4), sw = p.I16(6), sy = p.I16(8), sx = p.I16(10);
        const double h = p.I16(12), w = p.I16(14), y = p.I16(16), x = p.I16(18);
        const auto img = DecodePackedDib(p.Sub(20), 0, pal);
        if (img) Blit(*img, x, y, w, h, QRectF(sx, sy, sw, sh), rop);
    } else if (func == 0x0F43) {  // StretchDIBits
        const int usage = p.U16(4);
        const double sh = p.I16(6), sw = p.I16(8), sy = p.I16(10), sx = p.I16(12);
        const double h = p.I16(14), w = p.I16(16), y = p.I16(18), x = p.I16(20);
        DibInfo info;
        // Besides the image, info reports the row order and height that the source rectangle below
        // depends on.
        const auto img = DecodePackedDib(p.Sub(22), usage, pal, &info);
        // The source rectangle of the DIB functions counts rows from the bottom.
        if (img) Blit(*img, x, y, w, h, QRectF(sx, info.topDown ? sy : info.height - sy - sh, sw, sh), rop);
    } else if (func == 0x0D33) {  // SetDIBitsToDevice
        const int usage = p.U16(0);
        const double sy = p.I16(6), sx = p.I16(8), h = p.U16(10), w = p.U16(12), y = p.I16(14), x = p.I16(16);
        DibInfo info;
        const auto img = DecodePackedDib(p.Sub(18), usage, pal, &info);
        // This record carries no scaling and no raster operation, so the source has the size of
        // the destination and the pixels are copied. The row flip uses h, as there is no separate
        // source height.
        if (img) Blit(*img, x, y, w, h, QRectF(sx, info.topDown ? sy : info.height - sy - h, w, h), SRCCOPY);
    }
}

void Player::Wmf(std::uint16_t func, Span p) {
    const std::size_t n = p.Size();
    // Reads past the end of a Span give 0, so without this test a record cut short would act as if
    // zeros had been stored, for example setting a colour to 0.
    auto need = [n](std::size_t bytes) { return n >= bytes; };
    switch (func) {
    case 0x0201: if (need(4)) st_.bk = p.U32(0); break;                     // SetBkColor
    case 0x0209: if (need(4)) st_.text = p.U32(0); break;                   // SetTextColor
    case 0x0102: if (need(2)) st_.bkMode = p.U16(0) == TRANSPARENT ? TRANSPARENT : OPAQUE; break;
    case 0x0103: if (need(2)) SetMapMode(p.U16(0)); break;
    case 0x0104: if (need(2)) st_.rop2 = p.U16(0); break;
    case 0x0106: if (need(2)) st_.fillMode = p.U16(0) == WINDING ? WINDING : ALTERNATE; break;
    case 0x012E: if (need(2)) st_.textAlign = p.U16(0); break;
    // Like the points, these pairs are stored y first, so x comes from offset 2 and y from offset
    // 0.
    case 0x020B: if (need(4)) SetOrigin(st_.wOrg, p.I16(2), p.I16(0)); break;  // SetWindowOrg
    case 0x020C: if (need(4)) SetWindowExt(p.I16(2), p.I16(0)); break;
    case 0x020D: if (need(4)) SetOrigin(st_.vOrg, p.I16(2), p.I16(0)); break;
    case 0x020E: if (need(4)) SetViewportExt(p.I16(2), p.I16(0)); break;
    // The offset records move the origin from where it is now, so they add to the current value
    // instead of replacing it.
    case 0x020F: if (need(4)) SetOrigin(st_.wOrg, st_.wOrg.x() + p.I16(2), st_.wOrg.y() + p.I16(0)); break;
    case 0x0211: if (need(4)) SetOrigin(st_.vOrg, st_.vOrg.x() + p.I16(2), st_.vOrg.y() + p.I16(0)); break;
    // The two fractions are stored last to first: x is scaled by the value at 6 over the one at 4,
    // y by the one at 2 over the one at 0.
    case 0x0410: if (need(8)) ScaleExt(st_.wExt, p.I16(6), p.I16(4), p.I16(2), p.I16(0)); break;
    case 0x0412: if (need(8)) ScaleExt(st_.vExt, p.I16(6), p.I16(4), p.I16(2), p.I16(0)); break;
    case 0x0214: if (need(4)) MoveTo(YX(p, 0)); break;
    case 0x0213: if (need(4)) PolyTo({YX(p, 0)}, false); break;
    case 0x041B: if (need(8)) RectangleShape(BRTL(p, 0)); break;
    case 0x0418: if (need(8)) EllipseShape(BRTL(p, 0)); break;
    // The corner ellipse comes before the rectangle, height first, so the rectangle starts at
    // offset 4.
    case 0x061C: if (need(12)) RoundRectShape(BRTL(p, 4), p.I16(2), p.I16(0)); break;
    case 0x0817:                                                            // Arc
    case 0x0830:                                                            // Chord
    case 0x081A:                                                            // Pie
        // The end point comes first in the record, then the start point, then the rectangle; they
        // are passed on in the opposite order.
        if (need(16))
            ArcShape(func == 0x0817 ? kArc : func == 0x0830 ? kChord : kPie, BRTL(p, 8), YX(p, 4), YX(p, 0));
        break;
    case 0x0324:                                                            // Polygon
    case 0x0325: {                                                          // Polyline
        // The count is signed, and zero or a negative value is dropped before it could turn into a
        // huge size_t.
        const int count = p.I16(0);
        if (count <= 0) break;
        auto pts = Points16(p, 2, std::size_t(count));
        if (pts.empty()) break;
        if (func == 0x0324) PolyPolygon({std::move(pts)});
        else Polyline(pts, false);
        break;
    }
    case 0x0538: {                                                          // PolyPolygon
        const std::size_t polys = p.U16(0);
        if (!p.Has(2, polys * 2)) break;
        std::vector<std::vector<QPointF>> all;
        // All the counts come first, then the points of all polygons back to back. Two polygons of
        // 3 and 4 points have their points at offset 6 and at 6 + 12 = 18.
        std::size_t off = 2 + polys * 2;
        for (std::size_t i = 0; i < polys; ++i) {
            const std::size_t count = p.U16(2 + 2 * i);
            // One polygon cut short drops the whole figure: the return skips the PolyPolygon call,
            // so no part of it is drawn.
            if (!p.Has(off, count * 4)) return;
            all.push_back(Points16(p, off, count));
            off += count * 4;
        }
        PolyPolygon(all);
        break;
    }
    case 0x0416: if (need(8)) ClipRect(BRTL(p, 0), false); break;          // IntersectClipRect
    case 0x0415: if (need(8)) ClipRect(BRTL(p, 0), true); break;           // ExcludeClipRect
    case 0x0220: if (need(4)) OffsetClip(p.I16(2), p.I16(0)); break;
    case 0x001E: SaveDC(); break;
    case 0x0127: if (need(2)) RestoreDC(p.I16(0)); break;
    case 0x0521: {                                                          // TextOut
        const std::size_t len = std::size_t(std::max<int>(0, p.I16(0)));
        // The string is padded to an even length and the reference point follows the padding: 5
        // characters take 6 bytes, which puts the point at offset 8.
        const std::size_t padded = (len + 1) & ~std::size_t(1);
        if (!p.Has(2, padded + 4)) break;
        WmfText(YX(p, 2 + padded), p.Sub(2, len), Span(), 0, nullptr);
        break;
    }
    case 0x0A32: {                                                          // ExtTextOut
        if (!need(8)) break;
        const QPointF ref = YX(p, 0);
        const std::size_t len = std::size_t(std::max<int>(0, p.I16(4)));
        const std::uint16_t options = p.U16(6);
        std::size_t off = 8;
        QRectF rect;
        // The rectangle is in the record only when it is to be filled (2) or used as a clip (4).
        // It then takes bytes 8 to 15 and the string starts at 16 instead of 8.
        const bool hasRect = options & 6;
        if (hasRect) {
            if (!need(16)) break;
            rect = Box(p.I16(8), p.I16(10), p.I16(12), p.I16(14));
            off = 16;
        }
        if (!p.Has(off, len)) break;
        const std::size_t padded = (len + 1) & ~std::size_t(1);
        // Everything after the padded string is taken as advances. If nothing is left, the span is
        // empty and WmfText passes none, so Text measures with the font instead.
        WmfText(ref, p.Sub(off, len), p.Sub(off + padded), options, hasRect ? &rect : nullptr);
        break;
    }
    case 0x061D: if (need(12)) PatBlt(p.I16(10), p.I16(8), p.I16(6), p.I16(4), p.U32(0)); break;
    case 0x041F: if (need(8)) SetPixel(YX(p, 4), p.U32(0)); break;
    case 0x0940:
    case 0x0B41:
    case 0x0F43:
    case 0x0D33: WmfBitmap(func, p, n); break;
    case 0x02FA: {                                                          // CreatePenIndirect
        // The create records have no length test: a short one still adds an object, built from
        // zeros, so that the indices used by later records keep their meaning.
        MfObject o;
        o.kind = MfObject::Pen;
        // The width is stored as a point, of which only x is used; the y at offset 4 is skipped
        // and the colour follows at 6.
        o.pen = LogPen(p.U16(0), p.I16(2), p.U32(6));
        objects_.Add(std::move(o));
        break;
    }
    case 0x02FC: {                                                          // CreateBrushIndirect
        MfObject o;
        o.kind = MfObject::Brush;
        o.brush = LogBrush(p.U16(0), p.U32(2), p.U16(6));
        objects_.Add(std::move(o));
        break;
    }
    case 0x0142: {                                                          // DIBCreatePatternBrush
        MfObject o;
        o.kind = MfObject::Brush;
        const int style = p.U16(0), usage = p.U16(2);
        auto b = PatternBrush(DecodePackedDib(p.Sub(4), usage, st_.palette), style == 3);
        // A tile that cannot be made becomes a null brush, which still takes its place in the
        // table.
        o.brush = b ? *b : MfBrush{BRUSH_NULL, 0, 0, {}, false};
        objects_.Add(std::move(o));
        break;
    }
    case 0x01F9: {  // old device-dependent pattern brush: the slot is taken, nothing is painted
        MfObject o;
        o.kind = MfObject::Brush;
        o.brush.kind = BRUSH_NULL;
        objects_.Add(std::move(o));
        break;
    }
    case 0x02FB: {                                                          // CreateFontIndirect
        MfObject o;
        o.kind = MfObject::Font;
        MfFont& f = o.font;
        // The sign is kept because DeviceFont reads it: a positive height is the whole cell, a
        // negative one the em size.
        f.height = p.I16(0);
        f.width = p.I16(2);
        f.escapement = p.I16(4);
        f.weight = p.I16(8);
        f.italic = p.U8(10);
        f.underline = p.U8(11);
        f.strikeOut = p.U8(12);
        f.charSet = p.U8(13);
        std::string face;
        // The face name ends at a zero byte, after 32 bytes or at the end of the record, whichever
        // comes first. It need not be terminated.
        for (std::size_t i = 18; i < 18 + 32 && i < n && p.U8(i); ++i) face.push_back(char(p.U8(i)));
        f.face = GbkToQString(face);
        objects_.Add(std::move(o));
        break;
    }
    case 0x00F7: {                                                          // CreatePalette
        MfObject o;
        o.kind = MfObject::Palette;
        const std::size_t count = std::min<std::size_t>(p.U16(2), kMaxPaletteEntries);
        // The declared count is capped and the loop stops at the first entry that is not whole.
        // Entries take 4 bytes, and the colour bytes are read from last to first: 7, 6 and 5 for
        // the first entry.
        for (std::size_t i = 0; i < count && p.Has(4 + 4 * i, 4); ++i)
            o.palette.push_back(Rgb(p.U8(4 + 4 * i + 3), p.U8(4 + 4 * i + 2), p.U8(4 + 4 * i + 1)));
        objects_.Add(std::move(o));
        break;
    }
    case 0x06FF: {                                                          // CreateRegion
        MfObject o;
        o.kind = MfObject::Region;
        // The rectangles stay in logical units. The fill, frame, paint and invert records map them
        // when they run, so the transform of that moment applies and not the one in force here.
        o.rects = WmfRegion(p);
        objects_.Add(std::move(o));
        break;
    }
    case 0x012D:                                                            // SelectObject
        if (const MfObject* o = objects_.At(p.U16(0))) Select(*o);
        break;
    case 0x0234:                                                            // SelectPalette
        // The kind is checked here, unlike in SelectObject, so an index that names another sort of
        // object changes nothing.
        if (const MfObject* o = objects_.At(p.U16(0)); o && o->kind == MfObject::Palette) Select(*o);
        break;
    case 0x012C:                                                            // SelectClipRegion
        if (const MfObject* o = objects_.At(p.U16(0)); o && o->kind == MfObject::Region) Select(*o);
        break;
    case 0x01F0: objects_.Delete(p.U16(0), true); break;                   // DeleteObject
    case 0x0228:                                                            // FillRegion
    case 0x0429: {                                                          // FrameRegion
        const MfObject* r = objects_.At(p.U16(0));
        const MfObject* b = objects_.At(p.U16(2));
        // An index may name an empty slot or the wrong kind of object, so both are checked before
        // either is used.
        if (!r || r->kind != MfObject::Region || !b || b->kind != MfObject::Brush) break;
        const QRegion dev = LogicalRegion(r->rects);
        if (func == 0x0228) FillRegion(dev, b->brush);
        else FrameRegion(dev, b->brush, p.I16(6), p.I16(4));
        break;
    }
    case 0x012B:                                                            // PaintRegion
    case 0x012A: {                                                          // InvertRegion
        const MfObject* r = objects_.At(p.U16(0));
        if (!r || r->kind != MfObject::Region) break;
        const QRegion dev = LogicalRegion(r->rects);
        // Painting takes the brush now selected in the state, while FillRegion above names its own
        // by index.
        if (func == 0x012B) FillRegion(dev, st_.brush);
        else InvertRegion(dev);
        break;
    }
    default: break;  // escapes, palette animation, layout, stretch modes and the like
    }
}

}  // namespace plat::mf
