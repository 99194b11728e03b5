#include "appobject/translator/traducisql.h"
#include "platform/data/connectionstring.h"
#include "platform/data/sqltext.h"

#include "platform/sys/error.h"

#include <QTime>
#include <algorithm>
#include <vector>

namespace tiv::traduci {

namespace {

constexpr Qt::CaseSensitivity Ci = Qt::CaseInsensitive;

using data::SqlText;
using K = data::SqlTokenKind;

// ---------------------------------------------------------------------------------------------------------
// The steps work on the statement's one token list. Quoted values, bracketed names and comments are never
// rewritten nor looked into; the unit 'd' of datediff is the one quoted value the steps read. The steps
// read the text as it stands after the steps before them, as if each searched the whole text: a word
// ending in "iif" followed by "(" holds "iif(", a ";" followed by ")" is ";)", and so on. A date literal
// rewritten for SQL Server or MySQL stands between two blanks, and nothing inside it is looked at.

// The words the steps look for are plain ASCII, so letters are compared with ASCII case folding.
[[gnu::always_inline]] inline char16_t minuscola(char16_t c) {
    return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
}

[[gnu::always_inline]] inline bool ecco(QStringView w, qsizetype i, QStringView cosa) {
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

// Whether w ends with coda (its last letter first: most words end otherwise).
[[gnu::always_inline]] inline bool finisceCon(QStringView w, QStringView coda) {
    return w.size() >= coda.size() && minuscola(w.back().unicode()) == coda.back() &&
           ecco(w, w.size() - coda.size(), coda);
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

// A token that the steps may read and rewrite: not a quoted value, a name, a comment or a date.
inline bool aperto(const SqlText& t, std::size_t k) {
    return !t.isSealed(k) && !t.is(k, K::Date);
}

// Token k's text with its last characters (coda.size() of them) replaced by `con`.
void sostituisciCoda(SqlText& t, std::size_t k, qsizetype coda, const QString& con) {
    const QStringView x = t.text(k);
    if (x.size() == coda) {
        t.replace(k, con);
    } else {
        t.replace(k, x.first(x.size() - coda).toString() + con);
    }
}

// "iif(" at token k: a word ending in iif, then "(".
[[gnu::always_inline]] inline bool iifA(const SqlText& t, std::size_t k) {
    if (!t.is(k, K::Word) || t.text(k).size() < 3 || minuscola(t.text(k).back().unicode()) != u'f' ||
        !finisceCon(t.text(k), u"iif")) {
        return false;
    }
    const std::size_t n = t.next(k);
    return n < t.size() && t.isPunct(n, u"(");
}

// " iif(" anywhere: "iif(" whose word is iif alone, right after a blank.
bool iifDopoSpazio(const SqlText& t) {
    for (std::size_t k = 0; k < t.size(); ++k) {
        if (t.text(k).size() == 3 && iifA(t, k)) {
            const std::size_t p = t.previous(k);
            if (p != SqlText::npos && t.text(p).back() == u' ') {
                return true;
            }
        }
    }
    return false;
}

// ---------------------------------------------------------------------------------------------------------
// Tidy: the blanks at both ends go, then one final ";".

void riordina(SqlText& t) {
    std::size_t inizio = 0;
    for (; inizio < t.size(); ++inizio) {
        const QStringView x = t.text(inizio);
        qsizetype n = 0;
        while (n < x.size() && x[n] == u' ') {
            ++n;
        }
        if (n < x.size()) {
            t.keep(inizio, n, x.size() - n);
            break;
        }
    }
    if (inizio == t.size()) {
        throw Error::standard(err::InvalidCall);
    }
    std::size_t fine = t.size(); // one past the last token kept
    for (; fine > inizio; --fine) {
        const QStringView x = t.text(fine - 1);
        qsizetype n = x.size();
        while (n > 0 && x[n - 1] == u' ') {
            --n;
        }
        if (n > 0) {
            t.keep(fine - 1, 0, n);
            break;
        }
    }
    const QStringView x = t.text(fine - 1);
    if (x.back() == u';') {
        if (x.size() == 1) {
            --fine;
        } else {
            t.keep(fine - 1, 0, x.size() - 1);
        }
    }
    t.erase(fine, t.size());
    t.erase(0, inizio);
}

// ---------------------------------------------------------------------------------------------------------
// Date literals. Year, month (two digits) and day: the day with two digits in the year-first form, as a
// number without a leading zero in the month-first one, as the system has always sent them; then the time
// when the literal has one, midnight otherwise.

void dueCifre(QString& out, int v) {
    out += QChar(u'0' + v / 10);
    out += QChar(u'0' + v % 10);
}

QString dataRiscritta(const data::DateLiteral& d, Dialect dialetto) {
    QString out;
    out.reserve(64);
    out +=
        dialetto == Dialect::SqlServer ? QStringView(u" CONVERT(DATETIME,'") : QStringView(u" DATE_FORMAT('");
    const int anno = d.date.year();
    dueCifre(out, anno / 100);
    dueCifre(out, anno % 100);
    out += u'-';
    dueCifre(out, d.date.month());
    out += u'-';
    if (d.yearFirst || d.date.day() >= 10) {
        dueCifre(out, d.date.day());
    } else {
        out += QChar(u'0' + d.date.day());
    }
    out += u' ';
    const QTime ora = d.time.value_or(QTime(0, 0));
    dueCifre(out, ora.hour());
    out += u':';
    dueCifre(out, ora.minute());
    out += u':';
    dueCifre(out, ora.second());
    out += dialetto == Dialect::SqlServer ? QStringView(u"', 102) ") : QStringView(u"','%Y-%m-%d %T') ");
    return out;
}

// ---------------------------------------------------------------------------------------------------------
// Day differences.

// datediff('d', at token k: a word ending in datediff, "(", the unit 'd' and ",".
[[gnu::always_inline]] inline bool datediffD(const SqlText& t, std::size_t k) {
    return t.is(k, K::Word) && t.text(k).size() >= 8 && k + 3 < t.size() && t.isPunct(k + 1, u"(") &&
           finisceCon(t.text(k), u"datediff") && t.is(k + 2, K::Text) && ecco(t.text(k + 2), 0, u"'d'") &&
           t.text(k + 2).size() == 3 && t.isPunct(k + 3, u",");
}

void datediffSqlServer(SqlText& t) {
    for (std::size_t k = 0; k < t.size(); ++k) {
        if (datediffD(t, k)) {
            sostituisciCoda(t, k, 8, QStringLiteral("datediff"));
            t.replace(k + 2, QStringLiteral("day"), K::Word);
        }
    }
}

// MySQL counts datediff(a,b) as a minus b, Access counts datediff('d',a,b) as b minus a: the unit goes and
// the two arguments change places. An argument list that is not two arguments closed by ")" only loses
// the unit.
void datediffMySql(SqlText& t) {
    for (std::size_t k = 0; k < t.size(); ++k) {
        if (!datediffD(t, k)) {
            continue;
        }
        const std::size_t argomenti = k + 4;
        std::size_t virgola = SqlText::npos;
        std::size_t chiusa = SqlText::npos;
        int livello = 0;
        for (std::size_t i = argomenti; i < t.size() && chiusa == SqlText::npos; ++i) {
            if (!t.is(i, K::Punct)) {
                continue;
            }
            const QStringView c = t.text(i);
            if (c == u"(") {
                ++livello;
            } else if (c == u")") {
                if (livello == 0) {
                    chiusa = i;
                } else {
                    --livello;
                }
            } else if (c == u"," && livello == 0) {
                if (virgola != SqlText::npos) {
                    break; // a third argument
                }
                virgola = i;
            }
        }
        sostituisciCoda(t, k, 8, QStringLiteral("datediff"));
        t.remove(k + 2);
        t.remove(k + 3);
        if (virgola != SqlText::npos && chiusa != SqlText::npos) {
            // first , second -> second , first
            t.rotate(argomenti, virgola + 1, chiusa);
            const std::size_t secondo = chiusa - virgola - 1;
            t.rotate(argomenti + secondo, chiusa - 1, chiusa);
        }
        // The arguments may hold datediffs of their own: the search goes on inside them.
    }
}

// ---------------------------------------------------------------------------------------------------------
// Conditionals on SQL Server. Each round replaces the first "iif(", the first ";" twice and the first ";)"
// of the whole text, while the positions that decide whether another round runs move on from where the
// previous search stopped, counted in the text as rewritten so far.
//
// Rewriting the text and searching it afresh at every step would cost the text's length per step. Instead
// the tokens stay as they are, with a mark on each replaced occurrence: no replacement can make a new
// "iif(", ";" or ";)" (each replacement text starts and ends with a blank and holds none of them), so the
// first occurrence still standing of each is found by a cursor that only moves forward. The text is cut
// into pieces (a token, or the "iif" at the end of a word and what comes before it); a position in the
// rewritten text is turned into a piece through a Fenwick tree of their lengths, and the occurrences still
// standing after a point are found by skipping the replaced ones once. Each search costs log n plus the
// standing occurrences it steps over, instead of the text's length.

class CondizionaliSqlServer {
public:
    explicit CondizionaliSqlServer(SqlText& t)
        : t_(t) {
        for (std::size_t k = 0; k < t.size(); ++k) {
            const QStringView x = t.text(k);
            if (iifA(t, k)) {
                if (x.size() > 3) {
                    altro(k, x.size() - 3, false);
                }
                iif_.inizio(pezzi_.size());
                pezzi_.push_back({k, 3, false, false});
                pezzi_.push_back({++k, 1, false, false}); // the "(" it takes along when replaced
            } else if (t.isPunct(k, u";")) {
                punti_.inizio(pezzi_.size());
                pezzi_.push_back({k, 1, false, false});
                if (k + 1 < t.size() && t.isPunct(k + 1, u")")) {
                    chiuse_.inizio(pezzi_.size() - 1);
                    pezzi_.push_back({++k, 1, false, false});
                }
            } else {
                altro(k, x.size(), !x.isEmpty() && x.back() == u' ');
            }
        }
        const std::size_t n = pezzi_.size();
        lunghezze_.assign(n + 1, 0);
        for (std::size_t i = 0; i < n; ++i) { // a linear build of the tree
            lunghezze_[i + 1] += pezzi_[i].lunghezza;
            const std::size_t su = (i + 1) + ((i + 1) & -(i + 1));
            if (su <= n) {
                lunghezze_[su] += lunghezze_[i + 1];
            }
        }
        sostituito_.assign(n, Nessuna);
    }

    void traduci() {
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
        scrivi();
    }

private:
    enum Sostituzione : quint8 { Nessuna, CaseWhen, Then, Else, End, Tolto };

    // A token, or a run of tokens that no replacement touches, or what comes before an "iif" at the end
    // of a word.
    struct Pezzo {
        std::size_t token;
        qsizetype lunghezza;
        bool finisceConSpazio;
        bool seguito; // further untouched tokens may join it
    };

    void altro(std::size_t k, qsizetype lunghezza, bool finisceConSpazio) {
        if (!pezzi_.empty() && pezzi_.back().seguito) {
            pezzi_.back().lunghezza += lunghezza;
            pezzi_.back().finisceConSpazio = finisceConSpazio;
        } else {
            pezzi_.push_back({k, lunghezza, finisceConSpazio, true});
        }
    }

    static QString testo(Sostituzione s) {
        switch (s) {
        case CaseWhen:
            return QStringLiteral(" Case when ");
        case Then:
            return QStringLiteral(" then ");
        case Else:
            return QStringLiteral(" else ");
        case End:
            return QStringLiteral(" end ");
        case Nessuna:
        case Tolto:
            break;
        }
        return QString();
    }

    // The occurrences of one searched text, in order, with the ones already replaced skipped once.
    struct Occorrenze {
        std::vector<std::size_t> dove;  // pieces
        std::vector<std::size_t> salto; // next index that may still stand
        std::vector<bool> tolta;
        std::size_t primo = 0;

        void inizio(std::size_t i) {
            salto.push_back(dove.size() + 1);
            dove.push_back(i);
            tolta.push_back(false);
        }
        // The index of the first occurrence still standing at or after index k, dove.size() when none.
        std::size_t inPiedi(std::size_t k) {
            std::size_t r = k;
            while (r < dove.size() && tolta[r]) {
                r = salto[r];
            }
            while (k < r && k < dove.size()) { // shorten the path for the next search
                const std::size_t prossimo = salto[k];
                salto[k] = r;
                k = prossimo;
            }
            return r;
        }
        void togli(std::size_t i) {
            const auto it = std::lower_bound(dove.begin(), dove.end(), i);
            if (it != dove.end() && *it == i) {
                tolta[std::size_t(it - dove.begin())] = true;
            }
        }
    };

    // Fenwick tree over the pieces: each counts its length, or what replaced it.
    void aggiungi(std::size_t i, qsizetype v) {
        for (std::size_t k = i + 1; k < lunghezze_.size(); k += k & -k) {
            lunghezze_[k] += v;
        }
    }
    // The first piece whose position in the rewritten text is at least q (from 0): the smallest i whose
    // preceding pieces take at least q places.
    std::size_t daPosizione(qsizetype q) const {
        if (q <= 0) {
            return 0;
        }
        std::size_t i = 0;
        qsizetype somma = 0;
        std::size_t passo = 1;
        while (passo * 2 < lunghezze_.size()) {
            passo *= 2;
        }
        for (; passo > 0; passo /= 2) {
            const std::size_t k = i + passo;
            if (k < lunghezze_.size() && somma + lunghezze_[k] < q) {
                i = k;
                somma += lunghezze_[k];
            }
        }
        return i + 1; // the pieces 0..i-1 take fewer than q places, i itself does not
    }
    // Position in the rewritten text of piece i, from 0.
    qsizetype posizione(std::size_t i) const {
        qsizetype somma = 0;
        for (std::size_t k = i; k > 0; k -= k & -k) {
            somma += lunghezze_[k];
        }
        return somma;
    }

    // Positions as the steps count them: from 1, 0 for "not found". A search asked to start before position
    // 1 is an invalid call.
    qsizetype cerca(qsizetype da, Occorrenze& o) {
        if (da < 1) {
            throw Error::standard(err::InvalidCall);
        }
        const std::size_t i = daPosizione(da - 1);
        const auto it = std::lower_bound(o.dove.begin(), o.dove.end(), i);
        const std::size_t k = o.inPiedi(std::size_t(it - o.dove.begin()));
        return k < o.dove.size() ? posizione(o.dove[k]) + 1 : 0;
    }

    // " iif(": a standing "iif(" after a blank, or after a replacement (which ends with one).
    qsizetype cercaIifConSpazio(qsizetype da) {
        if (da < 1) {
            throw Error::standard(err::InvalidCall);
        }
        const std::size_t i = daPosizione(da); // the "iif(" starts one place after the blank
        const auto it = std::lower_bound(iif_.dove.begin(), iif_.dove.end(), i);
        for (std::size_t k = iif_.inPiedi(std::size_t(it - iif_.dove.begin())); k < iif_.dove.size();
             k = iif_.inPiedi(k + 1)) {
            const std::size_t j = iif_.dove[k];
            if (j > 0 && (pezzi_[j - 1].finisceConSpazio || sostituito_[j - 1] != Nessuna)) {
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
        const std::size_t i = o.dove[o.primo];
        sostituito_[i] = s;
        aggiungi(i, testo(s).size() - pezzi_[i].lunghezza);
        // "iif(" and ";)" take the bracket after them along.
        if (s == CaseWhen || s == End) {
            sostituito_[i + 1] = Tolto;
            aggiungi(i + 1, -pezzi_[i + 1].lunghezza);
        }
        // What the replaced characters were part of stands no more.
        o.tolta[o.primo] = true;
        if (s != CaseWhen) {
            punti_.togli(i);
            chiuse_.togli(i);
        }
    }

    void scrivi() {
        for (std::size_t i = 0; i < pezzi_.size(); ++i) {
            const std::size_t k = pezzi_[i].token;
            switch (sostituito_[i]) {
            case Nessuna:
                break;
            case Tolto:
                t_.remove(k);
                break;
            case CaseWhen:
                sostituisciCoda(t_, k, 3, testo(CaseWhen));
                break;
            default:
                t_.replace(k, testo(sostituito_[i]));
                break;
            }
        }
    }

    SqlText& t_;
    std::vector<Pezzo> pezzi_;
    std::vector<qsizetype> lunghezze_;
    std::vector<Sostituzione> sostituito_;
    Occorrenze punti_;
    Occorrenze chiuse_;
    Occorrenze iif_;
};

// MySQL and Access: "iif(" becomes " if(" for MySQL; ";)" becomes ")", every other ";" a ",".
void condizionali(SqlText& t, Dialect d) {
    for (std::size_t k = 0; k < t.size(); ++k) {
        if (d == Dialect::MySql && iifA(t, k)) {
            sostituisciCoda(t, k, 3, QStringLiteral(" if"));
        } else if (t.isPunct(k, u";")) {
            const std::size_t n = t.next(k);
            if (n < t.size() && t.isPunct(n, u")")) {
                t.remove(k);
            } else {
                t.replace(k, QStringLiteral(","));
            }
        }
    }
}

void top100Percent(SqlText& t) {
    for (std::size_t k = 0; k < t.size(); ++k) {
        if (!t.isWord(k, u"select") || (k > 0 && t.isPunct(k - 1, u"."))) {
            continue;
        }
        std::size_t dopo = k + 1;
        while (dopo < t.size() && t.isSpace(dopo)) {
            ++dopo;
        }
        if (dopo < t.size() && (t.isWord(dopo, u"distinct") || t.isWord(dopo, u"top"))) {
            continue;
        }
        if (k + 1 >= t.size() || !t.is(k + 1, K::Blank)) {
            t.replace(k, QStringLiteral("SELECT TOP 100 PERCENT "));
        } else {
            t.replace(k, QStringLiteral("SELECT TOP 100 PERCENT"));
        }
    }
}

// SQL Server: UPDATE A [INNER] JOIN B ON c SET A.x = v [WHERE w] becomes
// UPDATE A SET x = v FROM A [INNER] JOIN B ON c [WHERE w], the form of its joined update.
void updateJoinSqlServer(SqlText& t) {
    std::vector<std::size_t> sig; // the significant tokens, with their bracket depth
    std::vector<int> depth;
    int d = 0;
    for (std::size_t k = 0; k < t.size(); ++k) {
        if (t.isSpace(k) || t.text(k).isEmpty()) {
            continue;
        }
        if (t.isPunct(k, u")")) {
            --d;
        }
        sig.push_back(k);
        depth.push_back(d);
        if (t.isPunct(k, u"(")) {
            ++d;
        }
    }
    if (sig.size() < 4 || !t.isWord(sig[0], u"update")) {
        return;
    }
    auto cerca = [&](QStringView parola, std::size_t da) {
        for (std::size_t n = da; n < sig.size(); ++n) {
            if (depth[n] == 0 && t.isWord(sig[n], parola)) {
                return n;
            }
        }
        return sig.size();
    };
    const std::size_t set = cerca(u"set", 1);
    const std::size_t join = cerca(u"join", 1);
    if (set == sig.size() || join >= set) {
        return;
    }
    std::size_t fineTabella = join;
    if (t.isWord(sig[join - 1], u"inner")) {
        fineTabella = join - 1;
    }
    const std::size_t where = cerca(u"where", set + 1);
    auto testo = [&](std::size_t da, std::size_t a) {
        QString s;
        const std::size_t fine = a < sig.size() ? sig[a] : t.size();
        for (std::size_t k = sig[da]; k < fine; ++k) {
            s += t.text(k);
        }
        return s.trimmed();
    };
    // The assigned columns lose their table prefix.
    QString assegnazioni;
    bool colonna = true;
    const std::size_t fineSet = where < sig.size() ? sig[where] : t.size();
    for (std::size_t n = set + 1, k = sig[set] + 1; k < fineSet; ++k) {
        while (n < sig.size() && sig[n] < k) {
            ++n;
        }
        const bool significativo = n < sig.size() && sig[n] == k;
        if (significativo && colonna && depth[n] == 0 && n + 2 < sig.size() && t.isPunct(sig[n + 1], u".") &&
            sig[n + 2] < fineSet) {
            k = sig[n + 2] - 1; // on to the column's name
            colonna = false;
            continue;
        }
        if (significativo) {
            colonna = depth[n] == 0 && t.isPunct(k, u",");
        }
        assegnazioni += t.text(k);
    }
    QString risultato = t.text(sig[0]).toString() + u' ' + testo(1, fineTabella) + QStringLiteral(" SET ") +
                        assegnazioni.trimmed() + QStringLiteral(" FROM ") + testo(1, set);
    if (where < sig.size()) {
        risultato += u' ' + testo(where, sig.size());
    }
    t = SqlText(risultato);
    t.setChecked();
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
    SqlText t(text);
    TraduciSql(t, dialetto, opzioni);
    return t.toString();
}

void TraduciSql(SqlText& t, const QString& connectionString, const Opzioni& opzioni) {
    TraduciSql(t, dialettoDa(connectionString), opzioni);
}

void TraduciSql(SqlText& t, std::optional<Dialect> dialetto, const Opzioni& opzioni) {
    const Dialect d = dialetto.value_or(Dialect::Access);
    riordina(t);

    // What is wrong with the text is refused before anything is rewritten.
    data::checkStatement(t);
    if (d != Dialect::Access) {
        data::rewriteBooleans(t);
    }
    if (opzioni.top100Percent && d == Dialect::SqlServer) {
        top100Percent(t);
    }
    if (d != Dialect::Access) {
        for (std::size_t k = 0; k < t.size(); ++k) {
            if (t.is(k, K::Date)) {
                t.replace(k, dataRiscritta(data::dateLiteral(t.text(k), data::DateOrder::MonthFirst), d));
            }
        }
        if (d == Dialect::SqlServer) {
            datediffSqlServer(t);
        } else {
            datediffMySql(t);
        }
    }

    if (iifDopoSpazio(t)) {
        if (d == Dialect::SqlServer) {
            CondizionaliSqlServer(t).traduci();
        } else {
            condizionali(t, d);
        }
    }
    if (d == Dialect::SqlServer) {
        updateJoinSqlServer(t);
    }
}

QString senzaDeleteAsterisco(const QString& text) {
    if (trova(text, u"Delete *") < 0) {
        return text;
    }
    SqlText t(text);
    senzaDeleteAsterisco(t);
    return t.toString();
}

void senzaDeleteAsterisco(SqlText& t) {
    for (std::size_t k = 0; k < t.size(); ++k) {
        if (!t.isPunct(k, u"*")) {
            continue;
        }
        // The blank right before the "*": a "*" whose "Delete *" was just fixed stands after nothing.
        const std::size_t spazio = k - 1;
        if (k == 0 || !t.is(spazio, K::Blank) || t.text(spazio) != u" ") {
            continue;
        }
        const std::size_t parola = t.previous(spazio);
        if (parola == SqlText::npos || !aperto(t, parola) || !finisceCon(t.text(parola), u"delete")) {
            continue;
        }
        sostituisciCoda(t, parola, 6, QStringLiteral("Delete"));
        t.remove(k);
    }
}

QVariant NullZero(const QVariant& value) {
    if (value.isNull()) {
        return QVariant::fromValue<short>(0);
    }
    return value;
}

} // namespace tiv::traduci
