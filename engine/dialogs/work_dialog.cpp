/*
 * Offers predefined figures by category, previews the picked one, and can swap its lists for a
 * small view of a linked page. A chosen category refills the figure list, and a changed selection
 * builds a new figure from the table index kept in the item and hands it to the preview, which
 * owns and paints it. Pages belong to the served view, so the panel holds only a bare pointer and
 * looks it up in that view's page list before showing it. SetServedView must therefore come before
 * ShowLinkedPage, or no page counts as alive.
 */
#include "engine/dialogs/work_dialog.h"

#include "engine/drawing/geometry.h"
#include "engine/drawing/predefined.h"
#include "engine/objects/messages.h"
#include "engine/objects/richgraph.h"
#include "engine/view/viewwnd.h"
#include "platform/dc.h"
#include "platform/gbk.h"
#include "platform/ui/dialog_units.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QPainter>
#include <QPaintEvent>

// ---------------------------------------------------------------- preview

namespace {

// The preview draws at 100 % in the engine's 0.1 mm units.
plat::Mapping PreviewMapping() {
    // A Dc without a painter is enough to work out the mapping, so the conversions also work
    // outside a paint event.
    plat::Dc dc;
    SetupLogicalMapping(dc);
    return dc.Map();
}

}  // namespace

CObjPreview::CObjPreview(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::Box | QFrame::Plain);
    // paintEvent fills the whole control white itself, so Qt need not fill the background first.
    setAutoFillBackground(false);
}

CObjPreview::~CObjPreview() = default;

void CObjPreview::SetObject(std::unique_ptr<CBaseCom> object) {
    object_ = std::move(object);
    update();
}

void CObjPreview::LPtoDP(CPoint* points, int count) const {
    const plat::Mapping map = PreviewMapping();
    for (int i = 0; i < count; ++i) points[i] = map.LPtoDP(points[i]);
}

void CObjPreview::DPtoLP(CPoint* points, int count) const {
    const plat::Mapping map = PreviewMapping();
    for (int i = 0; i < count; ++i) points[i] = map.DPtoLP(points[i]);
}

CSize CObjPreview::LPtoDP(CSize size) const { return PreviewMapping().LPtoDP(size); }
CSize CObjPreview::DPtoLP(CSize size) const { return PreviewMapping().DPtoLP(size); }

void CObjPreview::paintEvent(QPaintEvent* e) {
    {
        // The inner block destroys the painter before QFrame::paintEvent opens its own; Qt allows
        // one active painter on a widget at a time.
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        if (object_) {
            plat::Dc dc(painter);
            const QRect clip = e->rect();
            const QRect inner = rect().adjusted(5, 5, -5, -5);
            SetupLogicalMapping(dc);
            // QRect::right() and bottom() are the last pixels inside, so one is added for an
            // exclusive edge: a clip 100 pixels wide at 0 reports 99 and becomes 0..100.
            const CRect update =
                dc.DPtoLP(plat::Rect{clip.left(), clip.top(), clip.right() + 1, clip.bottom() + 1}).Normalized();
            const CRect box =
                dc.DPtoLP(plat::Rect{inner.left(), inner.top(), inner.right() + 1, inner.bottom() + 1}).Normalized();
            // The figure takes the preview's shape whatever its own proportions.
            object_->rect = box;
            ViewDrawContext ctx;
            ctx.window = this;
            ctx.dc = &dc;
            ctx.rect = box;
            ctx.zoomX = 1000;
            ctx.zoomY = 1000;
            ctx.update = update;
            ctx.backColor = 0xFFFFFF;
            object_->OnMessage(OM_DRAW, &ctx, nullptr);
        }
    }
    // The frame is drawn last, or the white fill would cover it.
    QFrame::paintEvent(e);
}

// ---------------------------------------------------------------- palette

CWorkDialog::CWorkDialog(QWidget* parent) : QDialog(parent) {
    // The palette sits inside the window that holds it. QDialog's constructor turns a plain
    // widget flag into a dialog, which would float the palette as a window of its own.
    if (parent) setWindowFlags(Qt::Widget);
    setObjectName(QStringLiteral("quadrel_IDD_WORK"));
    setFont(plat::DialogFont());
    const plat::DialogUnits du = plat::DialogUnits::Standard();
    // The widget is still hidden, so Qt holds back the resize event until it is shown; resizeEvent
    // uses children that do not exist yet at this point.
    resize(du.Size(129, 196));

    figures_ = new QListWidget(this);
    figures_->setObjectName(QStringLiteral("list1000"));
    figures_->setSelectionMode(QAbstractItemView::SingleSelection);
    categories_ = new QComboBox(this);
    categories_->setObjectName(QStringLiteral("combo1001"));
    preview_ = new CObjPreview(this);
    preview_->setObjectName(QStringLiteral("static1002"));

    // An entry with code 0 ends the table. The code travels as item data, which FillFigureList
    // compares with each figure's category.
    for (const FigureCategoryEntry* c = g_figureCategories; c->code != 0; ++c)
        categories_->addItem(plat::GbkToQString(c->name), static_cast<uint>(c->code));
    categories_->setCurrentIndex(0);
    // activated fires only when the user chooses, so the first category has to be filled in by the
    // direct call below.
    connect(categories_, &QComboBox::activated, this, [this](int) { OnCategoryChosen(); });
    connect(figures_, &QListWidget::itemSelectionChanged, this, &CWorkDialog::OnFigureChanged);
    FillFigureList();

    // The small view that previews a linked page; it never owns the page it shows.
    hidden_ = new CViewWnd(this);
    hidden_->SetFixedTenPercent(true);
    hidden_->Create(this, 1, QRect());
    hidden_->SelectPage(-1);
    hidden_->SetPopupMenuAllowed(false);
    hidden_->hide();
    hidden_->viewport()->installEventFilter(this);
}

CWorkDialog::~CWorkDialog() {
    // The hidden view is a child and is destroyed only after this object's own members, so the
    // filter and the borrowed page are taken away while both objects are whole.
    hidden_->viewport()->removeEventFilter(this);
    hidden_->ShowForeignPage(nullptr);
}

void CWorkDialog::SetServedView(CViewWnd* view) {
    served_ = view;
    ShowLinkedPage(nullptr);
}

// Signals stay blocked while the list is rebuilt, so OnFigureChanged does not run on half-filled
// contents; the preview is emptied by hand at the end instead.
void CWorkDialog::FillFigureList() {
    figures_->blockSignals(true);
    figures_->clear();
    const int c = categories_->currentIndex();
    if (c >= 0) {
        const std::uint32_t code = categories_->itemData(c).toUInt();
        for (int i = 0; i < PREDEFINED_FIGURE_COUNT; ++i) {
            const PredefinedFigure& f = g_predefinedFigures[i];
            // Only the low 16 bits hold the category. The item keeps the table index i, because
            // the row number differs from it once other categories are skipped.
            if ((f.categoryFlags & 0xFFFFu) != code) continue;
            auto* item = new QListWidgetItem(plat::GbkToQString(f.name), figures_);
            item->setData(Qt::UserRole, i);
        }
    }
    figures_->setCurrentRow(-1);
    figures_->clearSelection();
    figures_->blockSignals(false);
    preview_->SetObject(nullptr);
}

void CWorkDialog::OnCategoryChosen() { FillFigureList(); }

void CWorkDialog::OnFigureChanged() { preview_->SetObject(CreatePaletteFigure()); }

bool CWorkDialog::PaletteHasSelection() const { return !figures_->selectedItems().isEmpty(); }

std::unique_ptr<CBaseCom> CWorkDialog::CreatePaletteFigure() {
    const QList<QListWidgetItem*> picked = figures_->selectedItems();
    if (picked.isEmpty()) return nullptr;
    const int index = picked.front()->data(Qt::UserRole).toInt();
    auto figure = std::make_unique<CRichGraph>(index);
    // A kind with adjusters gets its own copies, so the new figure can be reshaped.
    figure->EnsureOwnProgram();
    return figure;
}

void CWorkDialog::ClearPaletteSelection() {
    // The preview keeps the last pick.
    figures_->blockSignals(true);
    figures_->clearSelection();
    figures_->setCurrentRow(-1);
    figures_->blockSignals(false);
}

// Compares addresses and does not dereference the page, so a pointer to a deleted page may be
// passed. served_ turns null when the view is destroyed, and then no page is alive.
bool CWorkDialog::PageAlive(const CViewPage* page) const {
    if (!page || !served_) return false;
    const CViewPageList& pages = served_->PageList();
    for (int i = 0; i < pages.Count(); ++i)
        if (pages.PageAt(i) == page) return true;
    return false;
}

CViewPage* CWorkDialog::LinkedPage() const { return PageAlive(linked_) ? linked_ : nullptr; }

void CWorkDialog::ShowChooser() {
    linked_ = nullptr;
    hidden_->ShowForeignPage(nullptr);
    hidden_->hide();
    categories_->show();
    figures_->show();
    preview_->show();
}

void CWorkDialog::ShowLinkedPage(CViewPage* page) {
    // Only a page its owner still holds is shown; anything else shows the lists.
    if (!PageAlive(page)) page = nullptr;
    // Asking for the page already shown changes nothing, so repeated calls do not load it again.
    if (page && page == linked_ && PageAlive(linked_)) return;
    if (!page) {
        if (linked_ || hidden_->isVisible()) ShowChooser();
        return;
    }
    linked_ = page;
    hidden_->ShowForeignPage(page);
    categories_->hide();
    figures_->hide();
    preview_->hide();
    // Must be set before show(), so that the page appearing does not activate a window.
    hidden_->setAttribute(Qt::WA_ShowWithoutActivating);
    hidden_->show();
    hidden_->UpdateScrollRanges();
}

// After ShowChooser the event still goes on to the view, which by then has no page to paint.
bool CWorkDialog::eventFilter(QObject* watched, QEvent* e) {
    // The owner may have deleted the page without a word: it is never painted then.
    if (watched == hidden_->viewport() && e->type() == QEvent::Paint && linked_ && !PageAlive(linked_))
        ShowChooser();
    return QDialog::eventFilter(watched, e);
}

void CWorkDialog::reject() { ClearPaletteSelection(); }

void CWorkDialog::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_Escape: reject(); e->accept(); return;
    // Accepting Enter here keeps it from QDialog, which would press a default button.
    case Qt::Key_Return:
    case Qt::Key_Enter: e->accept(); return;
    default: QDialog::keyPressEvent(e);
    }
}

void CWorkDialog::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    const int cx = width();
    const int cy = height();
    const int w = cx - 10;
    // The preview's height is 0.618 of its width. In a panel of 210 by 400, w is 200 and a is 123:
    // the list runs from 28 to 267 and the preview from 272 to 395, leaving 5 pixels below.
    const int a = static_cast<int>((cx - 10) * 0.618);
    // A drop-down's height is its closed face; the 120 given for the list covers the popup.
    categories_->setGeometry(5, 5, w, categories_->sizeHint().height());
    categories_->setMaxVisibleItems(std::max(1, 120 / std::max(1, categories_->fontMetrics().height() + 2)));
    figures_->setGeometry(5, 28, w, cy - a - 38);
    preview_->setGeometry(5, cy - a - 5, w, a);
    // Covers the same area as the lists and the preview; ShowChooser and ShowLinkedPage see to it
    // that only one of the two sets is shown.
    hidden_->setGeometry(5, 5, w, cy - 10);
}
