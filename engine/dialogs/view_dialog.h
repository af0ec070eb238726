#pragma once
// The page manager of one view ("文档管理"): lists the view's pages, renames the selected
// page as the user types, appends a page, deletes one after asking, and makes the selected
// page the view's current page. Every change reaches the view's page list at once.

#include <QDialog>

class CViewWnd;
class QListWidget;
class QLineEdit;
class QPushButton;

class CViewDialog : public QDialog {
    Q_OBJECT
public:
    explicit CViewDialog(CViewWnd& view, QWidget* parent = nullptr);

    // Runs modally through the current prompts; 1 for 跳转, 0 for 关闭.
    int DoModal();

    QLineEdit* NameEdit() const { return nameEdit_; }
    QListWidget* PageListBox() const { return list_; }

    // The commands, as the buttons give them.
    void OnAdd();
    void OnDelete();
    // 跳转: without a selection nothing happens and the dialog stays open.
    void accept() override;

private:
    void FillList();
    void ShowSelected();
    void OnNameEdited(const QString& text);

    CViewWnd& view_;
    QLineEdit* nameEdit_;
    QListWidget* list_;
    // Set while the rename handler changes the list, whose selection signals would else
    // run the handlers again; one flag for every instance, as one of them runs at a time.
    static bool renaming_;
};

// The view's page manager, run modally.
void RunPageManager(CViewWnd& view);
