// End to end: the launcher's "SINCRO" and the real synchronisation window of the plugin, on a head office
// of the schema in the test MariaDB ("mySQL" settings row) and on an SQLite file ("Access" settings row):
// the confirmation, the ten steps and the queries that reach the head office, the steps that fail and the
// box that lists them, a connection lost in the middle, no settings row, and two workstations running at
// once; in socket mode ("Autonoma"), the same head office behind the socket server of the tests, its
// answers good and bad. Built twice: over an SQLite company and over a company of the test MariaDB.

#include "appobject/tests/appfixture.h"
#include "extensions/sync/core/elabora.h"
#include "extensions/sync/core/protocollo.h"
#include "extensions/sync/core/sede.h"
#include "extensions/sync/tests/dittafixture.h"
#include "extensions/sync/tests/giornalefixture.h"
#include "extensions/sync/tests/scaricofixture.h"
#include "platform/com/dispatch.h"
#include "platform/com/objects.h"
#include "platform/data/connection.h"
#include "platform/sys/dates.h"
#include "platform/sys/paths.h"
#include "tests/support/mariadbserver.h"
#include "tests/support/sedesocket.h"
#include "toolkit/launcher/lancio.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

// Starts the launcher's command, lets the real window work and then compares the boxes shown, the
// company's tables and the head office's tables. SetUp leaves the company with a single machine. A
// test then calls sedeMySql, sedeSocket or sedeAccess, which build the head office and write the
// settings row that leads the run to it. After avvia, a test either lets the window's timer run
// and waits with attendiFine, or takes the steps by hand with passo. The order matters: boxes are
// cleared before the run whose boxes are counted, and the query log starts only once the head
// office is filled.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace tiv::clientsala::test {
namespace {

// The box texts are compared whole, so even the two spaces after "ok" count: a change of wording
// in the window has to be repeated here.
const QString Domanda =
    QStringLiteral("Premere ok  per procedere con la sincronizzazione dei dati con la sede centrale.");
const QString Autonoma = QStringLiteral(
    "Modalità Autonoma: incassi e letture non sono stati inviati alla sede e restano da inviare.");
const QString Avviso = QStringLiteral("Si è verificato un problema durante il tentativo di connessione. "
                                      "Verificare la connessione a internet o i parametri di configurazione");

// Searches the top-level widgets afresh at each call, so a closed window gives null even when its
// object is still waiting to be deleted. Tests use that null as the sign that the run has ended.
QWidget* finestra() {
    for (QWidget* t : QApplication::topLevelWidgets())
        if (t->objectName() == QLatin1String("FrmSincro") && t->isVisible())
            return t;
    return nullptr;
}

// What Lab2 of the window shows when the window closes, and its grab.
class UltimoLab2 : public QObject {
public:
    // Qt drops an event filter when the filter object dies, so this object has to be created after
    // avvia, when the window exists, and has to outlive attendiFine.
    explicit UltimoLab2(QWidget* w) { w->installEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override {
        // One closing can bring both a Close and a Hide event. The first non-empty text is kept
        // and later events leave it alone. The filter runs before the window handles the event,
        // while the label is still there to be read.
        if (e->type() == QEvent::Hide || e->type() == QEvent::Close)
            if (auto* l = o->findChild<QLabel*>(QStringLiteral("Lab2")); l && testo.isEmpty()) {
                testo = l->text();
                fotografa(static_cast<QWidget*>(o), QStringLiteral("FrmSincroIncassi"));
            }
        // False passes the event on to the window. True would swallow the Close event and the
        // window would stay open.
        return false;
    }
    QString testo;
};

// The window must be alive and hold Lab2, since the result of the search is used directly. Tests
// that may have lost the window check finestra() first.
QString lab2(QWidget* w) {
    return w->findChild<QLabel*>(QStringLiteral("Lab2"))->text();
}

// One step of the window, its timer stopped first.
void passo(QWidget* w) {
    // Without the stop, the timer could add a step of its own whenever events are processed, and
    // the test would lose count of the steps.
    w->findChild<QTimer*>(QStringLiteral("Timer1"))->stop();
    // The slot is called by name, because the window's class belongs to the plugin. Within one
    // thread the call is direct, so the step has finished when it returns, and the window may
    // already be closed.
    ASSERT_TRUE(QMetaObject::invokeMethod(w, "Timer1_Timer"));
}

// The hall's journal and readings for the upload: the 12 codes that go up, with two collection rows and
// three lines each, three codes that never go up, and five readings.
void giornaleDaInviare(app::ApplicazioneInterface& app) {
    GiornaleLocale g(app);
    const QStringList codici{"ACC", "REF", "CAM", "VER", "POS", "CAV",
                             "CAI", "HOP", "GV1", "GV2", "GV3", "GV4"};
    // Numbers start from 1, so the fifth code, POS, gets number 5. inviato relies on this when it
    // looks for 'Testa 5'.
    for (int i = 0; i < codici.size(); ++i)
        g.testa(codici[i], i + 1);
    // These three bring the hall to 15 headers, of which 12 go up. The socket test counts the 15,
    // and inviato checks that none of these codes reached the head office.
    for (const char* c : {"BA1", "GV5", "INC"})
        g.testa(QString::fromLatin1(c), 20);
    for (int i = 1; i <= 5; ++i)
        g.lettura(i);
}

// GoogleTest builds a new object of this class for each test, but the databases on the server
// outlast it. That is why the state is cleaned at the start of a test and not left to the end of
// the one before.
class SincroLancio : public app::test::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // The plugin is registered from the build folder before anything creates one of its
        // objects. A failed assertion here stops SetUp, and GoogleTest then skips the body of the
        // test.
        ASSERT_EQ(com::registerLibrary(QStringLiteral(TIV_BUILD_DIR "/bin/TivClientSala.so"), false),
                  com::registration::Done);
        TIV_REQUIRE_MARIADB(s);
        // Kept even when the company is on SQLite, because sedeMySql and sedeSocket put the head
        // office on this server in both builds.
        server = s;
#ifdef TIV_CLIENTSALA_SU_MARIADB
        // In this build the company and the head office are two databases of one server:
        // tiv_sincro here, tiv_sede for the other. querySede therefore has to tell their
        // connections apart.
        ASSERT_NO_FATAL_FAILURE(loginMariaDb(s, QStringLiteral("tiv_sincro")));
#else
        login();
#endif
        // The tests compare whole tables and exact counts, so rows left in the company would break
        // them. Emptying TabConfigurazioni also matters because impostazioni adds a row and does
        // not replace one.
        for (const char* t :
             {"Apparecchi", "AnagraficaLocali", "AnagCategorieApparecchi", "LocaliConcessionari",
              "LocaliPercentuali", "AnagraficaAziendeConcessionari", "TabAssociazioneConti",
              "TabConfigurazioni", "NoteTeste", "NoteIncassi", "NoteRighe", "Contatori"})
            ASSERT_TRUE(app().Execute(QStringLiteral("delete from ") + QLatin1String(t)));
        // Machine 2 is not among the head office's machines. A successful first step must keep its
        // row and turn attiva from 1 to 0, while a failed one must leave "2|Tolta|1".
        ASSERT_TRUE(app().Execute(QStringLiteral(
            "insert into Apparecchi (idscheda, NomeScheda, CnTotIn, attiva) values (2, 'Tolta', 5, 1)")));
        std::unique_ptr<QObject> contratto(com::createObject(QStringLiteral("TivClientSala.Configura")));
        ASSERT_NE(contratto, nullptr);
        // Puts Modale back to empty before each test, since one of the tests sets it to "1" and
        // the others need the command to return while the window is still open.
        com::setProperty(contratto.get(), QStringLiteral("Modale"), QString());
        // Comes last, so that a box raised while logging in or preparing the company is not
        // counted among those of the test.
        boxes.clear();
    }
    // A failed assertion can leave the window open. Closing it after a failed step brings up the
    // summary box, so answers are supplied before the close. The log is switched off here too, for
    // a test that stopped between registraQuery and querySede.
    void TearDown() override {
        if (QWidget* w = finestra()) {
            boxes.answer({ui::Ok, ui::Ok});
            w->close();
        }
        spegniLog();
        AppTest::TearDown();
    }
    // The head office in the test MariaDB, its settings row written as the settings window writes it.
    void sedeMySql() {
        // The database is recreated first, so nothing of an earlier test survives, then the schema
        // is made, then the settings row and the data. riempi writes through the connection that
        // sede.crea sets up and cannot come earlier.
        QString errore;
        ASSERT_TRUE(server.recreateDatabase(QStringLiteral("tiv_sede"), &errore)) << errore.toStdString();
        ASSERT_NO_FATAL_FAILURE(sede.crea(server.connectionString(QStringLiteral("tiv_sede"))));
        impostazioni(QStringLiteral("mySQL"),
                     *stringaConnessione(QStringLiteral("mySQL"), datiMySql(server.password)));
        riempi();
    }
    // The password is a parameter so that a test can build a string that differs from the good one
    // only there, and have the server refuse the connection.
    DatiSede datiMySql(const QString& password) const {
        return {server.host, QString::number(server.port),
                tiv::test::MariaDbServer::databaseName(QStringLiteral("tiv_sede")), server.user, password};
    }
    // The head office in the test MariaDB behind the socket server of the tests; the settings row in
    // socket mode, pointing at it.
    void sedeSocket(const QMap<QString, QString>& opzioni = {}) {
        auto trovato = tiv::test::SedeSocket::find();
        ASSERT_TRUE(trovato) << "the head office's socket server is not running";
        socket = *trovato;
        // Must come before the update below, which turns the row written here into a socket-mode
        // one. The update has no condition, as the table is expected to hold that single row.
        ASSERT_NO_FATAL_FAILURE(sedeMySql());
        // The caller's options are copied and "sede" is set last, so the server behind the socket
        // always gets the database just created, even if an option of that name was passed.
        QMap<QString, QString> o = opzioni;
        o.insert(QStringLiteral("sede"), server.connectionString(QStringLiteral("tiv_sede")));
        // The hall's name carries a quote and its password a euro sign on purpose: the first must
        // survive inside SQL text, the second must be encoded on the wire. The same password goes
        // into the settings row below.
        socket.sala(QStringLiteral("O'Hara"), QStringLiteral("chiave €"), o);
        ASSERT_TRUE(app().Execute(
            QStringLiteral(
                "update TabConfigurazioni set modalita = 1, TipoDatabase = 'Autonoma', indirizzoserver = "
                "'127.0.0.1', PORTAsERVER = '%1', passwordsala = 'chiave €'")
                .arg(socket.porta)));
    }
    // The answer files left in the work folder.
    static QStringList fileRisposta() {
        return QDir(sys::workFolder()).entryList({QStringLiteral("File*.xml")}, QDir::Files);
    }
    // Every column of the tables the download writes but their counters (the first column of "select *").
    QStringList tabelle() {
        // Makes two runs comparable by content. Counters are left out because rows deleted and
        // inserted again can get new ones although the data is the same.
        QStringList r;
        bool contatore = false;
        for (const char* q :
             {"select idscheda, idapparecchio, CnTotIN, CnTotOut, UltimoIncasso, codlocale, nomescheda, "
              "codiceabarre, CodiceAAMS, CodiceInterno, Categoria, TipologiaIncasso, PercScatti, PercRange, "
              "percEuro, ChHopper1, ChHopper2, ChHopper3, CodConcessionario, attiva from Apparecchi order by "
              "idscheda",
              "select * from AnagraficaLocali order by codlocale",
              "select * from AnagCategorieApparecchi order by Categoria",
              "select * from LocaliConcessionari order by CodiceConcessionario",
              "select * from LocaliPercentuali order by Categoria",
              "select * from AnagraficaAziendeConcessionari order by CodiceConcessionario",
              "select * from TabAssociazioneConti"}) {
            // The first query names its columns and has no counter, so its rows stay whole. From
            // the second on, everything up to the first bar is cut: "7|AWP|1" becomes "AWP|1".
            QStringList t = righe(QString::fromLatin1(q));
            if (contatore)
                for (QString& riga : t)
                    riga = riga.section(u'|', 1);
            contatore = true;
            r << t.join(u'\n');
        }
        return r;
    }
    // The head office on an SQLite file.
    void sedeAccess() {
        // The schema is created through a string written here, while the run gets one built by
        // stringaConnessione. Both must lead to the same file, or the run would find an empty head
        // office.
        const QString file = dir.filePath(QStringLiteral("sede.mdb"));
        ASSERT_NO_FATAL_FAILURE(
            sede.crea(QStringLiteral("Driver={Microsoft Access Driver (*.mdb)};Dbq=") + file));
        impostazioni(QStringLiteral("Access"),
                     *stringaConnessione(QStringLiteral("Access"), {{}, {}, file, {}, {}}));
        riempi();
    }
    // Adds a row and leaves existing ones, so a test that prepares a second head office empties
    // TabConfigurazioni first. Quotes in the string are doubled for SQL. The two-argument arg
    // replaces both marks in one pass, so a "%1" or "%2" inside the connection string would stay
    // as it is.
    void impostazioni(const QString& tipo, const QString& stringa) {
        ASSERT_TRUE(
            app().Execute(QStringLiteral("insert into TabConfigurazioni (codicesala, modalita, TipoDatabase, "
                                         "stringaconnessione) values ('O''Hara', 0, '%1', '%2')")
                              .arg(tipo, QString(stringa).replace(u'\'', QStringLiteral("''")))));
    }
    // What the head office holds of the hall O'Hara: machines 1 and 3, its registry row, a category, a
    // link, a percentage, a portal account and the account associations.
    void riempi() {
        // Machines 1, 3 and 4 belong to the hall and 2 is left out, which makes the run switch off
        // the hall's own machine 2. Machine 4 comes third, so a trigger that refuses it strikes
        // after two good rows.
        sede.apparecchio(1, QStringLiteral("O'Hara"), QStringLiteral("Prima"));
        sede.apparecchio(3, QStringLiteral("O'Hara"), QStringLiteral("Terza"));
        sede.apparecchio(4, QStringLiteral("O'Hara"), QStringLiteral("Quarta"));
        sede.esegui(QStringLiteral(
            "insert into AnagraficaLocali (codlocale, insegna) values ('O''Hara', 'Da O''Hara')"));
        sede.esegui(
            QStringLiteral("insert into AnagCategorieApparecchi (Categoria, Ordine) values ('AWP', 1)"));
        sede.esegui(
            QStringLiteral("insert into LocaliConcessionari (CodiceLocale, CodiceConcessionario, Tipo) "
                           "values ('O''Hara', 'C1', 'AWP')"));
        sede.esegui(
            QStringLiteral("insert into LocaliPercentuali (CodiceLocale, Categoria, PercentualeLoc) values "
                           "('O''Hara', 'AWP', 40)"));
        sede.esegui(
            QStringLiteral("insert into AnagraficaAziendeConcessionari (CodiceConcessionario, Utente, Pswd) "
                           "values ('C1', 'mario', '0A1B')"));
        sede.esegui(
            QStringLiteral("insert into TabAssociazioneConti (CassaLudora, banca) values ('01.01.01', "
                           "'01.01.20')"));
    }
    // The launcher's "SINCRO", answered `risposta`.
    void avvia(int risposta = ui::Yes) {
        // The answer is given before the command because the box comes up, and has to be answered,
        // while the command is still running. Without Modale the command then returns with the
        // window open and no step taken yet.
        boxes.answer(risposta);
        toolkit::lancio::eseguiComando({object.get(), inst().path(), QStringLiteral("base")},
                                       QStringLiteral("SINCRO"), {}, 0, {});
    }
    // Waits for the window to close by itself.
    static bool attendiFine(int ms = 20000) {
        // The clock starts inside the first pass, so the window is looked for at least once
        // whatever the limit. On timeout the result is false and the window stays open for
        // TearDown to close.
        for (QElapsedTimer t; !t.isValid() || t.elapsed() < ms;) {
            if (!t.isValid())
                t.start();
            if (!finestra())
                return true;
            // Waiting here also processes events. A plain sleep would stop the window's timer from
            // firing, and the run would not move.
            QTest::qWait(20);
        }
        return false;
    }
    // What the run applied, one text per table.
    QStringList applicato() {
        // The texts follow the order of the first seven steps, so index i belongs to step i + 1.
        // Tests that break step 4, for example, change entry 3 of the expected list. An empty
        // table gives an empty text.
        return {righe(QStringLiteral("select idscheda, NomeScheda, attiva from Apparecchi order by idscheda"))
                    .join(u','),
                valore(QStringLiteral("select insegna from AnagraficaLocali")),
                valore(QStringLiteral("select Categoria from AnagCategorieApparecchi")),
                valore(QStringLiteral("select CodiceConcessionario from LocaliConcessionari")),
                valore(QStringLiteral("select PercentualeLoc from LocaliPercentuali")),
                valore(QStringLiteral("select Utente from AnagraficaAziendeConcessionari")),
                valore(QStringLiteral("select CassaLudora from TabAssociazioneConti"))};
    }
    // The result of a full download: machines 1, 3 and 4 added as active and machine 2 kept but
    // switched off. Tests of partial runs copy this list and change the entries of the steps that
    // did not succeed.
    QStringList tuttoApplicato() const {
        return {
            "1|Prima|1,2|Tolta|0,3|Terza|1,4|Quarta|1", "Da O'Hara", "AWP", "C1", "40", "mario", "01.01.01"};
    }

    // The server's general log, emptied, from now on. The tests that read it hold it alone (their programs'
    // lock), and it runs only until they have read it: every statement of the server waits on it meanwhile.
    void registraQuery() {
        // This connection also goes to the head office, but it opens before the log is emptied and
        // so leaves no entry there. The log is stopped before it is truncated, and its output is
        // sent to the table before it starts again, because querySede reads it from the table.
        data::Connection cn(server.connectionString(QStringLiteral("tiv_sede")));
        cn.open();
        cn.execute(QStringLiteral("SET GLOBAL general_log = 0"));
        cn.execute(QStringLiteral("TRUNCATE TABLE mysql.general_log"));
        cn.execute(QStringLiteral("SET GLOBAL log_output = 'TABLE'"));
        cn.execute(QStringLiteral("SET GLOBAL general_log = 1"));
        // Set once the log is really on. From here either querySede or TearDown will turn it off
        // through spegniLog.
        logAcceso = true;
    }
    // The connections opened on the head-office database since registraQuery, and the queries they sent (the
    // driver's own questions about the server left out).
    std::pair<int, QStringList> querySede() {
        data::Connection cn(server.connectionString(QStringLiteral("tiv_sede")));
        cn.open();
        const QString nome = tiv::test::MariaDbServer::databaseName(QStringLiteral("tiv_sede"));
        // Time order matters for more than the list returned: a thread's queries count only after
        // its opening of the head-office database has been seen, so that entry has to be read
        // first.
        const QString sql = QStringLiteral("select thread_id, command_type, convert(argument using utf8mb4) "
                                           "as a from mysql.general_log order by event_time");
        auto io = data::Recordset::open(cn.database(), cn.dialect(), QStringLiteral("select connection_id()"),
                                        QString(), QString());
        // The reader is itself a connection to the head-office database, opened while the log is
        // on. Its number is taken so that the loop can skip its entries, otherwise ten connections
        // would be counted as eleven.
        const qint64 lettore = io->value(0).toLongLong();
        auto rs = data::Recordset::open(cn.database(), cn.dialect(), sql, sql, QString());
        QSet<qint64> nostre;
        int connessioni = 0;
        QStringList query;
        for (rs->MoveFirst(); !rs->isEOF(); rs->MoveNext()) {
            const qint64 id = rs->value(0).toLongLong();
            const QString tipo = rs->value(1).toString(), testo = rs->value(2).toString();
            if (id == lettore)
                continue;
            // The log can show the database either in the Connect entry or in a later Init DB.
            // Both are accepted, and the set of thread numbers keeps a connection that shows both
            // from counting twice. Connections to the company's database do not match the name.
            if ((tipo == QLatin1String("Connect") || tipo == QLatin1String("Init DB")) &&
                testo.contains(nome)) {
                if (!nostre.contains(id))
                    ++connessioni;
                nostre.insert(id);
            } else if (tipo == QLatin1String("Query") && nostre.contains(id) &&
                       testo.startsWith(QLatin1String("select"), Qt::CaseInsensitive) &&
                       !testo.startsWith(QLatin1String("select @@"), Qt::CaseInsensitive)) {
                query << testo;
            }
        }
        // Turned off as soon as the entries are copied, so the checks that follow do not run with
        // the whole server writing its log.
        spegniLog();
        return {connessioni, query};
    }
    // May be called more than once: with the flag down it does nothing. The flag drops before the
    // connection is made, so if connecting fails here, TearDown will not try it a second time.
    void spegniLog() {
        if (!logAcceso)
            return;
        logAcceso = false;
        data::Connection cn(server.connectionString(QStringLiteral("tiv_sede")));
        cn.open();
        cn.execute(QStringLiteral("SET GLOBAL general_log = 0"));
    }

    // What the head office received and the hall marked, after a run of giornaleDaInviare's rows.
    void inviato() {
        // From 12 headers with two collection rows and three lines each come 24 rows and 36 lines.
        // The same totals must hold after a second run, which is how a row sent twice would show.
        EXPECT_EQ(sedeValore("select count(*) from noteteste"), "12");
        EXPECT_EQ(sedeValore("select count(*) from noteincassi"), "24");
        EXPECT_EQ(sedeValore("select count(*) from noterighe"), "36");
        EXPECT_EQ(sedeValore("select count(*) from contatori"), "5");
        // Each copy's `import` is a header of the hall; its rows and lines hang on the copy and carry its
        // hall.
        EXPECT_EQ(sedeValore("select count(*) from noteteste where codcausale in ('BA1','GV5','INC')"), "0");
        // An inner join loses rows whose idtesta matches no header. Getting the full 24 back means
        // that the collection rows point at the ids given by the head office and not at those of
        // the hall.
        EXPECT_EQ(sedeValore("select count(*) from noteincassi i inner join noteteste t on i.idtesta = t.id"),
                  "24");
        EXPECT_EQ(
            sedeValore("select count(*) from noterighe r inner join noteteste t on r.idtesta = t.id where "
                       "r.codlocale = 'O''Hara'"),
            "36");
        // The causal code is changed on the way up: a POS header of the hall arrives as VER, while
        // the hall's own row keeps POS.
        EXPECT_EQ(sedeValore("select codcausale from noteteste where descrizione = 'Testa 5'"), "VER");
        EXPECT_EQ(valore("select codcausale from NoteTeste where descrizione = 'Testa 5'"), "POS");
        QStringList locali, copie;
        // The link is checked from both ends. If header 7 of the hall has copy 31, the hall gives
        // "7|31|-1" and the head office gives "7|31", to which the mark -1 is added before
        // comparing.
        for (const QString& r :
             righe("select id, idsinc, sincronizzato from NoteTeste where sincronizzato<>0 "
                   "order by id"))
            locali << r;
        for (const QString& r : sedeRighe("select import, id from noteteste order by import"))
            copie << r + QStringLiteral("|-1");
        EXPECT_EQ(locali, copie);
        // Two empty lists would also be equal, so the number of marked headers is checked
        // separately. The size check on the readings below does the same.
        EXPECT_EQ(valore("select count(*) from NoteTeste where sincronizzato<>0"), "12");
        locali.clear();
        copie.clear();
        for (const QString& r : righe("select id, idsinc from Contatori where sincronizzato<>0 order by id"))
            locali << r;
        for (const QString& r : sedeRighe("select import, id from contatori order by import"))
            copie << r;
        EXPECT_EQ(locali, copie);
        EXPECT_EQ(locali.size(), 5);
    }
#ifdef TIV_CLIENTSALA_SU_MARIADB
    // Two workstations run "SINCRO" on the company at once; each must end with the confirmation alone.
    void duePostazioni(int riquadri = 1) {
        // QProcess can be neither copied nor moved, hence the pointers. Its destructor kills a
        // process still running, so a failed wait leaves no workstation behind.
        std::vector<std::unique_ptr<QProcess>> postazioni;
        for (int i = 0; i < 2; ++i) {
            auto& proc = postazioni.emplace_back(std::make_unique<QProcess>());
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            // The workstations need no display, so the test can also run on a machine without one.
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
            proc->setProcessEnvironment(env);
            proc->start(QStringLiteral(TIV_SINCRO_POSTAZIONE),
                        {inst().path(), QStringLiteral("base"),
                         QStringLiteral(TIV_BUILD_DIR "/bin/TivClientSala.so"), QString::number(riquadri)});
        }
        // The wait comes in a second loop, after both have started. Waiting inside the first would
        // run them one after the other and there would be no contest between them.
        for (auto& proc : postazioni) {
            ASSERT_TRUE(proc->waitForFinished(240000));
            EXPECT_EQ(proc->exitCode(), 0) << proc->readAllStandardError().toStdString();
        }
    }
#endif
    QStringList sedeRighe(const QString& query) {
        return sede.righe(query);
    }
    QString sedeValore(const QString& query) {
        return sede.valore(query);
    }

    // Members are destroyed in reverse order, so sede goes before the folder that may hold its
    // file.
    QTemporaryDir dir;
    SedeProva sede;
    tiv::test::MariaDbServer server;
    tiv::test::SedeSocket socket;
    // True only between registraQuery and the matching spegniLog. It saves the tests that do not
    // use the log from opening a connection in TearDown.
    bool logAcceso = false;
};

// The log starts after sedeMySql, so the statements that build and fill the head office are not
// counted among those of the run.
TEST_F(SincroLancio, DieciPassiDallaSedeMySqlELaFinestraSiChiude) {
    ASSERT_NO_FATAL_FAILURE(sedeMySql());
    ASSERT_NO_FATAL_FAILURE(registraQuery());
    avvia();
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.box(0).text, Domanda);
    EXPECT_EQ(boxes.box(0).title, QStringLiteral("Conferma"));
    EXPECT_EQ(boxes.box(0).icon, ui::Question);
    EXPECT_EQ(boxes.box(0).buttons, ui::YesNo);
    QWidget* w = finestra();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("..:: Sincronizzazione ::.."));
    // Leaves time for the window to be painted. The run goes on meanwhile and may already have
    // closed it, so its presence is checked before the pointer is used.
    QTest::qWait(300);
    if (finestra())
        fotografa(w, QStringLiteral("FrmSincro"));
    ASSERT_TRUE(attendiFine());
    EXPECT_EQ(boxes.texts(), QStringList({Domanda}));
    EXPECT_EQ(applicato(), tuttoApplicato());

    const auto [connessioni, query] = querySede();
    // A connection per step, ten in all; steps 8 and 9 send nothing.
    EXPECT_EQ(connessioni, 10);
    ASSERT_EQ(query.size(), 7) << query.join(u'\n').toStdString();
    const char* tabelle[] = {"MagSchede",           "anagraficalocali",  "AnagCategorieApparecchi",
                             "LocaliConcessionari", "LocaliPercentuali", "AnagraficaAziendeConcessionari",
                             "TabAssociazioneConti"};
    for (int i = 0; i < 7; ++i) {
        EXPECT_TRUE(query[i].contains(QLatin1String(tabelle[i]), Qt::CaseInsensitive))
            << query[i].toStdString();
        // Machines, registry row, links and percentages are asked for this hall alone, so their
        // queries must name it with its quote doubled. Categories, portal accounts and account
        // associations are read for the whole head office and must not name it.
        const bool diSala = i == 0 || i == 1 || i == 3 || i == 4;
        EXPECT_EQ(query[i].contains(QLatin1String("'O''Hara'")), diSala) << query[i].toStdString();
    }
    // The logged statement is accepted with or without its final semicolon. What counts is that
    // the hall's condition comes last.
    EXPECT_TRUE(query[0].endsWith(QLatin1String("='O''Hara'))")) ||
                query[0].endsWith(QLatin1String("='O''Hara'));")))
        << query[0].toStdString();
    EXPECT_TRUE(query[5].startsWith(QLatin1String(
        "SELECT CodiceConcessionario, CodiceAzienda, Utente, Pswd, Id FROM AnagraficaAziendeConcessionari")));
    EXPECT_TRUE(query[6].startsWith(QLatin1String("select Ammanchi,Apertura,")));
}

TEST_F(SincroLancio, NoNonApreNullaELasciaLaFinestraDiPrima) {
    ASSERT_NO_FATAL_FAILURE(sedeAccess());
    avvia(ui::No);
    EXPECT_EQ(finestra(), nullptr);
    EXPECT_EQ(boxes.texts(), QStringList({Domanda}));

    avvia();
    // A QPointer turns null when its widget is deleted, which lets the test tell a window that was
    // destroyed from one that was merely hidden.
    QPointer<QWidget> prima = finestra();
    ASSERT_NE(prima, nullptr);
    // Besides leaving a recognisable text in Lab2, passo stops the timer, so the window stays at
    // step 1 while the next two commands are given.
    ASSERT_NO_FATAL_FAILURE(passo(prima));
    EXPECT_EQ(lab2(prima), QStringLiteral("Sincro Apparecchi Effettuata"));
    avvia(ui::No);
    EXPECT_EQ(finestra(), prima.data());
    EXPECT_EQ(lab2(prima), QStringLiteral("Sincro Apparecchi Effettuata"));
    // Yes ends the earlier run and starts a new one from its first step.
    avvia();
    EXPECT_TRUE(prima.isNull());
    QWidget* nuova = finestra();
    ASSERT_NE(nuova, nullptr);
    // An empty label means that no step has run yet in the new window, so the run did not continue
    // from where the first had stopped.
    EXPECT_EQ(lab2(nuova), QString());
    ASSERT_TRUE(attendiFine());
    EXPECT_EQ(applicato(), tuttoApplicato());
    EXPECT_EQ(boxes.texts(), QStringList({Domanda, Domanda, Domanda, Domanda}));
}

TEST_F(SincroLancio, UnPassoCheFallisceEMostratoEIlGiroProsegue) {
    ASSERT_NO_FATAL_FAILURE(sedeMySql());
    // All columns are saved, not just those applicato reads, so that any trace left by the failed
    // step will show.
    const QStringList macchinePrima = righe(QStringLiteral("select * from Apparecchi order by id"));
    // The company refuses the third machine row, machine 4.
    const QString trigger =
        suMariaDb() ? QStringLiteral("create trigger rifiuta before insert on Apparecchi for each row "
                                     "begin if new.idscheda = 4 then signal sqlstate '45000' set "
                                     "message_text = 'macchina rifiutata'; end if; end")
                    : QStringLiteral("create trigger rifiuta before insert on Apparecchi when "
                                     "new.idscheda = 4 begin select raise(abort, 'macchina rifiutata'); end");
    // The trigger strikes on machine 4, when the rows before it have already been handled. Finding
    // the table equal to the saved copy then shows that the step applies everything or nothing.
    sullaDitta(inst(), server, QStringLiteral("tiv_sincro"), trigger, trigger);
    avvia();
    QWidget* w = finestra();
    ASSERT_NE(w, nullptr);
    ASSERT_NO_FATAL_FAILURE(passo(w));
    EXPECT_EQ(lab2(w), QStringLiteral("Errore: Sincronizzazioni Apparecchi"));
    EXPECT_EQ(righe(QStringLiteral("select * from Apparecchi order by id")), macchinePrima);
    for (int i = 2; i <= 3; ++i)
        ASSERT_NO_FATAL_FAILURE(passo(w));
    EXPECT_EQ(lab2(w), QStringLiteral("Sincro Anagrafica Categorie Effettuata"));
    // The head office loses a table before step 4: that step fails alone.
    sede.esegui(QStringLiteral("drop table LocaliConcessionari"));
    ASSERT_NO_FATAL_FAILURE(passo(w));
    EXPECT_EQ(lab2(w), QStringLiteral("Errore: Sincronizzazione Tabelle Locale"));
    fotografa(w, QStringLiteral("FrmSincro_errore"));
    // The label says the same as after step 3. It still proves that step 5 went well, because the
    // error of step 4 was there just before.
    ASSERT_NO_FATAL_FAILURE(passo(w));
    EXPECT_EQ(lab2(w), QStringLiteral("Sincro Anagrafica Categorie Effettuata"));
    // The last step closes the window from inside passo. Asking finestra() at each turn keeps the
    // loop from using a window that is gone.
    for (int i = 6; i <= 10 && finestra(); ++i)
        ASSERT_NO_FATAL_FAILURE(passo(w));
    EXPECT_EQ(finestra(), nullptr);
    ASSERT_EQ(boxes.boxes().size(), 2);
    const QString fine = boxes.box(1).text;
    EXPECT_TRUE(fine.startsWith(
        QStringLiteral("Sincronizzazione terminata con errori:\rSincronizzazioni Apparecchi - ")))
        << fine.toStdString();
    EXPECT_TRUE(fine.contains(QLatin1String("macchina rifiutata"))) << fine.toStdString();
    EXPECT_TRUE(fine.contains(QLatin1String("\rSincronizzazione Tabelle Locale - "))) << fine.toStdString();
    // One return follows the heading and one separates the two entries, so exactly two failures
    // are listed.
    EXPECT_EQ(fine.count(u'\r'), 2);
    EXPECT_EQ(boxes.box(1).title, QStringLiteral("TivClientSala"));
    EXPECT_EQ(boxes.box(1).icon, ui::Exclamation);
    QStringList atteso = tuttoApplicato();
    // Machine 2 is still active because step 1 changed nothing, and entry 3 is empty because step
    // 4 had no table to read. The other entries are those of a full run.
    atteso[0] = QStringLiteral("2|Tolta|1");
    atteso[3] = QString();
    EXPECT_EQ(applicato(), atteso);
}

TEST_F(SincroLancio, LaConnessionePersaDopoIlTerzoPassoChiudeIlGiro) {
    ASSERT_NO_FATAL_FAILURE(sedeMySql());
    avvia();
    QWidget* w = finestra();
    ASSERT_NE(w, nullptr);
    for (int i = 1; i <= 3; ++i)
        ASSERT_NO_FATAL_FAILURE(passo(w));
    // The head office refuses the hall from now on.
    ASSERT_TRUE(app().Execute(
        QStringLiteral("update TabConfigurazioni set stringaconnessione = '%1'")
            .arg(stringaConnessione(QStringLiteral("mySQL"), datiMySql(QStringLiteral("sbagliata")))
                     ->replace(u'\'', QStringLiteral("''")))));
    // The settings row was changed with the window open, and this step already meets the wrong
    // password: a step opens its own connection from the row as it stands at that moment. Unlike a
    // step that merely fails, this ends the run.
    ASSERT_NO_FATAL_FAILURE(passo(w));
    EXPECT_EQ(finestra(), nullptr);
    // Other boxes may come before the notice, so the checks look at the last one and do not fix
    // the total.
    ASSERT_GE(boxes.boxes().size(), 2);
    EXPECT_EQ(boxes.boxes().last().text, Avviso);
    EXPECT_EQ(boxes.boxes().last().title, QStringLiteral("Attenzione"));
    EXPECT_EQ(boxes.boxes().last().icon, ui::Exclamation);
    QStringList atteso = tuttoApplicato();
    // Entries 0 to 2 come from the steps already taken and must stay: losing the connection does
    // not undo them.
    for (int i = 3; i < atteso.size(); ++i)
        atteso[i].clear();
    EXPECT_EQ(applicato(), atteso);
}

TEST_F(SincroLancio, SenzaImpostazioniNessunTrafficoVersoLaSede) {
    ASSERT_NO_FATAL_FAILURE(sedeMySql());
    // The head office is built and reachable, and only then is the row removed. The zero
    // connections found later are thus due to the missing settings and not to a server that was
    // not there.
    ASSERT_TRUE(app().Execute(QStringLiteral("delete from TabConfigurazioni")));
    ASSERT_NO_FATAL_FAILURE(registraQuery());
    avvia();
    ASSERT_TRUE(attendiFine());
    ASSERT_EQ(boxes.boxes().size(), 2);
    EXPECT_EQ(boxes.box(1).text,
              QStringLiteral("Procedere alla configurazione del server prima di sincronizzare i dati"));
    EXPECT_EQ(boxes.box(1).title, QStringLiteral("Errore!"));
    EXPECT_EQ(boxes.box(1).icon, ui::Critical);
    EXPECT_EQ(querySede().first, 0);
    EXPECT_EQ(applicato()[0], QStringLiteral("2|Tolta|1"));
}

// Works on the plugin's object directly, without the launcher, because the code has to be passed
// in lower case and the window has to be modal.
TEST_F(SincroLancio, IlCodiceSenzaRiguardoAlMaiuscoloELaFinestraModale) {
    ASSERT_NO_FATAL_FAILURE(sedeAccess());
    std::unique_ptr<QObject> contratto(com::createObject(QStringLiteral("TivClientSala.Configura")));
    ASSERT_NE(contratto, nullptr);
    com::setProperty(contratto.get(), QStringLiteral("CodiceStampa"), QStringLiteral("sincro"));
    com::setProperty(contratto.get(), QStringLiteral("Modale"), QStringLiteral("1"));
    com::call(contratto.get(), QStringLiteral("Applicazione"), {QVariant::fromValue(object.get())});
    // Has to be ready before Start, which in modal form does not return until the run is over.
    // Nothing after it could answer the box.
    boxes.answer(ui::Yes);
    // Modal: Start returns once the run has ended and its window has closed.
    com::call(contratto.get(), QStringLiteral("Start"));
    EXPECT_EQ(finestra(), nullptr);
    EXPECT_EQ(boxes.texts(), QStringList({Domanda}));
    EXPECT_EQ(applicato(), tuttoApplicato());
    // Any other code opens nothing and asks nothing.
    boxes.clear();
    // This code begins with the valid one, so the check also shows that the whole code is compared
    // and not just its beginning.
    com::setProperty(contratto.get(), QStringLiteral("CodiceStampa"), QStringLiteral("SINCRONIZZA"));
    com::call(contratto.get(), QStringLiteral("Start"));
    EXPECT_EQ(finestra(), nullptr);
    EXPECT_EQ(boxes.texts(), QStringList());
}

TEST_F(SincroLancio, LaFinestraChiusaTraDuePassiFermaIlGiro) {
    ASSERT_NO_FATAL_FAILURE(sedeAccess());
    avvia();
    QWidget* w = finestra();
    ASSERT_NE(w, nullptr);
    for (int i = 1; i <= 2; ++i)
        ASSERT_NO_FATAL_FAILURE(passo(w));
    // passo left the timer stopped. It is started again so that the window closes with a step
    // still due, which is the case under test.
    w->findChild<QTimer*>(QStringLiteral("Timer1"))->start();
    w->close();
    // Gives a timer that survived the closing the time to fire. A third step would fill the
    // category table and break the comparison below.
    QTest::qWait(600);
    EXPECT_EQ(finestra(), nullptr);
    QStringList atteso = tuttoApplicato();
    for (int i = 2; i < atteso.size(); ++i)
        atteso[i].clear();
    EXPECT_EQ(applicato(), atteso);
    EXPECT_EQ(boxes.texts(), QStringList({Domanda}));
}

// Socket mode against the same head office as a direct run: the exact login and the seven queries in the
// step order, one connection each and none for steps 8 to 10; the same rows column by column; the box of
// socket mode at the end and the journal still unsent.
TEST_F(SincroLancio, InModalitaSocketComeUnGiroDiretto) {
    // The direct run comes first and serves as the model. The journal is added only after it,
    // otherwise that run would upload it and the later checks on unsent rows would have nothing to
    // find.
    ASSERT_NO_FATAL_FAILURE(sedeMySql());
    avvia();
    ASSERT_TRUE(attendiFine());
    ASSERT_EQ(applicato(), tuttoApplicato());
    const QStringList diretto = tabelle();
    for (const char* t :
         {"Apparecchi", "AnagraficaLocali", "AnagCategorieApparecchi", "LocaliConcessionari",
          "LocaliPercentuali", "AnagraficaAziendeConcessionari", "TabAssociazioneConti", "TabConfigurazioni"})
        ASSERT_TRUE(app().Execute(QStringLiteral("delete from ") + QLatin1String(t)));
    ASSERT_TRUE(app().Execute(QStringLiteral(
        "insert into Apparecchi (idscheda, NomeScheda, CnTotIn, attiva) values (2, 'Tolta', 5, 1)")));
    // Follows the deletion of the settings row, so one row remains, and recreates the head office
    // with the same data the direct run read.
    ASSERT_NO_FATAL_FAILURE(sedeSocket());
    giornaleDaInviare(app());
    boxes.clear();
    avvia();
    ASSERT_NE(finestra(), nullptr);
    UltimoLab2 ultimo(finestra());
    // The run and its socket client during the second step.
    QTimer::singleShot(4500, finestra(), [] {
        for (QWidget* t : QApplication::topLevelWidgets())
            if (t->isVisible() && (t->objectName() == QLatin1String("FrmSincro") ||
                                   t->objectName() == QLatin1String("FrmSinc")))
                fotografa(t, t->objectName() + QStringLiteral("_socket"));
    });
    // The window is the context object of the single shot above, so the pictures are simply not
    // taken if the run ends before the time set.
    ASSERT_TRUE(attendiFine(90000));
    EXPECT_EQ(boxes.texts(), QStringList({Domanda, Autonoma}));
    EXPECT_EQ(boxes.box(1).icon, ui::Information);
    EXPECT_EQ(boxes.box(1).title, QStringLiteral("TivClientSala"));
    EXPECT_EQ(ultimo.testo, QStringLiteral("Modalità Autonoma: incassi e letture non inviati"));
    EXPECT_EQ(tabelle(), diretto);

    const QList<QByteArray> connessioni = socket.connessioni(QStringLiteral("O'Hara"));
    ASSERT_EQ(connessioni.size(), 7);
    // The login and the query travel in one message, split by ":::". The euro sign of the password
    // is the single byte 0x80, as in Windows-1252, and not the three bytes of UTF-8. The
    // hexadecimal escape ends at the colon, which is not a hexadecimal digit.
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(connessioni[i], QByteArray("<<<Utente>>>O'Hara;;;<<<Password>>>chiave \x80:::") +
                                      messaggioQuery(queryScarico(TipiScarico[i], QStringLiteral("O'Hara"))))
            << i;
    EXPECT_EQ(valore("select count(*) from NoteTeste where sincronizzato<>0"), "0");
    EXPECT_EQ(valore("select count(*) from Contatori where sincronizzato<>0"), "0");
    EXPECT_EQ(valore("select count(*) from NoteTeste"), "15");
    EXPECT_EQ(sedeValore("select count(*) from noteteste"), "0");
    EXPECT_TRUE(fileRisposta().isEmpty()) << fileRisposta().join(u' ').toStdString();
}

// Answers that must not be applied: each fails the machines' step with its reason, the machines stay as
// they were, and no answer file is left.
TEST_F(SincroLancio, InModalitaSocketUnaRispostaGuastaNonSiApplica) {
    // The opening of a rowset document that declares three columns: linkscheda as a whole number,
    // NomeGioco as text and UltimoIncasso as a date and time. The cases add their own rows, so the
    // fault lies in what follows and not in the declarations.
    const QByteArray inizio =
        "<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882' xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-"
        "00AA00C14882' xmlns:rs='urn:schemas-microsoft-com:rowset' xmlns:z='#RowsetSchema'><s:Schema "
        "id='RowsetSchema'><s:ElementType name='row'><s:AttributeType name='linkscheda'><s:datatype "
        "dt:type='i4'/></s:AttributeType><s:AttributeType name='NomeGioco'><s:datatype dt:type='string'/>"
        "</s:AttributeType><s:AttributeType name='UltimoIncasso'><s:datatype dt:type='dateTime'/>"
        "</s:AttributeType></s:ElementType></s:Schema><rs:data>";
    // A case with an empty risposta makes no file and relies on its option to spoil the server's
    // own answer. motivo is compared as the beginning of the reason, which is why the second case
    // can stop at the colon and leave out the parser's words.
    const struct {
        const char* caso;
        QByteArray risposta;
        QMap<QString, QString> opzioni;
        QString motivo;
    } casi[] = {
        {"fermata a metà",
         {},
         {{QStringLiteral("tronca"), QStringLiteral("900")}},
         QStringLiteral("Risposta della sede non valida: il documento non è chiuso")},
        {"immondizia dentro",
         inizio + "<z:row linkscheda='1'/>\x01\x02<<garbage",
         {},
         QStringLiteral("Risposta della sede non valida: ")},
        {"colonna non dichiarata",
         inizio + "<z:row linkscheda='1' NomeGioco='A' Extra='x'/></rs:data></xml>",
         {},
         QStringLiteral("Risposta della sede non valida: colonna non dichiarata: Extra")},
        {"data che non si legge",
         inizio + "<z:row linkscheda='1' NomeGioco='A' UltimoIncasso='31-11-2026'/></rs:data></xml>",
         {},
         QStringLiteral("Risposta della sede non valida: il valore '31-11-2026' della colonna UltimoIncasso "
                        "non è del suo tipo")},
        {"oltre 512 MiB",
         {},
         {{QStringLiteral("enorme"), QStringLiteral("600")}},
         QStringLiteral("Risposta della sede troppo grande: trasferimento interrotto.")},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.caso);
        // Every case starts again from machine 2 alone and without a settings row, because
        // sedeSocket will add one.
        for (const char* t : {"Apparecchi", "TabConfigurazioni"})
            ASSERT_TRUE(app().Execute(QStringLiteral("delete from ") + QLatin1String(t)));
        ASSERT_TRUE(app().Execute(QStringLiteral(
            "insert into Apparecchi (idscheda, NomeScheda, CnTotIn, attiva) values (2, 'Tolta', 5, 1)")));
        QMap<QString, QString> opzioni = c.opzioni;
        // The bytes reach the socket server through a file, whose path is passed as an option. The
        // file is closed first, so its content is on disk before the server is asked for it.
        if (!c.risposta.isEmpty()) {
            const QString file = dir.filePath(QStringLiteral("guasta.xml"));
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.risposta);
            f.close();
            opzioni.insert(QStringLiteral("risposta"), file);
        }
        ASSERT_NO_FATAL_FAILURE(sedeSocket(opzioni));
        boxes.clear();
        avvia();
        QWidget* w = finestra();
        ASSERT_NE(w, nullptr);
        // Only the first step is taken, and the timer stays stopped. The summary can therefore
        // hold no other failure, and the count of returns below is 1.
        ASSERT_NO_FATAL_FAILURE(passo(w));
        EXPECT_EQ(lab2(w), QStringLiteral("Errore: Sincronizzazioni Apparecchi"));
        EXPECT_EQ(applicato()[0], QStringLiteral("2|Tolta|1"));
        EXPECT_TRUE(fileRisposta().isEmpty()) << fileRisposta().join(u' ').toStdString();
        // Closing the window by hand after a failed step still brings up the summary, so the
        // answers are given before the close.
        boxes.answer({ui::Ok, ui::Ok});
        w->close();
        QTest::qWait(50);
        ASSERT_EQ(finestra(), nullptr);
        const QString fine = boxes.texts().last();
        EXPECT_TRUE(fine.startsWith(
            QStringLiteral("Sincronizzazione terminata con errori:\rSincronizzazioni Apparecchi - ") +
            c.motivo))
            << fine.toStdString();
        EXPECT_EQ(fine.count(u'\r'), 1) << fine.toStdString();
    }
}

// The expected list is the same as for the MariaDB head office: the kind of database must make no
// difference to what the hall receives.
TEST_F(SincroLancio, DaUnFileAccess) {
    ASSERT_NO_FATAL_FAILURE(sedeAccess());
    avvia();
    ASSERT_TRUE(attendiFine());
    EXPECT_EQ(boxes.texts(), QStringList({Domanda}));
    EXPECT_EQ(applicato(), tuttoApplicato());
}

// The upload from the launcher, on each kind of head office; a second run sends nothing.
TEST_F(SincroLancio, IncassiELettureSalgonoUnaVolta) {
    for (const bool mysql : {true, false}) {
        SCOPED_TRACE(mysql ? "MySQL" : "Access");
        // The second kind of head office must find the journal unsent again, and a single settings
        // row, so the tables that the first pass filled are emptied.
        for (const char* t : {"NoteTeste", "NoteIncassi", "NoteRighe", "Contatori", "TabConfigurazioni"})
            ASSERT_TRUE(app().Execute(QStringLiteral("delete from ") + QLatin1String(t)));
        if (mysql)
            ASSERT_NO_FATAL_FAILURE(sedeMySql());
        else
            ASSERT_NO_FATAL_FAILURE(sedeAccess());
        giornaleDaInviare(app());
        boxes.clear();
        avvia();
        ASSERT_NE(finestra(), nullptr);
        // Follows the first run's window only. The second avvia below opens another one, which
        // this object does not watch.
        UltimoLab2 ultimo(finestra());
        ASSERT_TRUE(attendiFine(60000));
        EXPECT_EQ(boxes.texts(), QStringList({Domanda}));
        // The percentage is what 12 out of 13 gives once rounded: 0.92307 becomes 92,31. The label
        // is therefore expected to close at less than 100 although the 12 headers have gone up.
        EXPECT_EQ(ultimo.testo, QStringLiteral("Elaborati 12 di 12   Incassi   -> 92,31%"));
        inviato();
        avvia();
        ASSERT_TRUE(attendiFine(60000));
        EXPECT_EQ(boxes.texts(), QStringList({Domanda, Domanda}));
        // The same totals as after the first run: had anything been sent again, the 12 headers or
        // the 5 readings at the head office would have grown.
        inviato();
    }
}

// A reading refused at the head office: the run's box names the readings' upload with the refusal, the
// journal went up whole.
TEST_F(SincroLancio, UnaLetturaRifiutataNominataNelRiepilogo) {
    ASSERT_NO_FATAL_FAILURE(sedeAccess());
    giornaleDaInviare(app());
    // The trigger sits on the head office and not on the company, so the refusal arrives in the
    // middle of the upload, at the third of the five readings.
    QSqlQuery trigger(sede.cn->database());
    ASSERT_TRUE(trigger.exec(
        QStringLiteral("create trigger rifiuta before insert on contatori when "
                       "new.linkscheda = 3 begin select raise(abort, 'lettura rifiutata'); end")))
        << trigger.lastError().text().toStdString();
    boxes.clear();
    // Two answers are needed, one for the question and one for the summary. avvia supplies just
    // one, so the command is given directly here.
    boxes.answer({ui::Yes, ui::Ok});
    toolkit::lancio::eseguiComando({object.get(), inst().path(), QStringLiteral("base")},
                                   QStringLiteral("SINCRO"), {}, 0, {});
    ASSERT_TRUE(attendiFine(60000));
    ASSERT_EQ(boxes.texts().size(), 2) << boxes.texts().join(u'\n').toStdString();
    EXPECT_TRUE(boxes.texts()[1].startsWith(
        QStringLiteral("Sincronizzazione terminata con errori:\rInvio letture - ")))
        << boxes.texts()[1].toStdString();
    EXPECT_TRUE(boxes.texts()[1].contains(QStringLiteral("lettura rifiutata")));
    EXPECT_EQ(valore("select count(*) from NoteTeste where sincronizzato<>0"), "12");
    // Readings 1 and 2 went up and stay marked. The refused one and the two after it remain
    // unmarked, ready for a later run.
    EXPECT_EQ(righe("select sincronizzato from Contatori order by id"),
              QStringList({"-1", "-1", "0", "0", "0"}));
}

#ifdef TIV_CLIENTSALA_SU_MARIADB
TEST_F(SincroLancio, DuePostazioniInsiemeComeUnaSola) {
    ASSERT_NO_FATAL_FAILURE(sedeMySql());
    // A hall with no machine yet, and enough of them at the head office for both runs to add them at once.
    ASSERT_TRUE(app().Execute(QStringLiteral("delete from Apparecchi")));
    // Adds 596 machines to the three already there, 599 in all, so that the two runs are likely to
    // overlap while inserting.
    for (int m = 5; m <= 600; ++m)
        sede.apparecchio(m, QStringLiteral("O'Hara"), QStringLiteral("M%1").arg(m));
    ASSERT_NO_FATAL_FAILURE(duePostazioni());
    // Grouping on the compared columns gives "|2" for a machine added twice with the same data.
    // Two rows that differ would form two groups, and these are caught by the final count of 599.
    const QStringList dopoDue = righe(QStringLiteral("select idscheda, NomeScheda, attiva, CnTotIn, count(*) "
                                                     "from Apparecchi group by idscheda, NomeScheda, "
                                                     "attiva, CnTotIn order by idscheda"));
    for (const QString& r : dopoDue)
        EXPECT_TRUE(r.endsWith(QLatin1String("|1"))) << "a machine twice: " << r.toStdString();
    // The machines are left out here because dopoDue already holds them in more detail.
    const QStringList resto = applicato().mid(1);

    // A single run on the same company gives the same tables.
    ASSERT_TRUE(app().Execute(QStringLiteral("delete from Apparecchi")));
    avvia();
    ASSERT_TRUE(attendiFine());
    EXPECT_EQ(righe(QStringLiteral(
                  "select idscheda, NomeScheda, attiva, CnTotIn, count(*) from Apparecchi group by "
                  "idscheda, NomeScheda, attiva, CnTotIn order by idscheda")),
              dopoDue);
    EXPECT_EQ(applicato().mid(1), resto);
    EXPECT_EQ(dopoDue.size(), 599);
}
// Two workstations in socket mode on one company at once: the tables equal one run's.
TEST_F(SincroLancio, DuePostazioniInModalitaSocketComeUnaSola) {
    ASSERT_NO_FATAL_FAILURE(sedeSocket());
    ASSERT_TRUE(app().Execute(QStringLiteral("delete from Apparecchi")));
    for (int m = 5; m <= 600; ++m)
        sede.apparecchio(m, QStringLiteral("O'Hara"), QStringLiteral("M%1").arg(m));
    // The confirmation and the box of socket mode.
    ASSERT_NO_FATAL_FAILURE(duePostazioni(2));
    // Taken without counters, which two competing runs can hand out differently from a single one.
    const QStringList dopoDue = tabelle();
    ASSERT_TRUE(app().Execute(QStringLiteral("delete from Apparecchi")));
    avvia();
    ASSERT_TRUE(attendiFine(90000));
    EXPECT_EQ(boxes.texts(), QStringList({Domanda, Autonoma}));
    EXPECT_EQ(tabelle(), dopoDue);
    // Equal totals with and without distinct mean that no machine has two rows, and 599 is the
    // three initial machines plus the 596 added above.
    EXPECT_EQ(righe(QStringLiteral("select count(*), count(distinct idscheda) from Apparecchi")),
              QStringList{QStringLiteral("599|599")});
}
// Two workstations upload one company's journal and readings at once: every row exactly once at the head
// office, all marked.
TEST_F(SincroLancio, DuePostazioniInvianoOgniRigaUnaVolta) {
    ASSERT_NO_FATAL_FAILURE(sedeMySql());
    GiornaleLocale g(app());
    // Here a header has one collection row and one line, so the three tables at the head office
    // are expected to reach the same number, 200.
    for (int i = 1; i <= 200; ++i)
        g.testa(QStringLiteral("ACC"), i, 0, 1, 1);
    for (int i = 1; i <= 500; ++i)
        g.lettura(i);
    ASSERT_NO_FATAL_FAILURE(duePostazioni());
    EXPECT_EQ(sedeValore("select count(distinct import) from noteteste"), "200");
    EXPECT_EQ(sedeValore("select count(*) from noteincassi"), "200");
    EXPECT_EQ(sedeValore("select count(*) from noterighe"), "200");
    // Read with the next check: 500 rows and 500 different values of import leave no room for a
    // reading sent twice or one left behind.
    EXPECT_EQ(sedeValore("select count(*) from contatori"), "500");
    EXPECT_EQ(sedeValore("select count(distinct import) from contatori"), "500");
    EXPECT_EQ(valore("select count(*) from NoteTeste where sincronizzato=0"), "0");
    EXPECT_EQ(valore("select count(*) from Contatori where sincronizzato=0"), "0");
}
#endif

} // namespace
} // namespace tiv::clientsala::test
