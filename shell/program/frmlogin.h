#pragma once

// The login form: user, password, company and competence date; opens the company and the main window.

#include <QDialog>
#include <QImage>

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

    // The form's fixed size, and the width that the background picture's emblem keeps free on the left.
    static constexpr int Larghezza = 460;
    static constexpr int Altezza = 320;
    static constexpr int MargineSinistro = 132;

    // The on-screen keyboard's process id, 0 when none runs.
    qint64 tastiera() const { return tastiera_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    void paintEvent(QPaintEvent* event) override;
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
    QImage sfondo_; // the background picture of the installation, drawn at the top-left corner
    qint64 tastiera_ = 0;
    bool finito_ = false; // accepted or cancelled: the form is on its way out
};

} // namespace tiv::shell
