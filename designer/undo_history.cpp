#include "designer/undo_history.h"

#include <algorithm>

namespace ds {

namespace {

void ShowStates(const UndoHistory& h, const UndoStateSink& show) {
    if (show)
        show(h.position != UNDO_BASE, h.count != h.position);
}

// The canvas takes a snapshot only through its own content check; the flag keeps a recording
// that the restore might set off from taking the restored content as a new step.
void Restore(AppState& app, rt::FigureWindow& canvas, const plat::Bytes& snapshot) {
    app.g_undoRestoring = true;
    canvas.SetDocumentContent(snapshot);
    app.g_undoRestoring = false;
}

// Moves, keys, the clipboard and the other commands change the canvas without a recording,
// so what it shows may be newer than the snapshot it stands at. Before a restore replaces
// it, it takes that snapshot's place; stepping back the other way then gives it back.
void KeepShownContent(UndoHistory& h, rt::FigureWindow& canvas) {
    std::optional<plat::Bytes> shown = canvas.DocumentContent();
    if (shown && *shown != h.slot(h.position))
        h.slot(h.position) = std::move(*shown);
}

}  // namespace

void ResetUndoHistory(AppState& app, const UndoStateSink& show) {
    UndoHistory& h = *app.g_undoHistory;
    app.g_undoRestoring = false;
    h.position = UNDO_BASE;
    h.count = UNDO_BASE;
    for (int i = 1; i <= UNDO_SLOTS; ++i)
        h.slot(i) = i <= 5 ? app.g_startDocument : plat::Bytes{};
    if (show)
        show(false, false);
}

void RecordUndo(AppState& app, rt::FigureWindow& canvas, const UndoStateSink& show) {
    if (app.g_undoRestoring)
        return;
    UndoHistory& h = *app.g_undoHistory;
    std::optional<plat::Bytes> content = canvas.DocumentContent();
    if (!content || *content == h.slot(h.position))
        return;
    if (h.position < h.count)
        h.count = h.position;
    if (h.count < UNDO_SLOTS)
        ++h.count;
    if (h.position >= UNDO_SLOTS) {
        // The oldest snapshot goes; the others move down one slot. Moving the byte sets
        // costs nothing per byte, which keeps a full history as cheap to step as a new one.
        std::rotate(h.snapshots.begin() + 1, h.snapshots.begin() + 2, h.snapshots.end());
        h.position = h.count = UNDO_SLOTS;
    } else {
        ++h.position;
    }
    h.slot(h.position) = std::move(*content);
    ShowStates(h, show);
}

void Undo(AppState& app, rt::FigureWindow& canvas, const UndoStateSink& show) {
    UndoHistory& h = *app.g_undoHistory;
    // Position 2 is the document the history started from; below it lie only copies of it,
    // or nothing at all once the history has shifted.
    if (h.position > UNDO_BASE) {
        KeepShownContent(h, canvas);
        --h.position;
        Restore(app, canvas, h.slot(h.position));
    }
    ShowStates(h, show);
}

void Redo(AppState& app, rt::FigureWindow& canvas, const UndoStateSink& show) {
    UndoHistory& h = *app.g_undoHistory;
    if (h.position < h.count) {
        KeepShownContent(h, canvas);
        ++h.position;
        Restore(app, canvas, h.slot(h.position));
    }
    ShowStates(h, show);
}

}  // namespace ds
