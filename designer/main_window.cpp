/*
 * Builds the main window of the figure editor and runs the program around it. Two canvases, a
 * document and a preview, are created as runtime units under fixed keys, and the window drives
 * them through document_ and preview_. Menus, toolbars, the catalogue tree and canvas events end
 * in a few command methods, which fetch the figures they need at that moment and act on them.
 * State that outlasts a command, such as the preview figure, the fetched drawing data and the undo
 * history, lives in AppState. The units must exist before the toolbars and the start-up content,
 * and the window must go before the globals and the runtime.
 */
#include "designer/main_window.h"

#include "designer/custom_figure_designer.h"
#include "designer/print_canvas.h"
#include "designer/settings_dialog.h"
#include "designer/settings_file.h"
#include "designer/toolbar_icons.h"
#include "platform/gbk.h"
#include "platform/safe_file.h"
#include "platform/ui/prompts.h"
#include "platform/ui/qt_translations.h"
#include "runtime/window_design.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>

#ifndef OSTRAND_SITE_URL
// A build may define its own address for either macro; these are the defaults.
#define OSTRAND_SITE_URL "https://ostrand.example/"
#endif
#ifndef OSTRAND_SHOP_URL
#define OSTRAND_SHOP_URL "https://shop.ostrand.example/"
#endif

namespace ds {

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// A name's position is its figure kind: 矩形 is the fourth name, so choosing it passes 3. Inserting
// or moving a name shifts the kind of those after it, and with them the starts in kGroups.
constexpr char kNames[] =
    "自定义,简单文本框,曲线,矩形,平形四边形,梯形,菱形,圆角矩形,八边形,等腰三角形,右三角,椭圆,六边形,十字形,"
    "正五边形,圆柱形,圆锥形,立方体,棱台,折角形,笑脸,同心圆,禁止符,闪电形,缺角矩形,弧,饼,弦,尺寸线,过程,可选过程,"
    "决策,数据,预定义过程,内部存贮,文档,多文档,终止,准备,人工输入,人工操作,联系,离页连接符,卡片,资料带,汇总连接,"
    "或者,对照,排序,摘录,合并,库存数据,延期,顺序访问存贮器,磁盘,直接访问存贮器,显示,矩形标注,圆角矩形标注,爆炸形1,"
    "爆炸形2,十字星,五角星,八角星,左箭头,右箭头,上箭头,下箭头,左右箭头,上下箭头,十字箭头,丁字箭头,圆角右箭头,"
    "直角上箭头,虚尾箭头,燕尾箭头,五边形箭头,燕尾,斜线,横线,竖线,左箭头横线,右箭头横线,双向箭头横线,上箭头竖线,"
    "下箭头竖线,双向箭头竖线,左上直角线,左下直角线,右上直角线,右下直角线,左上箭头直角线,左下箭头直角线,"
    "右上箭头直角线,右下箭头直角线,左上箭头横环线,左下箭头横环线,右上箭头横环线,右下箭头横环线,左上箭头竖环线,"
    "左下箭头竖环线,右上箭头竖环线,右下箭头竖环线,左上箭头横折线,左下箭头横折线,右上箭头横折线,右下箭头横折线,"
    "左上箭头竖折线,左下箭头竖折线,右上箭头竖折线,右下箭头竖折线";

// Has to equal the number of names in kNames, which run from 0 to 110.
constexpr int kCatalogueEntries = 111;

// A group holds the entries from its first up to the one before the next group's first.
struct Group {
    int first;
    const char* name;
};
// The starts must ascend, and the first must be 0 so that no entry comes before a group. 流程图, for
// example, holds entries 29 to 56, and 线 runs from 78 to the end.
constexpr Group kGroups[] = {{0, "基本图形"}, {29, "流程图"}, {57, "标注"},
                             {59, "星"},      {64, "箭头"},   {78, "线"}};

struct ToolItem {
    const char* caption;  // none: a separator
    int image;
};
// The position in this table is the item number a click reports, separators included. The caption
// is what OnStandardToolbarClick compares, so a caption changed here must be changed there too.
constexpr ToolItem kStandardItems[] = {
    {nullptr, 0},   {"新建", 24}, {"打开", 2},    {"保存", 22}, {"复制", 6},  {"粘贴", 7},  {"剪切", 5},
    {"删除", 16},   {nullptr, 0}, {"恢复", 26},   {"重复", 27}, {nullptr, 0}, {"锁定", 37}, {"解锁", 38},
    {nullptr, 0},   {"组合", 34}, {"分解", 35},   {"字体", 36}, {"刷新", 20}, {nullptr, 0}, {"打印", 8},
};
// The picture for align item i is at i - 1, because item 0 is a separator. Item 5, for example,
// takes the value 11 and so asks for icon 1011.
constexpr int kAlignImages[] = {1, 2, 3, 4, 11, 12, 13, 5, 6};

// The first four bytes of every document stream.
constexpr std::uint8_t kDocumentMagic[] = {0xAE, 0xBA, 0xC2, 0x0B};

// Empty content counts as a document, so a file of length 0 can be opened. One to three bytes are
// refused, and the size test also keeps the comparison inside the buffer.
bool LooksLikeDocument(const plat::Bytes& bytes) {
    return bytes.empty() ||
           (bytes.size() >= 4 && std::equal(std::begin(kDocumentMagic), std::end(kDocumentMagic), bytes.begin()));
}

// Positions of 恢复 and 重复 in kStandardItems, counting the separators at 0 and 8. They must move
// with the table, or ShowUndoStates would enable and disable other items.
constexpr int kUndoItem = 9;
constexpr int kRedoItem = 10;

}  // namespace

const char* CatalogueNames() { return kNames; }

QString SiteAddress() { return U(OSTRAND_SITE_URL); }
QString ShopAddress() { return U(OSTRAND_SHOP_URL); }

// ---------------------------------------------------------------------------------------------
// SplitterBar

SplitterBar::SplitterBar(QWidget* parent) : QWidget(parent) { setCursor(Qt::SplitHCursor); }

// Remembers where inside the bar the button went down, so that the bar does not jump to put its
// left edge under the pointer.
void SplitterBar::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton)
        grab_ = e->position().toPoint().x();
}

void SplitterBar::mouseMoveEvent(QMouseEvent* e) {
    // A negative grab_ means that no drag is under way; releasing a button sets it back to that.
    if (grab_ < 0 || !parentWidget())
        return;
    // The position is taken in the parent's coordinates because the bar itself moves during the
    // drag. Grabbed at 3 and with the pointer at 203 in the parent, the new left edge is 200.
    const int x = mapToParent(e->position().toPoint()).x() - grab_;
    // The bar stays where both sides keep some room.
    const int lo = 40;
    const int hi = parentWidget()->width() - 60;
    // std::clamp needs its lower bound not to exceed the upper one. A parent 560 wide allows 40 to
    // 500; at a width of 100 or less nothing is emitted and the bar stays put.
    if (hi > lo)
        emit moved(std::clamp(x, lo, hi));
}

void SplitterBar::mouseReleaseEvent(QMouseEvent*) { grab_ = -1; }

void SplitterBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    p.setPen(palette().mid().color());
    const int cx = width() / 2;
    // Draws six dots as a grip, from 10 above the middle to 10 below it in steps of 4.
    for (int y = height() / 2 - 10; y <= height() / 2 + 10; y += 4)
        p.drawPoint(cx, y);
}

// ---------------------------------------------------------------------------------------------
// MainWindow: building

MainWindow::MainWindow(AppState& app, const QString& programDir, QWidget* parent)
    : QMainWindow(parent),
      app_(app),
      programDir_(programDir),
      document_(app.runtime, app.library, kDocumentKey),
      preview_(app.runtime, app.library, kPreviewKey) {
    setWindowTitle(U(kMainWindowCaption));
    BuildMenus();
    // Must come before BuildToolbars, which uses the form_ made here as the parent of both bars.
    // The menus can be built earlier because their handlers look the bars up only when they run.
    BuildUnits();
    BuildToolbars();
    resize(598, 538);
    // These hooks are plain members that can be replaced after construction; the menu and toolbar
    // handlers call whatever they hold at that time.
    settingsDialog = [](MainWindow& w) { OpenSettingsDialog(w.documentCanvas(), w.programDir()); };
    printCanvas = [](MainWindow& w) { PrintCanvas(w.documentCanvas(), &w); };
    customFigureDesigner = OpenCustomFigureDesigner;
    // Comes last because it fills the tree, writes to both canvases and hands out an undo sink
    // that touches the toolbar items and the hidden menu's actions.
    OnMainWindowCreated();
}

// The runtime outlives the window, and the handlers registered in BuildUnits capture this, so they
// are cleared before the units go. The units are destroyed here while the tab widgets that parent
// them still exist; Qt deletes the child widgets only after this body.
MainWindow::~MainWindow() {
    rt::Runtime& rt = app_.runtime;
    for (int e = 0; e <= static_cast<int>(CanvasEvent::FigureLeftRelease); ++e)
        rt.clearHandler(kDocumentKey, e);
    rt.clearHandler(kDocumentKey, rt::kEventKeyDown);
    rt.clearHandler(kPreviewKey, rt::kEventDoubleClick);
    rt.destroyUnit(kDocumentKey);
    rt.destroyUnit(kPreviewKey);
}

void MainWindow::BuildMenus() {
    QMenuBar* bar = menuBar();
    // Connects a menu entry to a handler of its own, with this as the context, so the connection
    // ends with the window.
    auto item = [this](QMenu* menu, const char* caption, auto handler) {
        QAction* a = menu->addAction(U(caption));
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    // Caption and command are separate because they can differ: 左对齐 in the menu runs 左边对齐. The
    // command must be spelled as in RunEditCommand's table, otherwise the entry does nothing.
    auto edit = [this](QMenu* menu, const char* caption, const char* command) {
        QAction* a = menu->addAction(U(caption));
        const QString name = U(command);
        connect(a, &QAction::triggered, this, [this, name] { RunEditCommand(name); });
    };

    QMenu* file = bar->addMenu(U("&F.文件"));
    item(file, "&N.新建", [this] { RunFileCommand(FILE_NEW); });
    item(file, "&O.打开", [this] { RunFileCommand(FILE_OPEN); });
    item(file, "&S.保存", [this] { RunFileCommand(FILE_SAVE); });

    QMenu* editMenu = bar->addMenu(U("&E.编辑"));
    QMenu* layer = editMenu->addMenu(U("调整层次"));
    edit(layer, "底层", "底层");
    edit(layer, "顶层", "顶层");
    QMenu* flip = editMenu->addMenu(U("翻转"));
    edit(flip, "水平", "水平翻转");
    edit(flip, "垂直", "垂直翻转");
    QMenu* arrange = editMenu->addMenu(U("排列"));
    edit(arrange, "顶边对齐", "顶边对齐");
    edit(arrange, "底边对齐", "底边对齐");
    edit(arrange, "左对齐", "左边对齐");
    edit(arrange, "右对齐", "右边对齐");
    edit(arrange, "等宽", "等宽");
    edit(arrange, "等高", "等高");
    QMenu* drawing = editMenu->addMenu(U("绘图"));
    item(drawing, "取绘图数据", [this] { OnFetchDrawingData(); });
    item(drawing, "置自定义图形", [this] { OnSetCustomFigure(); });

    QMenu* view = bar->addMenu(U("&V.查看"));
    QMenu* toolbars = view->addMenu(U("工具条"));
    standardToggle_ = toolbars->addAction(U("标准工具条"));
    standardToggle_->setCheckable(true);
    standardToggle_->setChecked(true);
    // A checkable action flips its state before triggered is sent, so isChecked() is already the
    // new state. triggered is not sent by setChecked, so changing the check from code would leave
    // the bar as it was.
    connect(standardToggle_, &QAction::triggered, this, [this] { standardBar_->setVisible(standardToggle_->isChecked()); });
    alignToggle_ = toolbars->addAction(U("对齐工具条"));
    alignToggle_->setCheckable(true);
    alignToggle_->setChecked(true);
    connect(alignToggle_, &QAction::triggered, this, [this] { alignBar_->setVisible(alignToggle_->isChecked()); });

    QMenu* config = bar->addMenu(U("&I.配置"));
    item(config, "图形配置", [this] { OnSettingsMenu(); });

    // The hidden menu only carries the undo and redo states alongside the toolbar.
    anchorMenu_ = bar->addMenu(U("锚点"));
    anchorUndo_ = anchorMenu_->addAction(U("恢复"));
    anchorMenu_->addAction(U("禁止"));
    anchorRedo_ = anchorMenu_->addAction(U("重复"));
    anchorMenu_->menuAction()->setVisible(false);

    QMenu* custom = bar->addMenu(U("&T.自定义图形"));
    item(custom, "自定义图形", [this] { OnDesignerMenu(); });

    QMenu* help = bar->addMenu(U("&H.帮助"));
    help->addAction(U("帮助"));
}

void MainWindow::BuildToolbars() {
    standardBar_ = new QToolBar(form_);
    standardBar_->setMovable(false);
    standardBar_->setIconSize(QSize(20, 20));
    standardBar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // Captions of two characters under 20-pixel pictures: tight buttons keep all 17 of
    // them within the window's design width.
    standardBar_->setStyleSheet(QStringLiteral("QToolButton { padding: 0px; margin: 0px; }"));
    QFont captions = standardBar_->font();
    captions.setPixelSize(12);
    standardBar_->setFont(captions);
    // Walks the table in order and captures the index by value, so each button reports its own
    // position to OnStandardToolbarClick.
    for (int i = 0; i < static_cast<int>(std::size(kStandardItems)); ++i) {
        const ToolItem& t = kStandardItems[i];
        QAction* a = t.caption ? standardBar_->addAction(ToolbarIcon(t.image), U(t.caption))
                               : standardBar_->addSeparator();
        if (t.caption) {
            connect(a, &QAction::triggered, this, [this, i] { OnStandardToolbarClick(i); });
            if (QWidget* button = standardBar_->widgetForAction(a))
                button->setFixedWidth(31);
        }
        // Separators are stored too; skipping them would put the vector out of step with the item
        // numbers.
        standardItems_.push_back(a);
    }
    // The toolbar with its captions fills the band above the align toolbar.
    standardBar_->setGeometry(0, 0, 556, 49);

    alignBar_ = new QToolBar(form_);
    alignBar_->setMovable(false);
    alignBar_->setIconSize(QSize(20, 20));
    alignBar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // The separator takes place 0, which makes the buttons 1 to 9, the numbers OnAlignToolbarClick
    // switches on.
    alignItems_.push_back(alignBar_->addSeparator());
    for (int i = 1; i <= 9; ++i) {
        QAction* a = alignBar_->addAction(ToolbarIcon(1000 + kAlignImages[i - 1]), QString());
        connect(a, &QAction::triggered, this, [this, i] { OnAlignToolbarClick(i); });
        alignItems_.push_back(a);
    }
    // Starts at 49, right under the standard toolbar, and ends at 77, just above the tabs at 80.
    alignBar_->setGeometry(0, 49, 556, 28);
}

void MainWindow::BuildUnits() {
    form_ = new QWidget(this);
    setCentralWidget(form_);
    // The form's size is watched and not the window's, because the menu bar and status bar take
    // their share of the window first.
    form_->installEventFilter(this);

    tabs1_ = new QTabWidget(form_);
    tabs1_->addTab(new QWidget, U("图形"));
    tabs1_->setGeometry(8, 80, 168, 336);
    // The tree is a child of the tab widget itself and not of its empty page, so it has to be
    // raised to lie above that page. The canvases below are placed in the same way.
    tree_ = new QTreeWidget(tabs1_);
    tree_->setHeaderHidden(true);
    tree_->setColumnCount(1);
    tree_->setGeometry(8, 32, 152, 185);
    tree_->raise();
    // Moving the selection only changes the preview; activating an item, the connection below, is
    // what adds a figure to the document.
    connect(tree_, &QTreeWidget::currentItemChanged, this, [this] { OnCatalogueSelected(); });
    connect(tree_, &QTreeWidget::itemActivated, this, [this] { OnCatalogueActivated(); });

    rt::Runtime& rt = app_.runtime;
    // The preview is for looking at: neither text editing nor the popup menu is allowed on it.
    rt::CanvasDesign previewDesign;
    previewDesign.backColor = 0xFFFFFF;
    previewDesign.border = 5;
    previewDesign.allowTextEdit = false;
    previewDesign.allowPopupMenu = false;
    rt::UnitPlacement placement;
    placement.parent = tabs1_;
    placement.rect = QRect(8, 218, 152, 113);
    // preview_ was made with the same key in the constructor, and this creates the unit behind
    // that key. When no widget comes back, only the raising is skipped.
    if (QWidget* w = rt.createUnit(app_.library, kPreviewKey, placement, rt::CanvasStoredBlock(previewDesign)))
        w->raise();

    splitter_ = new SplitterBar(form_);
    splitter_->setGeometry(175, 80, 8, 336);
    connect(splitter_, &SplitterBar::moved, this, [this](int x) { OnSplitterMoved(x); });

    tabs2_ = new QTabWidget(form_);
    tabs2_->setTabPosition(QTabWidget::South);
    tabs2_->addTab(new QWidget, U("文档1"));
    tabs2_->setGeometry(184, 80, 376, 336);
    rt::CanvasDesign documentDesign;
    documentDesign.backColor = 0xFFFFFF;
    // The placement is reused from the preview, so both its parent and its rectangle must be
    // replaced before the second unit is created.
    placement.parent = tabs2_;
    placement.rect = QRect(8, 8, 352, 296);
    if (QWidget* w = rt.createUnit(app_.library, kDocumentKey, placement, rt::CanvasStoredBlock(documentDesign)))
        w->raise();

    status_ = new QLabel;
    statusBar()->addWidget(status_, 1);

    using E = CanvasEvent;
    // These handlers hold this, which is why the destructor clears them. The figure events pass
    // the figure's index as their first argument; the key event passes the key and then the state.
    rt.on(kDocumentKey, static_cast<int>(E::FigureMouseMove), [this](const rt::Event& e) { OnCanvasFigureMoved(e.args[0]); });
    rt.on(kDocumentKey, static_cast<int>(E::FigureMouseEnter), [this](const rt::Event& e) { OnCanvasFigureEntered(e.args[0]); });
    rt.on(kDocumentKey, static_cast<int>(E::FigureMouseLeave), [this](const rt::Event& e) { OnCanvasFigureLeft(e.args[0]); });
    rt.on(kDocumentKey, static_cast<int>(E::FigureLeftClick), [this](const rt::Event& e) { OnCanvasFigureClicked(e.args[0]); });
    rt.on(kDocumentKey, rt::kEventKeyDown, [this](const rt::Event& e) { OnCanvasKeyDown(e.args[0], e.args[1]); });
    rt.on(kPreviewKey, rt::kEventDoubleClick, [this](const rt::Event&) { OnPreviewDoubleClick(); });
}

// ---------------------------------------------------------------------------------------------
// Start-up

void MainWindow::OnMainWindowCreated() {
    ApplySettingsFile(document_, programDir_);

    // The catalogue: six groups, each entry carrying its figure kind.
    const QStringList names = U(kNames).split(QLatin1Char(','));
    // Groups open as n reaches their start. At n = 29 the second group's start matches, so 流程图 is
    // added and 过程 becomes its first child.
    QTreeWidgetItem* group = nullptr;
    std::size_t nextGroup = 0;
    for (int n = 0; n < kCatalogueEntries; ++n) {
        if (nextGroup < std::size(kGroups) && kGroups[nextGroup].first == n) {
            group = new QTreeWidgetItem(tree_, QStringList{U(kGroups[nextGroup].name)});
            group->setIcon(0, CatalogueGroupIcon());
            ++nextGroup;
        }
        auto* entry = new QTreeWidgetItem(group, QStringList{n < names.size() ? names[n] : QString()});
        // The kind travels with the item. Group items get no such value, and CurrentKind tells the
        // two apart by that.
        entry->setData(0, Qt::UserRole, n);
    }

    // The preview's one figure lives on the page the preview shows.
    preview_.InsertPage(plat::Gbk("图形预览"), 0);
    const std::int32_t index = preview_.AddFigure(0);
    rt::FigureInterface fresh = preview_.GetFigureInterface(index);
    // This one preview figure is kept and changed in place by OnCatalogueSelected; later
    // selections add no further figures to the preview.
    app_.g_previewFigure = std::move(fresh);

    // Must be set before the first 自定义 is chosen, since selecting or activating that entry reads
    // it.
    app_.g_customDrawingData = DefaultCustomDrawingData();

    // The history starts from the document the user sees, the example when there is one, so
    // that undoing the first change never throws the example away.
    plat::Bytes example;
    QFile file(QDir(programDir_).filePath(U(kExampleDocument)));
    // A missing or unreadable example is no error: example stays empty and the canvas is given
    // empty content.
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray data = file.readAll();
        example.assign(data.begin(), data.end());
    }
    document_.SetDocumentContent(example);
    // The start document is read back from the canvas and not taken from the file's bytes, so it
    // is what the canvas itself gives for the content it holds.
    app_.g_startDocument = document_.DocumentContent().value_or(plat::Bytes{});
    ResetUndoHistory(app_, undoSink());
}

// ---------------------------------------------------------------------------------------------
// Catalogue, preview and canvas events

rt::FigureInterface MainWindow::GetCanvasFigures(rt::FigureWindow& canvas, int mode) {
    // Mode 1 takes the selection and any other value takes all figures. The indices are read at
    // the time of the call, so a command fetches its set anew and does not keep one from before.
    const std::vector<std::int32_t> indices = mode == 1 ? canvas.GetSelectedIndices() : canvas.GetAllIndices();
    return canvas.GetFigureInterface(std::span<const std::int32_t>(indices));
}

namespace {

// The figure kind of the current catalogue item; none for a group item or no item.
std::optional<int> CurrentKind(QTreeWidget* tree) {
    const QTreeWidgetItem* item = tree->currentItem();
    if (!item)
        return std::nullopt;
    const QVariant v = item->data(0, Qt::UserRole);
    // Without this test a group item's missing value would convert to 0 and pass for 自定义.
    if (!v.isValid())
        return std::nullopt;
    return v.toInt();
}

}  // namespace

void MainWindow::OnCatalogueSelected() {
    const std::optional<int> k = CurrentKind(tree_);
    // A group item leaves the preview as it is. The second test covers the time before
    // OnMainWindowCreated has made the preview figure.
    if (!k || !app_.g_previewFigure)
        return;
    rt::FigureInterface& preview = *app_.g_previewFigure;
    // Kind 0 has no shape of its own to switch to; its look comes from the drawing data held in
    // the globals.
    if (*k == 0)
        preview.SetCustomFigure(app_.g_customDrawingData);
    else
        preview.SetFigureKind(*k);
    const int w = preview_.Standard(rt::kPropWidth);
    const int h = preview_.Standard(rt::kPropHeight);
    // The bounds follow the preview's present size. With a width of 152 and a height of 113 the
    // call gets 76, 56, 304 and 226, the halves rounded down.
    preview.SetBounds(w / 2, h / 2, 2 * w, 2 * h);
    preview.Refresh();
}

void MainWindow::OnCatalogueActivated() {
    const std::optional<int> k = CurrentKind(tree_);
    if (!k)
        return;
    std::optional<rt::FigureInterface> s;
    // A custom figure is made in two steps: an empty one of kind 0 is added, then the drawing data
    // is set through its index. Other kinds are complete once added.
    if (*k == 0) {
        const std::int32_t i = document_.AddFigure(0);
        s.emplace(document_.GetFigureInterface(i));
        s->SetCustomFigure(app_.g_customDrawingData);
        if (app_.g_previewFigure)
            app_.g_previewFigure->SetCustomFigure(app_.g_customDrawingData);
    } else {
        document_.AddFigure(*k);
        if (app_.g_previewFigure)
            app_.g_previewFigure->Refresh();
    }
    // Recorded after the figure and its drawing data are both in place, so that one 恢复 takes back
    // the whole insert.
    RecordUndo(app_, document_, undoSink());
}

// Copies the preview into the document by its drawing data. A built-in shape therefore arrives as
// a figure of kind 0 carrying that drawing, unlike activating the catalogue entry, which adds the
// kind itself.
void MainWindow::OnPreviewDoubleClick() {
    rt::FigureInterface all = GetCanvasFigures(preview_, 0);
    app_.g_workFigures = std::move(all);
    // This replaces whatever 取绘图数据 fetched before, so a following 置自定义图形 applies the preview's
    // drawing.
    app_.g_fetchedDrawingData = app_.g_workFigures->GetDrawingData();
    const std::int32_t i = document_.AddFigure(0);
    rt::FigureInterface added = document_.GetFigureInterface(i);
    // g_workFigures first held the preview's figures; from here on it holds the new document
    // figure.
    app_.g_workFigures = std::move(added);
    app_.g_workFigures->SetCustomFigure(app_.g_fetchedDrawingData);
    RecordUndo(app_, document_, undoSink());
}

void MainWindow::OnCanvasFigureMoved(int index) { status_->setText(U("图形鼠标位置被移动索引：") + QString::number(index)); }
void MainWindow::OnCanvasFigureEntered(int index) { status_->setText(U("图形鼠标进入索引：") + QString::number(index)); }
void MainWindow::OnCanvasFigureLeft(int index) { status_->setText(U("图形鼠标离开索引：") + QString::number(index)); }
void MainWindow::OnCanvasFigureClicked(int index) { status_->setText(U("图形鼠标左键被单击索引：") + QString::number(index)); }

QString MainWindow::statusText() const { return status_->text(); }

void MainWindow::OnCanvasKeyDown(int key, int state) {
    // Windows virtual-key codes of the arrow keys and Delete.
    constexpr int kLeft = 0x25, kUp = 0x26, kRight = 0x27, kDown = 0x28, kDelete = 0x2E;
    rt::FigureInterface s = GetCanvasFigures(document_, 1);
    // In state 1 the arrows turn the selection and do not move it: left and up add 100 to the
    // angle, right and down subtract 100. Delete does nothing in this state.
    if (state == 1) {
        std::int32_t a = 0;
        s.GetRotation(&a);
        if (key == kLeft || key == kUp)
            s.SetRotation(a + 100);
        else if (key == kRight || key == kDown)
            s.SetRotation(a - 100);
        document_.Redraw();
    } else {
        switch (key) {
        // The nudge codes are 1 up, 2 down, 3 left and 4 right.
        case kLeft: s.Nudge(3); break;
        case kUp: s.Nudge(1); break;
        case kRight: s.Nudge(4); break;
        case kDown: s.Nudge(2); break;
        case kDelete: s.Delete(); break;
        default: break;
        }
    }
}

bool MainWindow::OnCanvasRightButton() { return false; }

// Each step reads sizes set by the ones before, so the order matters. With x = 300, a bar 8 wide
// and a form 700 wide, the left tabs become 290 wide, the tree 275, the right tabs start at 308
// and are 377 wide, and the document gets 361.
void MainWindow::OnSplitterMoved(int x) {
    tabs1_->resize(x - 10, tabs1_->height());
    tree_->resize(tabs1_->width() - 15, tree_->height());
    preview_.SetStandard(rt::kPropWidth, tree_->width());
    splitter_->move(x, splitter_->y());
    tabs2_->move(x + splitter_->width(), tabs2_->y());
    tabs2_->resize(form_->width() - tabs1_->width() - splitter_->width() - 25, tabs2_->height());
    document_.SetStandard(rt::kPropWidth, tabs2_->width() - 16);
}

void MainWindow::OnMainWindowResized() {
    const int h = form_->height();
    const int w = form_->width();
    standardBar_->resize(std::max(w, 0), standardBar_->height());
    alignBar_->resize(std::max(w, 0), alignBar_->height());
    // Only the height changes here: the left side keeps the width the user gave it, and the right
    // side takes up the difference. The tree, the splitter and the right tabs below all take their
    // height from this one.
    tabs1_->resize(tabs1_->width(), h - 100);
    tree_->resize(tree_->width(), tabs1_->height() - 157);
    preview_.SetStandard(rt::kPropWidth, tree_->width());
    // The preview follows the tree's lower edge with a gap of 6. For a form 438 high the tabs are
    // 338 high and the tree 181; from its top at 32 that puts the preview at 219.
    preview_.SetStandard(rt::kPropTop, tree_->y() + tree_->height() + 6);
    // The 10 added here mirrors the 10 taken off in OnSplitterMoved, so resizing the window does
    // not shift the bar.
    splitter_->setGeometry(tabs1_->width() + 10, splitter_->y(), splitter_->width(), tabs1_->height());
    tabs2_->setGeometry(splitter_->x() + splitter_->width(), tabs2_->y(),
                        w - tabs1_->width() - splitter_->width() - 25, tabs1_->height());
    document_.SetStandard(rt::kPropHeight, tabs2_->height() - 32);
    document_.SetStandard(rt::kPropWidth, tabs2_->width() - 16);
}

bool MainWindow::OnMainWindowMayClose() {
    plat::MessageRequest box;
    box.caption = U("访问官网");
    box.text = U("想下载更多Ostrand的软件吗？\n"
                 "选“是”访问Ostrand官方网站，选“否”访问Ostrand网上商店，选“取消”直接退出。");
    box.icon = plat::MessageIcon::Information;
    box.buttons = plat::MessageButtons::YesNoCancel;
    const plat::MessageAnswer answer = plat::CurrentPrompts().Message(box, this);
    QString address;
    // Any answer other than Yes or No leaves the address empty, which then fails the https test,
    // and no page is opened.
    if (answer == plat::MessageAnswer::Yes)
        address = SiteAddress();
    else if (answer == plat::MessageAnswer::No)
        address = ShopAddress();
    // Only secure addresses leave the program, whatever the build put in.
    if (address.startsWith(QLatin1String("https://")))
        plat::CurrentPrompts().OpenUrl(address);
    return true;
}

void MainWindow::closeEvent(QCloseEvent* e) {
    // The answer decides only which page is opened; the window closes whatever it was.
    OnMainWindowMayClose();
    e->accept();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* e) {
    // The filter is installed in BuildUnits, before the toolbars exist. The test of standardBar_
    // skips resizes until then, since OnMainWindowResized uses both bars.
    if (watched == form_ && e->type() == QEvent::Resize && standardBar_)
        OnMainWindowResized();
    return QMainWindow::eventFilter(watched, e);
}

// ---------------------------------------------------------------------------------------------
// Commands

UndoStateSink MainWindow::undoSink() {
    // The sink captures this, so it must not be called once the window is gone.
    return [this](bool u, bool r) { ShowUndoStates(u, r); };
}

void MainWindow::ShowUndoStates(bool undoEnabled, bool redoEnabled) {
    // The toolbar buttons and the hidden menu's actions are set together so that the two never
    // disagree.
    standardItem(kUndoItem)->setEnabled(undoEnabled);
    standardItem(kRedoItem)->setEnabled(redoEnabled);
    anchorUndo_->setEnabled(undoEnabled);
    anchorRedo_->setEnabled(redoEnabled);
}

// The edit menu and the align toolbar both end here. The name picks a member function and the code
// passed to it: 等宽 calls Arrange(5) on the selection.
void MainWindow::RunEditCommand(const QString& name) {
    rt::FigureInterface s = GetCanvasFigures(document_, 1);
    struct Row {
        const char* name;
        void (rt::FigureInterface::*command)(std::int32_t);
        int how;
    };
    static constexpr Row kRows[] = {
        {"顶层", &rt::FigureInterface::AdjustLayer, 1},    {"底层", &rt::FigureInterface::AdjustLayer, 2},
        {"垂直翻转", &rt::FigureInterface::Flip, 2},       {"水平翻转", &rt::FigureInterface::Flip, 1},
        {"等高", &rt::FigureInterface::Arrange, 6},        {"等宽", &rt::FigureInterface::Arrange, 5},
        {"左边对齐", &rt::FigureInterface::Arrange, 3},    {"右边对齐", &rt::FigureInterface::Arrange, 4},
        {"顶边对齐", &rt::FigureInterface::Arrange, 1},    {"底边对齐", &rt::FigureInterface::Arrange, 2},
    };
    // A name that is not in the table falls through without any effect or message.
    for (const Row& row : kRows) {
        if (name == U(row.name)) {
            (s.*row.command)(row.how);
            break;
        }
    }
}

void MainWindow::OnAlignToolbarClick(int item) {
    switch (item) {
    case 1: RunEditCommand(U("左边对齐")); break;
    case 2: RunEditCommand(U("右边对齐")); break;
    case 3: RunEditCommand(U("顶边对齐")); break;
    case 4: RunEditCommand(U("底边对齐")); break;
    case 5: RunEditCommand(U("等宽")); break;
    case 6: RunEditCommand(U("等高")); break;
    // Same size is made of two commands, width and then height, and each fetches the selection for
    // itself.
    case 7:
        RunEditCommand(U("等宽"));
        RunEditCommand(U("等高"));
        break;
    case 8: RunEditCommand(U("垂直翻转")); break;
    case 9: RunEditCommand(U("水平翻转")); break;
    default: break;
    }
}

void MainWindow::OnStandardToolbarClick(int item) {
    rt::FigureInterface s = GetCanvasFigures(document_, 1);
    // An item number outside the list gives an empty caption, which matches no command, so such a
    // click merely redraws.
    const QString caption =
        item >= 0 && item < static_cast<int>(standardItems_.size()) ? standardItem(item)->text() : QString();
    // Dispatch goes by caption and not by number, so buttons can be reordered in kStandardItems
    // without touching this chain. 恢复 and 重复 work on the whole document; the clipboard, lock and
    // group commands work on the selection taken above.
    if (caption == U("打开"))
        RunFileCommand(FILE_OPEN);
    else if (caption == U("保存"))
        RunFileCommand(FILE_SAVE);
    else if (caption == U("新建"))
        RunFileCommand(FILE_NEW);
    else if (caption == U("复制"))
        s.Copy();
    else if (caption == U("粘贴"))
        s.Paste();
    else if (caption == U("剪切"))
        s.Cut();
    else if (caption == U("删除"))
        s.Delete();
    else if (caption == U("恢复"))
        Undo(app_, document_, undoSink());
    else if (caption == U("重复"))
        Redo(app_, document_, undoSink());
    else if (caption == U("锁定"))
        s.Lock();
    else if (caption == U("解锁"))
        s.Unlock();
    else if (caption == U("刷新"))
        s.Refresh();
    else if (caption == U("组合"))
        s.Group();
    else if (caption == U("分解"))
        s.Ungroup();
    else if (caption == U("字体"))
        FontCommand(s);
    else if (caption == U("打印") && printCanvas)
        printCanvas(*this);
    // Runs after whichever command was chosen, also when a file dialog was cancelled.
    document_.Redraw();
}

void MainWindow::FontCommand(rt::FigureInterface& s) {
    plat::FontChoice initial;
    // The dialog starts from the same font and colour each time; the selection's present font is
    // not read.
    initial.font = QFont(U("宋体"), 9);
    initial.color = 0;
    const std::optional<plat::FontChoice> chosen = plat::CurrentPrompts().ChooseFont(initial, this);
    if (!chosen)
        return;
    // With the dialog's initial 9 points unchanged, the size passed on below is 9 + 43 = 52.
    const QFont& f = chosen->font;
    // A face whose name the document cannot hold is refused; the figures keep their fonts.
    const std::optional<std::string> family = plat::QStringToGbk(f.family());
    if (!family) {
        plat::ShowInputError(U("字体名称中含有不能保存的字符!"), this);
        return;
    }
    // The engine takes the size as the font command has always passed it: the dialog's
    // point size plus 43.
    s.SetFont(*family, f.pointSize() + 43, static_cast<std::int32_t>(chosen->color), f.bold(), f.italic(),
              f.underline(), f.strikeOut());
}

void MainWindow::OnFetchDrawingData() {
    rt::FigureInterface fresh = GetCanvasFigures(document_, 1);
    app_.g_workFigures = std::move(fresh);
    // The drawing data stays in the globals until the next fetch or a double click on the preview,
    // so it can be applied several times and to other selections.
    app_.g_fetchedDrawingData = app_.g_workFigures->GetDrawingData();
}

void MainWindow::OnSetCustomFigure() {
    rt::FigureInterface fresh = GetCanvasFigures(document_, 1);
    app_.g_workFigures = std::move(fresh);
    // Gives the selected figures the drawing fetched last, the counterpart of OnFetchDrawingData.
    app_.g_workFigures->SetCustomFigure(app_.g_fetchedDrawingData);
}

// Goes through the action and not the bar, so the check mark and the visibility change together.
void MainWindow::OnToggleStandardToolbar() { standardToggle_->trigger(); }
void MainWindow::OnToggleAlignToolbar() { alignToggle_->trigger(); }

void MainWindow::OnSettingsMenu() {
    // A hook that was emptied makes the menu entry do nothing.
    if (settingsDialog)
        settingsDialog(*this);
}

void MainWindow::OnDesignerMenu() {
    if (customFigureDesigner)
        customFigureDesigner(*this);
}

// ---------------------------------------------------------------------------------------------
// Document files

void MainWindow::ShowError(const QString& text) {
    plat::MessageRequest box;
    box.caption = U(plat::kCaptionInformation);
    box.text = text;
    box.icon = plat::MessageIcon::Error;
    box.buttons = plat::MessageButtons::Ok;
    plat::CurrentPrompts().Message(box, this);
}

void MainWindow::RunFileCommand(int what) {
    switch (what) {
    case FILE_SAVE: SaveDocument(); break;
    case FILE_OPEN: OpenDocument(); break;
    case FILE_NEW: NewDocument(); break;
    default: break;
    }
}

bool MainWindow::WriteDocumentFile(const QString& path) {
    // The content is fetched before the file is touched, so a canvas that cannot give it leaves
    // the file on disk alone.
    const std::optional<plat::Bytes> content = document_.DocumentContent();
    if (!content) {
        ShowError(U("文档内容无法取得，文件没有保存。"));
        return false;
    }
    // The outcome tests false on failure and carries the reason shown below. SaveDocument takes
    // over a new name only when this method returns true.
    const plat::WriteOutcome written = plat::WriteFileSafely(path, *content);
    if (!written) {
        ShowError(U("文件保存失败：") + QDir::toNativeSeparators(path) + U("\n") + written.error +
                  U("\n原有的文件没有改动。"));
        return false;
    }
    return true;
}

void MainWindow::SaveDocument() {
    if (!fileName_.isEmpty()) {
        plat::MessageRequest box;
        box.caption = U(plat::kCaptionQuestion);
        box.text = U("原文件将被覆盖,是否继续保存");
        box.icon = plat::MessageIcon::Question;
        box.buttons = plat::MessageButtons::YesNo;
        // Yes writes to the known file and ends the command, even when the writing fails. Any
        // other answer goes on to the file dialog, so declining to overwrite becomes saving under
        // another name.
        if (plat::CurrentPrompts().Message(box, this) == plat::MessageAnswer::Yes) {
            WriteDocumentFile(fileName_);
            return;
        }
    }
    plat::FileRequest request;
    request.mode = plat::FileRequest::Save;
    request.title = U("保存");
    request.filter = U(kDocumentFilter);
    request.fileName = fileName_;
    std::optional<QString> chosen = plat::CurrentPrompts().ChooseFile(request, this);
    if (!chosen || chosen->isEmpty())
        return;
    QString name = *chosen;
    // The comparison minds case: plan becomes plan.tpg, and plan.TPG becomes plan.TPG.tpg.
    if (!name.endsWith(QLatin1String(".tpg"), Qt::CaseSensitive))
        name += QLatin1String(".tpg");
    // The name remembered is the file written, so the next 保存 offers to overwrite that one.
    if (WriteDocumentFile(name))
        fileName_ = name;
}

void MainWindow::OpenDocument() {
    plat::FileRequest request;
    request.mode = plat::FileRequest::Open;
    request.title = U("打开");
    request.filter = U(kDocumentFilter);
    request.fileName = fileName_;
    std::optional<QString> chosen = plat::CurrentPrompts().ChooseFile(request, this);
    if (!chosen || chosen->isEmpty())
        return;
    QFile in(*chosen);
    if (!in.open(QIODevice::ReadOnly)) {
        ShowError(U("文件无法读取：") + QDir::toNativeSeparators(*chosen) + U("\n") + in.errorString());
        return;
    }
    const QByteArray data = in.readAll();
    // readAll returns what it got even when reading breaks off, so the error has to be asked for
    // separately. Otherwise part of a file could be taken for the whole document.
    if (in.error() != QFileDevice::NoError) {
        ShowError(U("文件无法读取：") + QDir::toNativeSeparators(*chosen) + U("\n") + in.errorString());
        return;
    }
    const plat::Bytes bytes(data.begin(), data.end());
    // The canvas ignores what is no document; the name is not taken either, so a later
    // 保存 cannot overwrite a file that was never shown.
    if (!LooksLikeDocument(bytes)) {
        ShowError(U("这不是图形文档，没有打开：") + QDir::toNativeSeparators(*chosen));
        return;
    }
    // Opening is a step of the history like an insert: one 恢复 gives back the document
    // it replaced, edits since the last snapshot included.
    RecordUndo(app_, document_, undoSink());
    document_.SetDocumentContent(bytes);
    RecordUndo(app_, document_, undoSink());
    // Taken only after the reading and the format test have passed; the earlier returns keep the
    // previous name and the previous document.
    fileName_ = *chosen;
    if (document_.LastContentIncomplete())
        ShowError(U("文件只有一部分能读出：") + QDir::toNativeSeparators(*chosen) +
                  U("\n画布显示的是读出的部分。保存到这个文件会丢掉其余部分。"));
}

void MainWindow::NewDocument() {
    // Mode 0 takes all figures, not just the selected ones.
    rt::FigureInterface s = GetCanvasFigures(document_, 0);
    // 新建 empties the page without a question, so it has to be undoable: the page as it
    // stood is recorded first, then the emptied one.
    RecordUndo(app_, document_, undoSink());
    s.Delete();
    RecordUndo(app_, document_, undoSink());
}

// ---------------------------------------------------------------------------------------------

int StartProgram() { return StartProgram(plat::QtTranslations::SystemDirectory()); }

int StartProgram(const QString& qtTranslationsDir) {
    // With the runtime's own start-up: Qt's texts in the program's language, before any window.
    const plat::QtTranslations translations(qtTranslationsDir);
    // Declared before the globals so that it is destroyed after them on every way out of the
    // function.
    rt::Runtime runtime;
    std::unique_ptr<AppState> globals = SetUpGlobals(runtime, rt::FigureLibrary());
    // The end-of-program routine: whatever way the loop ends, the globals go before the
    // runtime they hold sets of.
    struct Teardown {
        std::unique_ptr<AppState>& globals;
        // teardown is declared after globals and so destroyed first; TearDownGlobals therefore
        // runs while the pointer it is given still exists.
        ~Teardown() { TearDownGlobals(globals); }
    } teardown{globals};
    int rc = 0;
    {
        // The inner block ends the window's life before teardown runs, because the window's
        // destructor still uses the runtime through the globals.
        MainWindow window(*globals, QCoreApplication::applicationDirPath());
        window.show();
        rc = QApplication::exec();
    }
    return rc;
}

}  // namespace ds
