#pragma once
// One drawing step of a custom figure (绘图步骤) and the designer's table of the 26 drawing
// actions. Texts are GBK bytes, as the figure store holds them.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace custom {

inline constexpr int PARAM_ROW_COUNT = 9;
inline constexpr int ACTION_COUNT = 26;

struct DrawStep {
    std::int32_t action = 0;
    std::string remark;
    std::array<std::string, PARAM_ROW_COUNT> params;
    friend bool operator==(const DrawStep&, const DrawStep&) = default;
};

using StepList = std::vector<DrawStep>;

// The parameter count of an action code 0..25, 0 for any other code. The designer keeps its own
// copy of the engine's argument counts, so a stored figure compiles the same whatever the engine.
std::int32_t GetParamCount(std::int32_t code);

// UTF-8 texts of the action table; empty for a code outside 0..25.
const char* ActionName(std::int32_t code);
const char* ActionDescription(std::int32_t code);
// Description of parameter i (1-based) of an action; empty beyond its count.
const char* ParamDescription(std::int32_t code, int i);

}  // namespace custom
