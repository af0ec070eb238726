/*
 * Tests the group figure, which owns its members and keeps their rectangles relative to its own
 * corner. Records built by hand check reading, writing, malformed input and the nesting limit. The
 * tests for GroupMembers and PlaceMember then cover the two directions of the geometry: page
 * positions into the group, and back out through its current size, mirroring and rotation. The
 * drawing tests compare the pixels of a group with those of free-standing figures at the places
 * where its members should appear.
 */
#include "tests/engine/objects/figure_fixture.h"
#include "engine/objects/cmbobj.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/drawing/geometry.h"
#include "engine/objects/richgraph.h"
#include "platform/dc.h"
#include "platform/gbk.h"
#include "tests/engine/objects/figure_records.h"

namespace {

using figrec::Bytes;
using figrec::Cat;
using figrec::I32;

constexpr std::int32_t kGroupFlags = 0x171;  // dialog, position, size, rotate, flip

// The group's own fields follow a rectangle record with type code 10. The last one holds the
// number of members less one, so an empty group has -1 and a group of two has 1.
Bytes GroupHead(CRect rect, std::int32_t refW, std::int32_t refH, std::int32_t countLessOne,
                std::int32_t flags = kGroupFlags) {
    return Cat({figrec::RectRecord({10, flags, rect}), I32(refW), I32(refH), I32(countLessOne)});
}

// A group of one rectangle figure and a group holding a bare base object.
Bytes NestedGroupRecord() {
    // A member is preceded by its type code, although its own record holds the code again. Both
    // must be written here, or the reader would take the first field of the record for the code.
    const Bytes rectMember = figrec::RectRecord({2, 0x3F, {10, 20, 110, 220}, 3});
    const Bytes baseMember = figrec::BasePart({1, 0x40, {0, 0, 50, 50}});
    const Bytes inner = Cat({GroupHead({200, 0, 300, 100}, 100, 100, 0), I32(1), baseMember});
    return Cat({GroupHead({1000, 1000, 1400, 1300}, 400, 300, 1), I32(2), rectMember, I32(10), inner});
}

// depth groups inside each other, the innermost empty.
Bytes DeepGroup(int depth) {
    Bytes record = GroupHead({0, 0, 10, 10}, NO_REF_SIZE, NO_REF_SIZE, -1);
    // Built from the inside out: the empty group already counts as depth 1, so depth 3 means two
    // rounds, each wrapping the record so far as the single member of a new group.
    for (int i = 1; i < depth; ++i) record = Cat({GroupHead({0, 0, 10, 10}, 10, 10, 0), I32(10), record});
    return record;
}

class CmbObjTest : public FigureLeakTest {};

TEST_F(CmbObjTest, ANewGroupIsEmptyWithoutReferenceSize) {
    CCmbObj g;
    EXPECT_EQ(g.flags, kGroupFlags);
    EXPECT_EQ(g.refWidth, NO_REF_SIZE);
    EXPECT_EQ(g.refHeight, NO_REF_SIZE);
    EXPECT_EQ(g.layer, 0);
    EXPECT_TRUE(g.Children().empty());
    EXPECT_EQ(std::string(GetTypeName(g)), plat::Gbk("组合对象"));
    EXPECT_FALSE(g.SizesItselfInCreation());
    // Written with count - 1 = -1 and read back empty.
    const Bytes record = GroupHead({}, NO_REF_SIZE, NO_REF_SIZE, -1);
    EXPECT_EQ(figuretest::Write(g), record);
    auto back = figuretest::Read(record);
    ASSERT_TRUE(back);
    EXPECT_TRUE(static_cast<CCmbObj&>(*back).Children().empty());
}

TEST_F(CmbObjTest, NestedGroupsReadAndWriteBackByteForByte) {
    const Bytes record = NestedGroupRecord();
    std::size_t consumed = 0;
    auto object = figuretest::Read(record, &consumed);
    ASSERT_TRUE(object);
    // The inner group must consume exactly its own bytes, or the outer one would end in the wrong
    // place.
    EXPECT_EQ(consumed, record.size());
    auto& g = static_cast<CCmbObj&>(*object);
    EXPECT_EQ(g.refWidth, 400);
    EXPECT_EQ(g.refHeight, 300);
    ASSERT_EQ(g.Children().size(), 2u);
    // The static casts in this test depend on the type code: 10 stands for CCmbObj, and it is
    // asserted before the inner cast.
    EXPECT_EQ(g.Children()[0]->TypeCode(), 2);
    EXPECT_EQ(g.Children()[0]->layer, 3);
    EXPECT_EQ(g.Children()[0]->rect, (CRect{10, 20, 110, 220}));
    ASSERT_EQ(g.Children()[1]->TypeCode(), 10);
    const auto& inner = static_cast<const CCmbObj&>(*g.Children()[1]);
    ASSERT_EQ(inner.Children().size(), 1u);
    EXPECT_EQ(inner.Children()[0]->TypeCode(), 1);
    EXPECT_EQ(figuretest::Write(g), record);

    auto clone = CloneObject(g);
    ASSERT_TRUE(clone);
    EXPECT_EQ(figuretest::Write(*clone), record);
}

TEST_F(CmbObjTest, ReadingAGroupRecordReplacesItsMembers) {
    CCmbObj g;
    g.AddChild(std::make_unique<CRectCom>());
    g.AddChild(std::make_unique<CRectCom>());
    const Bytes record = NestedGroupRecord();
    plat::ByteReader r(record);
    plat::Archive ar(r);
    // Serialize reads into a group that already holds two members. They have to go first,
    // otherwise four would remain and the record written back would differ.
    g.Serialize(ar);
    EXPECT_EQ(g.Children().size(), 2u);
    EXPECT_EQ(figuretest::Write(g), record);
}

TEST_F(CmbObjTest, ACutRecordAtEveryLengthGivesNoObjectAndLeaksNothing) {
    const Bytes record = NestedGroupRecord();
    for (std::size_t n = 0; n < record.size(); ++n) {
        SCOPED_TRACE(n);
        // The cuts also fall inside the inner group, when the outer group and its first member
        // already exist. They have to be destroyed along with the unfinished one.
        EXPECT_FALSE(figuretest::Read(Bytes(record.begin(), record.begin() + static_cast<std::ptrdiff_t>(n))));
        EXPECT_EQ(CBaseCom::LiveObjectCount(), objects_);
        EXPECT_EQ(g_dataManager->LiveHandleCount(), handles_);
    }
}

TEST_F(CmbObjTest, MalformedMemberListsFailTheRecord) {
    // A bare base record, the smallest member these cases need. The largest count, 0x7FFFFFFF,
    // cannot take the added one within an int32, and the read must fail on it like on any count
    // the data does not cover. In the last case the code 1 in front and the code 2 inside the
    // member disagree, yet the member is read: the two are not compared.
    const Bytes member = figrec::BasePart({1, 0, {0, 0, 5, 5}});
    struct Case {
        const char* name;
        Bytes record;
        bool reads;
        std::size_t members;
    };
    const Case cases[] = {
        {"unassigned code 3", Cat({GroupHead({}, 1, 1, 0), I32(3), member}), false, 0},
        {"code 0", Cat({GroupHead({}, 1, 1, 0), I32(0), member}), false, 0},
        {"code 12", Cat({GroupHead({}, 1, 1, 0), I32(12), member}), false, 0},
        {"more members promised than given", Cat({GroupHead({}, 1, 1, 2), I32(1), member}), false, 0},
        {"the largest count", Cat({GroupHead({}, 1, 1, 0x7FFFFFFF), I32(1), member}), false, 0},
        {"a member that ends early", Cat({GroupHead({}, 1, 1, 0), I32(1), Bytes(member.begin(), member.end() - 3)}),
         false, 0},
        {"a count below -1 reads as no members", GroupHead({}, 1, 1, -5), true, 0},
        {"the inner code is the reader's", Cat({GroupHead({}, 1, 1, 0), I32(1), figrec::BasePart({2, 0, {}})}), true,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto object = figuretest::Read(c.record);
        ASSERT_EQ(object != nullptr, c.reads);
        if (object) {
            EXPECT_EQ(static_cast<CCmbObj&>(*object).Children().size(), c.members);
        }
        // While the record's object is alive, it counts itself plus its members; after a refusal
        // the count must be back at the start.
        EXPECT_EQ(CBaseCom::LiveObjectCount(), objects_ + (object ? 1 + c.members : 0));
    }
}

TEST_F(CmbObjTest, GroupsNestDeeperThanTheLimitAreRefused) {
    auto deepest = figuretest::Read(DeepGroup(MAX_GROUP_NESTING));
    ASSERT_TRUE(deepest);
    EXPECT_EQ(figuretest::Write(*deepest), DeepGroup(MAX_GROUP_NESTING));
    deepest.reset();
    // One level more than the limit fails the whole record; it is not cut down to the permitted
    // depth.
    EXPECT_FALSE(figuretest::Read(DeepGroup(MAX_GROUP_NESTING + 1)));
    // The refusal leaves nothing counted: the limit holds again for the next record.
    EXPECT_TRUE(figuretest::Read(DeepGroup(MAX_GROUP_NESTING)));
}

TEST_F(CmbObjTest, GroupingTakesTheUnionOfTheTurnedBoxes) {
    auto a = std::make_unique<CRichGraph>(2);
    a->rect = {100, 100, 300, 200};
    auto b = std::make_unique<CRichGraph>(2);
    b->rect = {400, 300, 600, 400};
    b->rotation = 900;  // stands 100 wide, 200 high about (500, 350)
    b->flags |= OF_LOCKED;
    auto c = std::make_unique<CRectCom>();  // neither turns nor flips
    c->rect = {200, 50, 250, 60};
    // Plain pointers are taken before ownership moves into the list and then into the group. They
    // stay valid throughout and show that the group holds the same objects in the same order, not
    // copies.
    CBaseCom* members[] = {a.get(), b.get(), c.get()};
    std::vector<std::unique_ptr<CBaseCom>> list;
    list.push_back(std::move(a));
    list.push_back(std::move(b));
    list.push_back(std::move(c));

    CCmbObj g;
    g.layer = 0;
    g.GroupMembers(std::move(list));
    // The second box, turned a quarter, covers (450, 250)-(550, 450), so it sets the right and
    // bottom edges; the third sets the top at 50. The group's size at this moment becomes the
    // reference for later scaling.
    EXPECT_EQ(g.rect, (CRect{100, 50, 550, 450}));
    EXPECT_EQ(g.refWidth, 450);
    EXPECT_EQ(g.refHeight, 400);
    // The group can turn or flip only if its members can, and the third one cannot. One locked
    // member among three does not lock the group.
    EXPECT_EQ(g.flags & (OF_ROTATE | OF_FLIP | OF_LOCKED), 0);
    ASSERT_EQ(g.Children().size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(g.Children()[i].get(), members[i]);
    EXPECT_EQ(members[0]->rect, (CRect{0, 50, 200, 150}));
    // Members are shifted by the group's corner (100, 50) and otherwise left as they are: the
    // stored rectangle is the unturned one, and the rotation is kept beside it.
    EXPECT_EQ(members[1]->rect, (CRect{300, 250, 500, 350}));
    EXPECT_EQ(members[1]->rotation, 900);

    // Ownership passes to the caller and the group is left empty, so the members outlive their
    // time in it.
    std::vector<std::unique_ptr<CBaseCom>> taken = g.TakeChildren();
    EXPECT_EQ(taken.size(), 3u);
    EXPECT_TRUE(g.Children().empty());

    // Only when every member is locked is the group.
    auto l1 = std::make_unique<CRichGraph>(2);
    l1->flags |= OF_LOCKED;
    std::vector<std::unique_ptr<CBaseCom>> locked;
    locked.push_back(std::move(l1));
    CCmbObj lockedGroup;
    lockedGroup.GroupMembers(std::move(locked));
    EXPECT_EQ(lockedGroup.flags, kGroupFlags | OF_LOCKED);

    CCmbObj empty;
    // With nothing to enclose, the rectangle stays empty and no reference size is set, as in a new
    // group.
    empty.GroupMembers({});
    EXPECT_EQ(empty.rect, CRect{});
    EXPECT_EQ(empty.refWidth, NO_REF_SIZE);
}

TEST_F(CmbObjTest, MembersArePlacedByTheGroupsSizeMirrorAndRotation) {
    struct Case {
        const char* name;
        CRect group;  // the group's rectangle now
        std::int32_t refW, refH;
        std::int32_t flags;     // mirror bits of the group
        std::int32_t rotation;  // of the group
        bool memberTurns;
        CRect placed;
        std::int32_t placedRotation;
    };
    // The member: (100, 100)-(300, 200) inside the group, its own rotation 100.
    const Case cases[] = {
        {"as grouped", {1000, 1000, 2000, 1500}, 1000, 500, 0, 0, true, {1100, 1100, 1300, 1200}, 100},
        {"twice as wide", {1000, 1000, 3000, 1500}, 1000, 500, 0, 0, true, {1200, 1100, 1600, 1200}, 100},
        {"half as high", {1000, 1000, 2000, 1250}, 1000, 500, 0, 0, true, {1100, 1050, 1300, 1100}, 100},
        {"mirrored left-right", {1000, 1000, 2000, 1500}, 1000, 500, OF_MIRROR_H, 0, true, {1700, 1100, 1900, 1200}, 100},
        {"mirrored top-bottom", {1000, 1000, 2000, 1500}, 1000, 500, OF_MIRROR_V, 0, true, {1100, 1300, 1300, 1400}, 100},
        // The centre (1200, 1150) turns a quarter clockwise about (1500, 1250), to (1600, 950)
        // but for the rounding of turned points: -299.99... goes towards zero.
        {"turned", {1000, 1000, 2000, 1500}, 1000, 500, 0, 900, true, {1500, 901, 1700, 1001}, 1000},
        {"turned, member cannot turn", {1000, 1000, 2000, 1500}, 1000, 500, 0, 900, false, {1500, 901, 1700, 1001}, 100},
        {"a half turn", {1000, 1000, 2000, 1500}, 1000, 500, 0, 1800, true, {1700, 1300, 1900, 1400}, 1900},
        {"turned past a whole turn", {1000, 1000, 2000, 1500}, 1000, 500, 0, 4500, true, {1500, 901, 1700, 1001}, 4600},
        {"no reference size", {1000, 1000, 3000, 2000}, NO_REF_SIZE, NO_REF_SIZE, 0, 0, true, {1100, 1100, 1300, 1200}, 100},
        {"zero reference size", {1000, 1000, 3000, 2000}, 0, 0, 0, 0, true, {1100, 1100, 1300, 1200}, 100},
        {"a width only", {1000, 1000, 3000, 2000}, 1000, NO_REF_SIZE, 0, 0, true, {1200, 1100, 1600, 1200}, 100},
        {"a height only", {1000, 1000, 3000, 2000}, 0, 500, 0, 0, true, {1100, 1200, 1300, 1400}, 100},
    };
    // The member is scaled by the group's size over its reference size, per axis: at 2000 to 1000,
    // x from 100 to 300 becomes 200 to 600. Mirroring then reflects the position inside the group,
    // and rotation moves the centre while the rectangle keeps its width and height. An axis whose
    // reference size is 0 or NO_REF_SIZE is just shifted.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCmbObj g;
        g.rect = c.group;
        g.refWidth = c.refW;
        g.refHeight = c.refH;
        g.flags |= c.flags;
        g.rotation = c.rotation;
        auto m = std::make_unique<CRectCom>();
        m->rect = {100, 100, 300, 200};
        m->rotation = 100;
        m->flags = (c.memberTurns ? OF_ROTATE : 0) | OF_MIRROR_H;
        CBaseCom* member = m.get();
        g.AddChild(std::move(m));
        const MemberPlacement p = g.PlaceMember(*member);
        EXPECT_EQ(p.rect, c.placed);
        // The angles are added without wrapping, so 100 + 4500 gives 4600. A member without
        // OF_ROTATE keeps its own angle even though its centre moves.
        EXPECT_EQ(p.rotation, c.placedRotation);
        // Mirror bits are toggled, not set: this member is already mirrored left to right, so a
        // group mirrored the same way turns it back.
        EXPECT_EQ(p.flags, member->flags ^ c.flags);
    }
}

// ---------------------------------------------------------------- drawing

constexpr QRgb kRed = 0xFF0000, kBlue = 0x0000FF, kGreen = 0x00FF00, kWhite = 0xFFFFFF;

// The fill colour has red in its low byte, so 0x0000FF is red here, while the QRgb constants have
// red in the high byte (0xFF0000).
std::unique_ptr<CRichGraph> Box(CRect r, plat::Colour fill, std::int32_t layer = 0, std::int32_t rotation = 0) {
    auto box = std::make_unique<CRichGraph>(2);  // 矩形
    box->rect = r;
    box->fillKind = FILL_COLOR;
    box->fillColor = fill;
    box->lineStyle = 0;
    box->layer = layer;
    box->rotation = rotation;
    return box;
}

// Figures drawn at their own rectangles on a page of 0.1 mm at 100 %, 400 x 300 pixels.
QImage Draw(const std::vector<CBaseCom*>& figures) {
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    plat::Dc dc(image);
    SetupLogicalMapping(dc);
    for (CBaseCom* f : figures) {
        ViewDrawContext ctx;
        ctx.dc = &dc;
        ctx.rect = f->rect;
        // Large enough to take in the rectangles used in these tests, so that no figure is skipped
        // as lying outside the update area.
        ctx.update = {0, 0, 20000, 20000};
        ctx.backColor = 0xFFFFFF;
        f->OnMessage(OM_DRAW, &ctx, nullptr);
    }
    return image;
}

// Takes a point in the same logical units as the figures' rectangles and converts it with the
// mapping that Draw uses. The mask removes the alpha byte, which a QRgb pixel carries and the
// constants lack. The cast is needed to build the Dc; it serves for the conversion alone.
QRgb At(const QImage& image, int lx, int ly) {
    plat::Dc dc(const_cast<QImage&>(image));
    SetupLogicalMapping(dc);
    const plat::Point d = dc.LPtoDP(plat::Point{lx, ly});
    return image.pixel(d.x, d.y) & 0xFFFFFF;
}

// Two members side by side, grouped at (100, 100)-(500, 300), then the group is changed.
struct TwoBoxGroup {
    // After grouping, the reference size is 400 x 200 and the members lie at (0, 0)-(100, 200) and
    // (200, 50)-(400, 150) inside the group.
    CCmbObj group;
    TwoBoxGroup() {
        std::vector<std::unique_ptr<CBaseCom>> list;
        list.push_back(Box({100, 100, 200, 300}, 0x0000FF));   // red, 100 x 200
        list.push_back(Box({300, 150, 500, 250}, 0xFF0000));   // blue, 200 x 100
        group.GroupMembers(std::move(list));
    }
};

TEST_F(CmbObjTest, AStretchedGroupDrawsItsMembersStretched) {
    TwoBoxGroup t;
    t.group.rect = {100, 100, 900, 300};  // twice as wide
    const QImage drawn = Draw({&t.group});
    auto red = Box({100, 100, 300, 300}, 0x0000FF);
    auto blue = Box({500, 150, 900, 250}, 0xFF0000);
    // Comparing whole images also catches stray pixels outside the boxes; the single points below
    // make sure that the right colours were drawn at all.
    EXPECT_EQ(drawn, Draw({red.get(), blue.get()}));
    EXPECT_EQ(At(drawn, 250, 200), kRed);
    EXPECT_EQ(At(drawn, 850, 200), kBlue);
    EXPECT_EQ(At(drawn, 400, 200), kWhite);
    // The members themselves are as they were.
    EXPECT_EQ(t.group.Children()[0]->rect, (CRect{0, 0, 100, 200}));
}

TEST_F(CmbObjTest, MirroredAndTurnedGroupsPlaceTheMemberCentres) {
    struct Case {
        const char* name;
        std::int32_t flags;
        std::int32_t rotation;
        CRect red;
        std::int32_t redRotation;
        CRect blue;
        std::int32_t blueRotation;
    };
    const Case cases[] = {
        {"mirrored left-right", OF_MIRROR_H, 0, {400, 100, 500, 300}, 0, {100, 150, 300, 250}, 0},
        {"mirrored top-bottom", OF_MIRROR_V, 0, {100, 100, 200, 300}, 0, {300, 150, 500, 250}, 0},
        // Centres (150, 200) and (400, 200) turn about (300, 200).
        {"a quarter turn", 0, 900, {250, -50, 350, 150}, 900, {200, 250, 400, 350}, 900},
        {"a half turn", 0, 1800, {400, 100, 500, 300}, 1800, {100, 150, 300, 250}, 1800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TwoBoxGroup t;
        t.group.flags |= c.flags;
        t.group.rotation = c.rotation;
        auto red = Box(c.red, 0x0000FF, 0, c.redRotation);
        auto blue = Box(c.blue, 0xFF0000, 0, c.blueRotation);
        // A placed member takes over the group's mirror bits. The boxes have none of their own, so
        // setting the bits equals toggling them.
        red->flags |= c.flags;
        blue->flags |= c.flags;
        EXPECT_EQ(Draw({&t.group}), Draw({red.get(), blue.get()}));
    }
}

TEST_F(CmbObjTest, AMemberThatCannotTurnKeepsItsAngleWhileItsCentreTurns) {
    CCmbObj g;
    std::vector<std::unique_ptr<CBaseCom>> list;
    list.push_back(Box({100, 100, 300, 150}, 0x0000FF));
    list.front()->flags &= ~OF_ROTATE;
    g.GroupMembers(std::move(list));
    // Grouping removed OF_ROTATE because the member cannot turn. The test sets it again to get a
    // turned group around such a member.
    g.flags |= OF_ROTATE;
    g.rect = {100, 100, 300, 150};
    g.rotation = 900;
    const QImage drawn = Draw({&g});
    auto upright = Box({100, 100, 300, 150}, 0x0000FF);
    upright->flags &= ~OF_ROTATE;
    // The member fills the group, so both share the centre (200, 125) and the quarter turn does
    // not move it.
    EXPECT_EQ(drawn, Draw({upright.get()}));  // same centre, its own angle 0
}

TEST_F(CmbObjTest, MembersAreDrawnInLayerOrderAndKeepTheirState) {
    // Layers 5, 1 and 5 in list order overlap in the middle: drawn 1, first 5, second 5.
    std::vector<std::unique_ptr<CBaseCom>> list;
    list.push_back(Box({100, 100, 300, 300}, 0x0000FF, 5));  // red
    list.push_back(Box({150, 150, 350, 350}, 0x00FF00, 1));  // green
    list.push_back(Box({200, 200, 400, 400}, 0xFF0000, 5));  // blue
    CCmbObj g;
    g.GroupMembers(std::move(list));
    g.rect = {1000, 100, 1300, 400};
    g.rotation = 300;
    g.flags |= OF_MIRROR_H;
    // The picture is not used. This draw, with the group moved, turned and mirrored, is there to
    // show that the members come out of it unchanged.
    Draw({&g});
    for (const auto& m : g.Children()) {
        EXPECT_EQ(m->rotation, 0);
        EXPECT_EQ(m->flags & OF_MIRROR_H, 0);
    }
    EXPECT_EQ(g.Children()[0]->rect, (CRect{0, 0, 200, 200}));
    g.rotation = 0;
    g.flags &= ~OF_MIRROR_H;
    g.rect = {100, 100, 400, 400};
    // The union of the boxes is (100, 100)-(400, 400), so the group is back at its original place
    // and size, and the points below can be read in page coordinates. Red and blue share layer 5,
    // where the later one in the list lies on top.
    const QImage upright = Draw({&g});
    EXPECT_EQ(At(upright, 170, 170), kRed);    // red over green
    EXPECT_EQ(At(upright, 250, 250), kBlue);   // blue over both
    EXPECT_EQ(At(upright, 320, 320), kBlue);
    EXPECT_EQ(At(upright, 160, 330), kGreen);  // only green there
}

TEST_F(CmbObjTest, AnEmptyGroupDrawsNothing) {
    CCmbObj g;
    g.rect = {100, 100, 500, 500};
    QImage blank(400, 300, QImage::Format_RGB32);
    blank.fill(Qt::white);
    // The group paints nothing of its own, neither a frame nor a fill, even though its rectangle
    // is not empty.
    EXPECT_EQ(Draw({&g}), blank);
}

}  // namespace
