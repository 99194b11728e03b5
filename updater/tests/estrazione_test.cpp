/*
 * Runs the extraction of downloaded archives on real zip files, written by Python's zipfile or by
 * libzip. A line of the update list, built by voce, becomes an entry through leggiVoce;
 * EstraiArchivio then takes the fitting member of temp/<name>.zip into temp/nuovi/, and the
 * installed file stays as it was. A refusal returns false, stages nothing and leaves its reason in
 * erroriAggiornamento.log. The ccZip tests cover the archive class by itself, listing, unpacking
 * and writing. commitAggiornamento comes in at the end, to show that a refused archive changes
 * nothing later either.
 */
#include "platform/ui/scriptedmessages.h"
#include "updater/core/cczip.h"
#include "updater/core/estrazione.h"
#include "updater/core/installa.h"
#include "updater/program/fine.h"
#include "updater/tests/archivitest.h"

#include <zip.h>

namespace tiv::updara {
namespace {

using test::Installazione;
using test::voce;
using test::zipPython;
using Membri = QList<std::pair<QString, QByteArray>>;

// The archive's name keeps the published name whole: "x.dll" gives temp/x.dll.zip, even where the
// file is installed as x.so.
QString archivioDi(const Installazione& i, const QString& nome = QStringLiteral("x.dll")) {
    return i.inst + QStringLiteral("temp/") + nome + QStringLiteral(".zip");
}

// An archive written by libzip, deflated, with an optional password (AES-256).
void zipLibzip(const QString& archivio, const Membri& membri, const char* password = nullptr) {
    int errore = 0;
    zip_t* z = zip_open(QFile::encodeName(archivio).constData(), ZIP_CREATE | ZIP_TRUNCATE, &errore);
    ASSERT_NE(z, nullptr);
    for (const auto& [nome, dati] : membri) {
        // libzip reads the buffer only in zip_close and then frees it itself (the last argument 1
        // below), so each member needs a malloc'd copy that outlives the loop. At least one byte
        // is asked for, since malloc(0) may return null for an empty member such as "doc/".
        auto* copia = static_cast<char*>(malloc(size_t(qMax<qsizetype>(dati.size(), 1))));
        memcpy(copia, dati.constData(), size_t(dati.size()));
        zip_source_t* s = zip_source_buffer(z, copia, zip_uint64_t(dati.size()), 1);
        const zip_int64_t i = zip_file_add(z, nome.toUtf8().constData(), s, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(i, 0);
        if (password) {
            ASSERT_EQ(zip_file_set_encryption(z, zip_uint64_t(i), ZIP_EM_AES_256, password), 0);
        }
    }
    // The archive is written to disk only here.
    ASSERT_EQ(zip_close(z), 0);
}

struct Caso {
    const char* nome;
    Membri membri;
    bool riuscita;
    QByteArray attesi; // the staged file's bytes
};

// The refused cases carry the same 14 bytes the list announces, so only the member's name or place
// can be what refuses them. Two fitting members are refused even with equal contents, as nothing
// tells which one is meant.
TEST(UpdaraEstrazione, TheOneTopLevelMemberOfTheEntrysNameIsStaged) {
    const QByteArray nuovo = "versione nuova";
    const std::vector<Caso> casi = {
        {"among folders and others",
         {{"doc/", {}}, {"doc/x.dll", "cartella"}, {"leggimi.txt", "l"}, {"x.dll", nuovo}},
         true,
         nuovo},
        {"by its installed name", {{"x.so", nuovo}}, true, nuovo},
        {"two top-level files, one matching, case ignored",
         {{"X.DLL", nuovo}, {"altro.dll", "altro"}},
         true,
         nuovo},
        {"only a member in a folder", {{"sub/x.dll", nuovo}}, false, {}},
        {"two members of the name", {{"x.dll", nuovo}, {"X.dll", nuovo}}, false, {}},
        {"another name only (the last top-level member is not taken)", {{"y.dll", nuovo}}, false, {}},
    };
    // Both writers, so that the choice of the member does not hang on how one of them lays out an
    // archive.
    for (const bool conLibzip : {false, true})
        for (const Caso& c : casi) {
            SCOPED_TRACE(std::string(c.nome) + (conLibzip ? " (libzip)" : " (zipfile)"));
            Installazione i;
            i.scrivi(QStringLiteral("bin/x.so"), "versione vecchia");
            if (conLibzip)
                zipLibzip(archivioDi(i), c.membri);
            else
                zipPython(archivioDi(i), c.membri);
            // The list names \bin\x.dll, which leggiVoce maps to bin/x.so; a member may bear
            // either name.
            const VoceAggiornamento v = leggiVoce(voce(QStringLiteral("\\bin\\x.dll"), nuovo.size()), i.inst);
            ASSERT_TRUE(v.valida);
            EXPECT_EQ(v.installato, QStringLiteral("bin/x.so"));
            EXPECT_EQ(EstraiArchivio(archivioDi(i), i.inst, v), c.riuscita);
            const QString inAttesa = i.inst + QStringLiteral("temp/nuovi/bin/x.so");
            EXPECT_EQ(i.leggi(QStringLiteral("temp/nuovi/bin/x.so")), c.attesi);
            EXPECT_EQ(i.leggi(QStringLiteral("bin/x.so")), QByteArray("versione vecchia"));
            EXPECT_EQ(i.righeLog().size(), c.riuscita ? 0 : 1);
            if (c.riuscita) {
                // The staged file bears the published time, not the moment of the extraction.
                EXPECT_EQ(QFileInfo(inAttesa).lastModified(), test::tempoPubblicato());
            }
        }
}

TEST(UpdaraEstrazione, StagedFilesTakeThePermissionsOfTheFileTheyReplace) {
    Installazione i;
    i.scrivi(QStringLiteral("bin/Vecchio"), "v");
    // Owner rwx and group r is a mode that a newly made file would hardly get by itself, so
    // finding it on the staged file shows it was copied.
    QFile::setPermissions(i.inst + QStringLiteral("bin/Vecchio"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup);
    struct Riga {
        QString relativo;
        QString installato;
        bool eseguibile;
    };
    // With no file to replace, the name decides: \bin\Nuovo.exe loses its suffix and becomes
    // executable, while a .txt in bin and a bare name in immagini do not.
    for (const Riga& r :
         {Riga{"\\bin\\Vecchio", "bin/Vecchio", true}, Riga{"\\bin\\Nuovo.exe", "bin/Nuovo", true},
          Riga{"\\bin\\nuovo.txt", "bin/nuovo.txt", false},
          Riga{"\\immagini\\Nuovo", "immagini/Nuovo", false}}) {
        SCOPED_TRACE(r.relativo.toStdString());
        // The part after the last backslash names both the archive and its member:
        // "\bin\Nuovo.exe" gives Nuovo.exe.zip holding Nuovo.exe.
        const QString nome = r.relativo.mid(r.relativo.lastIndexOf(u'\\') + 1);
        zipPython(archivioDi(i, nome), {{nome, "dati"}});
        const VoceAggiornamento v = leggiVoce(voce(r.relativo, 4), i.inst);
        EXPECT_EQ(v.installato, r.installato);
        ASSERT_TRUE(EstraiArchivio(archivioDi(i, nome), i.inst, v));
        const QFile::Permissions p =
            QFile::permissions(i.inst + QStringLiteral("temp/nuovi/") + r.installato);
        EXPECT_EQ(bool(p & QFile::ExeOwner), r.eseguibile);
        if (r.relativo == QLatin1String("\\bin\\Vecchio")) {
            EXPECT_EQ(p, QFile::permissions(i.inst + QStringLiteral("bin/Vecchio")));
        }
    }
}

// Two different failures in a row: an archive whose member lies in a folder, then an archive that
// does not exist.
TEST(UpdaraEstrazione, EachFailureLogsOneLineWithItsOwnMessages) {
    Installazione i;
    zipPython(archivioDi(i, QStringLiteral("a.dll")), {{"sub/a.dll", "a"}});
    const VoceAggiornamento a = leggiVoce(voce(QStringLiteral("\\bin\\a.dll"), 1), i.inst);
    const VoceAggiornamento b = leggiVoce(voce(QStringLiteral("\\bin\\b.dll"), 1), i.inst);
    // The log's times have whole seconds: a line written at 10:00:00.9 reads 10:00:00, earlier
    // than a start at 10:00:00.5. The second taken off makes up for it.
    const QDateTime prima = QDateTime::currentDateTime().addSecs(-1);
    EXPECT_FALSE(EstraiArchivio(archivioDi(i, QStringLiteral("a.dll")), i.inst, a));
    EXPECT_FALSE(EstraiArchivio(archivioDi(i, QStringLiteral("b.dll")), i.inst, b)); // missing
    const QStringList righe = i.righeLog();
    ASSERT_EQ(righe.size(), 2);
    for (const QString& riga : righe) {
        // The time takes the first 19 characters, ten for the date, a space and eight for the
        // hour; the fixed text follows in the next 33.
        const QDateTime quando = QDateTime::fromString(riga.left(19), QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        ASSERT_TRUE(quando.isValid()) << riga.toStdString();
        EXPECT_GE(quando, prima);
        EXPECT_EQ(riga.mid(19, 33), QStringLiteral(" Errore durante l'aggiornamento! "));
    }
    // Each line names its own archive alone: messages of the first failure must not be carried
    // into the second.
    EXPECT_TRUE(righe[0].contains(QLatin1String("a.dll.zip")));
    EXPECT_FALSE(righe[0].contains(QLatin1String("b.dll.zip")));
    EXPECT_TRUE(righe[1].contains(QLatin1String("b.dll.zip")));
    EXPECT_FALSE(righe[1].contains(QLatin1String("a.dll.zip")));
    EXPECT_TRUE(i.leggi(QStringLiteral("erroriAggiornamento.log")).endsWith("\r\n"));
}

TEST(UpdaraEstrazione, ALogThatCannotBeWrittenIsPassedOver) {
    Installazione i;
    QDir().mkpath(i.inst + QStringLiteral("erroriAggiornamento.log")); // a folder in its place
    const VoceAggiornamento v = leggiVoce(voce(QStringLiteral("\\bin\\x.dll"), 1), i.inst);
    // No archive was made, so the extraction fails and has a line to log; it must still return
    // false in the ordinary way.
    EXPECT_FALSE(EstraiArchivio(archivioDi(i), i.inst, v));
}

TEST(UpdaraCcZip, InitListsInOrderWithTheCommentAndDecompressGivesTheCodes) {
    Installazione i;
    const QString archivio = archivioDi(i);
    zipPython(archivio, {{"b/", {}}, {"b/c.txt", "c"}, {"z.txt", "z"}, {"a.txt", "a"}},
              QStringLiteral("commento"));
    ccZip zip;
    zip.setLevel(9);
    zip.Init(archivio);
    // The archive's own order, neither sorted nor without the folder entries.
    EXPECT_EQ(zip.Col(), (QStringList{"b/", "b/c.txt", "z.txt", "a.txt"}));
    EXPECT_EQ(zip.Count(), 4);
    // Positions count from 1 to Count(); outside them, as with 0 and 5 here, the name is empty.
    EXPECT_EQ(zip.GetFile(1), QStringLiteral("b/"));
    EXPECT_EQ(zip.GetFile(4), QStringLiteral("a.txt"));
    EXPECT_EQ(zip.GetFile(0), QString());
    EXPECT_EQ(zip.GetFile(5), QString());
    EXPECT_EQ(zip.Comm(), QStringLiteral("commento"));
    EXPECT_EQ(zip.Name(), archivio);
    // The 9 set before Init is not what comes back.
    EXPECT_EQ(zip.Level(), 6);

    const QString cartella = i.radice + QStringLiteral("fuori");
    // With no destination the call gives a warning code, distinct from a failure, and the folder
    // is still missing, so the next call has to create it.
    EXPECT_EQ(zip.Decompress(QString(), QStringLiteral("a.txt")), ZipAvvisi);
    EXPECT_FALSE(QFileInfo::exists(cartella));
    EXPECT_EQ(zip.Decompress(cartella, QStringLiteral("a.txt")), ZipFatto);
    EXPECT_EQ(i.leggi(QStringLiteral("../fuori/a.txt")), QByteArray("a"));
    // A member inside a folder is refused like a missing one, though Col() lists it; not even its
    // folder is made.
    EXPECT_EQ(zip.Decompress(cartella, QStringLiteral("b/c.txt")), ZipFallito);
    EXPECT_EQ(zip.Decompress(cartella, QStringLiteral("manca.txt")), ZipFallito);
    EXPECT_TRUE(zip.GetZipInfo().contains(QLatin1String("manca.txt")));
    EXPECT_FALSE(QFileInfo::exists(cartella + QStringLiteral("/b")));

    ccZip vuoto;
    vuoto.Init(i.inst + QStringLiteral("temp/manca.zip"));
    // Init on a missing archive leaves an empty list and an empty comment.
    EXPECT_EQ(vuoto.Count(), 0);
    EXPECT_EQ(vuoto.Comm(), QString());
}

TEST(UpdaraCcZip, AddFileWritesWhatInitAndTheExtractionReadBack) {
    Installazione i;
    i.scrivi(QStringLiteral("da/uno.txt"), QByteArray(100000, 'u'));
    i.scrivi(QStringLiteral("da/sotto/due.txt"), "due");
    struct Riga {
        bool ricorsivo;
        bool senzaCartelle;
        QStringList nomi;
    };
    // A recursive run keeps the names from the source folder down ("da/sotto/due.txt") unless
    // folders are left out. The expected names are in sorted order, with uno.txt last in each row,
    // which the read-back below relies on.
    for (const Riga& r :
         {Riga{false, true, {"uno.txt"}}, Riga{true, false, {"da/sotto/due.txt", "da/uno.txt"}},
          Riga{true, true, {"due.txt", "uno.txt"}}}) {
        SCOPED_TRACE(r.nomi.join(u' ').toStdString());
        const QString archivio = i.radice + QStringLiteral("nuovo.zip");
        // The rows share one path: the members of the row before must not be there when AddFile
        // writes.
        QFile::remove(archivio);
        ccZip zip;
        zip.Init(archivio);
        zip.setComm(QStringLiteral("scritto"));
        const QString sorgente = i.inst + (r.ricorsivo ? QStringLiteral("da") : QStringLiteral("da/uno.txt"));
        ASSERT_EQ(zip.AddFile(sorgente, r.ricorsivo, r.senzaCartelle), 0);
        // A second object, so the names and the comment come from the file and not from what the
        // writer remembers.
        ccZip letto;
        letto.Init(archivio);
        QStringList nomi = letto.Col();
        nomi.sort();
        EXPECT_EQ(nomi, r.nomi);
        EXPECT_EQ(letto.Comm(), QStringLiteral("scritto"));
        const QString uno = r.nomi.last();
        ASSERT_EQ(letto.estraiMembro(uno, i.radice + QStringLiteral("letto.txt")), ZipFatto);
        QFile f(i.radice + QStringLiteral("letto.txt"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray(100000, 'u'));
    }
}

TEST(UpdaraEstrazione, AnEncryptedMemberAsksForThePasswordInTheBox) {
    // The 1 asks whether libzip can encrypt, which zipLibzip needs to make the archive.
    if (!zip_encryption_method_supported(ZIP_EM_AES_256, 1))
        GTEST_SKIP() << "libzip without AES";
    for (const char* risposta : {"", "sbagliata", "segreta"}) {
        SCOPED_TRACE(risposta);
        Installazione i;
        zipLibzip(archivioDi(i), {{"x.dll", "protetto"}}, "segreta");
        ui::ScriptedMessages box;
        // The answer is queued before the extraction, which asks for it through the callback given
        // as its last argument.
        box.type(QString::fromLatin1(risposta));
        const VoceAggiornamento v = leggiVoce(voce(QStringLiteral("\\bin\\x.dll"), 8), i.inst);
        const bool giusta = QByteArray(risposta) == "segreta";
        EXPECT_EQ(EstraiArchivio(archivioDi(i), i.inst, v, richiestaPasswordArchivio()), giusta);
        // Asked once whatever the answer: a wrong or empty password is not asked for again, and no
        // message box follows; the failure goes to the log.
        ASSERT_EQ(box.inputs().size(), 1);
        EXPECT_EQ(box.inputs()[0].prompt, QStringLiteral("Please Enter The Password!"));
        EXPECT_TRUE(box.inputs()[0].masked);
        EXPECT_TRUE(box.texts().isEmpty());
        EXPECT_EQ(i.leggi(QStringLiteral("temp/nuovi/bin/x.so")),
                  giusta ? QByteArray("protetto") : QByteArray());
        EXPECT_EQ(i.righeLog().size(), giusta ? 0 : 1);
    }
}

// What an archive holds that must not reach the installation.
struct Ostile {
    const char* nome;
    std::function<void(const QString& archivio)> fai;
    const char* motivo; // in the log line
    // The length of "contenuto", so that the size agrees with the list unless a case sets another.
    qint64 dimensioneLista = 9;
};

TEST(UpdaraEstrazione, HostileArchivesAreRefusedWithNothingWrittenOutsideTheStaging) {
    const QByteArray nove = "contenuto";
    const std::vector<Ostile> ostili = {
        {"../../x.dll",
         [&](const QString& a) {
             zipPython(a, {{"../../x.dll", nove}});
         },
         "Nessun file x.dll al primo livello"},
        {"absolute /x.dll",
         [&](const QString& a) {
             zipPython(a, {{"/x.dll", nove}});
         },
         "Nessun file x.dll al primo livello"},
        {"a\\..\\..\\x.dll",
         [&](const QString& a) {
             // Backslashes separate folders too: this must not pass as one odd file name at the
             // top level.
             zipPython(a, {{"a\\..\\..\\x.dll", nove}});
         },
         "Nessun file x.dll al primo livello"},
        {"a link named as the file",
         [&](const QString& a) {
             // The target has 14 characters against the list's 9, yet the logged reason must name
             // the link.
             zipPython(a, {{"@link:x.dll", "../../../fuori"}});
         },
         "collegamento"},
        {"a size other than the list's",
         [&](const QString& a) {
             zipPython(a, {{"x.dll", nove}});
         },
         "dimensione 9 invece di 8", 8},
        {"10 GiB announced",
         [&](const QString& a) {
             // Nine bytes are really written; the size is changed after the member is closed, so
             // the directory at the archive's end announces 10 * 2^30 = 10737418240. The refusal
             // must come from that figure.
             test::python(QStringLiteral(R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], 'w') as z:
    info = zipfile.ZipInfo('x.dll')
    with z.open(info, 'w', force_zip64=True) as f:
        f.write(b'contenuto')
    info.file_size = 10 * 2**30
)"),
                          {a});
         },
         "dimensione 10737418240 invece di 9"},
        {"a truncated archive",
         [&](const QString& a) {
             zipPython(a, {{"x.dll", QByteArray(4000, 'x')}});
             QFile f(a);
             // A zip's directory is at its end, so half a file has lost it.
             ASSERT_TRUE(f.resize(f.size() / 2));
         },
         "non leggibile", 4000},
        {"a flipped byte",
         [&](const QString& a) {
             zipPython(a, {{"x.dll", nove}});
             QFile f(a);
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             QByteArray dati = f.readAll();
             // Finding the text as it is needs a member stored without compression; the assertion
             // stops the case if it is not.
             const qsizetype dove = dati.indexOf(nove);
             ASSERT_GE(dove, 0);
             // The fourth letter turns from "t" (0x74) to "T" (0x54): the length is still 9, so
             // only the checksum can tell.
             dati[dove + 3] = char(dati[dove + 3] ^ 0x20);
             f.seek(0);
             f.write(dati);
         },
         "CRC"},
    };
    for (const Ostile& o : ostili) {
        SCOPED_TRACE(o.nome);
        Installazione i;
        i.scrivi(QStringLiteral("bin/x.so"), "versione vecchia");
        o.fai(archivioDi(i));
        // The archive and the log line are expected to change these two places; everything else
        // under the root must stay the same, and the staging folder is looked at separately below.
        const QStringList esclusi{QStringLiteral("inst/temp/"),
                                  QStringLiteral("inst/erroriAggiornamento.log")};
        const auto prima = test::albero(i.radice, esclusi);
        const QString riga = voce(QStringLiteral("\\bin\\x.dll"), o.dimensioneLista);
        EXPECT_FALSE(EstraiArchivio(archivioDi(i), i.inst, leggiVoce(riga, i.inst)));
        EXPECT_EQ(test::albero(i.radice, esclusi), prima);
        EXPECT_EQ(test::albero(i.inst + QStringLiteral("temp/nuovi/")).size(), 0);
        EXPECT_EQ(i.righeLog().size(), 1);
        EXPECT_TRUE(i.righeLog().value(0).contains(QLatin1String(o.motivo)))
            << i.righeLog().value(0).toStdString();
        // The commit gets the same list line as if the refusal had been ignored: it counts the
        // file as not installed and keeps the old library.
        EXPECT_EQ(commitAggiornamento(i.inst, {riga}).nonInstallati, 1);
        EXPECT_EQ(i.leggi(QStringLiteral("bin/x.so")), QByteArray("versione vecchia"));
    }
}

} // namespace
} // namespace tiv::updara
