// The import form's waiting cycle: the countdown shown tick by tick, the export started once the count goes
// below zero, and the files released once the export has ended, on intervals of a millisecond.
#include "collector/import/attesa.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

using namespace tiv::collector;

namespace {

struct Registro {
    QStringList etichette;
    int scarichi = 0;
    int domande = 0;
    int avanti = 0;
    int pronteDopo = 1000000; // the export ends at this question
};

CicloAttesa::Azioni azioni(Registro& r, CicloAttesa*& ciclo) {
    return {
        [&r](const QString& t) { r.etichette.append(t); },
        [&r, &ciclo] {
            ++r.scarichi;
            ciclo->armaTimer2();
        },
        [&r] { return ++r.domande >= r.pronteDopo; },
        [&r] { ++r.avanti; },
    };
}

TEST(CicloAttesa, EachTickShowsTheTimeLeftUntilTheCountGoesBelowZero) {
    struct Caso {
        int da;
        const char* etichetta; // nullptr: the label is left as it was
        int dopo;
    };
    const Caso casi[] = {{240, "3:59", 239}, {61, "1:00", 60},  {60, "0:59", 59},
                         {1, "0:00", 0},     {0, nullptr, 200}, {130, "2:09", 129}};
    for (const Caso& c : casi) {
        int secondi = c.da;
        Registro r;
        CicloAttesa* ciclo = nullptr;
        CicloAttesa attesa(secondi, azioni(r, ciclo));
        ciclo = &attesa;
        attesa.avvia();
        attesa.tickTimer3();
        EXPECT_EQ(secondi, c.dopo) << c.da;
        EXPECT_EQ(r.etichette, c.etichetta ? QStringList{QString::fromLatin1(c.etichetta)} : QStringList())
            << c.da;
        EXPECT_EQ(attesa.Timer3()->isActive(), c.etichetta != nullptr) << c.da;
        // The export starts only once control is back in the event loop.
        EXPECT_EQ(r.scarichi, 0) << c.da;
        QCoreApplication::processEvents();
        EXPECT_EQ(r.scarichi, c.etichetta ? 0 : 1) << c.da;
        EXPECT_EQ(attesa.Timer2()->isActive(), c.etichetta == nullptr) << c.da;
    }
}

TEST(CicloAttesa, RoundOnTimersExportsOnceAndReleasesTheFilesOnceTheExportHasEnded) {
    int secondi = 3;
    Registro r;
    r.pronteDopo = 4;
    CicloAttesa* ciclo = nullptr;
    CicloAttesa attesa(secondi, azioni(r, ciclo),
                       {std::chrono::milliseconds(1), std::chrono::milliseconds(1)});
    ciclo = &attesa;
    EXPECT_FALSE(attesa.Timer3()->isActive());
    EXPECT_FALSE(attesa.Timer2()->isActive());
    attesa.avvia();
    QElapsedTimer orologio;
    orologio.start();
    while (r.avanti == 0 && orologio.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    // A few more rounds of the loop: nothing runs again once the files are released.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
    EXPECT_EQ(r.etichette,
              (QStringList{QStringLiteral("0:02"), QStringLiteral("0:01"), QStringLiteral("0:00")}));
    EXPECT_EQ(r.scarichi, 1);
    EXPECT_EQ(r.domande, 4); // the export not yet ended: asked again on the next tick
    EXPECT_EQ(r.avanti, 1);
    EXPECT_EQ(secondi, 200);
    EXPECT_FALSE(attesa.Timer3()->isActive());
    EXPECT_FALSE(attesa.Timer2()->isActive());
}

} // namespace
