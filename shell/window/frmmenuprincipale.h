#pragma once

#include "shell/ribbon/ribbonimagelist.h"
#include "shell/window/menustatico.h"

#include <QLabel>
#include <QList>
#include <QString>
#include <QWidget>

class QTimer;

namespace tiv::shell {

class FilmatoMenu;
class LumRibbon;
class OrologioAnalogico;

// One picture button of the static menu (an element of ImageButton): the picture at its own size in the
// top left corner, the command code it launches, a single border while it is the icon last pointed at.
class IconaMenu : public QLabel {
    Q_OBJECT

public:
    IconaMenu(int index, QWidget* parent);

    int Index() const { return index_; }
    QString comando;

    // A click on the icon, as the pointer's or the accessibility interface's press gives it.
    void premi() { emit Click(index_); }

signals:
    void Click(int index);
    void MouseMove(int index);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int index_;
    bool pressed_ = false;
};

// The shell's working screen: the fixed ribbon, the status line, the clock, the theme's background and the
// menu in the user's style (the movie or the picture grid). Loading happens in the constructor; one second
// later the opening check runs once.
class FrmMenuPrincipale : public QWidget {
    Q_OBJECT

public:
    explicit FrmMenuPrincipale(QWidget* parent = nullptr);

    // The status line: user and competence date.
    void ImpostaStato();
    // Reads the menu file and shows its icons in the grid.
    void CaricaMenuStatico();
    // The opening check of the cash day: offers the cash opening, or to move the competence date onto the
    // open cash day.
    void VerificaApertura();

    int tema() const { return tema_; }
    QString stileMenu() const { return stileMenu_; }
    bool dinamico() const;
    // The icons of the static menu read at load, and the elements that show them.
    const QList<VoceMenu>& voci() const { return voci_; }
    const QList<IconaMenu*>& ImageButton() const { return imageButton_; }

    LumRibbon* ribbon() const { return LumRibbon1; }
    FilmatoMenu* filmato() const { return swfWelcome; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Sets the ribbon's theme, lays it out again when asked and applies it to the window. A theme whose
    // pictures cannot be loaded is reported and the window goes on with what it has.
    void impostaTema(int tema, bool ridisegna);
    void applicaTema();
    void riempiRibbon();
    void disponiGriglia();
    void ribbonClick(const QString& id, const QString& caption);
    void iconaClick(int index);
    void iconaPuntata(int index);
    void filmatoComando(const QString& command, const QString& args);
    void orologioClick();
    void timerScaduto();
    IconaMenu* elemento(int index);

    RibbonImageList ImageList1;
    LumRibbon* LumRibbon1;
    QLabel* Image1;
    QLabel* LabStato;
    OrologioAnalogico* Orologio;
    FilmatoMenu* swfWelcome = nullptr;
    QTimer* Timer1;
    QList<IconaMenu*> imageButton_;
    QList<VoceMenu> voci_;
    int tema_ = 0;
    QString stileMenu_;
};

} // namespace tiv::shell
