#include "engine/dialogs/view_dialog.h"

#include "engine/view/viewwnd.h"
#include "platform/gbk.h"
#include "platform/ui/dialog_units.h"
#include "platform/ui/prompts.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>

// The flag is static, so it is shared by all instances of the dialog.
bool CViewDialog::renaming_ = false;

namespace {

QPushButton* Button(QWidget* parent, const char* text, const char* name, const QRect& rect) {
    auto* b = new QPushButton(QString::fromUtf8(text), parent);
    b->setObjectName(QString::fromUtf8(name));
    b->setGeometry(rect);
    // Push buttons in a QDialog are auto-default and would take over the Enter key once focused.
    // Switching that off leaves Enter to the one button made default below.
    b->setAutoDefault(false);
    return b;
}

}  // namespace

CViewDialog::CViewDialog(CViewWnd& view, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      view_(view) {
    setObjectName(QStringLiteral("quadrel_IDD_VIEW_DLG"));
    setWindowTitle(QString::fromUtf8("文档管理"));
    setFont(plat::DialogFont());
    const plat::DialogUnits du = plat::DialogUnits::Standard();
    setFixedSize(du.Size(249, 154));

    auto* label = new QLabel(QString::fromUtf8("文档名称："), this);
    label->setGeometry(du.Rect(7, 9, 44, 10));
    nameEdit_ = new QLineEdit(this);
    nameEdit_->setObjectName(QStringLiteral("edit141"));
    nameEdit_->setGeometry(du.Rect(52, 7, 130, 13));
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("list1000"));
    list_->setGeometry(du.Rect(7, 25, 175, 122));
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    QPushButton* add = Button(this, "添加(&A)", "button3", du.Rect(190, 25, 50, 14));
    QPushButton* del = Button(this, "删除(&D)", "button4", du.Rect(190, 44, 50, 14));
    QPushButton* go = Button(this, "跳转(&G)", "button1", du.Rect(190, 114, 50, 14));
    QPushButton* close = Button(this, "关闭(&C)", "button2", du.Rect(190, 133, 50, 14));
    go->setDefault(true);
    connect(add, &QPushButton::clicked, this, &CViewDialog::OnAdd);
    connect(del, &QPushButton::clicked, this, &CViewDialog::OnDelete);
    connect(go, &QPushButton::clicked, this, &CViewDialog::accept);
    connect(close, &QPushButton::clicked, this, &CViewDialog::reject);
    connect(list_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) { accept(); });
    // While rows are being rebuilt, the current row passes through values the user did not choose,
    // so those changes must not reach the name field.
    connect(list_, &QListWidget::currentRowChanged, this, [this](int) {
        if (!renaming_) ShowSelected();
    });
    connect(nameEdit_, &QLineEdit::textChanged, this, &CViewDialog::OnNameEdited);

    FillList();
}

int CViewDialog::DoModal() { return plat::CurrentPrompts().RunDialog(*this); }

void CViewDialog::FillList() {
    // The row is read before clear(), which resets it to -1.
    int index = list_->currentRow();
    renaming_ = true;
    list_->clear();
    const CViewPageList& pages = view_.PageList();
    for (int i = 0; i < pages.Count(); ++i)
        list_->addItem(plat::GbkToQString(pages.PageAt(i)->pageName));
    if (index < 0) index = 0;
    // The first fill starts from -1 and so selects row 0. With no pages the count is 0 and the
    // index becomes -1 again, meaning no selection.
    if (index >= list_->count()) index = list_->count() - 1;
    list_->setCurrentRow(index);
    renaming_ = false;
    ShowSelected();
}

void CViewDialog::ShowSelected() {
    const int index = list_->currentRow();
    // Without a current row the name field keeps its text, and typing there changes nothing
    // because OnNameEdited finds no page.
    if (index < 0) return;
    // Setting the text renames the page to the name it already has.
    nameEdit_->setText(list_->item(index)->text());
    nameEdit_->selectAll();
    nameEdit_->setFocus();
}

void CViewDialog::OnNameEdited(const QString& text) {
    if (renaming_) return;
    renaming_ = true;
    const int index = list_->currentRow();
    CViewPage* page = index >= 0 ? view_.PageList().PageAt(index) : nullptr;
    // The list shows the stored name: the edit showing it again keeps the stored bytes, also
    // those that do not decode and so would not convert back.
    const QString shown = page ? list_->item(index)->text() : QString();
    if (page && text != shown) {
        qsizetype unmappable = -1;
        if (const std::optional<std::string> gbk = plat::QStringToGbk(text, &unmappable)) {
            page->pageName = *gbk;
            delete list_->takeItem(index);
            list_->insertItem(index, text);
            list_->setCurrentRow(index);
        } else {
            // A name the document cannot hold is refused; the page keeps its name, and the
            // caret goes back to where the refused text began.
            nameEdit_->setText(shown);
            nameEdit_->setCursorPosition(static_cast<int>(std::clamp<qsizetype>(unmappable, 0, shown.size())));
            plat::ShowInputError(QString::fromUtf8("文档名称中含有不能保存的字符!"), this);
        }
    }
    renaming_ = false;
}

void CViewDialog::OnAdd() {
    CViewPage* page = view_.PageList().AppendPage();
    if (!page) return;
    renaming_ = true;
    list_->addItem(plat::GbkToQString(page->pageName));
    // The new page is the last one. Selecting its row lets ShowSelected focus the field with the
    // name marked, ready to be typed over.
    list_->setCurrentRow(list_->count() - 1);
    renaming_ = false;
    ShowSelected();
}

void CViewDialog::OnDelete() {
    const int index = list_->currentRow();
    CViewPage* page = index >= 0 ? view_.PageList().PageAt(index) : nullptr;
    if (!page) return;
    plat::MessageRequest question;
    question.caption = QString::fromUtf8(plat::kCaptionQuestion);
    question.text = QString::fromUtf8("您确认要删除视图“") + plat::GbkToQString(page->pageName) + QString::fromUtf8("”吗？");
    question.icon = plat::MessageIcon::Question;
    question.buttons = plat::MessageButtons::YesNo;
    // No is the default answer, so confirming the question without choosing keeps the page.
    question.defaultButton = plat::MessageAnswer::No;
    if (plat::CurrentPrompts().Message(question, this) != plat::MessageAnswer::Yes) return;
    // The view lets go of the page's figures (selection, hover, capture, a drag and the
    // palette's preview) before the page is freed, and keeps its current-page index on the
    // page it shows.
    if (!view_.RemovePage(index)) return;
    // The row goes only after the view has removed the page, so a refusal leaves list and pages
    // matching.
    renaming_ = true;
    delete list_->takeItem(index);
    // The page after the deleted one moves up and is selected: deleting row 1 of 3 selects the
    // former row 2. Deleting the last row leaves no selection, so pressing delete again does
    // nothing until a row is picked.
    list_->setCurrentRow(index < list_->count() ? index : -1);
    if (index >= list_->count()) list_->clearSelection();
    renaming_ = false;
    ShowSelected();
}

// The jump button and a double click on a row both end here. Without a page to go to, the dialog
// stays open.
void CViewDialog::accept() {
    const int index = list_->currentRow();
    if (index < 0 || !view_.PageList().PageAt(index)) return;
    // Going to the page forgets what pointed into the page left, the palette's preview too.
    // Through no page, so that going to the page already shown forgets them as well.
    view_.SelectPage(-1);
    view_.SelectPage(index);
    QDialog::accept();
}

void RunPageManager(CViewWnd& view) {
    CViewDialog dialog(view, &view);
    // The result is not needed, since accept() has already switched the page by the time the
    // dialog returns.
    dialog.DoModal();
}
