// The designer as the user reaches it: through the main window's menu item 自定义图形, over the
// application's own globals, with the figure store in the program directory.
#include "designer/custom/designer_window.h"
#include "tests/designer/main_window_fixture.h"
#include "platform/ui/clipboard.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

QAction* MenuItem(ds::MainWindow& w, const QString& caption) {
    for (QAction* menu : w.menuBar()->actions())
        if (menu->menu())
            for (QAction* a : menu->menu()->actions())
                if (a->text() == caption) return a;
    return nullptr;
}

// From an empty program directory: design a figure, store it, export it as text; then the
// catalogue's 自定义 entry inserts the exported program. OSTRAND_MAIN_WINDOW_PICTURES=DIR also
// saves the designer as it opens over the main window.
TEST_F(MainWindowTest, DesignedFigureReachesTheCustomEntry) {
    ASSERT_TRUE(QDir(dir.path()).isEmpty());
    ds::MainWindow& w = Start();
    const QString pictures = qEnvironmentVariable("OSTRAND_MAIN_WINDOW_PICTURES");
    if (!pictures.isEmpty()) w.show();

    const QString constant = U("{ 1, 0, 0, 0, 0, 0, 255, 31, 255, 31, 0, 0 }");
    bool ran = false;
    QString shown;
    prompts.AnswerDialog([&](QDialog& d) {
        auto* designer = dynamic_cast<custom::DesignerWindow*>(&d);
        if (!designer) {
            ADD_FAILURE() << "the menu item opened something else";
            return 0;
        }
        ran = true;
        custom::DesignerWindow& dw = *designer;
        EXPECT_EQ(dw.parentWidget(), &w);
        EXPECT_EQ(dw.size(), QSize(733, 586));
        prompts.AnswerInput(U("图形1"));
        prompts.AnswerMessage(plat::MessageAnswer::Ok);
        dw.CreateFigure();
        dw.OnAddStep();
        dw.actionCombo()->setCurrentIndex(1);  // 画直线
        dw.OnActionSelected();
        const char* params[] = {"0", "0", "{宽}", "{高}"};
        for (int i = 1; i <= 4; ++i) dw.paramEdit(i)->setText(U(params[i - 1]));
        dw.ApplyStepEdit();
        prompts.AnswerMessage(plat::MessageAnswer::Ok);
        EXPECT_TRUE(dw.StoreFigure());
        prompts.AnswerDialog([&](QDialog& text) {
            shown = text.findChild<QPlainTextEdit*>()->toPlainText();
            return 0;
        });
        dw.ExportAsTextConstant();
        if (!pictures.isEmpty()) {
            dw.show();
            QApplication::processEvents();
            EXPECT_TRUE(dw.grab().save(QDir(pictures).filePath("designer-from-main-window.png")));
            dw.hide();
        }
        EXPECT_TRUE(dw.OnDesignerMayClose());
        return 0;
    });
    QAction* item = MenuItem(w, U("自定义图形"));
    ASSERT_NE(item, nullptr);
    item->trigger();
    ASSERT_TRUE(ran);
    EXPECT_EQ(shown, constant);
    EXPECT_EQ(plat::ClipboardText(), constant);
    EXPECT_TRUE(QFile::exists(Path(U("mygraphs.sdb"))));

    // What the window edited stays in the globals once it is gone.
    const custom::DesignerState& state = globals->g_designer;
    EXPECT_EQ(state.drawSteps.size(), 1u);
    EXPECT_TRUE(state.currentFigureId.has_value());
    EXPECT_FALSE(state.stepsModified);

    const plat::Bytes program{1, 0, 0, 0, 0, 0, 0xFF, 0x1F, 0xFF, 0x1F, 0, 0};
    EXPECT_EQ(globals->g_customDrawingData, program);
    const std::int32_t before = w.documentCanvas().FigureCount();
    Activate(0);  // 自定义
    ASSERT_EQ(w.documentCanvas().FigureCount(), before + 1);
    EXPECT_EQ(w.documentCanvas().GetFigureInterface(before).GetDrawingData(), program);
}

}  // namespace
