/*
 * Checks the bytes of a metafile, derives its frame, density and mapping, and runs a Player over
 * its records. ReadLayout picks the enhanced or the 16-bit reader, and the public functions apart
 * from the quick signature test begin with it, so a refused header stops them all. A Player
 * without a painter only measures, which gives the bounds of a picture that states no size and
 * tells whether it reads its destination; with a painter it draws. Nothing is kept between calls,
 * so each one parses the bytes again.
 */
#include "platform/metafile.h"

#include "platform/metafile/player.h"

#include <QPainter>
#include <QPaintDevice>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace plat::mf {

namespace {

// ================================================================ headers

bool ReadEmfLayout(Span s, Layout* out) {
    if (!s.Has(0, 88) || s.U32(0) != 1 || s.U32(40) != kEmfSignature) return false;
    const std::uint32_t headerSize = s.U32(4);
    if (headerSize < 88 || headerSize % 4 || headerSize > s.Size()) return false;
    // Some writers leave the file size out; one larger than the bytes means they were cut.
    std::uint32_t bytes = s.U32(48);
    if (bytes > s.Size()) return false;
    // A size smaller than the header, zero included, is replaced by all the bytes there are,
    // capped so that the cast to 32 bits can't wrap.
    if (bytes < headerSize) bytes = std::uint32_t(std::min<std::size_t>(s.Size(), 0xFFFFFFFFu));
    Layout l;
    l.emf = true;
    l.records = s.Sub(0, bytes);
    l.objects = s.U16(56);
    const double fl = s.I32(24), ft = s.I32(28), fr = s.I32(32), fb = s.I32(36);
    const double w = fr - fl, h = fb - ft;
    // The differences are taken in double, so extreme edges can't overflow. An empty or reversed
    // frame is refused.
    if (!(w > 0) || !(h > 0) || w > 1e9 || h > 1e9) return false;
    const double devX = s.I32(72), devY = s.I32(76), mmX = s.I32(80), mmY = s.I32(84);
    // Reference pixels per 0.01 mm; a header without a reference device counts as 96 dpi.
    const double kx = devX > 0 && mmX > 0 ? devX / (mmX * 100.0) : 96.0 / 2540.0;
    // The axes are worked out separately. 1920 pixels over 508 mm give 1920 / 50800, which is 96 /
    // 2540, or 96 dpi.
    const double ky = devY > 0 && mmY > 0 ? devY / (mmY * 100.0) : 96.0 / 2540.0;
    l.dpiX = kx * 2540.0;
    l.dpiY = ky * 2540.0;
    l.frame = QRectF(fl * kx, ft * ky, w * kx, h * ky);
    l.widthHim = int(w);
    l.heightHim = int(h);
    // The callback accepts each record, so only the walk's own verdict counts. out is written
    // after it and stays untouched on failure.
    if (!WalkEmf(l.records, [](std::uint32_t, Span) { return true; })) return false;
    *out = l;
    return true;
}

bool ReadWmfLayout(Span s, Layout* out) {
    Layout l;
    std::size_t base = 0;
    bool placeable = false;
    QRectF box;
    double inch = 96;
    if (s.U32(0) == kPlaceableKey) {
        if (!s.Has(0, 22)) return false;
        placeable = true;
        base = 22;
        box = QRectF(QPointF(s.I16(6), s.I16(8)), QPointF(s.I16(10), s.I16(12)));
        inch = s.U16(14);
        // Only zero sizes are refused: a negative width or height is a box whose axis runs
        // backwards, handled further down.
        if (inch <= 0 || box.width() == 0 || box.height() == 0) return false;
    }
    const Span w = s.Sub(base);
    const std::uint16_t type = w.U16(0), headerWords = w.U16(2), version = w.U16(4);
    if (!w.Has(0, 18) || (type != 1 && type != 2) || headerWords != 9 || (version != 0x0100 && version != 0x0300))
        return false;
    l.records = w.Sub(18);
    // A size past the bytes means a file cut short, unless the records end inside them: some
    // writers count the placeable header in the size as well.
    if (std::uint64_t{w.U32(6)} * 2 > w.Size() && !WmfEndsInside(l.records)) return false;
    l.objects = w.U16(10);
    l.dpiX = l.dpiY = inch;
    l.mapMode = MM_ANISOTROPIC_;
    if (!WalkWmf(l.records, [](std::uint16_t, Span) { return true; })) return false;
    if (!placeable) {
        // Without a box, the first window the picture sets is its box; failing that, what it draws.
        std::optional<QPointF> org, ext;
        // Parameters are stored y first, so x is read from offset 2. The first of each record
        // wins, zero extents are passed over, and the walk stops once both are found.
        WalkWmf(l.records, [&](std::uint16_t func, Span p) {
            if (func == 0x020B && !org && p.Size() >= 4) org = QPointF(p.I16(2), p.I16(0));
            if (func == 0x020C && !ext && p.Size() >= 4 && p.I16(0) != 0 && p.I16(2) != 0) ext = QPointF(p.I16(2), p.I16(0));
            return !(org && ext);
        });
        if (ext) {
            const QPointF o = org.value_or(QPointF(0, 0));
            box = QRectF(o, QSizeF(ext->x(), ext->y()));
        } else {
            Layout probe = l;
            probe.frame = QRectF(0, 0, 1, 1);
            // Played with no painter and no scaling, so the bounds come out in the picture's own
            // units, counted as 96 to the inch. The frame of 1 by 1 is only a placeholder.
            Player measure(nullptr, probe, QTransform(), QRect());
            measure.Run();
            const QRectF b = measure.Bounds();
            if (!(b.width() > 0) || !(b.height() > 0)) return false;
            l.frame = b;
            l.widthHim = int(std::lround(b.width() * 2540.0 / 96.0));
            l.heightHim = int(std::lround(b.height() * 2540.0 / 96.0));
            *out = l;
            return l.widthHim > 0 && l.heightHim > 0;
        }
    }
    // The box fills the frame, whichever way its window runs.
    l.wOrg = box.topLeft();
    // The window keeps its sign while the viewport is positive, which mirrors a reversed box into
    // the frame. From 100 to 0, the extents are -100 and 100: 100 lands on 0 and 0 on 100.
    l.wExt = QPointF(box.width(), box.height());
    l.vOrg = QPointF(0, 0);
    l.vExt = QPointF(std::abs(box.width()), std::abs(box.height()));
    l.frame = QRectF(0, 0, std::abs(box.width()), std::abs(box.height()));
    l.widthHim = int(std::lround(std::abs(box.width()) * 2540.0 / inch));
    l.heightHim = int(std::lround(std::abs(box.height()) * 2540.0 / inch));
    // Rounding can bring a tiny box to zero: one unit at 65535 per inch is 0.04 of a hundredth of
    // a millimetre.
    if (l.widthHim <= 0 || l.heightHim <= 0) return false;
    *out = l;
    return true;
}

bool ReadLayout(const std::uint8_t* data, std::size_t size, Layout* out) {
    if (!data) return false;
    const Span s(data, size);
    // A 16-bit header of type 1 can't be mistaken for an enhanced one: its second word is 9, so it
    // reads as 0x00090001.
    if (s.U32(0) == 1) return ReadEmfLayout(s, out);
    return ReadWmfLayout(s, out);
}

}  // namespace

}  // namespace plat::mf

namespace plat {

using mf::kEmfSignature;
using mf::kPlaceableKey;
using mf::Layout;
using mf::Player;
using mf::ReadLayout;
using mf::Span;

// Looks only at signatures and fixed fields, so a true here doesn't promise that the other
// functions accept the bytes.
bool LooksLikeMetafile(const std::uint8_t* data, std::size_t size) {
    const Span s(data, size);
    if (s.U32(0) == kPlaceableKey) return true;
    if (s.U32(0) == 1 && s.U32(40) == kEmfSignature) return true;
    const std::uint16_t type = s.U16(0);
    return s.Has(0, 18) && (type == 1 || type == 2) && s.U16(2) == 9 && (s.U16(4) == 0x0100 || s.U16(4) == 0x0300);
}

bool ReadMetafileHeader(const std::uint8_t* data, std::size_t size, MetafileHeader* out) {
    Layout l;
    if (!ReadLayout(data, size, &l)) return false;
    // out may be null when only the verdict is wanted, and it is filled on success alone.
    if (out) {
        out->emf = l.emf;
        out->widthHimetric = l.widthHim;
        out->heightHimetric = l.heightHim;
    }
    return true;
}

bool MetafileReadsDestination(const std::uint8_t* data, std::size_t size) {
    Layout l;
    if (!ReadLayout(data, size, &l)) return false;
    if (!(l.frame.width() > 0) || !(l.frame.height() > 0)) return false;
    // Gathered as the picture would be drawn at its natural size, without drawing it.
    const QTransform toDevice =
        QTransform::fromTranslate(-l.frame.x(), -l.frame.y()) *
        QTransform::fromScale(l.widthHim * 96.0 / 2540.0 / l.frame.width(), l.heightHim * 96.0 / 2540.0 / l.frame.height());
    // The scale takes the frame to its size at 96 dpi: a width of 5080 becomes 192 pixels.
    Player measure(nullptr, l, toDevice, QRect());
    measure.Run();
    return measure.ReadsDestination();
}

bool PlayMetafile(const std::uint8_t* data, std::size_t size, QPainter& painter, const QRectF& target) {
    Layout l;
    if (!ReadLayout(data, size, &l)) return false;
    if (!painter.isActive()) return false;
    const QRectF t = target.normalized();
    // Nothing to draw counts as success; false is kept for unreadable bytes and an inactive
    // painter.
    if (!(t.width() > 0) || !(t.height() > 0) || !(l.frame.width() > 0) || !(l.frame.height() > 0)) return true;
    const QTransform base = painter.combinedTransform();
    // Reference space to the target, then to the device.
    const QTransform frameToTarget = QTransform::fromTranslate(-l.frame.x(), -l.frame.y()) *
                                     QTransform::fromScale(t.width() / l.frame.width(), t.height() / l.frame.height()) *
                                     QTransform::fromTranslate(t.x(), t.y());
    // The left factor applies first, so points go from the frame to the target and then through
    // the painter's own transform.
    const QTransform toDevice = frameToTarget * base;
    QRectF devTarget = base.mapRect(t);
    if (!std::isfinite(devTarget.width()) || !std::isfinite(devTarget.height())) return true;
    // The bound of 1e7 keeps the conversion to integers in range under extreme zoom; the device
    // size then trims the rest.
    QRect limit = devTarget.intersected(QRectF(-1e7, -1e7, 2e7, 2e7)).toAlignedRect();
    if (const QPaintDevice* dev = painter.device()) limit = limit.intersected(QRect(0, 0, dev->width(), dev->height()));
    if (limit.isEmpty()) return true;
    Player player(&painter, l, toDevice, limit);
    player.Run();
    return true;
}

}  // namespace plat
