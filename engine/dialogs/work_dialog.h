#pragma once
// The figure palette beside a canvas view: a category list, the predefined figures of the
// chosen category, and a preview of the picked figure. While a figure is picked the view's
// next left drag creates it. When the mouse rests on a figure linked to a page, the panel
// shows that page in a small view of its own instead of its lists.

#include "engine/objects/object_view.h"
#include "engine/view/viewwnd_events.h"

#include <QDialog>
#include <QFrame>
#include <QPointer>
#include <memory>

class CBaseCom;
class CViewPage;
class CViewWnd;
class QComboBox;
class QListWidget;

// Shows one figure, which it owns, stretched to fill the control less a 5-pixel margin.
class CObjPreview : public QFrame, public IObjectView {
public:
    explicit CObjPreview(QWidget* parent = nullptr);
    ~CObjPreview() override;

    // Deletes the figure shown before and repaints the whole control.
    void SetObject(std::unique_ptr<CBaseCom> object);
    CBaseCom* Object() const { return object_.get(); }

    void SetViewCursor(ViewCursor) override {}
    void LPtoDP(CPoint* points, int count) const override;
    void DPtoLP(CPoint* points, int count) const override;
    CSize LPtoDP(CSize size) const override;
    CSize DPtoLP(CSize size) const override;
    void InvalidateLogical(const CRect*) override { update(); }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    std::unique_ptr<CBaseCom> object_;
};

class CWorkDialog : public QDialog, public IViewPalette {
    Q_OBJECT
public:
    explicit CWorkDialog(QWidget* parent = nullptr);
    ~CWorkDialog() override;

    // The view whose pages ShowLinkedPage previews. A preview is shown only while the page
    // is one of that view's pages, so a page the view deleted is never painted.
    void SetServedView(CViewWnd* view);

    // IFigureSource / IViewPalette
    std::unique_ptr<CBaseCom> CreatePaletteFigure() override;
    bool PaletteHasSelection() const override;
    void ClearPaletteSelection() override;
    void ShowLinkedPage(CViewPage* page) override;

    // The page the hidden view shows, none when the lists are shown.
    CViewPage* LinkedPage() const;

    QComboBox* CategoryList() const { return categories_; }
    QListWidget* FigureList() const { return figures_; }
    CObjPreview* Preview() const { return preview_; }
    CViewWnd* HiddenView() const { return hidden_; }

    // A category confirmed in the category list.
    void OnCategoryChosen();

    // Escape drops the pick, Enter does nothing: the panel never closes itself.
    void reject() override;
    void accept() override {}

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void FillFigureList();
    void OnFigureChanged();
    bool PageAlive(const CViewPage* page) const;
    void ShowChooser();

    CObjPreview* preview_;
    QComboBox* categories_;
    QListWidget* figures_;
    CViewWnd* hidden_;
    QPointer<CViewWnd> served_;
    CViewPage* linked_ = nullptr;
};
