#include "tools/tpgtool/play.h"

#include "engine/unit/canvas_wnd.h"
#include "engine/view/drag_controller.h"
#include "engine/view/figure_source.h"
#include "engine/view/page.h"
#include "engine/view/viewwnd.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <functional>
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

constexpr long kCoord = 1000000;

// One command of the script language: its name, its numeric arguments, whether its first
// argument is a key name, whether [shift] [ctrl] may follow, and what it does.
struct Row {
    const char* name;
    std::vector<Arg> args;
    bool keyName;
    bool modifiers;
    std::function<void(Player&, const Command&)> run;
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
    Recorder(CViewWnd*& view, std::FILE* out) : view_(view), out_(out) {}
    bool event(QEvent* e) override {
        if (e->type() != ViewEvent::EventType()) return QObject::event(e);
        auto* ve = static_cast<ViewEvent*>(e);
        if (out_) std::fprintf(out_, "%s %d\n", CodeName(ve->code()), view_->FigureIndexOf(ve->figure()));
        return true;
    }

private:
    CViewWnd*& view_;
    std::FILE* out_;
};

class Player {
public:
    explicit Player(std::FILE* out) : recorder_(view_, out), canvas_(0, 0, false) {}

    bool Open(const std::vector<std::uint8_t>& document) {
        if (!canvas_.Create(nullptr, 1, QRect(0, 0, 800, 600))) return false;
        canvas_.setAttribute(Qt::WA_DontShowOnScreen);
        canvas_.ApplyAllProperties();
        canvas_.show();
        view_ = canvas_.View();
        if (!document.empty()) {
            canvas_.SetContent(document.data(), static_cast<std::int32_t>(document.size()));
            if (canvas_.LastContentIncomplete()) return false;
        }
        view_->SetEventTarget(&recorder_);
        view_->SetFigureSource(&source_);
        // Only the script's ticks scroll: a replay gives the same result however fast it runs.
        view_->Drags().SetLiveTimer(false);
        QCoreApplication::processEvents();
        return true;
    }

    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button) {
        if (type == QEvent::MouseButtonPress) buttons_ |= button;
        if (type == QEvent::MouseButtonRelease) buttons_ &= ~button;
        // Presses far apart in time: two presses make a double click only when the script
        // says dblclick.
        clock_ += type == QEvent::MouseButtonPress ? 1000 : 10;
        Send(type, at, button);
    }
    void Send(QEvent::Type type, QPoint at, Qt::MouseButton button) {
        pointer_ = at;
        QWidget* client = view_->viewport();
        QMouseEvent e(type, QPointF(at), client->mapToGlobal(QPointF(at)), button, buttons_, modifiers_);
        e.setTimestamp(clock_);
        QApplication::sendEvent(client, &e);
        Settle();
    }
    // What the platform delivers for a double click: press, release, press, double click,
    // release; the view takes the second press as the double click.
    void DoubleClick(QPoint at) {
        Mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton);
        clock_ += 50;
        buttons_ |= Qt::LeftButton;
        Send(QEvent::MouseButtonPress, at, Qt::LeftButton);
        Send(QEvent::MouseButtonDblClick, at, Qt::LeftButton);
        clock_ += 10;
        buttons_ &= ~Qt::LeftButton;
        Send(QEvent::MouseButtonRelease, at, Qt::LeftButton);
    }
    void Key(int key, const QString& text) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers_, text);
        QApplication::sendEvent(view_, &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers_, text);
        QApplication::sendEvent(view_, &release);
        Settle();
    }
    void Wheel(int delta) {
        QWidget* client = view_->viewport();
        const QPointF at(pointer_);
        QWheelEvent e(at, client->mapToGlobal(at), QPoint(), QPoint(0, delta), buttons_, modifiers_,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(client, &e);
        Settle();
    }
    // Posted events reach the host before the next input, as they would between messages.
    void Settle() { QCoreApplication::processEvents(); }

    void SetModifiers(const Command& c) {
        modifiers_ = Qt::NoModifier;
        if (c.shift) modifiers_ |= Qt::ShiftModifier;
        if (c.ctrl) modifiers_ |= Qt::ControlModifier;
    }

    CCanvasWnd& Canvas() { return canvas_; }
    CViewWnd& View() { return *view_; }
    PredefinedFigureSource& Source() { return source_; }

private:
    // The canvas goes first, while what its view points at is still there.
    CViewWnd* view_ = nullptr;
    Recorder recorder_;
    PredefinedFigureSource source_;
    CCanvasWnd canvas_;
    std::uint64_t clock_ = 100000;
    QPoint pointer_;
    Qt::MouseButtons buttons_;
    Qt::KeyboardModifiers modifiers_;
};

QPoint At(const Command& c) { return QPoint(static_cast<int>(c.numbers[0]), static_cast<int>(c.numbers[1])); }

void SetZoom(Player& p, const Command& c) {
    CViewPage* page = p.View().CurrentPage();
    if (!page) return;
    page->zoomX = page->zoomY = static_cast<std::int32_t>(c.numbers[0]);
    p.View().UpdateScrollRanges();
    p.View().viewport()->update();
    p.Settle();
}

// ---------------------------------------------------------------- the commands

const std::vector<Row>& Table() {
    static const Arg x{"X", -kCoord, kCoord};
    static const Arg y{"Y", -kCoord, kCoord};
    using P = Player;
    using C = Command;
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
             p.View().Drags().TimerTick();
             p.Settle();
         }},
        {"palette", {{"KIND", 0, 110}}, false, false,
         [](P& p, const C& c) { p.Source().Choose(static_cast<int>(c.numbers[0])); }},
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
    if (word.size() == 1 && std::isalpha(static_cast<unsigned char>(word[0]))) {
        const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
        c.key = Qt::Key_A + (upper - 'A');
        c.keyText = std::string(1, word[0]);
        return true;
    }
    return false;
}

bool ParseNumber(const std::string& word, const Arg& arg, long& out) {
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(word.c_str(), &end, 10);
    if (errno != 0 || end == word.c_str() || *end != '\0' || v < arg.min || v > arg.max) return false;
    out = v;
    return true;
}

std::string Usage(const Row& row) {
    std::string u = row.name;
    if (row.keyName) u += " NAME";
    for (const Arg& a : row.args) u += std::string(" ") + a.name;
    if (row.modifiers) u += " [shift] [ctrl]";
    return u;
}

}  // namespace

const char* CommandName(int row) {
    const std::vector<Row>& table = Table();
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
        ++number;
        if (auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty()) continue;
        auto fail = [&](const std::string& why) {
            script.error = "line " + std::to_string(number) + ": " + why;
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
        std::size_t at = 1;
        if (r.keyName && (at >= w.size() || !ParseKey(w[at++], c))) return fail("usage: " + Usage(r));
        for (const Arg& a : r.args) {
            long v = 0;
            if (at >= w.size() || !ParseNumber(w[at++], a, v)) return fail("usage: " + Usage(r));
            c.numbers.push_back(v);
        }
        for (; at < w.size(); ++at) {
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
    if (!player.Open(document)) {
        result.exitCode = 2;
        return result;
    }
    const std::vector<Row>& table = Table();
    for (const Command& c : script.commands) table[static_cast<std::size_t>(c.row)].run(player, c);

    CViewWnd& view = player.View();
    if (out) {
        std::fprintf(out, "selection:");
        for (CBaseCom* o : view.Selection()) std::fprintf(out, " %d", view.FigureIndexOf(o));
        std::fprintf(out, "\n");
    }
    const plat::Bytes& content = player.Canvas().ReadContent();
    result.document.assign(content.begin(), content.end());
    if (pngPath) {
        const QImage image = view.RenderClientArea();
        if (image.isNull() || !image.save(QString::fromLocal8Bit(pngPath), "PNG")) result.exitCode = 2;
    }
    return result;
}

}  // namespace tpgplay
