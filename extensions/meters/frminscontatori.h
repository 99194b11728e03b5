#pragma once

// The batch meter entry "..:: Inserimento Contatori ::..": one grid row per active machine of collection
// type 6, prefilled with the meters already stored for the date, and one new reading per row on saving.
// The work list is a batch recordset on TempCaricoDati whose rows are never sent, so the table stays as it
// was. The window keeps its own edit flag: the record form's edit mode is never touched from here.

#include "appobject/applicazione.h"
#include "toolkit/extension/configura.h"

#include <QDate>
#include <QDialog>
#include <QString>

#include <memory>

class QDateEdit;
class QGroupBox;
class QLabel;
class QStatusBar;

namespace tiv::data {
class Recordset;
}

namespace tiv::ui {
class DataControl;
class DataGrid;
class ToolBar;
} // namespace tiv::ui

namespace tiv::contatori {

// The code of this grid's views and layouts.
inline constexpr char VistaInsContatori[] = "InsContatori";
// The work-list columns the operator may not change.
inline constexpr char ColonneBloccate[] =
    "Id,CodiceAAms,CodiceInterno,Ordine,Apparecchio,Linkscheda,LinkApparecchio";

// The active machines of collection type 6 in collection order, each with the readings of that day (from
// midnight to the next, so a reading stored with a time counts) as LetturaIn and LetturaOut; a machine
// without a reading that day gives one row with both Null, one with two readings two rows.
QString queryApparecchi(const QDate& data);

// Makes every column named in the comma-separated list non-editable. A name the grid lacks shows the grid's
// description of it (OK button) and the next name follows.
void BloccaColonne(ui::DataGrid& griglia, const QString& colonne);

// Appends one "Contatore"/"Ludora" reading per row of the work list, first to last, all in one transaction:
// the row's code, links and meters, the given date, the venue code, the user and the present time. An empty
// or missing list writes nothing. A failure rolls every row back and raises the error.
void SalvaLista(app::ApplicazioneInterface& app, data::Recordset* lista, const QDate& data,
                const QString& codLocale);

// The views recordset on the preferences table viste that the library holds for this window.
app::RecordsetPtr& vistePreferenze();

class FrmInsContatori : public QDialog {
    Q_OBJECT

public:
    explicit FrmInsContatori(toolkit::ValoriEstensione& valori, QWidget* parent = nullptr);
    ~FrmInsContatori() override;

    // The opening: the venue code, centred then maximised, browse mode, the competence date, the views and
    // the grid layout. A failure shows its number and description and skips the remaining steps.
    void Form_Load();

    // The base layout of the view code into the grid; a failure is ignored.
    void ImpostaVista1(ui::DataGrid* griglia);
    // The operator's personal layout of that name ("Base:" the base layout); false after a failure, which is
    // shown.
    bool ImpostaVistaPersonalizzata1(const QString& nomeVista, ui::DataGrid* griglia);

    // The toolbar's action for a key (case ignored), as a click on the button runs it.
    void pulsante(const QString& chiave);

    bool inModifica() const { return inModifica_; }
    const QString& codLocale() const { return codLocale_; }
    const std::shared_ptr<data::Recordset>& lista() const { return lista_; }

    ui::ToolBar* BarraBase = nullptr;
    QGroupBox* Frame1 = nullptr;
    QDateEdit* txtData = nullptr;
    QLabel* Label1 = nullptr; // Label1(1)
    ui::DataGrid* Apparecchi = nullptr;
    ui::DataControl* DbApparecchi = nullptr;
    QStatusBar* StatusBar = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    app::ApplicazioneInterface& app() const;
    void abilita();
    void CaricaViste();
    void caricaLayout(ui::DataGrid* griglia, const QString& nome, const QString& file);
    void Nuovo();
    void CaricaGriglia();
    void SalvaContatori();
    void Annulla();
    void sposta(const QString& chiave);
    // A cell still being edited goes into the list before the list is read.
    void confermaCella();

    toolkit::ValoriEstensione& valori_;
    bool inModifica_ = false;
    QString codLocale_;
    QString vista_;
    QString colonneBloccate_;
    std::shared_ptr<data::Recordset> lista_;
};

} // namespace tiv::contatori
