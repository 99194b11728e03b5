/*
 * Checks how the program's arguments become the fields of a command line record, and how that
 * record reaches the globals. The first test reads a table of independent argument lists with
 * leggiRigaComando and compares each field and the log entry asked for. The second passes several
 * records in turn through applica into the same globals, and follows the configuration file name
 * as the modem type changes. No window or file is involved.
 */
#include "collector/shell/globali.h"
#include "collector/shell/rigacomando.h"

#include <gtest/gtest.h>

using namespace tiv::collector;

// Backslashes become slashes and a missing final slash is added, but an empty folder field stays
// empty. The company keeps its case.
TEST(RigaComando, FieldsAsTheGrammarReadsThem) {
    struct Caso {
        QStringList argomenti;
        const char* percorso;
        const char* ditta;
        // With three fields the count must be a whole valid number, so "2x" is refused and gives
        // 0. With four or more the leading number is enough: "2x" gives 2, and an empty field
        // gives 0 without a log entry.
        qint32 terminali;
        // Filled from the fourth field once a trailing "mdb" in any case is dropped: "gsmmdb"
        // leaves "gsm", and "mdb" alone leaves nothing.
        const char* tipoModem;
        // Takes all that follows the fourth comma, so "a,b,c" gives modem "a" and address "b,c".
        // The word "ipaddress" as fourth field goes here in capitals and leaves the modem type
        // empty.
        const char* remoto;
        const char* voce; // the log entry asked for, "" for none
    };
    const Caso casi[] = {
        {{}, "/inst/", "BASE", 1, "", "", ""},
        {{QStringLiteral("")}, "/inst/", "BASE", 1, "", "", ""},
        {{QStringLiteral("c:\\tivora\\,BASE,3")}, "c:/tivora/", "BASE", 3, "", "", ""},
        {{QStringLiteral("c:/tivora/,BASE,1")}, "c:/tivora/", "BASE", 1, "", "", ""},
        {{QStringLiteral("/srv/tivora,base,1")}, "/srv/tivora/", "base", 1, "", "", ""},
        {{QStringLiteral("c:\\tivora\\,BASE,2x,Mdb")}, "c:/tivora/", "BASE", 2, "", "", ""},
        {{QStringLiteral(",BASE,,mdb")}, "", "BASE", 0, "", "", ""},
        {{QStringLiteral("c:\\tivora\\,BASE,1,gsmmdb")}, "c:/tivora/", "BASE", 1, "gsm", "", ""},
        {{QStringLiteral("c:\\tivora\\,BASE,1,FILEMDB")}, "c:/tivora/", "BASE", 1, "", "", ""},
        {{QStringLiteral("c:\\tivora\\,BASE,1,usamdb")}, "c:/tivora/", "BASE", 1, "", "", ""},
        {{QStringLiteral("c:\\tivora\\,BASE,1,ipaddress")}, "c:/tivora/", "BASE", 1, "", "IPADDRESS", ""},
        {{QStringLiteral("c:\\tivora\\,BASE,1,gsm,somewhere")},
         "c:/tivora/",
         "BASE",
         1,
         "gsm",
         "somewhere",
         ""},
        {{QStringLiteral("c:\\tivora\\,BASE,1,gsm,IPADDRESS")},
         "c:/tivora/",
         "BASE",
         1,
         "gsm",
         "IPADDRESS",
         ""},
        {{QStringLiteral("c:\\tivora\\,BASE,1,a,b,c")}, "c:/tivora/", "BASE", 1, "a", "b,c", ""},
        {{QStringLiteral("c:\\tivora\\,database\\dittabase.mdb,1,mdb")},
         "c:/tivora/",
         "database/dittabase.mdb",
         1,
         "",
         "",
         ""},
        // Three fields: the nearest whole number, a half to the even one; four: the leading number first.
        {{QStringLiteral("/t/,BASE,2.5")}, "/t/", "BASE", 2, "", "", ""},
        {{QStringLiteral("/t/,BASE,3.5")}, "/t/", "BASE", 4, "", "", ""},
        {{QStringLiteral("/t/,BASE,3.5x,mdb")}, "/t/", "BASE", 4, "", "", ""},
        {{QStringLiteral("/t/,BASE, 7 ")}, "/t/", "BASE", 7, "", "", ""},
        // A folder with a blank reaches the program as two arguments.
        {{QStringLiteral("/home/sala/Tivora"), QStringLiteral("Nuova/,BASE,1")},
         "/home/sala/Tivora Nuova/",
         "BASE",
         1,
         "",
         "",
         ""},
        // Beyond the grammar.
        {{QStringLiteral("/t/,BASE,99999999")}, "/t/", "BASE", 9999, "", "", "Numero terminali non valido"},
        {{QStringLiteral("/t/,BASE,10000,mdb")}, "/t/", "BASE", 9999, "", "", "Numero terminali non valido"},
        {{QStringLiteral("/t/,BASE,9999")}, "/t/", "BASE", 9999, "", "", ""},
        {{QStringLiteral("/t/,BASE")}, "/t/", "BASE", 0, "", "", "Riga di comando non valida"},
        {{QStringLiteral("/t/,BASE,2x")}, "/t/", "BASE", 0, "", "", "Riga di comando non valida"},
        {{QStringLiteral("/t/,BASE,")}, "/t/", "BASE", 0, "", "", "Riga di comando non valida"},
        {{QStringLiteral("/t/,BASE,2,boh")}, "/t/", "BASE", 0, "", "", "Riga di comando non valida"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.argomenti.join(u'|').toStdString());
        // The second argument is the program's own folder. With no arguments, or one empty
        // argument, the installation becomes its parent: "/inst/vosko" gives "/inst/".
        const RigaComando r = leggiRigaComando(c.argomenti, QStringLiteral("/inst/vosko"));
        EXPECT_EQ(r.PercorsoInstallazione, QString::fromLatin1(c.percorso));
        EXPECT_EQ(r.CodiceDitta, QString::fromLatin1(c.ditta));
        // A count above 9999 is cut to 9999 and logged, while 9999 itself passes silently. An
        // invalid line gives 0 but keeps its folder and company.
        EXPECT_EQ(r.TerminaliAttesi, c.terminali);
        EXPECT_EQ(r.TipoModem, QString::fromLatin1(c.tipoModem));
        EXPECT_EQ(r.IndirizzoRemoto, QString::fromLatin1(c.remoto));
        // At most one log entry is expected for a line, and an empty string in the table means an
        // empty list.
        EXPECT_EQ(r.voci, *c.voce ? QStringList{QString::fromLatin1(c.voce)} : QStringList());
    }
}

TEST(RigaComando, IntoTheGlobalsAndTheConfigurationFile) {
    Globali g;
    // Without a modem type the radio configuration name is used.
    EXPECT_EQ(g.fileConfigurazione(), QStringLiteral("Config.rda"));
    applica(leggiRigaComando({QStringLiteral("c:\\tivora\\,BASE,1,GSMMDB")}, QStringLiteral("/i/vosko")), g);
    EXPECT_EQ(g.TipoModem, QStringLiteral("gsm"));
    EXPECT_EQ(g.fileConfigurazione(), QStringLiteral("Config.Mod"));
    // The modem type is recognised without regard to case, and a remote address beside it does not
    // change the file.
    applica(leggiRigaComando({QStringLiteral("c:\\tivora\\,BASE,1,Gsm,x")}, QStringLiteral("/i/vosko")), g);
    EXPECT_EQ(g.fileConfigurazione(), QStringLiteral("Config.Mod"));
    // Going back to another type restores the first name, so it follows the current modem type and
    // does not stick to the earlier one.
    applica(leggiRigaComando({QStringLiteral("c:\\tivora\\,BASE,1,radio,x")}, QStringLiteral("/i/vosko")), g);
    EXPECT_EQ(g.fileConfigurazione(), QStringLiteral("Config.rda"));
    EXPECT_EQ(g.PercorsoInstallazione, QStringLiteral("c:/tivora/"));
    // None of these three comes from the command line, and they still hold these values after
    // three records have been applied.
    EXPECT_EQ(g.TerminaliImportati, 0);
    EXPECT_EQ(g.SecondiAttesa, 240);
    EXPECT_EQ(g.FineRiga, QStringLiteral("\r\n"));
}
