#include "shell/menu/entries.h"

#include "shell/screens.h"

namespace shell {

MenuEntry saleEntry()
{
    return {u"men_Venda"_s, Qt::Key_F2, u"Venda"_s, {}, AbreTelaVenda};
}

std::vector<MenuGroup> menuGroups(bool satMode)
{
    MenuGroup lookups{
        u"Consultas"_s,
        {
            {u"men_ConsultaItens"_s, Qt::Key_F3, u"Itens"_s, u"Preços e saldos"_s, AbreConsultaItens},
            {u"men_ConsultaCli"_s, Qt::Key_F4, u"Clientes"_s, u"Por nome, código ou CPF/CNPJ"_s, AbreConsultaClientes},
            {u"men_ConsultaVendedor"_s, Qt::Key_F5, u"Vendedores"_s, u"Vendedores e operadores"_s,
             AbreConsultaVendedores},
        }};
    MenuGroup utilities{
        u"Utilitário"_s,
        {
            {u"men_Gaveta"_s, Qt::Key_F7, u"Abrir Gaveta"_s, u"Fora de uma venda"_s, AbrirGaveta},
            {u"men_Utilitarios"_s, Qt::Key_F10, u"Utilitários"_s, u"Backup e manutenção"_s, AbreUtilitarios},
            {u"men_Configuracoes"_s, Qt::Key_F11, u"Configurações"_s, u"Regras, impressora e periféricos"_s,
             AbreConfiguracoes},
        }};

    if (satMode) {
        lookups.entries.push_back({u"men_StatusSAT"_s, Qt::Key_F6, u"Status do SAT"_s,
                                   u"Operação, rede e certificado"_s, ConsultaStatusFiscal});
    } else {
        lookups.entries.push_back({u"men_UltimaNFCe"_s, Qt::Key_F6, u"Última NFC-e Emitida"_s,
                                   u"Número atual e próximo"_s, ConfereNumeracaoNFCe});
        utilities.entries.insert(utilities.entries.begin() + 1,
                                 {u"men_AlterarNumero"_s, Qt::Key_F9, u"Alterar o Número da NFC-e"_s,
                                  u"Acerta o contador pela última nota"_s, ConfereNumeracaoNFCe});
    }
    return {lookups, utilities};
}

} // namespace shell
