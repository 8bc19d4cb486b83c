// Who and what is in the demo shop, by name. establishment.cpp, people.cpp and catalogue.cpp hold the whole rows.
#pragma once

#include "platform/currency.h"

namespace demo {

inline constexpr qint64 empresa = 1;
inline const QString estabelecimento = u"01"_s;
inline const QString caixa = u"001"_s;
inline const QString nomeDaLoja = u"MERCADO BOA COMPRA LTDA"_s;
inline const QString cnpj = u"11222333000181"_s;
inline const QString inscricaoEstadual = u"110042490114"_s;
inline const QString idCSC = u"1"_s;
inline const QString tokenCSC = u"0123456789ABCDEF0123456789ABCDEF0123"_s;
inline const QString tokenLauncher = u"demonstracao"_s;
/// The cash at which a withdrawal is due.
inline constexpr Currency limiteDinheiro = 2000_brl;
/// The percentage that needs no manager.
inline constexpr Currency limiteDesconto = 10_brl;

/// The databases, as drive paths. The local one is also the central one.
inline const QString bancoLocal = u"C:\\Kelm\\ZOZ\\BD\\ZOZ.FDB"_s;
inline const QString bancoRetaguarda = u"C:\\Kelm\\Varesso\\BD\\VARESSO.FDB"_s;
/// The stations' central database, when the shop keeps one apart from the station's own.
inline const QString bancoCentral = u"C:\\Kelm\\ZOZ\\BD\\CENTRAL.FDB"_s;

struct User {
    QString code, name, password;
};
namespace usuario {
inline const User gerente{u"GERENTE"_s, u"MARIA SOUZA"_s, u"gerente1"_s};
/// May sell and look customers up, and nothing else.
inline const User caixa{u"CAIXA"_s, u"JOAO LIMA"_s, u"caixa1"_s};
/// Has no right at all.
inline const User estoquista{u"ESTOQUE"_s, u"PEDRO ALVES"_s, u"estoque1"_s};
} // namespace usuario

struct Person {
    QString code, name;
};
/// With their nicknames.
namespace funcionario {
inline const Person operador{u"01"_s, u"JOAO"_s};
inline const Person vendedor{u"02"_s, u"CARLA"_s};
/// Both operator and salesperson.
inline const Person ambos{u"03"_s, u"MARIA"_s};
} // namespace funcionario

struct Customer {
    QString code, name, document;
};
namespace cliente {
/// Has an account, a limit of 1.000,00 and owes 900,00.
inline const Customer ana{u"000001"_s, u"ANA PAULA FERREIRA"_s, u"52998224725"_s};
/// A company with a standing 5 % discount, a limit of 5.000,00 and the plate below.
inline const Customer padaria{u"000002"_s, u"PADARIA ESTRELA LTDA"_s, u"45723174000110"_s};
inline const Customer bloqueado{u"000003"_s, u"BRUNO CARDOSO"_s, u"11144477735"_s};
/// Has an account, a limit of 2.000,00, the dependant below and a price of 15,00 for the coffee.
inline const Customer carlos{u"000004"_s, u"CARLOS EDUARDO RAMOS"_s, u"39053344705"_s};
/// Among the defaulters.
inline const Customer inadimplente{u"000005"_s, u"DENISE MOURA"_s, u"12345678909"_s};
inline const QString placa = u"ABC1D23"_s;
inline const User dependente{carlos.code, u"LUCAS RAMOS"_s, u"Lucas1"_s};
} // namespace cliente

namespace cartao {
/// Up to 6 instalments.
inline const Person visaCredito{u"01"_s, u"VISA CREDITO"_s};
inline const Person masterCredito{u"02"_s, u"MASTERCARD CREDITO"_s};
inline const Person visaDebito{u"03"_s, u"VISA DEBITO"_s};
inline const Person eloDebito{u"04"_s, u"ELO DEBITO"_s};
/// A ticket operator.
inline const Person valeAlimentacao{u"05"_s, u"VALE ALIMENTACAO"_s};
} // namespace cartao

struct Product {
    QString code, description;
    Currency price;
    QString barcode = {};
};
namespace produto {
// Plain ones, in several tax situations.
inline const Product arroz{u"0000000001"_s, u"ARROZ TIPO 1 1KG"_s, 10.00_brl, u"7891000000014"_s};
inline const Product feijao{u"0000000002"_s, u"FEIJÃO CARIOCA 1KG"_s, 8.50_brl, u"7891000000021"_s};
inline const Product cafe{u"0000000003"_s, u"CAFÉ TORRADO E MOÍDO 500G"_s, 18.90_brl, u"7891000000038"_s};
/// Exempt from ICMS.
inline const Product leite{u"0000000004"_s, u"LEITE INTEGRAL 1L"_s, 4.99_brl, u"7891000000045"_s};
/// Its ICMS was collected by substitution. `caixaRefrigerante` sells twelve.
inline const Product refrigerante{u"0000000005"_s, u"REFRIGERANTE DE COLA 2L"_s, 7.00_brl, u"7891000000052"_s};
inline const QString caixaRefrigerante = u"17891000000059"_s;

/// By the kilo, with a scale's label: `etiquetaQueijo` sells 1,5 kg.
inline const Product queijo{u"0000000006"_s, u"QUEIJO MUÇARELA KG"_s, 24.68_brl, u"2123456000000"_s};
inline const QString etiquetaQueijo = u"2123456015003"_s;
/// By the kilo, on the checkout's scale.
inline const Product banana{u"0000000007"_s, u"BANANA PRATA KG"_s, 6.00_brl};
/// In sizes P, M and G; the barcode is that of M.
inline const Product camiseta{u"0000000008"_s, u"CAMISETA BÁSICA"_s, 39.90_brl, u"7891000000083"_s};
/// The third unit costs one cent.
inline const Product sabonete{u"0000000009"_s, u"SABONETE 90G"_s, 5.00_brl, u"7891000000090"_s};
/// With a discount of its own of 10 %.
inline const Product biscoito{u"0000000010"_s, u"BISCOITO AMANTEIGADO 330G"_s, 9.99_brl, u"7891000000106"_s};
/// The pizza earns the juice for one cent.
inline const Product pizza{u"0000000011"_s, u"PIZZA CONGELADA 460G"_s, 22.00_brl, u"7891000000113"_s};
inline const Product suco{u"0000000012"_s, u"SUCO DE UVA 1L"_s, 9.00_brl, u"7891000000120"_s};
/// Its stock is controlled, and there are 5.
inline const Product azeite{u"0000000013"_s, u"AZEITE EXTRAVIRGEM 500ML"_s, 32.00_brl, u"7891000000137"_s};
/// Asks for a serial number; its reference is "LQ-550".
inline const Product liquidificador{u"0000000014"_s, u"LIQUIDIFICADOR 550W"_s, 149.00_brl, u"7891000000144"_s};
/// Shows a message.
inline const Product cerveja{u"0000000015"_s, u"CERVEJA PILSEN LATA 350ML"_s, 3.79_brl, u"7891000000151"_s};
/// A mix of one `arroz` and two `feijao`.
inline const Product cesta{u"0000000016"_s, u"CESTA BÁSICA"_s, 2.00_brl};
inline const Product inativo{u"0000000017"_s, u"PANETONE 500G"_s, 19.90_brl, u"7891000000175"_s};
/// A service, under ISSQN.
inline const Product montagem{u"S000000001"_s, u"SERVIÇO DE MONTAGEM"_s, 15.00_brl};
/// The back office's service 12, by the hour, as its comandas sell it.
inline const Product estacionamento{u"S12"_s, u"ESTACIONAMENTO POR HORA"_s, 5.00_brl};
/// An admission ticket; the venue holds 100.
inline const Product ingresso{u"0000000018"_s, u"INGRESSO ESPAÇO KIDS"_s, 20.00_brl};
/// For ESR_CODIGO_PRODUTO_GORJETA, which the shop leaves empty.
inline const Product gorjeta{u"0000000019"_s, u"GORJETA"_s, 1.00_brl};

/// The `n`th of the generated products, from 0.
Product generated(int n);
} // namespace produto

} // namespace demo
