#pragma once

// The dialog of the opening's cash fund: a keypad feeding the new fund, the difference from the standard
// fund under it; its "Salva" writes the amount into the opener's fund label and closes.

#include <QDialog>
#include <QPointer>

class QLabel;

namespace tiv::tastierino {
class Tastierino;
}

namespace tiv::conteggi {

class FrmFondoCassa : public QDialog {
    Q_OBJECT

public:
    // `fondoCassa` is the opener's label that "Salva" writes; closing by the frame leaves it as it is.
    explicit FrmFondoCassa(QLabel* fondoCassa, QWidget* parent = nullptr);

    tastierino::Tastierino* tastierino() const { return tastierino_; }

    // The difference of the entry from the standard fund, green at 0 and red otherwise.
    void AggiornaDifferenza();

protected:
    void keyPressEvent(QKeyEvent* evento) override;

private:
    QPointer<QLabel> fondoCassa_;
    tastierino::Tastierino* tastierino_;
};

} // namespace tiv::conteggi
