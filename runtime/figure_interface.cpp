/*
 * Wraps a figure value in runtime memory as a C++ object with ordinary copy, move and destruction.
 * Each operation builds a short-lived CommandCall with the block as argument 0 and runs one
 * command on it. Creating and ending a value takes two steps each, memory and command, and release
 * does them in reverse. A moved-from object has no block, and on it the operations do nothing or
 * return an empty or false result.
 */
#include "runtime/figure_interface.h"

#include "runtime/command_call.h"

#include <new>
#include <utility>

namespace rt {

namespace {

// The allocator zeroes the memory, so the construct and copy commands start from a block of zeros.
FigureInterfaceBlock* NewBlock(Runtime& runtime) {
    void* block = runtime.allocator().allocate(sizeof(FigureInterfaceBlock));
    if (!block)
        throw std::bad_alloc();
    return static_cast<FigureInterfaceBlock*>(block);
}

}  // namespace

// The block is allocated in the initializer list, so the construct command already has it as its
// object.
FigureInterface::FigureInterface(Runtime& runtime, const UnitLibrary& library)
    : runtime_(&runtime), library_(&library), block_(NewBlock(runtime)) {
    CommandCall(runtime, library).figure(block_).run(CanvasCommand::Construct);
}

// Takes over a value that is already constructed, so no Construct command runs; the tag keeps this
// overload apart from one that would build a new value.
FigureInterface::FigureInterface(Runtime& runtime, const UnitLibrary& library,
                                 FigureInterfaceBlock* value, AdoptTag)
    : runtime_(&runtime), library_(&library), block_(value) {}

FigureInterface FigureInterface::Adopt(Runtime& runtime, const UnitLibrary& library,
                                       FigureInterfaceBlock* value) {
    // A null value is replaced by a newly constructed one, so the object returned here has a block
    // either way.
    if (!value)
        return FigureInterface(runtime, library);
    return FigureInterface(runtime, library, value, AdoptTag{});
}

FigureInterface::FigureInterface(const FigureInterface& other)
    : runtime_(other.runtime_), library_(other.library_) {
    // Copying a moved-from object runs no command, as there is no value to hand to it.
    if (!other.block_)
        return;
    block_ = NewBlock(*runtime_);
    // The order of the two figure calls matters: the new block is argument 0, the object being
    // constructed, and the source is argument 1.
    CommandCall(*runtime_, *library_).figure(block_).figure(other.block_).run(CanvasCommand::CopyConstruct);
}

// If making the copy throws, this object still has its old value. Assigning an object to itself
// works too, since the copy has a block of its own.
FigureInterface& FigureInterface::operator=(const FigureInterface& other) {
    // The new value is made before the old one goes, as a shared set must outlive the swap.
    FigureInterface copy(other);
    *this = std::move(copy);
    return *this;
}

FigureInterface::FigureInterface(FigureInterface&& other) noexcept
    : runtime_(other.runtime_), library_(other.library_), block_(std::exchange(other.block_, nullptr)) {}

FigureInterface& FigureInterface::operator=(FigureInterface&& other) noexcept {
    // Without this check a self-move would release the value and then take over the null pointer
    // left behind.
    if (this != &other) {
        // Has to come before the next two lines: the old block must be destructed and freed
        // through the runtime and library it came from.
        release();
        runtime_ = other.runtime_;
        library_ = other.library_;
        block_ = std::exchange(other.block_, nullptr);
    }
    return *this;
}

FigureInterface::~FigureInterface() { release(); }

void FigureInterface::release() {
    if (!block_)
        return;
    // Destruct works on the block's contents, so it runs while the memory is still allocated.
    // Setting the pointer to null afterwards makes a repeated release harmless.
    CommandCall(*runtime_, *library_).figure(block_).run(CanvasCommand::Destruct);
    runtime_->allocator().free(block_);
    block_ = nullptr;
}

// For commands whose outcome is not passed on: the result is dropped at the end of the statement,
// so a caller cannot tell whether the command ran.
void FigureInterface::simple(CanvasCommand command) {
    if (block_)
        CommandCall(*runtime_, *library_).figure(block_).run(command);
}

void FigureInterface::simple(CanvasCommand command, std::int32_t how) {
    if (block_)
        CommandCall(*runtime_, *library_).figure(block_).integer(how).run(command);
}

void FigureInterface::Delete() { simple(CanvasCommand::Delete); }
// The value of how goes to the command unchecked, here and in the three calls like it below.
void FigureInterface::AdjustLayer(std::int32_t how) { simple(CanvasCommand::AdjustLayer, how); }
void FigureInterface::Flip(std::int32_t how) { simple(CanvasCommand::Flip, how); }
void FigureInterface::Arrange(std::int32_t how) { simple(CanvasCommand::Arrange, how); }
void FigureInterface::Nudge(std::int32_t how) { simple(CanvasCommand::Nudge, how); }
void FigureInterface::Refresh() { simple(CanvasCommand::Refresh); }
void FigureInterface::Copy() { simple(CanvasCommand::Copy); }
void FigureInterface::Paste() { simple(CanvasCommand::Paste); }
void FigureInterface::Cut() { simple(CanvasCommand::Cut); }
void FigureInterface::Lock() { simple(CanvasCommand::Lock); }
void FigureInterface::Unlock() { simple(CanvasCommand::Unlock); }
void FigureInterface::Group() { simple(CanvasCommand::Group); }
void FigureInterface::Ungroup() { simple(CanvasCommand::Ungroup); }

plat::Bytes FigureInterface::GetDrawingData() {
    if (!block_)
        return {};
    auto result = CommandCall(*runtime_, *library_).figure(block_).run(CanvasCommand::GetDrawingData);
    // The bytes are copied out before result goes and discards its block. An empty return can mean
    // no block, a result of another kind, a header that does not fit, or a drawing with no data.
    return result.byteSet().value_or(plat::Bytes{});
}

// An empty program is still sent, as a byte set cell with a null block, not as an absent argument.
// The block made for the program lives until the whole return statement is done, so the command
// can read it throughout.
bool FigureInterface::SetCustomFigure(const plat::Bytes& program) {
    if (!block_)
        return false;
    return CommandCall(*runtime_, *library_)
        .figure(block_)
        .byteSet(program)
        .run(CanvasCommand::SetCustomFigure)
        .boolean()
        .value_or(false);
}

// The command gets the caller's own address to write through, and a null angle becomes an absent
// argument. Without a block angle is left untouched.
bool FigureInterface::GetRotation(std::int32_t* angle) {
    if (!block_)
        return false;
    return CommandCall(*runtime_, *library_)
        .figure(block_)
        .intRef(angle)
        .run(CanvasCommand::GetRotation)
        .boolean()
        .value_or(false);
}

bool FigureInterface::SetRotation(std::optional<std::int32_t> angle) {
    if (!block_)
        return false;
    // A missing angle is sent as an absent cell, not left out, and it is up to the command what
    // that means.
    return CommandCall(*runtime_, *library_)
        .figure(block_)
        .integer(angle)
        .run(CanvasCommand::SetRotation)
        .boolean()
        .value_or(false);
}

bool FigureInterface::MoveFigures(std::optional<std::int32_t> left, std::optional<std::int32_t> top,
                                  std::optional<std::int32_t> width,
                                  std::optional<std::int32_t> height) {
    if (!block_)
        return false;
    // Missing values keep their places so that later ones do not shift: left 10 and width 50 alone
    // give the cells figure, 10, absent, 50, absent, with height still at argument 4.
    return CommandCall(*runtime_, *library_)
        .figure(block_)
        .integer(left)
        .integer(top)
        .integer(width)
        .integer(height)
        .run(CanvasCommand::MoveFigures)
        .boolean()
        .value_or(false);
}

bool FigureInterface::SetFigureKind(std::int32_t kind) {
    if (!block_)
        return false;
    return CommandCall(*runtime_, *library_)
        .figure(block_)
        .integer(kind)
        .run(CanvasCommand::SetFigureKind)
        .boolean()
        .value_or(false);
}

bool FigureInterface::SetBounds(std::optional<std::int32_t> left, std::optional<std::int32_t> top,
                                std::optional<std::int32_t> width,
                                std::optional<std::int32_t> height) {
    if (!block_)
        return false;
    // Same argument layout as MoveFigures; only the command differs, so the two are easy to mix
    // up.
    return CommandCall(*runtime_, *library_)
        .figure(block_)
        .integer(left)
        .integer(top)
        .integer(width)
        .integer(height)
        .run(CanvasCommand::SetBounds)
        .boolean()
        .value_or(false);
}

bool FigureInterface::SetFont(const std::optional<std::string>& faceName,
                              std::optional<std::int32_t> size, std::optional<std::int32_t> color,
                              std::optional<bool> bold, std::optional<bool> italic,
                              std::optional<bool> underline, std::optional<bool> strikeOut) {
    if (!block_)
        return false;
    // These calls fix the argument positions 1 to 7, so they must not be reordered. No face name
    // gives an absent cell, while an empty string gives a text cell without a block, and the
    // command can tell the two apart. The name is passed on as GBK bytes with no conversion here,
    // and is cut at its first zero byte.
    return CommandCall(*runtime_, *library_)
        .figure(block_)
        .text(faceName)
        .integer(size)
        .integer(color)
        .boolean(bold)
        .boolean(italic)
        .boolean(underline)
        .boolean(strikeOut)
        .run(CanvasCommand::SetFont)
        .boolean()
        .value_or(false);
}

}  // namespace rt
