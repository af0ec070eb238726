#pragma once
// The undo history of the document canvas: up to 30 whole-document snapshots, taken when a
// figure comes in from the catalogue or the preview and around 新建 and 打开, stepped
// through by 恢复 and 重复.

#include "designer/app_state.h"
#include "runtime/figure_window.h"

#include <functional>

namespace ds {

// Shows the enabled states of undo and redo (the toolbar buttons and the hidden menu items).
using UndoStateSink = std::function<void(bool undoEnabled, bool redoEnabled)>;

// Starts the history from g_startDocument: positions 2 of 2, nothing to undo or redo.
void ResetUndoHistory(AppState& app, const UndoStateSink& show);
// Takes the canvas's content as the next snapshot, unless it equals the current one or a
// snapshot is being restored.
void RecordUndo(AppState& app, rt::FigureWindow& canvas, const UndoStateSink& show);
// Step one snapshot back or forward. What the canvas shows first replaces the snapshot it
// stands at when the two differ, so no edit made since that snapshot is lost by the step.
void Undo(AppState& app, rt::FigureWindow& canvas, const UndoStateSink& show);
void Redo(AppState& app, rt::FigureWindow& canvas, const UndoStateSink& show);

}  // namespace ds
