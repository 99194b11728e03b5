#pragma once

// The competence-date dialog: shows the application object's date and sets it on OK.

#include <QDialog>

class QDateEdit;
class QPushButton;

namespace tiv::shell {

class FrmDataCompetenza : public QDialog {
    Q_OBJECT

public:
    explicit FrmDataCompetenza(QWidget* parent = nullptr);

    void cmdOK_Click();
    void cmdCancel_Click();

private:
    QDateEdit* txtData = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
};

} // namespace tiv::shell
