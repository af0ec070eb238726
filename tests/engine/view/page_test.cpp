/*
 * Checks how pages are stored in a list, written to bytes and read back, and how a page keeps its
 * figures. The stream tests build input with the helpers of doc_bytes.h, so the expected bytes
 * don't come from the writer under test, then pass it through ReadDocument and compare names,
 * object counts and status. The round-trip tests go the other way, from objects through
 * WriteDocument and back. The rest work on CViewPageList and CViewPage directly: naming,
 * positions, extent, layer order and the handing over of ownership. The last test ties the byte
 * tables to the files on disk and needs OSTRAND_TEST_DATA to be set.
 */
#include "engine/view/page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "engine/objects/datamanager.h"
#include "tests/engine/view/doc_bytes.h"

using plat::Bytes;
using namespace docbytes;

namespace {

// The digit is a literal of its own because a hex escape takes as many hex digits as follow it:
// "\xB51" would be read as one oversized escape, not as the byte B5 and the character 1.
const std::string kDoc1 = "\xCE\xC4\xB5\xB5" "1";  // 文档1
const std::string kDoc2 = "\xCE\xC4\xB5\xB5" "2";
const std::string kDoc3 = "\xCE\xC4\xB5\xB5" "3";
const std::string kDoc4 = "\xCE\xC4\xB5\xB5" "4";

// The caller owns the result until AddObject takes it over; tests that need the figure afterwards
// fetch the raw pointer from the page.
std::unique_ptr<CBaseCom> MakeObject(CRect r, std::int32_t layer = 0) {
    auto o = std::make_unique<CBaseCom>();
    o->rect = r;
    o->layer = layer;
    return o;
}

std::vector<std::string> Names(const CViewPageList& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.Count(); ++i) out.push_back(list.PageAt(i)->pageName);
    return out;
}

// Runs parallel to Names: entry i of both belongs to page i, so the two vectors together show
// which pages survived a read and how much of them.
std::vector<int> ObjectCounts(const CViewPageList& list) {
    std::vector<int> out;
    for (int i = 0; i < list.Count(); ++i) out.push_back(list.PageAt(i)->ObjectCount());
    return out;
}

}  // namespace

TEST(PageStream, NewListIsTheFortyOneByteStream) {
    // Twelve bytes of list header (magic, version, page count) come first, then the page: magic,
    // version, two zooms of 1000 (E8 03 00 00), name length 5, the five name bytes and an object
    // count of 0. That is 12 + 20 + 5 + 4 = 41, with the numbers stored low byte first.
    const Bytes golden{0xAE, 0xBA, 0xC2, 0x0B, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0xAF,
                       0xBA, 0xC2, 0x0B, 0x01, 0x00, 0x00, 0x00, 0xE8, 0x03, 0x00, 0x00, 0xE8, 0x03,
                       0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0xCE, 0xC4, 0xB5, 0xB5, 0x31, 0x00, 0x00,
                       0x00, 0x00};
    CViewPageList list;
    list.ResetToOnePage();
    EXPECT_EQ(WriteDocument(list), golden);

    CViewPageList back;
    back.InsertPageAt(nullptr, -1);  // reading must drop what was there
    back.InsertPageAt(nullptr, -1);
    DocumentReadResult res = ReadDocument(back, golden);
    EXPECT_TRUE(res.complete());
    EXPECT_EQ(res.endPosition, golden.size());
    ASSERT_EQ(back.Count(), 1);
    EXPECT_EQ(back.PageAt(0)->pageName, kDoc1);
    EXPECT_EQ(back.PageAt(0)->zoomX, 1000);
    EXPECT_EQ(back.PageAt(0)->zoomY, 1000);
    EXPECT_EQ(back.PageAt(0)->ObjectCount(), 0);
}

// Each case is a whole stream and what reading it must leave behind.
TEST(PageStream, OddStreams) {
    const Bytes obj = BaseRecord(Record());
    struct Case {
        const char* what;
        Bytes bytes;
        DocumentReadResult::Status status;
        // Index of the page whose object records broke off, or -1 if none did. It is separate from
        // the status: a last page with a bad record still gives Complete, with its index here.
        int stoppedPage;
        std::vector<std::string> names;
        std::vector<int> objects;
    };
    using S = DocumentReadResult;
    // A fault in a page's own header ends the reading and drops that page, so "page version 2"
    // keeps only "a". A fault in an object record keeps the page with the objects before it. With
    // an unknown type code in the first of two pages, the reader is then not at the start of page
    // "b", so the list as a whole comes out Malformed with one object in "a".
    const std::vector<Case> cases = {
        {"list version 0", List({Page("a", {})}, 0), S::Complete, -1, {"a"}, {0}},
        {"list version 1", List({Page("a", {})}, 1), S::Complete, -1, {"a"}, {0}},
        {"list version 2", List({Page("a", {})}, 2), S::Malformed, -1, {}, {}},
        {"list version -1", List({Page("a", {})}, -1), S::Malformed, -1, {}, {}},
        {"page version 0", List({Page("a", {obj}, 0)}), S::Complete, -1, {"a"}, {1}},
        {"page version 2", List({Page("a", {}), Page("b", {}, 2)}), S::Malformed, -1, {"a"}, {0}},
        {"wrong list magic", Cat({U32(0x0BC2BAAF), I32(1), I32(0)}), S::Malformed, -1, {}, {}},
        {"wrong page magic", List({Page("a", {}), Cat({U32(DOCLIST_MAGIC), Page("b", {})})}), S::Malformed, -1,
         {"a"}, {0}},
        {"empty input", {}, S::EndOfData, -1, {}, {}},
        {"three bytes", {0xAE, 0xBA, 0xC2}, S::EndOfData, -1, {}, {}},
        {"page count 0", ListRaw(0, {}), S::Complete, -1, {}, {}},
        {"page count -1", ListRaw(-1, {Page("a", {})}), S::Malformed, -1, {}, {}},
        {"page count beyond the data", ListRaw(0x7FFFFFFF, {Page("a", {}), Page("b", {})}), S::EndOfData, -1,
         {"a", "b"}, {0, 0}},
        {"object count -1", List({Page("a", {}), PageRaw("b", -1, {})}), S::Malformed, -1, {"a"}, {0}},
        {"object count beyond the data", List({PageRaw("a", 0x7FFFFFFF, {obj, obj})}), S::Complete, 0, {"a"},
         {2}},
        {"name length 0", List({PageName(I32(0), {obj})}), S::Complete, -1, {""}, {1}},
        {"name length -3", List({PageName(I32(-3), {obj})}), S::Complete, -1, {""}, {1}},
        {"name length beyond the data", List({Page("a", {}), PageName(Cat({I32(0x7FFFFFFF), Str("xy")}), {})}),
         S::EndOfData, -1, {"a"}, {0}},
        {"name with a zero byte", List({PageName(Cat({I32(4), Str(std::string("ab\0c", 4))}), {obj})}),
         S::Complete, -1, {"ab"}, {1}},
        {"unknown type code in page 1 of 2",
         List({Page("a", {obj, BaseRecord(Record().Type(3)), obj}), Page("b", {obj})}), S::Malformed, 0, {"a"}, {1}},
        {"object version 2 in the last page", List({Page("a", {obj, BaseRecord(Record().Version(2))})}), S::Complete,
         0, {"a"}, {1}},
        {"trailing bytes", Cat({List({Page("a", {obj})}), Str("garbage")}), S::Complete, -1, {"a"}, {1}},
    };
    // Taken before the loop and compared after each case, so objects that were already alive don't
    // matter, only those a case leaves behind.
    const std::size_t liveBefore = CBaseCom::LiveObjectCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            // The inner block destroys the list before the live objects are counted; in the same
            // scope as the count, the pages kept would look like leaks.
            CViewPageList list;
            // The list starts with a page so that failed reads are checked too: even empty input
            // or a wrong magic must leave no old page behind.
            list.ResetToOnePage();
            DocumentReadResult res = ReadDocument(list, c.bytes);
            EXPECT_EQ(res.status, c.status);
            EXPECT_EQ(res.stoppedPage, c.stoppedPage);
            EXPECT_EQ(Names(list), c.names);
            EXPECT_EQ(ObjectCounts(list), c.objects);
        }
        // Objects of discarded pages and of records that failed part-way are gone too.
        EXPECT_EQ(CBaseCom::LiveObjectCount(), liveBefore);
    }
}

TEST(PageStream, TrailingBytesAreNotRead) {
    const Bytes doc = List({Page("a", {BaseRecord(Record())})});
    CViewPageList list;
    DocumentReadResult res = ReadDocument(list, Cat({doc, Str("tail")}));
    EXPECT_TRUE(res.complete());
    // The end position lies just past the last record, four bytes short of the input, so a caller
    // can tell where the document stopped.
    EXPECT_EQ(res.endPosition, doc.size());
}

TEST(PageStream, NegativeNameLengthConsumesNothing) {
    // Were the four bytes after -3 skipped, the object count would be read from the record.
    CViewPageList list;
    ASSERT_TRUE(ReadDocument(list, List({PageName(I32(-3), {BaseRecord(Record()), BaseRecord(Record())})})).complete());
    EXPECT_EQ(list.PageAt(0)->ObjectCount(), 2);
}

// A cut anywhere must keep exactly the pages completed before it, plus the cut page when the
// cut falls among its object records (the object reader swallows the end of data there).
TEST(PageStream, TruncationAtEveryLength) {
    const std::vector<Bytes> recordsA = {BaseRecord(Record().Rect({1, 2, 3, 4})), BaseRecord(Record().Link("x"))};
    const std::vector<Bytes> recordsB = {BaseRecord(Record().Props(Bytes{4, 0, 2, 0, 'h', 'i'}))};
    const Bytes pageA = Page("first", recordsA);
    const Bytes pageB = Page("second", recordsB);
    const Bytes doc = List({pageA, pageB});

    // The list header is 12 bytes: magic, version and page count, four each.
    const std::size_t pageAStart = 12, pageBStart = pageAStart + pageA.size();
    // The 24 fixed bytes of a page are its magic, version, two zooms, name length and object
    // count, four each; the name lies before the count. For "first" this gives 12 + 24 + 5 = 41 as
    // the start of its records.
    auto objectsStart = [](std::size_t pageStart, std::size_t nameLen) { return pageStart + 24 + nameLen; };
    const std::size_t aObj = objectsStart(pageAStart, 5), bObj = objectsStart(pageBStart, 6);

    // Stops one short of the full length, since the whole document would read as complete and
    // break the check below.
    for (std::size_t cut = 0; cut < doc.size(); ++cut) {
        SCOPED_TRACE(cut);
        CViewPageList list;
        DocumentReadResult res = ReadDocument(list, Bytes(doc.begin(), doc.begin() + cut));
        EXPECT_FALSE(res.complete());

        std::vector<int> expected;
        // A page exists once its object count is whole, so a cut exactly at aObj already gives a
        // page with 0 objects. One byte less and there is no page.
        if (cut >= aObj) {
            const std::size_t a1 = aObj + recordsA[0].size(), a2 = a1 + recordsA[1].size();
            // A record counts only when its last byte is there: a cut at a1 keeps one object, and
            // one at a2 - 1 still keeps one.
            expected.push_back(cut >= a2 ? 2 : cut >= a1 ? 1 : 0);
        }
        if (cut >= bObj) expected.push_back(0);  // its only record is cut
        EXPECT_EQ(ObjectCounts(list), expected);
        if (cut >= bObj) {
            EXPECT_EQ(res.stoppedPage, 1);
        }
    }
}

TEST(PageStream, WriteReadWriteKeepsObjectsAndTheirProperties) {
    CViewPageList list;
    CViewPage* p = list.ResetToOnePage();
    p->zoomX = 1500;
    p->zoomY = 800;
    auto a = MakeObject({10, 20, 300, 400}, 3);
    // The flags are compared as a whole after reading, so the extra bit has to survive along with
    // OF_ROTATE.
    a->flags = OF_ROTATE | 0x10000000;
    a->rotation = 450;
    a->linkName = kDoc2;
    const std::uint8_t program[] = {1, 0, 2, 0, 0, 0};
    ASSERT_TRUE(a->SetProperty(3, program, sizeof program));
    ASSERT_TRUE(a->SetProperty(4, "ab", 2));
    p->AddObject(std::move(a));
    p->AddObject(MakeObject({-5, -5, 0, 7}, -2));
    CViewPage* q = list.AppendPage();
    q->pageName = "Page";
    // Zooms that can't serve as a scale are stored as they are. If the reader corrected them, the
    // second write would differ from the first.
    q->zoomX = 0;
    q->zoomY = -7;
    q->AddObject(MakeObject({0, 0, 1, 1}));

    const Bytes first = WriteDocument(list);
    CViewPageList back;
    ASSERT_TRUE(ReadDocument(back, first).complete());
    EXPECT_EQ(WriteDocument(back), first);

    ASSERT_EQ(back.Count(), 2);
    // Equal bytes alone would not show a field that writer and reader both leave out, so the
    // values are checked against what was set.
    const CBaseCom* ra = back.PageAt(0)->ObjectAt(0);
    ASSERT_NE(ra, nullptr);
    EXPECT_EQ(ra->rect.left, 10);
    EXPECT_EQ(ra->rect.bottom, 400);
    EXPECT_EQ(ra->layer, 3);
    EXPECT_EQ(ra->rotation, 450);
    EXPECT_EQ(ra->flags, OF_ROTATE | 0x10000000);
    EXPECT_EQ(ra->linkName, kDoc2);
    std::uint16_t len = 0;
    const std::uint8_t* got = ra->GetProperty(3, &len);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(Bytes(got, got + len), Bytes(std::begin(program), std::end(program)));
    EXPECT_EQ(back.PageAt(1)->zoomX, 0);  // kept for writing ...
    EXPECT_EQ(back.PageAt(1)->EffectiveZoomX(), 1000);  // ... but never used as a scale
    EXPECT_EQ(back.PageAt(1)->EffectiveZoomY(), 1000);
    EXPECT_EQ(back.PageAt(0)->EffectiveZoomY(), 800);
}

// The writer reserves room from the number of figures before it starts; documents whose
// records take far more, or nothing at all, still come out as exactly their records.
TEST(PageStream, WritesExactlyTheRecordsWhateverRoomWasReserved) {
    struct Case {
        const char* what;
        std::vector<std::vector<std::size_t>> propSizes;  // per page, per object
    };
    for (const Case& c : {Case{"no pages", {}}, Case{"one empty page", {{}}},
                          Case{"small records", {{0, 3, 10}, {}, {7}}},
                          Case{"records far beyond the reserve", {{60000, 1, 65000}, {40000, 70000}}}}) {
        SCOPED_TRACE(c.what);
        CViewPageList list;
        // The expected pages are put together from the same numbers with the record helpers,
        // alongside the objects, and compared with the writer's output at the end.
        std::vector<Bytes> pages;
        int n = 0;
        for (const auto& sizes : c.propSizes) {
            CViewPage* page = list.AppendPage();
            std::vector<Bytes> records;
            for (std::size_t size : sizes) {
                // Runs on across pages, so no two records of a case are alike and a swapped or
                // repeated one shows. The second object has the rectangle (2, 2)-(12, 12), layer 2
                // and a link name of six letters.
                ++n;
                auto o = MakeObject({n, n, n + 10, n + 10}, n);
                o->linkName = std::string(std::size_t(n) * 3, 'x');
                Record r = Record().Rect({n, n, n + 10, n + 10}).Layer(n).Link(o->linkName);
                // Size 0 means no property at all, not an empty one; the record then gets no
                // property either.
                if (size) {
                    // Cut to PROP_MAXLEN before the length is narrowed to 16 bits: 70000 left as
                    // it is would wrap to 4464, and the object would not hold what the expected
                    // record says.
                    const Bytes value(std::min<std::size_t>(size, PROP_MAXLEN), std::uint8_t(n));
                    ASSERT_TRUE(o->SetProperty(PROPKEY_TEXTS, value.data(), std::uint16_t(value.size())));
                    r.Props(Prop(PROPKEY_TEXTS, value));
                }
                page->AddObject(std::move(o));
                records.push_back(BaseRecord(r));
            }
            pages.push_back(Page(page->pageName, records));
        }
        const Bytes written = WriteDocument(list);
        EXPECT_EQ(written, List(pages));
        // Into a buffer kept from before, larger or smaller, the same bytes.
        for (const std::size_t held : {std::size_t{0}, std::size_t{7}, written.size() / 2, written.size() * 3})
            EXPECT_EQ(WriteDocument(list, Bytes(held, 0xCD)), written) << held;
        CViewPageList back;
        ASSERT_TRUE(ReadDocument(back, written).complete());
        EXPECT_EQ(WriteDocument(back), written);
    }
}

TEST(PageList, MakePageNameTakesTheFirstFreeNumber) {
    CViewPageList list;
    list.InsertPageAt(&kDoc1, -1);
    list.InsertPageAt(&kDoc3, -1);
    // The number comes from the gap, the place from the end: with 1 and 3 taken the new page is
    // number 2 but stands third, and the next one skips 3 and becomes 4.
    EXPECT_EQ(list.AppendPage()->pageName, kDoc2);
    EXPECT_EQ(list.AppendPage()->pageName, kDoc4);
    EXPECT_EQ(Names(list), (std::vector<std::string>{kDoc1, kDoc3, kDoc2, kDoc4}));

    // Only the exact decimal form takes a number: "文档01", "文档1x" and "文档" leave 1 free,
    // and letter case of other names does not matter to the generated ones.
    CViewPageList odd;
    for (std::string n : {kDoc1.substr(0, 4) + "01", kDoc1 + "x", kDoc1.substr(0, 4), std::string("WENDANG1")})
        odd.InsertPageAt(&n, -1);
    EXPECT_EQ(odd.MakePageName(), kDoc1);
}

TEST(PageList, InsertPageAtPositions) {
    struct Case {
        int position;
        int result;
        std::vector<std::string> names;
    };
    const std::string n = "new";
    // With three pages, position 3, any negative one and one past the end all append, and the
    // result is the index really used, 3, not the one asked for.
    for (const Case& c : {Case{3, 3, {"p0", "p1", "p2", "new"}}, Case{-1, 3, {"p0", "p1", "p2", "new"}},
                          Case{-5, 3, {"p0", "p1", "p2", "new"}}, Case{99, 3, {"p0", "p1", "p2", "new"}},
                          Case{0, 0, {"new", "p0", "p1", "p2"}}, Case{2, 2, {"p0", "p1", "new", "p2"}}}) {
        SCOPED_TRACE(c.position);
        CViewPageList list;
        for (std::string p : {"p0", "p1", "p2"}) list.InsertPageAt(&p, -1);
        EXPECT_EQ(list.InsertPageAt(&n, c.position), c.result);
        EXPECT_EQ(Names(list), c.names);
    }
    CViewPageList list;
    list.ResetToOnePage();
    // A null name asks for a generated one. Number 1 is held by the page already there, so the new
    // first page gets 2.
    EXPECT_EQ(list.InsertPageAt(nullptr, 0), 0);
    EXPECT_EQ(list.PageAt(0)->pageName, kDoc2);
    EXPECT_EQ(list.PageAt(0)->zoomX, 1000);
}

TEST(PageList, FindRemoveAndPageAt) {
    CViewPageList list;
    EXPECT_EQ(list.FindPageByName(""), -1);
    for (std::string p : {"Page", "other", "Page"}) list.InsertPageAt(&p, -1);
    // Of two pages with the same name the first is found. Case counts, and a mere beginning of a
    // name does not match.
    EXPECT_EQ(list.FindPageByName("Page"), 0);
    EXPECT_EQ(list.FindPageByName("page"), -1);
    EXPECT_EQ(list.FindPageByName("Pag"), -1);
    EXPECT_EQ(list.PageAt(3), nullptr);
    EXPECT_EQ(list.PageAt(-1), nullptr);
    EXPECT_FALSE(list.RemovePage(3));
    EXPECT_FALSE(list.RemovePage(-1));
    // Removing the first "Page" moves the others down, so the search now finds its twin, at index
    // 1.
    EXPECT_TRUE(list.RemovePage(0));
    EXPECT_EQ(Names(list), (std::vector<std::string>{"other", "Page"}));
    EXPECT_EQ(list.FindPageByName("Page"), 1);
}

TEST(Page, ResetPageDropsEverything) {
    CViewPage p;
    p.pageName = "x";
    p.zoomX = 50;
    p.zoomY = 70;
    p.AddObject(MakeObject({0, 0, 1, 1}));
    p.ResetPage();
    EXPECT_EQ(p.pageName, "");
    EXPECT_EQ(p.zoomX, 1000);
    EXPECT_EQ(p.zoomY, 1000);
    EXPECT_EQ(p.ObjectCount(), 0);
    EXPECT_EQ(p.ObjectAt(0), nullptr);
}

TEST(Page, GetPageExtent) {
    struct Case {
        const char* what;
        std::vector<CRect> rects;
        CRect extent;
    };
    // A right edge above 0 is widened by 400, so 110 becomes 510, while one at -100 stays.
    // Rectangles without width or height, or with their edges reversed, are left out of the union,
    // and if nothing else remains the extent is all zeros.
    for (const Case& c : {
             Case{"no objects", {}, {0, 0, 0, 0}},
             Case{"only a zero-width rectangle", {{10, 10, 10, 110}}, {0, 0, 0, 0}},
             Case{"one object", {{10, 10, 110, 110}}, {10, 10, 510, 110}},
             Case{"empty ones do not count", {{10, 10, 110, 110}, {-500, -500, -600, 900}, {0, 0, 900, 0}},
                  {10, 10, 510, 110}},
             Case{"union", {{10, 10, 110, 110}, {-20, 50, 30, 300}}, {-20, 10, 510, 300}},
             Case{"right edge not above 0", {{-300, -300, -100, -100}}, {-300, -300, -100, -100}},
         }) {
        SCOPED_TRACE(c.what);
        CViewPage p;
        for (const CRect& r : c.rects) p.AddObject(MakeObject(r));
        CRect e = p.GetPageExtent();
        EXPECT_EQ(e.left, c.extent.left);
        EXPECT_EQ(e.top, c.extent.top);
        EXPECT_EQ(e.right, c.extent.right);
        EXPECT_EQ(e.bottom, c.extent.bottom);
    }
}

TEST(Page, CollectByLayerIsAscendingAndKeepsListOrderOnTies) {
    CViewPage p;
    const std::vector<std::int32_t> layers = {2, 0, 1, 0, 2, -1, 1, 0};
    std::vector<CBaseCom*> objs;
    for (std::int32_t l : layers) {
        p.AddObject(MakeObject({0, 0, 1, 1}, l));
        objs.push_back(p.ObjectAt(p.ObjectCount() - 1));
    }
    std::vector<CBaseCom*> out = {objs[0]};  // emptied first
    p.CollectByLayer(out);
    // Indexes into objs. Layer -1 is at 5, layer 0 at 1, 3 and 7, layer 1 at 2 and 6, layer 2 at 0
    // and 4; within a layer the smaller index comes first.
    const std::vector<int> order = {5, 1, 3, 7, 2, 6, 0, 4};
    ASSERT_EQ(out.size(), order.size());
    for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(out[i], objs[order[i]]) << i;
}

// A page already in layer order is its own paint order; a layer raised afterwards puts the
// figure above the rest.
TEST(Page, ByLayerFollowsALayerChangedAfterAnOrderedPage) {
    CViewPage p;
    std::vector<CBaseCom*> objs;
    for (std::int32_t l : {0, 0, 1, 1}) {
        p.AddObject(MakeObject({0, 0, 1, 1}, l));
        objs.push_back(p.ObjectAt(p.ObjectCount() - 1));
    }
    EXPECT_EQ(p.ByLayer(), objs);
    // The layer is written straight into the object without telling the page, so ByLayer has to
    // notice the change itself and may not rely on an order found earlier.
    objs[0]->layer = 2;
    EXPECT_EQ(p.ByLayer(), (std::vector<CBaseCom*>{objs[1], objs[2], objs[3], objs[0]}));
    objs[0]->layer = 0;
    EXPECT_EQ(p.ByLayer(), objs);
}

TEST(Page, ObjectListOperations) {
    CViewPage p;
    for (int i = 0; i < 5; ++i) p.AddObject(MakeObject({i, 0, i + 1, 1}));
    std::vector<CBaseCom*> o;
    for (int i = 0; i < 5; ++i) o.push_back(p.ObjectAt(i));
    EXPECT_EQ(p.IndexOfObject(o[3]), 3);
    EXPECT_EQ(p.IndexOfObject(nullptr), -1);

    // The null entry is skipped and adds nothing to the result. The pointers in o stay valid,
    // because ownership passes to taken and the figures are not destroyed.
    std::vector<std::unique_ptr<CBaseCom>> taken = p.DetachObjects({o[3], o[1], nullptr});
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0].get(), o[1]);  // page order, not the order asked
    EXPECT_EQ(taken[1].get(), o[3]);
    EXPECT_EQ(p.ObjectCount(), 3);
    EXPECT_EQ(p.IndexOfObject(o[4]), 2);

    EXPECT_EQ(p.InsertObject(0, std::move(taken[1])), 0);
    // Four objects are on the page by now, so -1 appends at index 4. At index 0, the call before,
    // the others were shifted up.
    EXPECT_EQ(p.InsertObject(-1, std::move(taken[0])), 4);
    EXPECT_EQ(p.ObjectAt(0), o[3]);
    EXPECT_EQ(p.ObjectAt(4), o[1]);
    std::unique_ptr<CBaseCom> d = p.DetachObject(0);
    EXPECT_EQ(d.get(), o[3]);
    EXPECT_EQ(p.DetachObject(9), nullptr);
}

TEST(Page, AppendFigureRefusesKindsBeyondTheTable) {
    CViewPage p;
    // Only the upper end is refused: 110 and beyond give -1 and add nothing, while -5 further down
    // is accepted and returns its index like any other kind.
    EXPECT_EQ(p.AppendFigure(110), -1);
    EXPECT_EQ(p.AppendFigure(0x7FFFFFFF), -1);
    EXPECT_EQ(p.ObjectCount(), 0);
    EXPECT_EQ(p.AppendFigure(3), 0);
    EXPECT_EQ(p.AppendFigure(-5), 1);
}

// The documents under tests/data are the byte tables of doc_bytes.h; tpgtool is run on the
// same files by ctest. OSTRAND_WRITE_FIXTURES=1 writes them afresh.
TEST(PageFixtures, FilesHoldTheirTablesAndRoundTrip) {
    const char* dir = std::getenv("OSTRAND_TEST_DATA");
    ASSERT_NE(dir, nullptr);
    const bool write = std::getenv("OSTRAND_WRITE_FIXTURES") != nullptr;
    for (const Fixture& f : Fixtures()) {
        SCOPED_TRACE(f.file);
        const std::string path = std::string(dir) + "/" + f.file;
        if (write) {
            // The stream is a temporary, closed at the end of this statement, so the read below
            // sees the finished file. Binary mode on both sides keeps line-end bytes as they are.
            std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(f.bytes.data()),
                                                        static_cast<std::streamsize>(f.bytes.size()));
        }
        std::ifstream in(path, std::ios::binary);
        ASSERT_TRUE(in) << path;
        // The extra parentheses around the first iterator keep this from being parsed as the
        // declaration of a function.
        const Bytes onDisk((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(onDisk, f.bytes);

        CViewPageList list;
        DocumentReadResult res = ReadDocument(list, onDisk);
        EXPECT_EQ(res.complete(), f.complete);
        // Works in both directions: a complete file must be written back byte for byte, and one
        // that breaks off must not come out equal to what was read.
        EXPECT_EQ(WriteDocument(list) == onDisk, f.complete);
    }
}
