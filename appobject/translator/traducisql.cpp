#include "appobject/translator/traducisql.h"
#include "platform/data/connectionstring.h"

#include "platform/sys/error.h"

#include <QDate>
#include <QStringList>
#include <QTime>
#include <algorithm>
#include <cstdlib>

namespace tiv::traduci {

namespace {

constexpr Qt::CaseSensitivity Ci = Qt::CaseInsensitive;

// ---------------------------------------------------------------------------------------------------------
// Quoted values. Before the steps run, every quoted value is put aside and a placeholder stands in its
// place: U+E000, its number, U+E001. A placeholder holds nothing that any step looks for ("#", ";", "(",
// ",", letters, blanks), so the steps move it as a whole and never rewrite it. The unit 'd' of datediff is
// the one quoted value the steps read, and it stays in the text. Private-use characters that the text
// holds of its own are put aside too, so that every placeholder mark in the working text is ours.

constexpr QChar Apri(0xE000);
constexpr QChar Chiudi(0xE001);

struct Mascherato {
    QString testo;
    QStringList valori;
};

void mettiDaParte(Mascherato& m, QStringView valore) {
    m.testo += Apri;
    m.testo += QString::number(m.valori.size());
    m.testo += Chiudi;
    m.valori.append(valore.toString());
}

Mascherato maschera(const QString& t) {
    Mascherato m;
    m.testo.reserve(t.size());
    const QStringView v(t);
    const qsizetype n = t.size();
    qsizetype corsa = 0; // start of the plain text not yet copied
    qsizetype i = 0;
    while (i < n) {
        const QChar c = t[i];
        if (c == u'\'') {
            qsizetype j = i + 1;
            for (;;) {
                if (j >= n) {
                    break; // a value left open runs to the end of the text
                }
                if (t[j] == u'\'') {
                    if (j + 1 < n && t[j + 1] == u'\'') {
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                ++j;
            }
            const QStringView valore = v.mid(i, j - i);
            if (valore.compare(u"'d'", Ci) == 0) {
                i = j;
                continue;
            }
            m.testo += v.mid(corsa, i - corsa);
            mettiDaParte(m, valore);
            i = corsa = j;
        } else if (c == Apri || c == Chiudi) {
            m.testo += v.mid(corsa, i - corsa);
            mettiDaParte(m, v.mid(i, 1));
            i = corsa = i + 1;
        } else {
            ++i;
        }
    }
    m.testo += v.mid(corsa);
    return m;
}

QString ripristina(const QString& w, const QStringList& valori) {
    if (valori.isEmpty()) {
        return w;
    }
    QString out;
    out.reserve(w.size() + valori.size() * 8);
    qsizetype i = 0;
    for (;;) {
        const qsizetype a = w.indexOf(Apri, i);
        if (a < 0) {
            out += QStringView(w).mid(i);
            return out;
        }
        const qsizetype b = w.indexOf(Chiudi, a);
        out += QStringView(w).mid(i, a - i);
        out += valori.at(QStringView(w).mid(a + 1, b - a - 1).toInt());
        i = b + 1;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Searches. The words the steps look for are plain ASCII, so letters are compared with ASCII case folding.

char16_t minuscola(char16_t c) {
    return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
}

bool ecco(QStringView w, qsizetype i, QStringView cosa) {
    if (i < 0 || w.size() - i < cosa.size()) {
        return false;
    }
    for (qsizetype k = 0; k < cosa.size(); ++k) {
        if (minuscola(w[i + k].unicode()) != minuscola(cosa[k].unicode())) {
            return false;
        }
    }
    return true;
}

// The index of the first occurrence at or after da, -1 when there is none.
qsizetype trova(QStringView w, QStringView cosa, qsizetype da = 0) {
    const char16_t primo = minuscola(cosa[0].unicode());
    for (qsizetype i = std::max<qsizetype>(da, 0), fine = w.size() - cosa.size(); i <= fine; ++i) {
        if (minuscola(w[i].unicode()) == primo && ecco(w, i, cosa)) {
            return i;
        }
    }
    return -1;
}

// Every occurrence, left to right; the replacing text is not searched again.
void sostituisciTutti(QString& w, QStringView cosa, QStringView con) {
    qsizetype i = trova(w, cosa);
    if (i < 0) {
        return;
    }
    QString out;
    out.reserve(w.size() + 16);
    qsizetype copiato = 0;
    for (; i >= 0; i = trova(w, cosa, copiato)) {
        out += QStringView(w).mid(copiato, i - copiato);
        out += con;
        copiato = i + cosa.size();
    }
    out += QStringView(w).mid(copiato);
    w = std::move(out);
}

void sostituisciPrimo(QString& w, QStringView cosa, QStringView con) {
    const qsizetype i = trova(w, cosa);
    if (i >= 0) {
        w.replace(i, cosa.size(), con.data(), con.size());
    }
}

// Positions as the steps count them: from 1, 0 for "not found". A search asked to start before position 1
// is an invalid call.
qsizetype cerca(qsizetype da, const QString& w, QStringView cosa) {
    if (da < 1) {
        throw Error::standard(err::InvalidCall);
    }
    return trova(w, cosa, da - 1) + 1;
}

// ---------------------------------------------------------------------------------------------------------
// Date literals.

bool cifra(QChar c) {
    return c >= u'0' && c <= u'9';
}

// Reads between min and max digits at i; the next character must not be a digit.
bool numero(QStringView s, qsizetype& i, int min, int max, int& valore) {
    valore = 0;
    int k = 0;
    while (i < s.size() && cifra(s[i])) {
        if (++k > max) {
            return false;
        }
        valore = valore * 10 + (s[i].unicode() - u'0');
        ++i;
    }
    return k >= min;
}

bool carattere(QStringView s, qsizetype& i, QChar c) {
    if (i < s.size() && s[i] == c) {
        ++i;
        return true;
    }
    return false;
}

bool separatore(QStringView s, qsizetype& i) {
    return carattere(s, i, u'-') || carattere(s, i, u'/');
}

// Nothing more, or a blank and a valid time: h:mm or h:mm:ss.
bool finisceConOra(QStringView s, qsizetype i) {
    if (i == s.size()) {
        return true;
    }
    int h = 0;
    int m = 0;
    int sec = 0;
    if (!carattere(s, i, u' ') || !numero(s, i, 1, 2, h) || !carattere(s, i, u':') ||
        !numero(s, i, 2, 2, m)) {
        return false;
    }
    if (carattere(s, i, u':') && !numero(s, i, 2, 2, sec)) {
        return false;
    }
    return i == s.size() && QTime::isValid(h, m, sec);
}

// A piece the system writes as a date: month-day-year with "-" or "/" and a four-digit year, or
// year-month-day with "-", each with an optional time.
bool eData(QStringView s) {
    if (s.size() < 8 || !cifra(s[0])) {
        return false;
    }
    int a = 0;
    int b = 0;
    int c = 0;
    qsizetype i = 0;
    if (numero(s, i, 4, 4, a)) {
        return carattere(s, i, u'-') && numero(s, i, 1, 2, b) && carattere(s, i, u'-') &&
               numero(s, i, 1, 2, c) && QDate::isValid(a, b, c) && finisceConOra(s, i);
    }
    i = 0;
    return numero(s, i, 1, 2, a) && separatore(s, i) && numero(s, i, 1, 2, b) && separatore(s, i) &&
           numero(s, i, 4, 4, c) && QDate::isValid(c, a, b) && finisceConOra(s, i);
}

bool vuoto(QChar c) {
    return c == u' ' || c == u'\t';
}

// The whole number at the start of s, as the platform's Val reads it: blanks skipped, an optional sign,
// the digits up to the first other character.
qint64 val(QStringView s) {
    qsizetype i = 0;
    while (i < s.size() && vuoto(s[i])) {
        ++i;
    }
    bool meno = false;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) {
        meno = s[i] == u'-';
        ++i;
    }
    qint64 v = 0;
    for (; i < s.size(); ++i) {
        if (cifra(s[i])) {
            v = v * 10 + (s[i].unicode() - u'0');
        } else if (!vuoto(s[i])) {
            break;
        }
    }
    return meno ? -v : v;
}

// Year, month and day by the characters' positions: a fifth character "-" means year first; otherwise month
// first, with the day read as a number from the fourth character and the year running to the end.
QString dataRiscritta(QStringView s, Dialect d) {
    QStringView y;
    QStringView m;
    QString g;
    if (s.size() >= 5 && s[4] == u'-') {
        y = s.left(4);
        m = s.mid(5, 2);
        g = s.right(2).toString();
    } else {
        m = s.left(2);
        y = s.mid(6);
        g = QString::number(std::llabs(val(s.mid(3))));
    }
    const bool sqlServer = d == Dialect::SqlServer;
    QString out = sqlServer ? QStringLiteral(" CONVERT(DATETIME,'") : QStringLiteral(" DATE_FORMAT('");
    out += y;
    out += u'-';
    out += m;
    out += u'-';
    out += g;
    out += sqlServer ? QStringLiteral(" 00:00:00', 102) ") : QStringLiteral(" 00:00:00','%Y-%m-%d %T') ");
    return out;
}

QString date(const QString& w, Dialect d) {
    if (w.count(u'#') < 2) {
        return w;
    }
    QString out;
    out.reserve(w.size() + 64);
    for (const QStringView pezzo : QStringView(w).split(u'#')) {
        if (eData(pezzo)) {
            out += dataRiscritta(pezzo, d);
        } else {
            out += pezzo;
        }
    }
    return out;
}

// ---------------------------------------------------------------------------------------------------------
// Day differences.

constexpr QStringView DatediffD = u"datediff('d',";

// MySQL counts datediff(a,b) as a minus b, Access counts datediff('d',a,b) as b minus a: the unit goes and
// the two arguments change places. An argument list that is not two arguments closed by ")" only loses
// the unit.
void datediffMySql(QString& w) {
    qsizetype da = 0;
    for (;;) {
        const qsizetype inizio = trova(w, DatediffD, da);
        if (inizio < 0) {
            return;
        }
        const qsizetype argomenti = inizio + DatediffD.size();
        qsizetype virgola = -1;
        qsizetype chiusa = -1;
        int livello = 0;
        for (qsizetype i = argomenti; i < w.size() && chiusa < 0; ++i) {
            const QChar c = w[i];
            if (c == u'(') {
                ++livello;
            } else if (c == u')') {
                if (livello == 0) {
                    chiusa = i;
                } else {
                    --livello;
                }
            } else if (c == u',' && livello == 0) {
                if (virgola >= 0) {
                    break; // a third argument
                }
                virgola = i;
            }
        }
        if (virgola >= 0 && chiusa >= 0) {
            const QStringView primo = QStringView(w).mid(argomenti, virgola - argomenti);
            const QStringView secondo = QStringView(w).mid(virgola + 1, chiusa - virgola - 1);
            QString scambiati = QStringLiteral("datediff(");
            scambiati += secondo;
            scambiati += u',';
            scambiati += primo;
            scambiati += u')';
            w.replace(inizio, chiusa + 1 - inizio, scambiati);
        } else {
            w.replace(inizio, DatediffD.size(), QStringLiteral("datediff("));
        }
        da = inizio + 9; // the arguments may hold datediffs of their own
    }
}

// ---------------------------------------------------------------------------------------------------------
// Conditionals on SQL Server. Each round takes the first "iif(" and the first separators of the whole text,
// while the positions that decide whether another round runs move on from where the previous one searched.

void condizionaliSqlServer(QString& w) {
    qsizetype p = cerca(1, w, u"iif(");
    while (p != 0) {
        sostituisciPrimo(w, u"iif(", u" Case when ");
        p = cerca(p + 1, w, u";");
        sostituisciPrimo(w, u";", u" then ");
        p = cerca(p + 1, w, u";");
        sostituisciPrimo(w, u";", u" else ");
        p = cerca(p + 1, w, u";)");
        sostituisciPrimo(w, u";)", u" end ");
        p = cerca(p, w, u" iif(");
    }
}

void top100Percent(QString& w) {
    constexpr QStringView Select = u"SELECT ";
    constexpr QStringView Top = u"SELECT TOP 100 PERCENT ";
    for (qsizetype p = trova(w, Select); p >= 0; p = trova(w, Select, p + 1)) {
        if (!ecco(w, p, u"SELECT DISTINCT") && !ecco(w, p, u"SELECT TOP")) {
            w.replace(p, Select.size(), Top.data(), Top.size());
        }
    }
}

// ---------------------------------------------------------------------------------------------------------
// Connection strings: key=value pairs separated by ";"; a value may stand between braces ("}}" is one "}")
// or between quotes (a doubled quote is one).

} // namespace

std::optional<Dialect> dialettoDa(const QString& connectionString) {
    return data::ConnectionString(connectionString).declaredDialect();
}

Dialect dialettoDaNome(const QString& nome) {
    if (nome.compare(u"Sql", Ci) == 0) {
        return Dialect::SqlServer;
    }
    if (nome.compare(u"MySql", Ci) == 0) {
        return Dialect::MySql;
    }
    return Dialect::Access;
}

QString TraduciSql(const QString& text, const QString& connectionString, const Opzioni& opzioni) {
    return TraduciSql(text, dialettoDa(connectionString), opzioni);
}

QString TraduciSql(const QString& text, std::optional<Dialect> dialetto, const Opzioni& opzioni) {
    const Dialect d = dialetto.value_or(Dialect::Access);

    // Tidy: the blanks at both ends go, then one final ";".
    qsizetype inizio = 0;
    qsizetype fine = text.size();
    while (inizio < fine && text[inizio] == u' ') {
        ++inizio;
    }
    while (fine > inizio && text[fine - 1] == u' ') {
        --fine;
    }
    if (inizio == fine) {
        throw Error::standard(err::InvalidCall);
    }
    if (text[fine - 1] == u';') {
        --fine;
    }
    Mascherato m = maschera(text.mid(inizio, fine - inizio));
    QString& w = m.testo;

    if (d != Dialect::Access) {
        w = date(w, d);
    }

    if (trova(w, DatediffD) >= 0) {
        if (d == Dialect::SqlServer) {
            sostituisciTutti(w, DatediffD, u"datediff(day,");
        } else if (d == Dialect::MySql) {
            datediffMySql(w);
        }
    }

    if (trova(w, u" iif(") >= 0) {
        if (d == Dialect::SqlServer) {
            condizionaliSqlServer(w);
        } else {
            if (d == Dialect::MySql) {
                sostituisciTutti(w, u"iif(", u" if(");
            }
            sostituisciTutti(w, u";)", u")");
            w.replace(u';', u',');
        }
    }

    if (opzioni.top100Percent && d == Dialect::SqlServer) {
        top100Percent(w);
    }

    return ripristina(w, m.valori);
}

QVariant NullZero(const QVariant& value) {
    if (value.isNull()) {
        return QVariant::fromValue<short>(0);
    }
    return value;
}

} // namespace tiv::traduci
