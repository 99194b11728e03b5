#pragma once

#include <QDialog>

#include <functional>

class QButtonGroup;
class QLabel;
class QPushButton;
class QToolButton;

namespace tiv::shell {

// The menu style chooser: the movie or the picture grid, stored as the user's setting and taken at the next
// start, so saving ends the program.
class FrmTipoMenu : public QDialog {
    Q_OBJECT

public:
    explicit FrmTipoMenu(QWidget* parent = nullptr);

    // How the program ends after the style is stored: every window goes without its closing steps.
    std::function<void()> terminaProgramma;
    // How the style is stored: the user's setting StileMenu / Salvataggio through the application object.
    std::function<void(const QString& valore)> salvaStile;

    void CmdSalva_Click();
    void CmdCanc_Click();

private:
    QToolButton* OptAnimato;
    QToolButton* Option1;
    QButtonGroup* gruppo_;
    QToolButton* CmdSalva;
    QToolButton* CmdCanc;
    QLabel* Label1;
};

} // namespace tiv::shell
