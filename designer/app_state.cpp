#include "designer/app_state.h"

namespace ds {

AppState::AppState(rt::Runtime& rt, const UnitLibrary& lib) : runtime(rt), library(lib) {}

const plat::Bytes& DefaultCustomDrawingData() {
    static const plat::Bytes data = [] {
        plat::ByteWriter w;
        for (std::uint16_t word : {1, 0, 0, 4095, 4095, 2, 4095, 4095, 0, 8191, 3, 0})
            w.u16(word);
        return w.take();
    }();
    return data;
}

std::unique_ptr<AppState> SetUpGlobals(rt::Runtime& runtime, const UnitLibrary& library) {
    auto state = std::make_unique<AppState>(runtime, library);
    state->g_workFigures.emplace(runtime, library);
    state->g_previewFigure.emplace(runtime, library);
    state->g_undoHistory = std::make_unique<UndoHistory>();
    return state;
}

void TearDownGlobals(std::unique_ptr<AppState>& state) {
    if (!state)
        return;
    AppState& s = *state;
    s.g_workFigures.reset();
    s.g_fetchedDrawingData = {};
    s.g_customDrawingData = {};
    s.g_previewFigure.reset();
    s.g_undoHistory.reset();
    s.g_startDocument = {};
    s.g_designer = {};
    state.reset();
}

}  // namespace ds
