#pragma once

// The calculator's tape: the whole working state is the display text, one line (the entry, the last result
// or a message) or two lines joined by CR LF (the left operand with the operator, then the right operand).
// Every operation reads its operands back from the text; nothing else is kept but the last operation key.

#include <QString>

#include <optional>

namespace tiv::calcolatrice {

inline constexpr int NumeroTasti = 20;
inline const QString ACapo = QStringLiteral("\r\n");
inline const QString DivisionePerZero = QStringLiteral("OverFlow divisione per Zero");
// A result beyond what the amounts hold.
inline const QString FuoriIntervallo = QStringLiteral("OverFlow");

// The key indexes with a rule of their own.
namespace tasto {
inline constexpr int Dividi = 0, Moltiplica = 1, Sottrai = 2, Somma = 3, Azzera = 7, Cancella = 11,
                     Uguale = 15, Virgola = 17, Salva = 19;
}

// The caption of key k (0 to 19).
QString didascalia(int k);
bool cifra(int k); // a digit key or "00"

class Nastro {
public:
    QString testo = QStringLiteral("0");
    // The operation text of the last operation key: "/", "X", "--", "+", "=" or empty.
    QString operazioneCorrente;
    bool arrotondato = false;

    // Key k's rule on the text ("Salva" is "=" here; the control raises the events).
    void premi(int k);

    // The amount the display holds, as reading the control's Text: nothing when the display does not read as
    // one number (the stored value and the display then stay as they were). With rounding the display is
    // rewritten with the amount.
    std::optional<double> leggi();
    // The key that an operator sign presses ("+", "-", "x" or "*", "/", case ignored); nothing for others.
    static std::optional<int> tastoDelSegno(const QString& segno);

private:
    void operatore(int k);
    void uguale();
    void virgola();
    void cancella();
    // The result of the pending operation of the two lines.
    QString risultato(const QString& riga1, const QString& riga2) const;
};

// The text of an amount as the display writes it (general format).
QString testoDi(double valore);

} // namespace tiv::calcolatrice
