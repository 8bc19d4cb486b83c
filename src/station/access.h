// Who may do what: the login, the rights on each program, and the manager's and the operator's say.
#pragma once

#include "platform/error.h"
#include "station/session.h"

#include <optional>

namespace data {
struct DireitosUsuario;
}

namespace station {

class TG;

/// As typed, or as another program gives them on the command line.
struct Identidade {
    QString Empresa;
    QString Estabelecimento;
    QString Usuario;
};

/// Checks the password against the local table of users, then loads the establishment's values and the register's
/// number. False after a message.
bool Login(TG& g, const Identidade& who, const QString& password);
/// The same for the one-screen start, where the configured token stands for the password. Sets `ModoTelaUnica`.
bool LoginLauncher(TG& g, const Identidade& who, const QString& token);

/// The programs that rights refer to.
namespace programa {
inline const QString emissorCupom = u"INI01-ECF - Emissor de Cupom Fiscal"_s;
inline const QString consultaClientes = u"CON02-Consulta Clientes"_s;
inline const QString consultaCuponsFiscais = u"CON05-Consulta Cupons Fiscais"_s;
inline const QString consultaVendedores = u"CON06-Consulta Vendedores"_s;
inline const QString abrirGaveta = u"UTI52-Abir Gaveta"_s;
inline const QString tefAdministrativo = u"INI02-TEF - Funções Administrativas"_s;
inline const QString tefArquivosPendentes = u"INI03-TEF - Verifica Arquivos Pendentes"_s;
inline const QString sangria = u"UTI10-Sangria ( Retirada de Dinheiro do Caixa )"_s;
inline const QString suprimento = u"UTI11-Suprimento ( Entrada de Dinheiro no Caixa )"_s;
inline const QString resumoCaixa = u"CON15-Consulta Resumo de Caixa"_s;
} // namespace programa

/// The logged user's; none before the login.
data::DireitosUsuario DireitosUsuario(TG& g, const QString& program);
/// Refuses, with its message, unless the logged user may open the program.
void requireRight(TG& g, const QString& program);

/// Asks for the password of a manager, or the support password, and records who gave it in `g.sessao.Gerente`.
/// False, after "Senha inválida.", when the operator gives up.
bool SolicitaSenhaGerente(TG& g);
/// The check behind it: a manager's password, typed in either case, or the support password. Says what is wrong.
bool ConfereSenhaGerente(TG& g, const QString& password);
/// Never true while no support password is configured.
bool ValidaSenhaSuporte(const TG& g, const QString& password);

/// Asks who operates the register, for `g.sessao.Operador`. False, after a message, when nobody is confirmed.
bool SolicitaOperador(TG& g);

enum class TipoVendedor { Operador, Vendedor };

/// That person's code and nickname, as `VerificaVendedor` checks them, leaving the station's values alone.
std::optional<Pessoa> ConfereVendedor(TG& g, const QString& code, TipoVendedor kind);
/// Makes that person `g.sessao.Operador` or `g.venda.Vendedor`. False after a message; a code that is not a number
/// is refused with `Abort`.
bool VerificaVendedor(TG& g, const QString& code, TipoVendedor kind);

} // namespace station
