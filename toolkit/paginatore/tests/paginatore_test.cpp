/*
 * Exercises the machine pager on numbered machines held in an in-memory SQLite table. The fixture
 * builds the table and a recordset over it, and two helpers reduce a page and an expected range to
 * the same list of sixteen numbers, so that pages compare directly. The cases cover paging in both
 * directions, changes of caption, rows with Null columns and empty lists.
 */
#include "toolkit/paginatore/paginatore.h"

#include "platform/data/recordset.h"
#include "platform/sys/error.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>
#include <gtest/gtest.h>

namespace tiv::toolkit {
namespace {

// A machine list of n rows, machine k (from 1) with idscheda 100 + k, internal code "C<k>", name "N<k>" and
// AAMS code "A<k>"; the rows listed in nullIds have no idscheda.
class Pager : public ::testing::Test {
protected:
    // Qt wants a connection unused when it is removed, so the recordset and the db_ handle are
    // released first. The name is read before db_ is cleared, since the cleared handle no longer
    // has it.
    void TearDown() override {
        rs_.reset();
        const QString name = db_.connectionName();
        db_ = {};
        QSqlDatabase::removeDatabase(name);
    }

    PagineApparecchi pager(int n, Regole regole = {}, QList<int> nullIds = {}) {
        // A random connection name keeps a second pager in the same test from replacing the
        // connection of the first.
        db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QUuid::createUuid().toString());
        db_.setDatabaseName(QStringLiteral(":memory:"));
        EXPECT_TRUE(db_.open());
        QSqlQuery q(db_);
        EXPECT_TRUE(q.exec(QStringLiteral("create table apparecchi (idscheda integer, codiceinterno text, "
                                          "Nomescheda text, codiceaams text, ordineincasso integer)")));
        for (int k = 1; k <= n; ++k) {
            q.prepare(QStringLiteral("insert into apparecchi values (?, ?, ?, ?, ?)"));
            q.addBindValue(nullIds.contains(k) ? QVariant() : QVariant(100 + k));
            q.addBindValue(QStringLiteral("C%1").arg(k));
            q.addBindValue(QStringLiteral("N%1").arg(k));
            // Machine 3 has no AAMS code, which gives the caption tests a Null column in every
            // list of three or more machines.
            q.addBindValue(k == 3 ? QVariant() : QVariant(QStringLiteral("A%1").arg(k)));
            // The order column equals the machine number, so the rows come back as 1, 2, 3 and a
            // page can be checked as a plain range.
            q.addBindValue(k);
            EXPECT_TRUE(q.exec());
        }
        const QString sql = QStringLiteral("select * from apparecchi order by ordineincasso");
        rs_ = data::Recordset::open(db_, data::Dialect::Access, sql, sql, {});
        return PagineApparecchi(rs_, regole);
    }

    QSqlDatabase db_;
    app::RecordsetPtr rs_;
};

// The machines a page shows, by number from 1; 0 for an empty button.
QList<int> macchine(const Pagina& p) {
    // Reads the number from the first caption line, so it works on pages in the CodiceInterno
    // mode: "C17\rN17\r" gives "C17" and then 17.
    QList<int> out;
    for (const Pulsante& b : p)
        out << (b.riga ? b.didascalia.section(u'\r', 0, 0).mid(1).toInt() : 0);
    return out;
}

// Builds the expected page, padded to sixteen: da(17, 20) gives 17, 18, 19, 20 and twelve zeros,
// and da(0, -1) skips the loop and gives sixteen zeros.
QList<int> da(int primo, int ultimo) {
    QList<int> out;
    for (int k = primo; k <= ultimo; ++k)
        out << k;
    while (out.size() < PulsantiPagina)
        out << 0;
    return out;
}

struct Passo {
    char mossa;        // 'c' first fill, '>' Forward, '<' Back
    int primo, ultimo; // the machines shown afterwards (0, -1: sixteen empty buttons)
};

struct Caso {
    int macchine;
    std::vector<Passo> passi;
};

TEST_F(Pager, PagesForwardBackAndCaptionModesOverListsOfEveryLength) {
    // The lengths sit around the page size. With 16 machines the cursor is at EOF right after the
    // first page, so Forward has nothing to show; with 17 a second page holds one machine; with 40
    // Back crosses from a short page to a full one.
    const Caso casi[] = {
        {0, {{'c', 0, -1}, {'>', 0, -1}}},
        {1, {{'c', 1, 1}, {'>', 1, 1}, {'<', 1, 1}}},
        {16, {{'c', 1, 16}, {'>', 1, 16}, {'<', 1, 16}, {'>', 1, 16}}},
        {17, {{'c', 1, 16}, {'>', 17, 17}, {'>', 17, 17}, {'<', 1, 16}, {'>', 17, 17}}},
        {20, {{'c', 1, 16}, {'>', 17, 20}, {'>', 17, 20}, {'<', 1, 16}, {'<', 1, 16}}},
        {40,
         {{'c', 1, 16},
          {'>', 17, 32},
          {'>', 33, 40},
          {'>', 33, 40},
          {'<', 17, 32},
          {'<', 1, 16},
          {'>', 17, 32}}},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.macchine);
        PagineApparecchi p = pager(caso.macchine);
        Pagina pagina;
        for (const Passo& passo : caso.passi) {
            SCOPED_TRACE(passo.mossa);
            if (passo.mossa == 'c')
                pagina = p.carica(Didascalia::CodiceInterno);
            else if (passo.mossa == '>') {
                // When avanti gives nothing, pagina keeps the page already shown, which is what
                // the repeated '>' steps expect.
                if (const auto nuova = p.avanti(Didascalia::CodiceInterno))
                    pagina = *nuova;
            } else
                pagina = p.dietro(pagina, Didascalia::CodiceInterno);
            EXPECT_EQ(macchine(pagina), da(passo.primo, passo.ultimo));
            // On an empty list ricarica throws in this paging mode, so the caption check is left
            // out.
            if (caso.macchine == 0)
                continue;
            // A caption mode on this page keeps its machines and changes their text only.
            const Pagina aams = p.ricarica(pagina, Didascalia::CodiceAAMS);
            for (int i = 0; i < PulsantiPagina; ++i) {
                const int k = macchine(pagina).at(i);
                EXPECT_EQ(aams.at(i).tag, pagina.at(i).tag);
                EXPECT_EQ(aams.at(i).didascalia, k == 0   ? QString()
                                                 : k == 3 ? QStringLiteral("\r")
                                                          : QStringLiteral("A%1\r").arg(k));
            }
            // Going back to the first mode also shows that a refill leaves the cursor where it
            // was, since the next step of the case counts from there.
            pagina = p.ricarica(aams, Didascalia::CodiceInterno);
            EXPECT_EQ(macchine(pagina), da(passo.primo, passo.ultimo));
        }
    }
}

TEST_F(Pager, CaptionsByModeWithBareCrAndNullColumnsAddingNothing) {
    PagineApparecchi p = pager(3);
    const Pagina interno = p.carica(Didascalia::CodiceInterno);
    EXPECT_EQ(interno.at(0).didascalia, QStringLiteral("C1\rN1\r"));
    EXPECT_EQ(interno.at(0).tag, QStringLiteral("101"));
    EXPECT_TRUE(interno.at(3).vuoto());
    EXPECT_TRUE(interno.at(3).didascalia.isEmpty());
    const Pagina nome = p.ricarica(interno, Didascalia::NomeApparecchio);
    EXPECT_EQ(nome.at(1).didascalia, QStringLiteral("N2\rC2 A2\r"));
    // The Null AAMS code of machine 3 adds nothing, but the space that separates it from the
    // internal code stays.
    EXPECT_EQ(nome.at(2).didascalia, QStringLiteral("N3\rC3 \r"));
    const Pagina aams = p.ricarica(nome, Didascalia::CodiceAAMS);
    EXPECT_EQ(aams.at(1).didascalia, QStringLiteral("A2\r"));
    EXPECT_EQ(aams.at(2).didascalia, QStringLiteral("\r"));
}

TEST_F(Pager, AMachineWithoutIdschedaIsShownButCannotBeChosenAndPagingStillCountsIt) {
    PagineApparecchi p = pager(20, {}, {2});
    const Pagina prima = p.carica(Didascalia::CodiceInterno);
    EXPECT_EQ(prima.at(1).didascalia, QStringLiteral("C2\rN2\r"));
    // Machine 2 counts as empty for choosing although its caption is filled.
    EXPECT_TRUE(prima.at(1).vuoto());
    EXPECT_EQ(macchine(p.ricarica(prima, Didascalia::CodiceInterno)), da(1, 16));
    const Pagina seconda = *p.avanti(Didascalia::CodiceInterno);
    EXPECT_EQ(macchine(seconda), da(17, 20));
    EXPECT_EQ(seconda.at(0).tag, QStringLiteral("117"));
    // Back from the four rows of the second page takes 4 + 16 steps and lands on machine 1, with
    // the row without idscheda counted among them.
    EXPECT_EQ(macchine(p.dietro(seconda, Didascalia::CodiceInterno)), da(1, 16));
}

TEST_F(Pager, BackAndCaptionModesOnAnEmptyListFailWithNoCurrentRow) {
    PagineApparecchi p = pager(0);
    const Pagina vuota = p.carica(Didascalia::CodiceInterno);
    // The first fill of an empty list succeeds with sixteen empty buttons; the error comes from
    // the step back.
    try {
        p.dietro(vuota, Didascalia::CodiceInterno);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), err::NoCurrentRecord);
    }
    EXPECT_THROW(p.ricarica(vuota, Didascalia::NomeApparecchio), Error);
    EXPECT_FALSE(p.avanti(Didascalia::CodiceInterno));
}

TEST_F(Pager, TheWithdrawalPagesBackThirtyTwoRowsFromTheCursor) {
    PagineApparecchi p = pager(40, {.indietro = Indietro::TrentaduePassi});
    Pagina pagina = p.carica(Didascalia::CodiceInterno);
    pagina = *p.avanti(Didascalia::CodiceInterno);
    pagina = *p.avanti(Didascalia::CodiceInterno);
    EXPECT_EQ(macchine(pagina), da(33, 40));
    // The cursor is at EOF after machine 40, and 32 steps back from there reach machine 9, so the
    // page starts at 9 and not at 17.
    EXPECT_EQ(macchine(p.dietro(pagina, Didascalia::CodiceInterno)), da(9, 24));
    PagineApparecchi vuoto = pager(0, {.indietro = Indietro::TrentaduePassi});
    // In this mode an empty list skips the steps and gives an empty page where the other mode
    // throws.
    EXPECT_EQ(macchine(vuoto.dietro(vuoto.carica(Didascalia::CodiceInterno), Didascalia::CodiceInterno)),
              da(0, -1));
}

} // namespace
} // namespace tiv::toolkit
