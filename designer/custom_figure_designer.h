#pragma once
// The main window's way into the custom figure designer: its menu item 自定义图形 opens the
// designer modally over the application's designer state, the catalogue's 自定义 drawing data
// and the program directory, where the figure store lives.

namespace ds {

class MainWindow;

// Fills the main window's customFigureDesigner hook; the program does it at start-up.
void InstallCustomFigureDesigner(MainWindow& window);

// Runs the designer once, modally, over the window's globals.
void OpenCustomFigureDesigner(MainWindow& window);

}  // namespace ds
