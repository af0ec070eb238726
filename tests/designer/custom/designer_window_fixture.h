#pragma once
// The designer window on a runtime and a figure store of its own, in an empty program
// directory, with every question answered from a script.

#include "designer/custom/designer_window.h"
#include "platform/ui/scripted_prompts.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace designertest {

using custom::DesignerWindow;
using plat::MessageAnswer;

// OK boxes are answered at once and remembered; questions take the script's answers. A test
// may look at the window while a box is up through onMessage.
class DesignerPrompts : public plat::ScriptedPrompts {
public:
    MessageAnswer Message(const plat::MessageRequest& r, QWidget* parent) override {
        said.push_back(r.text);
        icons.push_back(r.icon);
        if (onMessage) onMessage(r);
        if (r.buttons == plat::MessageButtons::Ok) return MessageAnswer::Ok;
        return ScriptedPrompts::Message(r, parent);
    }
    std::vector<QString> said;
    std::vector<plat::MessageIcon> icons;
    std::function<void(const plat::MessageRequest&)> onMessage;
};

inline QString U(const char* s) { return QString::fromUtf8(s); }

inline const plat::Bytes kLineProgram = {1, 0, 0, 0, 0, 0, 0xFF, 0x1F, 0xFF, 0x1F, 0, 0};

class DesignerWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        prompts.SetUnansweredHandler([](const QString& what) { ADD_FAILURE() << "unscripted: " << what.toStdString(); });
        context.runtime = &runtime;
        context.state = &state;
        context.customDrawingData = &customData;
        context.programDirectory = dir.path();
    }
    void TearDown() override {
        window.reset();
        EXPECT_TRUE(prompts.AllAnswersUsed());
    }
    DesignerWindow& open() {
        window = std::make_unique<DesignerWindow>(context);
        return *window;
    }
    // As the user does it: 添加 or 插入, choose the action, type the parameters, 确定.
    void addStep(int action, std::initializer_list<const char*> params, bool insert = false) {
        DesignerWindow& w = *window;
        insert ? w.OnInsertStep() : w.OnAddStep();
        w.actionCombo()->setCurrentIndex(action);
        w.OnActionSelected();
        int i = 1;
        for (const char* p : params) w.paramEdit(i++)->setText(U(p));
        w.ApplyStepEdit();
    }
    void createFigure(const QString& name) {
        prompts.AnswerInput(name);
        window->CreateFigure();
    }
    int treeCount() const { return window->stepTree()->topLevelItemCount(); }
    QString treeLine(int i) const { return window->stepTree()->topLevelItem(i)->text(0); }
    int currentStep() const {
        auto* t = window->stepTree();
        return t->currentItem() ? t->indexOfTopLevelItem(t->currentItem()) : -1;
    }
    QString lastSaid() const { return prompts.said.empty() ? QString() : prompts.said.back(); }

    QTemporaryDir dir;
    rt::Runtime runtime;
    custom::DesignerState state;
    plat::Bytes customData{9, 9};
    custom::DesignerContext context;
    DesignerPrompts prompts;
    plat::ScopedPrompts scoped{prompts};
    std::unique_ptr<DesignerWindow> window;
};

}  // namespace designertest
