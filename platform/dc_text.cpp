#include "platform/dc.h"

#include "platform/dc_internal.h"
#include "platform/gbk.h"

#include <QColorSpace>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QStringList>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace plat {

using dc_internal::g_shortcuts;

// ---------------------------------------------------------------- text

int RenderableStretch(double wanted, int pixelSize) {
    const int widest = std::clamp(204800 / std::max(pixelSize, 1), 100, 4000);
    if (!(wanted >= 1)) return 1;  // NaN too
    return int(std::min(wanted, double(widest)));
}

QFont Dc::MakeDeviceFont() const {
    const Font& f = st_.font;
    QFont q(f.faceName.empty() ? QStringLiteral("宋体") : GbkToQString(f.faceName));
    // Heights from a file can map to any int, the smallest included.
    int px = int(std::min<std::int64_t>(std::abs(std::int64_t(st_.map.LPtoDP(Size{0, f.height}).cy)),
                                        std::numeric_limits<int>::max()));
    if (f.height == 0) px = 12;
    if (px < 1) px = 1;
    if (f.height > 0) {
        // A positive height is the whole cell; find the em size that gives it.
        QFont probe = q;
        probe.setPixelSize(100);
        const int cell = QFontMetrics(probe).height();
        if (cell > 0) px = std::max(1, int(std::lround(px * 100.0 / cell)));
    }
    q.setPixelSize(px);
    q.setWeight(QFont::Weight(std::clamp(f.weight == 0 ? 400 : f.weight, 1, 1000)));
    q.setItalic(f.italic != 0);
    q.setUnderline(f.underline != 0);
    q.setStrikeOut(f.strikeOut != 0);
    // Text is smoothed with the font's own hinting; the shapes, fills and XOR outlines stay
    // aliased (Init), as the pixel rules of patterns and regions need.
    q.setStyleStrategy(QFont::PreferAntialias);
    if (f.width != 0) {
        const int natural = QFontMetrics(q).averageCharWidth();
        const std::int64_t want = std::abs(std::int64_t(st_.map.LPtoDP(Size{f.width, 0}).cx));
        // Widths from a file can be anything; the ratio is formed in 64 bits.
        if (natural > 0 && want > 0) q.setStretch(RenderableStretch(double(want * 100 / natural), px));
    }
    return q;
}

namespace {
// Everything of a font that its Qt font depends on; the turn is applied by the painter.
bool SameDeviceFont(const Font& a, const Font& b) {
    return a.height == b.height && a.width == b.width && a.weight == b.weight && a.italic == b.italic &&
           a.underline == b.underline && a.strikeOut == b.strikeOut && a.faceName == b.faceName;
}
}  // namespace

// A repaint measures the same labels in the same fonts again, so the advances are kept from
// one paint to the next as well, per device font: a few fonts, a bounded number of strings
// each (emptied when full), all dropped when the fonts on the system change. Painting runs
// on the GUI thread only.
struct PaintAdvances {
    Font font;  // as TextFont
    Size deviceHeight;
    Size deviceWidth;
    QHash<QString, int> pixels;
};

namespace {
constexpr std::size_t kKeptFonts = 16;
constexpr qsizetype kKeptAdvancesPerFont = 8192;

std::vector<std::shared_ptr<PaintAdvances>>& KeptFonts() {
    static std::vector<std::shared_ptr<PaintAdvances>> fonts = [] {
        if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            QObject::connect(app, &QGuiApplication::fontDatabaseChanged, [] {
                for (const auto& f : KeptFonts()) f->pixels.clear();
                KeptFonts().clear();
            });
        return std::vector<std::shared_ptr<PaintAdvances>>{};
    }();
    return fonts;
}

std::shared_ptr<PaintAdvances> KeptAdvancesFor(const Font& font, Size deviceHeight, Size deviceWidth) {
    auto& fonts = KeptFonts();
    for (const auto& f : fonts)
        if (SameDeviceFont(f->font, font) && f->deviceHeight == deviceHeight && f->deviceWidth == deviceWidth) return f;
    if (fonts.size() >= kKeptFonts) fonts.erase(fonts.begin());
    fonts.push_back(std::make_shared<PaintAdvances>(PaintAdvances{font, deviceHeight, deviceWidth, {}}));
    return fonts.back();
}
}  // namespace

const Dc::TextFont& Dc::CurrentTextFont() const {
    TextFont& t = textFont_;
    const Font& f = st_.font;
    const Size height = st_.map.LPtoDP(Size{0, f.height});
    const Size width = f.width != 0 ? st_.map.LPtoDP(Size{f.width, 0}) : Size{};
    if (t.valid && g_shortcuts && SameDeviceFont(t.font, f) && t.deviceHeight == height && t.deviceWidth == width)
        return t;
    t.valid = true;
    t.font = f;
    t.deviceHeight = height;
    t.deviceWidth = width;
    t.qfont = MakeDeviceFont();
    t.metrics.emplace(*t.qfont);
    t.advanceCount = 0;
    t.nextAdvance = 0;
    t.kept = KeptAdvancesFor(f, height, width);
    return t;
}

QFont Dc::DeviceFont() const { return *CurrentTextFont().qfont; }

// Labels are measured line by line, then as a whole for their height, and measured again to
// be placed when drawn: each shaping of the same string in the same font gives the same
// advance, so the last few are kept.
int Dc::TextAdvance(const QString& text, const std::string_view* gbk) const {
    const TextFont& t = CurrentTextFont();
    if (!g_shortcuts) return t.metrics->horizontalAdvance(text);
    for (std::size_t i = 0; i < t.advanceCount; ++i)
        if (t.advances[i].text == text) return t.advances[i].pixels;
    QHash<QString, int>& kept = t.kept->pixels;
    const auto found = kept.constFind(text);
    const int pixels = found != kept.cend() ? *found : t.metrics->horizontalAdvance(text);
    if (found == kept.cend()) {
        if (kept.size() >= kKeptAdvancesPerFont) kept.clear();
        kept.insert(text, pixels);
    }
    TextFont& w = textFont_;
    w.advances[w.nextAdvance] = {text, gbk ? std::string(*gbk) : std::string(), gbk != nullptr, pixels};
    w.nextAdvance = (w.nextAdvance + 1) % TextFont::kAdvances;
    w.advanceCount = std::min(w.advanceCount + 1, TextFont::kAdvances);
    return pixels;
}

// Labels are kept as bytes: a string measured from the same bytes needs no second conversion.
const Dc::TextFont::Advance* Dc::KeptGbkAdvance(std::string_view gbk) const {
    if (!g_shortcuts) return nullptr;
    const TextFont& t = CurrentTextFont();
    for (std::size_t i = 0; i < t.advanceCount; ++i)
        if (t.advances[i].fromGbk && t.advances[i].gbk == gbk) return &t.advances[i];
    return nullptr;
}

void Dc::PaintText(const QString& text, QPointF ref, double angle) {
    if (!painter_ || recording_ || path_.active) return;
    const TextFont& tf = CurrentTextFont();
    const QFontMetrics& fm = *tf.metrics;
    const unsigned horizontal = st_.textAlign & 6u;
    // The width places right and centred text and sizes an opaque background.
    const bool needWidth = horizontal == TA_RIGHT || horizontal == TA_CENTER || st_.bkMode == OPAQUE;
    const int w = needWidth ? TextAdvance(text) : 0;
    const int h = fm.height();
    double dx = 0, dy = 0;
    switch (horizontal) {
    case TA_RIGHT: dx = -w; break;
    case TA_CENTER: dx = -w / 2; break;
    default: break;
    }
    switch (st_.textAlign & 24u) {
    case TA_BOTTOM: dy = -h; break;
    case TA_BASELINE: dy = -fm.ascent(); break;
    default: break;
    }
    if (g_shortcuts && PaintClippedTextInRows(text, ref, angle, QPointF(dx, dy + fm.ascent()))) return;
    ApplyClip();
    ApplyRop();
    painter_->save();
    // Only text drawn over what is there is smoothed: a raster operation on blended edge
    // pixels would leave fringes.
    painter_->setRenderHint(QPainter::TextAntialiasing, st_.rop2 == R2_COPYPEN);
    painter_->translate(ref);
    if (angle != 0) painter_->rotate(-angle);
    if (st_.bkMode == OPAQUE) painter_->fillRect(QRectF(dx, dy, w, h), ToQColor(st_.bkColour));
    painter_->setFont(*tf.qfont);
    painter_->setPen(ToQColor(st_.textColour));
    painter_->drawText(QPointF(dx, dy + fm.ascent()), text);
    painter_->restore();
}

namespace {
// Rows of the image a clipped label must spare for the rows of its own to pay.
constexpr int kRowsWorthSparing = 512;
// Rows above and below a label's clip taken in as well, for the labels beside it.
constexpr int kTextRowsMargin = 16;

enum class Turn { None, Quarter, Other };

// How the painter takes rotate(-angle): a whole turn is none to it, and an exact quarter
// turn maps positions without rounding, as no turn does. Any other turn can round a glyph's
// position to the other side of a pixel when the reference point moves by whole rows.
Turn PainterTurn(double angle) {
    if (angle == 0) return Turn::None;
    QTransform t;
    t.rotate(-angle);
    if (t.type() == QTransform::TxNone) return Turn::None;
    auto unit = [](qreal v) { return v == 0 || v == 1 || v == -1; };
    return unit(t.m11()) && unit(t.m12()) && unit(t.m21()) && unit(t.m22()) ? Turn::Quarter : Turn::Other;
}
}  // namespace

// Before its first glyph the painter readies a clip by listing the spans of every row of
// the image, which for a label in a box on a large page costs several times its glyphs.
// Nothing lands outside the clip, so the rows the clip spans, taken as an image of their own
// over the same pixels, can take the text instead: moved up by whole rows where the text
// moves by whole rows with its reference point, otherwise from the image's first row.
bool Dc::PaintClippedTextInRows(const QString& text, QPointF ref, double angle, QPointF baseline) {
    if (!image_ || painter_ != ownPainter_.get() || !st_.clip || st_.bkMode != TRANSPARENT ||
        st_.rop2 != R2_COPYPEN || image_->depth() != 32 || image_->colorSpace().isValid() ||
        image_->devicePixelRatio() != 1)
        return false;
    const QRect bounds = st_.clip->boundingRect() & image_->rect();
    if (bounds.isEmpty()) return true;  // the clip holds no pixel of the image
    const Turn turn = PainterTurn(angle);
    const int top = turn == Turn::Other ? 0 : bounds.top();
    const int rows = bounds.top() + bounds.height() - top;
    if (image_->height() - rows < kRowsWorthSparing) return false;
    if (turn == Turn::None && st_.clip->rectCount() == 1) {
        // The painter readies nothing for glyphs well inside a rectangular clip.
        const TextFont& tf = CurrentTextFont();
        const int h = tf.metrics->height();
        const QRectF cell(ref + baseline - QPointF(0, tf.metrics->ascent()), QSizeF(TextAdvance(text), h));
        if (QRectF(bounds).contains(cell.adjusted(-2, -2, 2, 2))) return false;
    }
    // The rows of the labels before serve when they hold this clip's rows (and start at the
    // first row where the text must not move); neighbours in a row of figures share them.
    TextRows& band = textRows_;
    const int bottom = bounds.top() + bounds.height();
    if (!band.painter || band.top > top || band.top + band.rows < bottom || (top == 0 && band.top != 0)) {
        const int from = top == 0 ? 0 : std::max(0, top - kTextRowsMargin);
        const int to = std::min(image_->height(), bottom + kTextRowsMargin);
        band.painter.reset();
        band.top = from;
        band.rows = to - from;
        band.image = std::make_unique<QImage>(const_cast<uchar*>(image_->constScanLine(from)), image_->width(),
                                              band.rows, image_->bytesPerLine(), image_->format());
        band.image->setDotsPerMeterX(image_->dotsPerMeterX());
        band.image->setDotsPerMeterY(image_->dotsPerMeterY());
        band.painter = std::make_unique<QPainter>(band.image.get());
        band.painter->setRenderHint(QPainter::Antialiasing, false);
        band.painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
        band.painter->setRenderHint(QPainter::TextAntialiasing, true);
    }
    QPainter& p = *band.painter;
    p.setLayoutDirection(painter_->layoutDirection());
    p.resetTransform();  // before the clip, which the painter takes through its transform
    p.setClipRegion(band.top == 0 ? *st_.clip : st_.clip->translated(0, -band.top));
    p.translate(ref.x(), ref.y() - band.top);
    if (angle != 0) p.rotate(-angle);
    p.setFont(*CurrentTextFont().qfont);
    p.setPen(ToQColor(st_.textColour));
    p.drawText(baseline, text);
    return true;
}

bool Dc::TextOut(int x, int y, const QString& text) {
    PaintText(text, Dev(Point{x, y}), st_.font.escapement / 10.0);
    return true;
}

bool Dc::TextOut(int x, int y, std::string_view gbk) {
    // A copy: painting may replace the kept entry.
    const TextFont::Advance* kept = KeptGbkAdvance(gbk);
    return TextOut(x, y, kept ? QString(kept->text) : GbkToQString(gbk));
}

int Dc::DrawText(const QString& text, Rect& r, unsigned flags) {
    QStringList lines;
    if (flags & DT_SINGLELINE) {
        QString one = text;
        one.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
        lines << one;
    } else {
        QString t = text;
        t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        lines = t.split(QLatin1Char('\n'));
    }
    const Rect d = st_.map.LPtoDP(r).Normalized();
    int maxW = 0;
    for (const auto& l : lines) maxW = std::max(maxW, TextAdvance(l));
    const int lineH = CurrentTextFont().metrics->height();
    const int totalH = lineH * int(lines.size());
    if (flags & DT_CALCRECT) {
        const Size s = st_.map.DPtoLP(Size{maxW, totalH});
        r.right = r.left + s.cx;
        r.bottom = r.top + s.cy;
        return s.cy;
    }
    if (!painter_ || recording_) return st_.map.DPtoLP(Size{0, totalH}).cy;
    double y = d.top;
    if (flags & DT_VCENTER && flags & DT_SINGLELINE) y = d.top + (double(d.Height()) - totalH) / 2;
    else if (flags & DT_BOTTOM && flags & DT_SINGLELINE) y = double(d.bottom) - totalH;
    const auto savedClip = st_.clip;
    if (!(flags & DT_NOCLIP)) {
        const QRegion box = RectRegion(d);
        st_.clip = st_.clip ? st_.clip->intersected(box) : box;
    }
    const unsigned align = st_.textAlign;
    st_.textAlign = TA_LEFT | TA_TOP;
    for (const auto& l : lines) {
        const int w = TextAdvance(l);
        double x = d.left;
        if (flags & DT_CENTER) x = d.left + (double(d.Width()) - w) / 2;
        else if (flags & DT_RIGHT) x = double(d.right) - w;
        PaintText(l, QPointF(std::floor(x), std::floor(y)), 0);
        y += lineH;
    }
    st_.textAlign = align;
    st_.clip = savedClip;
    return st_.map.DPtoLP(Size{0, totalH}).cy;
}

int Dc::DrawText(std::string_view gbk, Rect& r, unsigned flags) { return DrawText(GbkToQString(gbk), r, flags); }

Size Dc::GetTextExtent(const QString& text) const {
    const int width = TextAdvance(text);
    return st_.map.DPtoLP(Size{width, CurrentTextFont().metrics->height()});
}

Size Dc::GetTextExtent(std::string_view gbk) const {
    const int height = CurrentTextFont().metrics->height();
    if (const TextFont::Advance* kept = KeptGbkAdvance(gbk)) return st_.map.DPtoLP(Size{kept->pixels, height});
    const int width = TextAdvance(GbkToQString(gbk), &gbk);
    return st_.map.DPtoLP(Size{width, CurrentTextFont().metrics->height()});
}

TextMetrics Dc::GetTextMetrics() const {
    const TextFont& t = CurrentTextFont();
    const QFont& font = *t.qfont;
    const QFontMetrics& fm = *t.metrics;
    auto ly = [this](int v) { return st_.map.DPtoLP(Size{0, v}).cy; };
    auto lx = [this](int v) { return st_.map.DPtoLP(Size{v, 0}).cx; };
    TextMetrics m;
    m.height = ly(fm.height());
    m.ascent = ly(fm.ascent());
    m.descent = ly(fm.descent());
    m.internalLeading = ly(std::max(0, fm.height() - font.pixelSize()));
    m.externalLeading = ly(std::max(0, fm.leading()));
    m.aveCharWidth = lx(fm.averageCharWidth());
    m.maxCharWidth = lx(fm.maxWidth());
    return m;
}

}  // namespace plat
