// The answers of the taxpayer registry, of the CSC administration and of the document distribution.
#pragma once

#include "sefaz/messages/event.h"

namespace sefaz {

struct TInfCad {
    QString IE, CNPJ, CPF, UF;
    int cSit = 0, indCredNFe = 0, indCredCTe = 0;
    QString xNome, xFant, xRegApur;
    int CNAE = 0;
    DateTime dIniAtiv, dUltSit, dBaixa;
    QString IEUnica, IEAtual, xLgr, nro, xCpl, xBairro;
    int cMun = 0;
    QString xMun;
    int CEP = 0;
};

struct TRetConsCad : ServiceAnswer {
    QString UF, IE;
    /// Of the last record, when there is one.
    QString CNPJ, CPF;
    DateTime dhCons;
    /// One empty record when none was found.
    std::vector<TInfCad> InfCad;

    bool LerXml(const QString& xml);
};

struct TRetdadosCsc {
    int idCsc = 0;
    QString codigoCsc;
};

struct TRetAdmCSCNFCe : ServiceAnswer {
    nfe::TIndOpCSC indOp{};
    /// One empty entry when none was given.
    std::vector<TRetdadosCsc> dadosCsc;

    bool LerXml(const QString& xml);
};

struct TresDFe {
    QString chDFe, CNPJCPF, xNome, IE;
    DateTime dhEmi;
    nfe::TTpNF tpNF{};
    Currency vNF;
    QString digVal;
    DateTime dhRecbto;
    QString nProt;
    nfe::TSituacaoNFe cSitNFe{};
};

struct TresEvento {
    int cOrgao = 0;
    QString CNPJCPF, chDFe;
    DateTime dhEvento;
    nfe::TTpEvento tpEvento{};
    int nSeqEvento = 0;
    QString xEvento;
    DateTime dhRecbto;
    QString nProt;
};

struct TDetEventoCTe {
    QString chCTe;
    nfe::TModal modal{};
    DateTime dhEmi;
    QString nProt;
    DateTime dhRecbto;
};

struct TDetEventoEmit {
    QString CNPJ, IE, xNome;
};

struct TitemAverbado {
    DateTime dhEmbarque, dhAverbacao;
    QString nDue;
    int nItem = 0, nItemDue = 0, qItem = 0, motAlteracao = 0;
};

struct TprocEvento_DetEvento {
    QString versao, descEvento, nProt, xJust, xCorrecao;
    int tpAutor = 0;
    QString verAplic;
    TDetEventoCTe CTe;
    TDetEventoEmit emit;
    std::vector<TitemAverbado> itensAverbados;
};

struct TprocEvento {
    QString Id;
    int cOrgao = 0;
    nfe::TTipoAmbiente tpAmb{};
    QString CNPJ, chDFe;
    DateTime dhEvento;
    nfe::TTpEvento tpEvento{};
    int nSeqEvento = 0;
    QString verEvento;
    TprocEvento_DetEvento detEvento;
    TRetInfEvento RetInfEvento;
};

struct TdocZip {
    QString NSU;
    nfe::TSchemaDFe schema{};
    /// As received, in Base64.
    QString InfZip;
    TresDFe resDFe;
    TresEvento resEvento;
    TprocEvento procEvento;
    /// Inflated; empty for a kind that is not read.
    QString XML;
    /// Set by the distribution service.
    QString NomeArq;
};

struct TRetDistDFeInt : ServiceAnswer {
    DateTime dhResp;
    QString ultNSU, maxNSU;
    QString XML;
    std::vector<TdocZip> docZip;

    /// Throws for a damaged document, keeping those before it.
    bool LerXml(const QString& xml);
};

} // namespace sefaz
