#pragma once

// The side bar of the record forms: a vertical bar of collapsible groups, each with a caption and an icon,
// holding link items (which report their key when clicked) and plain text items. Keys of groups, items
// and icons compare without regard to case. Each group and item is a widget whose objectName is its key
// as first given, so a test can find it and click it.
//
// The look is set property by property, late-bound by name, by the application object: Margin,
// PostSpacing, ExpandoIconSize, TaskItemIconSize, Style, BackColor1, BackColor2, BackgroundPicture,
// BackgroundPictureStretch, BackgroundPictureAlpha.

#include <QHash>
#include <QLabel>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QWidget>

class QScrollArea;
class QVBoxLayout;

namespace tiv::ui {

class SideBar;
class SideBarGroup;

// One row of a group: a link (kind 0) or a plain text (kind 2). Disabled (setEnabled(false)), a link
// reports nothing.
class SideBarItem : public QWidget {
    Q_OBJECT
public:
    enum Kind { Link = 0, Text = 2 };

    const QString& key() const { return key_; }
    QString caption() const { return caption_; }
    void setCaption(const QString& caption);
    int kind() const { return kind_; }
    void setKind(int kind);
    bool isLink() const { return kind_ == Link; }
    const QString& iconKey() const { return iconKey_; }
    void setIconKey(const QString& iconKey);
    QString tipText() const { return toolTip(); }
    void setTipText(const QString& tip) { setToolTip(tip); }
    SideBarGroup* group() const { return group_; }

signals:
    void clicked(const QString& key);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    friend class SideBarGroup;
    SideBarItem(SideBarGroup* group, const QString& key);
    void applyLook();

    SideBarGroup* group_;
    QString key_;
    QString caption_;
    int kind_ = Link;
    QString iconKey_;
    bool pressed_ = false;
    bool hovered_ = false;
    QLabel* icon_;
    QLabel* text_;
};

// A group ("expando"): a header with icon and caption that folds the group when touched, a short
// heading and a description (shown as the header's tip), and the items. setEnabled(false) switches the
// whole group off.
class SideBarGroup : public QWidget {
    Q_OBJECT
public:
    const QString& key() const { return key_; }
    QString caption() const { return caption_; }
    void setCaption(const QString& caption);
    const QString& iconKey() const { return iconKey_; }
    void setIconKey(const QString& iconKey);
    QString heading() const { return heading_; }
    void setHeading(const QString& heading);
    QString description() const { return description_; }
    void setDescription(const QString& description);
    bool isExpanded() const { return expanded_; }
    void setExpanded(bool expanded);
    SideBar* bar() const { return bar_; }
    QWidget* header() const { return header_; }

    // Adds an item, or, when the key is already in the group (in any case), updates that one.
    SideBarItem* addItem(const QString& key, const QString& caption, int kind = SideBarItem::Link,
                         const QString& iconKey = {}, const QString& tip = {});
    SideBarItem* item(const QString& key) const;
    const QList<SideBarItem*>& items() const { return items_; }
    bool removeItem(const QString& key);
    void clearItems();

signals:
    void itemClicked(const QString& key);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    friend class SideBar;
    SideBarGroup(SideBar* bar, const QString& key);
    void applyLook();
    void updateTip();

    SideBar* bar_;
    QString key_;
    QString caption_;
    QString iconKey_;
    QString heading_;
    QString description_;
    bool expanded_ = true;
    bool headerPressed_ = false;
    QWidget* header_;
    QLabel* headerIcon_;
    QLabel* headerText_;
    QLabel* arrow_;
    QWidget* body_;
    QVBoxLayout* bodyLayout_;
    QList<SideBarItem*> items_;
};

class SideBar : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool AllowDrawing READ allowDrawing WRITE setAllowDrawing)
    Q_PROPERTY(int Margin READ margin WRITE setMargin)
    Q_PROPERTY(int PostSpacing READ postSpacing WRITE setPostSpacing)
    Q_PROPERTY(int ExpandoIconSize READ expandoIconSize WRITE setExpandoIconSize)
    Q_PROPERTY(int TaskItemIconSize READ taskItemIconSize WRITE setTaskItemIconSize)
    Q_PROPERTY(int Style READ style WRITE setStyle)
    Q_PROPERTY(qint64 BackColor1 READ backColor1 WRITE setBackColor1)
    Q_PROPERTY(qint64 BackColor2 READ backColor2 WRITE setBackColor2)
    Q_PROPERTY(QString BackgroundPicture READ backgroundPicture WRITE setBackgroundPicture)
    Q_PROPERTY(bool BackgroundPictureStretch READ backgroundPictureStretch WRITE setBackgroundPictureStretch)
    Q_PROPERTY(int BackgroundPictureAlpha READ backgroundPictureAlpha WRITE setBackgroundPictureAlpha)
public:
    // The three looks: 0 soft panels on a top-to-bottom blend of the two colours, 1 flat bands on the
    // first colour, 2 strong headers on a left-to-right blend.
    enum Look { Classic = 0, Flat = 1, Strong = 2 };

    explicit SideBar(QWidget* parent = nullptr);
    ~SideBar() override;

    // Painting stops while false, so that many groups and items can be added at once.
    bool allowDrawing() const { return allowDrawing_; }
    void setAllowDrawing(bool allow);

    // Adds a group at the bottom, or, when the key is already there (in any case), updates that one.
    SideBarGroup* addGroup(const QString& key, const QString& caption, const QString& iconKey = {});
    SideBarGroup* group(const QString& key) const;
    const QList<SideBarGroup*>& groups() const { return groups_; }
    // Adds an item to the group of that key; tiv::Error 5 when there is no such group.
    SideBarItem* addItem(const QString& groupKey, const QString& key, const QString& caption,
                         int kind = SideBarItem::Link, const QString& iconKey = {}, const QString& tip = {});
    // The first item of that key in any group.
    SideBarItem* item(const QString& key) const;
    bool removeGroup(const QString& key);
    bool removeItem(const QString& groupKey, const QString& key);
    void clear();

    // The image map of the icons that groups and items name; a key with no image shows no icon.
    void setIcon(const QString& key, const QPixmap& pixmap);
    QPixmap icon(const QString& key) const;

    // Space around and between groups, in pixels.
    int margin() const { return margin_; }
    void setMargin(int margin);
    // Extra space below the items of each group, in pixels.
    int postSpacing() const { return postSpacing_; }
    void setPostSpacing(int spacing);
    // Icon sizes by code: 0 small (16 pixels), 1 medium (24), 2 large (32); other codes are brought into
    // range.
    int expandoIconSize() const { return expandoIconSize_; }
    void setExpandoIconSize(int code);
    int taskItemIconSize() const { return taskItemIconSize_; }
    void setTaskItemIconSize(int code);
    static int iconPixels(int code);
    // A style outside 0–2 leaves the look as it is.
    int style() const { return style_; }
    void setStyle(int style);
    // Colours in the system's integer form (see color.h); both default to the face of buttons.
    qint64 backColor1() const { return backColor1_; }
    void setBackColor1(qint64 color);
    qint64 backColor2() const { return backColor2_; }
    void setBackColor2(qint64 color);
    QColor backgroundColor1() const;
    QColor backgroundColor2() const;
    // A picture file drawn over the background, stretched to the bar or tiled, with the given opacity
    // (0–255). An empty path, or a file that is not a picture, shows none.
    QString backgroundPicture() const { return backgroundPicture_; }
    void setBackgroundPicture(const QString& path);
    bool hasBackgroundPicture() const { return !picture_.isNull(); }
    bool backgroundPictureStretch() const { return pictureStretch_; }
    void setBackgroundPictureStretch(bool stretch);
    int backgroundPictureAlpha() const { return pictureAlpha_; }
    void setBackgroundPictureAlpha(int alpha);

    QSize sizeHint() const override;

signals:
    void itemClicked(const QString& key);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    friend class SideBarGroup;
    friend class SideBarItem;
    struct LookColors;
    LookColors lookColors() const;
    void applyLook();
    void discard(QWidget* widget);

    bool allowDrawing_ = true;
    int margin_ = 12;
    int postSpacing_ = 0;
    int expandoIconSize_ = 2;
    int taskItemIconSize_ = 0;
    int style_ = Classic;
    qint64 backColor1_;
    qint64 backColor2_;
    QString backgroundPicture_;
    QPixmap picture_;
    bool pictureStretch_ = false;
    int pictureAlpha_ = 255;
    QHash<QString, QPixmap> icons_;
    QList<SideBarGroup*> groups_;
    QScrollArea* scroll_;
    QWidget* content_;
    QVBoxLayout* contentLayout_;
};

} // namespace tiv::ui
