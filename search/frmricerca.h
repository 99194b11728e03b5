#pragma once

// The search window: the caller's recordset shown in place in a bound grid, the answer given by a double
// click or by Enter, the grid sorted by a click on a heading. One window per process, loaded afresh by each
// search.

#include "search/filtro.h"

#include <QDialog>
#include <QVariant>
#include <functional>

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QFrame;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTimer;

namespace tiv::ui {
class DataControl;
class DataGrid;
class ImageList;
class ToolBar;
} // namespace tiv::ui

namespace tiv::ricerca {

// Heights and the design places, in twips.
inline constexpr int AltezzaBarra = 480;
inline constexpr int AltezzaStato = 255;
inline constexpr int MargineGriglia = 50;
inline constexpr int LarghezzaInterna = 11235;
inline constexpr int AltezzaInterna = 6495;

class FrmRicerca : public QDialog {
    Q_OBJECT

public:
    explicit FrmRicerca(QWidget* parent = nullptr);
    ~FrmRicerca() override;

    ui::ToolBar* BarraBase = nullptr;
    ui::ImageList* BarraMenu = nullptr;
    QPushButton* CmdChiudi = nullptr;
    ui::DataGrid* Griglia = nullptr;
    ui::DataControl* DBRicerca = nullptr;
    QStatusBar* StatusBar = nullptr;
    QLabel* Pannello1 = nullptr;
    QListWidget* List1 = nullptr;
    QPlainTextEdit* text = nullptr;
    QTimer* Timer1 = nullptr;

    QFrame* frameRicercaAvanzata = nullptr;
    QRadioButton* optContiene = nullptr;
    QRadioButton* optUguale = nullptr;
    QRadioButton* optDiverso = nullptr;

    QString SeparatoreValori;
    bool OrdineCrescente = false;
    // The filter bar's state: the column whose value list is open (-1 none), the columns as the last apply
    // took them, whether the option clicks filter, whether the value list has just been clicked.
    int ColonnaFiltro = -1;
    QList<CellaFiltro> Colonne;
    bool OpzioniAttive = false;
    bool ClickLista = false;

    // The filter bar and its value lists.
    void MostraListaValori(int colonna);
    void CaricaValoriFiltro();
    static QVariant Nullo(const QVariant& valore);
    void ApplicaFiltro(bool multiplo);
    void AzzeraFiltri();
    void MostraRicercaAvanzata();
    void ImpostaTipoRicerca(int tipo);
    int TipoRicerca() const;
    // The grouped query of the value list of column ColonnaFiltro, as run before its dialect rewrite.
    QString QueryValori() const;
    void List1_Click(int indice);
    void List1_LostFocus();

    // The status bar and the toolbar shown or hidden (the layout follows at once).
    void mostraStato(bool visibile);
    void mostraBarra(bool visibile);
    bool statoVisibile() const { return statoVisibile_; }
    bool barraVisibile() const { return barraVisibile_; }

    // Moves the window to the centre of its screen.
    void centraForm();
    // Loads the opening view and builds the views menu: the operator's rights read from RecordsetOperatori,
    // the operator's preferred view of the search or else its base layout, the menu of "Apri", then the row
    // count in the status bar, the filter bar switched off when FilterBar is 0 and the timer that arms Enter
    // started. A failing step ends it silently and leaves "configura" disabled.
    void ImpostaStileGriglia();
    // The grid's inverted filter-button switch of every column.
    void abilitaCombo();

    // The toolbar's commands, by key (case ignored), and a view chosen in the menu of "Apri".
    void BarraBase_ButtonClick(const QString& chiave);
    void BarraBase_ButtonMenuClick(const QString& chiave);
    // Sends the selected rows' keys, each followed by "|" (all rows on a Yes when at most one is selected),
    // and closes the window.
    void InviaSelezionati();
    // The view configurator over the window's rows, modally; the filter buttons inverted after it.
    void ApriConfigurazione();
    // Sorts the rows by the grid's grouped columns ("[A], [B]"); none restores the recordset's order.
    void RiordinaGriglia();
    // Cell editing of the columns named in AbilitaModificaCampi while "Modifica" is pressed.
    void AbilitaModifica();
    // The exports and the print of the toolbar's keys "copia", "excel", "HTML" and "Stampa". The block copy
    // or the whole-rows spreadsheet; the delimited and HTML files of the grid, opened with their program; the
    // grid's print preview.
    void EsportaSelezione();
    void EsportaCsv();
    void EsportaHtml();
    void StampaGriglia();
    // Draws the number of a delimited or HTML export, 0 to 999.
    std::function<int()> EstraiNumero;

    // Connects the grid's row notification once the grid has been bound.
    void grigliaCollegata();

    // What the operator's actions run.
    void Griglia_DblClick();
    void Griglia_KeyUp(int keyCode);
    void Griglia_HeadClick(int colonna);
    void Timer1_Timer();
    void aggiornaStato();
    // Unloads the window: it closes and the next search loads another.
    void scarica();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void disponi();
    void costruisciBarra();
    void costruisciRicercaAvanzata();
    bool eventFilter(QObject* oggetto, QEvent* evento) override;
    bool multiplaInUso() const;
    // The row selection a multiple search needs, whatever the layout set.
    void selezioneRighe();
    // Enables a toolbar button by key.
    void abilita(const char* chiave, bool on);
    // The delimited or HTML export into the export folder; every failure skipped silently.
    void esportaFileGriglia(const QString& estensione, bool html);

    bool statoVisibile_ = true;
    bool barraVisibile_ = true;
    int ultimaAltezza_ = 0; // the grid's last valid height, twips
};

} // namespace tiv::ricerca
