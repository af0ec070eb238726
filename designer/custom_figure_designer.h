#pragma once
// The main window's way into the custom figure designer: its menu item 自定义图形 opens the
// designer modally over the application's designer state, the catalogue's 自定义 drawing data
// and the program directory, where the figure store lives.

namespace ds {

class MainWindow;

// Runs the designer once, modally, over the window's globals; the main window's
// customFigureDesigner hook, filled when the window is built.
void OpenCustomFigureDesigner(MainWindow& window);

}  // namespace ds
