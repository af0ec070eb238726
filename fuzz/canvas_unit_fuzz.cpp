// The canvas unit as the runtime makes it from a stored block, shown with its scroll bars and
// then driven the way a user and a host drive it: mouse moves, clicks, double clicks, right
// clicks, the wheel, the scroll bars run to their ends, keys, resizing, and properties set
// and read by the host. Menus and dialogs answer at once from the input.
//
// Input: block length (u16), the stored block, then steps until the input ends, each an
// operation byte and its operands (see Step below).
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QWheelEvent>

#include <memory>
#include <string>

#include "engine/dialogs/textbox_dialog.h"
#include "engine/unit/canvas_unit.h"
#include "engine/unit/canvas_wnd.h"
#include "engine/view/viewwnd.h"
#include "fuzz/fuzz_support.h"
#include "platform/ui/prompts.h"

namespace {

// More steps than this add time, not paths.
constexpr int kMaxSteps = 48;

// Which command the next popup menu answers with, counted over every item of it and of its
// submenus; past the last, none.
int g_menuChoice = 0;

// Walks the menu depth first. left is shared by reference, so the count runs on through submenus,
// and separators and actions without data don't use it up. On the menu from BuildViewPopupMenu,
// left = 2 passes properties and cut and returns ID_EDIT_COPY. Returns 0 when the items run out
// first.
int ChooseFromMenu(QMenu& menu, int& left) {
    for (QAction* a : menu.actions()) {
        if (QMenu* sub = a->menu()) {
            if (const int id = ChooseFromMenu(*sub, left)) return id;
        } else if (!a->isSeparator() && a->data().isValid() && left-- == 0) {
            return a->data().toInt();
        }
    }
    return 0;
}

// Every modal question is answered at once; the text entry dialog gets a text typed into it.
class AnsweringPrompts final : public plat::Prompts {
public:
    // Text for the next text box dialog, replaced for each fuzz input; when empty, the box keeps
    // what it holds.
    std::string typed;
    plat::MessageAnswer Message(const plat::MessageRequest&, QWidget*) override { return plat::MessageAnswer::Cancel; }
    std::optional<QString> Input(const plat::InputRequest&, QWidget*) override { return std::nullopt; }
    std::optional<QString> ChooseFile(const plat::FileRequest&, QWidget*) override { return std::nullopt; }
    std::optional<plat::FontChoice> ChooseFont(const plat::FontChoice&, QWidget*) override { return std::nullopt; }
    std::optional<plat::ColorRef> ChooseColor(plat::ColorRef, QWidget*) override { return std::nullopt; }
    bool ChoosePrinter(QPrinter&, QWidget*) override { return false; }
    bool OpenUrl(const QString&) override { return false; }
    // Returns without entering an event loop, so a dialog can't stall the run. Latin-1 maps each
    // byte to one character, so any input bytes make a valid text. The result 0 equals
    // QDialog::Rejected.
    int RunDialog(QDialog& dialog) override {
        if (auto* box = dynamic_cast<CTextBoxDialog*>(&dialog); box && box->Edit() && !typed.empty())
            box->Edit()->setPlainText(QString::fromLatin1(typed.data(), static_cast<qsizetype>(typed.size())));
        return 0;
    }
};

// Turns input bytes into events and host calls on one unit. It borrows both the unit and the input
// reader, which must outlive its last Step. Events go out through sendEvent, so their handlers
// have run before the next operand is read.
class Driver {
public:
    Driver(CCanvasWnd* unit, fuzzsupport::Input& in) : unit_(unit), in_(in) {}

    void Step() {
        // The view is fetched anew for each step. Without one, no input is consumed, and kMaxSteps
        // is what ends the caller's loop.
        CViewWnd* view = unit_->View();
        if (!view) return;
        QWidget* port = view->viewport();
        // Read ahead of the operation byte and for every operation, even those that ignore it, so
        // each step starts with two point bytes.
        const QPoint at = Point(port);
        switch (in_.u8() % 12) {
        case 0: Mouse(port, QEvent::MouseMove, at, Qt::NoButton, Buttons()); break;
        case 1: Mouse(port, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton); break;
        case 2: Mouse(port, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton); break;
        case 3:
            // What the platform sends for a double click.
            Mouse(port, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
            Mouse(port, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
            Mouse(port, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
            Mouse(port, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
            Mouse(port, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
            break;
        case 4:
            // Must be set before the press goes out, because a popup opened by either event reads
            // it while sendEvent is still running. A number past the last item stands for a menu
            // closed without a choice.
            g_menuChoice = in_.u8();
            Mouse(port, QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
            Mouse(port, QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton);
            break;
        case 5: {
            // The cast makes half of the values negative: 65416 becomes -120, one wheel notch the
            // other way.
            const int delta = static_cast<std::int16_t>(in_.u16());
            QWheelEvent e(QPointF(at), port->mapToGlobal(QPointF(at)), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Modifiers(), Qt::NoScrollPhase, false);
            QApplication::sendEvent(port, &e);
            break;
        }
        case 6: {
            // Bit 0 picks the bar and the remaining bits the action: 7 is the horizontal bar with
            // 7 >> 1 = 3, a single step back.
            const std::uint8_t which = in_.u8();
            QScrollBar* bar = which & 1 ? view->horizontalScrollBar() : view->verticalScrollBar();
            static const QAbstractSlider::SliderAction actions[] = {
                QAbstractSlider::SliderToMinimum, QAbstractSlider::SliderToMaximum,
                QAbstractSlider::SliderSingleStepAdd, QAbstractSlider::SliderSingleStepSub,
                QAbstractSlider::SliderPageStepAdd, QAbstractSlider::SliderPageStepSub};
            bar->triggerAction(actions[(which >> 1) % 6]);
            break;
        }
        case 7: {
            static const int keys[] = {Qt::Key_Escape, Qt::Key_Delete, Qt::Key_Left, Qt::Key_Up,
                                       Qt::Key_Right,  Qt::Key_Down,   Qt::Key_Return, Qt::Key_A};
            const int key = keys[in_.u8() % 8];
            // Read once, so the press and the release carry the same modifiers.
            const Qt::KeyboardModifiers mods = Modifiers();
            QKeyEvent press(QEvent::KeyPress, key, mods);
            QApplication::sendEvent(port, &press);
            QKeyEvent release(QEvent::KeyRelease, key, mods);
            QApplication::sendEvent(port, &release);
            break;
        }
        case 8: {
            const int property = in_.u8() % kCanvasPropertyCount;
            UnitPropertyValue value;
            // Read for every property, so the byte layout is the same up to here; only the
            // document content has a length and bytes after it.
            value.number = in_.i32();
            std::size_t got = 0;
            if (property == static_cast<int>(CanvasProperty::DocumentContent)) {
                value.data = in_.take(in_.u16(), &got);
                // The size is the count take reports, not the count asked for, which may exceed
                // what the input still holds.
                value.size = static_cast<std::int32_t>(got);
            }
            const char* error = nullptr;
            UnitSetProperty(unit_, property, value, &error);
            break;
        }
        case 9: {
            UnitPropertyValue value;
            UnitGetProperty(unit_, in_.u8() % kCanvasPropertyCount, &value);
            UnitGetAllData(unit_);
            break;
        }
        // Adding 1 keeps both sides within 1..256, so the unit never gets an empty size.
        case 10: unit_->resize(in_.u8() + 1, in_.u8() + 1); break;
        case 11: {
            // Posted view events, a paint, and what the host sees.
            QCoreApplication::sendPostedEvents();
            // Made afresh from the current size, since an earlier step may have resized the unit.
            QImage image(unit_->size(), QImage::Format_RGB32);
            unit_->render(&image);
            break;
        }
        }
    }

private:
    // Reaches 10 pixels past the edges, so events outside the viewport occur too. For a width of
    // 240 the modulus is 260: byte 5 gives -5 and byte 255 gives 245, beyond the last column 239.
    // The lower bound of 1 keeps the modulus from being zero.
    QPoint Point(const QWidget* port) {
        const int w = std::max(1, port->width() + 20);
        const int h = std::max(1, port->height() + 20);
        return QPoint(in_.u8() % w - 10, in_.u8() % h - 10);
    }
    Qt::KeyboardModifiers Modifiers() {
        const std::uint8_t m = in_.u8();
        Qt::KeyboardModifiers mods;
        if (m & 1) mods |= Qt::ShiftModifier;
        if (m & 2) mods |= Qt::ControlModifier;
        if (m & 4) mods |= Qt::AltModifier;
        return mods;
    }
    // Taken from the input alone, so a move may claim a held button that no press came before, or
    // none after a press.
    Qt::MouseButtons Buttons() { return in_.u8() & 1 ? Qt::LeftButton : Qt::NoButton; }
    void Mouse(QWidget* port, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        // Timestamps come from this counter, not the real clock, so they rise strictly and don't
        // depend on machine speed. From 100000, a press, release and press are stamped 101000,
        // 101010 and 102010.
        clock_ += type == QEvent::MouseButtonPress ? 1000 : 10;
        QMouseEvent e(type, QPointF(at), port->mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
        e.setTimestamp(clock_);
        QApplication::sendEvent(port, &e);
    }

    CCanvasWnd* unit_;
    fuzzsupport::Input& in_;
    std::uint64_t clock_ = 100000;
};

}  // namespace

// Builds the unit from the block, shows it, drives it until the steps or the input run out, then
// paints and destroys it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::EnsureApplication();
    fuzzsupport::Input in(data, size);
    std::size_t blockSize = 0;
    const std::uint8_t* block = in.take(in.u16(), &blockSize);

    // Static, so one installation serves every input of the process; only the typed text changes
    // between runs.
    static AnsweringPrompts prompts;
    static const plat::ScopedPrompts installed(prompts);
    // The block's first 12 bytes, at most, serve a second time as the typed text.
    prompts.typed = std::string(reinterpret_cast<const char*>(block), std::min<std::size_t>(blockSize, 12));
    static const CViewWnd::PopupRunner previous = CViewWnd::SetPopupRunner([](QMenu& menu, const QPoint&) {
        // Counts down a copy, so g_menuChoice stays the same for every popup opened until a step
        // sets it again.
        int left = g_menuChoice;
        return ChooseFromMenu(menu, left);
    });
    (void)previous;

    QWidget form;
    // Lets show() run Qt's usual show handling without a window appearing on the screen.
    form.setAttribute(Qt::WA_DontShowOnScreen);
    form.resize(320, 240);
    UnitHandle handle = UnitCreate(block, static_cast<std::int32_t>(blockSize), &form, 1, 4, 4, 240, 180, 0, 0, false);
    auto* unit = dynamic_cast<CCanvasWnd*>(handle);
    if (!unit) return 0;
    form.show();
    // Delivers what creating and showing the unit posted, so the first step doesn't run ahead of
    // it.
    QCoreApplication::sendPostedEvents();
    Driver driver(unit, in);
    for (int i = 0; i < kMaxSteps && in.remaining() > 0; ++i) driver.Step();
    QCoreApplication::sendPostedEvents();
    QImage image(unit->size(), QImage::Format_RGB32);
    unit->render(&image);
    // Deleted while its parent form still exists; the form then no longer has it as a child to
    // delete. The driver keeps a stale pointer from here on and must not step again.
    delete unit;
    // No event loop runs here, so objects released with deleteLater would pile up across inputs
    // unless their deletion is asked for by type.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
