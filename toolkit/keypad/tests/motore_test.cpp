// The keypad engine on a display of plain texts.

#include "toolkit/keypad/motore.h"

#include "platform/sys/error.h"
#include "platform/ui/scriptedmessages.h"

#include <gtest/gtest.h>

namespace tiv::tastierino {
namespace {

// Each value selects one set of options in opzioniDi. A case that names no variant runs as Base,
// which changes nothing but the library name.
enum class Variante {
    Base,
    AnnullaTieneConto, // the fund dialog and the withdrawal wizard
    SenzaAccumulatore, // the hall fund change
};

Opzioni opzioniDi(Variante v) {
    Opzioni o;
    o.libreria = QStringLiteral("TivConteggi");
    if (v == Variante::AnnullaTieneConto) {
        // With this off, "5 + Annulla 2 =" gives 7, because the 5 stays in the accumulator. In
        // Base the accumulator goes to 0 while the plus sign stays, so the same keys give 2.
        o.annullaAzzeraConto = false;
        o.annullaDidascalia = false;
    } else if (v == Variante::SenzaAccumulatore) {
        // No operation is left pending in this variant: an operator key replaces the entry by its
        // own sign. "3 + 4" therefore reads "+4", and "5 X =" reads "X".
        o.senzaAccumulatore = true;
        o.zeriSempre = true;
        o.annullaAzzeraConto = false;
        o.annullaDidascalia = false;
    }
    return o;
}

// The display as the operator reads it: the entry alone while idle, else "accumulator operator entry".
QString letto(const DisplayTesti& d) {
    // The parts are joined by single spaces even when the operator is empty. A hidden accumulator
    // is left out whatever text it still holds.
    return d.contoVisibile_ ? d.conto_ + u' ' + d.operazione_ + u' ' + d.valore_ : d.valore_;
}

// Each row types its keys on a fresh display and compares the whole reading. A refused "=" thus
// shows up as the three-part text still standing, a computed one as a lone result.
TEST(Motore, KeySequencesGiveTheDisplay) {
    struct Caso {
        const char* tasti; // on-screen captions
        // The entry is edited as text. "Del" takes off the last character, from "0,00" to "0,0",
        // and "0,00" comes back when none is left. A digit typed after a result is appended to it:
        // 5 less 5 leaves "0", and 7 then makes "07".
        const char* display;
        Variante variante = Variante::Base;
    };
    // Operators work from left to right, so 5 + 3 X 2 is 16, and a second operator pressed at once
    // replaces the first, so "5 + -- 2 =" is 3. Results go to two decimals with an exact half
    // going to the even digit: 1,125 becomes 1,12 and 1,375 becomes 1,38. The result must fit the
    // money type, not the operands: 99999999999999999 less itself gives 0. The largest result
    // accepted here is 922337203685477,58, which lies between the squares of 30370004
    // (922337142960016) and 30370005 (922337203700025).
    const Caso casi[] = {
        {"5 + 3 X 2 =", "16"},
        {"1 / 3 =", "0,33"},
        {"1 0 / 4 =", "2,5"},
        {", 5 + 1 =", "1,5"},
        {"1 , 1 2 5 + 0 =", "1,12"},
        {"1 , 3 7 5 + 0 =", "1,38"},
        {"2 X , 5 =", "1"},
        {"5 + -- 2 =", "3"},
        {"5 -- 5 = 7", "07"},
        {"5 7", "57"},
        {", 0 5", "0,05"},
        {", 5 0", "0,50"},
        {"1 2 , 5 0", "12,50"},
        {"0", "0,00"},
        {"00", "0,00"},
        {"2 -- 3 = 0", "-1"},
        {"Del", "0,0"},
        {"Del Del", "0,"},
        {"Del Del Del", "0"},
        {"Del Del Del Del", "0,00"},
        {"5 Del", "0,00"},
        {"2 -- 5 = Del", "-"},
        {"2 -- 5 = Del 4", "-4"},
        {"2 -- 5 = Del 0", "-"},
        {"2 -- 5 = Del ,", "0,"},
        {"1 2 ,", "12,"},
        {"1 2 , ,", "12,"},
        {"2 -- 5 = ,", "0,"},
        {"5 / =", "5 / 0,00"},
        {"5 / 0 =", "5 / 0,00"},
        {"5 + Annulla 2 =", "2"},
        {"5 + Annulla", "0 + 0,00"},
        {"=", "0,00"},
        {"8 =", "8"},
        {"1 2 3 4 5 6 7 8 9 , 1 2 X 1 0 0 =", "12345678912"},
        // Exact over the range of the money type, refused beyond it: the operation stays pending.
        {"4294967296 X 4294967296 =", "4294967296 X 4294967296"},
        {"99999999999999999 X 99999999999999999 =", "99999999999999999 X 99999999999999999"},
        {"30000000 X 30000000 =", "900000000000000"},
        {"30000001 X 30000001 =", "900000060000001"},
        {"30370004 X 30370004 =", "922337142960016"},
        {"30370005 X 30370005 =", "30370005 X 30370005"},
        {"922337203685477,58 + 0 =", "922337203685477,58"},
        {"922337203685477,585 + 0 =", "922337203685477,58"},
        {"922337203685477,59 + 0 =", "922337203685477,59 + 0,00"},
        {"-- 922337203685477,58 =", "-922337203685477,58"},
        {"922337203685477 + 922337203685477 =", "922337203685477 + 922337203685477"},
        {"99999999999999999 -- 99999999999999999 =", "0"},
        {"123456789012345 / 7 =", "17636684144620,71"},
        {"1000000000000,005 + 0 =", "1000000000000"},
        {"1000000000000,015 + 0 =", "1000000000000,02"},
        {"0,33333333333333333333 X 3 =", "1"},
        {"922337203685477 / 0,5 =", "922337203685477 / 0,5"},
        {"5 + Annulla 2 =", "7", Variante::AnnullaTieneConto},
        {"-- 5 0", "-50", Variante::SenzaAccumulatore},
        {"3 + 4", "+4", Variante::SenzaAccumulatore},
        {"0", "0,000", Variante::SenzaAccumulatore},
        {"5 X =", "X", Variante::SenzaAccumulatore},
    };
    for (const Caso& c : casi) {
        // All rows share one expectation, so the key sequence has to be added to the failure
        // message to tell which row failed.
        SCOPED_TRACE(c.tasti);
        DisplayTesti d;
        Motore m(d, opzioniDi(c.variante));
        // Spaces separate the keys. "30000000" is sent as eight presses, while "00", "--" and
        // "Del" go through whole because each is the caption of a single key.
        for (const QString& t : QString::fromLatin1(c.tasti).split(u' ')) {
            // A long number stands for its keys, one by one.
            if (t.size() > 1 && t != u"00" && (t[0].isDigit() || t[0] == u','))
                for (QChar k : t)
                    m.premiTastoSchermo(k);
            else
                m.premiTastoSchermo(t);
        }
        EXPECT_EQ(letto(d), QString::fromUtf8(c.display));
    }
}

// The display texts are set by hand here, with no key pressed before. The engine works from what
// the display holds, not from a record of earlier keys.
TEST(Motore, EqualsWithoutOperatorHidesAndZeroesTheAccumulator) {
    DisplayTesti d;
    d.contoVisibile_ = true;
    d.conto_ = QStringLiteral("4");
    d.valore_ = QStringLiteral("9");
    Motore m(d);
    m.PremiTasto(QStringLiteral("="));
    // With no operator there is nothing to compute: the entry 9 stays, and the 4 in the
    // accumulator is dropped rather than combined with it.
    EXPECT_EQ(d.valore_, QStringLiteral("9"));
    EXPECT_EQ(d.conto_, QStringLiteral("0"));
    EXPECT_FALSE(d.contoVisibile_);
    // A lone minus sign does not read: the operation stays pending.
    d.contoVisibile_ = true;
    // The accumulator still holds the "0" written by the "=" above, which is why the reading below
    // starts with 0.
    d.operazione_ = QStringLiteral("+");
    d.valore_ = QStringLiteral("-");
    // The return value tells whether a result was computed. On false the accumulator, the operator
    // and the entry all stay as they were.
    EXPECT_FALSE(m.ConteggiaValori());
    EXPECT_EQ(letto(d), QStringLiteral("0 + -"));
}

// Runs the same three operations twice, once with no warning text and once with one, to show that
// the option changes the message box but not the arithmetic.
TEST(Motore, AResultBeyondTheMoneyTypeIsRefusedSilentlyOrWithTheWindowsText) {
    ui::ScriptedMessages boxes;
    for (const char* avviso : {"", "OverFlow"}) {
        SCOPED_TRACE(avviso);
        // The recorder outlives both rounds, so it is emptied to let each round count its own
        // boxes.
        boxes.clear();
        DisplayTesti d;
        Opzioni o;
        o.libreria = QStringLiteral("TivConteggi");
        o.avvisoOverflow = QString::fromLatin1(avviso);
        Motore m(d, o);
        d.contoVisibile_ = true;
        // The product would be 18446744073709551616, far above the 922337203685477,58 that the
        // table of key sequences still accepts.
        d.conto_ = QStringLiteral("4294967296");
        d.operazione_ = QStringLiteral("X");
        d.valore_ = QStringLiteral("4294967296");
        EXPECT_FALSE(m.ConteggiaValori());
        // The refused operation is left whole, so the rest of the round can go on from the same
        // accumulator by changing only the operator and the entry.
        EXPECT_EQ(letto(d), QStringLiteral("4294967296 X 4294967296"));
        if (*avviso) {
            // ASSERT ends the test when the box is missing, before box(0) is read from an empty
            // list.
            ASSERT_EQ(boxes.boxes().size(), 1);
            EXPECT_EQ(boxes.box(0).text, QStringLiteral("OverFlow"));
            EXPECT_EQ(boxes.box(0).title, QStringLiteral("TivConteggi"));
            EXPECT_EQ(boxes.box(0).buttons, ui::OkOnly);
        } else {
            EXPECT_EQ(boxes.texts(), QStringList());
        }
        // A division by zero is no overflow: silent whatever the option.
        d.operazione_ = QStringLiteral("/");
        d.valore_ = QStringLiteral("0");
        EXPECT_FALSE(m.ConteggiaValori());
        // The box from the overflow is still recorded, so the count must stay at one with a
        // warning text and at zero without.
        EXPECT_EQ(boxes.boxes().size(), *avviso ? 1 : 0);
        // What fits is computed.
        d.operazione_ = QStringLiteral("X");
        // 4294967296 times 100000 is 429496729600000, which is within the range. The accumulator
        // has come through both refusals unchanged.
        d.valore_ = QStringLiteral("100000");
        EXPECT_TRUE(m.ConteggiaValori());
        EXPECT_EQ(d.valore_, QStringLiteral("429496729600000"));
    }
}

// Traced, the keys give 7, then 7 X 2 = 14, then "1" after "DEL". The "?" changes nothing, and
// "CANC" resets the entry and the accumulator.
TEST(Motore, KeyTextsIgnoreCaseAndUnknownTextsOnlyRefresh) {
    DisplayTesti d;
    Motore m(d);
    int aggiornamenti = 0;
    m.setAggiorna([&] { ++aggiornamenti; });
    // A new engine starts inactive, so the flag is raised first. Otherwise the last check would
    // hold without "CANC" doing anything.
    m.setTastieraAttiva(true);
    for (const char* t : {"7", "x", "2", "=", "DEL", "?", "CANC"})
        m.PremiTasto(QString::fromLatin1(t));
    // Seven texts give seven refreshes: the unknown "?" counts as well.
    EXPECT_EQ(aggiornamenti, 7);
    EXPECT_EQ(d.valore_, QStringLiteral("0,00"));
    EXPECT_EQ(d.conto_, QStringLiteral("0"));
    EXPECT_FALSE(m.TastieraAttiva()); // cleared by "canc"
}

TEST(Motore, SalvaCompletesTheOperationOnlyWhileActive) {
    DisplayTesti d;
    Motore m(d);
    QStringList passi;
    m.setAggiorna([&] { passi << QStringLiteral("aggiorna"); });
    // The step records the entry at the moment it is called, which shows whether the pending
    // operation was completed before it or after.
    m.setPassoSuccessivo([&] { passi << QStringLiteral("avanti ") + d.valore_; });
    for (const char* t : {"4", "+", "5"})
        m.premiTastoSchermo(QString::fromLatin1(t));
    // Drops the refreshes caused by typing 4 + 5, so that only those of "Salva" are compared.
    passi.clear();
    m.PremiTasto(QStringLiteral("Salva"));
    // While inactive, "Salva" neither computes nor steps on. Only the refresh that ends the
    // routine takes place.
    EXPECT_EQ(passi, QStringList{QStringLiteral("aggiorna")});
    EXPECT_EQ(letto(d), QStringLiteral("4 + 5"));

    m.setTastieraAttiva(true);
    passi.clear();
    m.PremiTasto(QStringLiteral("SALVA"));
    // The order matters: 4 + 5 becomes 9 first, then the step sees the 9, and the refresh comes
    // last. The flag is down afterwards, so a second "Salva" would not step again.
    EXPECT_EQ(passi, (QStringList{QStringLiteral("avanti 9"), QStringLiteral("aggiorna")}));
    EXPECT_FALSE(m.TastieraAttiva());
    EXPECT_EQ(d.apparecchio_, QStringLiteral("Selezionare una carta"));
    m.PremiTasto(QStringLiteral("canc"));
    EXPECT_EQ(d.apparecchio_, QStringLiteral("Differenza rilevata:"));
}

// Each block builds its own display and engine, since the options are given at construction. The
// message recorder is shared, but only the last block makes use of it.
TEST(Motore, SalvaVariantsOfTheWindows) {
    ui::ScriptedMessages boxes;
    {
        // The fund dialog: the on-screen key acts while inactive, F12 does not; no refresh follows.
        DisplayTesti d;
        Opzioni o;
        o.salvaSchermoSempre = true;
        o.aggiornaDopoSalva = false;
        o.salvaDidascalia = false;
        Motore m(d, o);
        QStringList passi;
        m.setAggiorna([&] { passi << QStringLiteral("aggiorna"); });
        m.setPassoSuccessivo([&] { passi << QStringLiteral("avanti"); });
        m.PremiTasto(QStringLiteral("Salva"), Origine::Tastiera);
        m.PremiTasto(QStringLiteral("Salva"));
        // The one refresh comes from the keyboard press, which was turned down for being inactive.
        // The on-screen press adds the step alone, because aggiornaDopoSalva suppresses the
        // refresh only after a "Salva" that acts.
        EXPECT_EQ(passi, (QStringList{QStringLiteral("aggiorna"), QStringLiteral("avanti")}));
    }
    {
        // The withdrawal wizard and the pre-closing refresh once more before stepping on.
        DisplayTesti d;
        Opzioni o;
        o.aggiornaPrimaDelPasso = true;
        Motore m(d, o);
        QStringList passi;
        m.setAggiorna([&] { passi << QStringLiteral("aggiorna"); });
        m.setPassoSuccessivo([&] { passi << QStringLiteral("avanti"); });
        // salvaSchermoSempre is left at its default here, so without the flag "Salva" would stop
        // at the refresh.
        m.setTastieraAttiva(true);
        m.PremiTasto(QStringLiteral("Salva"));
        EXPECT_EQ(passi, (QStringList{QStringLiteral("aggiorna"), QStringLiteral("avanti"),
                                      QStringLiteral("aggiorna")}));
    }
    {
        // The hall fund change asks first, active or not.
        DisplayTesti d;
        Opzioni o = opzioniDi(Variante::SenzaAccumulatore);
        o.domandaSalva = QStringLiteral("Confermi il salvataggio?");
        o.titoloDomandaSalva = QStringLiteral("Salvo?");
        Motore m(d, o);
        int passi = 0;
        m.setPassoSuccessivo([&] { ++passi; });
        // The answers are used up in order: the first press gets No, the second Yes.
        boxes.answer({ui::No, ui::Yes});
        m.PremiTasto(QStringLiteral("Salva"));
        EXPECT_EQ(passi, 0);
        // The flag is raised only for the second press, so the check below shows that a confirmed
        // save lowers it.
        m.setTastieraAttiva(true);
        m.PremiTasto(QStringLiteral("Salva"));
        EXPECT_EQ(passi, 1);
        EXPECT_FALSE(m.TastieraAttiva());
        // Two boxes for two presses: the question came up while inactive too.
        ASSERT_EQ(boxes.boxes().size(), 2);
        EXPECT_EQ(boxes.box(0).text, QStringLiteral("Confermi il salvataggio?"));
        EXPECT_EQ(boxes.box(0).title, QStringLiteral("Salvo?"));
        EXPECT_EQ(boxes.box(0).flags, ui::YesNo | ui::Question);
    }
}

// Each row feeds raw key codes and reads the display. Codes 49 and 97 both enter 1, and 190, 110
// and 188 all enter the comma. Code 32 acts as "=", 8 as "Del", and 46 puts the entry back to
// "0,00".
TEST(Motore, PhysicalKeysActOnlyWhileActive) {
    struct Caso {
        QList<int> codici;
        const char* display;
        Opzioni opzioni = {};
    };
    Opzioni invio;
    // With this option code 13 also acts as "=", so 5 + 3 becomes 8. In the row without it the
    // same codes leave "5 + 3" pending.
    invio.invioUguale = true;
    const Caso casi[] = {
        {{49, 50, 190, 53}, "12,5"},  {{97, 98, 110, 101}, "12,5"},    {{53, 107, 51, 32}, "8"},
        {{53, 187, 51, 13}, "5 + 3"}, {{53, 187, 51, 13}, "8", invio}, {{57, 111, 52, 106, 50, 32}, "4,5"},
        {{53, 189, 55, 32}, "-2"},    {{53, 109, 55, 32}, "-2"},       {{49, 50, 8}, "1"},
        {{49, 50, 46}, "0,00"},       {{49, 65, 112, 188}, "1,"},
    };
    for (const Caso& c : casi) {
        DisplayTesti d;
        Motore m(d, c.opzioni);
        m.setTastieraAttiva(true);
        for (int codice : c.codici)
            m.premiTastoFisico(codice);
        // The codes say little in a failure message, so the expected text is added to identify the
        // row.
        EXPECT_EQ(letto(d), QString::fromLatin1(c.display)) << c.display;
    }
    // Inactive: nothing, F12 included.
    DisplayTesti d;
    Motore m(d);
    int passi = 0;
    m.setPassoSuccessivo([&] { ++passi; });
    // The return value tells whether the key was taken. A key that is not taken leaves the display
    // alone and does not reach the step.
    EXPECT_FALSE(m.premiTastoFisico(55));
    EXPECT_FALSE(m.premiTastoFisico(123));
    EXPECT_EQ(d.valore_, QStringLiteral("0,00"));
    EXPECT_EQ(passi, 0);
    // F12 with "=" first (the pre-closing); operators move the focus to "Salva".
    Opzioni f12;
    f12.f12Uguale = true;
    // tastoFisico only translates a code into key texts, without an engine. "=" has to come before
    // "SALVA" so that the pending operation is completed before saving.
    EXPECT_EQ(tastoFisico(123, f12)->tasti, (QStringList{QStringLiteral("="), QStringLiteral("SALVA")}));
    EXPECT_TRUE(tastoFisico(106, {})->fuocoSuSalva);
    EXPECT_FALSE(tastoFisico(13, {}));
}

TEST(Motore, AFailingStepIsShownAndTheRoutineGoesOn) {
    ui::ScriptedMessages boxes;
    DisplayTesti d;
    Opzioni o;
    o.libreria = QStringLiteral("TivConteggi");
    Motore m(d, o);
    // The refresh fails on each call, so each key press must still finish its own work before or
    // after showing a box.
    m.setAggiorna([] { throw Error(13, QStringLiteral("Tipo non corrispondente")); });
    int passi = 0;
    m.setPassoSuccessivo([&] {
        ++passi;
        throw Error(5, QStringLiteral("Chiamata di routine o argomento non validi"));
    });
    m.setTastieraAttiva(true);
    m.PremiTasto(QStringLiteral("7"));
    EXPECT_EQ(d.valore_, QStringLiteral("7"));
    m.PremiTasto(QStringLiteral("Salva"));
    EXPECT_EQ(passi, 1);
    // The first box comes from the refresh after "7". "Salva" adds two more: the step fails, and
    // the refresh that follows it runs all the same and fails as well.
    EXPECT_EQ(boxes.texts(), (QStringList{QStringLiteral("Tipo non corrispondente"),
                                          QStringLiteral("Chiamata di routine o argomento non validi"),
                                          QStringLiteral("Tipo non corrispondente")}));
    EXPECT_EQ(boxes.box(0).title, QStringLiteral("TivConteggi"));
    EXPECT_EQ(boxes.box(0).flags, ui::OkOnly);
}

// Types each sequence under both rules. After "0,5" the values' rule ignores another comma, while
// the whole-part rule sees 0 and starts again at "0,". In "0,5 + 2" the whole-part rule likewise
// treats the accumulator as empty, so the result is 2 instead of 2,5. With 1,5 the two rules
// agree.
TEST(Motore, TheWholePartDecidesTheCommaAndTheAccumulator) {
    struct Caso {
        const char* tasti;
        const char* valore; // with the values' rule
        const char* intera; // with the whole part's
    };
    const Caso casi[] = {
        {", 5 ,", "0,5", "0,"},     {", 5 + 2 =", "2,5", "2"},      {"1 , 5 + 2 =", "3,5", "3,5"},
        {"2 -- 5 = ,", "0,", "0,"}, {", 5 0", "0,50", "0,50"},      {", 0 5", "0,05", "0,05"},
        {"0", "0,00", "0,00"},      {"5 -- 5 = 7 ,", "07,", "07,"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.tasti);
        for (bool intera : {false, true}) {
            DisplayTesti d;
            Opzioni o;
            o.parteIntera = intera;
            Motore m(d, o);
            for (const QString& t : QString::fromLatin1(c.tasti).split(u' '))
                m.premiTastoSchermo(t);
            EXPECT_EQ(d.valore_, QString::fromLatin1(intera ? c.intera : c.valore)) << intera;
        }
    }
}

TEST(Motore, OptionsOfAWindowWithSeveralPads) {
    // Two pads share the window's flag: "Annulla" on one clears it for both.
    bool aperta = true;
    DisplayTesti d0, d1;
    QStringList passi;
    bool riepilogo = false;
    Opzioni o;
    // The engines work on this flag through its address, so the variable has to outlive both. It
    // is declared before them for that reason.
    o.attivita = &aperta;
    o.annullaAzzeraConto = false;
    o.annullaDidascalia = false;
    o.lettereImporti = true;
    // The condition is asked again at each key, so changing riepilogo later in the test takes
    // effect without a new engine.
    o.inerte = [&] { return riepilogo; };
    o.dopoAnnulla = [&] { passi << QStringLiteral("campi"); };
    o.tastiFinestra.insert(QStringLiteral("banconote"), [&] { passi << QStringLiteral("banconote"); });
    Motore m0(d0, o), m1(d1, o);
    m0.setAggiorna([&] { passi << QStringLiteral("aggiorna"); });
    EXPECT_TRUE(m1.TastieraAttiva());
    for (const char* t : {"5", "+", "Annulla"})
        m0.premiTastoSchermo(QString::fromLatin1(t));
    EXPECT_FALSE(aperta);
    EXPECT_FALSE(m1.TastieraAttiva());
    // The accumulator and the operator survive "Annulla" here; only the entry goes back to "0,00".
    EXPECT_EQ(letto(d0), QStringLiteral("5 + 0,00"));
    EXPECT_EQ(passi.count(QStringLiteral("campi")), 1);
    EXPECT_EQ(d0.apparecchio_, QStringLiteral("Differenza rilevata:"));
    m1.setTastieraAttiva(true);
    EXPECT_TRUE(aperta);

    // The window's own key texts, by any case, and their letters on the keyboard.
    passi.clear();
    m0.PremiTasto(QStringLiteral("BancoNote"));
    // The window's own action runs before the refresh, so the refresh can show what the action
    // changed.
    EXPECT_EQ(passi, (QStringList{QStringLiteral("banconote"), QStringLiteral("aggiorna")}));
    EXPECT_EQ(carattereFisico(u'B', o)->tasti, QStringList{QStringLiteral("banconote")});
    // The letter is translated although no "monete" action was registered: the translation depends
    // on lettereImporti, not on tastiFinestra.
    EXPECT_EQ(carattereFisico(u'm', o)->tasti, QStringList{QStringLiteral("monete")});
    EXPECT_FALSE(carattereFisico(u'x', o));
    EXPECT_FALSE(carattereFisico(u'b', Opzioni{}));
    passi.clear();
    aperta = false;
    EXPECT_FALSE(m0.premiCarattereFisico(u'b'));
    aperta = true;
    EXPECT_TRUE(m0.premiCarattereFisico(u'b'));
    // A single pair is recorded for two presses, so the letter typed while the flag was down left
    // no trace.
    EXPECT_EQ(passi, (QStringList{QStringLiteral("banconote"), QStringLiteral("aggiorna")}));

    // While inert the routine does nothing at all, not even the refresh.
    riepilogo = true;
    passi.clear();
    for (const char* t : {"7", "banconote", "canc", "Salva", "?"})
        m0.PremiTasto(QString::fromLatin1(t));
    EXPECT_TRUE(passi.isEmpty());
    // Both "canc" and "Salva" would have lowered the flag, so its still being up shows that they
    // were stopped at the start.
    EXPECT_TRUE(aperta);
    EXPECT_EQ(d0.valore_, QStringLiteral("0,00"));
}

} // namespace
} // namespace tiv::tastierino
