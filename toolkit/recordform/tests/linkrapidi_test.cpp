// The quick links of a record form's side bar on a laid SQLite installation: the links listed for the
// library and the user, and a clicked link starting an extension or opening a saved query in the search
// window, with the objects the links make recorded by test stand-ins.

#include "toolkit/extension/moduloestensioni.h"
#include "toolkit/recordform/formrecord.h"

#include "appobject/tests/appfixture.h"
#include "platform/data/recordset.h"
#include "platform/ui/sidebar.h"

#include <QLabel>

// Googletest finds PrintTo through argument-dependent lookup, so this has to sit in the global
// namespace beside QString. A failed comparison then shows quoted text instead of a sequence of
// single characters.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace tiv::toolkit::recordform::test {

// What the stand-ins were given, in order: "Class.Member=value".
QStringList& registro() {
    static QStringList r;
    return r;
}

// An extension as the launcher sees it.
class EstensioneProva : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString CodiceStampa READ vuoto WRITE setCodiceStampa)
    Q_PROPERTY(QString CodiceEsportazione READ vuoto WRITE setCodiceEsportazione)
    Q_PROPERTY(QString Codice READ vuoto WRITE setCodice)
    Q_PROPERTY(QString Parametri READ vuoto WRITE setParametri)
    Q_PROPERTY(QString CampoRicerca READ vuoto WRITE setCampoRicerca)
    Q_PROPERTY(QString Risposta READ vuoto WRITE setRisposta)
    Q_PROPERTY(QString Modale READ vuoto WRITE setModale)

public:
    // The class name asked of the factory becomes the prefix of the entries this object writes, so
    // a test can tell which class was started.
    explicit EstensioneProva(QString classe)
        : classe_(std::move(classe)) {}
    // Every property reads back as an empty string; the tests observe an extension only through
    // the writes it receives.
    QString vuoto() const { return {}; }
    // The setters keep no value. Each write adds an entry, so the list shows the order of the
    // writes, repeated writes, and members that were never set.
    void setCodiceStampa(const QString& v) { scrivi("CodiceStampa", v); }
    void setCodiceEsportazione(const QString& v) { scrivi("CodiceEsportazione", v); }
    void setCodice(const QString& v) { scrivi("Codice", v); }
    void setParametri(const QString& v) { scrivi("Parametri", v); }
    void setCampoRicerca(const QString& v) { scrivi("CampoRicerca", v); }
    void setRisposta(const QString& v) { scrivi("Risposta", v); }
    void setModale(const QString& v) { scrivi("Modale", v); }
    // An invokable method, not a property. The pointer is recorded only as "app" or as an empty
    // value, so the entry shows that an object was passed without depending on its address.
    Q_INVOKABLE void Applicazione(QObject* a) {
        scrivi("Applicazione", a ? QStringLiteral("app") : QString());
    }
    // Start has no value, but goes through scrivi like the others, so its entry keeps the equals
    // sign: "Prova.Configura.Start=".
    Q_INVOKABLE void Start() { scrivi("Start", {}); }

private:
    // For class Prova.Configura, member CodiceStampa and value STA the entry is
    // "Prova.Configura.CodiceStampa=STA". A null string and an empty one give the same entry.
    void scrivi(const char* membro, const QString& v) {
        registro() << classe_ + u'.' + QString::fromLatin1(membro) + u'=' + v;
    }
    QString classe_;
};

// The search component: records its members and the statement of its rows, and answers as scripted.
class RicercaProva : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariant User READ nulla WRITE setUser)
    Q_PROPERTY(QVariant Modulo READ nulla WRITE setModulo)
    Q_PROPERTY(QVariant Caption READ nulla WRITE setCaption)
    Q_PROPERTY(QVariant CampoRicerca READ nulla WRITE setCampoRicerca)
    Q_PROPERTY(QVariant PercorsoPers READ nulla WRITE setPercorsoPers)
    Q_PROPERTY(QVariant Percorso READ nulla WRITE setPercorso)
    Q_PROPERTY(QVariant StatusBar READ nulla WRITE setStatusBar)
    Q_PROPERTY(QVariant Toolbar READ nulla WRITE setToolbar)
    Q_PROPERTY(QVariant FilterBar READ nulla WRITE setFilterBar)
    Q_PROPERTY(QVariant WindowsState READ nulla WRITE setWindowsState)
    Q_PROPERTY(QString Risposta READ risposta)

public:
    // Static because the component is created inside the click, where the test has no hold on it.
    // The reference lets a test assign the answer beforehand.
    static QString& prossimaRisposta() {
        static QString r;
        return r;
    }
    QVariant nulla() const { return {}; }
// Generates one setter for each property: TIV_MEMBRO(User) defines setUser, which records
// "Ricerca.User=" and the value as text. QVariant turns the integer 1 into "1" but a boolean into
// "true", so an expected "Ricerca.StatusBar=1" also fixes the kind of value passed.
#define TIV_MEMBRO(nome)                                                                                     \
    void set##nome(const QVariant& v) {                                                                      \
        registro() << QStringLiteral("Ricerca." #nome "=") + v.toString();                                   \
    }
    TIV_MEMBRO(User)
    TIV_MEMBRO(Modulo)
    TIV_MEMBRO(Caption)
    TIV_MEMBRO(CampoRicerca)
    TIV_MEMBRO(PercorsoPers)
    TIV_MEMBRO(Percorso)
    TIV_MEMBRO(StatusBar)
    TIV_MEMBRO(Toolbar)
    TIV_MEMBRO(FilterBar)
    TIV_MEMBRO(WindowsState)
#undef TIV_MEMBRO
    Q_INVOKABLE void Recordset(const QVariant& v) {
        // The recordset travels inside a QVariant as a shared pointer. A variant of another type
        // gives a null pointer here, which is recorded as "?" instead of being dereferenced.
        const auto rs = v.value<std::shared_ptr<data::Recordset>>();
        registro() << QStringLiteral("Ricerca.Recordset=") + (rs ? rs->Source() : QStringLiteral("?"));
    }
    Q_INVOKABLE void RecordsetOperatori(const QVariant& v) {
        const auto rs = v.value<std::shared_ptr<data::Recordset>>();
        registro() << QStringLiteral("Ricerca.RecordsetOperatori=") +
                          (rs ? rs->Source() : QStringLiteral("?"));
    }
    Q_INVOKABLE void RecordsetViste(const QVariant& v) {
        const auto rs = v.value<std::shared_ptr<data::Recordset>>();
        registro() << QStringLiteral("Ricerca.RecordsetViste=") + (rs ? rs->Source() : QStringLiteral("?"));
    }
    // The answer is emptied at every search; the scripted one is taken once.
    Q_INVOKABLE void Ricerca() {
        // The only entry without an equals sign, so the tests compare it as exactly
        // "Ricerca.Ricerca". It is written before the answer is taken; whatever the launcher does
        // with the answer therefore comes after it in the list.
        registro() << QStringLiteral("Ricerca.Ricerca");
        risposta_ = prossimaRisposta();
        prossimaRisposta().clear();
    }
    // Empty until Ricerca has run, then the answer of that one search.
    QString risposta() const {
        return risposta_;
    }

private:
    QString risposta_;
};

namespace {

class FormLink : public FormRecord {
public:
    explicit FormLink(ValoriEstensione& valori)
        : FormRecord(valori, definizione()) {}

private:
    // Static because it is called for the base class's constructor argument, before any part of
    // FormLink exists.
    static DefinizioneForm definizione() {
        DefinizioneForm d;
        d.nome = QStringLiteral("FrmLink");
        d.dimensioni = {9000, 6000};
        d.posizioneBarra = {5900, 480, 3015, 5000};
        d.tabella = QStringLiteral("Clienti");
        d.queryTutte = QStringLiteral("select * from Clienti order by id");
        return d;
    }
};

// Each test works on the installation, session and message box record that AppTest provides, with
// one customer row added. Links and queries are added by the tests themselves, before the bar is
// filled or a link is clicked.
class LinkRapidiTest : public app::test::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        login();
        ASSERT_TRUE(app().Execute(
            QStringLiteral("create table Clienti (id integer primary key autoincrement, cognome varchar(50), "
                           "numero varchar(50), vuoto varchar(50))")));
        // The doubled apostrophe stores O'Neil, a value that breaks a filter built without
        // quoting. The numero is text holding digits, and the vuoto column is left Null for the
        // test of a missing value.
        ASSERT_TRUE(
            app().Execute(QStringLiteral("insert into Clienti (cognome, numero) values ('O''Neil', '12')")));
        valori.libreria = QStringLiteral("TivProvaLink");
        // The links of the tests carry this code in their modulo column; it decides which rows
        // belong to the library.
        valori.CodiceEsportazione = QStringLiteral("ARCHIVI");
        valori.Applicazione = object.get();
        // The list and the scripted answer are static and survive the previous test. The boxes are
        // emptied last, so that later checks count only those the test itself causes.
        registro().clear();
        RicercaProva::prossimaRisposta().clear();
        boxes.clear();
    }
    // A row of linkrapidi: "id, modulo, ordine, Descrizione, visibilita, Tipo, campo, CampoRicerca,
    // nomequery".
    void link(const QString& valoriRiga) {
        // The caller's text goes into the statement as SQL, so strings need their own quotes and
        // Null goes without. The six fixed values give every link the icon ico, the long
        // description Esteso, the class Prova.Configura, the codes STA and ESP, and no Parametri.
        app::test::sql(
            inst(), QStringLiteral("parametri/menu.mdb"),
            QStringLiteral("insert into linkrapidi (id, modulo, ordine, Descrizione, visibilita, Tipo, "
                           "campo, CampoRicerca, nomequery, icona, Descrizioneestesa, dll, codicestampe, "
                           "CodiceEsportazione, Parametri) values (") +
                valoriRiga + QStringLiteral(", 'ico', 'Esteso', 'Prova.Configura', 'STA', 'ESP', Null)"));
    }
    // A row of queryrapide: "nomequery, testoquery, CampoRicerca, tipocampo, Ordine, Modulo, Parametri".
    void query(const QString& valoriRiga) {
        // Every stored query gets NomeVista Clienti and campo id, the same values the search test
        // expects in Ricerca.Modulo and Ricerca.CampoRicerca.
        app::test::sql(
            inst(), QStringLiteral("parametri/menu.mdb"),
            QStringLiteral("insert into queryrapide (nomequery, testoquery, CampoRicerca, tipocampo, "
                           "Ordine, Modulo, Parametri, NomeVista, campo) values (") +
                valoriRiga + QStringLiteral(", 'Clienti', 'id')"));
    }
    // The factory replaces the creation of objects by class name: the search class gives the
    // scripted component, and any other name gives an extension that records under that name. The
    // name is compared exactly, so a search class spelled differently would come out as a plain
    // extension.
    ModuloEstensioni modulo() {
        return ModuloEstensioni(valori, [](const QString& classe) -> QObject* {
            if (classe == QLatin1String("TivUpRicerca.Ricerca"))
                return new RicercaProva;
            return new EstensioneProva(classe);
        });
    }
    // The form's recordset on its one row, and a label that shows it.
    void clic(const QString& chiave) {
        // The recordset is opened anew at each click, so a change made to the row just before is
        // seen. The label, the recordset and the module all end with this function; between clicks
        // only the fixture's values and the static records remain.
        auto rs = app().OpenRecordSet(QStringLiteral("select * from Clienti order by id"));
        QLabel eti(QStringLiteral("1"));
        modulo().CaricaEstensioniLink(chiave, &eti, rs.get());
    }
    // The items of the bar's groups: "GROUP:key=caption".
    static QStringList voci(const ui::SideBar& barra) {
        // Groups start at the margin and items carry a leading space, which keeps both levels
        // apart in one flat list. The order is that of the bar, so comparing the list also checks
        // the sorting.
        QStringList v;
        for (const ui::SideBarGroup* g : barra.groups()) {
            v << g->key() + u'=' + g->caption();
            for (const ui::SideBarItem* i : g->items())
                v << u' ' + i->key() + u'=' + i->caption();
        }
        return v;
    }

    // FormLink takes this by reference, so it must outlive the forms; as a member of the fixture
    // it does.
    ValoriEstensione valori;
};

// The rows are inserted out of order on purpose. Sorting by ordine gives 8, 9, 7, unlike the ids
// and unlike the insertion. Row 9 has its modulo in lower case and still belongs to ARCHIVI, while
// row 10 belongs to another module and stays out although its ordine 0 would put it first.
TEST_F(LinkRapidiTest, TheLibrarysLinksAreListedInOrderAndTheTakingsRightHidesThoseMarkedI) {
    link(QStringLiteral("7, 'ARCHIVI', 3, 'Terzo', 'I', 0, 'id', Null, Null"));
    link(QStringLiteral("8, 'ARCHIVI', 1, 'Primo', Null, 0, 'id', Null, Null"));
    link(QStringLiteral("9, 'archivi', 2, 'Secondo', 'i', 0, 'id', Null, Null"));
    link(QStringLiteral("10, 'ALTRO', 0, 'Altrui', Null, 0, 'id', Null, Null"));
    const QStringList tutti = {"LINK=Accesso rapido", " Link:8=Primo",  " Link:9=Secondo",
                               " Link:7=Terzo",       "MULTI2=Tivorex", " NEWFOLDER=Aiuto"};
    // Rows 7 and 9 are marked 'I' and 'i', and both disappear: the mark counts in either case. Row
    // 8 has a Null visibilita and always stays.
    const QStringList senzaI = {"LINK=Accesso rapido", " Link:8=Primo", "MULTI2=Tivorex", " NEWFOLDER=Aiuto"};
    for (const bool incassi : {false, true}) {
        SCOPED_TRACE(incassi);
        // The right changes after the login of SetUp, so a value kept since then would give the
        // same list in both rounds. True is stored as -1.
        ASSERT_TRUE(app().Execute(QStringLiteral("update Operatori set incassi=") +
                                  (incassi ? QStringLiteral("-1") : QStringLiteral("0"))));
        // A new bar for each round, so no group of the first can remain in the second.
        ui::SideBar barra;
        modulo().CaricaLinkRapidi(barra, QStringLiteral("Aiuto"));
        EXPECT_EQ(voci(barra), incassi ? senzaI : tutti);
        EXPECT_TRUE(barra.allowDrawing());
        // The group's key is LINK and is found here as "link": the lookup ignores case.
        const ui::SideBarGroup* g = barra.group(QStringLiteral("link"));
        ASSERT_TRUE(g);
        EXPECT_EQ(g->heading(), QStringLiteral("Tivorex Link "));
        EXPECT_EQ(g->description(), QStringLiteral("Sezione dedicata ai link/scorciatoie"));
        EXPECT_EQ(g->items().at(0)->tipText(), QStringLiteral("Esteso"));
        EXPECT_EQ(g->items().at(0)->iconKey(), QStringLiteral("ico"));
        EXPECT_EQ(barra.item(QStringLiteral("NEWFOLDER"))->kind(), int(ui::SideBarItem::Text));
    }
    EXPECT_EQ(boxes.texts(), QStringList());
}

// With no link for ARCHIVI the LINK group is still made, followed directly by the MULTI2 group.
// The three lines are two groups and the help item, whose caption is not compared.
TEST_F(LinkRapidiTest, AFormOfALibraryWithoutLinksShowsTheEmptyGroupAndTheHelpAndItsTextRunsNothing) {
    FormLink form(valori);
    form.Form_Load();
    const auto* barra = form.findChild<ui::SideBar*>(QStringLiteral("MenuBar"));
    ASSERT_TRUE(barra);
    const QStringList v = voci(*barra);
    ASSERT_EQ(v.size(), 3) << v.join(u'|').toStdString();
    EXPECT_EQ(v[0], QStringLiteral("LINK=Accesso rapido"));
    EXPECT_EQ(v[1], QStringLiteral("MULTI2=Tivorex"));
    // Emitting the signal stands for the user's click. The cast is needed because the bar was
    // found as a const pointer and signals are not const members.
    emit const_cast<ui::SideBar*>(barra)->itemClicked(QStringLiteral("NEWFOLDER"));
    EXPECT_EQ(boxes.texts(), QStringList());
}

// Link 4 names the query XYZ, which is not stored. Its click therefore ends in a message box,
// which proves that the bar is connected to the launcher without needing any extension object.
TEST_F(LinkRapidiTest, TheFormsSideBarShowsItsLinksAndAClickRunsTheLink) {
    link(QStringLiteral("4, 'ARCHIVI', 1, 'Interventi del cliente', Null, 1, 'cognome', Null, 'XYZ'"));
    link(QStringLiteral("5, 'ARCHIVI', 2, 'Scheda cliente', Null, 0, 'id', 'id', Null"));
    FormLink form(valori);
    form.Form_Load();
    auto* barra = form.findChild<ui::SideBar*>(QStringLiteral("MenuBar"));
    ASSERT_TRUE(barra);
    const QStringList v = voci(*barra);
    // Five lines: the LINK group, its two links, the MULTI2 group and the help item.
    ASSERT_EQ(v.size(), 5) << v.join(u'|').toStdString();
    EXPECT_EQ(v.mid(1, 2), (QStringList{" Link:4=Interventi del cliente", " Link:5=Scheda cliente"}));
    emit barra->itemClicked(QStringLiteral("Link:4"));
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Query non trovata :->XYZ")});
}

// Links of Tipo 0 and 3 both start the class with the record's value as Risposta. The value
// arrives as O'Neil, without SQL quoting, and every member is set before Start.
TEST_F(LinkRapidiTest, AnExtensionLinkStartsTheClassOnTheRecordsValue) {
    link(QStringLiteral("1, 'ARCHIVI', 1, 'Per cognome', Null, 0, 'cognome', 'Cognome', Null"));
    link(QStringLiteral("2, 'ARCHIVI', 2, 'Senza campo', Null, 3, 'cognome', Null, Null"));
    link(QStringLiteral("3, 'ARCHIVI', 3, 'Valore nullo', Null, 0, 'vuoto', 'x', Null"));
    clic(QStringLiteral("Link:1"));
    EXPECT_EQ(registro(),
              (QStringList{"Prova.Configura.CodiceStampa=STA", "Prova.Configura.CodiceEsportazione=ESP",
                           "Prova.Configura.Parametri=", "Prova.Configura.Applicazione=app",
                           "Prova.Configura.CampoRicerca=Cognome", "Prova.Configura.Risposta=O'Neil",
                           "Prova.Configura.Start="}));
    registro().clear();
    // The key is written in lower case here and still finds link 2. The first four entries are
    // skipped; the two left show that a Null CampoRicerca is not set at all, rather than set to an
    // empty text.
    clic(QStringLiteral("link:2"));
    EXPECT_EQ(registro().mid(4), (QStringList{"Prova.Configura.Risposta=O'Neil", "Prova.Configura.Start="}));
    registro().clear();
    // The vuoto field is Null in the row, so the class is not started and no message appears.
    clic(QStringLiteral("Link:3"));
    EXPECT_FALSE(registro().contains(QStringLiteral("Prova.Configura.Start=")))
        << registro().join(u'|').toStdString();
    EXPECT_EQ(boxes.texts(), QStringList());
}

// The filter goes between the stored statement and its Ordine. For PerCognome, "where id>0" gains
// " and cognome='O''Neil'" and then " order by id". PerNumero, with tipocampo n, gets id=12
// without quotes.
TEST_F(LinkRapidiTest, AQuickQueryFiltersByTheRecordAndStartsTheFollowUpOnlyOnAnAnswer) {
    link(QStringLiteral("1, 'ARCHIVI', 1, 'Testo', Null, 1, 'cognome', Null, 'PerCognome'"));
    link(QStringLiteral("2, 'ARCHIVI', 2, 'Numero', Null, 2, 'numero', Null, 'PerNumero'"));
    link(QStringLiteral("3, 'ARCHIVI', 3, 'Tutte', Null, 1, 'cognome', Null, 'Tutte'"));
    link(QStringLiteral("4, 'ARCHIVI', 4, 'Manca', Null, 1, 'cognome', Null, 'XYZ'"));
    query(QStringLiteral("'PerCognome', 'select * from Clienti where id>0', 'cognome', Null, 'order by id', "
                         "'SEGUITO', 'idcliente'"));
    query(QStringLiteral("'PerNumero', 'select * from Clienti where id>0', 'id', 'n', '', '', Null"));
    // Without a CampoRicerca the statement runs as stored: neither a filter nor the Ordine is
    // added.
    query(QStringLiteral("'Tutte', 'select * from Clienti', Null, Null, 'order by nulla', 'SEGUITO', Null"));

    // Set before the click, because the component is created, run and read within it.
    RicercaProva::prossimaRisposta() = QStringLiteral("1");
    clic(QStringLiteral("Link:1"));
    const QString percorso = app().Percorso();
    // The whole list is compared, so the order counts as well: the search is set up completely
    // before it runs, and the extension starts after it. Both codes of the follow-up are SEGUITO
    // from the query's Modulo, not the link's STA and ESP, and its CampoRicerca is the query's
    // Parametri.
    EXPECT_EQ(
        registro(),
        (QStringList{"Ricerca.User=" + app().User(),
                     "Ricerca.Modulo=Clienti",
                     "Ricerca.Caption=Esteso",
                     "Ricerca.Recordset=select * from Clienti where id>0 and cognome='O''Neil' order by id",
                     "Ricerca.RecordsetOperatori=SELECT * FROM operatori",
                     "Ricerca.RecordsetViste=SELECT * FROM viste",
                     "Ricerca.CampoRicerca=id",
                     "Ricerca.PercorsoPers=" + percorso + "pers\\",
                     "Ricerca.Percorso=" + percorso,
                     "Ricerca.StatusBar=1",
                     "Ricerca.Toolbar=1",
                     "Ricerca.FilterBar=1",
                     "Ricerca.WindowsState=1",
                     "Ricerca.Ricerca",
                     "Prova.Configura.CodiceStampa=SEGUITO",
                     "Prova.Configura.CodiceEsportazione=SEGUITO",
                     "Prova.Configura.Parametri=",
                     "Prova.Configura.Applicazione=app",
                     "Prova.Configura.CampoRicerca=idcliente",
                     "Prova.Configura.Risposta=1",
                     "Prova.Configura.Start="}));
    // The same search closed without an answer starts nothing after one that answered.
    registro().clear();
    // No answer is scripted this time, so the search must be the last thing recorded.
    clic(QStringLiteral("Link:1"));
    EXPECT_EQ(registro().last(), QStringLiteral("Ricerca.Ricerca"));

    registro().clear();
    clic(QStringLiteral("Link:2"));
    EXPECT_TRUE(
        registro().contains(QStringLiteral("Ricerca.Recordset=select * from Clienti where id>0 and id=12")))
        << registro().join(u'|').toStdString();
    registro().clear();
    // An answer is scripted so that the missing Parametri is the only reason left for not
    // starting.
    RicercaProva::prossimaRisposta() = QStringLiteral("1");
    clic(QStringLiteral("Link:3"));
    EXPECT_TRUE(registro().contains(QStringLiteral("Ricerca.Recordset=select * from Clienti")))
        << registro().join(u'|').toStdString();
    EXPECT_FALSE(registro().contains(QStringLiteral("Prova.Configura.Start="))) << "no Parametri, no start";
    EXPECT_EQ(boxes.texts(), QStringList());

    clic(QStringLiteral("Link:4"));
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Query non trovata :->XYZ")});
}

// Both failures are reported in one message box that names the routine, the link's key and the
// error number: 13 is a type mismatch, 3265 an item not found in the collection.
TEST_F(LinkRapidiTest, ANumberThatIsNotOneAndAFieldTheFormLacksEndInTheRoutinesMessage) {
    // This text starts with a number but is not one. Placed unquoted in the filter it would read
    // "id=12 or 1=1" and match every row, so the link must stop before the search.
    ASSERT_TRUE(app().Execute(QStringLiteral("update Clienti set numero='12 or 1=1'")));
    link(QStringLiteral("2, 'ARCHIVI', 2, 'Numero', Null, 2, 'numero', Null, 'PerNumero'"));
    link(QStringLiteral("5, 'ARCHIVI', 5, 'Campo errato', Null, 0, 'nessuno', 'x', Null"));
    query(QStringLiteral("'PerNumero', 'select * from Clienti where id>0', 'id', 'N', '', '', Null"));
    clic(QStringLiteral("Link:2"));
    EXPECT_FALSE(registro().contains(QStringLiteral("Ricerca.Ricerca"))) << "nothing runs";
    ASSERT_EQ(boxes.texts().size(), 1);
    // Only the beginning is compared; the description after the number is left open.
    EXPECT_TRUE(boxes.box(0).text.startsWith(
        QStringLiteral("Si è verificato un errore nella funzione CaricaEstensioniLink "
                       "Ricerca->parametri:Link:2:1\r\r13 - ")))
        << boxes.box(0).text.toStdString();
    EXPECT_EQ(boxes.box(0).title, QStringLiteral("Tivorex"));
    EXPECT_EQ(boxes.box(0).icon, ui::Critical);
    // Emptied so that the next count of one refers to link 5 alone.
    boxes.clear();
    clic(QStringLiteral("Link:5"));
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.box(0).text.startsWith(QStringLiteral(
        "Si è verificato un errore nella funzione CaricaEstensioniLink ->parametri:Link:5:1\r\r3265 - ")))
        << boxes.box(0).text.toStdString();
}

} // namespace
} // namespace tiv::toolkit::recordform::test

#include "linkrapidi_test.moc"
