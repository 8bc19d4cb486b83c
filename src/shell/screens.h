// What the main menu and the launcher open, each with the checks that come before it. A refusal throws `Abort`.
#pragma once

#include "station/screens.h"

namespace shell {

void AbreTelaVenda(station::TG& g);
void AbreConsultaItens(station::TG& g);
void AbreConsultaClientes(station::TG& g);
void AbreConsultaVendedores(station::TG& g);
/// The central database's pre-sales, to look at; nothing is copied from here.
void AbreConsultaPreVenda(station::TG& g);
void AbreConfiguracoes(station::TG& g);
void AbreUtilitarios(station::TG& g);
/// The NFC-e history of this station's database, with the contingency pass held off, and that of the central one.
void AbreHistoricoNFCe(station::TG& g);
void AbreHistoricoNFCeCentralizado(station::TG& g);
void AbreHistoricoSAT(station::TG& g);
void AbrirGaveta(station::TG& g);
/// The card networks' administrative functions, through the card network's library.
void AbreTEFAdministrativo(station::TG& g);
/// "Excluir arquivos pendentes TEF": the dial-up managers' leftover requests and status files.
void ExcluiArquivosPendentesTEF(station::TG& g);
void AbreSangria(station::TG& g);
void AbreSuprimento(station::TG& g);
void AbreConsultaSangriaSuprimento(station::TG& g);
void AbreResumoCaixa(station::TG& g);
/// Shows the last and the next number, and closes a small gap between them.
void ConfereNumeracaoNFCe(station::TG& g);
/// The same, and then a manager may move the numbering on.
void AlteraNumeracaoNFCe(station::TG& g);
/// Asks the tax authority, or the SAT device, and shows its answer.
void ConsultaStatusFiscal(station::TG& g);

/// Refuses an option that needs the database, unless that answers.
void requireOnline(station::TG& g);

/// One that another program may open by its code.
struct Screen {
    station::CodigoTela code;
    void (*open)(station::TG&);
};

/// Null for a code that opens nothing by itself.
const Screen* findScreen(station::CodigoTela code);
bool opensWithinSale(station::CodigoTela code);

} // namespace shell
