// Which SAT documents are kept on disk, and in which folders.
#pragma once

#include "platform/date_time.h"

namespace sat {

class TPdvSATConfigArquivos {
public:
    bool SalvarCFe = false;
    bool SalvarCFeCanc = false;
    bool SalvarEnvio = false;
    bool SepararPorCNPJ = false;
    bool SepararPorModelo = false;
    bool SepararPorAno = false;
    QString PrefixoArqCFe = u"AD"_s;
    QString PrefixoArqCFeCanc = u"ADC"_s;

    /// A day's folder lies in its month's, so these two follow each other.
    bool SepararPorMes() const { return porMes_; }
    bool SepararPorDia() const { return porDia_; }
    void setSepararPorMes(bool on);
    void setSepararPorDia(bool on);

    /// Native paths without a trailing separator; "Vendas", "Cancelamentos" and "Enviado" beside the program unless
    /// set.
    QString PastaCFeVenda() const;
    QString PastaCFeCancelamento() const;
    QString PastaEnvio() const;
    void setPastaCFeVenda(const QString& folder);
    void setPastaCFeCancelamento(const QString& folder);
    void setPastaEnvio(const QString& folder);

    /// The native folder, under `pasta` or else `PastaCFeVenda`, for a document of this emitter and date. It ends in
    /// "/".
    QString CalcPath(const QString& pasta, const QString& CNPJ, DateTime data) const;

private:
    bool porMes_ = false;
    bool porDia_ = false;
    QString pastaVenda_;
    QString pastaCancelamento_;
    QString pastaEnvio_;
};

} // namespace sat
