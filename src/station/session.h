// What the station knows besides its settings: who is logged in, who issues, and how the sale and the fiscal back end
// stand. Plain values, which `TG` holds.
#pragma once

#include "data/sale/promotions.h"
#include "platform/currency.h"
#include "station/fiscal_answer.h"
#include "station/screens.h"

namespace station {

/// A manager, an operator or a salesperson; empty when there is none.
struct Pessoa {
    QString Codigo;
    QString Nome;
};

/// The user whose keyboard is never locked, and the manager that the support password stands for.
inline const QString administrador = u"ADM"_s;

struct SessaoPDV {
    /// 0 and empty before the login.
    qint64 Empresa = 0;
    QString Estabelecimento;
    Pessoa Usuario;
    bool UsuarioGerente = false;
    /// With the nickname.
    Pessoa Operador;
    /// Who last authorised something. The password is not kept.
    Pessoa Gerente;

    /// Three digits; also the series of the sales.
    QString Caixa;
    /// Six digits: the number of this register's last NFC-e.
    QString CRO;
    /// The station identifier: the computer's name, or in SAT mode the device's serial number once it was asked.
    QString Identificador;
    /// Fixed while someone is logged in.
    bool SAT = false;
    /// See `TelaAberta`.
    CodigoTela Tela = CodigoTela::Nenhuma;

    bool isLoggedIn() const { return Empresa != 0 && !Estabelecimento.isEmpty(); }
};

/// The emitter and the software house. ZOZ.INI gives a first idea of them, and `issuing::ConfiguraSAT` the truth.
struct Emitente {
    QString CNPJ;
    QString IE;
    QString IM;
    QString CodigoUF;
    QString UF;
    QString CodigoMunicipio;
    QString CEP;
    int RegimeTributario = 1;
    int RegimeISSQN = 1;
    QString IndicadorRateioISSQN;
    QString SoftwareHouseCNPJ;
    QString SoftwareHouseAssinatura;
};

/// What the screens and the issuing share about the sale, besides its rows in `DMXML.vendaAtual`.
struct EstadoVenda {
    /// "000000" between sales. Log lines carry it.
    QString NumeroCupom = u"000000"_s;
    QString NumeroUltimoDocumento;
    QString CpfCnpjAbertura;
    /// `CodigoVendedorVenda`, with the nickname.
    Pessoa Vendedor;
    /// The customer whose limit needs no further release in this sale.
    QString ClienteLiberado;
    data::Promocoes Promocoes;
    /// What the one-cent items were worth.
    Currency AcumuladoUmCentavo;
    /// The comandas grouped into the sale, "12-30-7".
    QString ComandasAgrupadas;
    /// Of the sale just closed, which the sale screen shows until the next one opens.
    Currency Troco;

    /// An unfinished sale was found at start.
    bool VendaRecuperada = false;
    /// See `issuing::IssuingLock`.
    bool EmissaoEmAndamento = false;
    bool NumeroDuplicadoSEFAZ = false;
    bool ValorMaximoLiberado = false;
    bool VendaCortesiaZerada = false;
    bool ImportandoPreVenda = false;
    bool ImportandoComanda = false;
};

/// What the last questions to the tax authority or to the SAT device said.
struct EstadoFiscal {
    /// By the last status query, or the last note sent. Nothing before either.
    std::optional<bool> SefazOnLine;
    QString DataStatusFiscal;
    QString HoraStatusFiscal;
    QString VersaoStatusFiscal;
    /// "PRODUÇÃO" or "HOMOLOGAÇÃO".
    QString DescricaoAmbiente;
    /// What the authority's service answered when the NFC-e mode last asked its status.
    ServiceStatus StatusServico;
    /// "SAT EM OPERAÇÃO", "SAT INOPERANTE" or the device's last log line.
    QString StatusSAT;
    /// The session number and the result code of the device's last answer.
    QString SessaoSAT;
    QString RetornoSAT;
    /// The number that the status window shows during a query.
    QString NFCeEmConsulta;
    /// The certificate's expiry date, as of the last check.
    QString VencimentoCertificado;
    /// The source and the key of the table of approximate taxes, once read.
    QString FonteImpostosAproximados;
    QString ChaveImpostosAproximados;
};

} // namespace station
