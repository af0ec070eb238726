/*
 * Builds an argument list cell by cell, runs a command through the runtime and wraps what comes
 * back. The chained calls append in the order they are written, so that order is the command's
 * argument order. Cells hold plain pointers; ownership of the blocks made here sits beside them in
 * blocks_. A CommandResult does not refer to the CommandCall, so it may outlive it, but the
 * runtime and library must outlive both.
 */
#include "runtime/command_call.h"

namespace rt {

CommandResult::CommandResult(CommandResult&& other) noexcept
    : runtime_(other.runtime_), library_(other.library_), cell_(other.cell_), ran_(other.ran_) {
    // The source is left with an empty cell, so its destructor does not discard the same block a
    // second time.
    other.cell_ = CommandCell{};
}

CommandResult::~CommandResult() { runtime_->discardResult(*library_, cell_); }

std::optional<std::int32_t> CommandResult::integer() const {
    // Int and Bool stand in for each other here and in boolean(): a Bool result reads as its
    // stored number, and an Int of 5 reads as true.
    if (cell_.kind != CellKind::Int && cell_.kind != CellKind::Bool)
        return std::nullopt;
    return cell_.number;
}

std::optional<bool> CommandResult::boolean() const {
    if (cell_.kind != CellKind::Bool && cell_.kind != CellKind::Int)
        return std::nullopt;
    return cell_.number != 0;
}

std::optional<plat::Bytes> CommandResult::byteSet() const {
    if (cell_.kind != CellKind::ByteSet)
        return std::nullopt;
    // A ByteSet cell with a null block reads as an empty set, whereas intArray() gives none for a
    // null block.
    return ReadByteSet(runtime_->allocator(), cell_.block);
}

std::optional<std::vector<std::int32_t>> CommandResult::intArray() const {
    if (cell_.kind != CellKind::IntArray)
        return std::nullopt;
    return ReadIntArray(runtime_->allocator(), cell_.block);
}

FigureInterfaceBlock* CommandResult::takeFigure() {
    if (cell_.kind != CellKind::Figure || !cell_.figure)
        return nullptr;
    // Only a block of the full value size can be handed on as a value.
    auto size = runtime_->allocator().sizeOf(cell_.figure);
    if (!size || *size < sizeof(FigureInterfaceBlock))
        return nullptr;
    FigureInterfaceBlock* value = cell_.figure;
    // Clearing the cell keeps the destructor from discarding the value just handed over; a second
    // call finds no figure and returns null. On the refusals above, the cell stays and is
    // discarded as usual.
    cell_ = CommandCell{};
    return value;
}

void CommandCall::keep(void* block) {
    // Owned before anything else can fail, so a failing push does not leak it.
    Block owned(runtime_.allocator(), block);
    blocks_.push_back(std::move(owned));
}

CommandCall& CommandCall::push(CommandCell cell) {
    args_.push_back(cell);
    return *this;
}

CommandCall& CommandCall::unit(UnitRef ref) {
    CommandCell c;
    c.kind = CellKind::Unit;
    c.unit = ref;
    return push(c);
}

// The pointer is not passed to keep, so the figure still belongs to the caller and has to stay
// alive through run.
CommandCall& CommandCall::figure(FigureInterfaceBlock* value) {
    CommandCell c;
    c.kind = CellKind::Figure;
    c.figure = value;
    return push(c);
}

CommandCall& CommandCall::absent() { return push(CommandCell{}); }

CommandCall& CommandCall::integer(std::int32_t v) {
    CommandCell c;
    c.kind = CellKind::Int;
    c.number = v;
    return push(c);
}

CommandCall& CommandCall::boolean(bool v) {
    CommandCell c;
    c.kind = CellKind::Bool;
    c.number = v ? 1 : 0;
    return push(c);
}

CommandCall& CommandCall::text(std::string_view gbk) {
    CommandCell c;
    c.kind = CellKind::Text;
    c.text = MakeText(runtime_.allocator(), gbk);
    // Ownership is recorded before the cell is pushed, so the block is freed even if push throws.
    // An empty text keeps a null pointer, which Block ignores.
    keep(c.text);
    return push(c);
}

CommandCall& CommandCall::byteSet(std::span<const std::uint8_t> bytes) {
    CommandCell c;
    c.kind = CellKind::ByteSet;
    c.block = MakeByteSet(runtime_.allocator(), bytes);
    keep(c.block);
    return push(c);
}

CommandCall& CommandCall::intArray(std::span<const std::int32_t> values) {
    CommandCell c;
    c.kind = CellKind::IntArray;
    c.block = MakeIntArray(runtime_.allocator(), values);
    keep(c.block);
    return push(c);
}

// Only the address is stored, so the variable must still exist when run is called.
CommandCall& CommandCall::intRef(std::int32_t* variable) {
    if (!variable)
        return absent();
    CommandCell c;
    c.kind = CellKind::IntRef;
    c.intRef = variable;
    return push(c);
}

CommandResult CommandCall::run(int slot) {
    CommandCell result;
    // The command works on copies, so whatever it does to the cells, the blocks this call
    // made are still the ones it frees.
    std::vector<CommandCell> cells = args_;
    bool ran = runtime_.call(library_, slot, result, cells);
    return CommandResult(runtime_, library_, result, ran);
}

}  // namespace rt
