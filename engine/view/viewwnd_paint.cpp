// Painting the view: the background where no figure claims it, the figures lowest layer
// first, then every selection handle above them; during a drag, the frame the drag keeps.
#include "engine/objects/basecom.h"
#include "engine/objects/region_memo.h"
#include "engine/view/drag_controller.h"
#include "engine/view/page.h"
#include "engine/view/viewwnd.h"
#include "engine/view/viewwnd_internal.h"
#include "platform/dc.h"
#include "platform/parallel.h"

#include <QCoreApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QResizeEvent>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

using viewwnd_internal::Offset;

namespace {

bool Meets(const CRect& a, const CRect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

CRect FromQRect(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

// Taking the regions away one by one costs as much as the background has pieces each time,
// and a page of many figures cuts it into as many pieces. Merging them pairwise first keeps
// a page of thousands of figures at n log n.
QRegion UniteRegions(std::vector<QRegion> regions) {
    if (regions.empty()) return {};
    while (regions.size() > 1) {
        std::size_t out = 0;
        for (std::size_t i = 0; i < regions.size(); i += 2) {
            if (i + 1 < regions.size())
                regions[out++] = regions[i].united(regions[i + 1]);
            else
                regions[out++] = std::move(regions[i]);
        }
        regions.resize(out);
    }
    return std::move(regions.front());
}

// The first paint of many figures spends most of its time building their regions, and a
// figure builds its region from nothing but itself: those still to be built are built on
// other threads, each with a context of its own like the paint's, while the paint goes on
// and takes each figure's region as it comes to the figure. A figure no thread has come to
// yet the paint builds itself. Fewer figures than this are built sooner where they are.
constexpr std::size_t kFiguresWorthSharing = 64;
constexpr std::size_t kFiguresPerTake = 8;

class AsideRegions {
public:
    AsideRegions(const std::vector<CBaseCom*>& shown, const ViewDrawContext& ctx, CPoint back) {
        if (!ctx.dc || plat::ParallelThreads() < 2 || shown.size() < kFiguresWorthSharing) return;
        ViewDrawContext probe = ctx;
        slot_.assign(shown.size(), kNone);
        for (std::size_t k = 0; k < shown.size(); ++k) {
            probe.rect = Offset(shown[k]->rect, back);
            if (!shown[k]->RegionToBuild(probe)) continue;
            slot_[k] = pending_.size();
            pending_.push_back(shown[k]);
        }
        if (pending_.size() < kFiguresWorthSharing) {
            slot_.clear();
            pending_.clear();
            return;
        }
        state_ = std::vector<std::atomic<std::uint8_t>>(pending_.size());
        // The paint's context and its state as they are now: the paint goes on changing both.
        like_ = std::make_unique<plat::Dc>(plat::Dc::ForRegions{}, *ctx.dc);
        base_ = ctx;
        base_.window = nullptr;
        base_.dc = nullptr;
        base_.regions = nullptr;
        job_.emplace(pending_.size(), kFiguresPerTake, [this, back]() -> std::function<void(std::size_t)> {
            // The thread's context is made with its first figure: the paint's own thread
            // mostly finds its figures taken.
            return [this, back, dc = std::shared_ptr<plat::Dc>(), own = base_](std::size_t i) mutable {
                std::uint8_t free = kFree;
                if (!state_[i].compare_exchange_strong(free, kBuilding, std::memory_order_acquire)) return;
                if (!dc) {
                    dc = std::make_shared<plat::Dc>(plat::Dc::ForRegions{}, *like_);
                    own.dc = dc.get();
                }
                own.rect = Offset(pending_[i]->rect, back);
                try {
                    pending_[i]->BuildRegionAside(own);
                } catch (...) {
                    // Left to the paint, which builds it itself; the job reports the failure.
                    state_[i].store(kTakenBack, std::memory_order_release);
                    state_[i].notify_all();
                    throw;
                }
                state_[i].store(kBuilt, std::memory_order_release);
                state_[i].notify_all();
            };
        });
    }
    // Left by an exception: what no thread has taken is not built for nothing.
    ~AsideRegions() { Finish(); }

    // Whether shown figure k was given to the other threads.
    bool Given(std::size_t k) const { return k < slot_.size() && slot_[k] != kNone; }
    // Before the paint touches shown figure k: its region once built, or the figure taken
    // back for the paint to build when no thread has come to it.
    void Take(std::size_t k) {
        if (!Given(k)) return;
        std::atomic<std::uint8_t>& st = state_[slot_[k]];
        std::uint8_t free = kFree;
        if (st.compare_exchange_strong(free, kTakenBack, std::memory_order_acquire)) return;
        for (std::uint8_t now = st.load(std::memory_order_acquire); now == kBuilding;
             now = st.load(std::memory_order_acquire))
            st.wait(kBuilding, std::memory_order_acquire);
    }
    // Every thread done with the figures. A figure whose build failed on another thread
    // was built again by the paint, so the failure ends here.
    void Finish() {
        if (!job_) return;
        for (std::atomic<std::uint8_t>& st : state_) {
            std::uint8_t free = kFree;
            st.compare_exchange_strong(free, kTakenBack, std::memory_order_acquire);
        }
        try {
            job_->Wait();
        } catch (...) {
        }
        job_.reset();
    }

private:
    static constexpr std::size_t kNone = std::size_t(-1);
    enum : std::uint8_t { kFree, kBuilding, kBuilt, kTakenBack };
    std::vector<std::size_t> slot_;
    std::vector<const CBaseCom*> pending_;
    std::vector<std::atomic<std::uint8_t>> state_;
    std::unique_ptr<plat::Dc> like_;
    ViewDrawContext base_;
    std::optional<plat::ParallelJob> job_;
};

}  // namespace

// ---------------------------------------------------------------- painting

void CViewWnd::PaintClient(plat::Dc& dc, const QRect& clip) {
    const CRect clipPx = FromQRect(clip);
    if (!currentPage_) {
        dc.FillRgn(plat::Dc::RectRegion(clipPx), plat::Brush::Solid(backColor_));
        return;
    }
    PrepareDC(dc);
    const CRect update = dc.DPtoLP(clipPx).Normalized();
    const CPoint origin = GetScrollOrigin(true);
    const CPoint back{-origin.x, -origin.y};
    const CRect area = Offset(update, origin);

    QRegion background = plat::Dc::RectRegion(clipPx);
    ViewDrawContext ctx;
    ctx.window = this;
    ctx.dc = &dc;
    ctx.zoomX = EffectiveZoomX();
    ctx.zoomY = EffectiveZoomY();
    ctx.update = update;
    ctx.backColor = backColor_;
    RegionMemo regions;
    // Only figures that keep no regions of their own are answered from here, and those are
    // few: the memo grows as they come rather than being sized for every figure.
    if (plat::Dc::Shortcuts()) ctx.regions = &regions;

    // Pass 0: the figures in the update area claim their regions from the background. A
    // figure that fills all of its region in a solid colour claims nothing: the background
    // laid under it is painted over, and cutting thousands of regions out costs more than
    // the paint itself.
    std::vector<CBaseCom*> shown;
    for (CBaseCom* o : ObjectsByLayer()) {
        CRect bounds = o->rect;
        o->OnMessage(OM_GETBOUNDS, &bounds, nullptr);
        if (Meets(bounds.Normalized(), area)) shown.push_back(o);
    }
    AsideRegions aside(shown, ctx, back);
    std::vector<QRegion> claimed;
    for (std::size_t k = 0; k < shown.size(); ++k) {
        CBaseCom* o = shown[k];
        // The region of a figure that covers it is asked for here only to be kept for the
        // figure's paint, which asks for it again: not where the figure keeps its regions
        // itself, or another thread is building them.
        if (ctx.regions && o->CoversItsRegion() && (aside.Given(k) || o->KeepsItsRegions())) continue;
        aside.Take(k);
        ctx.rect = Offset(o->rect, back);
        QRegion region;
        const bool answered = o->OnMessage(OM_GETREGION, &ctx, &region) == 0;
        if (ctx.regions && !o->KeepsItsRegions())
            ctx.regions->Keep(o, OM_GETREGION, &dc, ctx.rect, dc.LPtoDP(ctx.rect),
                              answered ? std::optional<QRegion>(region) : std::nullopt);
        if (answered && !region.isEmpty() && !(ctx.regions && o->CoversItsRegion())) claimed.push_back(std::move(region));
    }
    background -= UniteRegions(std::move(claimed));
    dc.SaveDC();
    dc.UseDeviceUnits();
    dc.FillRgn(background, plat::Brush::Solid(backColor_));
    dc.RestoreDC(-1);

    // Pass 1: the figures, lowest layer first.
    for (std::size_t k = 0; k < shown.size(); ++k) {
        aside.Take(k);
        ctx.rect = Offset(shown[k]->rect, back);
        shown[k]->OnMessage(OM_DRAW, &ctx, nullptr);
    }
    aside.Finish();
    // Pass 2: every selection handle above every figure.
    for (CBaseCom* o : shown) {
        if (!IsSelected(o)) continue;
        ctx.rect = Offset(o->rect, back);
        o->OnMessage(OM_DRAWHANDLES, &ctx, nullptr);
    }
}

void CViewWnd::paintEvent(QPaintEvent* e) {
    if (InDrag()) {
        // The page as the drag found it, with the outlines inverted over it.
        const QImage frame = drag_->RenderFrame();
        QPainter painter(viewport());
        painter.drawImage(e->rect(), frame, e->rect());
        return;
    }
    // The window starts white, as a rendered image does (RenderClientArea): where a figure
    // claims its area from the background and paints nothing there (no fill), that is what
    // shows, not what the window held before.
    {
        QPainter ground(viewport());
        ground.fillRect(e->rect(), Qt::white);
    }
    plat::Dc dc(viewport());
    PaintClient(dc, e->rect());
}

QImage CViewWnd::RenderClientArea() {
    // A view that was never shown has not laid out its client area yet.
    if (!isVisible()) {
        QResizeEvent re(size(), size());
        QCoreApplication::sendEvent(this, &re);
    }
    if (InDrag()) return drag_->RenderFrame();
    QImage image(viewport()->size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    if (image.isNull()) return image;
    plat::Dc dc(image);
    PaintClient(dc, image.rect());
    return image;
}
