/*
 * Holds a shared recordset, relays its current-row signal as MoveComplete and moves it from four
 * buttons. A click only calls move; listeners hear of the result through the connection made in
 * setRecordset, so moves made by other holders of the recordset are reported in the same way.
 */
#include "platform/ui/grid/datacontrol.h"

#include "platform/sys/error.h"
#include "platform/ui/messages.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace tiv::ui {

namespace {
enum Step { First, Previous, Next, Last };
}

DataControl::DataControl(QWidget* parent)
    : QWidget(parent) {
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    bar_ = new QWidget(this);
    auto* layout = new QHBoxLayout(bar_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const struct {
        const char* name;
        const char* text;
        Step step;
    } buttons[] = {
        {"primo", "|<", First}, {"indietro", "<", Previous}, {"avanti", ">", Next}, {"ultimo", ">|", Last}};
    for (const auto& b : buttons) {
        auto* button = new QToolButton(bar_);
        button->setObjectName(QLatin1String(b.name));
        button->setText(QLatin1String(b.text));
        // Copied, because the array that b refers to ends with the constructor while the lambda
        // lives on with the button.
        const Step step = b.step;
        connect(button, &QToolButton::clicked, this, [this, step] { move(step); });
        layout->addWidget(button);
    }
    layout->addStretch();
    outer->addWidget(bar_);
    bar_->hide();
}

DataControl::~DataControl() = default;

void DataControl::setRecordset(std::shared_ptr<data::Recordset> recordset) {
    // The old recordset may live on with other owners; if its connection stayed, its moves would
    // still be reported here.
    disconnect(moves_);
    recordset_ = std::move(recordset);
    if (recordset_)
        moves_ =
            connect(recordset_.get(), &data::Recordset::currentChanged, this, &DataControl::MoveComplete);
    // Sent last, so that a listener calling recordset() finds the new one already in place. It is
    // sent for a null recordset too.
    emit recordsetChanged();
}

bool DataControl::navigationVisible() const {
    // isVisible would also be false while a parent is not shown yet; isHidden tells only whether
    // the bar itself was switched off.
    return !bar_->isHidden();
}

void DataControl::setNavigationVisible(bool visible) {
    bar_->setVisible(visible);
}

// As the platform's data control moves: it never leaves the cursor before the first or after the last row.
void DataControl::move(int step) {
    if (!recordset_)
        return;
    try {
        data::Recordset& rs = *recordset_;
        if (rs.RecordCount() <= 0)
            return;
        switch (step) {
        case First:
            rs.MoveFirst();
            break;
        case Last:
            rs.MoveLast();
            break;
        case Previous:
            // Checked before and after the step: the step from the first row lands before it, and
            // MoveFirst then brings the cursor back, so the first row stays current. Next does the
            // same at the other end.
            if (!rs.isBOF())
                rs.MovePrevious();
            if (rs.isBOF())
                rs.MoveFirst();
            break;
        case Next:
            if (!rs.isEOF())
                rs.MoveNext();
            if (rs.isEOF())
                rs.MoveLast();
            break;
        }
    } catch (const Error& e) {
        // a move the recordset refuses (a pending change it cannot write) leaves the row where it was
        msgBox(e.description(), Critical);
    }
}

} // namespace tiv::ui
