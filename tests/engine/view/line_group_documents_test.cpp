// Documents with lines of every decoration kind, polylines and nested groups: they read
// whole, paint, and write back byte for byte; on a busy page each figure paints as it does
// alone.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/objects/cmbobj.h"
#include "engine/objects/linegraph.h"
#include "engine/objects/richgraph.h"
#include "engine/objects/richline.h"
#include "engine/view/page.h"
#include "engine/view/render_page.h"
#include "engine/view/viewwnd.h"
#include "tests/engine/objects/figure_records.h"
#include "tests/engine/view/doc_bytes.h"
#include "tests/engine/view/mixed_figures.h"

namespace {

using figrec::Bytes;
using figrec::Cat;
using figrec::I32;
using figrec::Prop;
using figrec::Words;

// These words go into the records unchanged, and the mirrored group adds its mirror bits on top of
// its own. WriteDocument has to give every bit back, or the byte comparison fails.
constexpr std::int32_t kLineFlags = 0x157, kPolylineFlags = 0x17F, kGroupFlags = 0x171;

// A line record from p1 to p2 (p1 the top-left corner, so its positions are 0 and 8191),
// with its seven bytes.
Bytes LineRecord(CRect r, bool backwards, std::uint8_t placement, std::vector<std::uint8_t> seven) {
    // Only x is swapped, so a backwards line runs from the top right corner (8191, 0) to the
    // bottom left one (0, 8191).
    const std::uint16_t x1 = backwards ? 8191 : 0, x2 = backwards ? 0 : 8191;
    std::vector<std::uint16_t> adjusters = {x1, 0, x2, 8191};
    // Placement 0 adds no marked pair, 1 marks the second end, 2 the first, and 3 both, first end
    // first. For a backwards line with placement 3 the words are 0x1FFF, 0, 0, 0x1FFF, 0x5FFF, 0,
    // 0x4000, 0x1FFF.
    if (placement == 1 || placement == 3) {
        if (placement == 3) adjusters.insert(adjusters.end(), {std::uint16_t(0x4000 | x1), 0});
        adjusters.insert(adjusters.end(), {std::uint16_t(0x4000 | x2), 8191});
    } else if (placement == 2) {
        adjusters.insert(adjusters.end(), {std::uint16_t(0x4000 | x1), 0});
    }
    Bytes adj;
    for (std::uint16_t w : adjusters) adj = Cat({adj, figrec::U16(w)});
    const Bytes props = Cat({Prop(3, Words({1, x1, 0, x2, 8191})), Prop(2, adj)});
    // Callers pass six bytes and the placement becomes the seventh, so it cannot disagree with the
    // adjusters built above. The fifth byte is read back as kind2 and the sixth as kind1.
    seven.push_back(placement);
    return Cat({figrec::RectRecord({8, kLineFlags, r, 0, 0, props}), Bytes(seven.begin(), seven.end())});
}

Bytes PolylineRecord(CRect r, const std::vector<CPoint>& points, std::int32_t closed, std::int32_t refW,
                     std::int32_t refH, std::int32_t flags = kPolylineFlags, std::int32_t rotation = 0) {
    // Points are given in the refW by refH space, not in page units; the rectangle stretches them.
    // A 300 x 200 reference in a 600 x 400 rectangle doubles both directions.
    Bytes data;
    for (const CPoint& p : points) data = Cat({data, I32(p.x), I32(p.y)});
    return Cat({figrec::RectRecord({11, flags, r, 1, rotation, Prop(5, data)}), I32(closed), I32(refW), I32(refH)});
}

Bytes GroupRecord(CRect r, std::int32_t refW, std::int32_t refH, const std::vector<std::pair<int, Bytes>>& members,
                  std::int32_t flags = kGroupFlags, std::int32_t rotation = 0) {
    // The last number is the index of the last member rather than a count: two members give 1 and
    // an empty group gives -1.
    std::vector<Bytes> parts = {figrec::RectRecord({10, flags, r, 0, rotation}), I32(refW), I32(refH),
                                I32(static_cast<std::int32_t>(members.size()) - 1)};
    // Each member is preceded by its type code, which must be the one its record was built with,
    // since the reader picks the class before it reads the record.
    for (const auto& [code, record] : members) parts.push_back(Cat({I32(code), record}));
    return Cat(parts);
}

// Page 1: twelve lines, kind k at the second end and 11 - k at the first, every step and
// placement. Page 2: polylines and groups, nested, stretched, mirrored and turned.
Bytes LinesAndGroupsDocument() {
    std::vector<Bytes> lines;
    for (int k = 0; k < 12; ++k) {
        // Two columns of six. For k = 7 this is column 1, row 1, so the rectangle is {1150, 360,
        // 1850, 460}, and the seven bytes come to 2, 3, 3, 1, 7, 4, 3.
        const int column = k / 6, row = k % 6;
        const CRect r{150 + 1000 * column, 120 + 240 * row, 850 + 1000 * column, 220 + 240 * row};
        const auto step = [](int v) { return std::uint8_t(v % 3 + 1); };
        lines.push_back(LineRecord(r, k % 2 == 1, std::uint8_t(k % 4),
                                   {step(k), step(k + 1), step(k / 3), step(k + 2), std::uint8_t(k),
                                    std::uint8_t(11 - k)}));
    }
    const Bytes zigzag = PolylineRecord({100, 100, 700, 400}, {{0, 0}, {200, 300}, {400, 0}, {600, 300}}, 0, 600, 300);
    const Bytes triangle =
        PolylineRecord({800, 100, 1400, 500}, {{0, 0}, {300, 200}, {0, 200}}, 1, 300, 200);  // stretched twice
    // Member rectangles are in the reference space of the group that holds them, so these start
    // near 0 whatever the group's place on the page.
    const Bytes memberRect = figrec::RectRecord({2, 0x3F, {0, 0, 200, 100}, 2});
    const Bytes memberLine = LineRecord({0, 150, 300, 250}, false, 0, {1, 1, 1, 1, 1, 10});
    const Bytes memberPolyline = PolylineRecord({50, 0, 250, 200}, {{0, 0}, {200, 200}, {0, 200}}, 1, 200, 200);
    const Bytes inner = GroupRecord({0, 300, 300, 500}, 300, 200, {{8, memberLine}, {11, memberPolyline}});
    // Width grows by 600 / 300 = 2 but height by 600 / 500 = 1.2, so the inner group, at 300 to
    // 500 down, lands at 1060 to 1300 on the page.
    const Bytes nested =
        GroupRecord({100, 700, 700, 1300}, 300, 500, {{2, memberRect}, {10, inner}});  // twice as wide
    // The angle is in tenths of a degree, so 450 is 45 degrees. The zigzag is the same record that
    // stands alone on the page; as a member it reaches to 700, past the reference width of 600.
    const Bytes mirrored = GroupRecord({900, 700, 1500, 1200}, 600, 500,
                                       {{11, zigzag}, {8, LineRecord({0, 0, 600, 100}, true, 3, {2, 2, 2, 2, 7, 4})}},
                                       kGroupFlags | OF_MIRROR_H | OF_MIRROR_V, 450);
    // The names are GBK bytes, two for each character, written as escapes so that the encoding of
    // the source does not change them.
    const std::string name1 = "\xCF\xDF\xCC\xF5", name2 = "\xD7\xE9\xBA\xCF";  // 线条, 组合
    return docbytes::List({docbytes::Page(name1, lines),
                           docbytes::Page(name2, {zigzag, triangle, nested, mirrored,
                                                  GroupRecord({1600, 100, 1700, 200}, NO_REF_SIZE, NO_REF_SIZE, {})})});
}

// Gives no bytes when the variable is unset or the file cannot be opened, so the caller's
// comparison fails instead of the read.
Bytes ReadData(const std::string& name) {
    const char* dir = std::getenv("OSTRAND_TEST_DATA");
    if (!dir) return {};
    std::ifstream in(std::string(dir) + "/" + name, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The area is clipped first because pixel() needs coordinates inside the image; an area wholly
// outside counts 0. Light colours do not count here: yellow has a grey value of 215.
int DarkPixels(const QImage& image, QRect area) {
    int dark = 0;
    area = area.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(image.pixel(x, y)) < 128) ++dark;
    return dark;
}

// Unlike DarkPixels this counts every colour but pure white; the mask drops the alpha byte.
int InkedPixels(const QImage& image, QRect area) {
    int inked = 0;
    area = area.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) ++inked;
    return inked;
}

// Logical units of a page at 100 % to the pixels of its rendering.
int Px(int units) { return units * 96 / 254; }
// Both corners belong to the rectangle. {100, 100, 700, 400} without a margin covers columns 37 to
// 264 and rows 37 to 151.
QRect PxRect(const CRect& r, int margin = 0) {
    return QRect(QPoint(Px(r.left) - margin, Px(r.top) - margin), QPoint(Px(r.right) + margin, Px(r.bottom) + margin));
}

TEST(LineGroupDocuments, TheFixtureReadsWholePaintsAndWritesBackByteForByte) {
    const Bytes doc = LinesAndGroupsDocument();
    // tpgtool is run on the same file by ctest; OSTRAND_WRITE_FIXTURES=1 writes it afresh.
    if (std::getenv("OSTRAND_WRITE_FIXTURES")) {
        const std::string path = std::string(std::getenv("OSTRAND_TEST_DATA")) + "/lines-groups.tpg";
        // The stream is a temporary that closes at the end of this statement, so the read below
        // finds the whole file.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(doc.data()),
                                                    static_cast<std::streamsize>(doc.size()));
    }
    EXPECT_EQ(ReadData("lines-groups.tpg"), doc);

    CViewPageList list;
    const DocumentReadResult read = ReadDocument(list, doc);
    ASSERT_TRUE(read.complete());
    // Reading must stop exactly at the end, with no bytes left over.
    EXPECT_EQ(read.endPosition, doc.size());
    ASSERT_EQ(list.Count(), 2);
    ASSERT_EQ(list.PageAt(0)->ObjectCount(), 12);
    for (int k = 0; k < 12; ++k) {
        auto* line = dynamic_cast<CRichLine*>(list.PageAt(0)->ObjectAt(k));
        ASSERT_TRUE(line) << k;
        EXPECT_EQ(line->kind2, k);
        EXPECT_EQ(line->kind1, 11 - k);
        EXPECT_TRUE(line->GetEndPoints({0, 0}));
    }
    CViewPage* second = list.PageAt(1);
    ASSERT_EQ(second->ObjectCount(), 5);
    EXPECT_EQ(dynamic_cast<CLineGraph*>(second->ObjectAt(0))->Points().size(), 4u);
    auto* nested = dynamic_cast<CCmbObj*>(second->ObjectAt(2));
    ASSERT_TRUE(nested);
    ASSERT_EQ(nested->Children().size(), 2u);
    auto* inner = dynamic_cast<CCmbObj*>(nested->Children()[1].get());
    ASSERT_TRUE(inner);
    EXPECT_EQ(inner->Children()[0]->TypeCode(), 8);
    EXPECT_EQ(inner->Children()[1]->TypeCode(), 11);
    EXPECT_EQ(WriteDocument(list), doc);

    // Every line shows at its middle; the second page shows its figures.
    const PageRenderResult lines = RenderDocumentPage(doc, PageRenderRequest{0, std::nullopt, QSize(800, 600)});
    ASSERT_FALSE(lines.image.isNull()) << lines.error.toStdString();
    for (int k = 0; k < 12; ++k) {
        const CRect r = list.PageAt(0)->ObjectAt(k)->rect;
        // A line in either direction crosses the centre of its rectangle. For k = 0 that is pixel
        // (188, 64), and the 5 x 5 square around it allows for rounding.
        const QPoint mid((Px(r.left) + Px(r.right)) / 2, (Px(r.top) + Px(r.bottom)) / 2);
        EXPECT_GT(DarkPixels(lines.image, QRect(mid - QPoint(2, 2), QSize(5, 5))), 0) << k;
    }
    const PageRenderResult groups = RenderDocumentPage(doc, PageRenderRequest{1, std::nullopt, QSize(800, 600)});
    ASSERT_FALSE(groups.image.isNull());
    // The fifth figure is the empty group, which has no members to paint, so the loop stops before
    // it.
    for (int i = 0; i < 4; ++i) EXPECT_GT(InkedPixels(groups.image, PxRect(second->ObjectAt(i)->rect)), 20) << i;
}

// ---------------------------------------------------------------- a busy page

using mixedfig::BusyFigures;
using mixedfig::Polyline;

Bytes DocumentOf(std::vector<std::unique_ptr<CBaseCom>> figures) {
    CViewPageList list;
    CViewPage* page = list.ResetToOnePage();
    for (auto& f : figures) page->AddObject(std::move(f));
    return WriteDocument(list);
}

TEST(LineGroupDocuments, OnABusyPageEveryFigurePaintsAsItDoesAlone) {
    std::vector<std::unique_ptr<CBaseCom>> figures = BusyFigures();
    std::vector<CRect> bounds;
    // Bounds and count are taken before the figures are moved into the document below. Each bound
    // starts as the plain rectangle, for the message to change if the figure paints elsewhere.
    for (auto& f : figures) {
        CRect b = f->rect;
        f->OnMessage(OM_GETBOUNDS, &b, nullptr);
        bounds.push_back(b);
    }
    const int count = static_cast<int>(figures.size());
    const Bytes busy = DocumentOf(std::move(figures));
    const PageRenderRequest request{0, std::nullopt, QSize(800, 600)};
    const PageRenderResult all = RenderDocumentPage(busy, request);
    ASSERT_FALSE(all.image.isNull());
    ASSERT_TRUE(all.read.complete());
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        std::vector<std::unique_ptr<CBaseCom>> one;
        // The first set is gone, so a new one is built and one figure taken from it. This relies
        // on BusyFigures giving the same figures in the same order on each call.
        one.push_back(std::move(BusyFigures()[static_cast<std::size_t>(i)]));
        const PageRenderResult alone = RenderDocumentPage(DocumentOf(std::move(one)), request);
        const QRect area = PxRect(bounds[static_cast<std::size_t>(i)], 3).intersected(all.image.rect());
        // This holds only while no neighbour paints within a figure's bounds plus 3 pixels, so
        // figures added to the busy page need that much room.
        EXPECT_EQ(all.image.copy(area), alone.image.copy(area));
        // Without this, two blank areas would pass as equal.
        EXPECT_GT(InkedPixels(alone.image, area), 20);
    }
}

TEST(LineGroupDocuments, APolylineShowsThePageBackgroundInsideIt) {
    std::vector<std::unique_ptr<CBaseCom>> figures;
    // The reference equals the rectangle's size, so the corners lie at (100, 100), (900, 100) and
    // (100, 700) on the page.
    figures.push_back(Polyline({100, 100, 900, 700}, {{0, 0}, {800, 0}, {0, 600}}, 1, 0x000000));
    const Bytes doc = DocumentOf(std::move(figures));
    CViewWnd view;
    view.Create(nullptr, 1, QRect(0, 0, 400, 300));
    view.SetScrollBars(false);
    // Colours here keep red in the low byte, while QImage pixels keep it in the third, so 0x00FFFF
    // is read back as 0xFFFF00.
    view.SetBackColor(0x00FFFF);  // yellow
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.show();
    ASSERT_TRUE(view.LoadPages(doc).complete());
    view.SelectPage(0);
    // Lets the events queued by showing and loading run before the view is painted.
    QCoreApplication::processEvents();
    const QImage image = view.RenderClientArea();
    // From the right-angled corner the point is 150 along and 150 down: 150 / 800 + 150 / 600 =
    // 0.44, below 1 and so inside. The next point gives 700 / 800 + 500 / 600 = 1.71, outside.
    EXPECT_EQ(image.pixel(Px(250), Px(250)) & 0xFFFFFF, 0xFFFF00u);  // inside the triangle
    EXPECT_EQ(image.pixel(Px(800), Px(600)) & 0xFFFFFF, 0xFFFF00u);  // outside it
}

}  // namespace
