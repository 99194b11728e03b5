// A workstation of the synchronisation, for the test that runs two of them at once on one company:
//
//     sincropostazione <installation folder> <company code> <TivClientSala library> [boxes]
//
// It logs in as the shell does, starts "SINCRO" through the library's contract, confirms, and waits until
// the run's window has closed. The exit code is 1 when the run did not end or showed other than `boxes`
// boxes (1, the confirmation, unless given), 2 when it cannot log in.

#include "appobject/tests/postazione.h"
#include "platform/com/dispatch.h"
#include "platform/com/objects.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QWidget>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    const QStringList args = qapp.arguments();
    if (args.size() != 4 && args.size() != 5) {
        std::fputs("sincropostazione <folder> <company> <library> [boxes]\n", stderr);
        return 2;
    }
    tiv::app::test::Postazione postazione(args.at(1), args.at(2));
    if (!postazione.app() || tiv::com::registerLibrary(args.at(3), false) != tiv::com::registration::Done)
        return postazione.fine(2);
    std::unique_ptr<QObject> contratto(tiv::com::createObject(QStringLiteral("TivClientSala.Configura")));
    if (!contratto)
        return postazione.fine(2);
    postazione.boxes().answer(tiv::ui::Yes);
    tiv::com::setProperty(contratto.get(), QStringLiteral("CodiceStampa"), QStringLiteral("SINCRO"));
    tiv::com::setProperty(contratto.get(), QStringLiteral("Modale"), QStringLiteral("0"));
    tiv::com::call(contratto.get(), QStringLiteral("Applicazione"),
                   {QVariant::fromValue(postazione.object())});
    tiv::com::call(contratto.get(), QStringLiteral("Start"), {});
    const auto aperta = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("FrmSincro") && w->isVisible())
                return true;
        return false;
    };
    QElapsedTimer t;
    t.start();
    while (aperta() && t.elapsed() < 90000)
        QTest::qWait(20);
    const bool finita = !aperta();
    const qsizetype riquadri = args.size() == 5 ? args.at(4).toInt() : 1;
    return postazione.fine(finita && postazione.boxes().boxes().size() == riquadri ? 0 : 1);
}
