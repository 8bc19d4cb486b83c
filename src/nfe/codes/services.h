// Document models and versions, and the services, schemas and events of the tax authority.
#pragma once

#include "nfe/codes/lookup.h"

namespace nfe {

enum class TModeloDF : std::uint8_t { moNFe, moNFCe };
using enum TModeloDF;
CodeTable<TModeloDF> codesOf(TModeloDF);
inline constexpr ToCode<TModeloDF> ModeloDFToStr;
inline constexpr FromCode<TModeloDF> StrToModeloDF;
/// "NFe" or "NFCe", as in folder names and in the sections of the services table.
QString ModeloDFToPrefixo(TModeloDF);

enum class TVersaoDF : std::uint8_t { ve200, ve300, ve310, ve400 };
using enum TVersaoDF;
CodeTable<TVersaoDF> codesOf(TVersaoDF);
inline constexpr ToCode<TVersaoDF> VersaoDFToStr;
double VersaoDFToDbl(TVersaoDF);
/// The latest version that is not above the number, or else the oldest.
TVersaoDF DblToVersaoDF(double version);

enum class TVersaoQrCode : std::uint8_t { veqr000, veqr100, veqr200 };
using enum TVersaoQrCode;
CodeTable<TVersaoQrCode> codesOf(TVersaoQrCode);
inline constexpr ToCode<TVersaoQrCode> VersaoQrCodeToStr;

enum class TLayOut : std::uint8_t {
    ltNfeRecepcao,
    ltNfeRetRecepcao,
    ltNfeCancelamento,
    ltNfeInutilizacao,
    ltNfeConsultaProtocolo,
    ltNfeStatusServico,
    ltNfeConsultaCadastro,
    ltCartaCorrecao,
    ltRecepcaoEvento,
    ltRecepcaoEventoAN,
    ltNfeConsultaDest,
    ltNfeDownloadNF,
    ltNfeAutorizacao,
    ltNfeRetAutorizacao,
    ltAdministrarCSCNFCe,
    ltNFeDistribuicaoDFe,
    ltEventoEPEC
};
using enum TLayOut;
CodeTable<TLayOut> codesOf(TLayOut);
inline constexpr ToCode<TLayOut> LayOutToServico;
inline constexpr FromCode<TLayOut> ServicoToLayOut;

enum class TSchemaNFe : std::uint8_t {
    schErro,
    schNfe,
    schcancNFe,
    schInutNFe,
    schEnvCCe,
    schEnvEventoCancNFe,
    schEnvConfRecebto,
    schEnvEPEC,
    schconsReciNFe,
    schconsSitNFe,
    schconsStatServ,
    schconsCad,
    schenvEvento,
    schconsNFeDest,
    schdownloadNFe,
    schretEnviNFe,
    schadmCscNFCe,
    schdistDFeInt,
    scheventoEPEC,
    schCancSubst,
    schPedProrrog1,
    schPedProrrog2,
    schCanPedProrrog1,
    schCanPedProrrog2,
    schManifDestConfirmacao,
    schManifDestCiencia,
    schManifDestDesconhecimento,
    schManifDestOperNaoRealizada,
    schCompEntrega,
    schCancCompEntrega,
    schAtorInteressadoNFe
};
using enum TSchemaNFe;
CodeTable<TSchemaNFe> codesOf(TSchemaNFe);
inline constexpr ToCode<TSchemaNFe> SchemaNFeToStr;
/// The stem of an event's schema file, such as "e110111"; empty for any other schema.
QString SchemaEventoToStr(TSchemaNFe);
TSchemaNFe LayOutToSchema(TLayOut);

enum class TSchemaDFe : std::uint8_t {
    schresNFe,
    schresEvento,
    schprocNFe,
    schprocEventoNFe,
    schresCTe,
    schprocCTe,
    schprocCTeOS,
    schprocEventoCTe,
    schresMDFe,
    schprocMDFe,
    schprocEventoMDFe,
    schresBPe,
    schprocBPe,
    schprocEventoBPe,
    schprocGTVe
};
using enum TSchemaDFe;
CodeTable<TSchemaDFe> codesOf(TSchemaDFe);
/// From a file name such as "resNFe_v1.01.xsd". Throws `ConversionError` when it names no member.
TSchemaDFe StrToSchemaDFe(QStringView schema);

enum class TTpEvento : std::uint8_t {
    teNaoMapeado,
    teCCe,
    teCancelamento,
    teManifDestConfirmacao,
    teManifDestCiencia,
    teManifDestDesconhecimento,
    teManifDestOperNaoRealizada,
    teEncerramento,
    teEPEC,
    teInclusaoCondutor,
    teMultiModal,
    teRegistroPassagem,
    teRegistroPassagemBRId,
    teEPECNFe,
    teRegistroCTe,
    teRegistroPassagemNFeCancelado,
    teRegistroPassagemNFeRFID,
    teCTeCancelado,
    teMDFeCancelado,
    teVistoriaSuframa,
    tePedProrrog1,
    tePedProrrog2,
    teCanPedProrrog1,
    teCanPedProrrog2,
    teEventoFiscoPP1,
    teEventoFiscoPP2,
    teEventoFiscoCPP1,
    teEventoFiscoCPP2,
    teRegistroPassagemNFe,
    teConfInternalizacao,
    teCTeAutorizado,
    teMDFeAutorizado,
    tePrestDesacordo,
    teGTV,
    teMDFeAutorizado2,
    teNaoEmbarque,
    teMDFeCancelado2,
    teMDFeAutorizadoComCTe,
    teRegPasNfeProMDFe,
    teRegPasNfeProMDFeCte,
    teRegPasAutMDFeComCte,
    teCancelamentoMDFeAutComCTe,
    teAverbacaoExportacao,
    teAutCteComplementar,
    teCancCteComplementar,
    teCTeSubstituicao,
    teCTeAnulacao,
    teLiberacaoEPEC,
    teLiberacaoPrazoCanc,
    teAutorizadoRedespacho,
    teAutorizadoRedespIntermed,
    teAutorizadoSubcontratacao,
    teAutorizadoServMultimodal,
    teCancelamentoPorSubstituicao,
    teAlteracaoPoltrona,
    teEvento110180,
    teEvento110181,
    teEvento110115,
    teEvento240140,
    teEvento240150,
    teEvento240170,
    teEvento110116,
    teExcessoBagagem,
    teEncerramentoFisco,
    teComprEntregaNFe,
    teCancComprEntregaNFe,
    teAtorInteressadoNFe,
    teComprEntregaCTe,
    teCancComprEntregaCTe,
    teEvento110117,
    teEvento110118
};
using enum TTpEvento;
CodeTable<TTpEvento> codesOf(TTpEvento);
inline constexpr ToCode<TTpEvento> TpEventoToStr;
/// The short name, as in folder names; empty for the members named after their code.
QString TpEventoToDescricao(TTpEvento);
/// The event that a code stands for in an NF-e or NFC-e.
TTpEvento StrToTpEventoNFe(QStringView code, bool* ok = nullptr);
/// The same for a kind of document, such as "NFe". An unknown kind gives `teNaoMapeado` and leaves `ok` alone.
TTpEvento StrToTpEventoDFe(QStringView code, QStringView kind, bool* ok = nullptr);

enum class TTpAutor : std::uint8_t {
    tauEmpresaEmitente,
    tauEmpresaDestinataria,
    tauEmpresa,
    tauFisco,
    tauRFB,
    tauOutrosOrgaos
};
using enum TTpAutor;
CodeTable<TTpAutor> codesOf(TTpAutor);
inline constexpr ToCode<TTpAutor> TpAutorToStr;
inline constexpr FromCode<TTpAutor> StrToTpAutor;

enum class TTpAutorizacao : std::uint8_t { auNaoPermite, auPermite };
using enum TTpAutorizacao;
CodeTable<TTpAutorizacao> codesOf(TTpAutorizacao);
inline constexpr ToCode<TTpAutorizacao> TpAutorizacaoToStr;
inline constexpr FromCode<TTpAutorizacao> StrToTpAutorizacao;

enum class TIndOpCSC : std::uint8_t { ioConsultaCSC, ioNovoCSC, ioRevogaCSC };
using enum TIndOpCSC;
CodeTable<TIndOpCSC> codesOf(TIndOpCSC);
inline constexpr ToCode<TIndOpCSC> IndOpCSCToStr;
inline constexpr FromCode<TIndOpCSC> StrToIndOpCSC;

enum class TSituacaoNFe : std::uint8_t { snAutorizada, snDenegada, snCancelada, snSituacao4 };
using enum TSituacaoNFe;
CodeTable<TSituacaoNFe> codesOf(TSituacaoNFe);
inline constexpr FromCode<TSituacaoNFe> StrToSituacaoNFe;

enum class TModal : std::uint8_t { mdRodoviario, mdAereo, mdAquaviario, mdFerroviario, mdDutoviario, mdMultimodal };
using enum TModal;
CodeTable<TModal> codesOf(TModal);
inline constexpr FromCode<TModal> StrToModal;

} // namespace nfe
