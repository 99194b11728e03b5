// The program as the tests build it to cut a run short: the same run, whose executor ends the process at
// once after the third statement it sent, as a power failure would end it.

#include "platform/data/connection.h"
#include "structureupdater/core/confrontastruttura.h"

#include <QCoreApplication>
#include <cstdlib>

namespace {

class Interrompe : public tiv::strubel::EsecutoreAzienda {
public:
    using EsecutoreAzienda::EsecutoreAzienda;
    void esegui(const QString& istruzione) override {
        EsecutoreAzienda::esegui(istruzione);
        if (++inviate_ == 3)
            std::_Exit(9);
    }

private:
    int inviate_ = 0;
};

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const auto riga = tiv::strubel::rigaDelProcesso();
    if (!riga)
        return tiv::strubel::NienteCambiato;
    tiv::strubel::Passi passi;
    passi.confrontaStruttura = tiv::strubel::passoConfronto(
        *riga, [](tiv::data::Connection& azienda) { return std::make_unique<Interrompe>(azienda); });
    return tiv::strubel::eseguiStrubel(*riga, {}, passi);
}
