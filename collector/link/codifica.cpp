/*
 * Converts file bytes to the printable transfer form and back, and replaces stray control bytes in
 * received text. Coding walks the source once: it writes one element, then folds the equal bytes
 * that follow into count bytes, and decoding expands a count from the last byte it has produced.
 * The functions share no state, so a coded block is decoded from its own start.
 */
#include "collector/link/codifica.h"

#include "collector/link/errori.h"

namespace tiv::collector {

namespace {

// An "@" too near the end for two more bytes is no record end and is coded as a plain character.
bool fineRecord(QByteArrayView s, qsizetype i) {
    if (s[i] != '@' || i + 2 >= s.size())
        return false;
    return (s[i + 1] == '\r' && s[i + 2] == '\n') || (s[i + 1] == '\n' && s[i + 2] == '\r');
}

} // namespace

Codificato codificaTrama(QByteArrayView s, int budget) {
    using namespace codifica;
    Codificato c;
    // Every unit writes at most one byte; only record ends write without spending one.
    QByteArray& out = c.testo;
    out.resize(qMax(budget, 0) + 16);
    char* d = out.data();
    qsizetype scritti = 0;
    // Two bytes are the most one element writes; the pointer is taken again because growing may
    // move the data.
    const auto posto = [&] {
        if (scritti + 2 > out.size()) {
            out.resize(out.size() * 2);
            d = out.data();
        }
    };
    int resto = budget;
    qsizetype i = 0;
    const qsizetype n = s.size();
    const char* src = s.data();
    while (i < n) {
        char contato;
        if (fineRecord(s, i)) {
            // The unit is required but not spent, so a row of record ends passes on one unit and
            // the output can outgrow the budget.
            if (resto < 1)
                break;
            posto();
            d[scritti++] = FineRecord;
            i += 3;
            // Decoding ends this element with a line feed, so further line feeds can be counted:
            // "@" CR LF LF LF becomes 23, 2.
            contato = '\n';
        } else {
            const auto b = static_cast<quint8>(src[i]);
            const int costo = b < 32 || b >= 128 ? 2 : 1;
            if (resto < costo)
                break;
            resto -= costo;
            posto();
            if (b < 32) {
                d[scritti++] = EscControllo;
                d[scritti++] = static_cast<char>(b + 32);
            } else if (b < 128) {
                d[scritti++] = static_cast<char>(b);
            } else if (b < 160) {
                d[scritti++] = EscAlto;
                d[scritti++] = static_cast<char>(b - 96);
            } else {
                d[scritti++] = EscEsteso;
                d[scritti++] = static_cast<char>(b - 128);
            }
            ++i;
            contato = static_cast<char>(b);
        }
        qsizetype uguali = 0;
        while (i + uguali < n && src[i + uguali] == contato)
            ++uguali;
        // With budget left, fourteen further equal bytes give the counts 12 and 2; thirteen give
        // 12, and the last one is coded as itself.
        while (resto >= 1 && uguali >= RipetizioniMinime) {
            const qsizetype k = qMin<qsizetype>(uguali, RipetizioniMassime);
            posto();
            d[scritti++] = static_cast<char>(k);
            --resto;
            i += k;
            uguali -= k;
        }
    }
    out.resize(scritti);
    c.coperti = i;
    return c;
}

QByteArray decodificaTrama(QByteArrayView t) {
    using namespace codifica;
    QByteArray out;
    out.reserve(t.size() * 2);
    const qsizetype n = t.size();
    const auto carattere = [&](int v) {
        // Escape 16 followed by byte 20 would give -12 and is refused here instead of wrapping to
        // another byte.
        if (v < 0 || v > 255)
            throw erroreDi(err::InvalidCall);
        out += static_cast<char>(v);
    };
    for (qsizetype i = 0; i < n; ++i) {
        const char b = t[i];
        const auto c = static_cast<quint8>(b);
        if (b == EscControllo || b == EscAlto || b == EscEsteso) {
            // An escape with nothing after it is dropped.
            if (i + 1 >= n)
                break;
            const int v = static_cast<quint8>(t[++i]);
            carattere(b == EscControllo ? v - 32 : b == EscAlto ? v + 96 : v + 128);
        } else if (b == FineRecord) {
            out += "@\r\n";
        } else if (c >= RipetizioniMinime && c <= RipetizioniMassime) {
            if (out.isEmpty())
                throw erroreDi(err::InvalidCall, QStringLiteral("ripetizione senza carattere"));
            out.append(static_cast<qsizetype>(c), out.back());
        } else if (c >= 32 && c <= 128) {
            out += b;
        } else {
            out += ' ';
        }
    }
    return out;
}

void pulisciRicevuto(QByteArray& t) {
    char* d = t.data();
    const qsizetype n = t.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char b = d[i];
        if (b == 0 || b == 26) {
            d[i] = '~';
        } else if (b == '\r') {
            if (i == 0 || d[i - 1] != '@')
                d[i] = '~';
        } else if (b == '\n') {
            const bool dopoChiocciola = i >= 1 && d[i - 1] == '@';
            // Earlier positions are already replaced: after "A" the carriage return is "~" by now,
            // so its line feed goes too.
            const bool dopoFine = i >= 2 && d[i - 1] == '\r' && d[i - 2] == '@';
            if (!dopoChiocciola && !dopoFine)
                d[i] = '~';
        }
    }
}

} // namespace tiv::collector
