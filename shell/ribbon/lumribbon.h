#pragma once

#include "shell/ribbon/ribbonmodel.h"

#include <QImage>
#include <QWidget>

namespace tiv::shell {

class RibbonImageList;

// The shell's ribbon bar: a row of tabs, the categories of the selected tab side by side, each with its
// buttons. The owner fills it once (Theme, ImageList, ButtonCenter, the Adds, then Refresh) and listens
// to ButtonClick and CatClick.
class LumRibbon : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int Theme READ Theme WRITE setTheme)
    Q_PROPERTY(bool ButtonCenter READ ButtonCenter WRITE setButtonCenter)

public:
    explicit LumRibbon(QWidget* parent = nullptr);

    void AddTab(const QString& zID, const QString& zCaption);
    void AddCat(const QString& zID, const QString& zTab, const QString& zCaption, bool zDlgButton);
    void AddButton(const QString& zID, const QString& zSubCat, const QString& zCaption, int zPicture,
                   bool zMore = false, const QString& zToolTip = {});
    // Fits the height and lays out the tabs and the categories and buttons of the selected tab.
    void Refresh();
    // Fits the height only.
    void Resize();

    // 0 "BLACK", 1 "BLUE", 2 "SILVER", 3 "GREEN"; any other value stores 0. Loads the theme at once; the
    // caller calls Refresh after it. Errors of the theme's temporary files reach the caller.
    int Theme() const { return model_.Theme(); }
    void setTheme(int New_Theme);
    // Selects the tab with that index as a click on it does; error 340 when no such tab is laid out.
    void setNum1(int New_Tab);
    bool ButtonCenter() const { return model_.ButtonCenter(); }
    void setButtonCenter(bool New_BC);
    // The source of the button icons; it must outlive the ribbon and be set before the first AddButton.
    void setImageList(const RibbonImageList* zImageList) { model_.setImageList(zImageList); }
    // The window background picture of the current theme.
    QImage LoadBackground() const;
    QColor BackColor() const;
    QColor ForeColor() const;
    QString SelectedTab() const { return model_.SelectedTab(); }
    int SelectedIndex() const { return model_.SelectedIndex(); }

    const RibbonModel& model() const { return model_; }
    // Acts as a click with the left button on a laid-out element: the pointer moves onto its centre (twice,
    // so that a dialog button shows its pressed look), goes down and comes up there.
    void premiElemento(RibbonElementKind kind, int index);

    QSize sizeHint() const override;

signals:
    void TabClick(const QString& ID, const QString& Caption);
    void CatClick(const QString& ID, const QString& Caption);
    void ButtonClick(const QString& ID, const QString& Caption);
    // A persisted property ("Theme", "ButtonCenter") was written.
    void PropertyChanged(const QString& name);

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void fitHeight();

    RibbonModel model_;
};

} // namespace tiv::shell
