// The guard at the event boundary, in a program of its own: the application object of this test program is
// the guarded one, as in the shell.

#include "platform/sys/error.h"
#include "platform/ui/guard.h"
#include "platform/ui/scriptedmessages.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <gtest/gtest.h>
#include <new>
#include <stdexcept>

namespace tiv::ui {
namespace {

class GuardTest : public ::testing::Test {
protected:
    void SetUp() override { setProgramTitle(QStringLiteral("Ludora")); }
    void TearDown() override { setProgramTitle({}); }
    ScriptedMessages boxes;
};

TEST_F(GuardTest, AnErrorThrownByASlotIsShownAndTheProgramGoesOn) {
    struct Caso {
        const char* nome;
        std::function<void()> lancia;
        const char* testo;
    };
    const Caso casi[] = {
        {"tiv::Error", [] { throw Error::standard(err::Overflow); }, "Errore di run-time '6':\r\rOverflow"},
        {"runtime_error", [] { throw std::runtime_error("cartella non scrivibile"); },
         "Errore di run-time '-2147467259':\r\rcartella non scrivibile"},
        {"bad_alloc", [] { throw std::bad_alloc(); }, "Errore di run-time '7':\r\rMemoria esaurita"},
        {"not an exception", [] { throw 42; }, "Errore di run-time '-2147467259':\r\rErrore di automazione"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        boxes.clear();
        QPushButton button(QStringLiteral("Salvataggio"));
        int clicks = 0;
        QObject::connect(&button, &QPushButton::clicked, [&] {
            ++clicks;
            c.lancia();
        });
        button.show();
        QTest::mouseClick(&button, Qt::LeftButton);
        ASSERT_EQ(boxes.boxes().size(), 1);
        EXPECT_EQ(boxes.box(0).text, QString::fromUtf8(c.testo));
        EXPECT_EQ(boxes.box(0).title, QStringLiteral("Ludora"));
        EXPECT_EQ(boxes.box(0).flags, OkOnly | Critical);

        // The program is alive: the same button reacts again, and the event loop still delivers.
        QTest::mouseClick(&button, Qt::LeftButton);
        EXPECT_EQ(clicks, 2);
        EXPECT_EQ(boxes.boxes().size(), 2);
        bool delivered = false;
        QTimer::singleShot(0, [&] { delivered = true; });
        QTest::qWait(20);
        EXPECT_TRUE(delivered);
    }
}

// A widget whose key handler throws: the error leaves through the event itself, not through a signal.
class Guasto : public QWidget {
protected:
    void keyPressEvent(QKeyEvent*) override { throw Error(3021, QStringLiteral("Nessun record corrente")); }
};

TEST_F(GuardTest, AnErrorOfAnEventHandlerDoesNotStopTheEventsQueuedAfterIt) {
    Guasto widget;
    widget.show();
    QTest::keyClick(&widget, Qt::Key_A);
    int after = 0;
    QTimer::singleShot(0, [&] { ++after; });
    QTimer::singleShot(0, [&] { ++after; });
    QTest::qWait(20);
    EXPECT_EQ(after, 2);
    EXPECT_EQ(boxes.texts(),
              QStringList{QStringLiteral("Errore di run-time '3021':\r\rNessun record corrente")});
}

} // namespace
} // namespace tiv::ui
