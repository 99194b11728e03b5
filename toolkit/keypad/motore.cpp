/*
 * Runs a numeric keypad calculator on top of a Display. Physical key codes and on-screen captions
 * are translated into key names for PremiTasto, which edits the entry, stores an operator or
 * starts a save. Both operands and the pending operator are kept as texts in the Display, and
 * ConteggiaValori combines them. The arithmetic is done on exact integers, and doubles serve only
 * sign and validity tests and the general number format. An operator press moves the entry into
 * the conto, so a pending operation must be closed with "=" before the next operator arrives.
 */
#include "toolkit/keypad/motore.h"

#include "platform/sys/error.h"
#include "platform/sys/runtime.h"
#include "platform/ui/messages.h"

#include <gmpxx.h>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <limits>
#include <string>

namespace tiv::tastierino {

namespace {

// A display text as an exact decimal: mantissa × 10^-scala, of any length.
struct Decimale {
    mpz_class mantissa;
    unsigned long scala = 0;
};

// Reads a comma as the decimal mark: "1.234,50" becomes mantissa 123450 with scala 2. Dots before
// the comma are skipped without checking group sizes, so "1.2" reads as 12. A second comma, a dot
// after the comma, any other character or a text with no digits yields nullopt.
std::optional<Decimale> decimale(const QString& testo) {
    const QString t = testo.trimmed();
    qsizetype i = 0;
    bool negativo = false;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+'))
        negativo = t[i++] == u'-';
    std::string cifre;
    Decimale d;
    bool virgola = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        // isDigit also accepts digits of other scripts; the limit of 128 keeps only those that fit
        // the cast to char and that GMP can parse.
        if (c.isDigit() && c.unicode() < 128) {
            cifre += static_cast<char>(c.unicode());
            if (virgola)
                ++d.scala;
        } else if (c == u',' && !virgola) {
            virgola = true;
        } else if (c == u'.' && !virgola) {
            continue; // thousands grouping
        } else {
            return std::nullopt;
        }
    }
    if (cifre.empty())
        return std::nullopt;
    d.mantissa.set_str(cifre, 10);
    if (negativo)
        d.mantissa = -d.mantissa;
    return d;
}

mpz_class potenza(unsigned long n) {
    mpz_class p;
    mpz_ui_pow_ui(p.get_mpz_t(), 10, n);
    return p;
}

// num / den (den > 0) rounded to the nearest integer, an exact half to the even one.
mpz_class arrotonda(const mpz_class& num, const mpz_class& den) {
    mpz_class q, r;
    // Floor division leaves 0 <= r < den even when num is negative, so the only correction ever
    // needed is upwards. For -5 / 2, q is -3 and r is 1: an exact half with q odd, hence -2.
    mpz_fdiv_qr(q.get_mpz_t(), r.get_mpz_t(), num.get_mpz_t(), den.get_mpz_t());
    const int confronto = cmp(mpz_class(2 * r), den);
    if (confronto > 0 || (confronto == 0 && mpz_odd_p(q.get_mpz_t())))
        ++q;
    return q;
}

// The largest number of cents the money type holds (four decimals in 64 bits).
constexpr qint64 CentesimiMassimi = std::numeric_limits<qint64>::max() / 100;

// Cents as the plain text of the number: decimal comma, no trailing zeros.
QString testoCentesimi(qint64 centesimi) {
    // 1250 gives "12,5", 1200 gives "12" and -5 gives "-0,05". Negating cannot overflow, since
    // calcola refuses amounts beyond CentesimiMassimi in either direction.
    const bool negativo = centesimi < 0;
    if (negativo)
        centesimi = -centesimi;
    const qint64 interi = centesimi / 100;
    const int resto = static_cast<int>(centesimi % 100);
    QString t = QString::number(interi);
    if (resto != 0) {
        // Padding to two digits keeps 5 cents as "05" rather than "5". As resto is not 0 here, at
        // most one trailing zero can follow.
        t += u',' + QStringLiteral("%1").arg(resto, 2, 10, QLatin1Char('0'));
        if (t.endsWith(u'0'))
            t.chop(1);
    }
    return negativo ? u'-' + t : t;
}

// The sign of a text's whole part: the leading minus, if any, and the digits before the first comma; 0 when
// there are no such digits or all of them are 0.
int segnoParteIntera(const QString& testo) {
    // "-3,2" gives -1 and "0,75" gives 0. Any character that is not a digit ends the scan,
    // including a dot, a leading space or a plus sign.
    qsizetype i = 0;
    const bool negativo = i < testo.size() && testo[i] == u'-';
    if (negativo)
        ++i;
    for (; i < testo.size() && testo[i] >= u'0' && testo[i] <= u'9'; ++i)
        if (testo[i] != u'0')
            return negativo ? -1 : 1;
    return 0;
}

bool operatore(const QString& op, QLatin1StringView quale) {
    return op.compare(quale, Qt::CaseInsensitive) == 0;
}

// Exact decimal arithmetic over texts of any length; a result beyond the money type is refused.
Risultato calcola(const QString& a, const QString& e, const QString& op, Arrotondamento modo) {
    const auto da = decimale(a), de = decimale(e);
    if (!da || !de)
        return {};
    // The result is num / den, den > 0.
    mpz_class num, den;
    if (operatore(op, QLatin1StringView("X"))) {
        num = de->mantissa * da->mantissa;
        den = potenza(da->scala + de->scala);
    } else {
        // Both operands are brought to the larger scale: 1,5 - 0,25 becomes 150 - 25 over 100.
        const unsigned long scala = std::max(da->scala, de->scala);
        const mpz_class ma = da->mantissa * potenza(scala - da->scala);
        const mpz_class me = de->mantissa * potenza(scala - de->scala);
        if (operatore(op, QLatin1StringView("+"))) {
            num = me + ma;
            den = potenza(scala);
        } else if (operatore(op, QLatin1StringView("-"))) {
            num = ma - me;
            den = potenza(scala);
        } else {
            // Every operator other than X, + and - ends up here as a division. The common scale
            // cancels out, leaving ma / me. A zero divisor is reported through a different flag
            // from an oversized result, and a negative divisor passes its sign to num because
            // arrotonda needs den > 0.
            if (sgn(me) == 0)
                return {std::nullopt, false, true};
            num = sgn(me) < 0 ? mpz_class(-ma) : ma;
            den = abs(me);
        }
    }
    // 0,05 X 0,5 is 25 / 1000, that is 2.5 cents, which rounds to the even 2 and prints as "0,02".
    // The limit below is tested before modo, so it also applies to the general format.
    const mpz_class centesimi = arrotonda(num * 100, den);
    if (mpz_class(abs(centesimi)) > mpz_class(static_cast<long>(CentesimiMassimi)))
        return {std::nullopt, true};
    if (modo == Arrotondamento::Centesimi)
        return {testoCentesimi(centesimi.get_si()), false};
    // The general format of the exact quotient, through a double correctly rounded from 40 digits.
    const mpz_class cifre = arrotonda(num * potenza(40), den);
    // The text has no decimal mark, only an exponent, so strtod reads it the same way whatever
    // mark the C locale uses.
    const std::string testo = cifre.get_str() + "e-40";
    return {sys::generalNumber(std::strtod(testo.c_str(), nullptr)), false};
}

bool uguale(const QString& a, QLatin1StringView b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

Risultato calcolaTesti(const QString& a, const QString& e, const QString& op, Arrotondamento modo) {
    return calcola(a, e, op, modo);
}

std::optional<double> valoreDi(const QString& testo) {
    return sys::italianNumber(testo);
}

// Returns names for which PremiTasto has no branch of its own; they act only if tastiFinestra has
// an entry for them.
std::optional<TastiFisici> carattereFisico(QChar carattere, const Opzioni& opzioni) {
    if (!opzioni.lettereImporti)
        return std::nullopt;
    const QChar c = carattere.toLower();
    if (c == u'b')
        return TastiFisici{{QStringLiteral("banconote")}, false};
    if (c == u'm')
        return TastiFisici{{QStringLiteral("monete")}, false};
    return std::nullopt;
}

std::optional<TastiFisici> tastoFisico(int codice, const Opzioni& opzioni) {
    // The leading "=" completes any pending operation, so that 2 + 3 + carries 5 forward instead
    // of replacing the 2 with the 3.
    const auto operazione = [](const char* op) {
        return TastiFisici{{QStringLiteral("="), QString::fromLatin1(op)}, true};
    };
    if (codice >= 48 && codice <= 57)
        return TastiFisici{{QString::number(codice - 48)}, false};
    if (codice >= 96 && codice <= 105)
        return TastiFisici{{QString::number(codice - 96)}, false};
    switch (codice) {
    case 8:
        return TastiFisici{{QStringLiteral("DEL")}, false};
    case 13:
        if (opzioni.invioUguale)
            return TastiFisici{{QStringLiteral("=")}, false};
        return std::nullopt;
    case 32:
        return TastiFisici{{QStringLiteral("=")}, false};
    case 46:
        return TastiFisici{{QStringLiteral("CANC")}, false};
    case 106:
        return operazione("X");
    case 107:
    case 187:
        return operazione("+");
    case 109:
    case 189:
        return operazione("-");
    case 110:
    case 188:
    case 190:
        return TastiFisici{{QStringLiteral(",")}, false};
    case 111:
        return operazione("/");
    case 123:
        // The "=" matters when opzioni_.salva is set: that callback replaces the built-in save,
        // which would otherwise do the calculation itself.
        if (opzioni.f12Uguale)
            return TastiFisici{{QStringLiteral("="), QStringLiteral("SALVA")}, false};
        return TastiFisici{{QStringLiteral("SALVA")}, false};
    default:
        return std::nullopt;
    }
}

Motore::Motore(Display& display, Opzioni opzioni)
    : d_(display)
    , opzioni_(std::move(opzioni)) {}

// Confines a failure to one step: a std::exception is shown in a message box and control returns
// normally, so the caller's later steps still run. Display changes made before the throw stay in
// place.
void Motore::passo(const std::function<void()>& azione) {
    try {
        azione();
    } catch (const std::exception& e) {
        const auto* errore = dynamic_cast<const Error*>(&e);
        ui::msgBoxFrom(opzioni_.libreria, errore ? errore->description() : QString::fromUtf8(e.what()),
                       ui::OkOnly);
    }
}

void Motore::aggiorna() {
    if (aggiorna_)
        passo(aggiorna_);
}

bool Motore::positivo(const QString& testo) const {
    // With parteIntera, "0,75" does not count as positive. Without it, a text that cannot be read
    // counts as 0.
    return opzioni_.parteIntera ? segnoParteIntera(testo) > 0 : valoreDi(testo).value_or(0) > 0;
}

bool Motore::nonZero(const QString& testo) const {
    return opzioni_.parteIntera ? segnoParteIntera(testo) != 0 : valoreDi(testo).value_or(0) != 0;
}

// While inerte returns true, a key is dropped without even a refresh. An unknown key changes
// nothing but still refreshes.
void Motore::PremiTasto(const QString& tasto, Origine origine) {
    if (opzioni_.inerte && opzioni_.inerte())
        return;
    const QString t = tasto;
    bool aggiornaDopo = true;
    // This lookup comes first, so a window entry overrides the built-in key of the same name. Its
    // keys must be stored in lower case to be found.
    const auto finestra = opzioni_.tastiFinestra.constFind(t.toLower());
    if (finestra != opzioni_.tastiFinestra.constEnd()) {
        passo(*finestra);
    } else if (t.size() == 1 && t[0] >= u'1' && t[0] <= u'9') {
        passo([&] {
            QString v = d_.valore();
            if (v == EntrataVuota)
                v.clear();
            d_.setValore(v + t);
        });
    } else if (t == u"0" || t == u"00") {
        passo([&] {
            const QString v = d_.valore();
            // Blocks leading zeros unless zeriSempre is set. The comma test lets "0," grow to
            // "0,0" while its value is still zero.
            if (opzioni_.zeriSempre || positivo(v) || (v.contains(u',') && v != EntrataVuota))
                d_.setValore(v + t);
        });
    } else if (t == u",") {
        passo([&] {
            const QString v = d_.valore();
            // An entry that is not positive is replaced, not extended; a second comma in a
            // positive one is ignored.
            if (!positivo(v))
                d_.setValore(QStringLiteral("0,"));
            else if (!v.contains(u','))
                d_.setValore(v + u',');
        });
    } else if (uguale(t, QLatin1StringView("del"))) {
        passo([&] {
            const QString v = d_.valore();
            d_.setValore(v.size() > 1 ? v.left(v.size() - 1) : EntrataVuota);
        });
    } else if (uguale(t, QLatin1StringView("canc"))) {
        passo([&] { annulla(); });
    } else if (t == u"/" || uguale(t, QLatin1StringView("X")) || t == u"-" || t == u"+") {
        passo([&] {
            if (opzioni_.senzaAccumulatore) {
                d_.setValore(t);
                return;
            }
            if (!d_.contoVisibile())
                d_.setContoVisibile(true);
            // The old operator is cleared first and the new one set last, so an exception in
            // between leaves no operator paired with half-updated operands.
            d_.setOperazione(QString());
            // An entry that counts as zero leaves the conto as it was.
            if (nonZero(d_.valore()))
                d_.setConto(d_.valore());
            d_.setValore(EntrataVuota);
            d_.setOperazione(t);
        });
    } else if (t == u"=") {
        passo([&] { ConteggiaValori(); });
    } else if (uguale(t, QLatin1StringView("Salva"))) {
        // A completed save skips the refresh unless aggiornaDopoSalva is set; a declined or
        // refused one still refreshes.
        aggiornaDopo = !salva(origine) || opzioni_.aggiornaDopoSalva;
    }
    if (aggiornaDopo)
        aggiorna();
}

void Motore::annulla() {
    // A canc callback replaces the whole built-in reset, including dopoAnnulla.
    if (opzioni_.canc) {
        opzioni_.canc();
        return;
    }
    if (opzioni_.annullaDidascalia)
        d_.setApparecchio(DidascaliaDifferenza);
    d_.setValore(EntrataVuota);
    if (opzioni_.annullaAzzeraConto)
        d_.setConto(QStringLiteral("0"));
    setTastieraAttiva(false);
    if (opzioni_.dopoAnnulla)
        opzioni_.dopoAnnulla();
}

// Returns false only when the user declines the question or, with no question configured, the
// keypad is inactive and the screen exception does not apply. An exception inside a callback still
// gives true, because passo absorbs it.
bool Motore::salva(Origine origine) {
    if (opzioni_.salva) {
        passo(opzioni_.salva);
        return true;
    }
    if (!opzioni_.domandaSalva.isEmpty()) {
        const int risposta = ui::msgBoxFrom(opzioni_.libreria, opzioni_.domandaSalva,
                                            ui::YesNo | ui::Question, opzioni_.titoloDomandaSalva);
        if (risposta != ui::Yes)
            return false;
    } else if (!TastieraAttiva() && !(opzioni_.salvaSchermoSempre && origine == Origine::Schermo)) {
        return false;
    }
    // The pending operation is worked out before passo_ runs, so that the callback finds the
    // result in the Display.
    passo([&] { ConteggiaValori(); });
    setTastieraAttiva(false);
    if (opzioni_.salvaDidascalia)
        passo([&] { d_.setApparecchio(DidascaliaCarta); });
    if (opzioni_.aggiornaPrimaDelPasso)
        aggiorna();
    if (passo_)
        passo(passo_);
    return true;
}

// Operators are preceded by "=", as for physical keys. The subtraction caption is "--"; a single
// "-" reaches PremiTasto without the "=".
void Motore::premiTastoSchermo(const QString& didascalia) {
    if (didascalia == u"/" || uguale(didascalia, QLatin1StringView("X")) || didascalia == u"+") {
        PremiTasto(QStringLiteral("="));
        PremiTasto(didascalia);
    } else if (didascalia == u"--") {
        PremiTasto(QStringLiteral("="));
        PremiTasto(QStringLiteral("-"));
    } else if (uguale(didascalia, QLatin1StringView("Annulla")) ||
               uguale(didascalia, QLatin1StringView("Azzera"))) {
        PremiTasto(QStringLiteral("canc"));
    } else if (uguale(didascalia, QLatin1StringView("Del"))) {
        PremiTasto(QStringLiteral("del"));
    } else {
        PremiTasto(didascalia);
    }
}

bool Motore::premiTastoFisico(int codice, bool* fuocoSuSalva) {
    // Reset first, so the caller gets a defined value even when the key is not handled.
    if (fuocoSuSalva)
        *fuocoSuSalva = false;
    return premiFisico(tastoFisico(codice, opzioni_), fuocoSuSalva);
}

bool Motore::premiCarattereFisico(QChar carattere) {
    return premiFisico(carattereFisico(carattere, opzioni_), nullptr);
}

// False means the key was not taken: the keypad is inactive or the code has no mapping. True means
// the names were forwarded, even if PremiTasto then dropped them because of inerte. The active
// state is checked once, before the first name, so a whole sequence is sent.
bool Motore::premiFisico(const std::optional<TastiFisici>& mappa, bool* fuocoSuSalva) {
    if (!TastieraAttiva() || !mappa)
        return false;
    for (const QString& t : mappa->tasti)
        PremiTasto(t, Origine::Tastiera);
    if (fuocoSuSalva)
        *fuocoSuSalva = mappa->fuocoSuSalva;
    return true;
}

// The conto is the left operand: conto 10, operator - and entry 2,5 leave 7,5 as the new entry.
// Both texts must be readable even with no operator pending. On false the Display is unchanged,
// and only an overflow can show a message.
bool Motore::ConteggiaValori() {
    if (opzioni_.senzaAccumulatore)
        return true;
    const QString a = d_.conto(), e = d_.valore(), op = d_.operazione();
    if (!valoreDi(a) || !valoreDi(e))
        return false;
    if (!op.isEmpty() && (op == u"+" || op == u"-" || op == u"/" || uguale(op, QLatin1StringView("X")))) {
        const Risultato risultato = calcola(a, e, op, Arrotondamento::Centesimi);
        if (!risultato.testo) {
            if (risultato.overflow && !opzioni_.avvisoOverflow.isEmpty())
                ui::msgBoxFrom(opzioni_.libreria, opzioni_.avvisoOverflow, ui::OkOnly);
            return false;
        }
        d_.setValore(*risultato.testo);
    }
    // With the operator cleared, a repeated "=" leaves the result as it is.
    d_.setConto(QStringLiteral("0"));
    d_.setContoVisibile(false);
    d_.setOperazione(QString());
    return true;
}

} // namespace tiv::tastierino
