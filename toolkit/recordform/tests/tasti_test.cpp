// The key table of the record forms and the help text of their side bar.

#include "toolkit/recordform/tasti.h"

#include "toolkit/extension/tests/appfinta.h"

#include <gtest/gtest.h>

namespace tiv::toolkit::recordform {
namespace {

// Table-driven: a row gives a key, its modifiers, the edit flag and the user's rights, with the
// operation expected. Many rows differ from a neighbour in one input, so a failure points at that
// input. The rows fix that Shift outranks Ctrl (Ctrl+Shift+INS gives Nuovo, Ctrl+INS gives
// Modifica) and that the keypad flag must not spoil a match. The two ESC rows pass no rights at
// all and still expect Annulla.
TEST(TastiRecord, EachKeyRunsItsOperationInItsModeWithItsRight) {
    const QSet<QString> tutti = {"UserInserimento", "UserModifica", "UserCancellazione", "UserRicerca"};
    // Works on a copy, so tutti stays whole for the other rows and the refused case lacks exactly
    // one right.
    const auto senza = [&](const char* d) {
        QSet<QString> r = tutti;
        r.remove(QString::fromLatin1(d));
        return r;
    };
    const struct {
        const char* nome;
        int tasto;
        Qt::KeyboardModifiers modificatori;
        bool inModifica;
        QSet<QString> diritti;
        Operazione attesa;
    } casi[] = {
        {"F12 in edit", Qt::Key_F12, {}, true, tutti, Operazione::Salva},
        {"F12 in browse", Qt::Key_F12, {}, false, tutti, Operazione::Nessuna},
        {"INS", Qt::Key_Insert, {}, false, tutti, Operazione::Nuovo},
        {"Shift+INS", Qt::Key_Insert, Qt::ShiftModifier, false, tutti, Operazione::Nuovo},
        {"Ctrl+Shift+INS", Qt::Key_Insert, Qt::ControlModifier | Qt::ShiftModifier, false, tutti,
         Operazione::Nuovo},
        {"Ctrl+INS", Qt::Key_Insert, Qt::ControlModifier, false, tutti, Operazione::Modifica},
        {"Ctrl+INS on the keypad", Qt::Key_Insert, Qt::ControlModifier | Qt::KeypadModifier, false, tutti,
         Operazione::Modifica},
        {"Ctrl+INS without UserModifica", Qt::Key_Insert, Qt::ControlModifier, false, senza("UserModifica"),
         Operazione::Nessuna},
        {"INS without UserInserimento",
         Qt::Key_Insert,
         {},
         false,
         senza("UserInserimento"),
         Operazione::Nessuna},
        {"INS in edit", Qt::Key_Insert, {}, true, tutti, Operazione::Nessuna},
        {"CANC", Qt::Key_Delete, {}, false, tutti, Operazione::Elimina},
        {"CANC without UserCancellazione",
         Qt::Key_Delete,
         {},
         false,
         senza("UserCancellazione"),
         Operazione::Nessuna},
        {"CANC in edit", Qt::Key_Delete, {}, true, tutti, Operazione::Nessuna},
        {"F2", Qt::Key_F2, {}, false, tutti, Operazione::Cerca},
        {"F2 without UserRicerca", Qt::Key_F2, {}, false, senza("UserRicerca"), Operazione::Nessuna},
        {"ESC in browse", Qt::Key_Escape, {}, false, {}, Operazione::Annulla},
        {"ESC in edit", Qt::Key_Escape, {}, true, {}, Operazione::Annulla},
        {"another key", Qt::Key_F5, {}, false, tutti, Operazione::Nessuna},
    };
    for (const auto& c : casi) {
        // A new app for each row keeps the rights of one case from reaching the next; c.nome tells
        // which row failed.
        test::AppFinta app;
        app.diritti = c.diritti;
        EXPECT_EQ(operazioneDelTasto(c.tasto, c.modificatori, c.inModifica, app), c.attesa) << c.nome;
    }
}

// Both calls use the same app, and only the right changes between them. A right remembered from
// the first key would give Elimina again; the count of 2 also asks for one reading per call,
// neither more nor fewer.
TEST(TastiRecord, TheRightIsReadAfreshAtEveryKey) {
    test::AppFinta app;
    EXPECT_EQ(operazioneDelTasto(Qt::Key_Delete, {}, false, app), Operazione::Elimina);
    app.diritti.remove(QStringLiteral("UserCancellazione"));
    EXPECT_EQ(operazioneDelTasto(Qt::Key_Delete, {}, false, app), Operazione::Nessuna);
    EXPECT_EQ(app.letture, 2);
}

// Compares the whole text, so wording, order and separators are all fixed: lines end in a bare \r,
// and the doubled \r leaves an empty line between the heading and the keys.
TEST(TastiRecord, TheHelpListsTheKeysUnderTheTitle) {
    EXPECT_EQ(
        testoAiuto(QStringLiteral("Anagrafica apparecchi")),
        QStringLiteral("Anagrafica apparecchi\rtasti di scelta rapida.\r\rINS = Nuovo record\rCtrl+INS = "
                       "Modifica\rCANC = Elimina\rF12 = Salva\rF2 = elenco\rESC = Annulla modifiche"));
}

} // namespace
} // namespace tiv::toolkit::recordform
