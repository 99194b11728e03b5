#pragma once

// What the keypad forms' tests share: the company of the per-machine forms' fixture, the recording search
// component registered under "TivUpRicerca.Ricerca" (its record and its answer emptied for each test), and
// the operator's touches on a form.

#include "platform/com/objects.h"
#include "toolkit/keypadform/formtastiera.h"
#include "toolkit/machineform/tests/giornofixture.h"

#include <QCoreApplication>
#include <QPushButton>

#include <gtest/gtest.h>

namespace tiv::cassa::test {

class TastieraTest : public apparecchigiorno::test::GiornoTest {
protected:
    void SetUp() override {
        GiornoTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        static const int registrata = com::registerLibrary(QStringLiteral(TIV_RICERCA_FINTA), false);
        ASSERT_EQ(registrata, com::registration::Done);
        qApp->setProperty("ricercaFinta", QStringList());
        qApp->setProperty("ricercaFintaRisposta", QString());
    }
    // Steps: "#k" touches choice button k, every other text is the keypad key of that caption (enabled).
    static void premi(tastiera::FormTastiera& f, const QStringList& passi) {
        for (const QString& p : passi) {
            if (p.startsWith(u'#')) {
                f.cmdApparecchio(p.mid(1).toInt())->click();
                continue;
            }
            QPushButton* b = f.tastierino()->tastoDi(p);
            ASSERT_TRUE(b) << p.toStdString();
            ASSERT_TRUE(b->isEnabled()) << p.toStdString();
            b->click();
        }
    }
    // What the recording search component received since the last call.
    static QStringList ricevuto() {
        const QStringList r = qApp->property("ricercaFinta").toStringList();
        qApp->setProperty("ricercaFinta", QStringList());
        return r;
    }
};

} // namespace tiv::cassa::test
