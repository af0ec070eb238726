// Which canvas command each menu item, toolbar button and key of the main window runs. Every
// row fires its action through Qt on one fixed document and selection, and compares what
// follows with the same start after its canvas command run directly. The fixture is chosen so
// that no two commands leave the same result, which the test checks as well: a handler wired
// to the wrong command cannot pass unseen.
#include "tests/designer/main_window_fixture.h"

#include "platform/gbk.h"
#include "platform/ui/clipboard.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <functional>
#include <QKeySequence>
#include <sstream>

namespace {

// Captions are UTF-8 literals here, while Qt's action texts are QString; comparisons between them
// go through this.
QString U(const char* s) { return QString::fromUtf8(s); }

// What a command may change, in the window and around it.
struct Outcome {
    plat::Bytes content;
    std::vector<std::int32_t> selected;
    // None is kept apart from empty bytes, so a command that removes the canvas's clipboard data
    // differs from one that stores nothing.
    std::optional<plat::Bytes> clipboard;
    plat::Bytes fetched;
    QByteArray saved;
    int prints = 0, settings = 0, designer = 0;
    // Shown and checked are recorded separately, because hiding a toolbar must also clear its
    // toggle.
    bool standardShown = true, alignShown = true;
    bool standardChecked = true, alignChecked = true;

    // Compares every field, but the check of a fired action goes through Differences(). A field
    // added to the struct has to be added there too, or a difference in it would show only in the
    // comparisons between rows.
    bool operator==(const Outcome&) const = default;
};

// The fields in which two outcomes differ, for a failure message one can read.
std::string Differences(const Outcome& a, const Outcome& b) {
    std::ostringstream out;
    auto field = [&](const char* name, bool same) {
        if (!same)
            out << name << " ";
    };
    field("content", a.content == b.content);
    field("selection", a.selected == b.selected);
    field("clipboard", a.clipboard == b.clipboard);
    field("fetched-drawing-data", a.fetched == b.fetched);
    field("saved-file", a.saved == b.saved);
    field("prints", a.prints == b.prints);
    field("settings-dialogs", a.settings == b.settings);
    field("designer-windows", a.designer == b.designer);
    // One name covers both the visibility and the toggle of a toolbar, so either one differing
    // reports it.
    field("standard-toolbar", a.standardShown == b.standardShown && a.standardChecked == b.standardChecked);
    field("align-toolbar", a.alignShown == b.alignShown && a.alignChecked == b.alignChecked);
    return out.str();
}

// Build() runs once and takes the snapshots, Prepare() puts the window back to them before each
// run, and Observe() reads the result. A new kind of state that a command can change needs a place
// in all of Outcome, Prepare() and Observe(), otherwise one row leaks into the next.
class CommandWiringTest : public MainWindowTest {
protected:
    // The figures and where a click selects each (0.1 mm). Figure 3 is never selected; the
    // group is the last selected, so it is the reference of the arrange commands.
    struct Figure {
        int kind, left, top, width, height, angle;
    };
    // Array order is creation order, and Build() relies on it when it names figures 1 to 5 by
    // number. The selected figures differ in edges, widths and heights, so that each align or
    // resize command has something to change and leaves its own result.
    static constexpr Figure kFigures[] = {
        {3, 50, 60, 200, 120, 300},     // first selected: the Ctrl keys turn from its angle
        {11, 400, 50, 150, 250, 0},     // locked
        {62, 100, 350, 250, 180, 1200},
        {5, 650, 80, 150, 150, 0},      // not selected; what the clipboard holds
        {3, 560, 400, 100, 100, 0},     // with the next one, the group
        {7, 680, 500, 120, 80, 0},
    };
    // Each point is the centre of a rectangle above: for the first, 50 + 200 / 2 = 150 and 60 +
    // 120 / 2 = 120. The last is the centre of figure 4, and a click there selects the group that
    // holds it.
    static constexpr QPoint kSelectAt[] = {{150, 120}, {475, 175}, {225, 440}, {610, 450}};

    // The order of steps matters: the lock and the group must be in place before start is taken,
    // and the clipboard and drawing data are captured from figures that are still at their known
    // indices.
    void Build() {
        ds::MainWindow& w = Start();
        w.show();
        // These hooks replace the real print, settings and designer actions with counters, so
        // firing them opens nothing and can still be observed.
        w.printCanvas = [this](ds::MainWindow&) { ++prints; };
        w.settingsDialog = [this](ds::MainWindow&) { ++settings; };
        w.customFigureDesigner = [this](ds::MainWindow&) { ++designer; };
        rt::FigureWindow& c = w.documentCanvas();
        for (const Figure& f : kFigures) {
            rt::FigureInterface s = c.GetFigureInterface(c.AddFigure(f.kind));
            s.SetBounds(f.left, f.top, f.width, f.height);
            s.SetRotation(f.angle);
        }
        // With one locked figure among unlocked ones in the selection, both locking and unlocking
        // change the document.
        c.GetFigureInterface(1).Lock();
        // The copied figure lies outside the selection, so copying the selection replaces the
        // clipboard with something else, and pasting adds a figure that is told apart from the
        // selected ones.
        c.GetFigureInterface(3).Copy();
        clipboard = plat::ClipboardViewMark().value_or(plat::Bytes{});
        ASSERT_FALSE(clipboard.empty());
        // After grouping, the pair answers to index 4, which is why Prepare() expects the
        // selection 0, 1, 2, 4.
        const std::int32_t pair[] = {4, 5};
        c.GetFigureInterface(pair).Group();
        // Data of figure 2 alone differs from what the whole selection yields, so the command that
        // fetches drawing data leaves a visible change.
        fetched = c.GetFigureInterface(2).GetDrawingData();
        ASSERT_FALSE(fetched.empty());
        start = Content();

        // The undo history steps from start back to startMinus and forward to startPlus.
        c.GetFigureInterface(0).Delete();
        startMinus = Content();
        // Goes back to start first, so that startPlus is start with one more figure and not
        // startMinus with one more.
        c.SetDocumentContent(start);
        c.AddFigure(20);
        startPlus = Content();
        // Clears the document, so the file to open holds a single figure and resembles none of the
        // other snapshots.
        c.SetDocumentContent({});
        c.AddFigure(21);
        opened = Content();
        const QByteArray file(reinterpret_cast<const char*>(opened.data()), static_cast<qsizetype>(opened.size()));
        PutProgramFile("other.tpg", file);
    }

    // The undo states shown as the window shows them, for the histories the test sets up.
    ds::UndoStateSink shown() {
        // Sets the enabled state of the undo and redo items in both the toolbar and the anchor
        // menu. The undo and redo buttons must end up enabled after Prepare(), since a disabled
        // button ignores a click.
        return [this](bool u, bool r) {
            window->standardItem(9)->setEnabled(u);
            window->standardItem(10)->setEnabled(r);
            window->anchorUndo()->setEnabled(u);
            window->anchorRedo()->setEnabled(r);
        };
    }

    // The same start for every run: document, history, selection, clipboard and window.
    void Prepare() {
        ds::MainWindow& w = *window;
        rt::FigureWindow& c = w.documentCanvas();
        // Builds a history of three states, startMinus, start and startPlus, then steps back once
        // to stand on the middle one. From there undo leads to startMinus and redo to startPlus,
        // so both have an effect and the effects differ. The start document is set before the
        // reset.
        globals->g_startDocument = startMinus;
        ds::ResetUndoHistory(*globals, shown());
        c.SetDocumentContent(start);
        ds::RecordUndo(*globals, c, shown());
        c.SetDocumentContent(startPlus);
        ds::RecordUndo(*globals, c, shown());
        ds::Undo(*globals, c, shown());
        ASSERT_EQ(Content(), start);
        bool first = true;
        // The first click has no modifier and so drops any selection left over; the later ones
        // hold Shift to add to it.
        for (QPoint at : kSelectAt) {
            // Pixel() takes 96 pixels to 25.4 mm and cuts off fractions: (150, 120) becomes 14400
            // / 254 = 56 and 11520 / 254 = 45.
            ClickDocument(Pixel(at), first ? Qt::NoModifier : Qt::ShiftModifier);
            first = false;
        }
        ASSERT_EQ(c.GetSelectedIndices(), (std::vector<std::int32_t>{0, 1, 2, 4}));
        // The copy and cut rows overwrite the clipboard, and the fetch row overwrites the drawing
        // data below, so both are put back for each run.
        ASSERT_TRUE(plat::SetClipboardViewMark(clipboard));
        globals->g_fetchedDrawingData = fetched;
        // A file name left by an earlier open or save row must not reach the next one, where it
        // could decide whether a file is asked for. The saved file is removed for the same reason:
        // its bytes then come from this run alone.
        w.setFileName(QString());
        QFile::remove(Path("saved.tpg"));
        w.standardToolbarToggle()->setChecked(true);
        w.alignToolbarToggle()->setChecked(true);
        w.standardToolbar()->show();
        w.alignToolbar()->show();
        // Zeroed last, so the counts cover just the command that follows.
        prints = settings = designer = 0;
    }

    Outcome Observe() {
        ds::MainWindow& w = *window;
        Outcome o;
        o.content = Content();
        o.selected = w.documentCanvas().GetSelectedIndices();
        o.clipboard = plat::ClipboardViewMark();
        o.fetched = globals->g_fetchedDrawingData;
        o.saved = ReadFile(Path("saved.tpg"));
        o.prints = prints;
        o.settings = settings;
        o.designer = designer;
        // isHidden() tells whether the toolbar itself was hidden, whatever the state of its parent
        // window; isVisible() would depend on both.
        o.standardShown = !w.standardToolbar()->isHidden();
        o.alignShown = !w.alignToolbar()->isHidden();
        o.standardChecked = w.standardToolbarToggle()->isChecked();
        o.alignChecked = w.alignToolbarToggle()->isChecked();
        return o;
    }

    // A point in 0.1 mm as a pixel of the view at 100 %.
    static QPoint Pixel(QPoint tenths) { return QPoint(tenths.x() * 96 / 254, tenths.y() * 96 / 254); }

    // Asks for the selection at the moment of the call. The direct commands below are created long
    // before they run, so they must not hold on to an interface made earlier.
    rt::FigureInterface Selected() {
        const std::vector<std::int32_t> indices = window->documentCanvas().GetSelectedIndices();
        return window->documentCanvas().GetFigureInterface(std::span<const std::int32_t>(indices));
    }

    // Written by Build() only; Prepare() and the direct commands read them, so each run starts
    // from the same bytes.
    plat::Bytes start, startMinus, startPlus, opened, clipboard, fetched;
    int prints = 0, settings = 0, designer = 0;
};

// How the user asks for a command.
struct Via {
    // The kind decides which of the other fields count; the rest keep their neutral values.
    enum Kind { Menu, Button, Align, Key } kind;
    std::vector<const char*> menu;  // captions from the menu bar down
    const char* caption = nullptr;  // of a standard toolbar button
    int item = 0;                   // of the align toolbar
    int key = 0;
    Qt::KeyboardModifiers mods;
};

// These four helpers fill Via by position, so reordering its fields means reordering the values
// here.
Via Menu(std::vector<const char*> path) { return {Via::Menu, std::move(path), nullptr, 0, 0, {}}; }
Via Button(const char* caption) { return {Via::Button, {}, caption, 0, 0, {}}; }
Via AlignItem(int item) { return {Via::Align, {}, nullptr, item, 0, {}}; }
Via Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) { return {Via::Key, {}, nullptr, 0, key, mods}; }

std::string Describe(const Via& v) {
    std::string s;
    switch (v.kind) {
    case Via::Menu:
        s = "menu";
        for (const char* c : v.menu)
            s += std::string(" / ") + c;
        return s;
    case Via::Button: return std::string("button ") + v.caption;
    case Via::Align: return "align button " + std::to_string(v.item);
    case Via::Key:
        // Qt packs a key and its modifiers into one number, which gives readable text such as
        // Ctrl+Shift+Right in the trace.
        return "key " + QKeySequence(v.key | v.mods.toInt()).toString().toStdString();
    }
    return s;
}

// Follows the captions one menu level at a time and gives null as soon as one is not found; an
// empty path gives null too. Captions are compared as stored, so the mnemonic belongs to them:
// "&E.编辑" matches, "编辑" does not. Of equal captions in one level the last wins.
QAction* MenuAction(QMenuBar* bar, const std::vector<const char*>& path) {
    QList<QAction*> level = bar->actions();
    QAction* found = nullptr;
    for (const char* caption : path) {
        // Reset at each level, or a missing deeper caption would return its parent menu as if it
        // had been found.
        found = nullptr;
        for (QAction* a : level)
            if (a->text() == U(caption))
                found = a;
        if (!found)
            return nullptr;
        // An item without a submenu leaves an empty level, so a path that goes on below it ends in
        // null.
        level = found->menu() ? found->menu()->actions() : QList<QAction*>{};
    }
    return found;
}

// Every item of a menu bar that does something when chosen, submenus left out.
void LeafActions(const QList<QAction*>& actions, std::vector<QAction*>& out) {
    // Goes depth first and appends to out without clearing it, which lets the recursive calls
    // share one list.
    for (QAction* a : actions) {
        if (a->isSeparator())
            continue;
        if (a->menu())
            LeafActions(a->menu()->actions(), out);
        else
            out.push_back(a);
    }
}

// Works in three passes: run each row directly and through the interface and compare, check that
// the direct results tell the commands apart, then check that the table covers the menus and
// toolbars. The second pass gives the first its force, since two commands with equal results could
// be swapped unnoticed.
TEST_F(CommandWiringTest, EveryMenuItemButtonAndKeyRunsItsCanvasCommand) {
    Build();
    ds::MainWindow& w = *window;
    rt::FigureWindow& c = w.documentCanvas();

    using Direct = std::function<void()>;
    // The inner lambda copies n, because the argument is gone once the factory returns; window and
    // canvas outlive the rows and are captured by reference.
    auto layer = [&](int n) -> Direct { return [&, n] { Selected().AdjustLayer(n); }; };
    auto flip = [&](int n) -> Direct { return [&, n] { Selected().Flip(n); }; };
    auto arrange = [&](int n) -> Direct { return [&, n] { Selected().Arrange(n); }; };
    auto nudge = [&](int n) -> Direct { return [&, n] { Selected().Nudge(n); }; };
    // Reads one angle from the selection and sets the changed value on the whole selection, not a
    // step from each figure's own angle. With the first figure at 300, +100 sets 400 and -100 sets
    // 200.
    auto turn = [&](int by) -> Direct {
        return [&, by] {
            rt::FigureInterface s = Selected();
            std::int32_t a = 0;
            s.GetRotation(&a);
            s.SetRotation(a + by);
            c.Redraw();
        };
    };
    auto onSelection = [&](void (rt::FigureInterface::*command)()) -> Direct {
        return [&, command] {
            rt::FigureInterface s = Selected();
            (s.*command)();
        };
    };
    const Direct nothing = [] {};
    const Direct redraw = [&] { c.Redraw(); };
    // A new document is reached by deleting all figures, not just the selected ones, so the list
    // comes from GetAllIndices().
    const Direct newDocument = [&] {
        const std::vector<std::int32_t> all = c.GetAllIndices();
        c.GetFigureInterface(std::span<const std::int32_t>(all)).Delete();
    };
    const Direct open = [&] { c.SetDocumentContent(opened); };
    // Writes the file itself, without the window, to the path Observe() reads, so the bytes the
    // window saves are compared with the plain document content.
    const Direct save = [&] {
        QFile f(Path("saved.tpg"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        const plat::Bytes b = Content();
        f.write(reinterpret_cast<const char*>(b.data()), static_cast<qsizetype>(b.size()));
    };
    const Direct undo = [&] { ds::Undo(*globals, c, shown()); };
    const Direct redo = [&] { ds::Redo(*globals, c, shown()); };
    // Must stay in step with chooseFont: the same face and colour, its size 12 passed as 12 + 43 =
    // 55, and its bold and underline as the first and third flags.
    const Direct font = [&] { Selected().SetFont(plat::Gbk("宋体"), 12 + 43, 0x0000FF, true, false, true, false); };
    const Direct fetch = [&] { globals->g_fetchedDrawingData = Selected().GetDrawingData(); };
    const Direct setCustom = [&] { Selected().SetCustomFigure(globals->g_fetchedDrawingData); };
    const Direct print = [&] { ++prints; };
    const Direct settingsDialog = [&] { ++settings; };
    const Direct designerWindow = [&] { ++designer; };
    const Direct hideStandard = [&] {
        w.standardToolbarToggle()->setChecked(false);
        w.standardToolbar()->hide();
    };
    const Direct hideAlign = [&] {
        w.alignToolbarToggle()->setChecked(false);
        w.alignToolbar()->hide();
    };

    // The questions a fired action asks; the direct runs ask none.
    using Script = std::function<void()>;
    // An empty function, which the loop tests before calling; rows that ask nothing use it.
    const Script none;
    const Script chooseOpened = [&] { prompts.AnswerFile(Path("other.tpg")); };
    // The answer has no extension while the result is looked for in saved.tpg, so this row also
    // checks that the window adds it.
    const Script chooseSaved = [&] { prompts.AnswerFile(Path("saved")); };
    const Script chooseFont = [&] {
        plat::FontChoice choice;
        choice.font = QFont(U("宋体"), 12);
        choice.font.setBold(true);
        choice.font.setUnderline(true);
        choice.color = 0x0000FF;
        prompts.AnswerFont(choice);
    };

    // The via and the script drive the window, and the direct function is the reference it is
    // measured against. An empty command marks a row that must change nothing observable.
    struct Row {
        Via via;
        const char* command;  // the command the row names; rows of one command agree
        Direct direct;
        Script script;
    };
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier, ctrl = Qt::ControlModifier, alt = Qt::AltModifier;
    // The order of the toolbar rows is part of the test: button captions must follow the standard
    // toolbar and align numbers must run from 1 to 9, as the lists are compared in order at the
    // end. Menu rows are counted, so each menu item gets exactly one. A new item, button or
    // command needs its row here.
    const std::vector<Row> rows = {
        // The menu bar.
        {Menu({"&F.文件", "&N.新建"}), "新建", newDocument, none},
        {Menu({"&F.文件", "&O.打开"}), "打开", open, chooseOpened},
        {Menu({"&F.文件", "&S.保存"}), "保存", save, chooseSaved},
        {Menu({"&E.编辑", "调整层次", "底层"}), "调整层次 2", layer(2), none},
        {Menu({"&E.编辑", "调整层次", "顶层"}), "调整层次 1", layer(1), none},
        {Menu({"&E.编辑", "翻转", "水平"}), "翻转 1", flip(1), none},
        {Menu({"&E.编辑", "翻转", "垂直"}), "翻转 2", flip(2), none},
        {Menu({"&E.编辑", "排列", "顶边对齐"}), "排列 1", arrange(1), none},
        {Menu({"&E.编辑", "排列", "底边对齐"}), "排列 2", arrange(2), none},
        {Menu({"&E.编辑", "排列", "左对齐"}), "排列 3", arrange(3), none},
        {Menu({"&E.编辑", "排列", "右对齐"}), "排列 4", arrange(4), none},
        {Menu({"&E.编辑", "排列", "等宽"}), "排列 5", arrange(5), none},
        {Menu({"&E.编辑", "排列", "等高"}), "排列 6", arrange(6), none},
        {Menu({"&E.编辑", "绘图", "取绘图数据"}), "取绘图数据", fetch, none},
        {Menu({"&E.编辑", "绘图", "置自定义图形"}), "置自定义图形", setCustom, none},
        {Menu({"&V.查看", "工具条", "标准工具条"}), "标准工具条", hideStandard, none},
        {Menu({"&V.查看", "工具条", "对齐工具条"}), "对齐工具条", hideAlign, none},
        {Menu({"&I.配置", "图形配置"}), "图形配置", settingsDialog, none},
        {Menu({"锚点", "恢复"}), "", nothing, none},
        {Menu({"锚点", "禁止"}), "", nothing, none},
        {Menu({"锚点", "重复"}), "", nothing, none},
        {Menu({"&T.自定义图形", "自定义图形"}), "自定义图形", designerWindow, none},
        {Menu({"&H.帮助", "帮助"}), "", nothing, none},
        // The standard toolbar.
        {Button("新建"), "新建", newDocument, none},
        {Button("打开"), "打开", open, chooseOpened},
        {Button("保存"), "保存", save, chooseSaved},
        {Button("复制"), "复制", onSelection(&rt::FigureInterface::Copy), none},
        {Button("粘贴"), "粘贴", onSelection(&rt::FigureInterface::Paste), none},
        {Button("剪切"), "剪切", onSelection(&rt::FigureInterface::Cut), none},
        {Button("删除"), "删除", onSelection(&rt::FigureInterface::Delete), none},
        {Button("恢复"), "Undo", undo, none},
        {Button("重复"), "Redo", redo, none},
        {Button("锁定"), "锁定", onSelection(&rt::FigureInterface::Lock), none},
        {Button("解锁"), "解锁", onSelection(&rt::FigureInterface::Unlock), none},
        {Button("组合"), "组合", onSelection(&rt::FigureInterface::Group), none},
        {Button("分解"), "分解", onSelection(&rt::FigureInterface::Ungroup), none},
        {Button("字体"), "置字体", font, chooseFont},
        {Button("刷新"), "", onSelection(&rt::FigureInterface::Refresh), none},
        {Button("打印"), "打印", print, none},
        // The align toolbar.
        {AlignItem(1), "排列 3", arrange(3), none},
        {AlignItem(2), "排列 4", arrange(4), none},
        {AlignItem(3), "排列 1", arrange(1), none},
        {AlignItem(4), "排列 2", arrange(2), none},
        {AlignItem(5), "排列 5", arrange(5), none},
        {AlignItem(6), "排列 6", arrange(6), none},
        {AlignItem(7), "排列 5, 6", [&] { arrange(5)(); arrange(6)(); }, none},
        {AlignItem(8), "翻转 2", flip(2), none},
        {AlignItem(9), "翻转 1", flip(1), none},
        // Keys on the canvas: Ctrl alone turns, any other state nudges.
        {Key(Qt::Key_Left), "微移 3", nudge(3), none},
        {Key(Qt::Key_Up), "微移 1", nudge(1), none},
        {Key(Qt::Key_Right), "微移 4", nudge(4), none},
        {Key(Qt::Key_Down), "微移 2", nudge(2), none},
        {Key(Qt::Key_Delete), "删除", onSelection(&rt::FigureInterface::Delete), none},
        {Key(Qt::Key_Left, shift), "微移 3", nudge(3), none},
        {Key(Qt::Key_Up, shift), "微移 1", nudge(1), none},
        {Key(Qt::Key_Right, shift), "微移 4", nudge(4), none},
        {Key(Qt::Key_Down, shift), "微移 2", nudge(2), none},
        {Key(Qt::Key_Delete, shift), "删除", onSelection(&rt::FigureInterface::Delete), none},
        {Key(Qt::Key_Left, alt), "微移 3", nudge(3), none},
        {Key(Qt::Key_Right, ctrl | shift), "微移 4", nudge(4), none},
        {Key(Qt::Key_Left, ctrl), "置旋转角度 +100", turn(100), none},
        {Key(Qt::Key_Up, ctrl), "置旋转角度 +100", turn(100), none},
        {Key(Qt::Key_Right, ctrl), "置旋转角度 -100", turn(-100), none},
        {Key(Qt::Key_Down, ctrl), "置旋转角度 -100", turn(-100), none},
        {Key(Qt::Key_Delete, ctrl), "", redraw, none},
        {Key(Qt::Key_A), "", nothing, none},
    };

    // Keys are sent to the scroll area inside the unit, not to the unit's own widget, since that
    // is where the user's key presses would arrive.
    QWidget* view = c.widget()->findChild<QAbstractScrollArea*>();
    ASSERT_NE(view, nullptr);
    // Returns nothing because the ASSERT macros leave the enclosing function with a plain return.
    auto fire = [&](const Via& via) {
        switch (via.kind) {
        case Via::Menu: {
            QAction* a = MenuAction(w.menuBar(), via.menu);
            ASSERT_NE(a, nullptr) << "no such menu item";
            a->trigger();
            break;
        }
        case Via::Button: {
            QAction* a = nullptr;
            for (QAction* each : w.standardToolbar()->actions())
                if (each->text() == U(via.caption))
                    a = each;
            ASSERT_NE(a, nullptr) << "no such button";
            // Clicks the button widget instead of triggering the action, so the path from the
            // button to the handler is tested as well.
            auto* button = qobject_cast<QAbstractButton*>(w.standardToolbar()->widgetForAction(a));
            ASSERT_NE(button, nullptr);
            // A click on a disabled button does nothing, and without this check it would show up
            // only as a puzzling difference in the outcome.
            ASSERT_TRUE(button->isEnabled());
            button->click();
            break;
        }
        case Via::Align: {
            // value() gives null for a position outside the list, which the next line catches. The
            // item number is the position itself, so 1 is the second action.
            QAction* a = w.alignToolbar()->actions().value(via.item);
            ASSERT_NE(a, nullptr);
            auto* button = qobject_cast<QAbstractButton*>(w.alignToolbar()->widgetForAction(a));
            ASSERT_NE(button, nullptr);
            button->click();
            break;
        }
        case Via::Key: {
            // sendEvent() delivers at once, so the events can live on the stack.
            QKeyEvent press(QEvent::KeyPress, via.key, via.mods);
            QApplication::sendEvent(view, &press);
            QKeyEvent release(QEvent::KeyRelease, via.key, via.mods);
            QApplication::sendEvent(view, &release);
            // The canvas hears of the key after the view's own handling.
            QCoreApplication::sendPostedEvents();
            break;
        }
        }
    };

    // The baseline is taken after the same preparation as any row, so a row without a command can
    // be compared with it directly.
    Prepare();
    const Outcome untouched = Observe();
    std::vector<Outcome> expected;
    for (const Row& row : rows) {
        SCOPED_TRACE(Describe(row.via));
        // Prepared twice per row, since the direct run has changed the document, clipboard or
        // window before the action is fired. Each pass adds one entry to expected, which keeps its
        // indices equal to those of rows.
        Prepare();
        row.direct();
        expected.push_back(Observe());
        Prepare();
        // The answers have to be waiting before the action fires, because the dialog asks for them
        // during the call.
        if (row.script)
            row.script();
        fire(row.via);
        const Outcome fired = Observe();
        EXPECT_EQ(Differences(fired, expected.back()), "") << "differs from " << row.command;
    }

    // The fixture tells every command from every other: rows of different commands never
    // agree, and only the rows of no command leave everything as it was.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Held as a string so that the comparisons below go by text and not by pointer.
        const std::string command = rows[i].command;
        SCOPED_TRACE(Describe(rows[i].via));
        // Checks both directions at once: a row without a command must equal the baseline, and a
        // row with one must differ from it.
        EXPECT_EQ(command.empty(), expected[i] == untouched) << Differences(expected[i], untouched);
        if (command.empty())
            continue;
        for (std::size_t j = 0; j < i; ++j) {
            // Rows that share a command are skipped because they are meant to agree, as the
            // left-align menu item and align button 1 both run "排列 3". Align button 7, "排列 5, 6",
            // has to differ from "排列 5" and from "排列 6" alone.
            if (rows[j].command[0] && command != rows[j].command) {
                EXPECT_NE(expected[i], expected[j]) << command << " looks like " << rows[j].command;
            }
        }
    }

    // Every item of the menu bar has its row.
    std::vector<QAction*> items;
    LeafActions(w.menuBar()->actions(), items);
    std::size_t menuRows = 0;
    for (const Row& row : rows)
        if (row.via.kind == Via::Menu) {
            ++menuRows;
            QAction* a = MenuAction(w.menuBar(), row.via.menu);
            // A path that matches nothing gives null, which is not among the items, so an outdated
            // caption fails here.
            EXPECT_NE(std::find(items.begin(), items.end(), a), items.end());
        }
    // Equal counts complete the check above: every row has an item, and with one row per item none
    // is left over.
    EXPECT_EQ(items.size(), menuRows);
    // And every button of both toolbars.
    QStringList captions, captioned;
    std::vector<int> alignItems;
    for (const Row& row : rows) {
        if (row.via.kind == Via::Button)
            captioned << U(row.via.caption);
        if (row.via.kind == Via::Align)
            alignItems.push_back(row.via.item);
    }
    for (QAction* a : w.standardToolbar()->actions())
        if (!a->isSeparator())
            captions << a->text();
    // Compares order as well as content, so a moved button is noticed along with an added or
    // missing one.
    EXPECT_EQ(captioned, captions);
    EXPECT_EQ(alignItems, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // Nine buttons have rows; the tenth action is the one at position 0, which no row fires.
    EXPECT_EQ(w.alignToolbar()->actions().size(), 10);
}

}  // namespace
