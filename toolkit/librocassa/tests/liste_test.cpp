// The lists and balances of the cash-book windows on a company: the rows, their texts and highlight, the
// 501-row cap, the columns of the three tables, the balances of the book's accounts and the latest date.

#include "platform/ui/twips.h"
#include "toolkit/librocassa/tests/librofixture.h"

#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>

namespace tiv::librocassa::test {
namespace {

// Takes the cells in column order, including the very narrow id and Ordine columns, so one
// comparison covers the whole row.
QStringList testi(const QTreeWidgetItem* voce) {
    QStringList t;
    for (int i = 0; i < voce->columnCount(); ++i)
        t << voce->text(i);
    return t;
}

// Looks at the first column only; both the bold font and the red text are required.
bool evidenziata(const QTreeWidgetItem* voce) {
    return voce->font(0).bold() && voce->foreground(0).color() == QColor(Qt::red);
}

class ListeTest : public LibroTest {};

// The 599 dated rows get rising ids while their dates fall, so neither order of the ids alone
// gives the expected list: it has to follow the date. With the extra row of 2 March on top, row n
// holds "Vers n-1", and row 500, the last one kept, holds "Vers 499". The other 99 deposits are
// cut off.
TEST_F(ListeTest, ABookListShowsTheNewest501RowsOfItsCodeWithTheirTexts) {
    conti();
    const QDateTime giorno(QDate(2024, 3, 1), QTime(0, 0));
    // 600 bar deposits, one a day, the newest a closed one with a time of day and no note
    for (int i = 0; i < 599; ++i)
        testa(QStringLiteral("BA2"), giorno.addDays(-i - 1),
              QStringLiteral(", Pos, Annotazioni, IdOperatore"),
              QStringLiteral(", 10, 'Vers %1', 'Op'").arg(i));
    const qint64 ultimo = testa(QStringLiteral("BA2"), QDateTime(QDate(2024, 3, 2), QTime(9, 5, 7)),
                                QStringLiteral(", Pos, sincronizzato"), QStringLiteral(", 1234.5, -1"));
    // testa writes Chiuso as 0, so a closed header needs this second step.
    run(QStringLiteral("update NoteTeste set Chiuso = 1 where id = %1").arg(ultimo));
    testa(QStringLiteral("BA3"), giorno); // another code
    auto f = finestra(libroBar());
    QTreeWidget* l = lista(f.get(), "ListaVersamenti");
    ASSERT_EQ(l->topLevelItemCount(), 501);
    // The text is the date, a space and then the time if there is one, so the space stays at
    // midnight as well, as in the next row. The columns left out of the insert (note and operator)
    // come out empty, decimals take a comma, and sincronizzato -1 reads "Si".
    EXPECT_EQ(
        testi(l->topLevelItem(0)),
        (QStringList{QStringLiteral("02/03/2024 09:05:07 "), QString(), QStringLiteral("1234,5"), QString(),
                     QStringLiteral("Si"), QString::number(ultimo), QStringLiteral("00001")}));
    // "Vers 0" is dated the day before 1 March 2024, which is 29 February in a leap year. It was
    // the first of the 600 deposits written, hence the id 599 below the last.
    EXPECT_EQ(testi(l->topLevelItem(1)),
              (QStringList{QStringLiteral("29/02/2024 "), QStringLiteral("Vers 0"), QStringLiteral("10"),
                           QStringLiteral("Op"), QString(), QString::number(ultimo - 599),
                           QStringLiteral("00002")}));
    EXPECT_EQ(l->topLevelItem(500)->text(6), QStringLiteral("00501"));
    EXPECT_EQ(l->topLevelItem(500)->text(1), QStringLiteral("Vers 499"));
    // The closed state alone does not highlight a deposit.
    EXPECT_FALSE(evidenziata(l->topLevelItem(0)));
    // The BA3 header lands here and not among the deposits.
    EXPECT_EQ(lista(f.get(), "ListaCassa")->topLevelItemCount(), 1);
}

// Four closings check the order and the highlight together. The three of one date run from the
// highest id down: ammanco, zero, nullo. The undated one has the highest id of all and still comes
// last, so the date decides before the id.
TEST_F(ListeTest, ClosingRowsShowTheirAmountsAndANegativeDifferenceInBoldRed) {
    conti();
    const QDateTime giorno(QDate(2024, 3, 10), QTime(0, 0));
    // one date, three closings: the higher id goes on top
    const qint64 nullo = testa(QStringLiteral("TB3"), giorno);
    const qint64 zero =
        testa(QStringLiteral("TB3"), giorno, QStringLiteral(", AmmancoNoleggiatore"), QStringLiteral(", 0"));
    // Nearly every amount is different, so that two exchanged columns would show up. They are
    // written in the order of the list's columns, from Acquisti to Differenza, and sincronizzato 0
    // is expected as an empty cell.
    const qint64 ammanco = testa(
        QStringLiteral("TB3"), giorno,
        QStringLiteral(", Variazioni, TotIntrodotto, Hopper, TotUscite, Pos, Riscosso, DaRiscuotereTeorica, "
                       "AmmancoNoleggiatore, sincronizzato"),
        QStringLiteral(", 1234.5, -12.5, 0, 7, 8, 9, 10.25, -3.5, 0"));
    // and one with no date, listed last
    run(QStringLiteral(
        "insert into NoteTeste (CodCausale, DataRegistrazione, CodLocale, Chiuso, Import) values "
        "('TB3', NULL, '7', 0, 0)"));
    auto f = finestra(libroTabacchi());
    QTreeWidget* l = lista(f.get(), "ListaCassa");
    ASSERT_EQ(l->topLevelItemCount(), 4);
    EXPECT_EQ(testi(l->topLevelItem(0)),
              (QStringList{QStringLiteral("10/03/2024 "), QStringLiteral("1234,5"), QStringLiteral("-12,5"),
                           QStringLiteral("0"), QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9"),
                           QStringLiteral("10,25"), QStringLiteral("-3,5"), QString(),
                           QString::number(ammanco), QStringLiteral("00001")}));
    // The difference of -3.5 causes the highlight; the zero and the Null of the next two rows must
    // not.
    EXPECT_TRUE(evidenziata(l->topLevelItem(0)));
    EXPECT_FALSE(l->topLevelItem(0)->font(1).bold()) << "only the date is highlighted";
    EXPECT_EQ(l->topLevelItem(1)->text(10), QString::number(zero));
    EXPECT_FALSE(evidenziata(l->topLevelItem(1)));
    EXPECT_EQ(l->topLevelItem(2)->text(10), QString::number(nullo));
    EXPECT_EQ(l->topLevelItem(2)->text(8), QString()) << "a Null column is empty";
    EXPECT_FALSE(evidenziata(l->topLevelItem(2)));
    EXPECT_EQ(l->topLevelItem(3)->text(0), QStringLiteral(" ")) << "a Null date is empty";
    // The numbering runs through the whole list and counts the undated row too.
    EXPECT_EQ(l->topLevelItem(3)->text(11), QStringLiteral("00004"));
    // Closings must not leak into the window's other two lists.
    EXPECT_EQ(lista(f.get(), "ListaAcquisti")->topLevelItemCount(), 0);
    EXPECT_EQ(lista(f.get(), "ListaVersamenti")->topLevelItemCount(), 0);
}

// The expected columns of one list in one window. `intestazioni`, `larghezze` and `destre` run in
// parallel, with one entry or character for each column; the widths go through ui::pixels before
// they are compared.
struct ColonneAttese {
    const char* finestra;
    const char* lista;
    QStringList intestazioni;
    QList<int> larghezze;
    QString destre; // "R" for a right-aligned column
};

TEST_F(ListeTest, EachListHasTheHeadersWidthsAndAlignmentOfItsTable) {
    conti();
    const QStringList movimenti{QStringLiteral("Data"),          QStringLiteral("Descrizione"),
                                QStringLiteral("Importo"),       QStringLiteral("Operatore"),
                                QStringLiteral("Sincronizzato"), QStringLiteral("id"),
                                QStringLiteral("Ordine")};
    // The last two columns, id and Ordine, are too narrow to read: they carry data and are not
    // meant for the eye.
    const QList<int> larghezzeMovimenti{1500, 4500, 1500, 1500, 1500, 1, 1};
    const ColonneAttese casi[] = {
        {"FrmBar", "ListaVersamenti", movimenti, larghezzeMovimenti, QStringLiteral("..R....")},
        {"FrmTabacchi", "ListaVersamenti", movimenti, larghezzeMovimenti, QStringLiteral("..R....")},
        {"FrmTabacchi", "ListaAcquisti", movimenti, larghezzeMovimenti, QStringLiteral("..R....")},
        {"FrmBar",
         "ListaCassa",
         {QStringLiteral("Data"), QStringLiteral("Corrispettivi"), QStringLiteral("Versamenti"),
          QStringLiteral("Saldo"), QStringLiteral("Verifica"), QStringLiteral("Differenza"),
          QStringLiteral("Annotazioni"), QStringLiteral("Sincronizzato"), QStringLiteral("Id"),
          QStringLiteral("Ordine")},
         {1500, 1100, 1100, 1100, 1100, 1100, 4100, 1500, 1, 1},
         QStringLiteral(".RRRRR....")},
        {"FrmTabacchi",
         "ListaCassa",
         {QStringLiteral("Data"), QStringLiteral("Acquisti"), QStringLiteral("Cassa"),
          QStringLiteral("Tabacchi"), QStringLiteral("Venduti"), QStringLiteral("Versamenti"),
          QStringLiteral("Saldo"), QStringLiteral("Verifica"), QStringLiteral("Differenza"),
          QStringLiteral("Sincronizzato"), QStringLiteral("Id"), QStringLiteral("Ordine")},
         {1500, 1100, 1100, 1100, 1100, 1100, 1100, 1100, 1100, 1500, 1, 1},
         QStringLiteral(".RRRRRRRR...")},
    };
    // a row in each list, whose cells take the alignment of their column
    for (const char* codice : {"BA2", "BA3", "TB1", "TB2", "TB3"})
        testa(QString::fromLatin1(codice), QDateTime(QDate(2024, 3, 1), QTime(0, 0)));
    // The windows are opened after the headers are written, because the test does not reload them
    // afterwards.
    auto bar = finestra(libroBar());
    auto tabacchi = finestra(libroTabacchi());
    for (const ColonneAttese& c : casi) {
        SCOPED_TRACE(std::string(c.finestra) + " " + c.lista);
        // The QByteArray makes this a comparison of text; two plain char pointers would be
        // compared by address.
        QWidget* f = QByteArray(c.finestra) == "FrmBar" ? static_cast<QWidget*>(bar.get()) : tabacchi.get();
        QTreeWidget* l = lista(f, c.lista);
        ASSERT_EQ(l->columnCount(), c.intestazioni.size());
        for (int i = 0; i < l->columnCount(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(l->headerItem()->text(i), c.intestazioni.at(i));
            EXPECT_EQ(l->columnWidth(i), ui::pixels(c.larghezze.at(i)));
            // For the header only the right-hand flag counts, whatever its vertical alignment.
            EXPECT_EQ(bool(l->headerItem()->textAlignment(i) & Qt::AlignRight), c.destre.at(i) == u'R');
            ASSERT_EQ(l->topLevelItemCount(), 1);
            // Cells are compared exactly: right and vertically centred, or 0, which means that no
            // alignment was set.
            EXPECT_EQ(l->topLevelItem(0)->textAlignment(i),
                      c.destre.at(i) == u'R' ? int(Qt::AlignRight | Qt::AlignVCenter) : 0);
        }
        // Cells cannot be edited in place, and a click takes the whole row.
        EXPECT_EQ(l->editTriggers(), QAbstractItemView::NoEditTriggers);
        EXPECT_EQ(l->selectionBehavior(), QAbstractItemView::SelectRows);
    }
}

// One case of the balance test: the journal lines to write, the roles left Null, the texts
// expected in the four labels, and whether the window must show its warning.
struct CasoSaldi {
    const char* nome;
    QList<std::tuple<const char*, const char*, const char*>> righe; // account, Dare, Avere
    QStringList nulli;
    const char* cassa;
    const char* tabacchi;
    const char* totale;
    const char* data;
    bool messaggio;
};

TEST_F(ListeTest, TheTobaccoBalancesAddTheLinesOfItsAccountsExactly) {
    // Each balance is Dare minus Avere: 100 - 30.5 gives "69,5". In the third case 0.1 + 0.2 must
    // read "0,3", where binary floating point would leave a tail, and 1000.2 - 700.1 = 300.1
    // brings the total to "300,4". In the last case the account has a line of 100, yet without its
    // role every balance is "0" and the date is 01/01/2010, although the book has headers.
    const CasoSaldi casi[] = {
        {"dare and avere",
         {{ContoCassaTabacchi, "100", "0"}, {ContoCassaTabacchi, "0", "30.5"}},
         {},
         "69,5",
         "0",
         "69,5",
         "14/03/2024",
         false},
        {"negative", {{ContoCassaTabacchi, "10", "30"}}, {}, "-20", "0", "-20", "14/03/2024", false},
        {"tenths add exactly",
         {{ContoCassaTabacchi, "0.1", "0"},
          {ContoCassaTabacchi, "0.2", "0"},
          {ContoMonopolio, "1000.2", "700.1"}},
         {},
         "0,3",
         "300,1",
         "300,4",
         "14/03/2024",
         false},
        {"other accounts only", {{ContoCassaBar, "5", "0"}}, {}, "0", "0", "0", "14/03/2024", false},
        {"no cash role",
         {{ContoCassaTabacchi, "100", "0"}},
         {QStringLiteral("CassaTabacchi")},
         "0",
         "0",
         "0",
         "01/01/2010",
         true},
    };
    for (const CasoSaldi& c : casi) {
        SCOPED_TRACE(c.nome);
        // The cases share one company, so each starts from empty tables; a second association row
        // would otherwise stand beside the first.
        run(QStringLiteral("delete from NoteRighe"));
        run(QStringLiteral("delete from NoteTeste"));
        run(QStringLiteral("delete from TabAssociazioneConti"));
        conti(c.nulli);
        for (const auto& [conto, dare, avere] : c.righe)
            riga(QString::fromLatin1(conto), QString::fromLatin1(dare), QString::fromLatin1(avere));
        testa(QStringLiteral("TB1"), QDateTime(QDate(2024, 3, 13), QTime(0, 0)));
        // the latest registration of the book is a difference
        testa(QStringLiteral("TB4"), QDateTime(QDate(2024, 3, 14), QTime(0, 0)));
        // A later header of the bar's code: the tobacco window must still show 14/03/2024.
        testa(QStringLiteral("BA3"), QDateTime(QDate(2024, 3, 20), QTime(0, 0)));
        // Leaves only the messages of this case for the comparison at the end, which checks the
        // whole list: exactly one warning, or none.
        boxes.clear();
        auto f = finestra(libroTabacchi());
        EXPECT_EQ(etichetta(f.get(), "LabSaldoCassa"), QLatin1String(c.cassa));
        EXPECT_EQ(etichetta(f.get(), "LabSaldoTagliandi"), QLatin1String(c.tabacchi));
        EXPECT_EQ(etichetta(f.get(), "LabSaldoTot"), QLatin1String(c.totale));
        EXPECT_EQ(etichetta(f.get(), "LabUltimaData"), QLatin1String(c.data));
        EXPECT_EQ(boxes.texts(),
                  c.messaggio ? QStringList{QStringLiteral(
                                    "Attenzione i conti tabacchi non sono settati correttamente richiedere "
                                    "assistenza per proseguire segnalando il problema.")}
                              : QStringList());
    }
}

// The bar differs from the tobacco book in two ways: a missing role brings no warning, and there
// is no total label. The test also separates two results for the date: 01/01/2010 when the role is
// missing, and an empty text when the role is there but the book has no header.
TEST_F(ListeTest, TheBarBalanceIsSilentWithoutItsRoleAndItsDateIsEmptyWithoutRegistrations) {
    conti({QStringLiteral("CassaBar")});
    riga(QString::fromLatin1(ContoCassaBar), QStringLiteral("5"), QStringLiteral("0"));
    testa(QStringLiteral("BA1"), QDateTime(QDate(2024, 3, 1), QTime(0, 0)));
    {
        // The inner block destroys this window before the tables change under it.
        auto f = finestra(libroBar());
        EXPECT_EQ(etichetta(f.get(), "LabSaldoCassa"), QStringLiteral("0"));
        EXPECT_EQ(etichetta(f.get(), "LabUltimaData"), QStringLiteral("01/01/2010"));
        EXPECT_EQ(boxes.texts(), QStringList());
        // Searched directly, since c() would report the missing control as a failure.
        EXPECT_EQ(f->findChild<QLabel*>(QStringLiteral("LabSaldoTot")), nullptr);
    }
    // The journal line of 5 is left in place, so the balance goes from "0" to "5" through the role
    // alone.
    run(QStringLiteral("delete from TabAssociazioneConti"));
    run(QStringLiteral("delete from NoteTeste"));
    conti();
    // a tobacco header is not the bar's
    testa(QStringLiteral("TB2"), QDateTime(QDate(2024, 3, 1), QTime(0, 0)));
    auto f = finestra(libroBar());
    EXPECT_EQ(etichetta(f.get(), "LabSaldoCassa"), QStringLiteral("5"));
    EXPECT_EQ(etichetta(f.get(), "LabUltimaData"), QString());
}

} // namespace
} // namespace tiv::librocassa::test
