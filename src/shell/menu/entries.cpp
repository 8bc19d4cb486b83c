/*
 * Holds the main menu's entries as one constant table and turns it into what the menu draws.
 * menuGroups drops the rows of the other fiscal mode and gathers neighbouring rows under their
 * group's title, while saleEntry supplies the one entry that belongs to no group. placeInRows is
 * plain arithmetic: from the number of columns each tile needs, it works out row, column and final
 * span. The functions stored in the entries run only when the menu calls them.
 */
#include "shell/menu/entries.h"

#include "shell/screens.h"

namespace shell {
namespace {

// NFCe and SAT rows are never shown together, which is why a row of each may share a key, as with
// F6 and Ctrl+F12.
enum class Mode { Both, NFCe, SAT };

const QString lookups = u"Consultas"_s;
const QString utilities = u"Utilitário"_s;
const QString cash = u"Caixa"_s;

/// In the order shown, in which the entries of a group follow one another.
const struct {
    QString group;
    MenuEntry entry;
    Mode mode = Mode::Both;
} table[] = {
    {lookups, {u"men_ConsultaItens"_s, Qt::Key_F3, u"Itens"_s, u"Preços e saldos"_s, AbreConsultaItens}},
    {lookups, {u"men_ConsultaCli"_s, Qt::Key_F4, u"Clientes"_s, u"Por nome ou CPF/CNPJ"_s, AbreConsultaClientes}},
    {lookups,
     {u"men_ConsultaVendedor"_s, Qt::Key_F5, u"Vendedores"_s, u"Vendedores e operadores"_s, AbreConsultaVendedores}},
    {lookups,
     {u"men_ConsultaPreVenda"_s, Qt::CTRL | Qt::Key_F6, u"Pré Venda/DAV"_s, u"Pré vendas, DAVs e comandas"_s,
      AbreConsultaPreVenda}},
    {lookups,
     {u"men_UltimaNFCe"_s, Qt::Key_F6, u"Última NFC-e Emitida"_s, u"Número atual e próximo"_s, ConfereNumeracaoNFCe},
     Mode::NFCe},
    {lookups,
     {u"men_StatusSAT"_s, Qt::Key_F6, u"Status do SAT"_s, u"Operação, rede e certificado"_s, ConsultaStatusFiscal},
     Mode::SAT},
    {lookups,
     {u"mnu_ConCupomFiscal"_s, Qt::CTRL | Qt::Key_F12,
      u"NFC-e - Nota Fiscal Consumidor Eletrônica - Banco de Dados  Local"_s,
      u"Enviar, consultar, cancelar e inutilizar"_s, AbreHistoricoNFCe, true},
     Mode::NFCe},
    {lookups,
     {u"mnu_ConCupomFiscalCentralizado"_s, Qt::CTRL | Qt::Key_F11,
      u"NFC-e - Nota Fiscal Consumidor Eletrônica - Banco de Dados  Centralizado"_s, u"As vendas de todos os caixas"_s,
      AbreHistoricoNFCeCentralizado},
     Mode::NFCe},
    {lookups,
     {u"men_ConsultaCupomSAT"_s, Qt::CTRL | Qt::Key_F12, u"CF-e"_s, u"Imprimir, cancelar e corrigir cupons SAT"_s,
      AbreHistoricoSAT},
     Mode::SAT},
    {cash,
     {u"men_Sangria"_s, Qt::CTRL | Qt::Key_F2, u"Sangria ( Retirada do Caixa ) "_s, u"Com motivo e comprovante"_s,
      AbreSangria}},
    {cash,
     {u"men_ConsultaSangriaSuprimento"_s, Qt::CTRL | Qt::Key_F4, u"Sangria/Suprimento"_s, u"Consulta por período"_s,
      AbreConsultaSangriaSuprimento}},
    {cash,
     {u"men_Suprimento"_s, Qt::CTRL | Qt::Key_F3, u"Suprimento ( Entrada de Dinheiro no Caixa )"_s,
      u"Com motivo e comprovante"_s, AbreSuprimento}},
    {cash,
     {u"men_ResumoCaixa"_s, Qt::CTRL | Qt::Key_F5, u"Resumo de Caixa"_s, u"Totais, impressão e e-mail"_s,
      AbreResumoCaixa}},
    {utilities, {u"men_Gaveta"_s, Qt::Key_F7, u"Abrir Gaveta"_s, u"Fora de uma venda"_s, AbrirGaveta}},
    {utilities,
     {u"men_Tef"_s, Qt::Key_F12, u"TEF - Funções Administrativas"_s, u"Funções das redes de cartão"_s,
      AbreTEFAdministrativo}},
    {utilities,
     {u"men_TEFCorreodeErros"_s, Qt::CTRL | Qt::Key_F9, u"Excluir arquivos pendentes TEF"_s,
      u"Pedidos e respostas deixados nos gerenciadores"_s, ExcluiArquivosPendentesTEF}},
    {utilities,
     {u"men_AlterarNumero"_s, Qt::Key_F9, u"Alterar o Número da NFC-e"_s, u"Segue a última nota da SEFAZ"_s,
      AlteraNumeracaoNFCe},
     Mode::NFCe},
    {utilities, {u"men_Utilitarios"_s, Qt::Key_F10, u"Utilitários"_s, u"Backup e manutenção"_s, AbreUtilitarios}},
    {utilities,
     {u"men_Configuracoes"_s, Qt::Key_F11, u"Configurações"_s, u"Regras e periféricos"_s, AbreConfiguracoes}},
};

} // namespace

// With three columns, spans {1, 1, 2, 1} give (0,0,1), (0,1,2), (1,0,2), (1,2,1): the third does
// not fit beside the first two, so the second is widened to close row 0. The result has one place
// for each span, in the same order. `columns` must be at least 1.
std::vector<TilePlace> placeInRows(const std::vector<int>& spans, int columns)
{
    std::vector<TilePlace> places;
    int row = 0, column = 0;
    // Needs a place already in the row, because it widens the last one. Each call below is made
    // only when `column` is above 0, which guarantees that.
    const auto endRow = [&] {
        places.back().span = columns - places.back().column;
        ++row;
        column = 0;
    };
    for (const int wanted : spans) {
        // A span wider than the row would never fit, even in an empty one.
        const int span = std::clamp(wanted, 1, columns);
        if (column + span > columns)
            endRow();
        places.push_back({row, column, span});
        column += span;
        if (column == columns)
            endRow();
    }
    if (column != 0)
        endRow();
    return places;
}

// The hint is empty because the menu's refresh() writes it, according to whether a sale was left
// open.
MenuEntry saleEntry()
{
    return {u"men_Venda"_s, Qt::Key_F2, u"Venda"_s, {}, AbreTelaVenda};
}

std::vector<MenuGroup> menuGroups(bool satMode)
{
    std::vector<MenuGroup> groups;
    for (const auto& [group, entry, mode] : table) {
        if (mode == (satMode ? Mode::NFCe : Mode::SAT))
            continue;
        // Only the last group is compared, so rows of one group that are separated in the table
        // would show its title twice.
        if (groups.empty() || groups.back().title != group)
            groups.push_back({group, {}});
        groups.back().entries.push_back(entry);
    }
    return groups;
}

} // namespace shell
