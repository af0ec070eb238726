// OSTRAND_DIALOG_SHOTS=DIR build/tests/engine_tests --gtest_filter='DialogShots.*' writes
// pictures of the dialogs into DIR, for looking at their layout with the real fonts.
#include "engine/dialogs/line_end_dialog.h"
#include "engine/dialogs/obj_dialog.h"
#include "engine/dialogs/view_dialog.h"
#include "engine/dialogs/work_dialog.h"
#include "engine/dialogs/style_lists.h"
#include "engine/objects/richline.h"
#include "engine/view/viewwnd.h"
#include "platform/gbk.h"
#include "platform/ui/dialog_units.h"
#include "platform/ui/font_dialog.h"

#include <QComboBox>
#include <QListWidget>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QDir>
#include <QPixmap>
#include <gtest/gtest.h>

namespace {

// Events are processed between show and grab so that pending layout and paint work is done before
// the picture is taken. A picture that cannot be written fails the test.
void Shoot(QWidget& w, const QString& dir, const char* name) {
    w.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.grab().save(QDir(dir).filePath(QString::fromUtf8(name) + QStringLiteral(".png"))));
    w.hide();
}

}  // namespace

// Skipped unless the variable names a directory. One box is reused for several pictures: its
// fields change between the blocks, and each dialog is destroyed at the end of its block before
// the next change.
TEST(DialogShots, WritesThemWhenAsked) {
    const QString dir = qEnvironmentVariable("OSTRAND_DIALOG_SHOTS");
    if (dir.isEmpty())
        GTEST_SKIP() << "set OSTRAND_DIALOG_SHOTS to a directory";
    CRectCom box;
    box.rect = {100, 100, 600, 400};
    box.flags = 0xFF;
    box.shadowDir = 5;
    box.fillKind = FILL_HATCH;
    box.hatchIndex = 20;
    {
        CObjDialog d(&box, CObjDialog::ONE_OBJECT);
        Shoot(d, dir, "obj-hatch");
    }
    box.fillKind = FILL_PICTURE;
    {
        CObjDialog d(&box, CObjDialog::ONE_OBJECT);
        Shoot(d, dir, "obj-picture");
    }
    box.fillKind = FILL_COLOR;
    box.lineStyle = 6;
    {
        CViewWnd view;
        view.Create(nullptr, 1, QRect(0, 0, 400, 300));
        // The link field is hidden without a view, so this picture gets a view with one named
        // page. The view is declared before the dialog and so outlives it.
        view.PageList().AppendPage()->pageName = plat::Gbk("第二页");
        CObjDialog d(&box, CObjDialog::ONE_OBJECT);
        d.SetView(&view);
        Shoot(d, dir, "obj-colour");
    }
    CRectCom holder;
    {
        CObjDialog d(&holder, CObjDialog::SEVERAL_OBJECTS);
        Shoot(d, dir, "obj-several");
    }
    {
        CRichLineDialog d(1, 2, 3);
        Shoot(d, dir, "line-end");
    }
    {
        plat::FontDialog d(plat::FontChoice{QFont(QString::fromUtf8("宋体"), 12), 0xFF});
        Shoot(d, dir, "font");
    }
    {
        CHatchComboBox hatch;
        // Fills in 54 entries, the length of the pattern list in the object dialog, with plain
        // texts; the picture is of the closed list's face.
        for (int i = 0; i < 54; ++i)
            hatch.addItem(QStringLiteral("pattern %1").arg(i));
        hatch.resize(140, 24);
        hatch.setCurrentIndex(6);
        Shoot(hatch, dir, "hatch-face");
    }
    {
        CViewWnd view;
        view.Create(nullptr, 1, QRect(0, 0, 400, 300));
        view.PageList().AppendPage();
        view.PageList().AppendPage()->pageName = plat::Gbk("流程总图");
        CViewDialog d(view);
        Shoot(d, dir, "page-manager");
    }
    {
        CWorkDialog palette;
        // The size is given in dialog units and converted with the standard font's measure, as no
        // template sizes the palette here.
        palette.resize(plat::DialogUnits::Standard().Size(105, 275));
        palette.FigureList()->item(4)->setSelected(true);
        Shoot(palette, dir, "palette");
    }
    // The open lists are windows of their own: the screen shows them.
    for (int id : {IDC_OBJ_PATTERN, IDC_OBJ_LINE_STYLE}) {
        // The pattern list is shown just for a hatch fill, and the box was left with a colour fill
        // above.
        box.fillKind = FILL_HATCH;
        CObjDialog d(&box, CObjDialog::ONE_OBJECT);
        // At the screen's corner the dialog and its open list fall within the 700 by 700 pixels
        // grabbed below.
        d.move(0, 0);
        d.show();
        QCoreApplication::processEvents();
        d.Combo(id)->showPopup();
        // Opening a list can take several rounds of events, so one call might grab the screen
        // before the list is painted.
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
        // Window 0 stands for the whole screen. Without a primary screen the picture is left out,
        // and the test goes on.
        if (QScreen* screen = QGuiApplication::primaryScreen())
            screen->grabWindow(0, 0, 0, 700, 700)
                .save(QDir(dir).filePath(QStringLiteral("popup-%1.png").arg(id)));
        d.Combo(id)->hidePopup();
    }
}
