#pragma once
// The pages of a canvas and the document stream they are stored in (the content of a
// .tpg file and of the canvas property 文档内容).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/objects/basecom.h"
#include "platform/archive.h"

inline constexpr std::uint32_t DOCLIST_MAGIC = 0x0BC2BAAE;
inline constexpr std::uint32_t DOC_MAGIC = 0x0BC2BAAF;
inline constexpr std::int32_t DOC_DEFAULT_ZOOM = 1000;

class CViewPage {
public:
    CViewPage() = default;
    ~CViewPage();
    CViewPage(const CViewPage&) = delete;
    CViewPage& operator=(const CViewPage&) = delete;

    std::string pageName;  // GBK bytes
    std::int32_t zoomX = DOC_DEFAULT_ZOOM;
    std::int32_t zoomY = DOC_DEFAULT_ZOOM;

    // Streams may carry zero or negative zooms; they are kept for writing back unchanged,
    // but whoever scales by the zoom uses these, which never give such a value.
    std::int32_t EffectiveZoomX() const { return zoomX > 0 ? zoomX : DOC_DEFAULT_ZOOM; }
    std::int32_t EffectiveZoomY() const { return zoomY > 0 ? zoomY : DOC_DEFAULT_ZOOM; }

    void ResetPage();
    int ObjectCount() const { return static_cast<int>(objects_.size()); }
    CBaseCom* ObjectAt(int index) const;
    const std::vector<std::unique_ptr<CBaseCom>>& Objects() const { return objects_; }

    // Appends a figure of a predefined kind (a custom figure for a negative kind), at rect
    // or at (10,10)-(110,110); gives its figure index, or -1.
    int AppendFigure(int predefinedIndex, const CRect* rect = nullptr);

    // Takes ownership; gives the new figure index.
    int AddObject(std::unique_ptr<CBaseCom> object);
    // Inserts before index (appends when index is outside 0..count-1); gives the index used.
    int InsertObject(int index, std::unique_ptr<CBaseCom> object);
    // Figure index of an object by identity, -1 when it is not on this page.
    int IndexOfObject(const CBaseCom* object) const;
    // Takes the object out of the page and hands it over; none for a bad index.
    std::unique_ptr<CBaseCom> DetachObject(int index);
    // Takes every listed object that is on this page out in one pass (lists of thousands of
    // selected figures stay linear); gives them in page order. Others are ignored.
    std::vector<std::unique_ptr<CBaseCom>> DetachObjects(const std::vector<CBaseCom*>& which);

    // Union of the objects' own rectangles, right edge widened by 400 when positive.
    CRect GetPageExtent() const;
    // The same, from the union kept since the last GetPageExtent and widened by every
    // figure appended since: figures added one by one cost nothing per figure. Moves and
    // removals since then are not seen; whoever moves figures asks GetPageExtent.
    CRect KeptPageExtent() const;
    // Objects in paint order: ascending layer, equal layers in list order.
    void CollectByLayer(std::vector<CBaseCom*>& out) const;
    // The same order, kept between calls: sorted again only after the list changed or a
    // figure's layer did, which a look at every layer finds.
    const std::vector<CBaseCom*>& ByLayer() const;

    // Writes or reads one page record. Reading throws plat::ArchiveException on a bad header
    // or missing bytes; it gives false when the objects ended early at a record the object
    // reader could not turn into an object (the page keeps the objects before it).
    bool SerializePage(plat::Archive& ar);

private:
    void ListChanged();

    std::vector<std::unique_ptr<CBaseCom>> objects_;
    // The kept paint order, with each figure's layer when it was sorted.
    mutable std::vector<CBaseCom*> byLayer_;
    mutable std::vector<std::int32_t> byLayerLayers_;
    mutable bool byLayerValid_ = false;
    // The union of the rectangles, unpadded; valid until the list changes other than by
    // appending.
    mutable CRect extent_;
    mutable bool extentAny_ = false;
    mutable bool extentValid_ = false;
};

class CViewPageList {
public:
    CViewPageList() = default;
    ~CViewPageList();
    CViewPageList(const CViewPageList&) = delete;
    CViewPageList& operator=(const CViewPageList&) = delete;

    void ClearPages();
    CViewPage* ResetToOnePage();
    CViewPage* AppendPage();
    // name == nullptr: a generated name. Inserts before position when 0 <= position < count,
    // else appends; gives the new page's index.
    int InsertPageAt(const std::string* name, int position);
    bool RemovePage(int index);
    CViewPage* PageAt(int index) const;
    int Count() const { return static_cast<int>(pages_.size()); }
    // First page whose name equals text byte for byte; -1 when none.
    int FindPageByName(const std::string& text) const;
    // "文档n" for the smallest n that no page uses, ASCII letters compared without case.
    std::string MakePageName() const;

    // Writes or reads the whole list. Reading clears the list first and throws
    // plat::ArchiveException on a failure, keeping the pages read completely before it.
    // Gives false when some page's objects ended early (see CViewPage::SerializePage);
    // *stoppedPage (if given) receives the first such page's index, else -1.
    bool SerializePages(plat::Archive& ar, int* stoppedPage = nullptr);

private:
    std::vector<std::unique_ptr<CViewPage>> pages_;
};

// Outcome of reading a whole document from bytes. What could be read stays in the list in
// every case; "complete" means nothing was left out.
struct DocumentReadResult {
    enum Status {
        Complete,    // the list and every page read to its end
        EndOfData,   // the bytes ran out
        Malformed,   // a wrong magic, version or count
    };
    Status status = Complete;
    // Index of the first page whose objects stopped at an unreadable object record, or -1.
    int stoppedPage = -1;
    // Where reading ended; bytes after it were not looked at.
    std::size_t endPosition = 0;

    bool complete() const { return status == Complete && stoppedPage < 0; }
};

// True when the bytes open with the list magic (anything else is not a document at all).
bool LooksLikeDocument(const std::uint8_t* data, std::size_t size);
inline bool LooksLikeDocument(const plat::Bytes& bytes) { return LooksLikeDocument(bytes.data(), bytes.size()); }

DocumentReadResult ReadDocument(CViewPageList& list, const std::uint8_t* data, std::size_t size);
inline DocumentReadResult ReadDocument(CViewPageList& list, const plat::Bytes& bytes) {
    return ReadDocument(list, bytes.data(), bytes.size());
}
// The document stream of the list. Throws plat::ArchiveException when an object cannot
// write its record.
plat::Bytes WriteDocument(CViewPageList& list);
// The same bytes, written into the room of `room` (whose bytes are dropped): for documents
// written again and again, so that each write reuses a buffer instead of mapping a new one.
plat::Bytes WriteDocument(CViewPageList& list, plat::Bytes&& room);
