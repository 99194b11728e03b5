// The tables of the installation's databases. Everything that creates or compares a structure (the model
// database, the demo installation, the test fixtures, the structure updater) reads it from here.
#include "schema/schema.h"

namespace tiv::schema {

namespace {

using K = ColumnKind;
using D = DatabaseKind;

// Text sizes used throughout: codes, names, longer descriptions, connection texts.
constexpr int Code = 50;
constexpr int Name = 100;
constexpr int Long = 255;
constexpr int Account = 20; // "01.01.14"

Column counter(const char* name) {
    return {QString::fromLatin1(name), K::Counter, 0, false, {}};
}
Column text(const char* name, int size) {
    return {QString::fromLatin1(name), K::Text, size, true, {}};
}
Column memo(const char* name) {
    return {QString::fromLatin1(name), K::Memo, 0, true, {}};
}
Column integer(const char* name, const char* def = nullptr) {
    return {QString::fromLatin1(name), K::Integer, 0, true, def ? QString::fromLatin1(def) : QString()};
}
// An integer that is never Null: a state or a link that the writers leave at its default.
Column state(const char* name, const char* def = "0") {
    return {QString::fromLatin1(name), K::Integer, 0, false, QString::fromLatin1(def)};
}
Column longInt(const char* name, const char* def = nullptr) {
    return {QString::fromLatin1(name), K::Long, 0, true, def ? QString::fromLatin1(def) : QString()};
}
Column yesNo(const char* name) {
    return {QString::fromLatin1(name), K::YesNo, 0, false, QStringLiteral("0")};
}
Column currency(const char* name) {
    return {QString::fromLatin1(name), K::Currency, 0, true, {}};
}
// An amount that new rows start at zero.
Column amount(const char* name) {
    return {QString::fromLatin1(name), K::Currency, 0, true, QStringLiteral("0")};
}
Column dbl(const char* name) {
    return {QString::fromLatin1(name), K::Double, 0, true, {}};
}
Column date(const char* name) {
    return {QString::fromLatin1(name), K::Date, 0, true, {}};
}

Index index(const char* name, QStringList columns, bool unique = false) {
    return {QString::fromLatin1(name), std::move(columns), unique};
}

void addCurrencies(QList<Column>& columns, std::initializer_list<const char*> names) {
    for (const char* n : names)
        columns << currency(n);
}

// Launchable entries: the menu's and the personalisation's `estensioni`, the favourites.
QList<Column> launcherColumns() {
    return {counter("id"),           text("codice", Code),       integer("esecuzione", "0"),
            text("programma", Long), text("codicestampe", Name), text("codiceesportazioni", Name),
            text("Parametri", Long)};
}

// ---- menu database ----

// The report catalogue: the menu's standard reports and the personalisation's own.
QList<Column> catalogueColumns() {
    return {counter("id"),
            text("codiceStampa", Name),
            text("Descrizione", Name),
            text("NomeReport", Long),
            text("nomeTemporaneo", Long),
            integer("Ordine", "0")};
}

QList<Table> menuTables() {
    QList<Table> t;
    t << Table{"connessioni",
               D::Menu,
               {counter("id"), text("codice", Code), text("connessione", Long), yesNo("aggiungipath"),
                text("Database", Long), text("connessione2", Long)},
               {index("codice", {"codice"})}};
    t << Table{"versionidll",
               D::Menu,
               {counter("id"), text("nomedll", Name), text("classe", Name), text("Versione", Code)},
               {}};
    t << Table{"estensioni", D::Menu, launcherColumns(), {index("codice", {"codice"})}};
    t << Table{"stampe", D::Menu, catalogueColumns(), {index("codice", {"codiceStampa", "Ordine"})}};
    // The quick links of the record forms' side bars, by the library's export code, and the saved queries
    // a quick link opens in the search window.
    t << Table{"linkrapidi",
               D::Menu,
               {counter("id"), text("modulo", Name), integer("ordine", "0"), text("Descrizione", Name),
                text("icona", Code), text("Descrizioneestesa", Long), text("visibilita", Code),
                integer("Tipo", "0"), text("dll", Name), text("codicestampe", Name),
                text("CodiceEsportazione", Name), text("Parametri", Long), text("campo", Name),
                text("CampoRicerca", Name), text("nomequery", Name)},
               {index("modulo", {"modulo", "ordine"})}};
    t << Table{"queryrapide",
               D::Menu,
               {counter("id"), text("nomequery", Name), memo("testoquery"), text("CampoRicerca", Name),
                text("tipocampo", Code), text("Ordine", Long), text("NomeVista", Name), text("campo", Name),
                text("Modulo", Name), text("Parametri", Name)},
               {index("nomequery", {"nomequery"})}};
    t << Table{"TipologiaIncasso",
               D::Menu,
               {counter("id"), integer("codice", "0"), text("Descrizione", Name)},
               {index("codice", {"codice"})}};
    t << Table{"ContatoriCausale", D::Menu, {counter("id"), text("Tipo", Code)}, {}};
    t << Table{"ContatoriLettura", D::Menu, {counter("id"), text("Tipo", Code)}, {}};
    t << Table{"impostazioni",
               D::Menu,
               {counter("id"), text("Sezione", Name), text("Chiave", Name), memo("Valore")},
               {index("chiave", {"Sezione", "Chiave"}, true)}};
    return t;
}

// ---- preferences database ----

QList<Table> preferencesTables() {
    QList<Table> t;
    t << Table{"parametri",
               D::Preferences,
               {counter("id"), text("codiceutente", Code), text("Sezione", Name), text("parametro", Name),
                text("valore", Long)},
               {index("utente", {"codiceutente", "Sezione", "parametro"})}};
    t << Table{"viste",
               D::Preferences,
               {counter("id"), text("codiceoperatore", Code), text("codicericerca", Name),
                text("NomeVista", Name), yesNo("preferito")},
               {index("ricerca", {"codiceoperatore", "codicericerca"})}};
    t << Table{"EstensioniPreferite", D::Preferences, launcherColumns(), {index("codice", {"codice"})}};
    return t;
}

// ---- main database ----

QList<Table> mainTables() {
    QList<Table> t;
    t << Table{"Aziende",
               D::Main,
               {counter("id"), text("codiceazienda", Code), text("RagioneSociale", Name),
                text("connessione", Long), yesNo("addpath"), text("Database", Long),
                text("connessione2", Long)},
               {index("codice", {"codiceazienda"}, true)}};
    t << Table{"operatori",
               D::Main,
               {counter("id"), text("Codiceutente", Code), text("CodiceAziendaPredefinita", Code)},
               {index("codice", {"Codiceutente"}, true)}};
    return t;
}

// ---- personalisation database ----

QList<Table> personalisationTables() {
    return {
        Table{"estensioni", D::Personalisation, launcherColumns(), {index("codice", {"codice"})}},
        Table{
            "stampe", D::Personalisation, catalogueColumns(), {index("codice", {"codiceStampa", "Ordine"})}}};
}

// ---- company database ----

Table operatori() {
    QList<Column> c{counter("Id"), text("CodiceUtente", Code), text("txtPassword", Long)};
    for (const char* right :
         {"RicerchePers", "InterfacciaPers", "Inserimento", "Modifica", "Stampa", "Cancellazione",
          "Esportazione", "Ricerca", "Amministratore", "incassi", "allarmi", "FlagBackUp"})
        c << yesNo(right);
    c << date("iddata") << text("idoperatore", Code) << text("CodiceDitta", Code);
    return {"Operatori", D::Company, c, {index("codice", {"CodiceUtente"}, true)}};
}

Table apparecchi() {
    QList<Column> c{counter("id"),
                    longInt("idscheda"),
                    longInt("Idapparecchio"),
                    text("NomeScheda", Name),
                    text("NomeMobile", Name),
                    text("CodiceInterno", Code),
                    text("CodiceABarre", Code),
                    text("CodiceAAMS", Code),
                    state("TipologiaIncasso"),
                    integer("OrdineIncasso", "0"),
                    text("Categoria", Name),
                    dbl("percEuro"),
                    dbl("percScatti"),
                    dbl("percRange"),
                    date("UltimoIncasso"),
                    currency("CnTotIn"),
                    currency("CnTotOut"),
                    dbl("MoltiplicatoreIN"),
                    dbl("MoltiplicatoreOUT")};
    addCurrencies(c, {"AttualeH1", "AttualeH2", "AttualeH3", "ChHopper1", "ChHopper2", "ChHopper3"});
    c << text("CodLocale", Code) << text("CodConcessionario", Code) << state("attiva", "1")
      << date("datasospeso") << date("iddata") << text("idOperatore", Code);
    c << text("NomeGioco", Name) << text("codiceAzienda", Code) << text("Contratto", Code);
    // The board as a warehouse article: the warehouse that holds it while it stands at no venue.
    c << text("CodMagazzino", Code) << yesNo("venduto");
    return {"Apparecchi",
            D::Company,
            c,
            {index("scheda", {"idscheda"}), index("aams", {"CodiceAAMS"}),
             index("incasso", {"attiva", "TipologiaIncasso", "OrdineIncasso"})}};
}

Table anagCategorieApparecchi() {
    return {"AnagCategorieApparecchi",
            D::Company,
            {counter("id"), text("Categoria", Name), text("CatMinisteriale", Name), integer("newslot"),
             text("Caratteristiche", Long), text("Attrezzatura", Long), text("Distributori", Long),
             text("PDA", Code), integer("idIcona"), integer("Ordine"), state("attiva", "1"),
             date("datasospeso"), date("iddata"), text("idoperatore", Code)},
            {index("categoria", {"Categoria"})}};
}

Table ludoraArea() {
    return {"LudoraArea",
            D::Company,
            {counter("id"), text("CodiceArea", Code), text("DescrizioneArea", 40), longInt("Colore"),
             date("iddata"), text("idOperatore", Code)},
            {}};
}

// The venues. Besides the hall's own columns, the registry columns that the hall prints copy into their
// report databases.
QList<Column> anagraficaLocaliColumns() {
    QList<Column> c{counter("id"),
                    text("codlocale", Code),
                    text("tipolocale", Code),
                    text("insegna", Name),
                    text("soprannome", Name),
                    text("indirizzo", Name),
                    text("numcivico", Account),
                    text("cap", Account),
                    text("citta", Name),
                    text("provincia", Account),
                    text("iva", Code),
                    text("codfisc", Code),
                    state("attiva", "1"),
                    date("iddata"),
                    text("idoperatore", Code),
                    yesNo("Sospeso"),
                    state("tipologiaIncasso"),
                    yesNo("IncassoTasse"),
                    yesNo("GestioneDenaro"),
                    text("codEsattore", Code),
                    text("Descr", Long),
                    text("tel", Code),
                    text("cell", Code)};
    c << text("CatLocale", Code) << text("TipoVia", Code) << text("Localita", Name) << text("fax", Code)
      << text("cell2", Code) << text("email", Name) << text("CodZona", Code) << yesNo("incassoGettoni");
    for (const char* code : {"codTitolare", "codGestore", "codReferente", "codAgente"})
        c << text(code, Code);
    c << date("dataAcquisizione") << date("DataSosp") << currency("Rimanenza") << text("CodiceAzienda", Code);
    c << text("esTipoDitta", Code) << text("esCodEsercente", Code) << text("Cittadinanza", Name)
      << text("esDitta", Name) << text("esPiva", Code) << text("esCodf", Code) << text("esSedeVia", Name)
      << text("esSedeNr", Account) << text("esSedeCap", Account) << text("esSedeComune", Name)
      << text("esSedeProvincia", Account) << text("esCod86", Code) << text("esCod88", Code)
      << text("esCodTulps", Code) << text("CodAttivita", Code) << text("CodMonopolio", Code)
      << text("CodCatastale", Code) << text("esEmail", Name) << dbl("esMq") << integer("esNumCamere");
    c << text("CodiceConto", Account) << date("DataSinc") << text("pwd", Name) << integer("StatoDIA")
      << integer("TipoGettoni") << text("CCIAA", Code) << integer("DurataContratto")
      << text("CodRappresentante", Code) << memo("NotaOp") << text("ZonaGestione", Code)
      << date("DataSospeso");
    return c;
}

Table anagraficaLocali() {
    return {"AnagraficaLocali", D::Company, anagraficaLocaliColumns(), {index("codice", {"codlocale"})}};
}

// One row per venue, joined on the venue code: a venue without one is not found by the terminal import.
Table anagraficaLocaliCaratteristiche() {
    return {"AnagraficaLocaliCaratteristiche",
            D::Company,
            {counter("id"), text("CodLocale", Code), yesNo("AttesaFatturaC7")},
            {index("locale", {"CodLocale"})}};
}

Table tabAssociazioneConti() {
    QList<Column> c{counter("id")};
    for (const char* role : {"Ammanchi",
                             "Apertura",
                             "ArrotondamentiAttivi",
                             "ArrotondamentiPassivi",
                             "Cassa",
                             "CassaAcconti",
                             "CassaAssegni",
                             "CassaBanconote",
                             "CassaDebitiCrediti",
                             "CassaHopper",
                             "CassaHopperCambiam",
                             "CassaMoneta",
                             "CassaRefill",
                             "CassaRemota",
                             "Chiusura",
                             "ClientiAbituali",
                             "ClientiContoFatture",
                             "Codice",
                             "ConcessionariAAMS",
                             "ConcessionariPREU",
                             "ConcessionariRETE",
                             "Costi",
                             "Eccedenza",
                             "ErarioAAMS",
                             "ErarioIVA",
                             "ErarioIVACredito",
                             "ErarioPreu",
                             "FornitoriAbituali",
                             "Furti"})
        c << text(role, Account);
    c << date("idData") << text("idOperatore", Code);
    for (const char* role : {"OmaggiRegali",
                             "PrestitiALocale",
                             "ProvvigioniClienti",
                             "ResiduiIncassi",
                             "Rete",
                             "txtDefault",
                             "UtiliAltriApparecchi",
                             "UtiliNewSlot",
                             "CassaLudora",
                             "CassaCaveau",
                             "banca",
                             "CassaGV",
                             "CassaVLT",
                             "ConcessionariVLT",
                             "LottomaticaGV",
                             "TagliandiGV",
                             "UtileVLT",
                             "CassaBar",
                             "CassaGeneriMonopolio",
                             "CassaTabacchi",
                             "CorrispettiviBar"})
        c << text(role, Account);
    return {"TabAssociazioneConti", D::Company, c, {}};
}

QList<Column> noteTesteColumns() {
    QList<Column> c{counter("id"),
                    text("CodCausale", Account),
                    date("DataRegistrazione"),
                    text("CodLocale", Code),
                    text("CodiceAzienda", Code),
                    text("Descrizione", Long),
                    memo("Annotazioni"),
                    state("Chiuso"),
                    longInt("Import", "0"),
                    longInt("idOnda", "0"),
                    integer("TipoRegistrazione", "0"),
                    integer("TipologiaIncasso", "0"),
                    integer("StileIncasso", "0")};
    addCurrencies(c, {"Acconto", "RefillNoleggiatore", "Hopper", "Pos", "cambiamonete", "TotIntrodotto",
                      "TotUscite", "Riscosso", "VariazioneHopper", "DaRiscuotereTeorica",
                      "AmmancoNoleggiatore", "Teorico", "TotDaDividere", "Variazioni"});
    c << text("CodEsattore", Code);
    addCurrencies(c, {"GestioneDenaro",    "IncassoGettoni", "IncassoTasse",  "UtileLocale",
                      "UtileNoleggiatore", "VersatoALocale", "FurtoLocale",   "FurtoNoleggiatore",
                      "AmmancoLocale",     "TotPreu",        "TotAAMS",       "TotRETE",
                      "TotTasse",          "VarDebito",      "VarPrestito",   "Rimanenza",
                      "Arrotondamenti",    "AnticipoLocale", "AttesaFatture", "RefillLocale",
                      "QuotaNolTeorica",   "DaRiscuotere"});
    c << text("NumeroTerminale", Code) << yesNo("Bloccato");
    c << text("CodAgente", Code) << dbl("PercAgente") << text("ContoPercAgente", Account)
      << text("CodSubAgente", Code) << dbl("PercSubAgente") << text("ContoPercSubAgente", Account)
      << yesNo("Fatturato") << longInt("idFattura") << yesNo("Quietanzato") << longInt("idQuietanza")
      << currency("denaroConteggiato");
    c << yesNo("sincronizzato") << longInt("idsinc", "0") << date("idData") << text("IdOperatore", Code);
    return c;
}

Table noteTeste() {
    return {"NoteTeste",
            D::Company,
            noteTesteColumns(),
            {// the advance and refill headers marked for recomputing
             index("ricalcolo", {"CodCausale", "Acconto", "AnticipoLocale"}),
             index("causale", {"CodCausale", "DataRegistrazione"}), index("stato", {"Chiuso", "Import"}),
             // the open headers of a code, by date: the day-header lookup, the closings, the detail lists
             index("aperte", {"Chiuso", "CodCausale", "DataRegistrazione"}), index("import", {"Import"}),
             index("onda", {"idOnda"}), index("sinc", {"sincronizzato"}),
             // the headers after a day, whatever their code: an account's balance up to that day
             index("data", {"DataRegistrazione"}),
             // the terminal import's own headers of a venue and day; the collections awaiting their totals
             index("localedata", {"CodLocale", "DataRegistrazione", "CodCausale"}),
             index("totali", {"TotIntrodotto", "TotUscite"})}};
}

Table noteRighe() {
    return {"NoteRighe",
            D::Company,
            {counter("id"), longInt("IdTesta"), integer("Riga", "0"), date("Data"), text("Descrizione", Long),
             amount("Dare"), amount("Avere"), text("CodConto", Account), text("CodLocale", Code),
             date("idData"), text("IdOperatore", Code)},
            // an account's balance is read from the index alone: its few lines among a hall's many
            {index("testa", {"IdTesta"}), index("conto", {"CodConto", "IdTesta", "Dare", "Avere"})}};
}

// The running totals of the journal's accounts: per account, the sums of `Dare` and `Avere` of all its lines.
// The company's triggers keep them in the same statement as every insert, change and delete of a line, so an
// account's balance at a day is its total less the few lines dated after the day.
Table saldiConti() {
    return {"SaldiConti",
            D::Company,
            {counter("id"), text("CodConto", Account), amount("Dare"), amount("Avere")},
            {index("conto", {"CodConto"}, true)}};
}

Table noteIncassi() {
    QList<Column> c{counter("id"),
                    longInt("IdTesta"),
                    text("CodArticolo", Code),
                    longInt("LinkApparecchio"),
                    longInt("LinkScheda"),
                    text("CodLocale", Code),
                    date("DataIncasso"),
                    integer("TipoIncasso", "0"),
                    text("Descrizione", Long),
                    text("CatApparecchio", Name),
                    integer("Riga", "0")};
    addCurrencies(c, {"Acconti", "RefillGestore", "RefillLocale", "LivelloH1"});
    c << integer("TipoH1", "0") << currency("LivelloH2") << integer("TipoH2", "0") << currency("LivelloH3")
      << integer("TipoH3", "0");
    addCurrencies(c, {"VariazioneHopper", "Cassetto", "MonetaAggiunta", "BanconoteAggiunte", "MonetaRitirata",
                      "BanconoteRitirate", "Ammanchi"});
    c << state("Chiuso") << longInt("IdChiusura", "0") << date("idData") << text("IdOperatore", Code);
    // Written by the terminal import.
    addCurrencies(c, {"ParzialeIn", "ParzialeOut", "ContatoreIN", "ContatoreOut"});
    // the network fee's kind as the concession names it ("Percentuale", "Fisso"); the tokens as counted
    c << dbl("PercPreu") << dbl("PercAAMS") << dbl("PercRete") << text("TipoRete", Code) << dbl("Gettoni")
      << currency("ValoreGettone");
    addCurrencies(c, {"Preu", "AAms", "Rete", "IncassoNs", "IncassoVs", "importo", "In"});
    // the profit basis: "Utile", "Introdotto Nolegg." or "Introdotto Locale"
    c << text("TipoCalcolo", Code) << dbl("PercLocale") << integer("NumGiorniIncasso")
      << currency("VecchioContatoreIN") << currency("VecchioContatoreOut") << date("DataVecchioContatore")
      << text("CodConcessionario", Code) << dbl("MoltiplicatoreIN") << dbl("MoltiplicatoreOUT")
      << text("Contratto", Code) << text("CodiceAzienda", Code) << currency("TotaleTasse")
      << currency("HopperOLD1") << currency("HopperOLD2") << currency("HopperOLD3");
    // Copied to the head office.
    c << currency("ContatoreMec1") << currency("ContatoreMec2") << yesNo("Forzato") << yesNo("Fatturato")
      << longInt("idFattura") << currency("Furti") << dbl("PercNoleggiatore") << longInt("Import", "0")
      << currency("ForfaitIN") << currency("ForfaitOut") << integer("GiorniForfait")
      << currency("VecchioForfaitIN") << currency("VecchioForfaitOUT") << date("UltimaLettura")
      << dbl("Perc2Gestore") << dbl("Perc3Gestore") << dbl("PercSubAgente") << currency("scassettaSubAgente")
      << currency("Scassetta3Gestore") << dbl("PercScassettoSub") << dbl("PercScassetto3Gest")
      << longInt("Progressivo");
    return {"NoteIncassi",
            D::Company,
            c,
            {index("testa", {"IdTesta", "LinkScheda"}), index("scheda", {"LinkScheda", "DataIncasso"}),
             index("data", {"DataIncasso"}), index("aperte", {"LinkScheda", "Chiuso"})}};
}

Table logOperazioni() {
    return {"LogOperazioni",
            D::Company,
            {counter("id"), date("idData"), text("IdOperatore", Code), date("orario"), currency("importo1"),
             text("Descrizione", Long), text("operazione", Name), text("notevarie", Long)},
            {}};
}

QList<Column> chiusureColumns() {
    QList<Column> c{counter("id"), date("Data"), text("OperatoreApertura", Code)};
    addCurrencies(c, {"AperturaMoneta", "AperturaFondoCassa", "FondoCassa", "AperturaCassaforte",
                      "AperturaVariazione", "AperturaGiustificato", "AperturaEccedenzaGiustificata"});
    c << text("AperturaNota", Long) << yesNo("PreChiusura") << date("DataChiusura")
      << text("OperatoreChiusura", Code);
    addCurrencies(c, {"ChiusuraMoneteContate", "ChiusuraDenaroContato", "valorePos", "ValoreRefill",
                      "ValoreVersamento", "ValoreCambiamonete", "ChiusuraVariazione", "ChiusuraGiustificato",
                      "ChiusuraEccedenzaGiustificata"});
    c << text("ChiusuraNotaGiustificativa", Long) << yesNo("Chiusura") << currency("ValoreAcconti")
      << date("idData") << text("idOperatore", Code) << currency("BanconoteGiorno") << currency("Incasso");
    return c;
}

Table chiusure() {
    return {"chiusure",
            D::Company,
            chiusureColumns(),
            {index("data", {"Data"}), index("stato", {"Chiusura", "Data"})}};
}

Table fondoCassa() {
    return {"FondoCassa",
            D::Company,
            {counter("id"), date("DataVariazione"), currency("FondoCassa"), text("Cassa", 40), date("iddata"),
             text("idoperatore", Code)},
            {index("data", {"DataVariazione"})}};
}

Table contatori() {
    QList<Column> c{
        counter("id"), text("CodCausale", Code), text("TipoContatore", Code), text("CodiceAAMS", Code),
        date("DataContatore"), date("oraLettura"), text("Lettura", 80), currency("CnTotIn"),
        currency("CnTotOut"), text("CodLocale", Code), longInt("LinkApparecchio"), longInt("LinkScheda"),
        text("Modello", Name), text("Denominazione", Name), text("CodConcessionario", Code),
        text("CodEsercente", Code), text("CodiceProvv", Code), text("NomeFile", Long), text("Stato", Code),
        text("RetNum", Code), text("TipoContratto", Code), text("CodPda", Code),
        date("DataLetturaTelematica"), currency("CNTotInTelematica"), currency("cnTotOutTelematica"),
        text("Tipologia", Code), text("CodiceModello", Code), date("DataAttivazione"),
        text("Nullaosta", Code), date("DataNullaosta"), date("UltimaMovimentazione"), date("InizioBlocco"),
        date("FineBlocco"), currency("CNTINMov"), currency("CNTOTMov"), text("VeseEsercizio", Code),
        text("PartitaIva", Code), text("TipoLocale", Code), text("Indirizzo", Name), text("Cap", Account),
        text("Comune", Name), text("Provincia", Account), text("Telefono", Code), integer("MancataLettura"),
        // rounded to two decimals: a fixed-point number holds it exactly
        currency("PercPagParziale"),
        // the quotient as computed, unrounded
        dbl("PercPagGlobale"), text("CodOperatore", Code), text("idOperatore", Code), date("iddata"),
        yesNo("sincronizzato"), longInt("idsinc")};
    // No key but the counter: one machine may have several readings on one date, of one kind or another.
    return {"Contatori",
            D::Company,
            c,
            {// the newest first, and the readings of a date per machine (the batch entry's join)
             index("data", {"DataContatore", "CodiceAAMS"}),
             // a code's readings within a date range
             index("aams", {"CodiceAAMS", "DataContatore"}),
             // the previous reading of a code: its highest id
             index("precedente", {"CodiceAAMS", "id"}),
             // the rows the head-office upload has not copied yet
             index("sinc", {"sincronizzato"})}};
}

// The template of the batch meter entry's work list: read in batch mode, its rows are never sent, so the
// table stays empty.
Table tempCaricoDati() {
    return {"TempCaricoDati",
            D::Company,
            {counter("Id"), text("Apparecchio", Name), text("CodiceInterno", Code), integer("Ordine"),
             text("CodiceAAMS", Code), longInt("LinkScheda"), longInt("LinkApparecchio"),
             currency("ContatoreIn"), currency("ContatoreOut")},
            {}};
}

// The change-machine movements: one row per money put into or taken out of a change machine. `IdTesta` is 0
// while the movement waits for a `CAM` header and that header's id afterwards; `IdChiusura` is the cash day
// whose pre-closing counted a movement still pending, 0 until then.
Table noteCambiamonete() {
    return {"NoteCambiamonete",
            D::Company,
            {counter("id"),
             date("DataOperazione"),
             date("iddata"),
             text("idoperatore", Code),
             longInt("LinkCambiamonete"),
             amount("CaricoMonete"),
             amount("ScaricoMonete"),
             amount("CaricoCarta"),
             amount("ScaricoCarta"),
             {QStringLiteral("IdTesta"), K::Long, 0, false, QStringLiteral("0")},
             {QStringLiteral("IdChiusura"), K::Long, 0, false, QStringLiteral("0")}},
            // a machine's balance is read from the index alone, however many movements it has
            {index("macchina", {"LinkCambiamonete", "DataOperazione", "CaricoMonete", "ScaricoMonete",
                                "CaricoCarta", "ScaricoCarta"}),
             index("testa", {"IdTesta", "IdChiusura"})}};
}

// The running totals of the change machines: per machine, the sums of its movements' four amounts, kept by
// the company's triggers as the account totals are.
Table saldiCambiamonete() {
    return {"SaldiCambiamonete",
            D::Company,
            {counter("id"), longInt("LinkCambiamonete"), amount("CaricoMonete"), amount("ScaricoMonete"),
             amount("CaricoCarta"), amount("ScaricoCarta")},
            {index("macchina", {"LinkCambiamonete"}, true)}};
}

// The statements kept by name for the maintenance window that runs them on the company database.
Table esecuzioneQuery() {
    return {"esecuzionequery",
            D::Company,
            {counter("id"), text("NomeQuery", Code), memo("TestoQuery"), date("iddata"),
             text("idOperatore", Code)},
            {}};
}

// The registration lock: its one row is updated first in every registration's transaction, so that the
// registrations of all workstations on one company run one after the other. `Registrazioni` counts them.
Table bloccoRegistrazioni() {
    return {"BloccoRegistrazioni",
            D::Company,
            {counter("id"), {QStringLiteral("Registrazioni"), K::Long, 0, false, QStringLiteral("0")}},
            {},
            {{{QStringLiteral("Registrazioni"), QStringLiteral("0")}}}};
}

// The structure updater's list of the company tables whose rows the model database holds for every company:
// `nomechiave` identifies a row, `tipo` says whether it is text ("T") or a number ("N"), `aggiorna` what
// becomes of a row the company already has ("S" overwritten, "A" its empty columns filled, else kept).
Table datiSistema() {
    return {"DatiSistema",
            D::Model,
            {counter("id"), text("nometabella", Name), text("nomechiave", Name), text("tipo", 1),
             text("aggiorna", 1)},
            {}};
}

// The head-office link settings of the hall: only the first row counts. The texts are as long as the
// settings window lets them be typed; the port stays a text, as the socket client reads it.
Table tabConfigurazioni() {
    return {"TabConfigurazioni",
            D::Company,
            {counter("id"), text("codicesala", 20), text("passwordsala", 40), text("indirizzoserver", 40),
             text("PORTAsERVER", 10), integer("modalita"), text("TipoDatabase", 10), text("Azienda", 40),
             text("UteServer", 40), text("PwdServer", 40), memo("stringaconnessione"), date("iddata"),
             text("idoperatore", Code)},
            {}};
}

// The master data the head office sends down (the registry kinds carry `attiva` and, but for the venues,
// `datasospeso`), and the concessionaires' portal accounts.
QList<Column> localiConcessionariColumns() {
    return {counter("id"),
            text("CodiceLocale", Code),
            text("CodiceConcessionario", Code),
            text("Tipo", Code),
            text("Valore", Name),
            text("Contratto", Name),
            state("attiva", "1"),
            date("datasospeso"),
            date("iddata"),
            text("idoperatore", Code)};
}

QList<Column> localiPercentualiColumns() {
    return {counter("id"),         text("CodiceLocale", Code), text("Categoria", Name), text("Tipo", Code),
            dbl("PercentualeLoc"), dbl("PercentualeNol"),      state("attiva", "1"),    date("datasospeso"),
            date("iddata"),        text("idoperatore", Code)};
}

QList<Column> aziendeConcessionariColumns(const char* id) {
    return {counter(id), text("CodiceConcessionario", Code), text("CodiceAzienda", Code),
            text("Utente", Long), text("Pswd", Long)};
}

// The operator's machine boards and the product structure, as the head office holds them; the company
// database has them too, for the portal readings registry.
Table magSchede() {
    return Table{"MagSchede",
                 D::Sede,
                 {counter("id"),
                  text("codlocale", Code),
                  text("NomeGioco", Name),
                  text("codiceabarre", Code),
                  text("CodiceInterno", Code),
                  text("CodiceAAMS", Code),
                  state("TipologiaIncasso"),
                  text("CodArticolo", Code),
                  currency("ChHopper1"),
                  currency("ChHopper2"),
                  currency("ChHopper3"),
                  dbl("percEuro"),
                  dbl("PercRange"),
                  dbl("PercScatti"),
                  text("CodConcessionario", Code),
                  currency("CnTotIN"),
                  currency("CnTotOut"),
                  date("UltimoIncasso"),
                  text("CodiceAzienda", Code),
                  yesNo("Obsoleto"),
                  yesNo("Venduto"),
                  yesNo("Dismesso")},
                 {index("locale", {"codlocale"})}};
}

// The bill of parts of a finished product: one row per part, a board (`TipoArticolo` 1, `linkScheda`) or a
// cabinet (2, `linkMobile`).
Table magProdottoDistinta() {
    return Table{"MagProdottoDistinta",
                 D::Sede,
                 {counter("id"), longInt("linkScheda"), longInt("IdProdottoFinito"), integer("TipoArticolo"),
                  longInt("linkMobile")},
                 {index("scheda", {"linkScheda"}), index("prodotto", {"IdProdottoFinito"})}};
}

// The article registry of the stock tables.
Table magAnagArticoli() {
    return Table{
        "MagAnagArticoli",
        D::Sede,
        {counter("id"), text("CodArticolo", Code), text("CatApparecchio", Name), integer("TipoArticolo")},
        {index("articolo", {"CodArticolo"})}};
}

// The company's copy of a head-office table; its yes/no flags allow Null.
Table inDitta(Table t) {
    t.database = D::Company;
    for (Column& c : t.columns)
        if (c.kind == K::YesNo)
            c.nullable = true;
    return t;
}

// The portal readings registry: one row per machine the portal windows may read, with its last reading.
Table anagraficaAAMS() {
    return Table{"AnagraficaAAMS",
                 D::Company,
                 {counter("id"), text("CodiceAAMS", Code), text("CodiceAzienda", Code),
                  text("CodiceConcessionario", Code), text("Bloccato", 1), currency("contin"),
                  currency("contout"), currency("ContInParz"), currency("ContOutParz"),
                  text("EsitoLettura", Code), date("dataultimalettura")},
                 {index("codice", {"CodiceAAMS", "CodiceConcessionario"}),
                  index("bloccato", {"Bloccato", "CodiceAAMS"})}};
}

// The venues' concession and percentage rows, indexed for the joins by venue.
Table localiConcessionari() {
    return {"LocaliConcessionari",
            D::Company,
            localiConcessionariColumns(),
            {index("concessionario", {"CodiceConcessionario"}),
             index("locale", {"CodiceLocale", "CodiceConcessionario"})}};
}

Table localiPercentuali() {
    return {"LocaliPercentuali",
            D::Company,
            localiPercentualiColumns(),
            {index("categoria", {"Categoria"}), index("locale", {"CodiceLocale", "Categoria"})}};
}

// The stock tables of the articles besides the boards: where each stands (a venue, or a warehouse while its
// venue column is Null) and whether it was sold. The cabinets carry the coin values of their hoppers.
Table magMobili() {
    return {"magMobili",
            D::Company,
            {counter("id"), text("CodLocale", Code), text("CodMagazzino", Code), yesNo("venduto"),
             integer("tipoh1", "0"), integer("tipoh2", "0"), integer("tipoh3", "0")},
            {}};
}

Table magPda() {
    return {"magPda",
            D::Company,
            {counter("id"), text("CodiceLocale", Code), text("CodMagazzino", Code), yesNo("venduto")},
            {}};
}

Table magProdottoFinito() {
    return {"MagProdottoFinito",
            D::Company,
            {counter("ID"), text("CodArticolo", Code), text("CodLocale", Code), text("CodMagazzino", Code),
             yesNo("venduto"), text("codiceAzienda", Code)},
            {}};
}

QList<Table> companyTables() {
    return {
        operatori(), apparecchi(), anagCategorieApparecchi(), ludoraArea(), anagraficaLocali(),
        tabAssociazioneConti(),
        // the running totals before the tables whose triggers keep them
        saldiConti(), saldiCambiamonete(), noteTeste(), noteRighe(), noteIncassi(), logOperazioni(),
        chiusure(), fondoCassa(), contatori(), tempCaricoDati(), bloccoRegistrazioni(), noteCambiamonete(),
        esecuzioneQuery(), tabConfigurazioni(),
        localiConcessionari(),
        localiPercentuali(),
        Table{"AnagraficaAziendeConcessionari",
              D::Company,
              aziendeConcessionariColumns("id"),
              {index("concessionario", {"CodiceConcessionario"})}},
        Table{"AnagraficaAziende", D::Company, {counter("ID"), text("ragionesociale", Name)}, {}},
        anagraficaAAMS(),
        inDitta(magSchede()),
        inDitta(magProdottoDistinta()),
        inDitta(magAnagArticoli()),
        magMobili(),
        magPda(),
        magProdottoFinito()};
}

// What the collector gives the terminals besides the venues and machines, and what it reads of the venues.
QList<Table> terminaliTables() {
    return {anagraficaLocaliCaratteristiche(),
            // the collection defaults: only the first row counts
            Table{"DefaultIncassi",
                  D::Company,
                  {counter("ID"), dbl("ValorePerc"), text("tipoincasso", Code), dbl("valorerete"),
                   text("TipoCostoRete", Code)},
                  {}},
            // the tax percentages: the first active row
            Table{"AnagraficaTasse",
                  D::Company,
                  {counter("id"), dbl("PercentualePREU"), dbl("PercentualeAAMS"), state("attiva", "1")},
                  {}},
            // the collectors, by the number the terminals give
            Table{"AnagraficaOperatori", D::Company, {counter("id"), text("codiceOperatore", Code)}, {}},
            // the terminals' operators, their terminal passwords as stored
            Table{"LudoraOperatori",
                  D::Company,
                  {counter("ID"), text("Operatore", Name), text("pwdOperatore", Code)},
                  {}}};
}

// ---- head office ----

// A counter `id`, then the listed columns as the company's table of that name declares them, then `extra`;
// indexed on `chiave`, the column by which the hall's upload looks a row up.
Table sedeTable(const Table& company, const char* list, QList<Column> extra, const char* chiave) {
    QList<Column> c{counter("id")};
    for (const QString& name : QString::fromLatin1(list).split(u',')) {
        const Column* own = company.column(name);
        c << (own ? Column{name, own->kind, own->size, own->nullable, own->defaultValue}
                  : Column{name, K::Text, Long, true, {}});
    }
    c << extra;
    return {company.name.toLower(), D::Sede, c, {index("ricerca", {QString::fromLatin1(chiave)})}};
}

QList<Table> sedeTables() {
    QList<Table> t;
    t << magSchede();
    t << magProdottoDistinta();
    t << magAnagArticoli();
    t << Table{"AnagraficaLocali", D::Sede, anagraficaLocaliColumns(), {index("codice", {"codlocale"})}};
    Table categorie = anagCategorieApparecchi();
    categorie.database = D::Sede;
    t << categorie;
    t << Table{
        "LocaliConcessionari", D::Sede, localiConcessionariColumns(), {index("locale", {"CodiceLocale"})}};
    t << Table{"LocaliPercentuali", D::Sede, localiPercentualiColumns(), {index("locale", {"CodiceLocale"})}};
    t << Table{"AnagraficaAziendeConcessionari", D::Sede, aziendeConcessionariColumns("Id"), {}};
    Table conti = tabAssociazioneConti();
    conti.database = D::Sede;
    t << conti;
    // The hall's journal and readings as they go up.
    t << sedeTable(noteTeste(),
                   "DataRegistrazione,CodLocale,CodEsattore,CodCausale,Descrizione,Annotazioni,idOnda,Import,"
                   "CodAgente,PercAgente,CodiceAzienda,ContoPercAgente,CodSubAgente,PercSubAgente,"
                   "ContoPercSubAgente,Chiuso,Fatturato,idFattura,Quietanzato,idQuietanza,Bloccato,idData,"
                   "IdOperatore,TipologiaIncasso,GestioneDenaro,IncassoGettoni,IncassoTasse,UtileLocale,"
                   "UtileNoleggiatore,VersatoALocale,FurtoLocale,FurtoNoleggiatore,AmmancoLocale,"
                   "AmmancoNoleggiatore,StileIncasso,TotIntrodotto,TotUscite,TotPreu,TotAAMS,TotRETE,"
                   "TotDaDividere,VarDebito,VarPrestito,Riscosso,Rimanenza,Arrotondamenti,Acconto,"
                   "AnticipoLocale,AttesaFatture,VariazioneHopper,TotTasse,RefillLocale,RefillNoleggiatore,"
                   "QuotaNolTeorica,DaRiscuotereTeorica,Variazioni,DaRiscuotere,Teorico,denaroConteggiato,"
                   "NumeroTerminale,Pos,TipoRegistrazione",
                   {}, "Import");
    t << sedeTable(
        noteIncassi(),
        "IdTesta,CodArticolo,LinkApparecchio,LinkScheda,CodLocale,DataIncasso,TipoIncasso,"
        "ParzialeIn,ParzialeOut,ContatoreIN,ContatoreOut,ContatoreMec1,ContatoreMec2,LivelloH1,"
        "LivelloH2,Livelloh3,TipoH1,TipoH2,TipoH3,PercPreu,PercAAMS,PercRete,TipoRete,Gettoni,"
        "ValoreGettone,Descrizione,Preu,AAms,Rete,IncassoNs,IncassoVs,RefillLocale,RefillGestore,"
        "Forzato,IdOperatore,idData,Fatturato,idFattura,Ammanchi,Acconti,Furti,Cassetto,TipoCalcolo,"
        "PercLocale,PercNoleggiatore,NumGiorniIncasso,VecchioContatoreIN,VecchioContatoreOut,"
        "DataVecchioContatore,Riga,CatApparecchio,Import,CodConcessionario,VariazioneHopper,"
        "ForfaitIN,ForfaitOut,GiorniForfait,VecchioForfaitIN,VecchioForfaitOUT,UltimaLettura,"
        "MoltiplicatoreIN,MoltiplicatoreOUT,Chiuso,IdChiusura,Perc2Gestore,Perc3Gestore,"
        "PercSubAgente,scassettaSubAgente,Scassetta3Gestore,PercScassettoSub,PercScassetto3Gest,"
        "MonetaAggiunta,MonetaRitirata,BanconoteAggiunte,BanconoteRitirate,Contratto,CodiceAzienda,"
        "Progressivo,TotaleTasse,HopperOLD1,HopperOLD2,HopperOLD3",
        {}, "IdTesta");
    t << sedeTable(noteRighe(), "data,Descrizione,dare,avere,codconto,iddata,idoperatore,riga,codlocale",
                   {longInt("idtesta")}, "idtesta");
    t << sedeTable(contatori(),
                   "codcausale,tipocontatore,codiceaams,datacontatore,cntotin,cntotout,iddata,idoperatore,"
                   "linkapparecchio,linkscheda,codlocale",
                   {longInt("import")}, "import");
    return t;
}

// The template database of the openings and closings report: the period of the header and the cash days,
// with the columns of the company's table.
QList<Table> stampaApertureChiusureTables() {
    return {Table{"Parametri",
                  D::StampaApertureChiusure,
                  {counter("id"), text("Descr1", Code), text("Descr2", Code)},
                  {}},
            Table{"Chiusure", D::StampaApertureChiusure, chiusureColumns(), {index("data", {"Data"})}}};
}

// The template databases of the hall prints: the period, the venues, the seven days up to the end date and
// one row per machine with its value of each day; the card and deposit prints also take the journal
// headers.
QList<Table> stampeSalaTables(DatabaseKind kind) {
    QList<Column> giorni{counter("id")};
    QList<Column> macchine{counter("id"), longInt("LinkApparecchio"), text("Descrizione", Long)};
    for (int n = 1; n <= 7; ++n) {
        giorni << date(qPrintable(QStringLiteral("data%1").arg(n)));
        macchine << amount(qPrintable(QStringLiteral("val%1").arg(n)));
    }
    QList<Table> t{Table{"Parametri", kind, {counter("id"), text("Descr1", Code), text("Descr2", Code)}, {}},
                   Table{"AnagraficaLocali", kind, anagraficaLocaliColumns(), {}},
                   Table{"DateIncasso", kind, giorni, {}},
                   Table{"DatiIncassi", kind, macchine, {index("macchina", {"LinkApparecchio"})}}};
    if (kind == D::StampaPosVer)
        t << Table{"NoteTeste", kind, noteTesteColumns(), {}};
    return t;
}

// The warehouse movements of the van: one header per causal, venue and day, one line per header and finished
// product. A placing line stays open until the withdrawal of its product writes its own line's id into
// `idrigaritiro`.
QList<Table> movimentiMagazzinoTables() {
    return {Table{"MagMovTeste",
                  D::Company,
                  {counter("ID"), text("CodiceCausale", Code), date("DataMovimento"),
                   text("CodiceLocale", Code), integer("tipolocale", "0"), text("CodiceDeposito", Code),
                   integer("TipoDocumento", "0"), text("idOperatore", Code), date("iddata")},
                  {index("giorno", {"CodiceCausale", "CodiceLocale", "DataMovimento"})}},
            Table{"MagMovrighe",
                  D::Company,
                  {counter("ID"), longInt("idtesta"), text("codarticolo", Code), text("CodCausale", Code),
                   text("descrizione", 80), text("unitamisura", Code), dbl("quantita"),
                   longInt("codprodottofinito"), currency("valh1"), currency("valh2"), currency("valh3"),
                   currency("ContatoreIn"), currency("ContatoreOut"), text("CODcONCESSIONARIO", Code),
                   integer("TipoArticolo"), date("DataMovimento"), date("iddata"), text("idOperatore", Code),
                   longInt("idrigaritiro", "0")},
                  // the product's line of a header; the product's open placing lines
                  {index("prodotto", {"idtesta", "codprodottofinito"}),
                   index("aperte", {"codprodottofinito", "idrigaritiro"})}}};
}

QList<Table> allTables() {
    QList<Table> all;
    all << menuTables() << preferencesTables() << mainTables() << personalisationTables() << companyTables()
        << terminaliTables() << movimentiMagazzinoTables() << stampaApertureChiusureTables()
        << stampeSalaTables(D::StampaUltimi7Giorni) << stampeSalaTables(D::StampaPosVer) << datiSistema()
        << sedeTables();
    return all;
}

} // namespace

const Column* Table::column(const QString& wanted) const {
    for (const Column& c : columns)
        if (c.name.compare(wanted, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

const Column* Table::counter() const {
    for (const Column& c : columns)
        if (c.kind == ColumnKind::Counter)
            return &c;
    return nullptr;
}

const QList<Table>& tables() {
    static const QList<Table> all = allTables();
    return all;
}

QList<const Table*> tablesOf(DatabaseKind kind) {
    QList<const Table*> result;
    for (const Table& t : tables())
        if (t.database == kind)
            result << &t;
    return result;
}

QList<const Table*> tablesIn(DatabaseKind kind) {
    if (kind != DatabaseKind::Model)
        return tablesOf(kind);
    return tablesOf(DatabaseKind::Company) + tablesOf(DatabaseKind::Model);
}

const Table* findTable(DatabaseKind kind, const QString& name) {
    for (const Table& t : tables())
        if (t.database == kind && t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

} // namespace tiv::schema
