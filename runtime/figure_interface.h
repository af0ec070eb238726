#pragma once
// 图形操作接口 as a C++ value: a runtime block of 40 bytes whose first word holds the engine's
// shared figure set. Making one runs 构造, copying runs 复制构造 (the copy shares the set),
// and destroying runs 析构 and frees the block, so the set goes with its last value.

#include "engine/unit/unit_abi.h"
#include "platform/archive.h"
#include "runtime/runtime.h"

#include <cstdint>
#include <optional>
#include <string>

namespace rt {

class FigureInterface {
public:
    // An empty set without a canvas (构造). Throws std::bad_alloc when no block can be had.
    FigureInterface(Runtime& runtime, const UnitLibrary& library);
    // Takes over a value that a command gave (取图形操作接口); none gives an empty value as
    // 构造 makes it.
    static FigureInterface Adopt(Runtime& runtime, const UnitLibrary& library,
                                 FigureInterfaceBlock* value);

    FigureInterface(const FigureInterface& other);
    FigureInterface& operator=(const FigureInterface& other);
    // The moved-from value holds nothing; its commands give their failure results.
    FigureInterface(FigureInterface&& other) noexcept;
    FigureInterface& operator=(FigureInterface&& other) noexcept;
    ~FigureInterface();

    const FigureInterfaceBlock* block() const { return block_; }
    FigureInterfaceBlock* block() { return block_; }
    // The engine's set, none for a value without one.
    void* set() const { return block_ ? block_->set : nullptr; }

    void Delete();
    void AdjustLayer(std::int32_t how);
    void Flip(std::int32_t how);
    void Arrange(std::int32_t how);
    plat::Bytes GetDrawingData();
    bool SetCustomFigure(const plat::Bytes& program);
    // The first member's rotation goes into *angle when it is given.
    bool GetRotation(std::int32_t* angle);
    bool SetRotation(std::optional<std::int32_t> angle);
    void Nudge(std::int32_t how);
    void Refresh();
    bool MoveFigures(std::optional<std::int32_t> left, std::optional<std::int32_t> top,
                     std::optional<std::int32_t> width, std::optional<std::int32_t> height);
    bool SetFigureKind(std::int32_t kind);
    bool SetBounds(std::optional<std::int32_t> left, std::optional<std::int32_t> top,
                   std::optional<std::int32_t> width, std::optional<std::int32_t> height);
    void Copy();
    void Paste();
    void Cut();
    void Lock();
    void Unlock();
    void Group();
    void Ungroup();
    // faceName is GBK.
    bool SetFont(const std::optional<std::string>& faceName, std::optional<std::int32_t> size,
                 std::optional<std::int32_t> color, std::optional<bool> bold,
                 std::optional<bool> italic, std::optional<bool> underline,
                 std::optional<bool> strikeOut);

private:
    struct AdoptTag {};
    FigureInterface(Runtime& runtime, const UnitLibrary& library, FigureInterfaceBlock* value,
                    AdoptTag);
    void release();
    void simple(CanvasCommand command);
    void simple(CanvasCommand command, std::int32_t how);

    Runtime* runtime_;
    const UnitLibrary* library_;
    FigureInterfaceBlock* block_ = nullptr;
};

}  // namespace rt
