/*
 * Replays a text script of mouse, key, menu and command input on an off-screen canvas and gives
 * back the resulting document. Parsing and running share one table: ParseScript turns a line into
 * a Command that holds its row's index and checked arguments, and Play calls that row's run
 * function with a Player. The Player owns the runtime, the canvas, the scripted dialog answers and
 * the input state of pointer, buttons, modifiers and clock. Posted events are processed after an
 * input, so the output follows script order. Play needs a QApplication to exist already.
 */
#include "tools/tpgtool/play.h"

#include "engine/unit/canvas_unit.h"
#include "engine/unit/canvas_wnd.h"
#include "engine/view/drag_controller.h"
#include "engine/view/figure_source.h"
#include "engine/view/page.h"
#include "engine/view/viewwnd.h"
#include "platform/gbk.h"
#include "platform/png_writer.h"
#include "platform/ui/scripted_prompts.h"
#include "runtime/command_call.h"
#include "runtime/runtime.h"

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <functional>
#include <optional>
#include <sstream>

namespace tpgplay {
namespace {

class Player;

// A numeric argument and the values it takes.
struct Arg {
    const char* name;
    long min;
    long max;
};

// Wide enough for points far outside the canvas, such as drags past its edge, while still fitting
// the int that At casts to.
constexpr long kCoord = 1000000;

// One command of the script language: its name, its numeric arguments, whether its first
// argument is a key name, whether [shift] [ctrl] may follow, and what it does. A row with
// words takes the rest of the line as words (and quoted texts) of its own, checked by
// check (an error text, empty when the words are right).
struct Row {
    const char* name;
    std::vector<Arg> args;
    bool keyName;
    bool modifiers;
    // Called only with a Command that ParseScript accepted, so it may index numbers or words
    // without testing their count again.
    std::function<void(Player&, const Command&)> run;
    // Null selects the plain form, in which args, keyName and modifiers describe the line. When it
    // is set, those three are not used for parsing.
    const char* words = nullptr;  // their usage, for a row with words
    // ParseScript calls this without testing it, so a row that sets words must set check as well.
    std::function<std::string(const Command&)> check = nullptr;
};

const std::vector<Row>& Table();

// ---------------------------------------------------------------- the host

const char* CodeName(int code) {
    switch (code) {
    case VE_MOVE: return "VE_MOVE";
    case VE_LBUTTONDOWN: return "VE_LBUTTONDOWN";
    case VE_LBUTTONUP: return "VE_LBUTTONUP";
    case VE_ENTER: return "VE_ENTER";
    case VE_LEAVE: return "VE_LEAVE";
    default: return "VE_?";
    }
}

// Prints each view event as the canvas's host receives it, with the figure's index then.
class Recorder : public QObject {
public:
    // Takes the view pointer by reference because the view does not exist yet when the Player
    // builds its recorder. Open fills the pointer in before it makes this object the event target.
    Recorder(CViewWnd*& view, std::FILE* out) : view_(view), out_(out) {}
    bool event(QEvent* e) override {
        // Ordinary Qt events must still reach QObject; only the view's own event type is printed.
        if (e->type() != ViewEvent::EventType()) return QObject::event(e);
        auto* ve = static_cast<ViewEvent*>(e);
        if (out_) std::fprintf(out_, "%s %d\n", CodeName(ve->code()), view_->FigureIndexOf(ve->figure()));
        // The event counts as handled even when there is no output file to print to.
        return true;
    }

private:
    CViewWnd*& view_;
    std::FILE* out_;
};

class Player {
public:
    // The key of the one canvas in the runtime. RunCall and RunIface build their unit references
    // from the same two numbers, which is how their commands find it.
    static constexpr rt::UnitKey kUnit{1, 1};

    explicit Player(std::FILE* out) : out_(out), recorder_(view_, out) {
        // A modal question nobody scripted is answered as a closed window and reported,
        // so a replay never waits for a person.
        prompts_.SetUnansweredHandler([this](const QString& what) { Print("unanswered: " + what.toStdString()); });
    }
    // The canvas goes first, while what its view points at is still there.
    ~Player() { runtime_.destroyUnit(kUnit); }

    bool Open(const std::vector<std::uint8_t>& document) {
        // The canvas is a unit of the runtime, so the script can call its commands through
        // the runtime's marshaller as the application does.
        rt::UnitPlacement placement;
        placement.rect = QRect(0, 0, 800, 600);
        // The cast gives null both when no unit was created and when it is not a canvas; Open then
        // fails and leaves view_ null.
        canvas_ = dynamic_cast<CCanvasWnd*>(runtime_.createUnit(CanvasUnitLibrary(), kUnit, placement));
        if (!canvas_) return false;
        // Must come before show(): the widget then counts as shown, with layout and geometry,
        // without a window appearing on a screen.
        canvas_->setAttribute(Qt::WA_DontShowOnScreen);
        canvas_->show();
        view_ = canvas_->View();
        // An empty document means a new one, so the canvas keeps the content it was created with.
        if (!document.empty()) {
            canvas_->SetContent(document.data(), static_cast<std::int32_t>(document.size()));
            if (canvas_->LastContentIncomplete()) return false;
        }
        // Attached only after view_ is set and the content is loaded, because the recorder looks
        // figures up through view_.
        view_->SetEventTarget(&recorder_);
        view_->SetFigureSource(&source_);
        // Only the script's ticks scroll: a replay gives the same result however fast it runs.
        view_->Drags().SetLiveTimer(false);
        // Lets the events posted by showing and loading run out before the first command of the
        // script.
        QCoreApplication::processEvents();
        return true;
    }

    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button) {
        // Qt expects buttons() to include the button just pressed and to leave out the one just
        // released, so the held set changes before the event is built.
        if (type == QEvent::MouseButtonPress) buttons_ |= button;
        if (type == QEvent::MouseButtonRelease) buttons_ &= ~button;
        // Presses far apart in time: two presses make a double click only when the script
        // says dblclick.
        clock_ += type == QEvent::MouseButtonPress ? 1000 : 10;
        Send(type, at, button);
    }
    void Send(QEvent::Type type, QPoint at, Qt::MouseButton button) {
        // Remembered for Wheel, which has no coordinates in the script and turns at the last mouse
        // position.
        pointer_ = at;
        QWidget* client = view_->viewport();
        // A move passes NoButton as its cause while buttons_ still names what is held, and that is
        // what makes it a drag. The modifiers are those of the last press or key command, so they
        // last through the moves and the release.
        QMouseEvent e(type, QPointF(at), client->mapToGlobal(QPointF(at)), button, buttons_, modifiers_);
        // The script's clock replaces real time, so the time between clicks does not depend on how
        // fast the replay runs.
        e.setTimestamp(clock_);
        QApplication::sendEvent(client, &e);
        Settle();
    }
    // What the platform delivers for a double click: press, release, press, double click,
    // release; the view takes the second press as the double click.
    void DoubleClick(QPoint at) {
        Mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton);
        // With the clock at 100000 the first press comes at 101000, its release at 101010, the
        // second press at 101060 and the last release at 101070. The second press goes through
        // Send, since Mouse would add 1000 and pull the two presses apart.
        clock_ += 50;
        buttons_ |= Qt::LeftButton;
        Send(QEvent::MouseButtonPress, at, Qt::LeftButton);
        // Sent at the same time and place as the press before it, with the button still held.
        Send(QEvent::MouseButtonDblClick, at, Qt::LeftButton);
        clock_ += 10;
        buttons_ &= ~Qt::LeftButton;
        Send(QEvent::MouseButtonRelease, at, Qt::LeftButton);
    }
    void Key(int key, const QString& text) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers_, text);
        // Keys go to the view itself, while mouse and wheel events go to its viewport. Both halves
        // of the keystroke are delivered before the posted events are processed.
        QApplication::sendEvent(view_, &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers_, text);
        QApplication::sendEvent(view_, &release);
        Settle();
    }
    void Wheel(int delta) {
        QWidget* client = view_->viewport();
        const QPointF at(pointer_);
        // The script's number is the vertical angle delta, in which Qt counts 120 for one notch of
        // a usual wheel; the pixel delta stays empty.
        QWheelEvent e(at, client->mapToGlobal(at), QPoint(), QPoint(0, delta), buttons_, modifiers_,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(client, &e);
        Settle();
    }
    // Posted events reach the host before the next input, as they would between messages.
    void Settle() { QCoreApplication::processEvents(); }

    void SetModifiers(const Command& c) {
        // Starts from nothing, so a press or key without the words shift and ctrl clears what an
        // earlier command had set.
        modifiers_ = Qt::NoModifier;
        if (c.shift) modifiers_ |= Qt::ShiftModifier;
        if (c.ctrl) modifiers_ |= Qt::ControlModifier;
    }

    CCanvasWnd& Canvas() { return *canvas_; }
    CViewWnd& View() { return *view_; }
    PredefinedFigureSource& Source() { return source_; }
    rt::Runtime& Runtime() { return runtime_; }
    plat::ScriptedPrompts& Prompts() { return prompts_; }
    void Print(const std::string& line) {
        if (out_) std::fprintf(out_, "%s\n", line.c_str());
    }

private:
    std::FILE* out_;
    plat::ScriptedPrompts prompts_;
    // Declared after prompts_, which it refers to, and before the runtime, so the scripted answers
    // are in force before the canvas is made and until the runtime is gone.
    plat::ScopedPrompts promptsInForce_{prompts_};
    rt::Runtime runtime_;
    // Stands before recorder_, which binds a reference to it, and is null until Open has succeeded
    // in making the canvas.
    CViewWnd* view_ = nullptr;
    Recorder recorder_;
    PredefinedFigureSource source_;
    CCanvasWnd* canvas_ = nullptr;
    std::uint64_t clock_ = 100000;
    QPoint pointer_;
    Qt::MouseButtons buttons_;
    Qt::KeyboardModifiers modifiers_;
};

// Usable only for rows whose first two arguments are X and Y; the range limit kCoord makes the
// casts exact.
QPoint At(const Command& c) { return QPoint(static_cast<int>(c.numbers[0]), static_cast<int>(c.numbers[1])); }

void SetZoom(Player& p, const Command& c) {
    CViewPage* page = p.View().CurrentPage();
    // Without a current page the command does nothing and reports nothing.
    if (!page) return;
    // Writes the page's fields directly, so the scroll ranges and the picture, which depend on
    // them, have to be renewed by hand in the next two lines.
    page->zoomX = page->zoomY = static_cast<std::int32_t>(c.numbers[0]);
    p.View().UpdateScrollRanges();
    p.View().viewport()->update();
    p.Settle();
}

// ---------------------------------------------------------------- commands by name

// A command of 图形窗口 (W) or 图形操作接口 (F) and its arguments, one letter each: i int,
// b bool, t text, s byte set (given as a text), r an int variable (given as its start value).
struct NamedCommand {
    const char* name;
    CanvasCommand slot;
    // Decides which script command reaches the row: false for call, true for iface. "call 删除" is
    // refused because 删除 is a command of the figure interface.
    bool onFigures;
    // Its length is the largest number of arguments, and its letters are matched to them by
    // position. CheckArguments and RunNamed both read it, so a new letter needs handling in both.
    const char* kinds;
};

const NamedCommand kNamed[] = {
    {"取选中图形索引", CanvasCommand::GetSelectedIndices, false, ""},
    {"取图形操作接口", CanvasCommand::GetFigureInterface, false, "i"},
    {"取全部图形索引", CanvasCommand::GetAllIndices, false, ""},
    {"重画", CanvasCommand::Redraw, false, ""},
    {"加入图形", CanvasCommand::AddFigure, false, "i"},
    {"取可视宽度", CanvasCommand::GetVisibleWidth, false, ""},
    {"取可视高度", CanvasCommand::GetVisibleHeight, false, ""},
    {"插入文档", CanvasCommand::InsertPage, false, "ti"},
    {"删除", CanvasCommand::Delete, true, ""},
    {"调整层次", CanvasCommand::AdjustLayer, true, "i"},
    {"翻转", CanvasCommand::Flip, true, "i"},
    {"排列", CanvasCommand::Arrange, true, "i"},
    {"取绘图数据", CanvasCommand::GetDrawingData, true, ""},
    {"置自定义图形", CanvasCommand::SetCustomFigure, true, "s"},
    {"取旋转角度", CanvasCommand::GetRotation, true, "r"},
    {"置旋转角度", CanvasCommand::SetRotation, true, "i"},
    {"微移", CanvasCommand::Nudge, true, "i"},
    {"刷新", CanvasCommand::Refresh, true, ""},
    {"移动图形", CanvasCommand::MoveFigures, true, "iiii"},
    {"置图形类型", CanvasCommand::SetFigureKind, true, "i"},
    {"置位置尺寸", CanvasCommand::SetBounds, true, "iiii"},
    {"复制", CanvasCommand::Copy, true, ""},
    {"粘贴", CanvasCommand::Paste, true, ""},
    {"剪切", CanvasCommand::Cut, true, ""},
    {"锁定", CanvasCommand::Lock, true, ""},
    {"解锁", CanvasCommand::Unlock, true, ""},
    {"组合", CanvasCommand::Group, true, ""},
    {"分解", CanvasCommand::Ungroup, true, ""},
    {"置字体", CanvasCommand::SetFont, true, "tiiibbbb"},
};

const NamedCommand* FindNamed(const std::string& name, bool onFigures) {
    for (const NamedCommand& n : kNamed)
        if (name == n.name && n.onFigures == onFigures) return &n;
    return nullptr;
}

// SplitWords keeps the opening quote as the mark of a text, so a quoted "-" or "5" cannot be
// mistaken for an absent argument or a number. An empty text is the quote alone.
bool IsText(const std::string& word) { return !word.empty() && word[0] == '"'; }

bool ParseInteger(const std::string& word, std::int64_t lo, std::int64_t hi, int base, long long& out) {
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(word.c_str(), &end, base);
    if (errno != 0 || end == word.c_str() || *end != '\0' || v < lo || v > hi) return false;
    out = v;
    return true;
}

// Hexadecimal with 0x, or decimal.
bool ParseCommandId(const std::string& word, long long& id) {
    // "0x1A" loses its prefix and is read in base 16 as 26, while "26" is read as decimal. A bare
    // "0x" is too short for the hexadecimal form and fails as a decimal.
    const bool hex = word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X');
    return ParseInteger(hex ? word.substr(2) : word, 0, 0xFFFF, hex ? 16 : 10, id);
}

std::optional<std::string> QuotedGbk(const std::string& quoted);

std::string CheckArguments(const NamedCommand& n, const std::vector<std::string>& words, std::size_t from) {
    const std::string kinds = n.kinds;
    // Fewer arguments than letters are allowed, more are not. Callers make sure that words holds
    // at least from entries, without which this unsigned difference would wrap.
    if (words.size() - from > kinds.size()) return std::string("too many arguments for ") + n.name;
    for (std::size_t i = from; i < words.size(); ++i) {
        const std::string& w = words[i];
        const char kind = kinds[i - from];
        // A bare dash leaves an argument out and fits every kind, so it is let through before the
        // type test.
        if (w == "-") continue;
        const bool text = kind == 't' || kind == 's';
        long long v = 0;
        // A mismatch either way is an error: a number where a text belongs, or a text where a
        // number belongs. Kinds b and r are integers here too; b becomes true or false only when
        // the command runs.
        if (text != IsText(w) || (!text && !ParseInteger(w, INT32_MIN, INT32_MAX, 10, v)))
            return std::string("argument ") + std::to_string(i - from + 1) + " of " + n.name +
                   (text ? " is a \"text\"" : " is an integer");
        // Tried here so that a character GBK lacks is reported with its line number, not met in
        // the middle of a replay.
        if (text && !QuotedGbk(w)) return std::string("a text of ") + n.name + " that GBK cannot hold";
    }
    return {};
}

std::string CheckCall(const Command& c) {
    if (c.words.empty()) return "usage: call NAME ARG...";
    const NamedCommand* n = FindNamed(c.words[0], false);
    if (!n) return "no 图形窗口 command '" + c.words[0] + "'";
    return CheckArguments(*n, c.words, 1);
}

bool ParseIndices(const std::string& word, std::vector<std::int32_t>& out) {
    std::istringstream in(word);
    // "0,2,5" gives three indices. An empty part, as in "1,,2", is no integer and fails the whole
    // list.
    for (std::string part; std::getline(in, part, ',');) {
        long long v = 0;
        if (!ParseInteger(part, INT32_MIN, INT32_MAX, 10, v)) return false;
        out.push_back(static_cast<std::int32_t>(v));
    }
    // An empty list is refused, so an iface command that passed the check names at least one
    // index.
    return !out.empty();
}

std::string CheckIface(const Command& c) {
    std::vector<std::int32_t> indices;
    // The word count is tested first, which makes both words[0] and words[1] usable below.
    if (c.words.size() < 2 || !ParseIndices(c.words[0], indices)) return "usage: iface I,J,... NAME ARG...";
    const NamedCommand* n = FindNamed(c.words[1], true);
    if (!n) return "no 图形操作接口 command '" + c.words[1] + "'";
    return CheckArguments(*n, c.words, 2);
}

std::string CheckMenu(const Command& c) {
    long long id = 0;
    if (c.words.size() != 1 || !ParseCommandId(c.words[0], id)) return "usage: menu ID";
    return {};
}

// The script's UTF-8 text of a quoted word in GBK; none when GBK cannot hold it.
std::optional<std::string> QuotedGbk(const std::string& quoted) {
    // substr(1) drops the opening quote that marks a text; the closing one was already left out by
    // SplitWords.
    return plat::QStringToGbk(QString::fromUtf8(quoted.substr(1)));
}

// Runs a named command with object cell `object` and prints its result on one line.
void RunNamed(Player& p, const NamedCommand& n, rt::CommandCall& call, const std::vector<std::string>& words,
              std::size_t from) {
    // Lives outside the loop because the call is given its address and the value is printed after
    // the command has run.
    std::int32_t variable = 0;
    bool hasVariable = false;
    for (std::size_t i = from; i < words.size(); ++i) {
        const std::string& w = words[i];
        const char kind = n.kinds[i - from];
        if (w == "-") {
            // The gap is passed on as an argument of its own, so the later ones keep their
            // positions: in "- 5" the 5 is still the second argument.
            call.absent();
            continue;
        }
        // Only the numeric kinds use this. A quoted word yields 0 here, which the two text cases
        // ignore.
        const long long v = std::strtoll(w.c_str(), nullptr, 10);
        switch (kind) {
        case 't': {
            // CheckArguments already did this conversion with success, so the empty fallback only
            // satisfies the optional.
            const std::string gbk = QuotedGbk(w).value_or(std::string());
            call.text(std::string_view(gbk));
            break;
        }
        case 's': {
            const std::string bytes = QuotedGbk(w).value_or(std::string());
            call.byteSet(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
            break;
        }
        case 'b': call.boolean(v != 0); break;
        case 'r':
            variable = static_cast<std::int32_t>(v);
            hasVariable = true;
            call.intRef(&variable);
            break;
        default: call.integer(static_cast<std::int32_t>(v)); break;
        }
    }
    rt::CommandResult result = call.run(n.slot);
    std::string line = n.name;
    line += ":";
    // The kind of the result picks both the accessor and the form printed: absent is a dash, an
    // array looks like "[0 2 5]", and an unlisted kind is a question mark.
    switch (result.kind()) {
    case CellKind::Absent: line += " -"; break;
    case CellKind::Bool: line += *result.boolean() ? " true" : " false"; break;
    case CellKind::Int: line += " " + std::to_string(*result.integer()); break;
    case CellKind::IntArray: {
        line += " [";
        const auto values = result.intArray().value_or(std::vector<std::int32_t>{});
        for (std::size_t i = 0; i < values.size(); ++i) line += (i ? " " : "") + std::to_string(values[i]);
        line += "]";
        break;
    }
    case CellKind::ByteSet: {
        const plat::Bytes bytes = result.byteSet().value_or(plat::Bytes{});
        line += " " + std::to_string(bytes.size()) + " bytes";
        // Room for a space, two hexadecimal digits and the closing zero.
        char hex[4];
        // Long data is cut to keep one line per command: 100 bytes print as "100 bytes", 64 pairs
        // of digits and then an ellipsis.
        for (std::size_t i = 0; i < bytes.size() && i < 64; ++i) {
            std::snprintf(hex, sizeof hex, " %02x", bytes[i]);
            line += hex;
        }
        if (bytes.size() > 64) line += " ...";
        break;
    }
    case CellKind::Figure: line += " an interface"; break;
    default: line += " ?"; break;
    }
    // The variable is printed after the run, so the line shows what the command left in it and not
    // only the start value from the script.
    if (hasVariable) line += " (variable " + std::to_string(variable) + ")";
    p.Print(line);
    p.Settle();
}

void RunCall(Player& p, const Command& c) {
    const NamedCommand* n = FindNamed(c.words[0], false);
    rt::CommandCall call(p.Runtime(), CanvasUnitLibrary());
    // The unit goes in before the arguments as the object the command works on; RunNamed then adds
    // the words that follow the name.
    call.unit(UnitRef{Player::kUnit.formId, Player::kUnit.unitId});
    RunNamed(p, *n, call, c.words, 1);
}

void RunIface(Player& p, const Command& c) {
    std::vector<std::int32_t> indices;
    ParseIndices(c.words[0], indices);
    // Not tested for null, because CheckIface refused unknown names when the script was parsed.
    const NamedCommand* n = FindNamed(c.words[1], true);
    FigureInterfaceBlock* value = nullptr;
    {
        rt::CommandCall get(p.Runtime(), CanvasUnitLibrary());
        get.unit(UnitRef{Player::kUnit.formId, Player::kUnit.unitId}).intArray(indices);
        // takeFigure hands the block over to this function, which has to destruct and free it
        // below.
        value = get.run(CanvasCommand::GetFigureInterface).takeFigure();
    }
    // No interface for these indices is an ordinary result: it is printed and the script goes on.
    if (!value) {
        p.Print(std::string(n->name) + ": no interface");
        return;
    }
    {
        rt::CommandCall call(p.Runtime(), CanvasUnitLibrary());
        call.figure(value);
        RunNamed(p, *n, call, c.words, 2);
    }
    // Destruct must run while the block's memory is still there. The memory then goes back to the
    // runtime's own allocator, not to delete or free.
    rt::CommandCall(p.Runtime(), CanvasUnitLibrary()).figure(value).run(CanvasCommand::Destruct);
    p.Runtime().allocator().free(value);
}

std::string CheckDialog(const Command& c) {
    if (c.words.size() != 1 || (c.words[0] != "ok" && c.words[0] != "cancel")) return "usage: dialog ok|cancel";
    return {};
}

// Answers the next modal dialog that opens: OK runs the dialog's own OK (its checks may
// keep it open, which then counts as cancelled), cancel closes it.
void AnswerDialog(Player& p, const Command& c) {
    const bool ok = c.words[0] == "ok";
    // The answer is stored and runs later, when a dialog opens, so a dialog line must stand before
    // the command that opens it. ok is captured by value because the Command is not needed any
    // more by then.
    p.Prompts().AnswerDialog([&p, ok](QDialog& dialog) {
        if (ok)
            dialog.accept();
        else
            dialog.reject();
        // accept() may be overridden to check the fields first; the result tells whether it went
        // through, and "ok refused" is printed if not.
        const bool closed = dialog.result() == QDialog::Accepted;
        p.Print("dialog \"" + dialog.windowTitle().toStdString() + "\": " +
                (ok ? (closed ? "ok" : "ok refused") : "cancel"));
        return dialog.result();
    });
}

void RunMenu(Player& p, const Command& c) {
    long long id = 0;
    ParseCommandId(c.words[0], id);
    // A command that is not enabled is printed as such and does not stop the script.
    const bool ran = p.View().RunCommand(static_cast<int>(id));
    char text[64];
    std::snprintf(text, sizeof text, "menu 0x%llX: %s", id, ran ? "ran" : "not enabled");
    p.Print(text);
    p.Settle();
}

// ---------------------------------------------------------------- the commands

const std::vector<Row>& Table() {
    static const Arg x{"X", -kCoord, kCoord};
    static const Arg y{"Y", -kCoord, kCoord};
    using P = Player;
    using C = Command;
    // Command::row is an index into this vector. It is built once, on the first call, and not
    // changed afterwards, so an index found while parsing still names the same row while running.
    static const std::vector<Row> rows = {
        {"size", {{"W", 1, 4096}, {"H", 1, 4096}}, false, false,
         [](P& p, const C& c) {
             p.Canvas().resize(static_cast<int>(c.numbers[0]), static_cast<int>(c.numbers[1]));
             p.Settle();
         }},
        {"page", {{"N", 0, 1 << 20}}, false, false,
         [](P& p, const C& c) {
             p.View().SelectPage(static_cast<int>(c.numbers[0]));
             p.Settle();
         }},
        {"zoom", {{"PERMILLE", 10, 100000}}, false, false, SetZoom},
        {"press", {x, y}, false, true,
         [](P& p, const C& c) {
             // Modifiers are set before the press, since Send puts them into the event; the moves
             // and the release that follow keep them.
             p.SetModifiers(c);
             p.Mouse(QEvent::MouseButtonPress, At(c), Qt::LeftButton);
         }},
        {"move", {x, y}, false, false, [](P& p, const C& c) { p.Send(QEvent::MouseMove, At(c), Qt::NoButton); }},
        {"release", {x, y}, false, false,
         [](P& p, const C& c) { p.Mouse(QEvent::MouseButtonRelease, At(c), Qt::LeftButton); }},
        {"dblclick", {x, y}, false, false, [](P& p, const C& c) { p.DoubleClick(At(c)); }},
        {"rpress", {x, y}, false, false,
         [](P& p, const C& c) { p.Mouse(QEvent::MouseButtonPress, At(c), Qt::RightButton); }},
        {"rrelease", {x, y}, false, false,
         [](P& p, const C& c) { p.Mouse(QEvent::MouseButtonRelease, At(c), Qt::RightButton); }},
        {"key", {}, true, true,
         [](P& p, const C& c) {
             p.SetModifiers(c);
             p.Key(c.key, QString::fromStdString(c.keyText));
         }},
        {"wheel", {{"DELTA", -100000, 100000}}, false, false,
         [](P& p, const C& c) { p.Wheel(static_cast<int>(c.numbers[0])); }},
        {"tick", {}, false, false,
         [](P& p, const C&) {
             // The live timer was switched off in Open, so a drag scrolls by itself only as often
             // as the script says tick.
             p.View().Drags().TimerTick();
             p.Settle();
         }},
        {"palette", {{"KIND", 0, 110}}, false, false,
         [](P& p, const C& c) { p.Source().Choose(static_cast<int>(c.numbers[0])); }},
        {"menu", {}, false, false, RunMenu, "ID", CheckMenu},
        {"dialog", {}, false, false, AnswerDialog, "ok|cancel", CheckDialog},
        {"call", {}, false, false, RunCall, "NAME ARG...", CheckCall},
        {"iface", {}, false, false, RunIface, "I,J,... NAME ARG...", CheckIface},
    };
    return rows;
}

struct KeyName {
    const char* name;
    int key;
    const char* text;
};

const KeyName kKeys[] = {
    {"Esc", Qt::Key_Escape, "\x1b"}, {"Delete", Qt::Key_Delete, "\x7f"}, {"Return", Qt::Key_Return, "\r"},
    {"Tab", Qt::Key_Tab, "\t"},      {"Left", Qt::Key_Left, ""},         {"Right", Qt::Key_Right, ""},
    {"Up", Qt::Key_Up, ""},          {"Down", Qt::Key_Down, ""},
};

bool ParseKey(const std::string& word, Command& c) {
    for (const KeyName& k : kKeys) {
        if (word == k.name) {
            c.key = k.key;
            c.keyText = k.text;
            return true;
        }
    }
    // A single letter gives its key code whatever its case, and the typed text keeps the case: "d"
    // is Key_D with the text "d". Shift is not implied by a capital; it has to be written as a
    // word.
    if (word.size() == 1 && std::isalpha(static_cast<unsigned char>(word[0]))) {
        const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
        c.key = Qt::Key_A + (upper - 'A');
        c.keyText = std::string(1, word[0]);
        return true;
    }
    return false;
}

// The whole word must be a number within the row's limits, both ends included; out is set only on
// success.
bool ParseNumber(const std::string& word, const Arg& arg, long& out) {
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(word.c_str(), &end, 10);
    if (errno != 0 || end == word.c_str() || *end != '\0' || v < arg.min || v > arg.max) return false;
    out = v;
    return true;
}

// The words of a line after its name; a quoted text may hold spaces.
bool SplitWords(const std::string& rest, std::vector<std::string>& out) {
    std::size_t i = 0;
    while (i < rest.size()) {
        if (std::isspace(static_cast<unsigned char>(rest[i]))) {
            ++i;
            continue;
        }
        // A quote opens a text only at the start of a word; inside a bare word it is an ordinary
        // character.
        if (rest[i] == '"') {
            const std::size_t close = rest.find('"', i + 1);
            if (close == std::string::npos) return false;
            // Keeps the opening quote and leaves out the closing one: "a b" in quotes becomes one
            // word of four characters, the first being the quote. IsText and QuotedGbk rely on
            // this form.
            out.push_back(rest.substr(i, close - i));
            i = close + 1;
            continue;
        }
        std::size_t end = i;
        while (end < rest.size() && !std::isspace(static_cast<unsigned char>(rest[end]))) ++end;
        out.push_back(rest.substr(i, end - i));
        i = end;
    }
    return true;
}

std::string Usage(const Row& row) {
    std::string u = row.name;
    // A row with its own words brings its usage text along. The others are put together from their
    // arguments, so press reads "press X Y [shift] [ctrl]".
    if (row.words) return u + " " + row.words;
    if (row.keyName) u += " NAME";
    for (const Arg& a : row.args) u += std::string(" ") + a.name;
    if (row.modifiers) u += " [shift] [ctrl]";
    return u;
}

}  // namespace

const char* CommandName(int row) {
    const std::vector<Row>& table = Table();
    // An index outside the table gives an empty name, not an error.
    return row >= 0 && static_cast<std::size_t>(row) < table.size() ? table[static_cast<std::size_t>(row)].name : "";
}

std::string CommandUsage() {
    std::string out;
    for (const Row& row : Table()) out += "  " + Usage(row) + "\n";
    out += "  (key NAME: Esc, Delete, Return, Tab, Left, Right, Up, Down or a letter; palette KIND: 1-110, 0 custom)\n";
    return out;
}

Script ParseScript(const std::string& text) {
    Script script;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    const std::vector<Row>& table = Table();
    while (std::getline(lines, line)) {
        // Counted before blank lines and comments are skipped, so the number in a message matches
        // the line in an editor.
        ++number;
        if (auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        // Splitting at white space also removes a carriage return at the end of the line, so
        // scripts with Windows line ends work.
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty()) continue;
        auto fail = [&](const std::string& why) {
            script.error = "line " + std::to_string(number) + ": " + why;
            // The commands already read are dropped, so a script with an error holds nothing to
            // run. Parsing stops at the first bad line.
            script.commands.clear();
            return script;
        };
        int row = -1;
        for (std::size_t i = 0; i < table.size(); ++i)
            if (w[0] == table[i].name) row = static_cast<int>(i);
        if (row < 0) return fail("unknown command '" + w[0] + "'");
        const Row& r = table[static_cast<std::size_t>(row)];
        Command c;
        c.row = row;
        c.line = number;
        if (r.words) {
            // The rest of the line, as words and quoted texts (a text cannot hold '#').
            const std::string rest = line.substr(line.find(w[0]) + w[0].size());
            // Starts again from the raw text after the name, because the split into w has already
            // broken quoted texts at their spaces.
            if (!SplitWords(rest, c.words)) return fail("a text without its closing quote");
            // The check runs after the split and sees the words in the form the run function will
            // get.
            if (const std::string why = r.check(c); !why.empty()) return fail(why);
            script.commands.push_back(std::move(c));
            continue;
        }
        std::size_t at = 1;
        // at moves past the key name only when there is one, as the size test comes first; the
        // numbers then start at the next word.
        if (r.keyName && (at >= w.size() || !ParseKey(w[at++], c))) return fail("usage: " + Usage(r));
        for (const Arg& a : r.args) {
            long v = 0;
            if (at >= w.size() || !ParseNumber(w[at++], a, v)) return fail("usage: " + Usage(r));
            // One value is stored per argument of the row, in its order, which the run functions
            // count on when they index numbers.
            c.numbers.push_back(v);
        }
        for (; at < w.size(); ++at) {
            // shift and ctrl may come in either order, but once each: "press 1 2 shift shift" is a
            // usage error, as is a stray word after any other command.
            if (r.modifiers && w[at] == "shift" && !c.shift)
                c.shift = true;
            else if (r.modifiers && w[at] == "ctrl" && !c.ctrl)
                c.ctrl = true;
            else
                return fail("usage: " + Usage(r));
        }
        script.commands.push_back(std::move(c));
    }
    return script;
}

PlayResult Play(const std::vector<std::uint8_t>& document, const Script& script, std::FILE* out, const char* pngPath) {
    PlayResult result;
    if (!script.error.empty()) {
        result.exitCode = 2;
        return result;
    }
    Player player(out);
    // Also fails when the document was loaded only partly, so a replay does not begin on
    // incomplete content.
    if (!player.Open(document)) {
        result.exitCode = 2;
        return result;
    }
    const std::vector<Row>& table = Table();
    // row was checked while parsing and the table has not changed since, so it can be used as an
    // index directly. A command has no way to report failure here; it prints its outcome instead.
    for (const Command& c : script.commands) table[static_cast<std::size_t>(c.row)].run(player, c);

    CViewWnd& view = player.View();
    if (out) {
        std::fprintf(out, "selection:");
        // Figures are named by the same index that the recorder prints for view events, so the two
        // can be compared.
        for (CBaseCom* o : view.Selection()) std::fprintf(out, " %d", view.FigureIndexOf(o));
        std::fprintf(out, "\n");
    }
    const plat::Bytes& content = player.Canvas().ReadContent();
    // Copied out because the content belongs to the canvas, which is destroyed with the player
    // when this function returns.
    result.document.assign(content.begin(), content.end());
    if (pngPath) {
        const QImage image = view.RenderClientArea();
        // The document is already in the result at this point, but the exit code is set, and the
        // caller must test that before it uses the document.
        if (image.isNull() || !plat::SavePngFast(image, QString::fromLocal8Bit(pngPath))) result.exitCode = 2;
    }
    return result;
}

}  // namespace tpgplay
