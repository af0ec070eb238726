#pragma once
// The property dialog of rectangle figures: link name, position, size, rotation, font and
// alignment, shadow, line and fill. It edits one figure, or a temporary holder whose values
// are then spread over several figures. It writes only what the user changed, and says
// what that was in its change flags.

#include "engine/objects/rectcom.h"
#include "platform/gditypes.h"

#include <QDialog>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

class CUnitEdit;
class CViewWnd;
class QComboBox;

namespace plat {
class ColorPickerButton;
class UpDownButtons;
}  // namespace plat

// Change flags.
constexpr std::uint32_t OBJCHG_LINE = 0x0001;
constexpr std::uint32_t OBJCHG_SHADOW = 0x0002;
constexpr std::uint32_t OBJCHG_FILL = 0x0004;
constexpr std::uint32_t OBJCHG_ROTATION = 0x0008;
constexpr std::uint32_t OBJCHG_LEFT = 0x0010;
constexpr std::uint32_t OBJCHG_TOP = 0x0020;
constexpr std::uint32_t OBJCHG_WIDTH = 0x0040;
constexpr std::uint32_t OBJCHG_HEIGHT = 0x0080;
constexpr std::uint32_t OBJCHG_GEOMETRY = OBJCHG_LEFT | OBJCHG_TOP | OBJCHG_WIDTH | OBJCHG_HEIGHT;
constexpr std::uint32_t OBJCHG_FONT = 0x0200;
constexpr std::uint32_t OBJCHG_ALIGN = 0x0400;
constexpr std::uint32_t OBJCHG_NAME = 0x0800;

// Control ids of the dialog.
enum ObjDialogControl : int {
    IDC_OBJ_LINK_LABEL = 1010, IDC_OBJ_LINK = 1003,
    IDC_OBJ_LEFT_LABEL = 127, IDC_OBJ_LEFT = 128, IDC_OBJ_LEFT_SPIN = 129,
    IDC_OBJ_TOP_LABEL = 130, IDC_OBJ_TOP = 131, IDC_OBJ_TOP_SPIN = 132,
    IDC_OBJ_WIDTH_LABEL = 133, IDC_OBJ_WIDTH = 134, IDC_OBJ_WIDTH_SPIN = 135,
    IDC_OBJ_HEIGHT_LABEL = 136, IDC_OBJ_HEIGHT = 137, IDC_OBJ_HEIGHT_SPIN = 138,
    IDC_OBJ_ROTATION_LABEL = 139, IDC_OBJ_ROTATION = 140, IDC_OBJ_ROTATION_SPIN = 141,
    IDC_OBJ_TEXT_LABEL = 142, IDC_OBJ_FONT = 143,
    IDC_OBJ_HALIGN_LABEL = 144, IDC_OBJ_HALIGN = 145,
    IDC_OBJ_VALIGN_LABEL = 146, IDC_OBJ_VALIGN = 147,
    IDC_OBJ_SHADOW_DIR_LABEL = 101, IDC_OBJ_SHADOW_DIR = 102,
    IDC_OBJ_SHADOW_COLOR_LABEL = 103, IDC_OBJ_SHADOW_COLOR = 104,
    IDC_OBJ_SHADOW_WIDTH_LABEL = 105, IDC_OBJ_SHADOW_WIDTH = 106, IDC_OBJ_SHADOW_WIDTH_SPIN = 107,
    IDC_OBJ_LINE_COLOR_LABEL = 108, IDC_OBJ_LINE_COLOR = 109,
    IDC_OBJ_LINE_STYLE_LABEL = 110, IDC_OBJ_LINE_STYLE = 111,
    IDC_OBJ_LINE_WIDTH_LABEL = 112, IDC_OBJ_LINE_WIDTH = 113, IDC_OBJ_LINE_WIDTH_SPIN = 114,
    IDC_OBJ_FILL_KIND_LABEL = 115, IDC_OBJ_FILL_KIND = 116,
    IDC_OBJ_FILL_COLOR_LABEL = 123, IDC_OBJ_FILL_COLOR = 124,
    IDC_OBJ_PICTURE = 125,
    IDC_OBJ_PLACEMENT_LABEL = 148, IDC_OBJ_PLACEMENT = 149,
    IDC_OBJ_PATTERN_COLOR_LABEL = 117, IDC_OBJ_PATTERN_COLOR = 118,
    IDC_OBJ_HATCH_BACK_LABEL = 119, IDC_OBJ_HATCH_BACK = 120,
    IDC_OBJ_PATTERN_LABEL = 121, IDC_OBJ_PATTERN = 122,
    IDC_OBJ_OK = 1, IDC_OBJ_CANCEL = 2,
};

class CObjDialog : public QDialog {
    Q_OBJECT
public:
    enum Mode : int { ONE_OBJECT = 0, SEVERAL_OBJECTS = 1 };

    // object: the figure (mode 0) or the holder of the values to spread (mode 1).
    CObjDialog(CRectCom* object, int mode, QWidget* parent = nullptr);
    ~CObjDialog() override;

    // The view whose page names the link list offers; none hides the link field.
    void SetView(CViewWnd* view) { view_ = view; }
    // Runs modally through the current prompts; 1 for OK.
    int DoModal();
    std::uint32_t ChangeFlags() const { return changeFlags_; }

    // Fills the controls from the object; the first show does it, later calls do nothing.
    void InitDialog();

    // The control with a dialog id, or nullptr.
    QWidget* Control(int id) const;
    CUnitEdit* Edit(int id) const;
    QComboBox* Combo(int id) const;
    plat::ColorPickerButton* Picker(int id) const;
    plat::UpDownButtons* Spin(int id) const;

    // What the dialog's controls do, callable as a click would.
    // delta <= 0 is the up arrow.
    void OnSpin(int spinId, int delta);
    void OnFontButton();
    void OnPictureButton();
    // A choice confirmed in one of the lists.
    void OnListChosen(int listId);
    // Checks the fields, writes the changes and closes with OK; a check that fails shows its
    // message and keeps the dialog open with nothing written.
    void accept() override;

    // The working font (logical units) and text colour, and whether the font dialog ended
    // with OK.
    const LOGFONTA& WorkingFont() const { return work_.font; }
    plat::Colour WorkingTextColor() const { return work_.textColor; }
    bool FontChanged() const { return fontChanged_; }
    bool HasPendingPicture() const { return pendingPicture_.has_value(); }
    const QString& PendingPicturePath() const { return pendingPath_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct Working {
        std::int32_t lineStyle = 0;
        plat::Colour lineColor = 0;
        std::int32_t shadowDir = 0;
        plat::Colour shadowColor = 0;
        std::int32_t fillKind = 0;
        plat::Colour fillColor = 0;
        plat::Colour hatchBack = 0;
        std::int32_t hatchIndex = 0;
        std::int32_t picPlacement = 0;
        LOGFONTA font;
        plat::Colour textColor = 0;
        std::int16_t hAlign = 0;
        std::int16_t vAlign = 0;
    };

    void BuildControls();
    template <class W>
    W* Add(int id, W* widget, int x, int y, int cx, int cy);
    void AddSpin(int spinId, int editId);
    void Enable(std::initializer_list<int> ids, bool on);
    void Show(std::initializer_list<int> ids, bool on);
    // Enabled, and not hidden: only such a field is checked at OK.
    bool Live(int id) const;
    void ApplyLineWidthRule();
    void ApplyFillKind();
    void ApplyShadowDirection();
    bool Validate();
    void ApplyOne();
    void ApplySeveral();

    CRectCom* object_;
    int mode_;
    CViewWnd* view_ = nullptr;
    std::map<int, QWidget*> controls_;
    Working work_;
    QString pendingPath_;
    // The bytes of the chosen picture as they were checked; they are what OK stores.
    std::optional<plat::Bytes> pendingPicture_;
    QString shownLinkName_;
    bool fontChanged_ = false;
    bool initialised_ = false;
    std::uint32_t changeFlags_ = 0;
};

// The 属性 command of the view: opens the dialog for the selected figures that have one
// (one figure directly, several through a holder whose values are then spread), and
// repaints what changed. Nothing happens without a current page or such a figure.
void RunObjectProperties(CViewWnd& view);
