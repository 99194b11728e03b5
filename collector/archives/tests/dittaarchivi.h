#pragma once

// The fixture company of the archive files: five venues (two cities differing only in case, one without city,
// an accented name, a suspended venue), ten machines of every type letter, among them machine 9 whose board
// number 12 is the ID of machine 12, their concession and percentage rows, the collection defaults, the tax
// rows, two terminal operators and the collection rows the money figures and meters come from.

#include <QStringList>

namespace tiv::collector::test {

inline QStringList dittaArchivi() {
    static const char* const righe[] = {
        // Five venues: two cities differing only in case, one without city, an accented name, a
        // suspended venue with a name longer than its field.
        "insert into AnagraficaLocali (id, CodLocale, Insegna, Soprannome, Citta, Indirizzo, NumCivico, "
        "Cap, Provincia, Iva, tel, cell, Sospeso) values "
        "(1, 'L01', 'Bar Sport', 'Sport', 'Milano', 'Via Roma', '1', '20100', 'MI', '01234567890', "
        "'02123456', '3331234567', 0), "
        "(2, 'L02', 'Caffè Città', 'Caffè', 'milano', 'Piazza Duomo', '2/A', '20121', 'MI', NULL, NULL, "
        "NULL, 0), "
        "(3, 'L03', 'Tabacchi Rossi', 'Rossi', NULL, 'Corso Italia', NULL, '10100', 'TO', NULL, "
        "'011555', NULL, 0), "
        "(4, 'L04', 'Sala Giochi dalla Denominazione Lunghissima Srl', 'Lunga', 'Bergamo', NULL, NULL, "
        "NULL, NULL, NULL, NULL, NULL, -1), "
        "(5, 'L05', 'Pizzeria da Mario', 'Mario', 'Torino', 'Via Po', '10', '10123', 'TO', NULL, NULL, "
        "NULL, 0)",
        // Collection type, tax collection, money handling and note of each venue.
        "update AnagraficaLocali set tipologiaIncasso = 0, IncassoTasse = -1, GestioneDenaro = -1, "
        "Descr = 'Chiave nel cassetto\r\nchiamare prima' where id = 1",
        "update AnagraficaLocali set tipologiaIncasso = 10, IncassoTasse = -1, Descr = '   ' where id = "
        "2",
        "update AnagraficaLocali set tipologiaIncasso = 3 where id = 3",
        "update AnagraficaLocali set tipologiaIncasso = 4, Descr = 'Sospeso per lavori' where id = 4",
        "update AnagraficaLocali set tipologiaIncasso = 5, IncassoTasse = -1, Descr = 'Chiuso il lunedì' "
        "where id = 5",
        // Ten machines of every type letter: a new-slot machine with an internal code to clean, a change
        // machine, a token machine with open advances and refills, equipment, one not placed, one
        // inactive,
        // and machine 9 whose board number 12 is the ID of machine 12.
        "insert into Apparecchi (id, idscheda, NomeScheda, CodiceInterno, CodiceAAMS, TipologiaIncasso, "
        "OrdineIncasso, Categoria, UltimoIncasso, CnTotIn, CnTotOut, MoltiplicatoreIN, "
        "MoltiplicatoreOUT, "
        "AttualeH1, AttualeH2, CodLocale, CodConcessionario, attiva) values "
        "(1, 1, 'Book of Ra', ' NS01\r\n ', 'A0001', 6, 2, 'Slot', #12-20-2026#, 12345.67, 9876.5, 0.5, "
        "0.5, "
        "10, 20, 'L01', 'C1', 1), "
        "(2, 2, 'Poker Star', 'VP02', 'A0002', 0, 1, 'Videopoker', #12-20-2026#, 500, 400, 0.1, 0.1, "
        "NULL, "
        "NULL, 'L01', 'C2', 1), "
        "(3, 3, 'Cambiamonete', 'CM03', NULL, 2, 3, 'Cambiamonete', #12-20-2026#, 0, 0, 1, 1, 150, 200, "
        "'L01', NULL, 1), "
        "(4, 4, 'Gettoniera', 'GT04', 'A0004', 1, 1, 'Slot', NULL, 100, 50, 0.2, 0.25, NULL, NULL, "
        "'L02', "
        "'C1', 1), "
        "(5, 5, 'Calcio Balilla', 'AT05', 'A0005', 7, 2, 'Attrezzatura', #12-18-2026#, 80, 0, 0.5, 0, "
        "NULL, "
        "NULL, 'L02', NULL, 1), "
        "(6, 6, 'Distributore', 'DS06', 'A0006', 8, 1, 'Distributori', NULL, 0, 0, 1, 1, NULL, NULL, "
        "NULL, "
        "NULL, 1), "
        "(7, 7, 'Bingo Bar', 'BG07', 'A0007', 9, 3, 'Bingo', #12-19-2026#, 1000, 900, 1, 1, 5, 5, 'L05', "
        "'C2', "
        "1), "
        "(8, 8, 'Poker Vecchio', 'VP08', 'A0008', 0, 1, 'Videopoker', NULL, 10, 5, 0, 0, NULL, NULL, "
        "'L03', "
        "NULL, 0), "
        "(9, 12, 'Slot Fortuna', 'SF09', 'A0009', 0, 2, 'Slot', #12-20-2026#, 2000.5, 1500.25, 0.2, 0.2, "
        "NULL, "
        "NULL, 'L05', 'C3', 1), "
        "(12, 13, 'Bingo Grande', 'BG12', 'A0012', 7, 1, 'Bingo', #12-20-2026#, 300, 100, 1, 1, NULL, "
        "NULL, "
        "'L05', NULL, 1)",
        "insert into LocaliConcessionari (id, CodiceLocale, CodiceConcessionario, Tipo, Valore) values "
        "(1, 'L01', 'C1', 'Percentuale', '12.5'), (2, 'L01', 'C2', 'Fisso', '100'), "
        "(3, 'L02', 'C1', 'percentuale', '7,25'), (4, 'L05', 'C9', 'Fisso', '3')",
        // L01 holds three percentage rows, two of them for its slots (the lowest id counts).
        "insert into LocaliPercentuali (id, CodiceLocale, Categoria, Tipo, PercentualeLoc) values "
        "(1, 'L01', 'Slot', 'Utile', 30), (2, 'L01', 'Videopoker', 'Introdotto netto', 40), "
        "(3, 'L01', 'SLOT', 'Introdotto lordo', 35), (4, 'L02', 'Attrezzatura', NULL, 20), "
        "(5, 'L05', 'Slot', 'Introdotto n.', 25), (6, 'L05', 'Bingo', 'Fisso', 15), "
        "(7, 'L03', 'Videopoker', 'introdotto lordo', 33)",
        "insert into DefaultIncassi (ID, ValorePerc, tipoincasso) values (1, 50, 'Introdotto netto')",
        "insert into AnagraficaTasse (id, PercentualePREU, PercentualeAAMS, attiva) values "
        "(1, 13.5, 0.5, 0), (2, 12.7, 0.6, 1)",
        "insert into LudoraOperatori (ID, Operatore, pwdOperatore) values (5, 'Mario Rossi', '1234'), "
        "(2, 'Giovanni Battista Bianchi', NULL)",
        // Headers of advances, refills and a collection, and the machines' rows under them.
        "insert into NoteTeste (id, CodCausale, DataRegistrazione, CodLocale) values "
        "(1, 'ACC', #12-21-2026#, 'L02'), (2, 'REF', #12-21-2026#, 'L02'), (3, 'INC', #12-20-2026#, "
        "'L01'), "
        "(4, 'ACC', #12-21-2026#, 'L05')",
        "insert into NoteIncassi (IdTesta, LinkScheda, CodLocale, DataIncasso, Cassetto, Acconti, "
        "RefillLocale, RefillGestore, LivelloH1, LivelloH2, TipoH1, TipoH2, Chiuso) values "
        // the change machine: its last drawer at its venue is Null; a later one elsewhere does not count
        "(3, 3, 'L01', #12-10-2026#, 50, NULL, NULL, NULL, NULL, NULL, 0, 0, -1), "
        "(3, 3, 'L01', #12-20-2026#, NULL, NULL, NULL, NULL, NULL, NULL, 0, 0, -1), "
        "(3, 3, 'L02', #12-25-2026#, 70, NULL, NULL, NULL, NULL, NULL, 0, 0, -1), "
        // the token machine: advances 30, refills 10 and 25 open; a closed advance and a collection's
        // advance do not count
        "(1, 4, 'L02', #12-21-2026#, NULL, 30, NULL, NULL, NULL, NULL, 0, 0, 0), "
        "(2, 4, 'L02', #12-21-2026#, NULL, NULL, 10, 25, NULL, NULL, 0, 0, 0), "
        "(1, 4, 'L02', #12-01-2026#, NULL, 99, NULL, NULL, NULL, NULL, 0, 0, -1), "
        "(3, 4, 'L02', #12-20-2026#, NULL, 7, NULL, NULL, NULL, NULL, 0, 0, 0), "
        // the new-slot machine's last collection
        "(3, 1, 'L01', #12-20-2026#, 300, NULL, NULL, NULL, 40, 60, 1, 2, -1), "
        // machine 9 and machine 12 (whose ID is machine 9's board number): each its own advance and rows;
        // machine 12 has two rows of its last date
        "(4, 9, 'L05', #12-21-2026#, NULL, 40, NULL, NULL, NULL, NULL, 0, 0, 0), "
        "(4, 12, 'L05', #12-21-2026#, NULL, 100, NULL, NULL, NULL, NULL, 0, 0, 0), "
        "(3, 9, 'L05', #12-20-2026#, 120, NULL, NULL, NULL, 120, 80, 1, 2, -1), "
        "(3, 12, 'L05', #12-20-2026#, 90, NULL, NULL, NULL, 999, 998, 1, 1, -1), "
        "(3, 12, 'L05', #12-20-2026#, 95, NULL, NULL, NULL, 111, 112, 2, 2, -1)",
    };
    QStringList s;
    for (const char* sql : righe)
        s << QString::fromUtf8(sql);
    return s;
}

} // namespace tiv::collector::test
