// A workstation reading one company's machines on the VLT portal, for the test that runs two at once:
//
//     letturaposta <installation folder> <company code> <portal company>
//
// It logs in as the shell does, opens the VLT reading window with a fast time scale, chooses the portal
// company, connects, reads the batch and closes the window. Every message box goes to standard error; the
// exit code is the number of boxes shown (100 when it cannot log in or the company is not in the list).

#include "appobject/tests/postazione.h"
#include "extensions/portals/forms/frmportale.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    const QStringList args = qapp.arguments();
    if (args.size() != 4) {
        std::fputs("letturaposta <folder> <company> <portal company>\n", stderr);
        return 100;
    }
    tiv::app::test::Postazione postazione(args.at(1), args.at(2));
    if (!postazione.app())
        return postazione.fine(100);
    auto* finestra = new tiv::gestori::Frm_Lottomatica(*postazione.app(), 0.01);
    const int indice = finestra->CmbAzienda->findText(args.at(3));
    if (indice < 0)
        return postazione.fine(100);
    finestra->CmbAzienda->setCurrentIndex(indice);
    finestra->show();
    finestra->cmdLogIn->click();
    finestra->CmdAvviaLettura->click();
    finestra->close();
    delete finestra;
    return postazione.fine(static_cast<int>(postazione.boxes().texts().size()));
}
