// The date boxes of the library: what the operator types, read against a fixed today.

#include "extensions/maintenance/controlladata.h"

#include "platform/sys/dates.h"
#include "platform/ui/scriptedmessages.h"
#include "toolkit/extension/configura.h"

#include <QLineEdit>
#include <gtest/gtest.h>

namespace tiv::manutenzione {
namespace {

// Each row types a text into a bare QLineEdit under a fixed clock, passes it to ControllaData and
// reads the result back from the same box. These texts must raise no message, even where they come
// back unchanged; the refused ones are in the next test.
TEST(ControllaData, TurnsWhatWasTypedIntoADate) {
    struct Caso {
        const char* oggi; // dd/MM/yyyy
        const char* testo;
        const char* atteso;
    };
    // Two-digit years split between 26 and 30: "171226" gives 2026, "170530" gives 1930. The
    // ten-character texts stay as typed, except the one with colons; " 17-12-2026" has eleven and
    // is rewritten.
    const Caso casi[] = {
        {"15/06/2026", " e ", "15/06/2026"},
        {"15/06/2026", "E", "15/06/2026"},
        {"15/06/2026", "17122026", "17/12/2026"},
        {"15/06/2026", "01022026", "01/02/2026"},
        {"15/06/2026", "171226", "17/12/2026"},
        {"15/06/2026", "170530", "17/05/1930"},
        {"15/06/2026", "17:12:2026", "17/12/2026"},
        {"15/06/2026", "17-12-2026", "17-12-2026"},
        {"15/06/2026", "17/12/99", "17/12/1999"},
        {"15/06/2026", "17/12/26", "17/12/2026"},
        {"15/06/2026", "3/4/2025", "03/04/2025"},
        {"10/01/1999", "e", "10/01/1999"},
        // Blanks separate the parts of a date; the lengths count what was typed, blanks included.
        {"15/06/2026", "17 12 2026", "17 12 2026"},
        {"15/06/2026", "17 12 26", "17/12/2026"},
        {"15/06/2026", "1 2 2026", "01/02/2026"},
        {"15/06/2026", "17/12/2026 ", "17/12/2026"},
        {"15/06/2026", " 17-12-2026", "17/12/2026"},
        {"15/06/2026", " 3/4/2025 ", " 3/4/2025 "},
        {"15/06/2026", "17.12.2026", "17.12.2026"},
        {"15/06/2026", "17122026 ", "17/12/2026"},
    };
    // No application object: "e" is today's date, never the competence date.
    toolkit::valoriEstensione(QString::fromLatin1(Libreria)).Applicazione = nullptr;
    for (const Caso& c : casi) {
        // Must precede the call, since "e" takes its date from this clock: the 1999 row yields
        // 10/01/1999.
        sys::Clock::setFixed(QDateTime(
            QDate::fromString(QString::fromLatin1(c.oggi), QStringLiteral("dd/MM/yyyy")), QTime(9, 0)));
        // New for each row, so a message is counted against the text that raised it.
        ui::ScriptedMessages boxes;
        QLineEdit casella;
        casella.setText(QString::fromLatin1(c.testo));
        ControllaData(&casella);
        EXPECT_EQ(casella.text(), QString::fromLatin1(c.atteso)) << c.testo;
        EXPECT_EQ(boxes.texts(), QStringList()) << c.testo;
    }
    // The fixed time is shared state and would otherwise carry over into later tests.
    sys::Clock::reset();
}

TEST(ControllaData, ATextThatIsNoDateIsReportedAndEmptiedAnEmptyBoxIsLeftAlone) {
    sys::Clock::setFixed(QDateTime(QDate(2026, 6, 15), QTime(9, 0)));
    // "01/13/2026" is not reread as month first, and one trailing blank is enough to refuse
    // "171226 ", which passes without it.
    for (const char* testo :
         {"abc", "32/01/2026", "01/13/2026", "ee", "171226 ", "17 12", "17  12  2026 x", "00000001"}) {
        ui::ScriptedMessages boxes;
        QLineEdit casella;
        casella.setText(QString::fromLatin1(testo));
        ControllaData(&casella);
        EXPECT_EQ(casella.text(), QString()) << testo;
        // Stops here when no box was shown, because box(0) is read next.
        ASSERT_EQ(boxes.boxes().size(), 1) << testo;
        EXPECT_EQ(boxes.box(0).title, QStringLiteral("TivManutenzione"));
        EXPECT_EQ(boxes.box(0).buttons, ui::OkOnly);
    }
    // The text is empty either way, so only the absence of a message tells an empty box from a
    // refused one.
    ui::ScriptedMessages boxes;
    QLineEdit vuota;
    ControllaData(&vuota);
    EXPECT_EQ(vuota.text(), QString());
    EXPECT_EQ(boxes.texts(), QStringList());
    sys::Clock::reset();
}

} // namespace
} // namespace tiv::manutenzione
