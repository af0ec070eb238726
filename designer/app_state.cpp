/*
 * Makes and releases the set of objects shared by the program's windows, and closes the SQLite
 * connection kept among them. TearDownGlobals takes the pointer that SetUpGlobals returned and
 * leaves it null, so a second call returns at once.
 */
#include "designer/app_state.h"

#include <sqlite3.h>

namespace ds {

FigureDatabase::~FigureDatabase() { Close(); }

// Takes over db and closes the connection held before, so db must not be the handle already held.
void FigureDatabase::Adopt(sqlite3* db) {
    Close();
    db_ = db;
}

void FigureDatabase::Close() {
    if (db_)
        sqlite3_close(db_);
    db_ = nullptr;
}

AppState::AppState(rt::Runtime& rt, const UnitLibrary& lib) : runtime(rt), library(lib) {}

const plat::Bytes& DefaultCustomDrawingData() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers.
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
    state->g_figureDb = std::make_unique<FigureDatabase>();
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
    s.g_drawSteps = {};
    s.g_paramEdits = {};
    s.g_paramNameLabels = {};
    s.g_paramDescLabels = {};
    s.g_actionDescriptions = {};
    s.g_paramDescriptions = {};
    s.g_actionNames = {};
    s.g_paramCounts = {};
    s.g_figureDb.reset();
    s.g_currentFigureName = {};
    s.g_exportText = {};
    state.reset();
}

}  // namespace ds
