#pragma once

// The movement list frmlista of the machine in stato(): its movements between two dates, one line each.

#include "appobject/applicazione.h"

#include <QDialog>
#include <QString>

class QDate;
class QDateEdit;
class QTreeWidget;

namespace tiv::cambiamonete {

// The statement of the movement list: the machine's movements from `primo` to `ultimo`, both days whole,
// in date order and then in the order they were written.
QString queryLista(const QString& macchina, QDate primo, QDate ultimo);

class FrmLista : public QDialog {
    Q_OBJECT

public:
    // The dates start from the computer's clock (sys::Clock): the first day of this month and today.
    explicit FrmLista(app::ApplicazioneInterface& app, QWidget* parent = nullptr);

    void CaricaLista();

private:
    app::ApplicazioneInterface& app_;
    QDateEdit* dtDaData_ = nullptr;
    QDateEdit* dtAData_ = nullptr;
    QTreeWidget* listaMov_ = nullptr;
};

} // namespace tiv::cambiamonete
