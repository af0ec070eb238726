/*
 * Builds a fixed-size modal editor around a complete canvas of its own, so pages are edited by the
 * same code that shows them elsewhere. Construction makes just the three buttons; DoModal calls
 * Initialise, which adds the palette and the canvas, links them and copies the source's pages in.
 * EditCanvasContent drives the round trip: pages out, editing, and on OK pages back into the unit.
 */
#include "engine/unit/vgc_design_dialog.h"

#include "engine/dialogs/view_dialog.h"
#include "engine/dialogs/work_dialog.h"
#include "engine/unit/canvas_wnd.h"
#include "engine/view/viewwnd.h"
#include "platform/ui/dialog_units.h"
#include "platform/ui/prompts.h"

#include <QPushButton>

CVgcDesignDialog::CVgcDesignDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("quadrel_IDD_dlg_vgc_design"));
    setWindowTitle(QString::fromUtf8("设置“图形窗口.文档内容”"));
    setFont(plat::DialogFont());
    const plat::DialogUnits du = plat::DialogUnits::Standard();
    setFixedSize(du.Size(429, 295));
    auto* pages = new QPushButton(QString::fromUtf8("视图管理..."), this);
    pages->setObjectName(QStringLiteral("button1009"));
    pages->setGeometry(du.Rect(110, 277, 60, 14));
    // QDialog makes its push buttons auto-default. With that off for all three, Enter typed while
    // editing does not press one of them.
    pages->setAutoDefault(false);
    auto* ok = new QPushButton(QString::fromUtf8("确定(&O)"), this);
    ok->setObjectName(QStringLiteral("button1"));
    ok->setGeometry(du.Rect(315, 277, 50, 14));
    ok->setAutoDefault(false);
    auto* cancel = new QPushButton(QString::fromUtf8("取消"), this);
    cancel->setObjectName(QStringLiteral("button2"));
    cancel->setGeometry(du.Rect(372, 277, 50, 14));
    cancel->setAutoDefault(false);
    connect(pages, &QPushButton::clicked, this, &CVgcDesignDialog::OnPageManager);
    connect(ok, &QPushButton::clicked, this, &CVgcDesignDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &CVgcDesignDialog::reject);
}

CVgcDesignDialog::~CVgcDesignDialog() {
    // The view lets go of the palette before either goes.
    if (canvas_ && canvas_->View()) canvas_->View()->SetPalette(nullptr);
}

void CVgcDesignDialog::Initialise() {
    // The flag is set before anything is built, so a second call adds no second palette or canvas,
    // even after a failed Create.
    if (initialised_) return;
    initialised_ = true;
    const plat::DialogUnits du = plat::DialogUnits::Standard();
    palette_ = new CWorkDialog(this);
    palette_->setGeometry(du.Rect(0, 0, 105, 275));
    palette_->show();
    canvas_ = new CCanvasWnd(0, 0, false, this);
    // canvas_ stays set when Create fails, so later uses test View() as well as the pointer.
    if (!canvas_->Create(this, 8888, du.Rect(105, 4, 320, 269))) return;
    canvas_->show();
    CViewWnd* view = canvas_->View();
    if (!view) return;
    view->SetPalette(palette_);
    palette_->SetServedView(view);
    if (source_) canvas_->CopyPagesFrom(source_);
    view->SetBackColor(0xFFFFFF);
    view->viewport()->update();
}

int CVgcDesignDialog::DoModal() {
    Initialise();
    return plat::CurrentPrompts().RunDialog(*this);
}

void CVgcDesignDialog::OnPageManager() {
    if (canvas_ && canvas_->View()) RunPageManager(*canvas_->View());
}

bool EditCanvasContent(CCanvasWnd& unit) {
    CVgcDesignDialog dialog;
    dialog.SetSourceUnit(&unit);
    if (dialog.DoModal() != QDialog::Accepted || !dialog.Canvas() || !dialog.Canvas()->View()) return false;
    // The pages must come back before ReadContent, which writes the unit's live pages into its
    // cached content; the other way round it would store the old pages.
    if (!unit.CopyPagesFrom(dialog.Canvas())) return false;
    unit.ReadContent();  // the stored 文档内容 bytes from the pages taken back
    unit.Props().CurrentPage = dialog.Canvas()->View()->CurrentPageIndex();
    return true;
}
