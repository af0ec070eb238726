#include "engine/view/page.h"

#include <algorithm>
#include <new>
#include <unordered_set>

#include "engine/objects/richgraph.h"

#include "platform/numbers.h"

namespace {

constexpr std::uint32_t kStreamVersion = 1;
// Extent padding on the right, so the last figure is not flush with the scroll end.
constexpr std::int32_t kExtentRightPad = 400;

void ReadHeader(plat::ByteReader& r, std::uint32_t magic) {
    if (r.u32() != magic) plat::ThrowArchive(plat::ArchiveException::Generic, "wrong magic");
    if (r.u32() >= 2) plat::ThrowArchive(plat::ArchiveException::Generic, "unsupported version");
}

std::int32_t ReadCount(plat::ByteReader& r) {
    std::int32_t n = r.i32();
    if (n < 0) plat::ThrowArchive(plat::ArchiveException::Generic, "negative count");
    return n;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// CViewPage

CViewPage::~CViewPage() = default;

void CViewPage::ListChanged() {
    byLayerValid_ = false;
    extentValid_ = false;
}

void CViewPage::ResetPage() {
    ListChanged();
    objects_.clear();
    zoomX = DOC_DEFAULT_ZOOM;
    zoomY = DOC_DEFAULT_ZOOM;
    pageName.clear();
}

CBaseCom* CViewPage::ObjectAt(int index) const {
    if (index < 0 || index >= ObjectCount()) return nullptr;
    return objects_[static_cast<std::size_t>(index)].get();
}

int CViewPage::AppendFigure(int predefinedIndex, const CRect* rect) {
    if (predefinedIndex >= PREDEFINED_FIGURE_COUNT) return -1;
    try {
        auto figure = std::make_unique<CRichGraph>(std::max(predefinedIndex, 0));
        if (predefinedIndex < 0)
            figure->SetProgram(nullptr, 0);
        else
            // As the creation drag does: a kind with adjusters gets its own copies at once, so
            // the figure can be reshaped.
            figure->EnsureOwnProgram();
        figure->rect = rect ? *rect : CRect{10, 10, 110, 110};
        figure->fillKind = FILL_COLOR;
        figure->fillColor = 0xFFFFFF;
        return AddObject(std::move(figure));
    } catch (const std::bad_alloc&) {
        return -1;
    }
}

int CViewPage::AddObject(std::unique_ptr<CBaseCom> object) {
    if (!object) return -1;
    byLayerValid_ = false;
    // An append only widens the union that is kept.
    if (extentValid_) {
        const CRect& r = object->rect;
        if (r.right > r.left && r.bottom > r.top) {
            if (!extentAny_) {
                extent_ = r;
                extentAny_ = true;
            } else {
                extent_ = {std::min(extent_.left, r.left), std::min(extent_.top, r.top),
                           std::max(extent_.right, r.right), std::max(extent_.bottom, r.bottom)};
            }
        }
    }
    objects_.push_back(std::move(object));
    return ObjectCount() - 1;
}

int CViewPage::InsertObject(int index, std::unique_ptr<CBaseCom> object) {
    if (!object) return -1;
    if (index < 0 || index >= ObjectCount()) return AddObject(std::move(object));
    ListChanged();
    objects_.insert(objects_.begin() + index, std::move(object));
    return index;
}

int CViewPage::IndexOfObject(const CBaseCom* object) const {
    if (!object) return -1;
    for (std::size_t i = 0; i < objects_.size(); ++i)
        if (objects_[i].get() == object) return static_cast<int>(i);
    return -1;
}

std::unique_ptr<CBaseCom> CViewPage::DetachObject(int index) {
    if (index < 0 || index >= ObjectCount()) return nullptr;
    ListChanged();
    auto it = objects_.begin() + index;
    std::unique_ptr<CBaseCom> out = std::move(*it);
    objects_.erase(it);
    return out;
}

std::vector<std::unique_ptr<CBaseCom>> CViewPage::DetachObjects(const std::vector<CBaseCom*>& which) {
    std::vector<std::unique_ptr<CBaseCom>> out;
    if (which.empty()) return out;
    std::unordered_set<const CBaseCom*> wanted(which.begin(), which.end());
    std::vector<std::unique_ptr<CBaseCom>> kept;
    kept.reserve(objects_.size());
    for (auto& o : objects_) {
        if (wanted.count(o.get()))
            out.push_back(std::move(o));
        else
            kept.push_back(std::move(o));
    }
    objects_ = std::move(kept);
    ListChanged();
    return out;
}

CRect CViewPage::KeptPageExtent() const {
    if (!extentValid_) return GetPageExtent();
    CRect u = extentAny_ ? extent_ : CRect{0, 0, 0, 0};
    if (u.right > 0) u.right = plat::SaturateInt(static_cast<std::int64_t>(u.right) + kExtentRightPad);
    return u;
}

CRect CViewPage::GetPageExtent() const {
    bool any = false;
    CRect u{0, 0, 0, 0};
    for (const auto& o : objects_) {
        const CRect& r = o->rect;
        if (r.right <= r.left || r.bottom <= r.top) continue;
        if (!any) {
            u = r;
            any = true;
        } else {
            u.left = std::min(u.left, r.left);
            u.top = std::min(u.top, r.top);
            u.right = std::max(u.right, r.right);
            u.bottom = std::max(u.bottom, r.bottom);
        }
    }
    extent_ = u;
    extentAny_ = any;
    extentValid_ = true;
    if (u.right > 0) u.right = plat::SaturateInt(static_cast<std::int64_t>(u.right) + kExtentRightPad);
    return u;
}

void CViewPage::CollectByLayer(std::vector<CBaseCom*>& out) const { out = ByLayer(); }

const std::vector<CBaseCom*>& CViewPage::ByLayer() const {
    if (byLayerValid_) {
        // Layers are plain fields that commands set directly; one look at each tells
        // whether the kept order still holds.
        for (std::size_t i = 0; i < byLayer_.size(); ++i) {
            if (byLayer_[i]->layer != byLayerLayers_[i]) {
                byLayerValid_ = false;
                break;
            }
        }
        if (byLayerValid_) return byLayer_;
    }
    byLayer_.clear();
    byLayer_.reserve(objects_.size());
    bool inOrder = true;
    for (const auto& o : objects_) {
        if (!byLayer_.empty() && o->layer < byLayer_.back()->layer) inOrder = false;
        byLayer_.push_back(o.get());
    }
    // Inserting each object before the first one of a greater layer is exactly a stable
    // ascending sort; done as one, 10,000 figures stay cheap. Most pages have their figures
    // in layer order already (often all on one layer), and then the list is the order.
    if (!inOrder)
        std::stable_sort(byLayer_.begin(), byLayer_.end(),
                         [](const CBaseCom* a, const CBaseCom* b) { return a->layer < b->layer; });
    byLayerLayers_.resize(byLayer_.size());
    for (std::size_t i = 0; i < byLayer_.size(); ++i) byLayerLayers_[i] = byLayer_[i]->layer;
    byLayerValid_ = true;
    return byLayer_;
}

bool CViewPage::SerializePage(plat::Archive& ar) {
    if (ar.IsStoring()) {
        plat::ByteWriter& w = ar.writer();
        w.u32(DOC_MAGIC);
        w.u32(kStreamVersion);
        w.i32(zoomX);
        w.i32(zoomY);
        w.text(pageName);
        w.i32(ObjectCount());
        // A large page does not fit the cache: the figures a few records ahead are asked
        // for while this one is written (the fields a record takes lie in the first six
        // cache lines of a figure).
        constexpr std::size_t kAhead = 8;
        const std::size_t n = objects_.size();
        for (std::size_t i = 0; i < n; ++i) {
            if (i + kAhead < n) {
                const char* next = reinterpret_cast<const char*>(objects_[i + kAhead].get());
                for (std::size_t at = 0; at < 384; at += 64) __builtin_prefetch(next + at);
            }
            objects_[i]->Serialize(ar);
        }
        return true;
    }

    plat::ByteReader& r = ar.reader();
    ResetPage();
    ReadHeader(r, DOC_MAGIC);
    zoomX = r.i32();
    zoomY = r.i32();
    // A length beyond the remaining bytes fails before anything is allocated; a zero byte
    // inside the name ends it.
    std::string name = r.text();
    if (auto zero = name.find('\0'); zero != std::string::npos) name.resize(zero);
    pageName = std::move(name);
    // The count never sizes an allocation: objects are appended one by one, and every
    // object read consumes bytes, so an oversized count ends at the first missing record.
    const std::int32_t count = ReadCount(r);
    for (std::int32_t i = 0; i < count; ++i) {
        std::unique_ptr<CBaseCom> o = ReadObjectFromArchive(ar);
        if (!o) return false;
        ListChanged();
        objects_.push_back(std::move(o));
    }
    return true;
}

// ---------------------------------------------------------------------------------------
// CViewPageList

CViewPageList::~CViewPageList() = default;

void CViewPageList::ClearPages() { pages_.clear(); }

CViewPage* CViewPageList::ResetToOnePage() {
    ClearPages();
    return AppendPage();
}

CViewPage* CViewPageList::AppendPage() {
    auto page = std::make_unique<CViewPage>();
    page->pageName = MakePageName();
    pages_.push_back(std::move(page));
    return pages_.back().get();
}

int CViewPageList::InsertPageAt(const std::string* name, int position) {
    auto page = std::make_unique<CViewPage>();
    page->pageName = name ? *name : MakePageName();
    if (position >= 0 && position < Count()) {
        pages_.insert(pages_.begin() + position, std::move(page));
        return position;
    }
    pages_.push_back(std::move(page));
    return Count() - 1;
}

bool CViewPageList::RemovePage(int index) {
    if (index < 0 || index >= Count()) return false;
    pages_.erase(pages_.begin() + index);
    return true;
}

CViewPage* CViewPageList::PageAt(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return pages_[static_cast<std::size_t>(index)].get();
}

int CViewPageList::FindPageByName(const std::string& text) const {
    for (std::size_t i = 0; i < pages_.size(); ++i)
        if (pages_[i]->pageName == text) return static_cast<int>(i);
    return -1;
}

std::string CViewPageList::MakePageName() const {
    // Candidates are "文档" and a decimal number. Their bytes hold no ASCII letter, so a name
    // equals one ignoring ASCII case only when it is byte for byte the same; that lets one
    // pass over the pages mark the numbers in use instead of comparing every candidate with
    // every page. With n pages at most n numbers are taken, so 1..n+1 holds a free one.
    static const std::string kPrefix = "\xCE\xC4\xB5\xB5";  // 文档
    const std::size_t limit = pages_.size() + 1;
    std::vector<bool> used(limit + 1, false);
    for (const auto& p : pages_) {
        const std::string& name = p->pageName;
        if (name.size() <= kPrefix.size() || name.compare(0, kPrefix.size(), kPrefix) != 0) continue;
        const std::string digits = name.substr(kPrefix.size());
        if (digits[0] == '0' || digits.size() > 10) continue;  // "%d" never writes these
        std::uint64_t n = 0;
        bool ok = true;
        for (char c : digits) {
            if (c < '0' || c > '9') {
                ok = false;
                break;
            }
            n = n * 10 + static_cast<std::uint64_t>(c - '0');
        }
        if (ok && n <= limit) used[n] = true;
    }
    std::size_t n = 1;
    while (used[n]) ++n;
    return kPrefix + std::to_string(n);
}

bool CViewPageList::SerializePages(plat::Archive& ar, int* stoppedPage) {
    if (stoppedPage) *stoppedPage = -1;
    if (ar.IsStoring()) {
        plat::ByteWriter& w = ar.writer();
        w.u32(DOCLIST_MAGIC);
        w.u32(kStreamVersion);
        w.i32(Count());
        for (auto& p : pages_) p->SerializePage(ar);
        return true;
    }

    plat::ByteReader& r = ar.reader();
    ClearPages();
    ReadHeader(r, DOCLIST_MAGIC);
    // As with objects, pages are read one by one and never reserved from the count: a
    // count beyond the data fails at the first missing page and keeps the ones before it.
    const std::int32_t count = ReadCount(r);
    bool complete = true;
    for (std::int32_t i = 0; i < count; ++i) {
        auto page = std::make_unique<CViewPage>();
        if (!page->SerializePage(ar) && complete) {
            complete = false;
            if (stoppedPage) *stoppedPage = i;
        }
        pages_.push_back(std::move(page));
    }
    return complete;
}

// ---------------------------------------------------------------------------------------
// Whole documents

bool LooksLikeDocument(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return false;
    plat::ByteReader r(data, size);
    return r.u32() == DOCLIST_MAGIC;
}

DocumentReadResult ReadDocument(CViewPageList& list, const std::uint8_t* data, std::size_t size) {
    DocumentReadResult result;
    plat::ByteReader r(data, size);
    plat::Archive ar(r);
    try {
        list.SerializePages(ar, &result.stoppedPage);
    } catch (const plat::ArchiveException& e) {
        result.status = e.kind() == plat::ArchiveException::EndOfFile ? DocumentReadResult::EndOfData
                                                                      : DocumentReadResult::Malformed;
    }
    result.endPosition = r.position();
    return result;
}

plat::Bytes WriteDocument(CViewPageList& list) { return WriteDocument(list, plat::Bytes()); }

plat::Bytes WriteDocument(CViewPageList& list, plat::Bytes&& room) {
    plat::ByteWriter w(std::move(room));
    // Most figure records take a few hundred bytes; room for that up front spares the
    // buffer its copies while it grows.
    std::size_t objects = 0;
    for (int i = 0; CViewPage* page = list.PageAt(i); ++i) objects += std::size_t(page->ObjectCount());
    w.reserve(4096 + objects * 320);
    plat::Archive ar(w);
    list.SerializePages(ar);
    return w.take();
}
