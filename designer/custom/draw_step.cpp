/*
 * Answers what each drawing action is called, how many parameters it takes and what they mean,
 * from one constant table indexed directly by the action code. The lookups share a single range
 * test and fall back to 0 or an empty string, so a caller can pass an unchecked code. Returned
 * pointers refer to string literals, which last for the whole run and must not be freed.
 */
#include "designer/custom/draw_step.h"

namespace custom {

namespace {

// count says how many leading slots of params are in use; the rest are null. The two are kept in
// step by hand: a slot at or beyond count is not shown, and a counted slot without text reads as
// empty.
struct ActionRow {
    const char* name;
    std::int32_t count;
    const char* description;
    std::array<const char*, PARAM_ROW_COUNT> params;
};

constexpr char kArcDescription[] = "弧：为矩形内切椭圆的一部分，介于矩形中心点与两个定位点的连接线之间。";
constexpr char kCrossDescription[] = "线弧交叉点：矩形中心点与定位点之间的连接线，与矩形内切椭圆的交点。";
// Shared by the rows where x = -1 turns the next parameter from a coordinate into the number of a
// remembered point.
constexpr char kMoveX[] = "x（可为-1）";

// A row's position is its action code: 画直线 is 1 and 输出文本 is 25. Reordering rows or inserting one
// in the middle would change the meaning of steps that already carry a code.
const ActionRow kActions[ACTION_COUNT] = {
    {"无动作", 0, "", {}},
    {"画直线", 4, "", {"x1", "y1", "x2", "y2"}},
    {"画箭头线", 5, "", {"x1", "y1", "x2", "y2", "箭头：0-无；1-起点；2-终点；3-两端"}},
    {"移动到", 2, "", {kMoveX, "y（如上一参数为-1，则此参数为(记忆点)序号）"}},
    {"画直线到", 2, "", {kMoveX, "y（如上一参数为-1，则此参数为(记忆点)序号）"}},
    {"画贝赛尔曲线", 6, "三个点决定赛尔曲线", {"x1", "y1", "x2", "y2", "x3", "y3"}},
    {"画贝赛尔曲线并移动", 6, "三个点决定赛尔曲线，绘图完成到将当前点移至(x3,y3)",
     {"x1", "y1", "x2", "y2", "x3", "y3"}},
    {"画椭圆", 5, "", {"x1", "y1", "x2", "y2", "旋转角度（单位为0.1度）"}},
    {"画圆角矩形", 5, "", {"x1", "y1", "x2", "y2", "圆角半径"}},
    {"画矩形", 4, "", {"x1", "y1", "x2", "y2"}},
    {"画文本框", 9, "",
     {"x1", "y1", "x2", "y2", "水平对齐：0-默认；1-左对齐；2-居中；3-右对齐",
      "垂直对齐：0-默认；1-顶对齐；2-居中；3-底对齐", "字体大小比率?：通常为1",
      "风格：0-默认；1-倾斜；2-加粗；4-下划线；8-删除线", "文本框编号（≥0且≤255）"}},
    {"画八角形", 5, "", {"x1", "y1", "x2", "y2", "斜角边长"}},
    {"画十字框", 5, "", {"x1", "y1", "x2", "y2", "拐角长度"}},
    {"画直线到并移动", 2, "", {"x", "y"}},
    {"移动到线弧交叉点", 6, kCrossDescription, {"x1", "y1", "x2", "y2", "定位点x坐标", "定位点y坐标"}},
    {"画直线到线弧交叉点", 6, kCrossDescription, {"x1", "y1", "x2", "y2", "定位点x坐标", "定位点y坐标"}},
    {"画逆时针弧到", 6, kArcDescription,
     {"x1", "y1", "x2", "y2", "结束定位点x坐标（起始定位点为当前点）", "结束定位点y坐标"}},
    {"画顺时针弧到", 6, kArcDescription,
     {"x1", "y1", "x2", "y2", "结束定位点x坐标（起始定位点为当前点）", "结束定位点y坐标"}},
    {"画弧线", 9, kArcDescription,
     {"x1", "y1", "x2", "y2", "起始定位点x坐标", "起始定位点y坐标", "结束定位点x坐标", "结束定位点y坐标",
      "旋转角度（单位为0.1度）"}},
    {"画弧", 9, kArcDescription,
     {"x1", "y1", "x2", "y2", "起始定位点x坐标", "起始定位点y坐标", "结束定位点x坐标", "结束定位点y坐标",
      "旋转角度（单位为0.1度）"}},
    {"画弦", 9, "弦：弧两端点之间的连接线",
     {"x1", "y1", "x2", "y2", "起始定位点x坐标", "起始定位点y坐标", "结束定位点x坐标", "结束定位点y坐标",
      "旋转角度（单位为0.1度）"}},
    {"记忆当前点", 1, "", {"(记忆点)序号（≥0且≤9）"}},
    {"记忆线弧交叉点", 7, kCrossDescription,
     {"x1", "y1", "x2", "y2", "定位点x坐标", "定位点y坐标", "(记忆点)序号（≥0且≤9）"}},
    {"画水平线到", 2, "", {kMoveX, "y（如x为-1，则y为(记忆点)序号）"}},
    {"到垂直线到", 2, "", {kMoveX, "y（如x为-1，则y为(记忆点)序号）"}},
    {"输出文本", 5, "",
     {"x", "y", "水平对齐：0-默认；1-左对齐；2-居中；3-右对齐", "垂直对齐：0-默认；1-顶对齐；2-居中；3-底对齐",
      "文本的内存地址（只能动态指定）"}},
};

// The code is signed, so a negative value has to be refused too, or it would index before the
// table.
bool Known(std::int32_t code) { return code >= 0 && code < ACTION_COUNT; }

}  // namespace

std::int32_t GetParamCount(std::int32_t code) { return Known(code) ? kActions[code].count : 0; }

const char* ActionName(std::int32_t code) { return Known(code) ? kActions[code].name : ""; }

const char* ActionDescription(std::int32_t code) { return Known(code) ? kActions[code].description : ""; }

// For code 2, whose count is 5, i = 5 reads slot 4, while i = 6 gives an empty string.
const char* ParamDescription(std::int32_t code, int i) {
    if (!Known(code) || i < 1 || i > kActions[code].count) return "";
    const char* d = kActions[code].params[static_cast<std::size_t>(i - 1)];
    return d ? d : "";
}

}  // namespace custom
