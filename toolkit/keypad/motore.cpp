#include "toolkit/keypad/motore.h"

#include "platform/sys/error.h"
#include "platform/sys/runtime.h"
#include "platform/ui/messages.h"

#include <exception>

namespace tiv::tastierino {

namespace {

// A display text as an exact decimal: mantissa × 10^-scala.
struct Decimale {
    __int128 mantissa = 0;
    int scala = 0;
};

// Up to this many digits the arithmetic below stays inside 128 bits.
constexpr int CifreEsatte = 17;

std::optional<Decimale> decimale(const QString& testo) {
    const QString t = testo.trimmed();
    qsizetype i = 0;
    bool negativo = false;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+'))
        negativo = t[i++] == u'-';
    Decimale d;
    int cifre = 0;
    bool virgola = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c.isDigit() && c.unicode() < 128) {
            if (++cifre > CifreEsatte)
                return std::nullopt;
            d.mantissa = d.mantissa * 10 + (c.unicode() - u'0');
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
    if (cifre == 0)
        return std::nullopt;
    if (negativo)
        d.mantissa = -d.mantissa;
    return d;
}

__int128 potenza(int n) {
    __int128 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// num / den rounded to the nearest integer, an exact half to the even one.
__int128 arrotonda(__int128 num, __int128 den) {
    if (den < 0) {
        num = -num;
        den = -den;
    }
    __int128 q = num / den;
    __int128 r = num % den;
    if (r < 0) {
        r += den;
        --q;
    }
    if (2 * r > den || (2 * r == den && (q % 2 != 0)))
        ++q;
    return q;
}

// Cents as the plain text of the number: decimal comma, no trailing zeros.
QString testoCentesimi(__int128 centesimi) {
    const bool negativo = centesimi < 0;
    if (negativo)
        centesimi = -centesimi;
    const auto interi = static_cast<unsigned long long>(centesimi / 100);
    const int resto = static_cast<int>(centesimi % 100);
    QString t = QString::number(interi);
    if (resto != 0) {
        t += u',' + QStringLiteral("%1").arg(resto, 2, 10, QLatin1Char('0'));
        if (t.endsWith(u'0'))
            t.chop(1);
    }
    return negativo && (interi != 0 || resto != 0) ? u'-' + t : t;
}

bool operatore(const QString& op, QLatin1StringView quale) {
    return op.compare(quale, Qt::CaseInsensitive) == 0;
}

// The result of "a op e" rounded to 2 decimals, as text; nothing when it cannot be computed.
std::optional<QString> calcola(const QString& a, const QString& e, const QString& op) {
    const auto da = decimale(a), de = decimale(e);
    if (da && de) {
        const int scala = std::max(da->scala, de->scala);
        const __int128 ma = da->mantissa * potenza(scala - da->scala);
        const __int128 me = de->mantissa * potenza(scala - de->scala);
        if (operatore(op, QLatin1StringView("+")))
            return testoCentesimi(arrotonda((me + ma) * 100, potenza(scala)));
        if (operatore(op, QLatin1StringView("-")))
            return testoCentesimi(arrotonda((ma - me) * 100, potenza(scala)));
        if (operatore(op, QLatin1StringView("X")))
            return testoCentesimi(
                arrotonda(de->mantissa * da->mantissa * 100, potenza(da->scala + de->scala)));
        if (me == 0)
            return std::nullopt;
        return testoCentesimi(arrotonda(ma * 100, me));
    }
    // Beyond the exact range: the platform's double arithmetic.
    const auto va = valoreDi(a), ve = valoreDi(e);
    if (!va || !ve)
        return std::nullopt;
    double r = 0;
    if (operatore(op, QLatin1StringView("+")))
        r = *ve + *va;
    else if (operatore(op, QLatin1StringView("-")))
        r = *va - *ve;
    else if (operatore(op, QLatin1StringView("X")))
        r = *ve * *va;
    else if (*ve == 0)
        return std::nullopt;
    else
        r = *va / *ve;
    return sys::generalNumber(sys::roundHalfEven(r, 2));
}

bool valorePositivo(const QString& testo) {
    return valoreDi(testo).value_or(0) > 0;
}

bool uguale(const QString& a, QLatin1StringView b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

std::optional<double> valoreDi(const QString& testo) {
    return sys::italianNumber(testo);
}

std::optional<TastiFisici> tastoFisico(int codice, const Opzioni& opzioni) {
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

void Motore::PremiTasto(const QString& tasto, Origine origine) {
    const QString t = tasto;
    bool aggiornaDopo = true;
    if (t.size() == 1 && t[0] >= u'1' && t[0] <= u'9') {
        passo([&] {
            QString v = d_.valore();
            if (v == EntrataVuota)
                v.clear();
            d_.setValore(v + t);
        });
    } else if (t == u"0" || t == u"00") {
        passo([&] {
            const QString v = d_.valore();
            if (opzioni_.zeriSempre || valorePositivo(v) || (v.contains(u',') && v != EntrataVuota))
                d_.setValore(v + t);
        });
    } else if (t == u",") {
        passo([&] {
            const QString v = d_.valore();
            if (!valorePositivo(v))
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
            d_.setOperazione(QString());
            if (valoreDi(d_.valore()).value_or(0) != 0)
                d_.setConto(d_.valore());
            d_.setValore(EntrataVuota);
            d_.setOperazione(t);
        });
    } else if (t == u"=") {
        passo([&] { ConteggiaValori(); });
    } else if (uguale(t, QLatin1StringView("Salva"))) {
        aggiornaDopo = !salva(origine) || opzioni_.aggiornaDopoSalva;
    }
    if (aggiornaDopo)
        aggiorna();
}

void Motore::annulla() {
    if (opzioni_.canc) {
        opzioni_.canc();
        return;
    }
    if (opzioni_.annullaDidascalia)
        d_.setApparecchio(DidascaliaDifferenza);
    d_.setValore(EntrataVuota);
    if (opzioni_.annullaAzzeraConto)
        d_.setConto(QStringLiteral("0"));
    attiva_ = false;
}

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
    } else if (!attiva_ && !(opzioni_.salvaSchermoSempre && origine == Origine::Schermo)) {
        return false;
    }
    passo([&] { ConteggiaValori(); });
    attiva_ = false;
    if (opzioni_.salvaDidascalia)
        passo([&] { d_.setApparecchio(DidascaliaCarta); });
    if (opzioni_.aggiornaPrimaDelPasso)
        aggiorna();
    if (passo_)
        passo(passo_);
    return true;
}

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
    if (fuocoSuSalva)
        *fuocoSuSalva = false;
    if (!attiva_)
        return false;
    const auto mappa = tastoFisico(codice, opzioni_);
    if (!mappa)
        return false;
    for (const QString& t : mappa->tasti)
        PremiTasto(t, Origine::Tastiera);
    if (fuocoSuSalva)
        *fuocoSuSalva = mappa->fuocoSuSalva;
    return true;
}

bool Motore::ConteggiaValori() {
    if (opzioni_.senzaAccumulatore)
        return true;
    const QString a = d_.conto(), e = d_.valore(), op = d_.operazione();
    if (!valoreDi(a) || !valoreDi(e))
        return false;
    if (!op.isEmpty() && (op == u"+" || op == u"-" || op == u"/" || uguale(op, QLatin1StringView("X")))) {
        const auto risultato = calcola(a, e, op);
        if (!risultato)
            return false;
        d_.setValore(*risultato);
    }
    d_.setConto(QStringLiteral("0"));
    d_.setContoVisibile(false);
    d_.setOperazione(QString());
    return true;
}

} // namespace tiv::tastierino
