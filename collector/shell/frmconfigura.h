#pragma once

// The options "..:: Parametri Configurazione ::..": the per-user settings of "Tivora III" that steer the
// export of the archive files and the import, and the movements option of the globals.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QRadioButton;

namespace tiv::collector {

struct Globali;

class FrmConfigura : public QDialog {
    Q_OBJECT
public:
    // Loads the dialog: centred, the company list of the collector's application object, the options from
    // the settings.
    explicit FrmConfigura(Globali& globali, QWidget* parent = nullptr);

    void CmdConferma_Click();

private:
    void riempiDitte();
    void leggiImpostazioni();

    Globali& globali_;
    QRadioButton* optNome_;
    QRadioButton* optSoprannome_;
    QRadioButton* optDitte_;
    QRadioButton* optSoloDitta_;
    QComboBox* cmbDitta_;
    QRadioButton* gsmTotale_;
    QRadioButton* gsmParziale_;
    QRadioButton* optSpostamenti_;
    QRadioButton* optSpostamentiNo_;
    QRadioButton* chkAlfa_;
    QRadioButton* chkIncasso_;
    QRadioButton* chkInterno_;
    QRadioButton* chkAAMS_;
    QRadioButton* optSiAtt_;
    QRadioButton* optNoAtt_;
    QCheckBox* chkZero_;
};

} // namespace tiv::collector
