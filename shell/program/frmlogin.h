#pragma once

// The login form: user, password, company and competence date; opens the company and the main window.

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

namespace tiv::shell {

class FrmLogin : public QDialog {
    Q_OBJECT

public:
    explicit FrmLogin(QWidget* parent = nullptr);
    ~FrmLogin() override;

    void cmdOK_Click();
    void cmdCancel_Click();
    void CmdTastiera_Click();

    // The on-screen keyboard's process id, 0 when none runs.
    qint64 tastiera() const { return tastiera_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    void showEvent(QShowEvent* event) override;

private:
    void Form_Load();
    void chiudiTastiera();

    QComboBox* txtUserName = nullptr;
    QLineEdit* txtPassword = nullptr;
    QPushButton* CmdTastiera = nullptr;
    QComboBox* CmbAzienda = nullptr;
    QDateEdit* txtData = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    qint64 tastiera_ = 0;
    bool finito_ = false; // accepted or cancelled: the form is on its way out
};

} // namespace tiv::shell
