// The player's text: the device font, the code page of single-byte text, and text drawn at
// a reference point.

#include "platform/metafile/player.h"

#include "platform/gbk.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string_view>
#include <vector>

namespace plat::mf {

// ---------------------------------------------------------------- text

QFont Player::DeviceFont(double* pixelsOut) {
    const MfFont& f = st_.font;
    QFont q(f.face.isEmpty() ? QStringLiteral("宋体") : f.face);
    const QTransform& t = T();
    const double yScale = std::hypot(t.m21(), t.m22());
    const double xScale = std::hypot(t.m11(), t.m12());
    double px = (f.height == 0 ? 12.0 : std::abs(double(f.height))) * yScale;
    if (f.height > 0) {
        // A positive height is the whole cell; find the em size that gives it.
        QFont probe = q;
        probe.setPixelSize(100);
        const double cell = QFontMetricsF(probe).height();
        if (cell > 0) px = px * 100.0 / cell;
    }
    const int pixels = int(std::clamp(std::lround(std::isfinite(px) ? px : 1.0), 1L, long(kMaxFontPixels)));
    q.setPixelSize(pixels);
    q.setWeight(QFont::Weight(std::clamp(f.weight == 0 ? 400 : f.weight, 1, 1000)));
    q.setItalic(f.italic);
    q.setUnderline(f.underline);
    q.setStrikeOut(f.strikeOut);
    q.setStyleStrategy(QFont::NoAntialias);
    if (f.width != 0) {
        const double natural = QFontMetricsF(q).averageCharWidth();
        const double want = std::abs(double(f.width)) * xScale;
        if (natural > 0 && want > 0 && std::isfinite(want))
            q.setStretch(RenderableStretch(want * 100.0 / natural, pixels));
    }
    *pixelsOut = pixels;
    return q;
}

QString Player::Decode(Span bytes) const {
    const std::string_view raw(reinterpret_cast<const char*>(bytes.Data()), bytes.Size());
    // Single-byte text is read in the code page of the font's character set: Western
    // fonts in Latin-1, everything else in GBK, the system code page.
    if (st_.font.charSet == 0) return QString::fromLatin1(raw.data(), qsizetype(raw.size()));
    return GbkToQString(raw);
}

// Text at a logical reference point. dx: advances in logical units, one per character
// (UTF-16 unit) of text, or empty. opaque/clip: the logical rectangle of those options.
void Player::Text(QPointF ref, const QString& text, std::vector<double> dx, const QRectF* opaque, const QRectF* clip) {
    if (path_.active || !Valid()) return;
    const bool updateCp = st_.textAlign & 1;
    if (updateCp) ref = st_.pos;
    const QTransform& t = T();
    if (opaque && !opaque->isEmpty()) {
        QPainterPath lp;
        lp.addRect(*opaque);
        const int rop = st_.rop2;
        st_.rop2 = R2_COPYPEN;
        FillDev(t.map(lp), MfBrush{BRUSH_SOLID, st_.bk, 0, {}, false});
        st_.rop2 = rop;
    }
    if (text.isEmpty()) return;
    double pixels = 0;
    const QFont font = DeviceFont(&pixels);
    const QFontMetricsF fm(font);
    const double xScale = std::hypot(t.m11(), t.m12());
    // Text turns with the world transform and with the painter, but the mapping's mirrors
    // never turn it upside down or backwards.
    const QTransform turn = st_.world * toDevice_;
    const double turned = std::atan2(turn.m12(), turn.m11()) * 180.0 / std::numbers::pi;
    const double angle = (std::isfinite(turned) ? turned : 0) - st_.font.escapement / 10.0;
    const qsizetype n = text.size();
    if (dx.size() < std::size_t(n)) dx.clear();
    std::vector<double> at;  // device offsets along the baseline
    double width = 0, logicalWidth = 0;
    if (!dx.empty()) {
        at.reserve(std::size_t(n));
        for (qsizetype i = 0; i < n; ++i) {
            at.push_back(width);
            width += dx[std::size_t(i)] * xScale;
            logicalWidth += dx[std::size_t(i)];
        }
    } else {
        width = fm.horizontalAdvance(text);
        logicalWidth = xScale > 0 ? width / xScale : 0;
    }
    if (updateCp) st_.pos = QPointF(ref.x() + logicalWidth, ref.y());
    double x0 = 0, base = 0;
    switch (st_.textAlign & 6u) {
    case TA_RIGHT: x0 = -width; break;
    case TA_CENTER: x0 = -width / 2; break;
    default: break;
    }
    switch (st_.textAlign & 24u) {
    case TA_BOTTOM: base = -fm.descent(); break;
    case TA_BASELINE: break;
    default: base = fm.ascent(); break;
    }
    const QPointF origin = t.map(ref);
    QTransform m;
    m.translate(origin.x(), origin.y());
    m.rotate(angle);
    const QRectF cell(x0, base - fm.ascent(), std::abs(width), fm.ascent() + fm.descent());
    const QRectF dev = m.mapRect(cell);
    if (!SaneDevice(dev)) return;
    if (!painter_) {
        AddBounds(dev);
        return;
    }
    // Glyphs that land nowhere on the device cost nothing.
    if (!dev.adjusted(-pixels, -pixels, pixels, pixels).intersects(QRectF(limit_))) return;
    if (!Spend(AreaCost(dev) + double(n) * std::min(pixels * pixels, AreaCost(QRectF(limit_)) + 1))) return;
    PrepareClip();
    painter_->save();
    if (clip) {
        QPainterPath lp;
        lp.addRect(*clip);
        const QPainterPath dp = t.map(lp);
        if (!SaneDevice(dp.boundingRect())) {
            painter_->restore();
            return;
        }
        painter_->setClipPath(dp, Qt::IntersectClip);
    }
    painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter_->setWorldTransform(m);
    if (st_.bkMode == OPAQUE && !opaque) painter_->fillRect(cell, ToQColor(st_.bk));
    // Large glyphs go as outlines, so only the part on the device is turned into pixels
    // and no glyph image as large as the letter is ever made.
    const bool outlines = pixels > kMaxGlyphImagePixels;
    QPainterPath glyphs;
    auto put = [&](QPointF at, const QString& s) {
        if (outlines) glyphs.addText(at, font, s);
        else painter_->drawText(at, s);
    };
    painter_->setFont(font);
    painter_->setPen(ToQColor(Resolve(st_.text)));
    if (at.empty()) {
        put(QPointF(x0, base), text);
    } else {
        for (qsizetype i = 0; i < n; ++i) {
            const QChar c = text.at(i);
            if (c.isLowSurrogate()) continue;
            QString one(c);
            if (c.isHighSurrogate() && i + 1 < n) one += text.at(i + 1);
            put(QPointF(x0 + at[std::size_t(i)], base), one);
        }
    }
    if (outlines) {
        painter_->setPen(Qt::NoPen);
        painter_->setBrush(ToQColor(Resolve(st_.text)));
        painter_->drawPath(glyphs);
    }
    painter_->restore();
}

}  // namespace plat::mf
