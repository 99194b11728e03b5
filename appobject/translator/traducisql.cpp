#include "appobject/translator/traducisql.h"
#include "platform/data/connectionstring.h"
#include "platform/data/sqltext.h"

#include "platform/sys/error.h"

#include <QStringList>
#include <QTime>
#include <algorithm>
#include <vector>

namespace tiv::traduci {

namespace {

constexpr Qt::CaseSensitivity Ci = Qt::CaseInsensitive;

// ---------------------------------------------------------------------------------------------------------
// Sealed text. The steps below work on the text with every quoted value, bracketed name and comment put
// aside: a placeholder stands in its place, U+E000, its number, U+E001. A placeholder holds nothing that any
// step looks for ("#", ";", "(", ",", letters, blanks), so the steps move it as a whole and never rewrite it.
// The rewritten date literals are put aside the same way. The unit 'd' of datediff is the one quoted value
// the steps read, and it stays in the text. Private-use characters that the text holds of its own are put
// aside too, so that every placeholder mark in the working text is ours (the tokenizer makes each of them a
// punctuation token of its own).

constexpr QChar Apri(0xE000);
constexpr QChar Chiudi(0xE001);

struct Mascherato {
    QString testo;
    QStringList valori;

    void mettiDaParte(const QString& valore) {
        testo += Apri;
        testo += QString::number(valori.size());
        testo += Chiudi;
        valori.append(valore);
    }
};

bool privato(const QString& s) {
    return s.contains(Apri) || s.contains(Chiudi);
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

// ---------------------------------------------------------------------------------------------------------
// Date literals. Year, month (two digits) and day: the day with two digits in the year-first form, as a
// number without a leading zero in the month-first one, as the system has always sent them; then the time
// when the literal has one, midnight otherwise.

void dueCifre(QString& out, int v) {
    if (v < 10) {
        out += u'0';
    }
    out += QString::number(v);
}

QString dataRiscritta(const data::DateLiteral& d, Dialect dialetto) {
    QString giorno;
    if (d.yearFirst) {
        dueCifre(giorno, d.date.day());
    } else {
        giorno = QString::number(d.date.day());
    }
    QString quando = QStringLiteral("%1-").arg(d.date.year(), 4, 10, QLatin1Char('0'));
    dueCifre(quando, d.date.month());
    quando += u'-' + giorno + u' ';
    const QTime ora = d.time.value_or(QTime(0, 0));
    dueCifre(quando, ora.hour());
    quando += u':';
    dueCifre(quando, ora.minute());
    quando += u':';
    dueCifre(quando, ora.second());
    if (dialetto == Dialect::SqlServer) {
        return QStringLiteral("CONVERT(DATETIME,'") + quando + QStringLiteral("', 102)");
    }
    return QStringLiteral("DATE_FORMAT('") + quando + QStringLiteral("','%Y-%m-%d %T')");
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
// Conditionals on SQL Server. Each round replaces the first "iif(", the first ";" twice and the first ";)"
// of the whole text, while the positions that decide whether another round runs move on from where the
// previous search stopped, counted in the text as rewritten so far.
//
// Rewriting the text and searching it afresh at every step would cost the text's length per step. Instead
// the text is kept as written, with a mark on each replaced occurrence: no replacement can make a new "iif(",
// ";" or ";)" (each replacement text starts and ends with a blank and holds none of them), so the first
// occurrence still standing of each is found by a cursor that only moves forward. A position in the
// rewritten text is turned into one of the written text through a Fenwick tree of the lengths, and the
// occurrences still standing after a point are found by skipping the replaced ones once. Each search costs
// log n plus the standing occurrences it steps over, instead of the text's length.

class CondizionaliSqlServer {
public:
    explicit CondizionaliSqlServer(const QString& w)
        : w_(w)
        , lunghezze_(w.size() + 1, 0)
        , sostituito_(w.size(), Nessuna) {
        const qsizetype n = w.size();
        for (qsizetype k = 1; k <= n; ++k) {
            lunghezze_[std::size_t(k)] = k & -k; // every character takes one place
        }
        for (qsizetype i = 0; i < n; ++i) {
            if (w[i] == u';') {
                punti_.inizio(i);
                if (i + 1 < n && w[i + 1] == u')') {
                    chiuse_.inizio(i);
                }
            } else if ((w[i] == u'i' || w[i] == u'I') && ecco(w, i, u"iif(")) {
                iif_.inizio(i);
            }
        }
    }

    QString traduci() {
        qsizetype p = cerca(1, iif_);
        while (p != 0) {
            sostituisciPrimo(iif_, CaseWhen);
            p = cerca(p + 1, punti_);
            sostituisciPrimo(punti_, Then);
            p = cerca(p + 1, punti_);
            sostituisciPrimo(punti_, Else);
            p = cerca(p + 1, chiuse_);
            sostituisciPrimo(chiuse_, End);
            p = cercaIifConSpazio(p);
        }
        return testo();
    }

private:
    enum Sostituzione : quint8 { Nessuna, CaseWhen, Then, Else, End, Tolto };
    static constexpr QStringView Testi[] = {u"", u" Case when ", u" then ", u" else ", u" end ", u""};
    static constexpr qsizetype Lunghezze[] = {0, 4, 1, 1, 2, 0}; // characters replaced

    // The occurrences of one searched text, in order, with the ones already replaced skipped once.
    struct Occorrenze {
        std::vector<qsizetype> dove;
        std::vector<qsizetype> salto; // next index that may still stand
        std::vector<bool> tolta;
        std::size_t primo = 0;

        void inizio(qsizetype i) {
            salto.push_back(qsizetype(dove.size()) + 1);
            dove.push_back(i);
            tolta.push_back(false);
        }
        // The index of the first occurrence still standing at or after index k, dove.size() when none.
        std::size_t inPiedi(std::size_t k) {
            std::size_t r = k;
            while (r < dove.size() && tolta[r]) {
                r = std::size_t(salto[r]);
            }
            while (k < r && k < dove.size()) { // shorten the path for the next search
                const std::size_t prossimo = std::size_t(salto[k]);
                salto[k] = qsizetype(r);
                k = prossimo;
            }
            return r;
        }
        // Index of the occurrence starting at character i, or -1.
        qsizetype indice(qsizetype i) const {
            const auto it = std::lower_bound(dove.begin(), dove.end(), i);
            return it != dove.end() && *it == i ? qsizetype(it - dove.begin()) : -1;
        }
        void togli(qsizetype i) {
            const qsizetype k = indice(i);
            if (k >= 0) {
                tolta[std::size_t(k)] = true;
            }
        }
    };

    // Fenwick tree over the characters as written: each counts 1 plus what its replacement adds.
    void aggiungi(qsizetype i, qsizetype v) {
        for (qsizetype k = i + 1; k < qsizetype(lunghezze_.size()); k += k & -k) {
            lunghezze_[std::size_t(k)] += v;
        }
    }
    // The first character as written whose position in the rewritten text is at least q (from 0): the
    // smallest i whose preceding characters take at least q places.
    qsizetype daPosizione(qsizetype q) const {
        qsizetype i = 0;
        qsizetype somma = 0;
        qsizetype passo = 1;
        while (passo * 2 < qsizetype(lunghezze_.size())) {
            passo *= 2;
        }
        for (; passo > 0; passo /= 2) {
            const qsizetype k = i + passo;
            if (k < qsizetype(lunghezze_.size()) && somma + lunghezze_[std::size_t(k)] < q) {
                i = k;
                somma += lunghezze_[std::size_t(k)];
            }
        }
        return q <= 0 ? 0 : i + 1; // the characters 0..i-1 take fewer than q places, i itself does not
    }
    // Position in the rewritten text of the character i as written, from 0.
    qsizetype posizione(qsizetype i) const {
        qsizetype somma = 0;
        for (qsizetype k = i; k > 0; k -= k & -k) {
            somma += lunghezze_[std::size_t(k)];
        }
        return somma;
    }

    // Positions as the steps count them: from 1, 0 for "not found". A search asked to start before position
    // 1 is an invalid call.
    qsizetype cerca(qsizetype da, Occorrenze& o) {
        if (da < 1) {
            throw Error::standard(err::InvalidCall);
        }
        const qsizetype i = daPosizione(da - 1);
        const auto it = std::lower_bound(o.dove.begin(), o.dove.end(), i);
        const std::size_t k = o.inPiedi(std::size_t(it - o.dove.begin()));
        return k < o.dove.size() ? posizione(o.dove[k]) + 1 : 0;
    }

    // " iif(": a standing "iif(" after a blank, or after a replacement (which ends with one).
    qsizetype cercaIifConSpazio(qsizetype da) {
        if (da < 1) {
            throw Error::standard(err::InvalidCall);
        }
        const qsizetype i = daPosizione(da); // the "iif(" starts one place after the blank
        const auto it = std::lower_bound(iif_.dove.begin(), iif_.dove.end(), i);
        for (std::size_t k = iif_.inPiedi(std::size_t(it - iif_.dove.begin())); k < iif_.dove.size();
             k = iif_.inPiedi(k + 1)) {
            const qsizetype j = iif_.dove[k];
            if (j > 0 && (w_[j - 1] == u' ' || sostituito_[std::size_t(j - 1)] != Nessuna)) {
                return posizione(j);
            }
        }
        return 0;
    }

    void sostituisciPrimo(Occorrenze& o, Sostituzione s) {
        o.primo = o.inPiedi(o.primo);
        if (o.primo >= o.dove.size()) {
            return;
        }
        const qsizetype i = o.dove[o.primo];
        const qsizetype quanti = Lunghezze[s];
        sostituito_[std::size_t(i)] = s;
        for (qsizetype k = 1; k < quanti; ++k) {
            sostituito_[std::size_t(i + k)] = Tolto;
        }
        aggiungi(i, Testi[s].size() - quanti);
        // What the replaced characters were part of stands no more.
        o.tolta[o.primo] = true;
        if (w_[i] == u';') {
            punti_.togli(i);
            chiuse_.togli(i);
        }
    }

    QString testo() const {
        QString out;
        out.reserve(posizione(w_.size()));
        for (qsizetype i = 0; i < w_.size(); ++i) {
            const Sostituzione s = sostituito_[std::size_t(i)];
            if (s == Nessuna) {
                out += w_[i];
            } else {
                out += Testi[s];
            }
        }
        return out;
    }

    const QString& w_;
    std::vector<qsizetype> lunghezze_;
    std::vector<Sostituzione> sostituito_;
    Occorrenze punti_;
    Occorrenze chiuse_;
    Occorrenze iif_;
};

void top100Percent(std::vector<data::SqlToken>& t) {
    for (std::size_t k = 0; k < t.size(); ++k) {
        if (!t[k].isWord(u"select") || (k > 0 && t[k - 1].isPunct(u"."))) {
            continue;
        }
        std::size_t dopo = k + 1;
        while (dopo < t.size() && t[dopo].isSpace()) {
            ++dopo;
        }
        if (dopo < t.size() && (t[dopo].isWord(u"distinct") || t[dopo].isWord(u"top"))) {
            continue;
        }
        t[k].text = QStringLiteral("SELECT TOP 100 PERCENT");
        if (k + 1 >= t.size() || t[k + 1].kind != data::SqlTokenKind::Blank) {
            t[k].text += u' ';
        }
    }
}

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

    // The text as tokens: what is wrong with it is refused before anything is rewritten.
    std::vector<data::SqlToken> token = data::tokenizeSql(QStringView(text).mid(inizio, fine - inizio));
    data::checkDateLiterals(token, data::DateOrder::MonthFirst);
    data::refuseSecondStatement(token);
    data::checkJoinUpdate(token);
    if (d != Dialect::Access) {
        data::rewriteBooleans(token);
    }
    if (opzioni.top100Percent && d == Dialect::SqlServer) {
        top100Percent(token);
    }

    Mascherato m;
    m.testo.reserve(fine - inizio);
    for (const data::SqlToken& t : token) {
        if (t.is(data::SqlTokenKind::Date)) {
            if (d == Dialect::Access) {
                m.mettiDaParte(t.text);
            } else {
                m.testo += u' ';
                m.mettiDaParte(dataRiscritta(data::dateLiteral(t, data::DateOrder::MonthFirst), d));
                m.testo += u' ';
            }
        } else if ((t.isSealed() && t.text.compare(u"'d'", Ci) != 0) ||
                   (t.is(data::SqlTokenKind::Punct) && privato(t.text))) {
            m.mettiDaParte(t.text);
        } else {
            m.testo += t.text;
        }
    }
    QString& w = m.testo;

    if (trova(w, DatediffD) >= 0) {
        if (d == Dialect::SqlServer) {
            sostituisciTutti(w, DatediffD, u"datediff(day,");
        } else if (d == Dialect::MySql) {
            datediffMySql(w);
        }
    }

    if (trova(w, u" iif(") >= 0) {
        if (d == Dialect::SqlServer) {
            w = CondizionaliSqlServer(w).traduci();
        } else {
            if (d == Dialect::MySql) {
                sostituisciTutti(w, u"iif(", u" if(");
            }
            sostituisciTutti(w, u";)", u")");
            w.replace(u';', u',');
        }
    }

    return ripristina(w, m.valori);
}

QString senzaDeleteAsterisco(const QString& text) {
    if (trova(text, u"Delete *") < 0) {
        return text;
    }
    Mascherato m;
    for (const data::SqlToken& t : data::tokenizeSql(text)) {
        if (t.isSealed() || t.is(data::SqlTokenKind::Date) ||
            (t.is(data::SqlTokenKind::Punct) && privato(t.text))) {
            m.mettiDaParte(t.text);
        } else {
            m.testo += t.text;
        }
    }
    sostituisciTutti(m.testo, u"Delete *", u"Delete ");
    return ripristina(m.testo, m.valori);
}

QVariant NullZero(const QVariant& value) {
    if (value.isNull()) {
        return QVariant::fromValue<short>(0);
    }
    return value;
}

} // namespace tiv::traduci
