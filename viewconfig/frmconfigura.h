#pragma once

// The view configurator dialog: a grid of its own over the rows of a search, a side bar of commands and four
// frames (column order, hidden and visible columns, the grid's style, the saved views). Two builds share it:
// the configurator's (search component, meter extension) and the toolkit's, which differ in a few texts, the
// font sizes, how a failure shows and the hidden font button.

#include "platform/ui/grid/gridfiles.h"
#include "viewconfig/caricavista.h"

#include <QColor>
#include <QDialog>
#include <QFont>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTimer;

namespace tiv::ui {
class DataControl;
class DataGrid;
class SideBar;
} // namespace tiv::ui

namespace tiv::viewconfig {

enum class Build { Configuratore, Toolkit };

// What the dialog reads of its opener, whichever build: search, operator, folders and the views.
struct Contesto {
    Build build = Build::Configuratore;
    QString ricerca, operatore, percorso, percorsoPers;
    std::shared_ptr<data::Recordset> viste;
    // The application object's User and Percorso, which the toolkit's loaders read; empty: the operator
    // and the installation folder above.
    QString utente = {}, percorsoApplicazione = {};
    // The application object, from which the base-layout save reads the operator's rights afresh.
    QObject* applicazione = nullptr;
    // The configurator's build: the loader of a view opened for editing; empty: CaricaVista.
    std::function<void(const QString& nome, ui::DataGrid& grid)> caricaVista = {};
    // The right to save the base layout, read at each save; empty: the application object's rights.
    std::function<bool()> dirittoVistaBase = {};
};

// Chooses a colour starting from `initial`; nothing on a cancel.
using ColorChooser = std::function<std::optional<QColor>(QWidget* parent, const QColor& initial)>;
// Chooses a font starting from `initial`; nothing on a cancel.
using FontChooser = std::function<std::optional<QFont>(QWidget* parent, const QFont& initial)>;

// What a test build hands the dialog in place of the platform's dialogs and writers; empty members take the
// real ones, and the program hands nothing.
struct Prove {
    ColorChooser colore = {};
    FontChooser carattere = {};
    ui::CommitStep scritturaLayout = {}; // the last step of each layout file the dialog writes
    // Runs at the start of each handler's work with the handler's name ("ChkSposta", "CmdSalva", "Timer1",
    // …): a test makes it fail to see how that handler reports a failure.
    std::function<void(const QString& gestore)> guasto = {};
};

class FrmConfigura : public QDialog {
    Q_OBJECT
public:
    explicit FrmConfigura(Contesto contesto, QWidget* parent = nullptr, ColorChooser chooser = {},
                          FontChooser fontChooser = {});
    FrmConfigura(Contesto contesto, Prove prove, QWidget* parent = nullptr);

    // The side bar and then the column lists and the style boxes read from the grid.
    void CreaMenu();
    // The column lists and the style boxes, from the grid (LeggiGriglia in the toolkit's build).
    void CaricaColonne();
    // The operator's saved views of the search (CaricaElencoViste in the toolkit's build).
    void CaricaListaViste();
    // A click on the side bar's item of that key.
    void menuClick(const QString& key);
    // The moves between the column lists.
    void nascondi();      // "<"
    void mostra();        // ">"
    void nascondiTutte(); // "<<"
    // Brings the lists in line with the grid: each visible column's entry moved to List1, each hidden
    // one's to List2.
    void allineaListe();

    // Frame 3's commands.
    void salvaVista();             // CmdSalva
    void modificaVista();          // CmdAttiva
    void eliminaVista();           // CmdEliminaVista
    void caricaDefault();          // CmdCaricoBase
    void listaDoppioClick();       // a double click on Lista: the edit, with the list's failure report
    void l1DoppioClick(int index); // index 0 saves the base layout; 1 does nothing

    ui::SideBar* MenuBar;
    ui::DataGrid* Griglia;
    ui::DataControl* DBRicerca;
    QGroupBox* FrmDimensioni[4];
    QLabel* Label1;
    QListWidget *List1, *List2, *Lista;
    QPushButton *CmdSportaI, *Command3, *CmdRimuoviTutti, *CmdChiudi;
    QCheckBox *ChkColonne, *chkRighe, *ChkSposta, *ChkEvidenzia, *ChkFacilitato, *ChkRaggruppamento,
        *ChkChekBox, *ChkPredefinito;
    QLineEdit *txtColore1, *txtColore2, *txtNome;
    QPushButton *Command1, *Command2, *CmdCarattere;
    QComboBox* CmbSize;
    QLabel* l1[2];
    QPushButton *CmdSalva, *CmdAttiva, *CmdEliminaVista, *CmdCaricoBase;
    QTimer* Timer1;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void mostraFrame(int index);
    void sposta(QListWidget* from, QListWidget* to, bool visible);
    void colore(QLineEdit* box, bool even);
    void carattere();
    // Runs a handler; an error shows as the Part of the handler says.
    void critico(const std::function<void()>& step);
    void modulo(const std::function<void()>& step);
    void moduloMessage();
    void listaColonne(const QString& gestore, void (FrmConfigura::*move)());
    void guasto(const QString& gestore) const;
    bool toolkit() const { return c_.build == Build::Toolkit; }
    // Frame 3.
    void modifica();
    void filtraViste(const QString* nome = nullptr) const;
    QListWidgetItem* vistaScelta() const;
    void scriviVista(const QString& nome);
    void applicaBloccoESposta();
    bool puoSalvareBase();

    Contesto c_;
    Prove prove_;
};

// Opens the dialog modally with the rows shown: the configurator's build.
void apriConfigura(const Ingressi& in, std::shared_ptr<data::Recordset> rows, QWidget* parent = nullptr,
                   Prove prove = {});
// The toolkit's build.
void apriConfigura(const ModuloDichiarazioni& in, std::shared_ptr<data::Recordset> rows,
                   QWidget* parent = nullptr, Prove prove = {});

} // namespace tiv::viewconfig
