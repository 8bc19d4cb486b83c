// Turns an NF-e or NFC-e into the XML of its layout version.
#pragma once

#include "nfe/document.h"

namespace nfe {

struct TNFeWOpcoes {
    bool GerarTagIPIparaNaoTributado = true;
    bool GerarTXTSimultaneamente = false;
    bool NormatizarMunicipios = false; ///< Completes a municipality's code or name: see municipalities.h.
    TTagAssinatura GerarTagAssinatura = taSomenteSeAssinada;
    QString PathArquivoMunicipios;
    bool ValidarInscricoes = false;
    bool ValidarListaServicos = false;
    bool CamposFatObrigatorios = true;
    TForcarGeracaoTag ForcarGerarTagRejeicao938 = fgtNunca; ///< The retained ICMS-ST values, even when zero.
    TForcarGeracaoTag ForcarGerarTagRejeicao906 = fgtNunca; ///< The effective ICMS values, for a final consumer.
};

class TNFeW {
public:
    explicit TNFeW(TNFe& document, const platform::Clock& = platform::systemClock(),
                   const platform::Random& = platform::systemRandom());

    TNFe& NFe;
    TGerador Gerador;
    TNFeWOpcoes Opcoes;
    TTimeZoneConf TimeZoneConf;
    int IdCSRT = 0;
    QString CSRT; ///< A secret: only its hash is written.

    /// Writes the whole document, without a declaration, into `Gerador`; true when that raised no alert. Stores the
    /// access key in the document (Id, cNF, cDV), the offset written behind dhEmi, and "SEM GTIN" and the IPI's cEnq
    /// "999" where those were empty.
    /// Throws `EPdvDFeException` only when the municipality table is needed and cannot be read.
    bool GerarXml();
    /// Writes the infNFeSupl group alone, for a text that is already signed.
    void GerarSuplemento();

private:
    const platform::Clock& clock_;
    const platform::Random& random_;
};

} // namespace nfe
