#pragma once
// The application's global objects, shared by the handlers of every window of the program.
// They live in one object made before any window exists and released after the main window
// has closed. TearDownGlobals gives them back in the order of their declaration here, which
// is also the order in which they are made; the figure sets go first, while the runtime they
// belong to still stands.

#include "platform/archive.h"
#include "runtime/figure_interface.h"
#include "runtime/runtime.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QWidget;
struct sqlite3;

namespace ds {

inline constexpr int UNDO_SLOTS = 30;
inline constexpr int UNDO_BASE = 2;

// Snapshots of the document canvas's whole content; slots are numbered 1..UNDO_SLOTS.
struct UndoHistory {
    int position = 0;
    int count = 0;
    std::array<plat::Bytes, UNDO_SLOTS + 1> snapshots;  // slot 0 is never used

    plat::Bytes& slot(int i) { return snapshots[static_cast<std::size_t>(i)]; }
    const plat::Bytes& slot(int i) const { return snapshots[static_cast<std::size_t>(i)]; }
};

// One step of a custom figure being designed: the drawing action, a remark and the texts of
// its nine parameters (GBK).
struct DrawStep {
    std::int32_t action = 0;
    std::string remark;
    std::array<std::string, 9> params;
};

// The figure store's connection; opened by the designer window, closed when it is released.
class FigureDatabase {
public:
    FigureDatabase() = default;
    ~FigureDatabase();
    FigureDatabase(const FigureDatabase&) = delete;
    FigureDatabase& operator=(const FigureDatabase&) = delete;

    sqlite3* handle() const { return db_; }
    void Adopt(sqlite3* db);
    void Close();

private:
    sqlite3* db_ = nullptr;
};

struct AppState {
    AppState(rt::Runtime& runtime, const UnitLibrary& library);

    rt::Runtime& runtime;
    const UnitLibrary& library;

    std::optional<rt::FigureInterface> g_workFigures;
    plat::Bytes g_fetchedDrawingData;
    plat::Bytes g_customDrawingData;
    std::optional<rt::FigureInterface> g_previewFigure;
    std::unique_ptr<UndoHistory> g_undoHistory;
    bool g_undoRestoring = false;
    plat::Bytes g_startDocument;
    std::vector<DrawStep> g_drawSteps;
    std::vector<QWidget*> g_paramEdits;
    std::vector<std::string> g_actionDescriptions;
    std::vector<QLabel*> g_paramNameLabels;
    std::vector<QLabel*> g_paramDescLabels;
    std::vector<std::string> g_paramDescriptions;
    std::vector<std::int32_t> g_paramCounts;
    std::int32_t g_editMode = 0;
    bool g_stepsModified = false;
    std::vector<std::string> g_actionNames;
    std::unique_ptr<FigureDatabase> g_figureDb;
    std::string g_currentFigureName;
    std::int32_t g_currentFigureId = -1;
    std::string g_exportText;
};

// The default drawing program of the catalogue entry 自定义: a line over the top-left
// quarter of the diagonal, then an arrow line with heads at both ends down to the bottom
// left, then the end word. 24 bytes.
const plat::Bytes& DefaultCustomDrawingData();

// Makes the globals (the program has one set; tests make their own) and releases them.
std::unique_ptr<AppState> SetUpGlobals(rt::Runtime& runtime, const UnitLibrary& library);
void TearDownGlobals(std::unique_ptr<AppState>& state);

}  // namespace ds
