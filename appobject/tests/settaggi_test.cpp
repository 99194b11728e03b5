// The operator's settings, the side bar's look that follows from them, and the operator's rights.

#include "appobject/tests/appfixture.h"

#include "platform/com/dispatch.h"
#include "platform/sys/error.h"
#include "platform/ui/color.h"
#include "platform/ui/sidebar.h"

#include <QImage>
#include <functional>

namespace tiv::app::test {
namespace {

// Checks what the application object makes of the data kept for an operator: the saved settings,
// the side bar look built from those of section Menu, and the rights held in columns of Operatori.
// Settings are loaded when connecting, so tests that plant rows in the file call connect() before
// reading them. Rights are read from the company database at each call and follow a change at
// once. Saves and deletions are checked through the object and in the file. Errors take two
// routes, which the tests keep apart: some members let them reach the caller, others show a box
// and carry on.
const QString Preferenze = QStringLiteral("parametri/Preferenze.mdb");
const QString Company = QStringLiteral("database/base.mdb");

// login() leaves Administrator as the current operator, so rows stored under that code are the
// ones read() finds until a test calls setUser.
class Settaggi : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        login();
    }
    QVariant read(const char* sezione, const char* chiave, const QVariant& def) {
        return app().LeggiSettaggio(QString::fromUtf8(sezione), QString::fromUtf8(chiave), def);
    }
    // Plants a row straight into the file, as another program would; it shows in read() only after
    // connect(). A null valore is stored as SQL NULL and "" as an empty text. The arguments go
    // into the statement unescaped, so they must hold no apostrophe. Nothing stops the same key
    // being stored twice, which one test relies on.
    void store(const char* user, const char* sezione, const char* chiave, const char* valore) {
        sql(inst(), Preferenze,
            QStringLiteral("insert into parametri (codiceutente, Sezione, parametro, valore) values ('%1', "
                           "'%2', '%3', %4)")
                .arg(QString::fromUtf8(user), QString::fromUtf8(sezione), QString::fromUtf8(chiave),
                     valore ? u'\'' + QString::fromUtf8(valore) + u'\'' : QStringLiteral("NULL")));
    }
    // Counts the rows in the file itself, which tells an updated row from a second one added
    // beside it; reading through the object could not show the difference.
    int rows(const char* user, const char* sezione, const char* chiave) {
        return sqlValue(
                   inst(), Preferenze,
                   QStringLiteral(
                       "select count(*) from parametri where codiceutente='%1' and Sezione='%2' and "
                       "parametro='%3'")
                       .arg(QString::fromUtf8(user), QString::fromUtf8(sezione), QString::fromUtf8(chiave)))
            .toInt();
    }
};

TEST_F(Settaggi, AKeyNeverSavedGivesTheDefaultWithItsType) {
    const QVariant one = read("Conteggio", "Salvataggio", QVariant::fromValue<short>(1));
    // The type is checked on its own because QVariant compares numbers by value, so a default
    // turned into an int would still equal 1.
    EXPECT_EQ(one.typeId(), QMetaType::Short);
    EXPECT_EQ(one.toInt(), 1);
    EXPECT_EQ(read("StileMenu", "Salvataggio", QStringLiteral("Dinamico")),
              QVariant(QStringLiteral("Dinamico")));
}

TEST_F(Settaggi, SavingTwiceKeepsOneRowWithTheLatestValueAsText) {
    app().SalvaSettaggio(QStringLiteral("VER"), QStringLiteral("Salvataggio"), 1);
    app().SalvaSettaggio(QStringLiteral("VER"), QStringLiteral("Salvataggio"), 0);
    // Saved as the number 0, the value comes back as the text "0", unlike a default, which keeps
    // the type the caller gave it.
    EXPECT_EQ(read("VER", "Salvataggio", 1), QVariant(QStringLiteral("0")));
    EXPECT_EQ(rows("Administrator", "VER", "Salvataggio"), 1);
    EXPECT_EQ(
        sqlValue(inst(), Preferenze, QStringLiteral("select valore from parametri where Sezione='VER'")),
        QVariant(QStringLiteral("0")));
}

TEST_F(Settaggi, EachOperatorHasHisOwnSettings) {
    // The apostrophes in the operator and in the section would end a quoted value early if they
    // went into a query or filter as they are. Both operators save before either is read, so a
    // save that ignored the operator would overwrite the first value and fail the second loop.
    for (const char* user : {"A", "D'Amico"}) {
        app().setUser(QString::fromUtf8(user));
        app().SalvaSettaggio(QStringLiteral("L'Aquila"), QStringLiteral("Salvataggio"),
                             QString::fromUtf8(user));
    }
    for (const char* user : {"A", "D'Amico"}) {
        app().setUser(QString::fromUtf8(user));
        EXPECT_EQ(read("L'Aquila", "Salvataggio", QString()), QVariant(QString::fromUtf8(user)));
    }
    app().setUser(QStringLiteral("B"));
    EXPECT_EQ(read("L'Aquila", "Salvataggio", QStringLiteral("nulla")), QVariant(QStringLiteral("nulla")));
}

TEST_F(Settaggi, StoredRowsAsLoadedByConnetti) {
    store("Administrator", "Menu", "Colore", nullptr);
    // Two rows with the same key, in a known order, to pin down which one the members work on.
    store("Administrator", "Hopper", "Automatico", "primo");
    store("Administrator", "Hopper", "Automatico", "secondo");
    connect();
    // A stored Null is no default.
    const QVariant null = read("Menu", "Colore", 7);
    // The row exists, so its Null is given back and the default 7 is not used.
    EXPECT_TRUE(null.isNull());
    EXPECT_EQ(read("Hopper", "Automatico", 1), QVariant(QStringLiteral("primo")));
    app().SalvaSettaggio(QStringLiteral("Hopper"), QStringLiteral("Automatico"), QStringLiteral("terzo"));
    EXPECT_EQ(read("Hopper", "Automatico", 1), QVariant(QStringLiteral("terzo")));
    // Reading, saving and deleting all take the first matching row. The save turned "primo" into
    // "terzo", and the deletion removes that row alone, so "secondo" comes to light.
    app().EliminaSettaggio(QStringLiteral("Hopper"), QStringLiteral("Automatico"));
    EXPECT_EQ(read("Hopper", "Automatico", 1), QVariant(QStringLiteral("secondo")));
    EXPECT_EQ(rows("Administrator", "Hopper", "Automatico"), 1);
    // Deleting a key that was never stored must pass without an error or a box.
    app().EliminaSettaggio(QStringLiteral("Hopper"), QStringLiteral("Mai"));
    EXPECT_EQ(boxes.texts(), QStringList());
}

TEST_F(Settaggi, WithoutTheSettingsRecordsetTheErrorReachesTheCaller) {
    // With its table renamed, the settings recordset cannot be opened at the next connect(). Boxes
    // shown while connecting are cleared, so the last check covers only the settings calls.
    sql(inst(), Preferenze, QStringLiteral("alter table parametri rename to altri"));
    connect();
    boxes.clear();
    try {
        com::call(object.get(), QStringLiteral("leggisettaggio"),
                  {QStringLiteral("Menu"), QStringLiteral("stile"), 0});
        ADD_FAILURE() << "the settings error must reach the caller";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), err::ObjectNotSet);
    }
    EXPECT_THROW(app().SalvaSettaggio(QStringLiteral("Menu"), QStringLiteral("stile"), 1), Error);
    EXPECT_EQ(boxes.texts(), QStringList());
}

// A save that the database refuses reaches the caller and leaves nothing behind in the settings: the next
// calls, of any key, work as if it had not been tried.
TEST_F(Settaggi, AFailedSaveLeavesNothingPending) {
    // One way for the database to refuse a save, with what must be seen afterwards both by this
    // process and in the file.
    struct Case {
        const char* name;
        QString sezione;
        QVariant before; // what this process reads for the key after the failure
        QString refuse;  // the other program's change, after Connetti
        int error;
        const char* kept; // the stored value of the row loaded by Connetti
    };
    // The first case changes a row already loaded: the save finds "altro" where it expected "1",
    // so it fails, the object still reads "1" and the file keeps "altro". The second saves a key
    // with no row: the trigger aborts the insert, the read falls back to its default 7 and the
    // loaded Conteggio row stays "1".
    const QList<Case> cases{
        {"row changed by another program", QStringLiteral("Conteggio"), QStringLiteral("1"),
         QStringLiteral("update parametri set valore='altro' where Sezione='Conteggio'"), err::RowChanged,
         "altro"},
        {"new row refused", QStringLiteral("Refill"), 7,
         QStringLiteral("create trigger rifiuta before insert on parametri when new.Sezione='Refill' begin "
                        "select raise(abort, 'rifiutato'); end"),
         err::Database, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sql(inst(), Preferenze, QStringLiteral("delete from parametri"));
        sql(inst(), Preferenze, QStringLiteral("drop trigger if exists rifiuta"));
        store("Administrator", "Conteggio", "Salvataggio", "1");
        connect();
        // The change must come after connect(). Made earlier, "altro" would simply be loaded as
        // the current value, and the save would have no conflict to detect.
        sql(inst(), Preferenze, c.refuse);
        boxes.clear();
        try {
            app().SalvaSettaggio(c.sezione, QStringLiteral("Salvataggio"), 0);
            ADD_FAILURE() << "the save must fail";
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), c.error);
        }
        // The default passed here is 7, which is why the refused new row expects 7 and the changed
        // row expects its loaded text.
        EXPECT_EQ(app().LeggiSettaggio(c.sezione, QStringLiteral("Salvataggio"), 7), c.before);
        // Another key: read, saved, read back, deleted.
        EXPECT_EQ(read("Hopper", "Automatico", 1), QVariant(1));
        // A row still pending from the failed save would be likely to surface here, at the next
        // write of the same recordset, though the key is another.
        app().SalvaSettaggio(QStringLiteral("Hopper"), QStringLiteral("Automatico"), 0);
        EXPECT_EQ(read("Hopper", "Automatico", 1), QVariant(QStringLiteral("0")));
        EXPECT_EQ(rows("Administrator", "Hopper", "Automatico"), 1);
        app().EliminaSettaggio(QStringLiteral("Hopper"), QStringLiteral("Automatico"));
        EXPECT_EQ(rows("Administrator", "Hopper", "Automatico"), 0);
        EXPECT_EQ(rows("Administrator", "Refill", "Salvataggio"), 0);
        EXPECT_EQ(sqlValue(inst(), Preferenze,
                           QStringLiteral("select valore from parametri where Sezione='Conteggio'")),
                  QVariant(QString::fromLatin1(c.kept)));
        EXPECT_EQ(boxes.texts(), QStringList());
    }
}

// ---- SetupMenu ----

struct Look {
    // The initial values are the look of a bar whose operator has no settings; a case names only
    // what differs from them.
    int margin = 12, postSpacing = 0, expandoIcon = 2, taskIcon = 0, style = 0;
    qint64 color1 = ui::ButtonFaceColor, color2 = ui::ButtonFaceColor;
    bool picture = false;
    int alpha = 255;
};

TEST_F(Settaggi, SetupMenuGivesTheBarTheOperatorsLook) {
    // The picture lies in the pers folder, while the setting holds just its file name.
    QImage(4, 4, QImage::Format_RGB32).save(path(QStringLiteral("pers/sfondo.png")));
    // The three colour parts are packed from the low byte up: 9 + 8192 + 4194304 = 4202505.
    const qint64 navy = 9 + 32 * 256 + 64 * 65536;
    struct Case {
        const char* name;
        QList<std::pair<const char*, const char*>> settings;
        Look look;
        QString message; // "" for none
    };
    const QString error =
        QStringLiteral("Si è verificato un errore durante il caricamento delle personalizzazioni.\r");
    // The failing rows also show the order of work. With a missing picture, margin, style and
    // transparency are still applied. With a style that is no number, the margin is already 6 but
    // the style stays at the bar's own 1.
    const QList<Case> cases{
        {"defaults", {}, Look{}, {}},
        {"numbers",
         {{"Margini", "4"}, {"Spaziatura", "3"}, {"Icone", "1"}, {"Miniatura", "1"}, {"stile", "2"}},
         Look{4, 3, 1, 1, 2},
         {}},
        {"colour", {{"Colore", "255"}}, Look{.color1 = navy, .color2 = 255}, {}},
        {"no colour", {{"Colore", "-5"}}, Look{}, {}},
        {"unknown style", {{"stile", "3"}}, Look{.style = 1}, {}},
        {"picture",
         {{"SfondoImmagine", "sfondo.png"}, {"Trasparente", "1"}},
         Look{.picture = true, .alpha = 30},
         {}},
        {"missing picture",
         {{"Margini", "5"}, {"SfondoImmagine", "manca.png"}, {"Trasparente", "1"}},
         Look{.margin = 5, .style = 0, .alpha = 30},
         error + QStringLiteral("53 - Impossibile trovare il file")},
        {"style no number",
         {{"Margini", "6"}, {"stile", ""}},
         Look{.margin = 6, .style = 1},
         error + QStringLiteral("13 - ") + Error::standardDescription(err::TypeMismatch)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sql(inst(), Preferenze, QStringLiteral("delete from parametri"));
        for (const auto& [key, value] : c.settings)
            store("Administrator", "Menu", key, value);
        connect();
        boxes.clear();
        ui::SideBar bar;
        // The bar starts with a style other than the default 0, so a 0 afterwards proves that
        // SetupMenu set it.
        bar.setStyle(1);
        com::call(object.get(), QStringLiteral("SetupMenu"), {QVariant::fromValue<QObject*>(&bar)});
        EXPECT_EQ(bar.margin(), c.look.margin);
        EXPECT_EQ(bar.postSpacing(), c.look.postSpacing);
        EXPECT_EQ(bar.expandoIconSize(), c.look.expandoIcon);
        EXPECT_EQ(bar.taskItemIconSize(), c.look.taskIcon);
        EXPECT_EQ(bar.style(), c.look.style);
        // The colours as the bar keeps them when given those values.
        ui::SideBar given;
        given.setBackColor1(c.look.color1);
        given.setBackColor2(c.look.color2);
        // Skips the colour and picture checks only for "style no number", the one row with a
        // message and an alpha of 255. The missing picture also has a message, but its alpha of 30
        // keeps it in.
        if (c.message.isEmpty() || c.look.alpha != 255) {
            EXPECT_EQ(bar.backColor1(), given.backColor1());
            EXPECT_EQ(bar.backColor2(), given.backColor2());
            EXPECT_FALSE(bar.backgroundPictureStretch());
            EXPECT_EQ(bar.backgroundPictureAlpha(), c.look.alpha);
        }
        EXPECT_EQ(bar.hasBackgroundPicture(), c.look.picture);
        if (c.message.isEmpty()) {
            EXPECT_EQ(boxes.texts(), QStringList());
        } else {
            ASSERT_EQ(boxes.texts(), QStringList{c.message});
            EXPECT_EQ(boxes.box(0).icon, ui::Critical);
            EXPECT_EQ(boxes.box(0).title, QStringLiteral("Errore"));
        }
    }
}

// ---- rights ----

using Right = std::function<bool(ApplicazioneInterface&)>;
// Ties a property to its column. The names need not match: UserBackup reads FlagBackUp and
// UserAdmin reads Amministratore.
struct RightCase {
    const char* property;
    const char* column;
    Right read;
    bool traps; // shows its own message and answers false on an error
};

// Built once at the first call and shared by the tests, which walk the whole list, so a right
// added here is covered by each of them.
const QList<RightCase>& rights() {
    using A = ApplicazioneInterface;
    static const QList<RightCase> list{
        {"UserRicerchePers", "RicerchePers", [](A& a) { return a.UserRicerchePers(); }, false},
        {"UserInterfacciaPers", "InterfacciaPers", [](A& a) { return a.UserInterfacciaPers(); }, false},
        {"UserModifica", "Modifica", [](A& a) { return a.UserModifica(); }, false},
        {"UserInserimento", "Inserimento", [](A& a) { return a.UserInserimento(); }, false},
        {"UserStampa", "Stampa", [](A& a) { return a.UserStampa(); }, false},
        {"UserIncassi", "incassi", [](A& a) { return a.UserIncassi(); }, true},
        {"UserAllarmi", "allarmi", [](A& a) { return a.UserAllarmi(); }, true},
        {"UserBackup", "FlagBackUp", [](A& a) { return a.UserBackup(); }, true},
        {"UserAdmin", "Amministratore", [](A& a) { return a.UserAdmin(); }, true},
        {"UserRicerca", "Ricerca", [](A& a) { return a.UserRicerca(); }, true},
        {"UserEsportazione", "Esportazione", [](A& a) { return a.UserEsportazione(); }, true},
        {"UserCancellazione", "Cancellazione", [](A& a) { return a.UserCancellazione(); }, true},
    };
    return list;
}

// The box names the property, not the column, and gives no error number, unlike the boxes of the
// recordset members.
QString rightMessage(const char* property) {
    return QStringLiteral("Errore nella funzione TivoraApplicazione.") + QString::fromLatin1(property) +
           QStringLiteral(". Probabile struttura non aggiornata!");
}

using Diritti = Settaggi;

TEST_F(Diritti, EachRightReadsItsColumnAfresh) {
    for (const RightCase& r : rights()) {
        SCOPED_TRACE(r.property);
        // Both -1 and 1 grant the right, so a test for one particular value of true would not do.
        for (const auto& [stored, granted] : {std::pair{"-1", true}, {"1", true}, {"0", false}}) {
            sql(inst(), Company,
                QStringLiteral("update Operatori set %1=%2 where CodiceUtente='Administrator'")
                    .arg(QString::fromLatin1(r.column), QString::fromLatin1(stored)));
            // The column was changed in the file with no new login or connection, so a value
            // remembered from the previous pass would fail here.
            EXPECT_EQ(r.read(app()), granted) << stored;
            EXPECT_EQ(com::getProperty(object.get(), QString::fromLatin1(r.property).toLower()).toBool(),
                      granted);
        }
    }
    EXPECT_EQ(boxes.texts(), QStringList());
}

TEST_F(Diritti, AnOperatorWithoutARowHasNoRight) {
    // The doubled apostrophe is SQL quoting for D'Amico. Finding this operator's right shows that
    // the name is also quoted properly when the row is looked up.
    sql(inst(), Company,
        QStringLiteral("insert into Operatori (CodiceUtente, Modifica, Stampa) values ('D''Amico', -1, -1)"));
    app().setUser(QStringLiteral("D'Amico"));
    EXPECT_TRUE(app().UserModifica());
    for (const char* user : {"", "nessuno"}) {
        app().setUser(QString::fromUtf8(user));
        // A missing row is an ordinary refusal for both kinds of right: false, with neither an
        // exception nor a box.
        for (const RightCase& r : rights())
            EXPECT_FALSE(r.read(app())) << r.property << " " << user;
    }
    EXPECT_EQ(boxes.texts(), QStringList());
}

TEST_F(Diritti, AMissingColumnIsAMessageOrAnErrorOfTheCaller) {
    const TitoloDellaShell shell; // the boxes carry the library's name all the same
    for (const RightCase& r : rights()) {
        SCOPED_TRACE(r.property);
        // The previous pass dropped a column, so each right needs a new installation and login in
        // which only its own column is missing.
        freshInstallation();
        boxes.clear();
        login();
        sql(inst(), Company,
            QStringLiteral("alter table Operatori drop column ") + QString::fromLatin1(r.column));
        boxes.clear();
        if (r.traps) {
            EXPECT_FALSE(r.read(app()));
            EXPECT_EQ(boxes.texts(), QStringList{rightMessage(r.property)});
            EXPECT_EQ(boxes.box(0).icon, ui::Critical);
            EXPECT_EQ(boxes.box(0).title, QStringLiteral("TivoraApplicazione"));
        } else {
            // A try block rather than EXPECT_THROW, because the error number has to be checked
            // after it has passed through the late-bound call.
            try {
                com::getProperty(object.get(), QString::fromLatin1(r.property));
                ADD_FAILURE() << "the error must reach the caller";
            } catch (const Error& e) {
                EXPECT_EQ(e.number(), err::ItemNotFound);
            }
            EXPECT_EQ(boxes.texts(), QStringList());
        }
    }
}

TEST_F(Diritti, WithoutACompanyTheTrappingRightsShowTwoMessages) {
    sql(inst(), QStringLiteral("parametri/Tivorex.mdb"),
        QStringLiteral("update Aziende set Database='manca.mdb' where codiceazienda='base'"));
    // Opening fails because manca.mdb does not exist, and the company opened at login is no longer
    // available to the rights below.
    ASSERT_FALSE(app().ApriDitta(QStringLiteral("base")));
    EXPECT_FALSE(app().UserIncassi());
    const QStringList texts = boxes.texts();
    // The first box comes from OpenRecordSet, which finds no open connection and gives back an
    // unusable recordset. Reading the column from that fails in turn, and the right traps the
    // error with its own box. The boxes were not cleared after ApriDitta, so the count also shows
    // that the failed opening added none.
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts[0].startsWith(
        QStringLiteral("Errore nella funzione TivoraApplicazione.OpenRecordset \r3709 - ")));
    EXPECT_EQ(texts[1], rightMessage("UserIncassi"));
    // A right that does not trap meets the same failure, but passes it on to the caller.
    EXPECT_THROW(app().UserModifica(), Error);
}

} // namespace
} // namespace tiv::app::test
