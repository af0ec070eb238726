// The predefined figure table and its packed programs.
//
// Figures without adjusters were drawn for this program: the action sequences are fixed,
// the coordinates are ours. Closed outlines return exactly to their start point, since the
// hit test and the shadow use the closed path; arrows point the way their names say; the
// text box (number 1) lies inside the shape. The adjustable figures carry the programs and
// defaults their adjuster rules are written against, and must not be edited apart from
// those rules.
#include "engine/drawing/predefined.h"

#include <bit>
#include <iterator>

#include "engine/drawing/drawprogram.h"

// PredefinedProgramBytes hands the 16-bit words below out as bytes without converting them, so the
// low byte of each word must come first in memory. The coordinate 8191 is 0x1FFF and has to lie
// there as FF 1F; with the other byte order a little-endian reader would see 0xFF1F, which is
// 65311. The assert stops the build on such a machine, since nothing at run time would notice the
// swap.
static_assert(std::endian::native == std::endian::little,
              "programs are read in place as little-endian bytes");

// Each figure: its program, closed by DA_NONE; the number of adjusters; when there are
// any, their (x, y) words with the kind in the x word, then a spare 0.
constexpr std::uint16_t g_predefinedProgramData[] = {
    // 1 简单文本框
    DA_TEXTBOX, 0, 0, 8191, 8191, 0, 0, 1, 0, 1,
    DA_NONE,
    /* adjusters */ 0,
    // 2 曲线
    DA_MOVETO, 0, 0,
    DA_BEZIER, 4095, 0, 8191, 4095, 8191, 8191,
    DA_NONE,
    /* adjusters */ 4, AdjX(0, 1), 0, AdjX(4095, 1), 0, AdjX(8191, 1), 4095, AdjX(8191, 1), 8191,
    /* spare */ 0,
    // 3 矩形
    DA_RECT, 0, 0, 8191, 8191,
    DA_TEXTBOX, 163, 163, 8028, 8028, 0, 0, 1, 0, 1,
    DA_NONE,
    /* adjusters */ 0,
    // 4 平形四边形
    DA_MOVETO, 2730, 0,
    DA_LINETO, 8191, 0,
    DA_LINETO, 5461, 8191,
    DA_LINETO, 0, 8191,
    DA_LINETO, 2730, 0,
    DA_TEXTBOX, 819, 163, 7372, 8028, 0, 0, 1, 0, 1,
    DA_NONE,
    /* adjusters */ 1, AdjX(2730, 1), 0,
    /* spare */ 0,
    // 5 梯形
    DA_MOVETO, 2730, 0,
    DA_LINETO, 5461, 0,
    DA_LINETO, 8191, 8191,
    DA_LINETO, 0, 8191,
    DA_LINETO, 2730, 0,
    DA_TEXTBOX, 819, 163, 7372, 8028, 0, 0, 1, 0, 1,
    DA_NONE,
    /* adjusters */ 1, AdjX(2730, 1), 0,
    /* spare */ 0,
    // 6 菱形
    DA_MOVETO, 4095, 0,
    DA_LINETO, 8191, 4095,
    DA_LINETO, 4095, 8191,
    DA_LINETO, 0, 4095,
    DA_LINETO, 4095, 0,
    DA_TEXTBOX, 2047, 2047, 6144, 6144, 0, 0, 1, 0, 1,
    DA_NONE,
    /* adjusters */ 0,
    // 7 圆角矩形
    DA_ROUNDRECT, 0, 0, 8191, 8191, 1365,
    DA_TEXTBOX, 163, 1365, 8028, 6826, 0, 0, 1, 0, 1,
    DA_NONE,
    /* adjusters */ 1, AdjX(1365, 1), 0,
    /* spare */ 0,
    // 8 八边形
    DA_OCTAGON, 0, 0, 8191, 8191, 2730,
    DA_TEXTBOX, 819, 163, 7372, 8028, 0, 0, 1, 0, 1,
    DA_NONE,
    /* adjusters */ 1, AdjX(2730, 1), 0,
    /* spare */ 0,
    // 9 等腰三角形
    DA_MOVETO, 4095, 0,
    DA_LINETO, 8191, 8191,
    DA_LINETO, 0, 8191,
    DA_LINETO, 4095, 0,
    DA_TEXTBOX, 2047, 1638, 6144, 8028, 0, 0, 1, 0, 1,
    DA_NONE,
    /* adjusters */ 1, AdjX(4095, 1), 0,
    /* spare */ 0,
    // 10 右三角
    DA_MOVETO, 0, 0,
    DA_LINETO, 8191, 8191,
    DA_LINETO, 0, 8191,
    DA_LINETO, 0, 0,
    DA_TEXTBOX, 163, 4095, 4095, 8028, 0, 0, 1, 0, 1,
    DA_NONE,
    /* adjusters */ 0,
    // 11 椭圆
    DA_ELLIPSE, 0, 0, 8191, 8191, 0,
    DA_TEXTBOX, 819, 819, 7372, 7372, 0, 0, 1, 0, 1,
    DA_NONE,
    /* adjusters */ 0,
    // 12 六边形
    DA_MOVETO, 2047, 0,
    DA_LINETO, 6144, 0,
    DA_LINETO, 8191, 4095,
    DA_LINETO, 6144, 8191,
    DA_LINETO, 2047, 8191,
    DA_LINETO, 0, 4095,
    DA_LINETO, 2047, 0,
    DA_TEXTBOX, 819, 163, 7372, 8028, 0, 0, 1, 0, 1,
    DA_NONE,
    /* adjusters */ 1, AdjX(2047, 1), 0,
    /* spare */ 0,
    // 13 十字形
    DA_CROSS, 0, 0, 8191, 8191, 2047,
    DA_TEXTBOX, 819, 2047, 7372, 6144, 0, 0, 1, 0, 1,
    DA_NONE,
    /* adjusters */ 1, AdjX(2047, 1), 0,
    /* spare */ 0,
    // 14 正五边形
    DA_MOVETO, 4095, 0,
    DA_LINETO, 8191, 3129,
    DA_LINETO, 6627, 8191,
    DA_LINETO, 1564, 8191,
    DA_LINETO, 0, 3129,
    DA_LINETO, 4095, 0,
    DA_TEXTBOX, 1638, 2457, 6553, 7372, 0, 0, 1, 0, 1,
    DA_NONE,
    /* adjusters */ 0,
    // 15 圆柱形
    DA_MOVETO, 0, 682,
    DA_LINETO, 0, 7509,
    DA_BEZIER, 0, 7890, 1802, 8191, 4095, 8191,
    DA_BEZIER, 6388, 8191, 8191, 7890, 8191, 7509,
    DA_LINETO, 8191, 682,
    DA_BEZIER, 8191, 301, 6388, 0, 4095, 0,
    DA_BEZIER, 1802, 0, 0, 301, 0, 682,
    DA_MOVETO, 0, 682,
    DA_BEZIER, 0, 1063, 1802, 1365, 4095, 1365,
    DA_BEZIER, 6388, 1365, 8191, 1063, 8191, 682,
    DA_TEXTBOX, 163, 1365, 8028, 7509, 0, 0, 1, 0, 1,
    DA_NONE,
    /* adjusters */ 1, AdjX(4095, 1), 1365,
    /* spare */ 0,
    // 16 圆锥形
    DA_MOVETO, 4095, 0,
    DA_LINETO, 0, 7509,
    DA_BEZIER, 0, 7890, 1802, 8191, 4095, 8191,
    DA_BEZIER, 6388, 8191, 8191, 7890, 8191, 7509,
    DA_LINETO, 4095, 0,
    DA_TEXTBOX, 2047, 2047, 6144, 8028, 0, 0, 1, 0, 1,
    DA_NONE,
    /* adjusters */ 1, AdjX(4095, 1), 7509,
    /* spare */ 0,
    // 17 立方体
    DA_MOVETO, 2047, 0,
    DA_LINETO, 0, 2047,
    DA_LINETO, 0, 8191,
    DA_LINETO, 6144, 8191,
    DA_LINETO, 8191, 6144,
    DA_LINETO, 8191, 0,
    DA_LINETO, 2047, 0,
    DA_MOVETO, 2047, 0,
    DA_LINETOMOVE, 0, 2047,
    DA_LINETO, 6144, 2047,
    DA_LINETO, 8191, 0,
    DA_LINETOMOVE, 2047, 0,
    DA_MOVETO, 6144, 2047,
    DA_LINETOMOVE, 8191, 0,
    DA_LINETOMOVE, 8191, 6144,
    DA_LINETOMOVE, 6144, 8191,
    DA_LINETO, 6144, 2047,
    DA_TEXTBOX, 163, 2210, 5981, 8028, 0, 0, 1, 0, 1,
    DA_NONE,
    /* adjusters */ 1, AdjX(0, 1), 2047,
    /* spare */ 0,
    // 18 棱台
    DA_RECT, 0, 0, 8191, 8191,
    DA_MOVETO, 8191, 0,
    DA_LINETOMOVE, 0, 0,
    DA_LINETO, 1365, 1365,
    DA_LINETO, 6826, 1365,
    DA_LINETO, 8191, 0,
    DA_MOVETO, 8191, 0,
    DA_LINETOMOVE, 6826, 1365,
    DA_LINETO, 6826, 6826,
    DA_LINETO, 8191, 8191,
    DA_LINETOMOVE, 8191, 0,
    DA_MOVETO, 8191, 8191,
    DA_LINETOMOVE, 6826, 6826,
    DA_LINETO, 1365, 6826,
    DA_LINETO, 0, 8191,
    DA_LINETOMOVE, 8191, 8191,
    DA_MOVETO, 0, 8191,
    DA_LINETOMOVE, 1365, 6826,
    DA_LINETO, 1365, 1365,
    DA_LINETOMOVE, 0, 0,
    DA_LINETOMOVE, 0, 8191,
    DA_TEXTBOX, 1528, 1528, 6663, 6663, 0, 0, 1, 0, 1,
    DA_NONE,
    /* adjusters */ 1, AdjX(1365, 1), 0,
    /* spare */ 0,
    // 19 折角形
    DA_MOVETO, 0, 0,
    DA_LINETO, 8191, 0,
    DA_LINETO, 8191, 7168,
    DA_LINETO, 7168, 8191,
    DA_LINETO, 0, 8191,
    DA_LINETO, 0, 0,
    DA_MOVETO, 8191, 7168,
    DA_BEZIER, 7808, 7424, 7808, 7424, 7424, 7168,
    DA_LINETO, 7168, 8191,
    DA_LINETOMOVE, 8191, 7168,
    DA_TEXTBOX, 163, 163, 8028, 8028, 0, 0, 1, 0, 1,
    DA_NONE,
    /* adjusters */ 1, AdjX(7168, 1), 8191,
    /* spare */ 0,
    // 20 笑脸
    DA_ELLIPSE, 0, 0, 8191, 8191, 0,
    DA_ELLIPSE, 2458, 2458, 3276, 3276, 0,
    DA_ELLIPSE, 4915, 2458, 5733, 3276, 0,
    DA_MOVETO, 2458, 5733,
    DA_BEZIER, 2458, 6191, 3375, 6552, 4095, 6552,
    DA_BEZIER, 5012, 6552, 5733, 6191, 5733, 5733,
    DA_BEZIERMOVE, 5733, 6191, 5012, 6552, 4095, 6552,
    DA_BEZIERMOVE, 3375, 6552, 2458, 6191, 2458, 5733,
    DA_NONE,
    /* adjusters */ 1, AdjX(4095, 1), 6552,
    /* spare */ 0,
    // 21 同心圆
    DA_ELLIPSE, 0, 0, 8191, 8191, 0,
    DA_ELLIPSE, 2047, 2047, 6144, 6144, 0,
    DA_NONE,
    /* adjusters */ 1, AdjX(2047, 1), 4095,
    /* spare */ 0,
    // 22 禁止符
    DA_ELLIPSE, 0, 0, 8191, 8191, 0,
    DA_CHORD, 1023, 1023, 7168, 7168, 8191, 7021, 1170, 0, 0,
    DA_CHORD, 1023, 1023, 7168, 7168, 0, 1170, 7021, 8191, 0,
    DA_NONE,
    /* adjusters */ 1, AdjX(1023, 1), 4095,
    /* spare */ 0,
    // 23 闪电形
    DA_MOVETO, 2900, 0,
    DA_LINETO, 5300, 2000,
    DA_LINETO, 4400, 2500,
    DA_LINETO, 6500, 4400,
    DA_LINETO, 5700, 4800,
    DA_LINETO, 8191, 8191,
    DA_LINETO, 4000, 5500,
    DA_LINETO, 4900, 5100,
    DA_LINETO, 1900, 3300,
    DA_LINETO, 2900, 2800,
    DA_LINETO, 0, 1200,
    DA_LINETO, 2900, 0,
    DA_NONE,
    /* adjusters */ 0,
    // 24 缺角矩形
    DA_MOVETO, 1638, 0,
    DA_BEZIER, 1638, 917, 917, 1638, 0, 1638,
    DA_LINETO, 0, 6553,
    DA_BEZIER, 917, 6553, 1638, 7274, 1638, 8191,
    DA_LINETO, 6553, 8191,
    DA_BEZIER, 6553, 7274, 7274, 6553, 8191, 6553,
    DA_LINETO, 8191, 1638,
    DA_BEZIER, 7274, 1638, 6553, 917, 6553, 0,
    DA_LINETO, 1638, 0,
    DA_TEXTBOX, 819, 819, 7372, 7372, 0, 0, 1, 0, 1,
    DA_NONE,
    /* adjusters */ 1, AdjX(1638, 1), 0,
    /* spare */ 0,
    // 25 弧
    DA_ARC, 0, 0, 8191, 8191, 8191, 0, 8191, 8191, 0,
    DA_NONE,
    /* adjusters */ 2, AdjX(8191, 1), 0, AdjX(8191, 1), 8191,
    /* spare */ 0,
    // 26 饼
    DA_PIE, 0, 0, 8191, 8191, 8191, 0, 8191, 8191, 0,
    DA_NONE,
    /* adjusters */ 2, AdjX(8191, 1), 0, AdjX(8191, 1), 8191,
    /* spare */ 0,
    // 27 弦
    DA_CHORD, 0, 0, 8191, 8191, 8191, 0, 8191, 8191, 0,
    DA_NONE,
    /* adjusters */ 2, AdjX(8191, 1), 0, AdjX(8191, 1), 8191,
    /* spare */ 0,
    // 28 尺寸线
    DA_MOVETO, 0, 0,
    DA_LINETO, 0, 8191,
    DA_ARROWLINE, 0, 4095, 3071, 4095, 1,
    DA_ARROWLINE, 5120, 4095, 8191, 4095, 2,
    DA_MOVETO, 8191, 0,
    DA_LINETO, 8191, 8191,
    DA_TEXTBOX, 3234, 0, 4957, 8191, 0, 0, 1, 2, 1,
    DA_NONE,
    /* adjusters */ 1, AdjX(3071, 1), 4095,
    /* spare */ 0,
    // 29 过程
    DA_RECT, 0, 0, 8191, 8191,
    DA_TEXTBOX, 163, 163, 8028, 8028, 0, 0, 1, 0, 1,
    DA_NONE,
    /* adjusters */ 0,
    // 30 可选过程
    DA_ROUNDRECT, 0, 0, 8191, 8191, 1365,
    DA_TEXTBOX, 163, 163, 8028, 8028, 0, 0, 1, 0, 1,
    DA_NONE,
    /* adjusters */ 0,
    // 31 决策
    DA_MOVETO, 4095, 0,
    DA_LINETO, 8191, 4095,
    DA_LINETO, 4095, 8191,
    DA_LINETO, 0, 4095,
    DA_LINETO, 4095, 0,
    DA_TEXTBOX, 2047, 2047, 6144, 6144, 0, 0, 1, 0, 1,
    DA_OUTPUTTEXT, 2048, 8191, 3, 3, 0,
    DA_OUTPUTTEXT, 8191, 3072, 3, 3, 1,
    DA_NONE,
    /* adjusters */ 0,
    // 32 数据
    DA_MOVETO, 1638, 0,
    DA_LINETO, 8191, 0,
    DA_LINETO, 6553, 8191,
    DA_LINETO, 0, 8191,
    DA_LINETO, 1638, 0,
    DA_TEXTBOX, 1638, 163, 6553, 8028, 0, 0, 1, 0, 1,
    DA_NONE,
    /* adjusters */ 0,
    // 33 预定义过程
    DA_RECT, 0, 0, 8191, 8191,
    DA_MOVETO, 1023, 0,
    DA_LINETO, 1023, 8191,
    DA_MOVETO, 7168, 0,
    DA_LINETO, 7168, 8191,
    DA_TEXTBOX, 1186, 163, 7005, 8028, 0, 0, 1, 0, 1,
    DA_NONE,
    /* adjusters */ 0,
    // 34 内部存贮
    DA_RECT, 0, 0, 8191, 8191,
    DA_MOVETO, 1023, 0,
    DA_LINETO, 1023, 8191,
    DA_MOVETO, 0, 1023,
    DA_LINETO, 8191, 1023,
    DA_TEXTBOX, 1186, 1186, 8028, 8028, 0, 0, 1, 0, 1,
    DA_NONE,
    /* adjusters */ 0,
    // 35 文档
    DA_MOVETO, 0, 0,
    DA_LINETO, 0, 6826,
    DA_BEZIER, 2730, 8191, 5461, 4915, 8191, 6144,
    DA_LINETO, 8191, 0,
    DA_LINETO, 0, 0,
    DA_TEXTBOX, 163, 163, 8028, 5734, 0, 0, 1, 0, 1,
    DA_NONE,
    /* adjusters */ 0,
    // 36 多文档
    DA_MOVETO, 1365, 0,
    DA_LINETO, 8191, 0,
    DA_LINETO, 8191, 5803,
    DA_LINETO, 7509, 5803,
    DA_LINETO, 7509, 6485,
    DA_LINETO, 6826, 6485,
    DA_LINETO, 6826, 7168,
    DA_BEZIER, 4551, 6280, 2275, 8191, 0, 7680,
    DA_LINETO, 0, 1365,
    DA_LINETO, 682, 1365,
    DA_LINETO, 682, 682,
    DA_LINETO, 1365, 682,
    DA_LINETO, 1365, 0,
    DA_MOVETO, 682, 1365,
    DA_LINETO, 6826, 1365,
    DA_MOVETO, 6826, 1365,
    DA_LINETO, 6826, 6485,
    DA_MOVETO, 1365, 682,
    DA_LINETO, 7509, 682,
    DA_MOVETO, 7509, 682,
    DA_LINETO, 7509, 5803,
    DA_TEXTBOX, 163, 1528, 6663, 6826, 0, 0, 1, 0, 1,
    DA_NONE,
    /* adjusters */ 0,
    // 37 终止
    DA_MOVETO, 1638, 0,
    DA_ARCTOCCW, 0, 0, 3276, 8191, 1638, 8191,
    DA_LINETO, 6553, 8191,
    DA_ARCTOCCW, 4915, 0, 8191, 8191, 6553, 0,
    DA_LINETO, 1638, 0,
    DA_TEXTBOX, 819, 819, 7372, 7372, 0, 0, 1, 0, 1,
    DA_NONE,
    /* adjusters */ 0,
    // 38 准备
    DA_MOVETO, 1638, 0,
    DA_LINETO, 6553, 0,
    DA_LINETO, 8191, 4095,
    DA_LINETO, 6553, 8191,
    DA_LINETO, 1638, 8191,
    DA_LINETO, 0, 4095,
    DA_LINETO, 1638, 0,
    DA_TEXTBOX, 1638, 163, 6553, 8028, 0, 0, 1, 0, 1,
    DA_NONE,
    /* adjusters */ 0,
    // 39 人工输入
    DA_MOVETO, 0, 2047,
    DA_LINETO, 8191, 0,
    DA_LINETO, 8191, 8191,
    DA_LINETO, 0, 8191,
    DA_LINETO, 0, 2047,
    DA_TEXTBOX, 163, 2210, 8028, 8028, 0, 0, 1, 0, 1,
    DA_NONE,
    /* adjusters */ 0,
    // 40 人工操作
    DA_MOVETO, 0, 0,
    DA_LINETO, 8191, 0,
    DA_LINETO, 6553, 8191,
    DA_LINETO, 1638, 8191,
    DA_LINETO, 0, 0,
    DA_TEXTBOX, 1638, 163, 6553, 8028, 0, 0, 1, 0, 1,
    DA_NONE,
    /* adjusters */ 0,
    // 41 联系
    DA_ELLIPSE, 0, 0, 8191, 8191, 0,
    DA_TEXTBOX, 1200, 1200, 6991, 6991, 0, 0, 1, 0, 1,
    DA_NONE,
    /* adjusters */ 0,
    // 42 离页连接符
    DA_MOVETO, 0, 0,
    DA_LINETO, 8191, 0,
    DA_LINETO, 8191, 6553,
    DA_LINETO, 4095, 8191,
    DA_LINETO, 0, 6553,
    DA_LINETO, 0, 0,
    DA_TEXTBOX, 163, 163, 8028, 6553, 0, 0, 1, 0, 1,
    DA_NONE,
    /* adjusters */ 0,
    // 43 卡片
    DA_MOVETO, 1638, 0,
    DA_LINETO, 8191, 0,
    DA_LINETO, 8191, 8191,
    DA_LINETO, 0, 8191,
    DA_LINETO, 0, 1638,
    DA_LINETO, 1638, 0,
    DA_TEXTBOX, 163, 1801, 8028, 8028, 0, 0, 1, 0, 1,
    DA_NONE,
    /* adjusters */ 0,
    // 44 资料带
    DA_MOVETO, 0, 819,
    DA_LINETO, 0, 7372,
    DA_ARCTOCCW, 0, 6553, 4095, 8191, 4095, 7372,
    DA_ARCTOCW, 4095, 6553, 8191, 8191, 8191, 7372,
    DA_LINETO, 8191, 819,
    DA_ARCTOCCW, 4095, 0, 8191, 1638, 4095, 819,
    DA_ARCTOCW, 0, 0, 4095, 1638, 0, 819,
    DA_TEXTBOX, 163, 1638, 8028, 6553, 0, 0, 1, 0, 1,
    DA_NONE,
    /* adjusters */ 0,
    // 45 汇总连接
    DA_ELLIPSE, 0, 0, 8191, 8191, 0,
    DA_MOVETOARCPOINT, 0, 0, 8191, 8191, 0, 0,
    DA_LINETOARCPOINT, 0, 0, 8191, 8191, 8191, 8191,
    DA_MOVETOARCPOINT, 0, 0, 8191, 8191, 8191, 0,
    DA_LINETOARCPOINT, 0, 0, 8191, 8191, 0, 8191,
    DA_NONE,
    /* adjusters */ 0,
    // 46 或者
    DA_ELLIPSE, 0, 0, 8191, 8191, 0,
    DA_MOVETO, 4095, 0,
    DA_LINETO, 4095, 8191,
    DA_MOVETO, 0, 4095,
    DA_LINETO, 8191, 4095,
    DA_NONE,
    /* adjusters */ 0,
    // 47 对照
    DA_MOVETO, 0, 0,
    DA_LINETO, 8191, 0,
    DA_LINETO, 0, 8191,
    DA_LINETO, 8191, 8191,
    DA_LINETO, 0, 0,
    DA_NONE,
    /* adjusters */ 0,
    // 48 排序
    DA_MOVETO, 4095, 0,
    DA_LINETO, 8191, 4095,
    DA_LINETO, 4095, 8191,
    DA_LINETO, 0, 4095,
    DA_LINETO, 4095, 0,
    DA_MOVETO, 0, 4095,
    DA_LINETO, 8191, 4095,
    DA_NONE,
    /* adjusters */ 0,
    // 49 摘录
    DA_MOVETO, 4095, 0,
    DA_LINETO, 8191, 8191,
    DA_LINETO, 0, 8191,
    DA_LINETO, 4095, 0,
    DA_NONE,
    /* adjusters */ 0,
    // 50 合并
    DA_MOVETO, 0, 0,
    DA_LINETO, 8191, 0,
    DA_LINETO, 4095, 8191,
    DA_LINETO, 0, 0,
    DA_NONE,
    /* adjusters */ 0,
    // 51 库存数据
    DA_MOVETO, 1023, 0,
    DA_ARCTOCCW, 0, 0, 2047, 8191, 1023, 8191,
    DA_LINETO, 7167, 8191,
    DA_ARCTOCW, 6143, 0, 8191, 8191, 7167, 0,
    DA_LINETO, 1023, 0,
    DA_TEXTBOX, 1023, 163, 6143, 8028, 0, 0, 1, 0, 1,
    DA_NONE,
    /* adjusters */ 0,
    // 52 延期
    DA_MOVETO, 4095, 0,
    DA_LINETO, 0, 0,
    DA_LINETO, 0, 8191,
    DA_LINETO, 4095, 8191,
    DA_ARCTOCCW, 0, 0, 8191, 8191, 4095, 0,
    DA_TEXTBOX, 163, 163, 6553, 8028, 0, 0, 1, 0, 1,
    DA_NONE,
    /* adjusters */ 0,
    // 53 顺序访问存贮器: the tail runs along the bottom and climbs back to the circle at a
    // point remembered just before, so the outline meets the circle exactly.
    DA_MOVETO, 4095, 8191,
    DA_LINETO, 8191, 8191,
    DA_REMEMBERARCPOINT, 0, 0, 8191, 8191, 6000, 8191, 0,
    DA_VLINETO, DRAW_MEMORY_POINT, 0,
    DA_HLINETO, DRAW_MEMORY_POINT, 0,
    DA_ARCTOCCW, 0, 0, 8191, 8191, 4095, 8191,
    DA_TEXTBOX, 1200, 1200, 6991, 6991, 0, 0, 1, 0, 1,
    DA_NONE,
    /* adjusters */ 0,
    // 54 磁盘: the cylinder's outline; actions 5..9 are the top cap its shading fills.
    DA_MOVETO, 0, 682,
    DA_LINETO, 0, 7509,
    DA_BEZIER, 0, 7890, 1802, 8191, 4095, 8191,
    DA_BEZIER, 6388, 8191, 8191, 7890, 8191, 7509,
    DA_LINETO, 8191, 682,
    DA_BEZIER, 8191, 301, 6388, 0, 4095, 0,
    DA_BEZIER, 1802, 0, 0, 301, 0, 682,
    DA_MOVETO, 0, 682,
    DA_BEZIER, 0, 1063, 1802, 1365, 4095, 1365,
    DA_BEZIER, 6388, 1365, 8191, 1063, 8191, 682,
    DA_TEXTBOX, 163, 1365, 8028, 7509, 0, 0, 1, 0, 1,
    DA_NONE,
    /* adjusters */ 0,
    // 55 直接访问存贮器: the cylinder laid on its side, cap (actions 5..9) on the right.
    DA_MOVETO, 7509, 0,
    DA_LINETO, 682, 0,
    DA_BEZIER, 301, 0, 0, 1802, 0, 4095,
    DA_BEZIER, 0, 6388, 301, 8191, 682, 8191,
    DA_LINETO, 7509, 8191,
    DA_BEZIER, 7890, 8191, 8191, 6388, 8191, 4095,
    DA_BEZIER, 8191, 1802, 7890, 0, 7509, 0,
    DA_MOVETO, 7509, 0,
    DA_BEZIER, 7128, 0, 6826, 1802, 6826, 4095,
    DA_BEZIER, 6826, 6388, 7128, 8191, 7509, 8191,
    DA_TEXTBOX, 682, 163, 6826, 8028, 0, 0, 1, 0, 1,
    DA_NONE,
    /* adjusters */ 0,
    // 56 显示
    DA_MOVETO, 1365, 0,
    DA_LINETO, 0, 4095,
    DA_LINETO, 1365, 8191,
    DA_LINETO, 6826, 8191,
    DA_ARCTOCCW, 5461, 0, 8191, 8191, 6826, 0,
    DA_LINETO, 1365, 0,
    DA_TEXTBOX, 1365, 163, 6826, 8028, 0, 0, 1, 0, 1,
    DA_NONE,
    /* adjusters */ 0,
    // 57 矩形标注
    DA_MOVETO, 0, 6826,
    DA_LINETO, 1170, 6826,
    DA_LINETO, 511, 8191,
    DA_LINETO, 3510, 6826,
    DA_LINETO, 8191, 6826,
    DA_LINETO, 8191, 0,
    DA_LINETO, 0, 0,
    DA_LINETO, 0, 6826,
    DA_TEXTBOX, 163, 163, 8028, 6663, 0, 0, 1, 0, 1,
    DA_NONE,
    /* adjusters */ 4, AdjX(511, 1), 8191, AdjX(0, 3), 0, AdjX(8191, 3), 6826, AdjX(0, 3), 0,
    /* spare */ 0,
    // 58 圆角矩形标注
    DA_MOVETO, 0, 5656,
    DA_ARCTOCCW, 0, 4486, 2340, 6826, 1170, 6826,
    DA_LINETO, 1170, 6826,
    DA_LINETO, 511, 8191,
    DA_LINETO, 3510, 6826,
    DA_LINETO, 7021, 6826,
    DA_ARCTOCCW, 5851, 4486, 8191, 6826, 8191, 5656,
    DA_LINETO, 8191, 1170,
    DA_ARCTOCCW, 5851, 0, 8191, 2340, 7021, 0,
    DA_LINETO, 1170, 0,
    DA_ARCTOCCW, 0, 0, 2340, 2340, 0, 1170,
    DA_LINETO, 0, 5656,
    DA_TEXTBOX, 409, 409, 7782, 6417, 0, 0, 1, 0, 1,
    DA_NONE,
    /* adjusters */ 4, AdjX(511, 1), 8191, AdjX(0, 3), 0, AdjX(8191, 3), 6826, AdjX(0, 3), 1,
    /* spare */ 0,
    // 59 爆炸形1
    DA_MOVETO, 4807, 62,
    DA_LINETO, 4696, 3012,
    DA_LINETO, 6215, 1283,
    DA_LINETO, 5041, 3571,
    DA_LINETO, 7991, 2830,
    DA_LINETO, 5426, 3861,
    DA_LINETO, 7322, 4664,
    DA_LINETO, 5090, 4624,
    DA_LINETO, 7243, 6382,
    DA_LINETO, 4569, 4915,
    DA_LINETO, 5296, 7581,
    DA_LINETO, 4345, 5378,
    DA_LINETO, 3174, 8086,
    DA_LINETO, 3620, 5116,
    DA_LINETO, 2169, 6846,
    DA_LINETO, 2937, 4792,
    DA_LINETO, 412, 5584,
    DA_LINETO, 3082, 4078,
    DA_LINETO, 546, 3470,
    DA_LINETO, 2926, 3623,
    DA_LINETO, 1200, 1200,
    DA_LINETO, 3387, 3220,
    DA_LINETO, 3020, 785,
    DA_LINETO, 3978, 2749,
    DA_LINETO, 4807, 62,
    DA_TEXTBOX, 2457, 2457, 5734, 5734, 0, 0, 1, 0, 1,
    DA_NONE,
    /* adjusters */ 0,
    // 60 爆炸形2
    DA_MOVETO, 3881, 6,
    DA_LINETO, 4195, 2624,
    DA_LINETO, 5517, 1144,
    DA_LINETO, 4802, 3031,
    DA_LINETO, 6855, 1181,
    DA_LINETO, 5479, 3459,
    DA_LINETO, 6984, 3052,
    DA_LINETO, 5323, 4053,
    DA_LINETO, 8153, 4655,
    DA_LINETO, 5467, 4482,
    DA_LINETO, 6855, 6218,
    DA_LINETO, 4889, 4901,
    DA_LINETO, 5722, 7630,
    DA_LINETO, 4620, 5473,
    DA_LINETO, 4374, 7278,
    DA_LINETO, 3818, 5418,
    DA_LINETO, 3055, 8057,
    DA_LINETO, 3409, 5055,
    DA_LINETO, 1609, 6816,
    DA_LINETO, 2767, 4735,
    DA_LINETO, 881, 5069,
    DA_LINETO, 2879, 4266,
    DA_LINETO, 38, 3536,
    DA_LINETO, 2735, 3411,
    DA_LINETO, 1362, 2607,
    DA_LINETO, 3248, 3140,
    DA_LINETO, 2037, 891,
    DA_LINETO, 3754, 2712,
    DA_LINETO, 3881, 6,
    DA_TEXTBOX, 2457, 2457, 5734, 5734, 0, 0, 1, 0, 1,
    DA_NONE,
    /* adjusters */ 0,
    // 61 十字星
    DA_MOVETO, 4095, 0,
    DA_LINETO, 3276, 3276,
    DA_LINETO, 0, 4095,
    DA_LINETO, 3276, 4914,
    DA_LINETO, 4095, 8191,
    DA_LINETO, 4914, 4914,
    DA_LINETO, 8191, 4095,
    DA_LINETO, 4914, 3276,
    DA_LINETO, 4095, 0,
    DA_NONE,
    /* adjusters */ 1, AdjX(3276, 1), 4095,
    /* spare */ 0,
    // 62 五角星
    DA_MOVETO, 4095, 0,
    DA_LINETO, 3194, 3194,
    DA_LINETO, 0, 3194,
    DA_LINETO, 2539, 5078,
    DA_LINETO, 1638, 8191,
    DA_LINETO, 4095, 6388,
    DA_LINETO, 6552, 8191,
    DA_LINETO, 5651, 5078,
    DA_LINETO, 8191, 3194,
    DA_LINETO, 4996, 3194,
    DA_LINETO, 4095, 0,
    DA_NONE,
    /* adjusters */ 0,
    // 63 八角星
    DA_MOVETO, 4096, 0,
    DA_LINETO, 4879, 2204,
    DA_LINETO, 6991, 1200,
    DA_LINETO, 5987, 3312,
    DA_LINETO, 8191, 4096,
    DA_LINETO, 5987, 4879,
    DA_LINETO, 6991, 6991,
    DA_LINETO, 4879, 5987,
    DA_LINETO, 4096, 8191,
    DA_LINETO, 3312, 5987,
    DA_LINETO, 1200, 6991,
    DA_LINETO, 2204, 4879,
    DA_LINETO, 0, 4096,
    DA_LINETO, 2204, 3312,
    DA_LINETO, 1200, 1200,
    DA_LINETO, 3312, 2204,
    DA_LINETO, 4096, 0,
    DA_NONE,
    /* adjusters */ 0,
    // 64 左箭头
    DA_MOVETO, 8191, 2047,
    DA_LINETO, 8191, 6144,
    DA_LINETO, 2047, 6144,
    DA_LINETO, 2047, 8191,
    DA_LINETO, 0, 4095,
    DA_LINETO, 2047, 0,
    DA_LINETO, 2047, 2047,
    DA_LINETO, 8191, 2047,
    DA_NONE,
    /* adjusters */ 2, AdjX(2047, 1), 2047, AdjX(0, 3), 0,
    /* spare */ 0,
    // 65 右箭头
    DA_MOVETO, 0, 2047,
    DA_LINETO, 0, 6144,
    DA_LINETO, 6144, 6144,
    DA_LINETO, 6144, 8191,
    DA_LINETO, 8191, 4095,
    DA_LINETO, 6144, 0,
    DA_LINETO, 6144, 2047,
    DA_LINETO, 0, 2047,
    DA_NONE,
    /* adjusters */ 2, AdjX(6144, 1), 2047, AdjX(0, 3), 1,
    /* spare */ 0,
    // 66 上箭头
    DA_MOVETO, 6144, 8191,
    DA_LINETO, 2047, 8191,
    DA_LINETO, 2047, 2047,
    DA_LINETO, 0, 2047,
    DA_LINETO, 4095, 0,
    DA_LINETO, 8191, 2047,
    DA_LINETO, 6144, 2047,
    DA_LINETO, 6144, 8191,
    DA_NONE,
    /* adjusters */ 2, AdjX(2047, 1), 2047, AdjX(0, 3), 2,
    /* spare */ 0,
    // 67 下箭头
    DA_MOVETO, 6144, 0,
    DA_LINETO, 2047, 0,
    DA_LINETO, 2047, 6144,
    DA_LINETO, 0, 6144,
    DA_LINETO, 4095, 8191,
    DA_LINETO, 8191, 6144,
    DA_LINETO, 6144, 6144,
    DA_LINETO, 6144, 0,
    DA_NONE,
    /* adjusters */ 2, AdjX(2047, 1), 6144, AdjX(0, 3), 3,
    /* spare */ 0,
    // 68 左右箭头
    DA_MOVETO, 6144, 2047,
    DA_LINETO, 6144, 0,
    DA_LINETO, 8191, 4095,
    DA_LINETO, 6144, 8191,
    DA_LINETO, 6144, 6144,
    DA_LINETO, 2047, 6144,
    DA_LINETO, 2047, 8191,
    DA_LINETO, 0, 4095,
    DA_LINETO, 2047, 0,
    DA_LINETO, 2047, 2047,
    DA_LINETO, 6144, 2047,
    DA_NONE,
    /* adjusters */ 2, AdjX(2047, 1), 2047, AdjX(0, 3), 4,
    /* spare */ 0,
    // 69 上下箭头
    DA_MOVETO, 6144, 6144,
    DA_LINETO, 8191, 6144,
    DA_LINETO, 4095, 8191,
    DA_LINETO, 0, 6144,
    DA_LINETO, 2047, 6144,
    DA_LINETO, 2047, 2047,
    DA_LINETO, 0, 2047,
    DA_LINETO, 4095, 0,
    DA_LINETO, 8191, 2047,
    DA_LINETO, 6144, 2047,
    DA_LINETO, 6144, 6144,
    DA_NONE,
    /* adjusters */ 2, AdjX(2047, 1), 2047, AdjX(0, 3), 5,
    /* spare */ 0,
    // 70 十字箭头
    DA_MOVETO, 4095, 0,
    DA_LINETO, 2457, 1638,
    DA_LINETO, 3276, 1638,
    DA_LINETO, 3276, 3276,
    DA_LINETO, 1638, 3276,
    DA_LINETO, 1638, 2457,
    DA_LINETO, 0, 4095,
    DA_LINETO, 1638, 5734,
    DA_LINETO, 1638, 4915,
    DA_LINETO, 3276, 4915,
    DA_LINETO, 3276, 6553,
    DA_LINETO, 2457, 6553,
    DA_LINETO, 4095, 8191,
    DA_LINETO, 5734, 6553,
    DA_LINETO, 4915, 6553,
    DA_LINETO, 4915, 4915,
    DA_LINETO, 6553, 4915,
    DA_LINETO, 6553, 5734,
    DA_LINETO, 8191, 4095,
    DA_LINETO, 6553, 2457,
    DA_LINETO, 6553, 3276,
    DA_LINETO, 4915, 3276,
    DA_LINETO, 4915, 1638,
    DA_LINETO, 5734, 1638,
    DA_LINETO, 4095, 0,
    DA_NONE,
    /* adjusters */ 2, AdjX(2457, 1), 0, AdjX(3276, 1), 1638,
    /* spare */ 0,
    // 71 丁字箭头
    DA_MOVETO, 4095, 0,
    DA_LINETO, 5733, 1638,
    DA_LINETO, 4914, 1638,
    DA_LINETO, 4914, 5734,
    DA_LINETO, 6553, 5734,
    DA_LINETO, 6553, 4915,
    DA_LINETO, 8191, 6553,
    DA_LINETO, 6553, 8191,
    DA_LINETO, 6553, 7372,
    DA_LINETO, 1638, 7372,
    DA_LINETO, 1638, 8191,
    DA_LINETO, 0, 6553,
    DA_LINETO, 1638, 4915,
    DA_LINETO, 1638, 5734,
    DA_LINETO, 3276, 5734,
    DA_LINETO, 3276, 1638,
    DA_LINETO, 2457, 1638,
    DA_LINETO, 4095, 0,
    DA_NONE,
    /* adjusters */ 0,
    // 72 圆角右箭头
    DA_MOVETO, 8191, 2340,
    DA_LINETO, 5734, 0,
    DA_LINETO, 5734, 1170,
    DA_LINETO, 4914, 1170,
    DA_BEZIER, 2163, 1170, 0, 2060, 0, 4680,
    DA_LINETO, 0, 8191,
    DA_LINETO, 2457, 8191,
    DA_LINETO, 2457, 4680,
    DA_BEZIER, 2457, 4025, 3539, 3510, 4914, 3510,
    DA_LINETO, 5733, 3510,
    DA_LINETO, 5733, 4680,
    DA_LINETO, 8191, 2340,
    DA_NONE,
    /* adjusters */ 2, AdjX(5733, 1), 1170, AdjX(0, 3), 6,
    /* spare */ 0,
    // 73 直角上箭头
    DA_MOVETO, 5850, 0,
    DA_LINETO, 3510, 2730,
    DA_LINETO, 4680, 2730,
    DA_LINETO, 4680, 5460,
    DA_LINETO, 0, 5460,
    DA_LINETO, 0, 8191,
    DA_LINETO, 7020, 8191,
    DA_LINETO, 7020, 2730,
    DA_LINETO, 8191, 2730,
    DA_LINETO, 5850, 0,
    DA_NONE,
    /* adjusters */ 2, AdjX(7020, 1), 2730, AdjX(0, 3), 7,
    /* spare */ 0,
    // 74 虚尾箭头
    DA_MOVETO, 8191, 4095,
    DA_LINETO, 6143, 0,
    DA_LINETO, 6143, 2047,
    DA_LINETO, 1279, 2047,
    DA_LINETO, 1279, 6143,
    DA_LINETO, 6143, 6143,
    DA_LINETO, 6143, 8191,
    DA_LINETO, 8191, 4095,
    DA_MOVETO, 511, 2047,
    DA_LINETO, 1023, 2047,
    DA_LINETO, 1023, 6143,
    DA_LINETO, 511, 6143,
    DA_LINETO, 511, 2047,
    DA_MOVETO, 0, 2047,
    DA_LINETO, 255, 2047,
    DA_LINETO, 255, 6143,
    DA_LINETO, 0, 6143,
    DA_LINETO, 0, 2047,
    DA_NONE,
    /* adjusters */ 2, AdjX(6143, 1), 2047, AdjX(0, 3), 8,
    /* spare */ 0,
    // 75 燕尾箭头
    DA_MOVETO, 0, 2047,
    DA_LINETO, 1023, 4095,
    DA_LINETO, 0, 6144,
    DA_LINETO, 6144, 6144,
    DA_LINETO, 6144, 8191,
    DA_LINETO, 8191, 4095,
    DA_LINETO, 6144, 0,
    DA_LINETO, 6144, 2047,
    DA_LINETO, 0, 2047,
    DA_NONE,
    /* adjusters */ 2, AdjX(6144, 1), 2047, AdjX(0, 3), 9,
    /* spare */ 0,
    // 76 五边形箭头
    DA_MOVETO, 8191, 4095,
    DA_LINETO, 4680, 0,
    DA_LINETO, 0, 0,
    DA_LINETO, 0, 8191,
    DA_LINETO, 4680, 8191,
    DA_LINETO, 8191, 4095,
    DA_NONE,
    /* adjusters */ 2, AdjX(4680, 1), 0, AdjX(0, 3), 10,
    /* spare */ 0,
    // 77 燕尾
    DA_MOVETO, 8191, 4095,
    DA_LINETO, 4680, 0,
    DA_LINETO, 0, 0,
    DA_LINETO, 3510, 4095,
    DA_LINETO, 0, 8191,
    DA_LINETO, 4680, 8191,
    DA_LINETO, 8191, 4095,
    DA_NONE,
    /* adjusters */ 2, AdjX(4680, 1), 0, AdjX(0, 3), 11,
    /* spare */ 0,
    // 78 斜线
    DA_MOVETO, 0, 0,
    DA_LINETO, 8191, 8191,
    DA_NONE,
    /* adjusters */ 0,
    // 79 横线
    DA_MOVETO, 0, 4095,
    DA_LINETO, 8191, 4095,
    DA_TEXTBOX, 0, 0, 8191, 4095, 0, 3, 1, 0, 1,
    DA_NONE,
    /* adjusters */ 0,
    // 80 竖线
    DA_MOVETO, 4095, 0,
    DA_LINETO, 4095, 8191,
    DA_TEXTBOX, 0, 0, 4095, 8191, 3, 0, 1, 0, 1,
    DA_NONE,
    /* adjusters */ 0,
    // 81 左箭头横线
    DA_ARROWLINE, 0, 4095, 8191, 4095, 1,
    DA_TEXTBOX, 0, 0, 8191, 4095, 0, 3, 1, 0, 1,
    DA_NONE,
    /* adjusters */ 0,
    // 82 右箭头横线
    DA_ARROWLINE, 0, 4095, 8191, 4095, 2,
    DA_TEXTBOX, 0, 0, 8191, 4095, 0, 3, 1, 0, 1,
    DA_NONE,
    /* adjusters */ 0,
    // 83 双向箭头横线
    DA_ARROWLINE, 0, 4095, 8191, 4095, 3,
    DA_TEXTBOX, 0, 0, 8191, 4095, 0, 3, 1, 0, 1,
    DA_NONE,
    /* adjusters */ 0,
    // 84 上箭头竖线
    DA_ARROWLINE, 4095, 0, 4095, 8191, 1,
    DA_TEXTBOX, 0, 0, 4095, 8191, 3, 0, 1, 0, 1,
    DA_NONE,
    /* adjusters */ 0,
    // 85 下箭头竖线
    DA_ARROWLINE, 4095, 0, 4095, 8191, 2,
    DA_TEXTBOX, 0, 0, 4095, 8191, 3, 0, 1, 0, 1,
    DA_NONE,
    /* adjusters */ 0,
    // 86 双向箭头竖线
    DA_ARROWLINE, 4095, 0, 4095, 8191, 3,
    DA_TEXTBOX, 0, 0, 4095, 8191, 3, 0, 1, 0, 1,
    DA_NONE,
    /* adjusters */ 0,
    // 87 左上直角线
    DA_MOVETO, 8191, 8191,
    DA_LINETO, 0, 8191,
    DA_LINETO, 0, 0,
    DA_TEXTBOX, 819, 0, 8191, 7372, 1, 3, 1, 0, 1,
    DA_NONE,
    /* adjusters */ 0,
    // 88 左下直角线
    DA_MOVETO, 8191, 0,
    DA_LINETO, 0, 0,
    DA_LINETO, 0, 8191,
    DA_TEXTBOX, 819, 819, 8191, 8191, 1, 1, 1, 0, 1,
    DA_NONE,
    /* adjusters */ 0,
    // 89 右上直角线
    DA_MOVETO, 0, 8191,
    DA_LINETO, 8191, 8191,
    DA_LINETO, 8191, 0,
    DA_TEXTBOX, 0, 0, 7372, 7372, 3, 3, 1, 0, 1,
    DA_NONE,
    /* adjusters */ 0,
    // 90 右下直角线
    DA_MOVETO, 0, 0,
    DA_LINETO, 8191, 0,
    DA_LINETO, 8191, 8191,
    DA_TEXTBOX, 0, 819, 7372, 8191, 3, 1, 1, 0, 1,
    DA_NONE,
    /* adjusters */ 0,
    // 91 左上箭头直角线
    DA_MOVETO, 8191, 8191,
    DA_LINETO, 0, 8191,
    DA_ARROWLINE, 0, 8191, 0, 0, 2,
    DA_TEXTBOX, 819, 0, 8191, 7372, 1, 3, 1, 0, 1,
    DA_NONE,
    /* adjusters */ 0,
    // 92 左下箭头直角线
    DA_MOVETO, 8191, 0,
    DA_LINETO, 0, 0,
    DA_ARROWLINE, 0, 0, 0, 8191, 2,
    DA_TEXTBOX, 819, 819, 8191, 8191, 1, 1, 1, 0, 1,
    DA_NONE,
    /* adjusters */ 0,
    // 93 右上箭头直角线
    DA_MOVETO, 0, 8191,
    DA_LINETO, 8191, 8191,
    DA_ARROWLINE, 8191, 8191, 8191, 0, 2,
    DA_TEXTBOX, 0, 0, 7372, 7372, 3, 3, 1, 0, 1,
    DA_NONE,
    /* adjusters */ 0,
    // 94 右下箭头直角线
    DA_MOVETO, 0, 0,
    DA_LINETO, 8191, 0,
    DA_ARROWLINE, 8191, 0, 8191, 8191, 2,
    DA_TEXTBOX, 0, 819, 7372, 8191, 3, 1, 1, 0, 1,
    DA_NONE,
    /* adjusters */ 0,
    // 95 左上箭头横环线
    DA_MOVETO, 0, 8191,
    DA_LINETO, 8191, 8191,
    DA_LINETO, 8191, 0,
    DA_ARROWLINE, 8191, 0, 0, 0, 2,
    DA_TEXTBOX, 0, 819, 7372, 7372, 0, 0, 1, 0, 1,
    DA_NONE,
    /* adjusters */ 0,
    // 96 左下箭头横环线
    DA_MOVETO, 0, 0,
    DA_LINETO, 8191, 0,
    DA_LINETO, 8191, 8191,
    DA_ARROWLINE, 8191, 8191, 0, 8191, 2,
    DA_TEXTBOX, 0, 819, 7372, 7372, 0, 0, 1, 0, 1,
    DA_NONE,
    /* adjusters */ 0,
    // 97 右上箭头横环线
    DA_MOVETO, 8191, 8191,
    DA_LINETO, 0, 8191,
    DA_LINETO, 0, 0,
    DA_ARROWLINE, 0, 0, 8191, 0, 2,
    DA_TEXTBOX, 819, 819, 8191, 7372, 0, 0, 1, 0, 1,
    DA_NONE,
    /* adjusters */ 0,
    // 98 右下箭头横环线
    DA_MOVETO, 8191, 0,
    DA_LINETO, 0, 0,
    DA_LINETO, 0, 8191,
    DA_ARROWLINE, 0, 8191, 8191, 8191, 2,
    DA_TEXTBOX, 819, 819, 8191, 7372, 0, 0, 1, 0, 1,
    DA_NONE,
    /* adjusters */ 0,
    // 99 左上箭头竖环线
    DA_MOVETO, 8191, 0,
    DA_LINETO, 8191, 8191,
    DA_LINETO, 0, 8191,
    DA_ARROWLINE, 0, 8191, 0, 0, 2,
    DA_TEXTBOX, 819, 0, 7372, 7372, 0, 0, 1, 0, 1,
    DA_NONE,
    /* adjusters */ 0,
    // 100 左下箭头竖环线
    DA_MOVETO, 8191, 8191,
    DA_LINETO, 8191, 0,
    DA_LINETO, 0, 0,
    DA_ARROWLINE, 0, 0, 0, 8191, 2,
    DA_TEXTBOX, 819, 819, 7372, 8191, 0, 0, 1, 0, 1,
    DA_NONE,
    /* adjusters */ 0,
    // 101 右上箭头竖环线
    DA_MOVETO, 0, 0,
    DA_LINETO, 0, 8191,
    DA_LINETO, 8191, 8191,
    DA_ARROWLINE, 8191, 8191, 8191, 0, 2,
    DA_TEXTBOX, 819, 0, 7372, 7372, 0, 0, 1, 0, 1,
    DA_NONE,
    /* adjusters */ 0,
    // 102 右下箭头竖环线
    DA_MOVETO, 0, 8191,
    DA_LINETO, 0, 0,
    DA_LINETO, 8191, 0,
    DA_ARROWLINE, 8191, 0, 8191, 8191, 2,
    DA_TEXTBOX, 819, 819, 7372, 8191, 0, 0, 1, 0, 1,
    DA_NONE,
    /* adjusters */ 0,
    // 103 左上箭头横折线
    DA_MOVETO, 8191, 8191,
    DA_LINETO, 4095, 8191,
    DA_LINETO, 4095, 0,
    DA_ARROWLINE, 4095, 0, 0, 0, 2,
    DA_NONE,
    /* adjusters */ 1, AdjX(4095, 1), 4095,
    /* spare */ 0,
    // 104 左下箭头横折线
    DA_MOVETO, 8191, 0,
    DA_LINETO, 4095, 0,
    DA_LINETO, 4095, 8191,
    DA_ARROWLINE, 4095, 8191, 0, 8191, 2,
    DA_NONE,
    /* adjusters */ 1, AdjX(4095, 1), 4095,
    /* spare */ 0,
    // 105 右上箭头横折线
    DA_MOVETO, 0, 8191,
    DA_LINETO, 4095, 8191,
    DA_LINETO, 4095, 0,
    DA_ARROWLINE, 4095, 0, 8191, 0, 2,
    DA_NONE,
    /* adjusters */ 1, AdjX(4095, 1), 4095,
    /* spare */ 0,
    // 106 右下箭头横折线
    DA_MOVETO, 0, 0,
    DA_LINETO, 4095, 0,
    DA_LINETO, 4095, 8191,
    DA_ARROWLINE, 4095, 8191, 8191, 8191, 2,
    DA_NONE,
    /* adjusters */ 1, AdjX(4095, 1), 4095,
    /* spare */ 0,
    // 107 左上箭头竖折线
    DA_MOVETO, 8191, 8191,
    DA_LINETO, 8191, 4095,
    DA_LINETO, 0, 4095,
    DA_ARROWLINE, 0, 4095, 0, 0, 2,
    DA_NONE,
    /* adjusters */ 1, AdjX(4095, 1), 4095,
    /* spare */ 0,
    // 108 左下箭头竖折线
    DA_MOVETO, 8191, 0,
    DA_LINETO, 8191, 4095,
    DA_LINETO, 0, 4095,
    DA_ARROWLINE, 0, 4095, 0, 8191, 2,
    DA_NONE,
    /* adjusters */ 1, AdjX(4095, 1), 4095,
    /* spare */ 0,
    // 109 右上箭头竖折线
    DA_MOVETO, 0, 8191,
    DA_LINETO, 0, 4095,
    DA_LINETO, 8191, 4095,
    DA_ARROWLINE, 8191, 4095, 8191, 0, 2,
    DA_NONE,
    /* adjusters */ 1, AdjX(4095, 1), 4095,
    /* spare */ 0,
    // 110 右下箭头竖折线
    DA_MOVETO, 0, 0,
    DA_LINETO, 0, 4095,
    DA_LINETO, 8191, 4095,
    DA_ARROWLINE, 8191, 4095, 8191, 8191, 2,
    DA_NONE,
    /* adjusters */ 1, AdjX(4095, 1), 4095,
    /* spare */ 0,
};
// Adding or removing a word above means changing PREDEFINED_PROGRAM_WORDS too: turning a DA_LINETO
// with its 2 arguments into a DA_BEZIER with 6 makes the data 4 words longer. Coordinates run from
// 0 to 8191 across the figure's rectangle in both directions, as in the DA_RECT of 矩形. Where a
// comment in the data names actions by number, they count from 0: in 磁盘 the cap is actions 5 to 9,
// so an action inserted before them would shift those numbers and a caller using them would get
// other parts of the outline.
static_assert(std::size(g_predefinedProgramData) == PREDEFINED_PROGRAM_WORDS);

namespace {

// The part of a figure's record that cannot be read from its program. A row belongs to the program
// at the same position in the packed data, and nothing but that position ties the two together:
// swapping two rows still compiles, but gives each shape the other's name, flags and adjuster
// rule. A new figure therefore needs its row and its program at the same place in both lists.
struct FigureInfo {
    // The bytes are written as hex escapes, so the text does not depend on the encoding of the
    // source. A hex escape takes in every hex digit that follows it, which is why 爆炸形1 and 爆炸形2
    // end in a separate literal: with the digit joined on, the last escape would swallow it and no
    // longer fit in a char.
    const char* name;  // GBK
    // One FC_ flag for the group the figure is listed in, joined with PF_ flags for its
    // properties. PF_TEXTBOX is left out of the rows on purpose of the data flow: Walk adds it
    // when it meets a DA_TEXTBOX, so the flag cannot disagree with the program. 圆柱形, for instance,
    // is written as FC_BASIC | PF_SHADED here and has PF_TEXTBOX as well in its finished record.
    std::uint32_t categoryFlags;
    // Names the rule for the figure's adjusters, not whether it has some. 磁盘 and 直接访问存贮器 name
    // Cylinder although their count word is 0, so their records carry a handler together with a
    // null adjusterDefaults and adjusterWords 0. Code that reads the defaults has to go by
    // adjusterWords. Several figures can share one rule, as 弧, 饼 and 弦 share Arc.
    AdjusterHandlerId adjusterHandler;
};

// Index = PredefinedIndex = kind - 1.
constexpr FigureInfo kFigureInfo[] = {
    {"\xbc\xf2\xb5\xa5\xce\xc4\xb1\xbe\xbf\xf2", FC_BASIC, AdjusterHandlerId::None},  // 1 简单文本框
    {"\xc7\xfa\xcf\xdf", FC_BASIC | PF_CURVE, AdjusterHandlerId::Curve},  // 2 曲线
    {"\xbe\xd8\xd0\xce", FC_BASIC, AdjusterHandlerId::None},  // 3 矩形
    {"\xc6\xbd\xd0\xce\xcb\xc4\xb1\xdf\xd0\xce", FC_BASIC, AdjusterHandlerId::Parallelogram},  // 4 平形四边形
    {"\xcc\xdd\xd0\xce", FC_BASIC, AdjusterHandlerId::Trapezoid},  // 5 梯形
    {"\xc1\xe2\xd0\xce", FC_BASIC, AdjusterHandlerId::None},  // 6 菱形
    {"\xd4\xb2\xbd\xc7\xbe\xd8\xd0\xce", FC_BASIC, AdjusterHandlerId::RoundRect},  // 7 圆角矩形
    {"\xb0\xcb\xb1\xdf\xd0\xce", FC_BASIC, AdjusterHandlerId::Octagon},  // 8 八边形
    {"\xb5\xc8\xd1\xfc\xc8\xfd\xbd\xc7\xd0\xce", FC_BASIC, AdjusterHandlerId::Triangle},  // 9 等腰三角形
    {"\xd3\xd2\xc8\xfd\xbd\xc7", FC_BASIC, AdjusterHandlerId::None},  // 10 右三角
    {"\xcd\xd6\xd4\xb2", FC_BASIC, AdjusterHandlerId::None},  // 11 椭圆
    {"\xc1\xf9\xb1\xdf\xd0\xce", FC_BASIC, AdjusterHandlerId::Hexagon},  // 12 六边形
    {"\xca\xae\xd7\xd6\xd0\xce", FC_BASIC, AdjusterHandlerId::Cross},  // 13 十字形
    {"\xd5\xfd\xce\xe5\xb1\xdf\xd0\xce", FC_BASIC, AdjusterHandlerId::None},  // 14 正五边形
    {"\xd4\xb2\xd6\xf9\xd0\xce", FC_BASIC | PF_SHADED, AdjusterHandlerId::Cylinder},  // 15 圆柱形
    {"\xd4\xb2\xd7\xb6\xd0\xce", FC_BASIC, AdjusterHandlerId::Cone},  // 16 圆锥形
    {"\xc1\xa2\xb7\xbd\xcc\xe5", FC_BASIC | PF_SHADED, AdjusterHandlerId::Cube},  // 17 立方体
    {"\xc0\xe2\xcc\xa8", FC_BASIC | PF_SHADED, AdjusterHandlerId::Bevel},  // 18 棱台
    {"\xd5\xdb\xbd\xc7\xd0\xce", FC_BASIC | PF_SHADED, AdjusterHandlerId::FoldedCorner},  // 19 折角形
    {"\xd0\xa6\xc1\xb3", FC_BASIC | PF_SHADED, AdjusterHandlerId::Smiley},  // 20 笑脸
    {"\xcd\xac\xd0\xc4\xd4\xb2", FC_BASIC, AdjusterHandlerId::Donut},  // 21 同心圆
    {"\xbd\xfb\xd6\xb9\xb7\xfb", FC_BASIC, AdjusterHandlerId::NoSymbol},  // 22 禁止符
    {"\xc9\xc1\xb5\xe7\xd0\xce", FC_BASIC, AdjusterHandlerId::None},  // 23 闪电形
    {"\xc8\xb1\xbd\xc7\xbe\xd8\xd0\xce", FC_BASIC, AdjusterHandlerId::CutCorner},  // 24 缺角矩形
    {"\xbb\xa1", FC_BASIC | PF_OPENLINE, AdjusterHandlerId::Arc},  // 25 弧
    {"\xb1\xfd", FC_BASIC, AdjusterHandlerId::Arc},  // 26 饼
    {"\xcf\xd2", FC_BASIC, AdjusterHandlerId::Arc},  // 27 弦
    {"\xb3\xdf\xb4\xe7\xcf\xdf", FC_BASIC | PF_OPENLINE, AdjusterHandlerId::DimensionLine},  // 28 尺寸线
    {"\xb9\xfd\xb3\xcc", FC_FLOWCHART, AdjusterHandlerId::None},  // 29 过程
    {"\xbf\xc9\xd1\xa1\xb9\xfd\xb3\xcc", FC_FLOWCHART, AdjusterHandlerId::None},  // 30 可选过程
    {"\xbe\xf6\xb2\xdf", FC_FLOWCHART, AdjusterHandlerId::None},  // 31 决策
    {"\xca\xfd\xbe\xdd", FC_FLOWCHART, AdjusterHandlerId::None},  // 32 数据
    {"\xd4\xa4\xb6\xa8\xd2\xe5\xb9\xfd\xb3\xcc", FC_FLOWCHART, AdjusterHandlerId::None},  // 33 预定义过程
    {"\xc4\xda\xb2\xbf\xb4\xe6\xd6\xfc", FC_FLOWCHART, AdjusterHandlerId::None},  // 34 内部存贮
    {"\xce\xc4\xb5\xb5", FC_FLOWCHART, AdjusterHandlerId::None},  // 35 文档
    {"\xb6\xe0\xce\xc4\xb5\xb5", FC_FLOWCHART, AdjusterHandlerId::None},  // 36 多文档
    {"\xd6\xd5\xd6\xb9", FC_FLOWCHART, AdjusterHandlerId::None},  // 37 终止
    {"\xd7\xbc\xb1\xb8", FC_FLOWCHART, AdjusterHandlerId::None},  // 38 准备
    {"\xc8\xcb\xb9\xa4\xca\xe4\xc8\xeb", FC_FLOWCHART, AdjusterHandlerId::None},  // 39 人工输入
    {"\xc8\xcb\xb9\xa4\xb2\xd9\xd7\xf7", FC_FLOWCHART, AdjusterHandlerId::None},  // 40 人工操作
    {"\xc1\xaa\xcf\xb5", FC_FLOWCHART, AdjusterHandlerId::None},  // 41 联系
    {"\xc0\xeb\xd2\xb3\xc1\xac\xbd\xd3\xb7\xfb", FC_FLOWCHART, AdjusterHandlerId::None},  // 42 离页连接符
    {"\xbf\xa8\xc6\xac", FC_FLOWCHART, AdjusterHandlerId::None},  // 43 卡片
    {"\xd7\xca\xc1\xcf\xb4\xf8", FC_FLOWCHART, AdjusterHandlerId::None},  // 44 资料带
    {"\xbb\xe3\xd7\xdc\xc1\xac\xbd\xd3", FC_FLOWCHART, AdjusterHandlerId::None},  // 45 汇总连接
    {"\xbb\xf2\xd5\xdf", FC_FLOWCHART, AdjusterHandlerId::None},  // 46 或者
    {"\xb6\xd4\xd5\xd5", FC_FLOWCHART, AdjusterHandlerId::None},  // 47 对照
    {"\xc5\xc5\xd0\xf2", FC_FLOWCHART, AdjusterHandlerId::None},  // 48 排序
    {"\xd5\xaa\xc2\xbc", FC_FLOWCHART, AdjusterHandlerId::None},  // 49 摘录
    {"\xba\xcf\xb2\xa2", FC_FLOWCHART, AdjusterHandlerId::None},  // 50 合并
    {"\xbf\xe2\xb4\xe6\xca\xfd\xbe\xdd", FC_FLOWCHART, AdjusterHandlerId::None},  // 51 库存数据
    {"\xd1\xd3\xc6\xda", FC_FLOWCHART, AdjusterHandlerId::None},  // 52 延期
    {"\xcb\xb3\xd0\xf2\xb7\xc3\xce\xca\xb4\xe6\xd6\xfc\xc6\xf7", FC_FLOWCHART, AdjusterHandlerId::None},  // 53 顺序访问存贮器
    {"\xb4\xc5\xc5\xcc", FC_FLOWCHART | PF_SHADED, AdjusterHandlerId::Cylinder},  // 54 磁盘
    {"\xd6\xb1\xbd\xd3\xb7\xc3\xce\xca\xb4\xe6\xd6\xfc\xc6\xf7", FC_FLOWCHART | PF_SHADED, AdjusterHandlerId::Cylinder},  // 55 直接访问存贮器
    {"\xcf\xd4\xca\xbe", FC_FLOWCHART, AdjusterHandlerId::None},  // 56 显示
    {"\xbe\xd8\xd0\xce\xb1\xea\xd7\xa2", FC_CALLOUT, AdjusterHandlerId::Callout},  // 57 矩形标注
    {"\xd4\xb2\xbd\xc7\xbe\xd8\xd0\xce\xb1\xea\xd7\xa2", FC_CALLOUT, AdjusterHandlerId::Callout},  // 58 圆角矩形标注
    {"\xb1\xac\xd5\xa8\xd0\xce" "1", FC_STAR, AdjusterHandlerId::None},  // 59 爆炸形1
    {"\xb1\xac\xd5\xa8\xd0\xce" "2", FC_STAR, AdjusterHandlerId::None},  // 60 爆炸形2
    {"\xca\xae\xd7\xd6\xd0\xc7", FC_STAR, AdjusterHandlerId::CrossStar},  // 61 十字星
    {"\xce\xe5\xbd\xc7\xd0\xc7", FC_STAR, AdjusterHandlerId::None},  // 62 五角星
    {"\xb0\xcb\xbd\xc7\xd0\xc7", FC_STAR, AdjusterHandlerId::None},  // 63 八角星
    {"\xd7\xf3\xbc\xfd\xcd\xb7", FC_ARROW, AdjusterHandlerId::BlockArrow},  // 64 左箭头
    {"\xd3\xd2\xbc\xfd\xcd\xb7", FC_ARROW, AdjusterHandlerId::BlockArrow},  // 65 右箭头
    {"\xc9\xcf\xbc\xfd\xcd\xb7", FC_ARROW, AdjusterHandlerId::BlockArrow},  // 66 上箭头
    {"\xcf\xc2\xbc\xfd\xcd\xb7", FC_ARROW, AdjusterHandlerId::BlockArrow},  // 67 下箭头
    {"\xd7\xf3\xd3\xd2\xbc\xfd\xcd\xb7", FC_ARROW, AdjusterHandlerId::BlockArrow},  // 68 左右箭头
    {"\xc9\xcf\xcf\xc2\xbc\xfd\xcd\xb7", FC_ARROW, AdjusterHandlerId::BlockArrow},  // 69 上下箭头
    {"\xca\xae\xd7\xd6\xbc\xfd\xcd\xb7", FC_ARROW, AdjusterHandlerId::CrossArrow},  // 70 十字箭头
    {"\xb6\xa1\xd7\xd6\xbc\xfd\xcd\xb7", FC_ARROW, AdjusterHandlerId::None},  // 71 丁字箭头
    {"\xd4\xb2\xbd\xc7\xd3\xd2\xbc\xfd\xcd\xb7", FC_ARROW, AdjusterHandlerId::BlockArrow},  // 72 圆角右箭头
    {"\xd6\xb1\xbd\xc7\xc9\xcf\xbc\xfd\xcd\xb7", FC_ARROW, AdjusterHandlerId::BlockArrow},  // 73 直角上箭头
    {"\xd0\xe9\xce\xb2\xbc\xfd\xcd\xb7", FC_ARROW, AdjusterHandlerId::BlockArrow},  // 74 虚尾箭头
    {"\xd1\xe0\xce\xb2\xbc\xfd\xcd\xb7", FC_ARROW, AdjusterHandlerId::BlockArrow},  // 75 燕尾箭头
    {"\xce\xe5\xb1\xdf\xd0\xce\xbc\xfd\xcd\xb7", FC_ARROW, AdjusterHandlerId::BlockArrow},  // 76 五边形箭头
    {"\xd1\xe0\xce\xb2", FC_ARROW, AdjusterHandlerId::BlockArrow},  // 77 燕尾
    {"\xd0\xb1\xcf\xdf", FC_CONNECTOR | PF_OPENLINE, AdjusterHandlerId::None},  // 78 斜线
    {"\xba\xe1\xcf\xdf", FC_CONNECTOR | PF_OPENLINE, AdjusterHandlerId::None},  // 79 横线
    {"\xca\xfa\xcf\xdf", FC_CONNECTOR | PF_OPENLINE, AdjusterHandlerId::None},  // 80 竖线
    {"\xd7\xf3\xbc\xfd\xcd\xb7\xba\xe1\xcf\xdf", FC_CONNECTOR | PF_OPENLINE, AdjusterHandlerId::None},  // 81 左箭头横线
    {"\xd3\xd2\xbc\xfd\xcd\xb7\xba\xe1\xcf\xdf", FC_CONNECTOR | PF_OPENLINE, AdjusterHandlerId::None},  // 82 右箭头横线
    {"\xcb\xab\xcf\xf2\xbc\xfd\xcd\xb7\xba\xe1\xcf\xdf", FC_CONNECTOR | PF_OPENLINE, AdjusterHandlerId::None},  // 83 双向箭头横线
    {"\xc9\xcf\xbc\xfd\xcd\xb7\xca\xfa\xcf\xdf", FC_CONNECTOR | PF_OPENLINE, AdjusterHandlerId::None},  // 84 上箭头竖线
    {"\xcf\xc2\xbc\xfd\xcd\xb7\xca\xfa\xcf\xdf", FC_CONNECTOR | PF_OPENLINE, AdjusterHandlerId::None},  // 85 下箭头竖线
    {"\xcb\xab\xcf\xf2\xbc\xfd\xcd\xb7\xca\xfa\xcf\xdf", FC_CONNECTOR | PF_OPENLINE, AdjusterHandlerId::None},  // 86 双向箭头竖线
    {"\xd7\xf3\xc9\xcf\xd6\xb1\xbd\xc7\xcf\xdf", FC_CONNECTOR | PF_OPENLINE, AdjusterHandlerId::None},  // 87 左上直角线
    {"\xd7\xf3\xcf\xc2\xd6\xb1\xbd\xc7\xcf\xdf", FC_CONNECTOR | PF_OPENLINE, AdjusterHandlerId::None},  // 88 左下直角线
    {"\xd3\xd2\xc9\xcf\xd6\xb1\xbd\xc7\xcf\xdf", FC_CONNECTOR | PF_OPENLINE, AdjusterHandlerId::None},  // 89 右上直角线
    {"\xd3\xd2\xcf\xc2\xd6\xb1\xbd\xc7\xcf\xdf", FC_CONNECTOR | PF_OPENLINE, AdjusterHandlerId::None},  // 90 右下直角线
    {"\xd7\xf3\xc9\xcf\xbc\xfd\xcd\xb7\xd6\xb1\xbd\xc7\xcf\xdf", FC_CONNECTOR | PF_OPENLINE, AdjusterHandlerId::None},  // 91 左上箭头直角线
    {"\xd7\xf3\xcf\xc2\xbc\xfd\xcd\xb7\xd6\xb1\xbd\xc7\xcf\xdf", FC_CONNECTOR | PF_OPENLINE, AdjusterHandlerId::None},  // 92 左下箭头直角线
    {"\xd3\xd2\xc9\xcf\xbc\xfd\xcd\xb7\xd6\xb1\xbd\xc7\xcf\xdf", FC_CONNECTOR | PF_OPENLINE, AdjusterHandlerId::None},  // 93 右上箭头直角线
    {"\xd3\xd2\xcf\xc2\xbc\xfd\xcd\xb7\xd6\xb1\xbd\xc7\xcf\xdf", FC_CONNECTOR | PF_OPENLINE, AdjusterHandlerId::None},  // 94 右下箭头直角线
    {"\xd7\xf3\xc9\xcf\xbc\xfd\xcd\xb7\xba\xe1\xbb\xb7\xcf\xdf", FC_CONNECTOR | PF_OPENLINE, AdjusterHandlerId::None},  // 95 左上箭头横环线
    {"\xd7\xf3\xcf\xc2\xbc\xfd\xcd\xb7\xba\xe1\xbb\xb7\xcf\xdf", FC_CONNECTOR | PF_OPENLINE, AdjusterHandlerId::None},  // 96 左下箭头横环线
    {"\xd3\xd2\xc9\xcf\xbc\xfd\xcd\xb7\xba\xe1\xbb\xb7\xcf\xdf", FC_CONNECTOR | PF_OPENLINE, AdjusterHandlerId::None},  // 97 右上箭头横环线
    {"\xd3\xd2\xcf\xc2\xbc\xfd\xcd\xb7\xba\xe1\xbb\xb7\xcf\xdf", FC_CONNECTOR | PF_OPENLINE, AdjusterHandlerId::None},  // 98 右下箭头横环线
    {"\xd7\xf3\xc9\xcf\xbc\xfd\xcd\xb7\xca\xfa\xbb\xb7\xcf\xdf", FC_CONNECTOR | PF_OPENLINE, AdjusterHandlerId::None},  // 99 左上箭头竖环线
    {"\xd7\xf3\xcf\xc2\xbc\xfd\xcd\xb7\xca\xfa\xbb\xb7\xcf\xdf", FC_CONNECTOR | PF_OPENLINE, AdjusterHandlerId::None},  // 100 左下箭头竖环线
    {"\xd3\xd2\xc9\xcf\xbc\xfd\xcd\xb7\xca\xfa\xbb\xb7\xcf\xdf", FC_CONNECTOR | PF_OPENLINE, AdjusterHandlerId::None},  // 101 右上箭头竖环线
    {"\xd3\xd2\xcf\xc2\xbc\xfd\xcd\xb7\xca\xfa\xbb\xb7\xcf\xdf", FC_CONNECTOR | PF_OPENLINE, AdjusterHandlerId::None},  // 102 右下箭头竖环线
    {"\xd7\xf3\xc9\xcf\xbc\xfd\xcd\xb7\xba\xe1\xd5\xdb\xcf\xdf", FC_CONNECTOR | PF_OPENLINE, AdjusterHandlerId::HorizontalElbow},  // 103 左上箭头横折线
    {"\xd7\xf3\xcf\xc2\xbc\xfd\xcd\xb7\xba\xe1\xd5\xdb\xcf\xdf", FC_CONNECTOR | PF_OPENLINE, AdjusterHandlerId::HorizontalElbow},  // 104 左下箭头横折线
    {"\xd3\xd2\xc9\xcf\xbc\xfd\xcd\xb7\xba\xe1\xd5\xdb\xcf\xdf", FC_CONNECTOR | PF_OPENLINE, AdjusterHandlerId::HorizontalElbow},  // 105 右上箭头横折线
    {"\xd3\xd2\xcf\xc2\xbc\xfd\xcd\xb7\xba\xe1\xd5\xdb\xcf\xdf", FC_CONNECTOR | PF_OPENLINE, AdjusterHandlerId::HorizontalElbow},  // 106 右下箭头横折线
    {"\xd7\xf3\xc9\xcf\xbc\xfd\xcd\xb7\xca\xfa\xd5\xdb\xcf\xdf", FC_CONNECTOR | PF_OPENLINE, AdjusterHandlerId::VerticalElbow},  // 107 左上箭头竖折线
    {"\xd7\xf3\xcf\xc2\xbc\xfd\xcd\xb7\xca\xfa\xd5\xdb\xcf\xdf", FC_CONNECTOR | PF_OPENLINE, AdjusterHandlerId::VerticalElbow},  // 108 左下箭头竖折线
    {"\xd3\xd2\xc9\xcf\xbc\xfd\xcd\xb7\xca\xfa\xd5\xdb\xcf\xdf", FC_CONNECTOR | PF_OPENLINE, AdjusterHandlerId::VerticalElbow},  // 109 右上箭头竖折线
    {"\xd3\xd2\xcf\xc2\xbc\xfd\xcd\xb7\xca\xfa\xd5\xdb\xcf\xdf", FC_CONNECTOR | PF_OPENLINE, AdjusterHandlerId::VerticalElbow},  // 110 右下箭头竖折线
};

// The array takes its size from its rows, so a forgotten or doubled row shows up here instead of
// as a read past the end in the Table constructor, which indexes it up to PREDEFINED_FIGURE_COUNT.
// Only the number of rows is checked; their order has to be kept by hand.
static_assert(std::size(kFigureInfo) == PREDEFINED_FIGURE_COUNT);

// Splits packed data into count records in one pass and answers the number of words used, or -1
// when the data is cut off or holds an unknown code. For each figure it steps from action to
// action up to DA_NONE, then reads the adjuster count and steps over the adjuster words. Being
// constexpr, the same code checks the built-in data at compile time and fills the table at run
// time. After -1 the records of earlier figures are already filled and the failing one may be half
// filled, so none of them should be used.
constexpr int Walk(const std::uint16_t* data, std::size_t words, PredefinedFigure* records, int count) {
    // A count of zero is refused too: with no figure walked there is no last word, and the i + 1
    // at the end would claim one used word.
    if (!data || !records || count <= 0)
        return -1;
    // Between figures i rests on the last word of the figure just read, not on the first of the
    // next. With the built-in data it starts figures 1, 2, 3 and 4 at words 0, 12, 33 and 50.
    std::size_t i = 0;
    for (int r = 0; r < count; ++r) {
        // The first figure starts at word 0 and has nothing to step over. After 简单文本框 i is 11, its
        // count word, so 曲线 starts at 12; after 曲线 i is 32, its spare word, so 矩形 starts at 33. If
        // the data ends here, i equals words and the check in the loop below answers -1.
        if (r > 0)
            ++i;  // past the previous figure's count or spare word
        PredefinedFigure& rec = records[r];
        // The record points into data and copies nothing, so data has to live as long as the
        // records do. Editing the packed words would change what every holder of the record draws.
        rec.program = data + i;
        // Starts at 1 for the closing DA_NONE, which leaves the loop before it could be counted.
        std::int32_t c = 1;
        // One action a turn. For 曲线 i goes from 12 over the three words of DA_MOVETO to 15, then
        // over the seven of DA_BEZIER to 22, where DA_NONE stands; c goes from 1 to 4 to 11
        // meanwhile.
        for (;;) {
            // Only the code word is read here, so only its index needs the check. An action whose
            // arguments run past the end is caught by the same test one turn later: the step below
            // carries i to words or beyond, and nothing is read there. The one case this would let
            // through, a last action that ends exactly with the data, fails as well, because
            // DA_NONE is then absent.
            if (i >= words)
                return -1;
            const std::uint16_t w = data[i];
            // i stays on DA_NONE, and the adjuster part below counts its offsets from there: the
            // count is at i + 1, the first adjuster word at i + 2.
            if (w == DA_NONE)
                break;
            // The flag is added to what the record already holds and is not cleared first, so the
            // caller has to set categoryFlags before the walk. Assigning the flags afterwards
            // would wipe PF_TEXTBOX out. A figure with no such action, 十字星 for example, keeps the
            // flags it came with.
            if (w == DA_TEXTBOX)
                rec.categoryFlags |= PF_TEXTBOX;
            // The arguments are stepped over by number and not looked at, so an argument that
            // happens to equal DA_NONE or DA_TEXTBOX is not taken for a code. This relies on
            // DrawActionArgCount agreeing with the number of words written after each code in the
            // data.
            const int argc = DrawActionArgCount(w);
            // Without the length of an action there is no way to tell where the next one starts,
            // so the whole walk fails and not just this figure.
            if (argc < 0)
                return -1;
            // The code word and its arguments: a DA_TEXTBOX has 9 arguments and moves both
            // counters on by 10.
            i += 1 + static_cast<std::size_t>(argc);
            c += 1 + argc;
        }
        // Counts words, not bytes or actions, and includes DA_NONE but not the adjuster part.
        // 简单文本框 gets 11: ten words of DA_TEXTBOX and the end mark. 矩形 gets 16, as its DA_RECT adds
        // five.
        rec.programWords = c;
        // The count word is required even for a figure without adjusters, so data that stops right
        // after DA_NONE is cut off.
        if (i + 1 >= words)
            return -1;
        // The count is in adjusters, and each takes two words, x and y. Held as size_t, the
        // doubled value cannot overflow even for the largest 16-bit count.
        const std::size_t n = data[i + 1];
        // The spare word exists only when there are adjusters. 矩形 has count 0 and ends with the
        // count word itself, while 平形四边形 has count 1 and goes on with two adjuster words and a
        // spare 0. A spare written after a zero count would be read as the first action of the
        // next figure.
        if (n > 0) {
            // The adjuster words and the spare word after them.
            if (i + 2 + 2 * n >= words)
                return -1;
            // Points at the first x word, past DA_NONE and the count. For 曲线 DA_NONE is word 22,
            // so the defaults start at word 24. The kind is still packed into the x words; the
            // walk does not take it apart.
            rec.adjusterDefaults = data + i + 2;
            // In words, so a reader that wants the number of adjusters halves it: 曲线 has 4
            // adjusters and 8 here.
            rec.adjusterWords = static_cast<std::int32_t>(2 * n);
            // Lands on the spare word, whose index was checked above. For 曲线 that is 22 + 2 + 8 =
            // 32, for 平形四边形 75 + 2 + 2 = 79, and the next figure begins one word later.
            i += 2 + 2 * n;
        } else {
            // Written even though a fresh record may hold these values already, so that records
            // used for an earlier walk do not keep pointers into other data.
            rec.adjusterDefaults = nullptr;
            rec.adjusterWords = 0;
            // Lands on the count word, the figure's last one here, so that the step at the top of
            // the loop fits both branches.
            i += 1;
        }
    }
    // Turns the index of the last used word into a number of words. Words left over after the last
    // figure are not an error here; a caller that wants the data used up has to compare the answer
    // with the length it passed, as the compile-time check below does.
    return static_cast<int>(i + 1);
}

// Walks the built-in data while compiling and asks that it ends exactly at its last word. This
// finds a missing argument, a wrong adjuster count or a forgotten spare word when it makes the
// walk fail or end elsewhere. If the count of 曲线 said 3, its adjusters would seem to end at word
// 29 and the spare to be word 30, so 矩形 would be looked for at word 31, among the adjuster words,
// instead of 33.
constexpr bool BuiltDataWalksExactly() {
    // Scratch records that exist only for the check. They have to be initialised, because Walk
    // reads categoryFlags when it adds PF_TEXTBOX.
    PredefinedFigure records[PREDEFINED_FIGURE_COUNT]{};
    return Walk(g_predefinedProgramData, PREDEFINED_PROGRAM_WORDS, records, PREDEFINED_FIGURE_COUNT) ==
           PREDEFINED_PROGRAM_WORDS;
}
// Lengths are proven here, not shapes. A mistyped coordinate, an outline that does not return to
// its start or two actions in the wrong order all pass. In 顺序访问存贮器 the order matters beyond the
// line drawn: DA_REMEMBERARCPOINT has to stay before the DA_VLINETO and DA_HLINETO that name
// DRAW_MEMORY_POINT, or they would use whatever an earlier run left there.
static_assert(BuiltDataWalksExactly(), "the packed figure data must end exactly after its last figure");

// Joins the two sources of a figure: name, flags and handler from kFigureInfo, program and
// adjuster defaults from the packed data. The records point into the packed array, which has
// static storage, so they stay usable as long as the table itself. It is reached through TheTable,
// and the functions below answer from that one object.
struct Table {
    PredefinedFigure records[PREDEFINED_FIGURE_COUNT];
    // The order of the two steps matters. The loop assigns categoryFlags outright and the walk
    // then adds PF_TEXTBOX to them; the other way round, the assignment would erase the flag and
    // figures with a text box would look as if they had none.
    Table() {
        for (int i = 0; i < PREDEFINED_FIGURE_COUNT; ++i) {
            records[i].name = kFigureInfo[i].name;
            records[i].categoryFlags = kFigureInfo[i].categoryFlags;
            records[i].adjusterHandler = kFigureInfo[i].adjusterHandler;
        }
        // The answer can be dropped, because the static_assert above has already walked this same
        // data with the same count and found it complete. Data that comes from a caller has no
        // such proof, so there the answer has to be looked at.
        Walk(g_predefinedProgramData, PREDEFINED_PROGRAM_WORDS, records, PREDEFINED_FIGURE_COUNT);
    }
};

// Built on first use: a function-local static starts before its first reader, whichever
// static object that reader belongs to.
const Table& TheTable() {
    // The language runs this constructor once, even when several threads arrive here together, and
    // later calls only hand back the reference. Making it a plain namespace-scope object would
    // bring back the question of which source file's statics are built first.
    static const Table table;
    return table;
}

// What PredefinedFigureTable answers for an index outside the table, so that its operator can
// return a reference in every case. It is one shared constant object: comparing an answer's
// address with an entry's tells them apart, and changing its members would change the answer to
// each bad index.
const PredefinedFigure kNoFigure{};

}  // namespace

// Gives callers the same walk for data of their own. The records need their categoryFlags set, or
// zeroed, beforehand, since flags are only added; name and adjusterHandler are left as they are.
// On success the answer is the number of words used, which can be less than words; -1 means null
// pointers, a count below 1, data that is cut off or an unknown action code. The records point
// into data afterwards, so it must not be freed or moved while they are in use.
int UnpackPredefinedFigures(const std::uint16_t* data, std::size_t words, PredefinedFigure* records,
                            int count) {
    return Walk(data, words, records, count);
}

// Builds the table now instead of at the first lookup. Calling it is optional and calling it again
// does nothing more, because the lookups below go through TheTable themselves. Unlike the overload
// with parameters it has no result to check.
void UnpackPredefinedFigures() {
    TheTable();
}

// Counts from 0, while the figure numbers in the data comments count from 1: index 0 is 简单文本框 (1),
// index 30 is 决策 (31) and index 109 is 右下箭头竖折线 (110). The pointer refers to the shared table and
// stays good for the rest of the run, so callers neither free it nor need a copy.
const PredefinedFigure* GetPredefinedFigure(int index) {
    // Tested before the table is touched, so a bad index does not cause it to be built. Negative
    // values count as bad, which covers a figure number of 0 turned into an index by subtracting
    // 1.
    if (index < 0 || index >= PREDEFINED_FIGURE_COUNT)
        return nullptr;
    return &TheTable().records[index];
}

// The form for callers that do not want to test for null. An index outside the table gives
// kNoFigure instead of reading past the records, so a caller that must tell a missing figure from
// a real one should use GetPredefinedFigure, whose nullptr says so plainly.
const PredefinedFigure& PredefinedFigureTable::operator[](int index) const {
    const PredefinedFigure* figure = GetPredefinedFigure(index);
    return figure ? *figure : kNoFigure;
}

// Lets a range-based for run over the figures in index order. Both ends come from the one table
// inside TheTable and not from the object they are called on, so they belong together even when
// taken from different PredefinedFigureTable objects.
const PredefinedFigure* PredefinedFigureTable::begin() const {
    return TheTable().records;
}

// One past the last record, to compare with and not to read. kNoFigure lies outside the range, so
// a loop does not meet it.
const PredefinedFigure* PredefinedFigureTable::end() const {
    return TheTable().records + PREDEFINED_FIGURE_COUNT;
}

// Shows a figure's program as the bytes that DrawProgramFigure::program takes. The span covers the
// actions and the closing DA_NONE but not the adjuster count or defaults, which follow it in the
// packed data: for 简单文本框 that is 11 words or 22 bytes, for 曲线 also 22 although 10 more words
// belong to that figure. The bytes are not copied, so the span is valid only as long as the words
// the record points to.
std::span<const std::uint8_t> PredefinedProgramBytes(const PredefinedFigure& figure) {
    // A record without a program gives an empty span, which the interpreter takes as a figure that
    // has none. The test on programWords also keeps a negative count from turning into a huge
    // size_t below.
    if (!figure.program || figure.programWords <= 0)
        return {};
    // Reading 16-bit words through a byte pointer is allowed by the aliasing rules, while the
    // reverse, reading bytes as words, would not be. Two bytes a word, in the machine's order,
    // which the assert at the top of the file pins to low byte first.
    return {reinterpret_cast<const std::uint8_t*>(figure.program),
            static_cast<std::size_t>(figure.programWords) * 2};
}

// Pairs each FC_ flag with the GBK name of its group. The last entry has flag 0 and a null name
// and closes the list, so a loop can stop there without knowing the length; it must stay last, and
// its name must not be used as a string. The rows of kFigureInfo carry one of these six flags
// each, which puts a figure in exactly one group. A new group needs an entry before the closing
// one and a larger array size, both here and where the array is declared.
const FigureCategoryEntry g_figureCategories[7] = {
    {FC_FLOWCHART, "\xc1\xf7\xb3\xcc\xcd\xbc"},  // 流程图
    {FC_CONNECTOR, "\xc1\xac\xbd\xd3\xcf\xdf"},  // 连接线
    {FC_BASIC, "\xbb\xf9\xb1\xbe\xcd\xbc\xd0\xce"},  // 基本图形
    {FC_CALLOUT, "\xb1\xea\xd7\xa2"},  // 标注
    {FC_ARROW, "\xbc\xfd\xcd\xb7"},  // 箭头
    {FC_STAR, "\xd0\xc7"},  // 星
    {0, nullptr},
};
