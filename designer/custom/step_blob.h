#pragma once
// The stored form of a step list (column 绘图数据 of the figure store): int32 1, int32 N, then
// per step the int32 action, the remark and nine parameter texts, each text its GBK bytes and a
// zero. An empty list is a blob of length 0.

#include "designer/custom/draw_step.h"
#include "platform/archive.h"

namespace custom {

inline constexpr std::int32_t STEP_BLOB_LEAD = 1;
// Stored figures come from anyone: no count beyond this is believed.
inline constexpr std::int32_t kMaxStoredSteps = 32767;

plat::Bytes SerializeSteps(const StepList& steps);

// Never throws. A blob that ends early gives the steps it began, their missing fields empty;
// N below 0 counts as 0, and N is held to the steps the remaining bytes could begin (a step takes
// at least 14 bytes), so a hostile count allocates nothing it has no bytes for.
StepList DeserializeSteps(const plat::Bytes& blob);

}  // namespace custom
