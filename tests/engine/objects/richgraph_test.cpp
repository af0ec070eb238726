/*
 * Exercises CRichGraph from its drawing program outwards: how programs are taken or refused, how a
 * figure is written to bytes and read back, where it is hit, how its text boxes are found and
 * edited, and what it draws. Figures come from a predefined kind or, with -1, from a program of
 * 16-bit words that a test builds itself. Coordinates in a program run up to 8191 and are scaled
 * to the figure's rectangle, so many tests pick a rectangle that makes the expected numbers easy
 * to work out. Small fake views stand in for the window, and scripted prompts answer the text
 * dialog, so a callback must be registered before the message that opens it.
 */
#include "tests/engine/objects/figure_fixture.h"
#include "engine/objects/richgraph.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPlainTextEdit>
#include <string>
#include <vector>

#include "engine/dialogs/textbox_dialog.h"
#include "engine/drawing/geometry.h"
#include "engine/objects/datamanager.h"
#include "engine/objects/object_view.h"
#include "engine/view/page.h"
#include "platform/archive.h"
#include "platform/gbk.h"
#include "platform/ui/scripted_prompts.h"

namespace {

using namespace std::string_literals;

// Kinds are indexes into the predefined figure table. The highest used is 109, so 110 serves below
// as the first index that must be refused.
constexpr int kSimpleTextBox = 0;  // 简单文本框
constexpr int kRectangle = 2;      // 矩形
constexpr int kRoundRect = 6;      // 圆角矩形
constexpr int kEllipse = 10;       // 椭圆
constexpr int kDecision = 30;      // 决策
constexpr int kDiagonal = 77;      // 斜线
constexpr int kLastFigure = 109;   // 右下箭头竖折线

// A view whose logical units are its client pixels, placed at (300, 200) on the screen.
class FakeView : public IObjectView {
public:
    // Keeps the last cursor asked for. The optional stays empty until a cursor is set, so a test
    // can tell "never set" from any real cursor.
    void SetViewCursor(ViewCursor c) override { cursor = c; }
    void LPtoDP(CPoint*, int) const override {}
    void DPtoLP(CPoint*, int) const override {}
    CSize LPtoDP(CSize s) const override { return s; }
    CSize DPtoLP(CSize s) const override { return s; }
    void InvalidateLogical(const CRect*) override { ++invalidations; }
    // The fixed offset lets dialog positions be checked exactly: client point (0, 200) must come
    // out as (300, 400).
    CPoint ClientToScreen(CPoint p) const override { return {p.x + 300, p.y + 200}; }
    void UpdateScrollRanges() override { ++rangeUpdates; }

    std::optional<ViewCursor> cursor;
    int invalidations = 0;
    int rangeUpdates = 0;
};

// Client pixels are twice the logical units, and the page is scrolled by (50, 30) units.
class ZoomedView : public FakeView {
public:
    // The scroll offset comes off before the zoom is applied: page point (250, 230) gives ((250 -
    // 50) * 2, (230 - 30) * 2) = (400, 400).
    void LPtoDP(CPoint* p, int n) const override {
        for (int i = 0; i < n; ++i) p[i] = {(p[i].x - 50) * 2, (p[i].y - 30) * 2};
    }
    void DPtoLP(CPoint* p, int n) const override {
        // Inverse of LPtoDP, in the opposite order. Integer halving drops the odd pixel, so client
        // x 370 and 371 both give 235.
        for (int i = 0; i < n; ++i) p[i] = {p[i].x / 2 + 50, p[i].y / 2 + 30};
    }
    // Sizes are only scaled. The scroll offset must stay out of them, since a width is the same
    // wherever the page is scrolled to.
    CSize LPtoDP(CSize s) const override { return {s.cx * 2, s.cy * 2}; }
    CSize DPtoLP(CSize s) const override { return {s.cx / 2, s.cy / 2}; }
};

// Stores each word low byte first, the order programs have in memory and in records: 8191 (0x1FFF)
// becomes FF 1F.
std::vector<std::uint8_t> Words(std::initializer_list<std::uint16_t> words) {
    std::vector<std::uint8_t> out;
    for (std::uint16_t w : words) {
        out.push_back(static_cast<std::uint8_t>(w));
        out.push_back(static_cast<std::uint8_t>(w >> 8));
    }
    return out;
}

// Copies the property out, so the result stays valid when the figure is changed afterwards. A null
// pointer and a length of 0 both give an empty vector; tests that expect "no copy" rely on that.
std::vector<std::uint8_t> Property(const CBaseCom& o, int key) {
    std::uint16_t n = 0;
    const std::uint8_t* p = o.GetProperty(key, &n);
    return p ? std::vector<std::uint8_t>(p, p + n) : std::vector<std::uint8_t>();
}

// Built from a byte range, not a C string, because a text record holds zero bytes between its
// entries.
std::string Texts(const CBaseCom& o) {
    const std::vector<std::uint8_t> t = Property(o, PROPKEY_TEXTS);
    return std::string(t.begin(), t.end());
}

// A record is a run of entries, each a tag byte, the text and a zero, with one more zero after the
// last. Callers write "\x01" "ab" as two literals because a hex escape would otherwise swallow the
// letters a and b as digits, and they need the s suffix to keep the embedded zeros. The length
// passes through 16 bits, so a record must stay below 65536 bytes.
void SetTexts(CBaseCom& o, const std::string& record) {
    ASSERT_TRUE(o.SetProperty(PROPKEY_TEXTS, record.data(), static_cast<std::uint16_t>(record.size())));
}

plat::Bytes Record(CBaseCom& o) { return figuretest::Write(o); }
using figuretest::Read;

// Overwrites four existing bytes, low byte first, and never grows the buffer, so at + 3 must lie
// inside it. The cast to unsigned makes the shifts well defined for negatives: -2 is stored as FE
// FF FF FF.
void PutI32(plat::Bytes& b, std::size_t at, std::int32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i));
}

// ---------------------------------------------------------------- programs

TEST(RichGraph, SetProgramKeepsValidBytesAndReplacesInvalidOnes) {
    // The round rectangle is used because it has adjusters. Copying them in first gives SetProgram
    // something to drop, which the checks after it depend on.
    CRichGraph g(kRoundRect);
    g.EnsureOwnProgram();
    ASSERT_FALSE(Property(g, PROPKEY_ADJUSTERS).empty());

    const std::vector<std::uint8_t> line = Words({DA_LINE, 0, 0, 8191, 8191, DA_NONE});
    EXPECT_EQ(g.SetProgram(line.data(), line.size()), 1);
    EXPECT_EQ(g.PredefinedIndex, CUSTOM_FIGURE_INDEX);
    EXPECT_TRUE(Property(g, PROPKEY_ADJUSTERS).empty());
    const auto p = g.GetProgram();
    EXPECT_EQ(std::vector<std::uint8_t>(p.begin(), p.end()), line);

    // Three bytes are not a whole number of words. SetProgram returns 0, yet the figure does
    // change: its program is now the empty one, a single zero word. A null pointer with length 0
    // ends the same way.
    const std::uint8_t three[3] = {1, 0, 0};
    EXPECT_EQ(g.SetProgram(three, 3), 0);
    EXPECT_EQ(Property(g, PROPKEY_PROGRAM), (std::vector<std::uint8_t>{0, 0}));
    EXPECT_EQ(g.SetProgram(nullptr, 0), 0);
    EXPECT_EQ(g.GetProgram().size(), 2u);
}

TEST(RichGraph, SetProgramRefusesWhatNoPropertyRecordHolds) {
    // Too long is treated differently from invalid. Both return 0, but here the kind, the program
    // and the adjusters must all stay as they were, so each is saved for comparison.
    CRichGraph g(kRoundRect);
    g.EnsureOwnProgram();
    const std::vector<std::uint8_t> program = Property(g, PROPKEY_PROGRAM);
    const std::vector<std::uint8_t> adjusters = Property(g, PROPKEY_ADJUSTERS);
    // Zero words are all 无动作 actions: valid, but one byte pair too long.
    for (std::size_t length : {std::size_t{0xFFFE}, std::size_t{0x10000}, std::size_t{0x20000}}) {
        // 0x10000 and 0x20000 both turn into 0 when cut to 16 bits, so they would slip through a
        // length check made after narrowing.
        SCOPED_TRACE(length);
        const std::vector<std::uint8_t> big(length, 0);
        EXPECT_EQ(g.SetProgram(big.data(), big.size()), 0);
        EXPECT_EQ(g.PredefinedIndex, kRoundRect);
        EXPECT_EQ(Property(g, PROPKEY_PROGRAM), program);
        EXPECT_EQ(Property(g, PROPKEY_ADJUSTERS), adjusters);
    }
    // The largest record still fits.
    const std::vector<std::uint8_t> largest(0xFFFC, 0);
    EXPECT_EQ(g.SetProgram(largest.data(), largest.size()), 1);
    EXPECT_EQ(g.GetProgram().size(), 0xFFFCu);
}

TEST(RichGraph, PredefinedFiguresDrawFromTheTableUntilTheyNeedACopy) {
    RegisterFigureClasses();
    CRichGraph rectangle(kRectangle);
    EXPECT_TRUE(Property(rectangle, PROPKEY_PROGRAM).empty());
    rectangle.EnsureOwnProgram();  // no adjusters: nothing to copy
    EXPECT_TRUE(Property(rectangle, PROPKEY_PROGRAM).empty());
    const PredefinedFigure* pf = GetPredefinedFigure(kRectangle);
    // Without the closing 无动作.
    EXPECT_EQ(rectangle.GetProgram().size(), static_cast<std::size_t>(pf->programWords - 1) * 2);
    // RunProgram includes the closing word that GetProgram leaves off. A table entry of 12 words
    // would give 22 bytes from GetProgram and 24 from RunProgram.
    EXPECT_EQ(rectangle.RunProgram().size(), static_cast<std::size_t>(pf->programWords) * 2);
    EXPECT_STREQ(GetTypeName(rectangle), pf->name);

    CRichGraph round(kRoundRect);
    // This kind has adjusters, so a private copy is made. It takes the whole program with its
    // closing word, and the adjusters start from the table's defaults.
    round.EnsureOwnProgram();
    const PredefinedFigure* rr = GetPredefinedFigure(kRoundRect);
    EXPECT_EQ(Property(round, PROPKEY_PROGRAM).size(), static_cast<std::size_t>(rr->programWords) * 2);
    const std::vector<std::uint8_t> adjusters = Property(round, PROPKEY_ADJUSTERS);
    ASSERT_EQ(adjusters.size(), static_cast<std::size_t>(rr->adjusterWords) * 2);
    EXPECT_EQ(ReadWordLE(adjusters.data()), rr->adjusterDefaults[0]);

    // Becoming another kind drops the copies but keeps the texts.
    SetTexts(round, "\x01" "hi\0\0"s);
    EXPECT_EQ(round.SetPredefined(kEllipse, nullptr, 0), 1);
    EXPECT_TRUE(Property(round, PROPKEY_PROGRAM).empty());
    EXPECT_TRUE(Property(round, PROPKEY_ADJUSTERS).empty());
    EXPECT_EQ(Texts(round), "\x01" "hi\0\0"s);
    // A refused index returns 0 and leaves the figure as the ellipse it already was.
    EXPECT_EQ(round.SetPredefined(110, nullptr, 0), 0);
    EXPECT_EQ(round.PredefinedIndex, kEllipse);

    CRichGraph custom(-1);
    // The type name comes back in GBK bytes, so the literal is converted before the comparison.
    EXPECT_STREQ(GetTypeName(custom), plat::Gbk("自定义图形").c_str());
}

TEST(RichGraph, ConstructionFlagsFollowTheKind) {
    const CRichGraph line(kDiagonal);
    EXPECT_EQ(line.flags & OF_FILL, 0);
    // Holds as soon as either of the two bits is set.
    EXPECT_NE(line.flags & (OF_ROTATE | OF_FLIP), 0);
    const CRichGraph box(kSimpleTextBox);
    EXPECT_NE(box.flags & OF_TEXT, 0);
    EXPECT_NE(box.flags & OF_FILL, 0);
    const CRichGraph curve(1);  // 曲线
    EXPECT_EQ(curve.fillKind, FILL_NONE);
    // An index outside the table does not fail in the constructor. The figure becomes custom and
    // starts with the empty program of one zero word.
    const CRichGraph beyond(500);
    EXPECT_EQ(beyond.PredefinedIndex, CUSTOM_FIGURE_INDEX);
    EXPECT_EQ(beyond.GetProgram().size(), 2u);
}

TEST(RichGraph, CreationDragGivesAdjustersAndTheSmallestSize) {
    CRichGraph g(kRoundRect);
    CPoint start{100, 200};
    // The start must be sent first: the drag message carries only the mouse message and {3, 4},
    // and the rectangle is built from the point remembered here.
    g.OnMessage(OM_CREATEBEGIN, &start, nullptr);
    CreateDragMessage msg{WM_LBUTTONUP, {3, 4}};
    MetafileSlot outline;
    EXPECT_EQ(g.OnMessage(OM_CREATEDRAG, &msg, &outline), 0);
    // An extent of 3 by 4 is too small and is raised to 15 by 15 from the start point: 100 + 15 =
    // 115 and 200 + 15 = 215.
    EXPECT_EQ(g.rect, (CRect{100, 200, 115, 215}));
    EXPECT_FALSE(Property(g, PROPKEY_ADJUSTERS).empty());
    ASSERT_TRUE(outline);
    EXPECT_FALSE(outline->IsEmpty());
}

// ---------------------------------------------------------------- records

TEST(RichGraph, RecordsRoundTripByteForByte) {
    struct Case {
        const char* name;
        int kind;
        bool ownCopy;
    };
    const Case cases[] = {
        {"custom", -1, false},         {"simple text box", kSimpleTextBox, false},
        {"ellipse", kEllipse, false},  {"round rect with copies", kRoundRect, true},
        {"decision", kDecision, false}, {"last figure", kLastFigure, true},
    };
    // An open path followed by one text box. The first four words after DA_TEXTBOX are the box's
    // edges, and the last is the tag that its text entry starts with, here 1.
    const std::vector<std::uint8_t> program =
        Words({DA_MOVETO, 0, 0, DA_LINETO, 8191, 0, DA_LINETO, 0, 8191, DA_TEXTBOX, 0, 0, 8191, 8191, 0, 0, 1, 0, 1,
               DA_NONE});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRichGraph g(c.kind);
        if (c.kind < 0) {
            ASSERT_EQ(g.SetProgram(program.data(), program.size()), 1);
        }
        // With own copies the program and adjusters live in the figure itself, so the record has
        // to carry them as well as the index.
        if (c.ownCopy) g.EnsureOwnProgram();
        // Several fields are set by hand so that one dropped or misplaced in the record shows up
        // as a difference.
        g.rect = {10, 20, 510, 320};
        g.rotation = 450;
        g.flags |= OF_MIRROR_H;
        g.lineColor = 0x123456;
        g.hAlign = 3;
        SetTexts(g, "\x01" "ab\0\x02" "x\0\0"s);
        const plat::Bytes first = Record(g);

        std::unique_ptr<CBaseCom> back = Read(first);
        ASSERT_TRUE(back);
        // Checked with ASSERT because the static_cast after it is only valid for this class.
        ASSERT_EQ(back->GetRuntimeClass(), &CRichGraph::classRecord);
        auto& r = static_cast<CRichGraph&>(*back);
        EXPECT_EQ(r.PredefinedIndex, g.PredefinedIndex);
        EXPECT_EQ(r.rect, g.rect);
        EXPECT_EQ(Texts(r), Texts(g));
        EXPECT_EQ(Property(r, PROPKEY_ADJUSTERS), Property(g, PROPKEY_ADJUSTERS));
        const auto a = r.GetProgram();
        const auto b = g.GetProgram();
        EXPECT_EQ(std::vector<std::uint8_t>(a.begin(), a.end()), std::vector<std::uint8_t>(b.begin(), b.end()));
        // Writing the copy again covers the fields not compared one by one, such as rotation,
        // lineColor and hAlign: if reading changed any of them, the bytes would differ.
        EXPECT_EQ(Record(r), first);
    }
}

TEST(RichGraph, CustomRecordEndsWithItsProgram) {
    CRichGraph g(-1);
    const std::vector<std::uint8_t> program = Words({DA_LINE, 0, 0, 8191, 8191});
    ASSERT_EQ(g.SetProgram(program.data(), program.size()), 1);
    const plat::Bytes rec = Record(g);
    // The program is 5 words, 10 bytes, and two 32-bit numbers stand before it, so a record
    // shorter than 18 bytes would make the offsets below run off its start.
    ASSERT_GE(rec.size(), 18u);
    const std::size_t tail = rec.size() - program.size();
    EXPECT_EQ(std::vector<std::uint8_t>(rec.begin() + tail, rec.end()), program);
    // The eight bytes before the program are the kind, -1 for custom, and then the program's
    // length in bytes.
    plat::ByteReader r(rec.data() + tail - 8, 8);
    EXPECT_EQ(r.i32(), -1);
    EXPECT_EQ(r.i32(), static_cast<std::int32_t>(program.size()));

    CRichGraph p(kEllipse);
    const plat::Bytes pre = Record(p);
    // A predefined figure has no length and no program after its index, so the index is the last
    // thing in the record.
    plat::ByteReader last(pre.data() + pre.size() - 4, 4);
    EXPECT_EQ(last.i32(), kEllipse);
}

TEST(RichGraph, StoredInvalidProgramsBecomeTheEmptyProgram) {
    CRichGraph g(-1);
    const std::vector<std::uint8_t> program = Words({DA_LINE, 0, 0, 8191, 8191});
    ASSERT_EQ(g.SetProgram(program.data(), program.size()), 1);
    plat::Bytes rec = Record(g);
    // The program is the tail of the record, so its first byte, the low half of the first action
    // word, sits this far in.
    const std::size_t codeAt = rec.size() - program.size();
    rec[codeAt] = 200;  // an unknown action code
    std::unique_ptr<CBaseCom> back = Read(rec);
    // Reading still succeeds. An invalid program costs the figure its drawing, not the whole
    // object.
    ASSERT_TRUE(back);
    EXPECT_EQ(static_cast<CRichGraph&>(*back).GetProgram().size(), 2u);

    // A length of 0 reads as the empty program, and nothing follows it.
    plat::Bytes zero(rec.begin(), rec.begin() + static_cast<std::ptrdiff_t>(codeAt));
    PutI32(zero, zero.size() - 4, 0);
    back = Read(zero);
    ASSERT_TRUE(back);
    EXPECT_EQ(static_cast<CRichGraph&>(*back).GetProgram().size(), 2u);
}

// A stored program longer than a property record is read past, not refused: the figure
// stays custom without a program, and what follows it in the stream still reads.
TEST(RichGraph, AStoredProgramTooLongForARecordIsSkipped) {
    CRichGraph custom(-1);
    const std::vector<std::uint8_t> program = Words({DA_LINE, 0, 0, 8191, 8191, DA_NONE});
    ASSERT_EQ(custom.SetProgram(program.data(), program.size()), 1);
    SetTexts(custom, "\x01" "ab\0\0"s);
    const plat::Bytes good = Record(custom);
    const std::size_t lengthAt = good.size() - program.size() - 4;
    // 0xFFFD is one past 0xFFFC, the largest program that SetProgram accepts. The odd lengths also
    // show that skipping goes by bytes, not by whole words.
    for (std::int32_t length : {0xFFFD, 0x10000, 0x12345}) {
        SCOPED_TRACE(length);
        plat::Bytes big(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(lengthAt));
        plat::ByteWriter w;
        w.i32(length);
        big.insert(big.end(), w.data().begin(), w.data().end());
        // All the announced bytes are really there, so the record is complete. That separates this
        // case from the cut-short one in the malformed records, which must fail.
        big.resize(big.size() + static_cast<std::size_t>(length), 0);
        const std::size_t recordSize = big.size();
        const plat::Bytes next = Record(custom);
        // A second record follows directly. If the skip were one byte off, this one would start at
        // the wrong place and not read back.
        big.insert(big.end(), next.begin(), next.end());

        std::size_t consumed = 0;
        std::unique_ptr<CBaseCom> back = Read(big, &consumed);
        ASSERT_TRUE(back);
        EXPECT_EQ(consumed, recordSize);
        auto& g = static_cast<CRichGraph&>(*back);
        EXPECT_EQ(g.PredefinedIndex, CUSTOM_FIGURE_INDEX);
        // No program at all, 0 bytes. This differs from the empty program of 2 bytes that an
        // invalid one turns into.
        EXPECT_TRUE(g.GetProgram().empty());
        EXPECT_TRUE(Property(g, PROPKEY_ADJUSTERS).empty());
        EXPECT_EQ(Texts(g), "\x01" "ab\0\0"s);
        // Written back with no program.
        const plat::Bytes again = Record(g);
        // The written record ends with kind -1 and length 0. Since a length of 0 reads as the
        // empty program, a further trip would give a 2-byte program instead of none.
        plat::ByteReader tail(again.data() + again.size() - 8, 8);
        EXPECT_EQ(tail.i32(), CUSTOM_FIGURE_INDEX);
        EXPECT_EQ(tail.i32(), 0);
        // The record behind it.
        std::size_t nextConsumed = 0;
        const plat::Bytes rest(big.begin() + static_cast<std::ptrdiff_t>(consumed), big.end());
        std::unique_ptr<CBaseCom> second = Read(rest, &nextConsumed);
        ASSERT_TRUE(second);
        EXPECT_EQ(nextConsumed, next.size());
    }
}

TEST(RichGraph, MalformedRecordsFailWithoutLeaks) {
    CRichGraph custom(-1);
    const std::vector<std::uint8_t> program = Words({DA_LINE, 0, 0, 8191, 8191, DA_NONE});
    ASSERT_EQ(custom.SetProgram(program.data(), program.size()), 1);
    SetTexts(custom, "\x01" "ab\0\0"s);
    const plat::Bytes good = Record(custom);
    // Counted from the end of the record: program, then four bytes of length, then four bytes of
    // index.
    const std::size_t lengthAt = good.size() - program.size() - 4;
    const std::size_t indexAt = lengthAt - 4;

    CRichGraph predefined(kRoundRect);
    predefined.EnsureOwnProgram();
    const plat::Bytes goodPre = Record(predefined);

    struct Case {
        const char* name;
        plat::Bytes bytes;
    };
    std::vector<Case> cases;
    // Takes the bytes by value, so every case starts from an unchanged good record and has just
    // one thing altered.
    auto patched = [](plat::Bytes b, std::size_t at, std::int32_t v) {
        PutI32(b, at, v);
        return b;
    };
    // Announces 13 bytes where 12 follow, the smallest possible overrun.
    cases.push_back({"length one past the bytes", patched(good, lengthAt, static_cast<std::int32_t>(program.size() + 1))});
    cases.push_back({"length far past the bytes", patched(good, lengthAt, 0x7FFFFFFF)});
    {
        // More than a property record holds, and not all of it there.
        plat::Bytes big = patched(good, lengthAt, 0x10000);
        // The length says 0x10000 but only 0xFFFF bytes follow. Even a program that would merely
        // be skipped has to be present in full.
        big.resize(lengthAt + 4 + 0xFFFF, 0);
        cases.push_back({"long program cut short", big});
    }
    // -1 means custom, so -2 is the first index below the valid range, as 110 is the first above
    // it.
    cases.push_back({"index -2", patched(good, indexAt, -2)});
    cases.push_back({"index 110", patched(goodPre, goodPre.size() - 4, 110)});
    cases.push_back({"index far out", patched(goodPre, goodPre.size() - 4, 0x7FFFFFFF)});
    // Leaves two of the index's four bytes.
    cases.push_back({"cut before the index", plat::Bytes(goodPre.begin(), goodPre.end() - 2)});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Counts are compared with those taken just before, not with zero, because the two source
        // figures are still alive. A failed read must release both the half-built object and the
        // data handles it had already filled.
        const std::size_t objects = CBaseCom::LiveObjectCount();
        const std::size_t handles = DataManager().LiveHandleCount();
        EXPECT_FALSE(Read(c.bytes));
        EXPECT_EQ(CBaseCom::LiveObjectCount(), objects);
        EXPECT_EQ(DataManager().LiveHandleCount(), handles);
    }
}

// ---------------------------------------------------------------- hit testing

TEST(RichGraph, EllipseIsHitInsideItsOutlineOnly) {
    CRichGraph g(kEllipse);
    g.rect = {0, 0, 200, 200};
    const CRect on{0, 0, 200, 200};
    // Hit testing must work with no view at all, so the same points are tried both ways. The loop
    // body owns the FakeView and deletes it at its end; for the null entry the delete does
    // nothing.
    for (IObjectView* view : {static_cast<IObjectView*>(nullptr), static_cast<IObjectView*>(new FakeView)}) {
        SCOPED_TRACE(view ? "with a view" : "without a view");
        // The circle has centre (100, 100) and radius 100. Point (180, 100) is 80 away and inside;
        // (12, 12) is about 124 away and outside, although it lies within the rectangle.
        EXPECT_EQ(g.HitTest(view, on, on, {100, 100}, nullptr, nullptr), HIT_BODY);
        EXPECT_EQ(g.HitTest(view, on, on, {180, 100}, nullptr, nullptr), HIT_BODY);
        EXPECT_EQ(g.HitTest(view, on, on, {12, 12}, nullptr, nullptr), HIT_NONE);
        EXPECT_EQ(g.HitTest(view, on, on, {190, 185}, nullptr, nullptr), HIT_NONE);
        delete view;
    }

    // An open line is not narrowed to an outline.
    CRichGraph line(kDiagonal);
    line.rect = on;
    EXPECT_EQ(line.HitTest(nullptr, on, on, {180, 20}, nullptr, nullptr), HIT_BODY);
    // Nor is a custom figure whose outline encloses nothing.
    CRichGraph custom(-1);
    const std::vector<std::uint8_t> program = Words({DA_LINE, 0, 0, 8191, 8191, DA_NONE});
    custom.SetProgram(program.data(), program.size());
    custom.rect = on;
    // The point is about 113 units from the drawn diagonal, so the hit comes from the rectangle
    // alone.
    EXPECT_EQ(custom.HitTest(nullptr, on, on, {180, 20}, nullptr, nullptr), HIT_BODY);
}

TEST(RichGraph, HourglassIsHitInsideItsTrianglesOnly) {
    // 对照 is one outline that crosses itself: its turns cancel out, yet it encloses the
    // two triangles, and the sides between them are empty.
    CRichGraph g(46);
    g.rect = {0, 0, 200, 200};
    const CRect on = g.rect;
    // The first two points lie in the upper and lower triangles, the next two in the gaps left and
    // right of the waist, where the rectangle alone would count as a hit.
    EXPECT_EQ(g.HitTest(nullptr, on, on, {100, 20}, nullptr, nullptr), HIT_BODY);
    EXPECT_EQ(g.HitTest(nullptr, on, on, {100, 180}, nullptr, nullptr), HIT_BODY);
    EXPECT_EQ(g.HitTest(nullptr, on, on, {15, 100}, nullptr, nullptr), HIT_NONE);
    EXPECT_EQ(g.HitTest(nullptr, on, on, {185, 100}, nullptr, nullptr), HIT_NONE);
}

TEST(RichGraph, EllipseIsHitWhereAZoomedScrolledViewShowsIt) {
    // The figure at (50, 30)-(250, 230) in the page shows at (0, 0)-(400, 400) in the client.
    CRichGraph g(kEllipse);
    g.rect = {50, 30, 250, 230};
    ZoomedView view;
    const CRect on{0, 0, 400, 400};
    EXPECT_EQ(g.HitTest(&view, on, on, {200, 200}, nullptr, nullptr), HIT_BODY);
    EXPECT_EQ(g.HitTest(&view, on, on, {370, 200}, nullptr, nullptr), HIT_BODY);
    // Shows that the point is converted: client (200, 30) is page (150, 45), 85 from the centre
    // (150, 130) and so inside the radius of 100. Taken unconverted, it would be about 112 away
    // and miss.
    EXPECT_EQ(g.HitTest(&view, on, on, {200, 30}, nullptr, nullptr), HIT_BODY);
    EXPECT_EQ(g.HitTest(&view, on, on, {24, 24}, nullptr, nullptr), HIT_NONE);
    EXPECT_EQ(g.HitTest(&view, on, on, {380, 376}, nullptr, nullptr), HIT_NONE);
}

TEST(RichGraph, RotatedFigureIsHitWhereItIsDrawn) {
    // A right triangle turned a quarter clockwise: the corner that was empty is filled.
    CRichGraph g(9);  // 右三角
    g.rect = {0, 0, 200, 200};
    const CRect on = g.rect;
    const int before = g.HitTest(nullptr, on, on, {185, 15}, nullptr, nullptr);
    const int beforeOther = g.HitTest(nullptr, on, on, {15, 185}, nullptr, nullptr);
    // Makes the comparison below meaningful: if both corners gave the same result, a rotation that
    // is ignored would pass too.
    EXPECT_NE(before, beforeOther);
    g.rotation = 1800;
    // The two points lie opposite each other through the centre (100, 100), since 200 - 185 = 15
    // and 200 - 15 = 185. A half turn swaps them, so their results must swap as well.
    EXPECT_EQ(g.HitTest(nullptr, on, on, {185, 15}, nullptr, nullptr), beforeOther);
    EXPECT_EQ(g.HitTest(nullptr, on, on, {15, 185}, nullptr, nullptr), before);
}

// ---------------------------------------------------------------- text boxes

TEST(RichGraph, TextBoxAtFindsTheBoxAndItsText) {
    CRichGraph g(kRectangle);  // box 163..8028 on both axes
    // A figure 8191 wide and high makes program coordinates and page coordinates the same, so the
    // box edges can be compared without scaling.
    g.rect = {0, 0, 8191, 8191};
    SetTexts(g, "\x02" "x\0\x01" "ab\0\0"s);
    const CRect on{0, 0, 8191, 8191};
    std::optional<TextBoxHit> hit = g.TextBoxAt({4000, 4000}, on);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->action.code, DA_TEXTBOX);
    ASSERT_TRUE(hit->text);
    EXPECT_EQ(*hit->text, "ab");
    // The offset points at the text, not its tag: tag 2, x and a zero fill bytes 0 to 2, tag 1 is
    // byte 3, and "ab" starts at byte 4.
    EXPECT_EQ(hit->textOffset, 4);
    EXPECT_EQ(hit->boxBounds, (CRect{163, 163, 8028, 8028}));
    EXPECT_TRUE(g.TextBoxAt({163, 163}, on));
    EXPECT_FALSE(g.TextBoxAt({8028, 4000}, on));  // right edge excluded
    EXPECT_FALSE(g.TextBoxAt({100, 100}, on));

    // With no entry for tag 1 the box is still found, so an empty box can be edited; only the text
    // is absent and the offset is -1.
    SetTexts(g, "\x02" "x\0\0"s);
    hit = g.TextBoxAt({4000, 4000}, on);
    ASSERT_TRUE(hit);
    EXPECT_FALSE(hit->text);
    EXPECT_EQ(hit->textOffset, -1);
}

TEST(RichGraph, TextBoxAtFollowsTheMirroredProgram) {
    // A custom figure with one box over the left half of its program.
    CRichGraph g(-1);
    const std::vector<std::uint8_t> program = Words({DA_TEXTBOX, 0, 0, 4000, 8191, 0, 0, 1, 0, 7, DA_NONE});
    ASSERT_EQ(g.SetProgram(program.data(), program.size()), 1);
    g.rect = {0, 0, 8191, 8191};
    SetTexts(g, "\x07" "m\0\0"s);
    EXPECT_TRUE(g.TextBoxAt({1000, 1000}, g.rect));
    EXPECT_FALSE(g.TextBoxAt({7000, 1000}, g.rect));
    // Only the flag changes; the box is mirrored when it is looked up. Its edges 0 and 4000 become
    // 8191 - 4000 = 4191 and 8191 - 0 = 8191.
    g.flags |= OF_MIRROR_H;
    EXPECT_FALSE(g.TextBoxAt({1000, 1000}, g.rect));
    const std::optional<TextBoxHit> hit = g.TextBoxAt({7000, 1000}, g.rect);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->boxBounds, (CRect{4191, 0, 8191, 8191}));
    ASSERT_TRUE(hit->text);
    EXPECT_EQ(*hit->text, "m");
}

// Builds the context that WriteBackBoxText works on, from a box that TextBoxAt found. Call it
// before any text is written: it records the figure's current size, which later writes use as the
// smallest width to return to.
TextBoxEditContext EditContextFor(CRichGraph& g, const TextBoxHit& hit, IObjectView* view) {
    TextBoxEditContext ec;
    ec.figure = &g;
    ec.view = view;
    ec.objectRect = g.rect;
    ec.action = hit.action;
    ec.figureWidth = static_cast<std::int32_t>(g.rect.Width());
    ec.figureHeight = static_cast<std::int32_t>(g.rect.Height());
    // Scales the box from program units to the figure's own: a box from 0 to DRAW_COORD_MAX is
    // exactly as wide as the figure.
    ec.boxWidth = plat::MulDiv(hit.action.args[2] - hit.action.args[0], ec.figureWidth, DRAW_COORD_MAX);
    ec.boxHeight = plat::MulDiv(hit.action.args[3] - hit.action.args[1], ec.figureHeight, DRAW_COORD_MAX);
    if (hit.text) {
        // The entry covers more than the text: it starts at the tag one byte before and ends with
        // the zero. For "ab" at offset 4 that is offset 3 and size 2 + 2 = 4. Without a text the
        // entry fields keep their initial values.
        ec.entryOffset = static_cast<std::size_t>(hit.textOffset - 1);
        ec.entrySize = hit.text->size() + 2;
    }
    return ec;
}

TEST(RichGraph, WriteBackPutsTheEditedBoxFirst) {
    CRichGraph g(kSimpleTextBox);
    g.rect = {0, 0, 2000, 1000};
    SetTexts(g, "\x01" "ab\0\x02" "x\0\0"s);
    const std::optional<TextBoxHit> hit = g.TextBoxAt({1000, 500}, g.rect);
    ASSERT_TRUE(hit);
    FakeView view;
    TextBoxEditContext ec = EditContextFor(g, *hit, &view);
    CRichGraph::WriteBackBoxText(nullptr, "abc", false, &ec);
    EXPECT_EQ(Texts(g), "\x01" "abc\0\x02" "x\0\0"s);
    // The same context is used again, so the first write must have updated its entry. The second
    // has to replace 5 bytes, tag, "abc" and zero, where the context began with 4.
    CRichGraph::WriteBackBoxText(nullptr, "abcd", false, &ec);
    EXPECT_EQ(Texts(g), "\x01" "abcd\0\x02" "x\0\0"s);
    EXPECT_GT(view.invalidations, 0);
    // One scroll range update for each write.
    EXPECT_EQ(view.rangeUpdates, 2);
    // Roomy enough: the figure keeps its size.
    EXPECT_EQ(g.rect, (CRect{0, 0, 2000, 1000}));
}

TEST(RichGraph, TypingIntoASmallBoxGrowsTheFigure) {
    CRichGraph g(kSimpleTextBox);
    g.rect = {100, 100, 150, 130};
    const std::optional<TextBoxHit> hit = g.TextBoxAt({120, 110}, g.rect);
    ASSERT_TRUE(hit);
    // Made while the figure is still 50 by 30, the size that the second write below falls back to
    // in width. The null view shows that writing and growing need no window.
    TextBoxEditContext ec = EditContextFor(g, *hit, nullptr);
    CRichGraph::WriteBackBoxText(nullptr, "a much longer line of text", false, &ec);
    EXPECT_EQ(Texts(g), "\x01" "a much longer line of text\0\0"s);
    EXPECT_GT(g.rect.Width(), 50);
    // The figure grows to the right and downwards only; its top-left corner stays in place.
    EXPECT_EQ(g.rect.left, 100);
    EXPECT_EQ(g.rect.top, 100);
    const CRect wide = g.rect;
    // A narrower text of more lines: as wide as the figure was before the editing began,
    // never narrower, and taller.
    CRichGraph::WriteBackBoxText(nullptr, "a\r\nb\r\nc\r\nd\r\ne", false, &ec);
    EXPECT_EQ(g.rect.Width(), 50);
    EXPECT_GT(g.rect.Height(), wide.Height());
}

TEST(RichGraph, DoubleClickEditsTheBoxInPlace) {
    CRichGraph g(kSimpleTextBox);
    g.rect = {0, 0, 400, 200};
    SetTexts(g, "\x02" "x\0\0"s);
    FakeView view;
    plat::ScriptedPrompts prompts;
    plat::ScopedPrompts scope(prompts);
    QPoint placed;
    std::string shown;
    // Runs in place of the user once the dialog opens. The position and the text are read before
    // the edit, because typing can move the dialog.
    prompts.AnswerDialog([&](QDialog& d) {
        auto& dialog = static_cast<CTextBoxDialog&>(d);
        placed = dialog.pos();
        shown = dialog.LastText();
        dialog.Edit()->setPlainText(QStringLiteral("hi"));
        // The text is written back while it is typed, so "hi" stays in the figure even though the
        // dialog ends with 0, which Qt uses for a rejected dialog.
        return 0;
    });
    const CPoint point{200, 100};
    const CRect on = g.rect;
    ViewMouseContext ctx{&view, &point, &on, &on, HIT_NONE};
    bool allowed = true;
    EXPECT_EQ(g.OnMessage(OM_DBLCLICK, &ctx, &allowed), 0);
    EXPECT_TRUE(prompts.AllAnswersUsed());
    // Below the box, which fills the figure: its bottom-left (0, 200) on the screen.
    EXPECT_EQ(placed, QPoint(300, 400));
    // The only entry has tag 2, while this box has tag 1, so the editor opens empty. The new entry
    // then goes in front and the other one is kept.
    EXPECT_EQ(shown, "");
    EXPECT_EQ(Texts(g), "\x01" "hi\0\x02" "x\0\0"s);

    // Not allowed: the base answers and no dialog opens.
    allowed = false;
    EXPECT_NE(g.OnMessage(OM_DBLCLICK, &ctx, &allowed), 0);
    // Still the one dialog from the first double click.
    EXPECT_EQ(prompts.dialogs().size(), 1u);
}

TEST(RichGraph, CursorModeShowsTheTextCursorOverABox) {
    CRichGraph g(kRectangle);
    g.rect = {0, 0, 400, 400};
    FakeView view;
    const CPoint inside{200, 200};
    const CRect on = g.rect;
    ViewHitContext ctx{&view, &on, &on, &inside, nullptr, HITMODE_CURSOR};
    // The box covers about 8 to 392 on both axes (163 * 400 / 8191 and 8028 * 400 / 8191), so
    // (200, 200) is well inside it.
    EXPECT_EQ(g.OnMessage(OM_HITTEST, &ctx, nullptr), 0);
    EXPECT_EQ(view.cursor, ViewCursor::TextBoxCursor);
}

TEST(RichGraph, NewLinesMoveTheDialogBelowTheGrownBox) {
    // The box fills the figure, the dialog opens below it and stays below it as it grows.
    CRichGraph g(kSimpleTextBox);
    g.rect = {0, 0, 400, 60};
    FakeView view;
    plat::ScriptedPrompts prompts;
    plat::ScopedPrompts scope(prompts);
    std::vector<QPoint> positions;
    std::vector<int> bottoms;
    prompts.AnswerDialog([&](QDialog& d) {
        auto& dialog = static_cast<CTextBoxDialog&>(d);
        positions.push_back(dialog.pos());
        dialog.Edit()->setPlainText(QStringLiteral("a"));  // same lines: stays
        positions.push_back(dialog.pos());
        for (const char* text : {"a\nb", "a\nb\nc\nd"}) {
            dialog.Edit()->setPlainText(QString::fromLatin1(text));
            positions.push_back(dialog.pos());
            // Read inside the callback, straight after the text changes: the figure must have
            // grown by then, not only after the dialog closes.
            bottoms.push_back(static_cast<int>(g.rect.bottom));
        }
        return 0;
    });
    const CPoint point{200, 30};
    const CRect on = g.rect;
    ViewMouseContext ctx{&view, &point, &on, &on, HIT_NONE};
    bool allowed = true;
    ASSERT_EQ(g.OnMessage(OM_DBLCLICK, &ctx, &allowed), 0);
    // The counts are asserted before the elements are used: one position at opening, one after "a"
    // and one for each longer text.
    ASSERT_EQ(positions.size(), 4u);
    EXPECT_EQ(positions[0], QPoint(300, 260));
    EXPECT_EQ(positions[1], positions[0]);
    ASSERT_EQ(bottoms.size(), 2u);
    EXPECT_GT(bottoms[1], bottoms[0]);
    EXPECT_GT(bottoms[0], 60);
    // Each time the box's bottom on the screen, as long as the dialog would cover the box.
    EXPECT_EQ(positions[2], QPoint(300, 200 + bottoms[0]));
    EXPECT_EQ(positions[3], QPoint(300, 200 + bottoms[1]));
}

TEST(RichGraph, RegionsComeFromClosedProgramsOnly) {
    QImage image(300, 200, QImage::Format_RGB32);
    plat::Dc dc(image);
    // Needed before the LPtoDP calls below, which turn the expected corners into pixels through
    // this mapping.
    SetupLogicalMapping(dc);
    struct Case {
        const char* name;
        int kind;
        int fillKind;
        bool region;
    };
    const Case cases[] = {
        {"ellipse", kEllipse, FILL_COLOR, true},
        {"rectangle", kRectangle, FILL_HATCH, true},
        {"custom", -1, FILL_COLOR, false},
        {"open line", kDiagonal, FILL_COLOR, false},
        {"gradient", kEllipse, FILL_GRADIENT, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRichGraph g(c.kind);
        if (c.kind < 0) {
            // The rectangle is closed, yet the case expects -1: a custom figure gets no region
            // even then.
            const std::vector<std::uint8_t> square = Words({DA_RECT, 0, 0, 8191, 8191, DA_NONE});
            ASSERT_EQ(g.SetProgram(square.data(), square.size()), 1);
        }
        g.rect = {100, 100, 700, 500};
        // Set after construction, since the constructor picks a fill of its own depending on the
        // kind.
        g.fillKind = c.fillKind;
        ViewDrawContext ctx;
        ctx.dc = &dc;
        ctx.rect = g.rect;
        // Body region and shadow region must agree: the same result code and the same shape.
        for (int code : {OM_GETREGION, OM_GETSHADOWREGION}) {
            QRegion region;
            EXPECT_EQ(g.OnMessage(code, &ctx, &region), c.region ? 0 : -1) << code;
            if (!c.region) continue;
            // In client pixels: the rectangle's logical corners on the 0.1 mm mapping.
            const plat::Point tl = dc.LPtoDP(plat::Point{100, 100});
            const plat::Point br = dc.LPtoDP(plat::Point{700, 500});
            const QRect box = region.boundingRect();
            EXPECT_NEAR(box.left(), tl.x, 1);
            EXPECT_NEAR(box.top(), tl.y, 1);
            // QRect::right() is the last pixel inside, one less than left plus width, so 1 is
            // added to compare it with the edge. The tolerance of one pixel allows for rounding.
            EXPECT_NEAR(box.right() + 1, br.x, 1);
            EXPECT_NEAR(box.bottom() + 1, br.y, 1);
            // A point 10 units in from the corner tells the shapes apart: it belongs to the
            // rectangle but is outside the ellipse, so a plain bounding box would not pass for
            // both.
            const plat::Point corner = dc.LPtoDP(plat::Point{110, 110});
            EXPECT_EQ(region.contains(QPoint(corner.x, corner.y)), c.kind != kEllipse);
        }
    }
}

// ---------------------------------------------------------------- pages

TEST(RichGraph, AppendFigureMakesCatalogueFiguresReshapable) {
    CViewPage page;
    const int i = page.AppendFigure(kRoundRect);
    ASSERT_EQ(i, 0);
    const CBaseCom* o = page.ObjectAt(i);
    ASSERT_EQ(o->GetRuntimeClass(), &CRichGraph::classRecord);
    const auto& g = static_cast<const CRichGraph&>(*o);
    const PredefinedFigure* pf = GetPredefinedFigure(kRoundRect);
    // The page makes the private copy itself, so a figure with adjusters has them as soon as it is
    // appended.
    EXPECT_EQ(Property(g, PROPKEY_ADJUSTERS).size(), static_cast<std::size_t>(pf->adjusterWords) * 2);
    // Without a rectangle the page uses this default of 100 by 100.
    EXPECT_EQ(g.rect, (CRect{10, 10, 110, 110}));
    EXPECT_EQ(g.fillKind, FILL_COLOR);
    EXPECT_EQ(g.fillColor, 0xFFFFFFu);

    const CRect at{5, 6, 7, 8};
    const int e = page.AppendFigure(kEllipse, &at);
    EXPECT_EQ(e, 1);
    EXPECT_TRUE(Property(*page.ObjectAt(e), PROPKEY_PROGRAM).empty());
    // A given rectangle is taken as it is. This one is 2 by 2, and it is not raised to 15 as in a
    // creation drag.
    EXPECT_EQ(page.ObjectAt(e)->rect, at);

    const int c = page.AppendFigure(-1);
    const auto& custom = static_cast<const CRichGraph&>(*page.ObjectAt(c));
    EXPECT_EQ(custom.PredefinedIndex, CUSTOM_FIGURE_INDEX);
    EXPECT_EQ(Property(custom, PROPKEY_PROGRAM), (std::vector<std::uint8_t>{0, 0}));
    EXPECT_TRUE(Property(custom, PROPKEY_ADJUSTERS).empty());

    // As an argument -1 asks for a custom figure; as a result it means refusal, and nothing is
    // added, so the count stays at the three appended before.
    EXPECT_EQ(page.AppendFigure(110), -1);
    EXPECT_EQ(page.ObjectCount(), 3);
}

// ---------------------------------------------------------------- pixels

TEST(RichGraph, EllipseDrawsItsFillAndOutline) {
    QImage image(300, 200, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so it must be filled before the checks for untouched
    // white mean anything.
    image.fill(Qt::white);
    plat::Dc dc(image);
    SetupLogicalMapping(dc);  // 0.1 mm, as the view at zoom 1000
    CRichGraph g(kEllipse);
    g.rect = {100, 100, 700, 500};  // 600 x 400 units
    g.fillKind = FILL_COLOR;
    // Figure colours hold red in the low byte, while QImage pixels hold it in the high one, so
    // this value is expected back as 0xFF0000.
    g.fillColor = 0x0000FF;  // red
    g.lineColor = 0x000000;
    ViewDrawContext ctx;
    ctx.dc = &dc;
    ctx.rect = g.rect;
    // Covers the whole figure, so no part of it is left out of the update area.
    ctx.update = {0, 0, 3000, 3000};
    ctx.backColor = 0xFFFFFF;
    EXPECT_EQ(g.OnMessage(OM_DRAW, &ctx, nullptr), 0);

    const auto px = [&](int lx, int ly) {
        const plat::Point d = dc.LPtoDP(plat::Point{lx, ly});
        // The mask removes the alpha byte, which is not part of the colours compared.
        return image.pixel(d.x, d.y) & 0xFFFFFF;
    };
    EXPECT_EQ(px(400, 300), 0xFF0000u);  // centre: red
    // From centre (400, 300) with radii 300 and 200: (270/300)^2 + (170/200)^2 is about 1.53,
    // above 1 and so outside. Point (670, 470) mirrors it.
    EXPECT_EQ(px(130, 130), 0xFFFFFFu);  // corner of the rectangle: outside the ellipse
    EXPECT_EQ(px(670, 470), 0xFFFFFFu);
    // The outline crosses the middle of the left edge.
    int dark = 0;
    // The left edge is at x = 100. Scanning a short stretch across it, and asking for just one
    // black pixel, keeps the test independent of pen width and rounding.
    for (int x = 90; x <= 125; ++x)
        if (px(x, 300) == 0) ++dark;
    EXPECT_GT(dark, 0);
}

}  // namespace
