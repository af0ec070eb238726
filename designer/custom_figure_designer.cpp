#include "designer/custom_figure_designer.h"

#include "designer/custom/designer_window.h"
#include "designer/main_window.h"
#include "platform/ui/prompts.h"

namespace ds {

void OpenCustomFigureDesigner(MainWindow& window) {
    AppState& app = window.app();
    custom::DesignerContext context;
    context.runtime = &app.runtime;
    context.state = &app.g_designer;
    context.customDrawingData = &app.g_customDrawingData;
    context.programDirectory = window.programDir();
    // The preview keeps its default key: it lies on a form of its own, apart from the main
    // window's document and preview canvases.
    custom::DesignerWindow designer(context, &window);
    plat::CurrentPrompts().RunDialog(designer);
}

}  // namespace ds
