#pragma once

// The card-deposit form FrmPos1 "..:: POS   versamenti con carte di credito/debito ::..": debit card, credit
// card, prepaid card and bank cheque payments posted as POS headers with their two journal lines.

#include "toolkit/versamento/formversamento.h"

namespace tiv::pos {

inline const QString Libreria = QStringLiteral("TivPos");

// The card variant of the deposit form and its posting.
versamenti::Variante variantePos();

class FrmPos1 : public versamenti::FormVersamento {
    Q_OBJECT

public:
    explicit FrmPos1(toolkit::ValoriEstensione& valori, QWidget* parent = nullptr);
};

} // namespace tiv::pos
