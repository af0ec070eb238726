#pragma once
// The group: a rectangle figure that owns other figures, its members, and draws them as one
// object. Moving, resizing, turning and mirroring the group transforms what it draws, while
// the members keep the records they had when the group was made.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/objects/rectcom.h"

// A reference size that was never set: members (or polyline points) are drawn unscaled.
constexpr std::int32_t NO_REF_SIZE = 0x7FFFFFFF;
// Groups inside groups inside ... a record deeper than this is refused.
constexpr int MAX_GROUP_NESTING = 256;

// Scales v by size over ref, unless ref says there is nothing to scale by (0 or NO_REF_SIZE):
// then v stays as it is.
std::int32_t ScaleByReference(std::int32_t v, std::int32_t size, std::int32_t ref);

// Where a member lies on the page while its group is drawn or dissolved.
struct MemberPlacement {
    CRect rect;                // page coordinates, unrotated
    std::int32_t rotation = 0; // the member's own, plus the group's when the member can turn
    std::int32_t flags = 0;    // the member's, with its mirror bits toggled by the group's
};

class CCmbObj : public CRectCom {
    DECLARE_FIGURE_CLASS(CCmbObj);

public:
    CCmbObj();
    ~CCmbObj() override;

    void Serialize(plat::Archive& ar) override;
    int OnMessage(int code, void* param, void* result) override;

    // ---- filling and emptying, for the grouping and ungrouping commands.

    // The box a figure takes on the page: its rectangle turned by its rotation.
    static CRect MemberBox(const CBaseCom& figure);
    // Makes this (empty) group of the figures, given in the order they are to keep inside
    // it (the command orders them by layer): the rectangle becomes the union of their
    // MemberBox, each figure is moved to be relative to its top-left corner, the reference
    // size becomes the rectangle's size, OF_ROTATE and OF_FLIP stay only when every figure
    // has them and OF_LOCKED is set only when every figure has it. Nothing happens for an
    // empty list. The group's layer stays as it is.
    void GroupMembers(std::vector<std::unique_ptr<CBaseCom>> figures);
    // Appends one member as it is: its rectangle must already be relative to the group's
    // top-left corner. The reference size is not touched.
    void AddChild(std::unique_ptr<CBaseCom> member);
    // Hands every member out, as stored (group-relative), and leaves the group empty; the
    // caller places them with PlaceMember first (ungrouping).
    std::vector<std::unique_ptr<CBaseCom>> TakeChildren();
    // Deletes every member and forgets the reference size.
    void ClearChildren();
    const std::vector<std::unique_ptr<CBaseCom>>& Children() const { return children; }
    // How many groups deep the figure is: 0 for a figure that is no group, 1 for a group of
    // plain figures. A group deeper than MAX_GROUP_NESTING writes a record no reader takes.
    static int NestingDepth(const CBaseCom& figure);

    // Where member (one of Children()) lies on the page for the group's current rectangle,
    // rotation and mirroring: scaled by size over reference size, mirrored, its centre
    // turned about the group's centre. The rotation is summed, not brought into 0..3599;
    // OF_LOCKED is not changed.
    MemberPlacement PlaceMember(const CBaseCom& member) const;

    std::vector<std::unique_ptr<CBaseCom>> children;
    std::int32_t refWidth = NO_REF_SIZE;
    std::int32_t refHeight = NO_REF_SIZE;

private:
    void DrawMembers(ViewDrawContext& ctx);
};
