// The transfer coding: the coding table and its budget, the decoding table, random byte strings coded in
// blocks of 255 units and decoded back, and the cleaning of received text.
#include "collector/link/codifica.h"
#include "collector/link/tests/collegamentoprova.h"
#include "platform/sys/error.h"

#include <QRandomGenerator>

using namespace tiv;
using namespace tiv::collector;
using tiv::collector::test::bytes;

TEST(Codifica, CodingTable) {
    struct Caso {
        QByteArray sorgente;
        int budget;
        QByteArray codificato;
        qsizetype coperti;
    };
    QByteArray alterni;
    for (int i = 0; i < 200; ++i)
        alterni += static_cast<char>(i % 2 ? 201 : 200);
    QByteArray atteso127;
    for (int i = 0; i < 127; ++i)
        atteso127 += bytes({18, i % 2 ? 73 : 72});
    const Caso casi[] = {
        {"ABBBBB", 255, bytes({65, 66, 4}), 6},
        {QByteArray(14, 'Q'), 255, bytes({'Q', 12, 'Q'}), 14},
        {QByteArray(25, 'Q'), 255, bytes({'Q', 12, 12}), 25},
        {"X@\r\n", 255, bytes({88, 23}), 4},
        {"X@\n\r", 255, bytes({88, 23}), 4},
        // After the record end the line feeds that follow are counted.
        {"@\r\n\n\n\nZ", 255, bytes({23, 3, 'Z'}), 7},
        {bytes({200}), 255, bytes({18, 72}), 1},
        {bytes({5}), 255, bytes({16, 37}), 1},
        {bytes({150}), 255, bytes({20, 54}), 1},
        {alterni, 255, atteso127, 127},
        // What no longer fits is left for the next call: a two-unit byte needs 2, a count 1.
        {bytes({'A', 200}), 2, "A", 1},
        {"AAAA", 1, "A", 1},
        {"AAAA", 2, bytes({'A', 3}), 4},
        {"A@\r\n", 1, "A", 1},
        {"@\r\nB", 1, bytes({23, 'B'}), 4},
        {"@\r\n", 0, "", 0},
    };
    for (const Caso& c : casi) {
        const Codificato r = codificaTrama(c.sorgente, c.budget);
        EXPECT_EQ(r.testo.toHex(' '), c.codificato.toHex(' ')) << c.sorgente.toHex().toStdString();
        EXPECT_EQ(r.coperti, c.coperti) << c.sorgente.toHex().toStdString();
        if (r.coperti == c.sorgente.size()) {
            EXPECT_EQ(decodificaTrama(r.testo),
                      c.sorgente.endsWith("@\n\r") ? c.sorgente.chopped(2) + "\r\n" : c.sorgente);
        }
    }
}

TEST(Codifica, DecodingTable) {
    struct Caso {
        QByteArray ricevuto;
        QByteArray decodificato;
    };
    const Caso casi[] = {
        {bytes({16, 37, 20, 54, 18, 72}), bytes({5, 150, 200})},
        {bytes({'x', 23, 2}), "x@\r\n\n\n"},
        {bytes({32, 127, 128}), bytes({32, 127, 128})},
        // Any other byte is a blank; an escape in the last position is dropped.
        {bytes({'a', 0, 1, 13, 30, 200, 'b'}), "a     b"},
        {bytes({'a', 18}), "a"},
    };
    for (const Caso& c : casi)
        EXPECT_EQ(decodificaTrama(c.ricevuto).toHex(' '), c.decodificato.toHex(' '));
    for (const QByteArray& rotto : {bytes({4, 'A'}), bytes({12}), bytes({16, 20})})
        EXPECT_THROW(decodificaTrama(rotto), Error) << rotto.toHex().toStdString();
}

TEST(Codifica, RandomBytesCodedInBlocksDecodeToTheSource) {
    QRandomGenerator caso(20261227);
    const QByteArray vietati = bytes({0, 1, 13, 21, 22, 24, 30, 31});
    for (int prova = 0; prova < 300; ++prova) {
        QByteArray s;
        const int n = caso.bounded(1, 3000);
        for (int i = 0; i < n; ++i) {
            // Runs and record ends are frequent, so that counts and budgets meet at every boundary.
            const int scelta = caso.bounded(10);
            if (scelta == 0)
                s += "@\r\n" + QByteArray(caso.bounded(4), '\n');
            else if (scelta == 1)
                s += QByteArray(caso.bounded(2, 30), static_cast<char>(caso.bounded(256)));
            else
                s += static_cast<char>(caso.bounded(256));
        }
        // "@" before a carriage return or a line feed that is no record end does not come back as sent.
        for (qsizetype i = 0; i + 1 < s.size(); ++i)
            if (s[i] == '@' && (s[i + 1] == '\r' || s[i + 1] == '\n') &&
                !(i + 2 < s.size() && s[i + 1] == '\r' && s[i + 2] == '\n'))
                s[i] = 'a';
        if (s.endsWith('@'))
            s.back() = 'a';
        QByteArray decodificato;
        qsizetype da = 0;
        while (da < s.size()) {
            const Codificato c = codificaTrama(QByteArrayView(s).sliced(da), 255);
            ASSERT_GT(c.coperti, 0);
            for (char b : c.testo)
                ASSERT_FALSE(vietati.contains(b)) << int(static_cast<quint8>(b));
            decodificato += decodificaTrama(c.testo);
            da += c.coperti;
        }
        ASSERT_EQ(decodificato, s) << "prova " << prova;
    }
}

TEST(Codifica, CleaningOfReceivedText) {
    struct Caso {
        QByteArray ricevuto;
        QByteArray pulito;
    };
    const Caso casi[] = {
        {"ab@\r\ncd@\r\n", "ab@\r\ncd@\r\n"},
        {"a\rb\nc", "a~b~c"},
        {bytes({'a', 0, 26, 'b'}), "a~~b"},
        {"@\n", "@\n"},
        {"@\r\r\n", "@\r~~"},
        {"\r\n", "~~"},
    };
    for (const Caso& c : casi) {
        QByteArray t = c.ricevuto;
        pulisciRicevuto(t);
        EXPECT_EQ(t, c.pulito) << c.ricevuto.toHex().toStdString();
    }
}
