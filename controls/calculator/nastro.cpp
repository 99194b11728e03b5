/*
 * Turns key presses into a new display text and that text back into amounts. premi sorts a key by
 * its index, and the handlers look for CR LF to tell a lone entry from a pending operation.
 * operatore and uguale both settle a pending operation through risultato, which cleans the
 * operands and leaves the arithmetic to tastierino::calcolaTesti. Messages such as "OverFlow" live
 * in the same text, so a later key may meet one as an operand, where it counts as 0.
 */
#include "controls/calculator/nastro.h"

#include "platform/sys/runtime.h"
#include "toolkit/keypad/motore.h"

#include <array>
#include <cmath>

namespace tiv::calcolatrice {

namespace {

// The position is the key index, so this order must agree with the constants in tasto: "Azzera" at
// 7, "Del" at 11, "=" at 15.
const std::array<QString, NumeroTasti> Didascalie = {
    QStringLiteral("/"), QStringLiteral("X"), QStringLiteral("--"), QStringLiteral("+"),
    QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9"),  QStringLiteral("Azzera"),
    QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"),  QStringLiteral("Del"),
    QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),  QStringLiteral("="),
    QStringLiteral("0"), QStringLiteral(","), QStringLiteral("00"), QStringLiteral("Salva")};

// The text without the operator texts "--", "+", "/" and "X" (either case), and without blanks when asked.
QString senzaOperatori(QString t, bool ancheSpazi) {
    // Only the double dash is an operator text; a single one is a sign, so "-5 --" becomes "-5 "
    // and stays negative.
    t.remove(QStringLiteral("--"));
    t.remove(u'+');
    t.remove(u'/');
    t.remove(QStringLiteral("X"), Qt::CaseInsensitive);
    if (ancheSpazi)
        t.remove(u' ');
    return t;
}

// An operand for the exact arithmetic: its own text when it reads as a number, a plain decimal when it is
// written with an exponent, "0" when it does not read.
QString operando(const QString& t) {
    const auto v = sys::italianNumber(t);
    if (!v)
        return QStringLiteral("0");
    if (t.contains(u'E', Qt::CaseInsensitive))
        return QString::number(*v, 'f', 40).replace(u'.', u',');
    return t.trimmed();
}

struct Righe {
    QString prima, seconda;
};
Righe dividi(const QString& t) {
    const QStringList righe = t.split(ACapo);
    return {righe.value(0), righe.value(1)};
}

} // namespace

QString didascalia(int k) {
    return k >= 0 && k < NumeroTasti ? Didascalie[std::size_t(k)] : QString();
}

bool cifra(int k) {
    return k >= 0 && k < NumeroTasti && Didascalie[std::size_t(k)].at(0).isDigit();
}

QString testoDi(double valore) {
    return std::isfinite(valore) ? sys::generalNumber(valore) : FuoriIntervallo;
}

void Nastro::premi(int k) {
    if (cifra(k)) {
        // A lone 0 gives way to the digit: "0" then "5" shows "5", not "05".
        if (testo == u"0")
            testo.clear();
        testo += didascalia(k);
    } else if (k >= tasto::Dividi && k <= tasto::Somma) {
        operatore(k);
    } else if (k == tasto::Uguale || k == tasto::Salva) {
        uguale();
    } else if (k == tasto::Virgola) {
        virgola();
    } else if (k == tasto::Cancella) {
        cancella();
    } else if (k == tasto::Azzera) {
        operazioneCorrente.clear();
        testo = QStringLiteral("0");
    }
}

void Nastro::operatore(int k) {
    const QString op = didascalia(k);
    operazioneCorrente = op;
    if (testo.contains(ACapo)) {
        const Righe r = dividi(testo);
        // With "12 +" over "3", the X key gives "15 X". With no right operand yet, section keeps
        // the "12" and the new operator replaces the old one.
        testo = r.seconda.isEmpty() ? r.prima.section(u' ', 0, 0) : risultato(r.prima, r.seconda);
    } else if (testo == u"0" && k == tasto::Sottrai) {
        testo = QStringLiteral("-");
        return;
    }
    testo += u' ' + op + ACapo;
}

void Nastro::uguale() {
    operazioneCorrente = QStringLiteral("=");
    if (testo.contains(ACapo)) {
        const Righe r = dividi(testo);
        testo = r.seconda.isEmpty() ? r.prima.section(u' ', 0, 0) : risultato(r.prima, r.seconda);
    }
    if (testo.isEmpty())
        testo = QStringLiteral("0");
}

void Nastro::virgola() {
    // Dropping the old separators before adding the new one keeps a single comma, at the end:
    // "12,5" becomes "125,".
    auto senzaVirgole = [](QString t) { return t.remove(u',').remove(u'.'); };
    if (testo.contains(ACapo)) {
        const Righe r = dividi(testo);
        QString seconda = senzaVirgole(r.seconda);
        if (seconda.isEmpty())
            seconda = QStringLiteral("0");
        testo = r.prima + ACapo + seconda + u',';
        return;
    }
    testo = senzaVirgole(testo);
    if (operazioneCorrente.isEmpty() && testo.isEmpty())
        testo = QStringLiteral("0");
    testo += u',';
}

void Nastro::cancella() {
    if (!testo.contains(ACapo)) {
        // A single line with a blank is a message such as the division by zero; it loses its
        // blanks and operator texts instead of its last character.
        if (testo.contains(u' '))
            testo = senzaOperatori(testo, true);
        else if (!testo.isEmpty())
            testo.chop(1);
        return;
    }
    const Righe r = dividi(testo);
    QString seconda = r.seconda;
    if (!seconda.isEmpty())
        seconda.chop(1);
    // Once the right operand is used up the operator goes with it: "12 +" over "3" becomes "12".
    testo = seconda.isEmpty() ? senzaOperatori(r.prima, true) : r.prima + ACapo + seconda;
}

QString Nastro::risultato(const QString& riga1, const QString& riga2) const {
    const QString sinistro = operando(senzaOperatori(riga1, false));
    const QString destro = operando(riga2);
    QString op;
    // The last character of the left line names the operation, so "12 --" subtracts; an ending
    // other than X, - or / adds.
    switch (riga1.isEmpty() ? char16_t(0) : riga1.back().toUpper().unicode()) {
    case u'X':
        op = QStringLiteral("X");
        break;
    case u'-':
        op = QStringLiteral("-");
        break;
    case u'/':
        op = QStringLiteral("/");
        break;
    default:
        op = QStringLiteral("+");
    }
    const auto r = tastierino::calcolaTesti(sinistro, destro, op,
                                            arrotondato ? tastierino::Arrotondamento::Centesimi
                                                        : tastierino::Arrotondamento::Generale);
    if (r.divisioneZero)
        return DivisionePerZero;
    return r.testo ? *r.testo : FuoriIntervallo;
}

std::optional<double> Nastro::leggi() {
    if (!arrotondato)
        return sys::italianNumber(testo);
    double valore = 0;
    // Text with no leading number, such as "-" or "OverFlow", gives 0 and is rewritten as "0". "12
    // +" over "3" passes this test with its 12 and is then refused by italianNumber.
    if (sys::val(QString(testo).replace(u',', u'.')) != 0) {
        const auto letto = sys::italianNumber(QString(testo).replace(u'.', u','));
        if (!letto)
            return std::nullopt;
        // A tie goes to the even cent: 2,665 becomes 2,66 and 2,675 becomes 2,68.
        valore = sys::roundHalfEven(*letto, 2);
    }
    testo = testoDi(valore);
    return valore;
}

std::optional<int> Nastro::tastoDelSegno(const QString& segno) {
    if (segno == u"+")
        return tasto::Somma;
    if (segno == u"-")
        return tasto::Sottrai;
    if (segno.compare(u"x", Qt::CaseInsensitive) == 0 || segno == u"*")
        return tasto::Moltiplica;
    if (segno == u"/")
        return tasto::Dividi;
    return std::nullopt;
}

} // namespace tiv::calcolatrice
