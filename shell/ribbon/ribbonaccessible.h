#pragma once

// The ribbon through Qt's accessibility interface: the control holds its tabs and the categories of the
// selected tab, each category its buttons, every item named by its caption. Pressing a tab, a button or a
// category's dialog button through the interface acts as a click with the mouse on it.

#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>

namespace tiv::shell {

class LumRibbon;

// Makes the ribbon's interface known to Qt's accessibility (once per process).
void installaAccessibilitaRibbon();

// The kinds of item the ribbon shows.
enum class VoceRibbon { Scheda, Categoria, Pulsante };

// The control itself: its children are the laid-out tabs, then the shown categories.
class RibbonAccessibile : public QAccessibleWidget {
public:
    explicit RibbonAccessibile(LumRibbon* ribbon);
    ~RibbonAccessibile() override;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

    // The interface of one item (made on first use, then kept while the control lives).
    QAccessibleInterface* voce(VoceRibbon kind, int index) const;
    LumRibbon* ribbon() const;

private:
    mutable QHash<quint32, QAccessible::Id> voci_;
};

} // namespace tiv::shell
