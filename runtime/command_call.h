#pragma once
// Marshalling of one library command: the argument cells with their runtime blocks, the call by
// slot, and the result cell with whatever block it brought back. Argument blocks are freed when
// the call object goes; a result block is freed with the result unless it was taken.

#include "engine/unit/unit_abi.h"
#include "platform/archive.h"
#include "runtime/blocks.h"
#include "runtime/runtime.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

class CommandResult {
public:
    CommandResult(Runtime& runtime, const UnitLibrary& library, CommandCell cell, bool ran)
        : runtime_(&runtime), library_(&library), cell_(cell), ran_(ran) {}
    CommandResult(const CommandResult&) = delete;
    CommandResult& operator=(const CommandResult&) = delete;
    CommandResult(CommandResult&& other) noexcept;
    CommandResult& operator=(CommandResult&&) = delete;
    ~CommandResult();

    bool ran() const { return ran_; }
    CellKind kind() const { return cell_.kind; }
    const CommandCell& cell() const { return cell_; }

    // None when the result is not of the kind asked for (the command left it untouched, or
    // gave something else) or when its block does not hold what its header claims.
    std::optional<std::int32_t> integer() const;
    std::optional<bool> boolean() const;
    std::optional<plat::Bytes> byteSet() const;
    std::optional<std::vector<std::int32_t>> intArray() const;
    // A 图形操作接口 value; the caller owns it from now on (析构, then free). None when the
    // result holds no such value.
    FigureInterfaceBlock* takeFigure();

private:
    Runtime* runtime_;
    const UnitLibrary* library_;
    CommandCell cell_;
    bool ran_;
};

class CommandCall {
public:
    CommandCall(Runtime& runtime, const UnitLibrary& library) : runtime_(runtime), library_(library) {}
    CommandCall(const CommandCall&) = delete;
    CommandCall(CommandCall&&) = default;
    CommandCall& operator=(const CommandCall&) = delete;

    // Argument 0, the object of the command.
    CommandCall& unit(UnitRef ref);
    CommandCall& figure(FigureInterfaceBlock* value);

    CommandCall& absent();
    CommandCall& integer(std::int32_t v);
    CommandCall& integer(std::optional<std::int32_t> v) { return v ? integer(*v) : absent(); }
    CommandCall& boolean(bool v);
    CommandCall& boolean(std::optional<bool> v) { return v ? boolean(*v) : absent(); }
    // GBK bytes; the empty text goes as a text cell without a block.
    CommandCall& text(std::string_view gbk);
    CommandCall& text(const std::optional<std::string>& gbk) { return gbk ? text(std::string_view(*gbk)) : absent(); }
    CommandCall& byteSet(std::span<const std::uint8_t> bytes);
    CommandCall& intArray(std::span<const std::int32_t> values);
    // None is an absent optional reference.
    CommandCall& intRef(std::int32_t* variable);

    const std::vector<CommandCell>& args() const { return args_; }

    CommandResult run(int slot);
    CommandResult run(CanvasCommand command) { return run(static_cast<int>(command)); }

private:
    CommandCall& push(CommandCell cell);
    void keep(void* block);

    Runtime& runtime_;
    const UnitLibrary& library_;
    std::vector<CommandCell> args_;
    std::vector<Block> blocks_;
};

}  // namespace rt
