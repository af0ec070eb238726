// From an empty program directory: design a figure, store it, export it as text, and insert it
// on a document canvas as the catalogue's 自定义 entry does with the exported program.
#include "designer/custom/designer_window.h"

#include "engine/unit/canvas_unit.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/scripted_prompts.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

TEST(DesignerEndToEnd, ADesignedFigureBecomesTheCustomEntrysDrawing) {
    QTemporaryDir dir;
    // Starting from nothing means that the database file found later was made by the designer.
    ASSERT_TRUE(QDir(dir.path()).isEmpty());
    rt::Runtime runtime;
    custom::DesignerState state;
    // Differs from the program designed below, so the figure can only match at the end if the
    // export replaced these bytes.
    plat::Bytes customDrawingData = {1, 0, 0, 0, 0, 0, 0xFF, 0x0F, 0xFF, 0x0F, 2, 0, 0xFF, 0x0F, 0xFF, 0x0F, 0, 0, 0xFF, 0x1F, 3, 0, 0, 0};
    plat::ScriptedPrompts prompts;
    prompts.SetUnansweredHandler([](const QString& what) { ADD_FAILURE() << "unscripted: " << what.toStdString(); });
    plat::ScopedPrompts scoped(prompts);

    // The context holds pointers to the locals above, which therefore have to outlive the designer
    // window.
    custom::DesignerContext context;
    context.runtime = &runtime;
    context.state = &state;
    context.customDrawingData = &customDrawingData;
    context.programDirectory = dir.path();
    {
        custom::DesignerWindow w(context);
        // Answers are queued before the call that asks for them.
        prompts.AnswerInput(U("图形1"));  // 创建 with the name it offers
        prompts.AnswerMessage(plat::MessageAnswer::Ok);
        w.CreateFigure();
        w.OnAddStep();
        w.actionCombo()->setCurrentIndex(1);
        w.OnActionSelected();
        const char* params[] = {"0", "0", "{宽}", "{高}"};
        // The parameter fields are numbered from 1, the array from 0.
        for (int i = 1; i <= 4; ++i) w.paramEdit(i)->setText(U(params[i - 1]));
        // Takes the edited fields into the step. This has to come before storing, or the figure
        // would be stored without them.
        w.ApplyStepEdit();
        prompts.AnswerMessage(plat::MessageAnswer::Ok);
        w.StoreFigure();
        QString shown;
        // The text is read while the dialog is open, because its widgets can be reached only here.
        prompts.AnswerDialog([&](QDialog& d) {
            shown = d.findChild<QPlainTextEdit*>()->toPlainText();
            return 0;
        });
        w.ExportAsTextConstant();
        EXPECT_EQ(shown, U("{ 1, 0, 0, 0, 0, 0, 255, 31, 255, 31, 0, 0 }"));
        // Everything is stored by now, so closing needs no question; an unscripted one would fail
        // the test.
        EXPECT_TRUE(w.OnDesignerMayClose());
    }
    EXPECT_EQ(plat::ClipboardText(), U("{ 1, 0, 0, 0, 0, 0, 255, 31, 255, 31, 0, 0 }"));
    EXPECT_TRUE(QFile::exists(dir.filePath("mygraphs.sdb")));
    EXPECT_TRUE(prompts.AllAnswersUsed());

    // What activating 自定义 does: a custom figure added and handed the exported program.
    QWidget form;
    rt::UnitPlacement placement;
    placement.parent = &form;
    placement.rect = QRect(0, 0, 352, 296);
    const rt::UnitKey key{1, 9};
    // The unit has to exist before the canvas wrapper, which reaches it by key.
    ASSERT_NE(runtime.createUnit(CanvasUnitLibrary(), key, placement), nullptr);
    rt::FigureWindow canvas(runtime, CanvasUnitLibrary(), key);
    const std::int32_t i = canvas.AddFigure(0);
    ASSERT_GE(i, 0);
    rt::FigureInterface figure = canvas.GetFigureInterface(i);
    EXPECT_TRUE(figure.SetCustomFigure(customDrawingData));
    // The width and height of 8191 typed as placeholders arrive as FF 1F.
    EXPECT_EQ(figure.GetDrawingData(), (plat::Bytes{1, 0, 0, 0, 0, 0, 0xFF, 0x1F, 0xFF, 0x1F, 0, 0}));
    // Replaces the handle with an empty one while the canvas still exists, so that the figure is
    // let go before its unit is destroyed.
    figure = rt::FigureInterface(runtime, CanvasUnitLibrary());
    runtime.destroyUnit(key);
}

}  // namespace
