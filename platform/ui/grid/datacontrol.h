#pragma once

// The data control of the system's forms: it carries a recordset to the grids bound to it, tells every move
// of that recordset, and can show a thin bar to move through the rows.

#include "platform/data/recordset.h"

#include <QWidget>
#include <memory>

class QToolButton;

namespace tiv::ui {

class DataControl : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool NavigationVisible READ navigationVisible WRITE setNavigationVisible)

public:
    explicit DataControl(QWidget* parent = nullptr);
    ~DataControl() override;

    // The recordset is shared with the caller, never copied: moves, filters and sorts made through the
    // control stay on the caller's recordset.
    void setRecordset(std::shared_ptr<data::Recordset> recordset);
    const std::shared_ptr<data::Recordset>& recordset() const { return recordset_; }

    // The bar with first, previous, next and last; hidden, the control takes no room.
    bool navigationVisible() const;
    void setNavigationVisible(bool visible);

signals:
    // After every move of the recordset (its current row changed).
    void MoveComplete();
    // Another recordset was set.
    void recordsetChanged();

private:
    void move(int step);

    std::shared_ptr<data::Recordset> recordset_;
    QMetaObject::Connection moves_;
    QWidget* bar_ = nullptr;
};

} // namespace tiv::ui
