// Documents whose pictures declare huge sizes in a few bytes of header: reading them costs
// no more than their bytes, and painting them stays within the picture cache's budget.
#include "engine/objects/picture_cache.h"
#include "engine/objects/richgraph.h"
#include "engine/objects/simplefigures.h"
#include "engine/view/page.h"
#include "engine/view/render_page.h"
#include "tests/engine/objects/picture_support.h"

#include <malloc.h>

#include <gtest/gtest.h>

using namespace picture_test;
using plat::Bytes;

namespace {

// Four rectangles filled with a JPEG that declares 8000 x 8000.
Bytes FourJpegDocument() {
    CViewPageList list;
    CViewPage* page = list.ResetToOnePage();
    const Bytes jpeg = HugeJpeg(8000, 8000);
    for (int i = 0; i < 4; ++i) {
        auto r = std::make_unique<CRichGraph>(1);
        r->rect = CRect{10 + 500 * (i % 2), 10 + 400 * (i / 2), 480 + 500 * (i % 2), 380 + 400 * (i / 2)};
        r->fillKind = FILL_PICTURE;
        r->picPlacement = PP_STRETCH;
        r->picture.SetFileBytes(jpeg);
        page->AddObject(std::move(r));
    }
    return WriteDocument(list);
}

// Eight picture boxes, each holding two GIFs that declare 8000 x 8000: the box's picture and
// the fill picture every rectangle figure carries.
Bytes SixteenGifDocument() {
    CViewPageList list;
    CViewPage* page = list.ResetToOnePage();
    const Bytes gif = HugeGif(8000);
    for (int i = 0; i < 8; ++i) {
        auto p = std::make_unique<CPictureBox>();
        p->rect = CRect{10 + 250 * (i % 4), 10 + 300 * (i / 4), 240 + 250 * (i % 4), 290 + 300 * (i / 4)};
        p->placement = i % 2 ? PP_FIT_CENTRE : PP_STRETCH;
        p->picture.SetFileBytes(gif);
        p->CRectCom::picture.SetFileBytes(gif);
        page->AddObject(std::move(p));
    }
    return WriteDocument(list);
}

// Heap bytes in use, where the allocator can tell.
std::optional<std::size_t> HeapInUse() {
#if defined(__SANITIZE_ADDRESS__)
    return std::nullopt;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return std::nullopt;
#endif
#endif
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

struct HugeCase {
    const char* what;
    Bytes (*make)();
    int pictures;
};

const HugeCase kHugeCases[] = {
    {"four 8000x8000 JPEGs", FourJpegDocument, 4},
    {"sixteen 8000x8000 GIFs", SixteenGifDocument, 16},
};

}  // namespace

TEST(HugePictureDocuments, AreSmallFiles) {
    for (const HugeCase& c : kHugeCases) {
        SCOPED_TRACE(c.what);
        const Bytes doc = c.make();
        EXPECT_LT(doc.size(), 8000u);
        CViewPageList list;
        ASSERT_EQ(ReadDocument(list, doc).status, DocumentReadResult::Complete);
        EXPECT_EQ(WriteDocument(list), doc);
    }
}

TEST(HugePictureDocuments, ReadingDecodesNothingAndCostsAboutTheFile) {
    for (const HugeCase& c : kHugeCases) {
        SCOPED_TRACE(c.what);
        const Bytes doc = c.make();
        PictureCache& cache = PictureCache::Instance();
        const std::uint64_t decodes = cache.Decodes();
        const std::optional<std::size_t> before = HeapInUse();
        {
            CViewPageList list;
            ASSERT_EQ(ReadDocument(list, doc).status, DocumentReadResult::Complete);
            const std::optional<std::size_t> after = HeapInUse();
            if (before && after && *after > *before) {
                EXPECT_LT(*after - *before, 64 * 1024 + 4 * doc.size());
            }
            // Copying and writing need the bytes alone.
            CViewPageList copy;
            ASSERT_EQ(ReadDocument(copy, WriteDocument(list)).status, DocumentReadResult::Complete);
        }
        EXPECT_EQ(cache.Decodes(), decodes);
    }
}

TEST(HugePictureDocuments, PaintingStaysWithinTheCacheBudget) {
    PictureCache& cache = PictureCache::Instance();
    for (const HugeCase& c : kHugeCases) {
        SCOPED_TRACE(c.what);
        cache.Clear();
        PageRenderRequest request;
        request.size = QSize(800, 600);
        const PageRenderResult result = RenderDocumentPage(c.make(), request);
        ASSERT_FALSE(result.image.isNull()) << result.error.toStdString();
        EXPECT_GT(cache.Decodes(), 0u);
        EXPECT_GT(cache.HeldPixels(), 0);
        // Each picture is decoded at most at the size of the page shown.
        EXPECT_LE(cache.HeldPixels(), std::int64_t{c.pictures} * 800 * 600);
        EXPECT_LE(cache.HeldPixels(), cache.Budget());
    }
    cache.Clear();
}
