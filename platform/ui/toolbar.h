#pragma once

// The toolbar of the system's forms: buttons addressed by position (from 1, separators counted) and by key
// (compared without regard to case), plain, two-state and drop-down buttons, pictures from an image list,
// and the two events the forms handle: a button clicked and an entry of a button's menu chosen.

#include <QList>
#include <QPixmap>
#include <QString>
#include <QToolBar>

class QAction;
class QMenu;
class QToolButton;

namespace tiv::ui {

// A list of pictures, addressed by index (from 1), that a toolbar draws its buttons from.
class ImageList : public QObject {
    Q_OBJECT

public:
    explicit ImageList(QObject* parent = nullptr)
        : QObject(parent) {}
    // Adds a picture; gives its index.
    int add(const QPixmap& picture);
    int count() const { return int(pictures_.size()); }
    // The picture of that index; an empty one when there is none.
    QPixmap picture(int index) const;

private:
    QList<QPixmap> pictures_;
};

class ToolBar : public QToolBar {
    Q_OBJECT

public:
    enum class Kind { Plain, Check, Separator, DropDown };

    explicit ToolBar(QWidget* parent = nullptr);

    // The image list the pictures of the buttons come from; the toolbar does not own it.
    void setImageList(ImageList* images) { images_ = images; }
    ImageList* imageList() const { return images_; }

    // Adds a button at the end and gives its position. `image` is an index of the image list (0: none).
    int addButton(const QString& key, Kind kind, const QString& tooltip = {}, int image = 0);
    int addSeparatorButton();

    int count() const { return int(buttons_.size()); }
    // The position of the button with that key (case ignored), 0 when there is none.
    int position(const QString& key) const;
    // By position: its key, its kind, its tooltip.
    QString key(int position) const;
    Kind kind(int position) const;
    QString toolTipOf(int position) const;
    // The widget of the button (nullptr for a separator or a hidden button).
    QToolButton* buttonWidget(int position) const;

    // States by position; an unknown position raises tiv::Error 35600 ("Indice non compreso
    // nell'intervallo").
    bool isButtonEnabled(int position) const;
    void setButtonEnabled(int position, bool on);
    bool isButtonVisible(int position) const;
    void setButtonVisible(int position, bool on);
    // A two-state button's pressed state.
    bool isPressed(int position) const;
    void setPressed(int position, bool on);
    // The same by key; an unknown key raises tiv::Error 35601 ("Elemento non trovato").
    int positionOf(const QString& key) const;

    // The menu of a drop-down button: its entries (key and caption) in order.
    void addMenuEntry(int position, const QString& entryKey, const QString& caption);
    void clearMenu(int position);
    QStringList menuKeys(int position) const;
    QMenu* menu(int position) const;

    // Clicks the button as the operator would (nothing for a disabled, hidden or separator position).
    void click(int position);

signals:
    // A button was clicked: its position and key. A two-state button has already changed its state.
    void ButtonClick(int position, const QString& key);
    // An entry of a drop-down button's menu was chosen.
    void ButtonMenuClick(int position, const QString& entryKey);

private:
    struct Button {
        int position = 0;
        QString key;
        QString toolTip;
        bool enabled = true;
        Kind kind = Kind::Plain;
        QAction* action = nullptr;
        QMenu* menu = nullptr;
    };
    const Button& at(int position) const;

    ImageList* images_ = nullptr;
    QList<Button> buttons_;
};

} // namespace tiv::ui
