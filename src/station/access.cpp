/*
 * Logs a user in, and later answers whether that user, a manager or an operator may go on. Both
 * logins share one path: a function finds the user or refuses, and `beginSession()` then fills
 * `g.sessao` and loads what depends on the establishment. The later checks search within the
 * session's company and establishment, so they need a login first. A refusal throws `Abort`, which
 * the logins and the operator prompt turn into false.
 */
#include "station/access.h"

#include "data/rights.h"
#include "data/tdmxml.h"
#include "platform/secrets.h"
#include "platform/text.h"
#include "station/log.h"
#include "station/start.h"
#include "station/tg.h"

namespace station {
namespace {

using platform::isBlank;

// A user's code counts only together with its company and establishment, so every search for users
// starts from this condition.
data::Where<data::Usuario> usersOf(qint64 company, const QString& establishment)
{
    return USR_CODIGO_EMPRESA == company && USR_CODIGO_ESTAB == establishment;
}

bool isManager(const data::Usuario& user)
{
    return platform::equalsIgnoringCase(user[USR_TIPO], u"G");
}

/// Refuses an establishment that the shop does not have.
std::optional<data::Usuario> findUser(TG& g, const Identidade& who)
{
    // A user or a password may have changed while the login waited.
    g.DMXML.VerificaConexao();
    // A company that is no number becomes 0 and is looked up like any other. An establishment
    // typed as "1" is looked up as "01".
    const qint64 company = platform::parseInteger(who.Empresa).value_or(0);
    const QString establishment = platform::PreencheZerosEsquerda(who.Estabelecimento.trimmed(), 2);
    if (!g.DMXML.CDS_ESTAB.find(ESR_CODIGO_EMPRESA == company && ESR_CODIGO == establishment))
        refuse(g.prompts, u"Empresa ou Estabelecimento não cadastrado."_s);
    // Empty when the establishment exists but the user does not; each login words that refusal
    // itself.
    return g.DMXML.CDS_USUARIO.find(usersOf(company, establishment) && USR_CODIGO == who.Usuario.trimmed());
}

void beginSession(TG& g, const data::Usuario& user)
{
    // The session comes first, because the steps below look things up by it.
    g.sessao = {.Empresa = user[USR_CODIGO_EMPRESA],
                .Estabelecimento = user[USR_CODIGO_ESTAB],
                .Usuario = {user[USR_CODIGO], user[USR_NOME]},
                .UsuarioGerente = isManager(user),
                .SAT = g.config.SAT};
    // Clears the parameters of an establishment used before, so that none of them outlives the
    // change.
    g.config.Estabelecimento = {};
    IdentificaEstacao(g);
    if (const auto company = g.DMXML.CDS_EMPRESA.find(EMP_CODIGO == g.sessao.Empresa))
        g.DM.adoptPaths(*company);
    LerParametrosEstabelecimento(g);
    // A station that the shop does not know yet is told so, and may still reach its settings.
    NumeroCaixa(g);
    // The exchange empties the list, so a second login does not log the same problems again.
    for (const QString& problem : std::exchange(g.settingsProblems, {}))
        GravaLog(g, problem);
}

// `authenticate` runs inside the `try`, so its refusals and errors end here as well. An error
// still has to be shown, while an `Abort` comes after its message and is only turned into false.
bool logIn(TG& g, const std::function<data::Usuario()>& authenticate)
{
    try {
        beginSession(g, authenticate());
        return true;
    } catch (const platform::Error& error) {
        g.prompts.ExibeMensagem(u"Não foi possível verificar o usuário."_s, error.message());
        return false;
    } catch (const Abort&) {
        return false;
    }
}

// Goes through the managers of the session's establishment and takes the first whose password
// matches. The support password is tried last, and then `administrador` stands as both code and
// name.
std::optional<Pessoa> managerOf(TG& g, const QString& password)
{
    for (const auto& user : g.DMXML.CDS_USUARIO.select(usersOf(g.sessao.Empresa, g.sessao.Estabelecimento))) {
        if (isManager(user) && data::passwordMatches(user, password))
            return Pessoa{user[USR_CODIGO], user[USR_NOME]};
    }
    if (ValidaSenhaSuporte(g, password))
        return Pessoa{administrador, administrador};
    return {};
}

} // namespace

bool Login(TG& g, const Identidade& who, const QString& password)
{
    return logIn(g, [&] {
        const auto user = findUser(g, who);
        // An unknown user and a wrong password get the same message, so it does not tell which
        // codes exist.
        if (!user || !data::passwordMatches(*user, password))
            refuse(g.prompts, u"Usuário ou senha inválidos."_s);
        return *user;
    });
}

bool LoginLauncher(TG& g, const Identidade& who, const QString& token)
{
    return logIn(g, [&] {
        // With no token configured every caller is refused, even one that sends an empty token.
        // This comes before the user is looked up, since no password is asked for on this path.
        if (g.config.TokenLauncher.isEmpty() || !platform::sameSecret(token, g.config.TokenLauncher)) {
            refuse(g.prompts, u"O programa que chamou o ZOZ não está autorizado."_s,
                   u"Confira \"Token do Lancador\", na seção [CONFIGURAÇÕES] do arquivo "_s + settingsPath());
        }
        const auto user = findUser(g, who);
        if (!user)
            refuse(g.prompts, u"Usuário não cadastrado: "_s + who.Usuario);
        // Set only once the token and the user are accepted, and before the session begins.
        g.ModoTelaUnica = true;
        return *user;
    });
}

data::DireitosUsuario DireitosUsuario(TG& g, const QString& program)
{
    // Looked up again at each call, not kept from the login. A user who is no longer found gets a
    // default `DireitosUsuario`.
    const auto user = g.DMXML.CDS_USUARIO.find(usersOf(g.sessao.Empresa, g.sessao.Estabelecimento) &&
                                               USR_CODIGO == g.sessao.Usuario.Codigo);
    return user ? data::rightsOf(g.DMXML, *user, program) : data::DireitosUsuario();
}

void requireRight(TG& g, const QString& program)
{
    if (!DireitosUsuario(g, program).consultar)
        refuse(g.prompts, u"Usuário não autorizado a realizar este procedimento."_s);
}

bool ConfereSenhaGerente(TG& g, const QString& password)
{
    if (password.isEmpty()) {
        g.prompts.ExibeMensagem(u"A Senha do Gerente deve ser informada."_s);
        return false;
    }
    auto manager = managerOf(g, password);
    // The password is tried as typed, and then in capitals if that differs: "abc1" is tried again
    // as "ABC1", but "1234" is not.
    if (!manager && password.toUpper() != password)
        manager = managerOf(g, password.toUpper());
    // A wrong password leaves the manager confirmed before in the session.
    if (manager)
        g.sessao.Gerente = *manager;
    else
        g.prompts.ExibeMensagem(u"SENHA INCORRETA."_s);
    return manager.has_value();
}

bool SolicitaSenhaGerente(TG& g)
{
    // The prompt calls the check with what was typed, and a success has already put the manager in
    // the session.
    const bool confirmed =
        g.prompts.askManagerPassword([&g](const QString& password) { return ConfereSenhaGerente(g, password); });
    if (!confirmed)
        g.prompts.ExibeMensagem(u"Senha inválida."_s);
    return confirmed;
}

bool ValidaSenhaSuporte(const TG& g, const QString& password)
{
    // An empty password is turned down before any hash is compared.
    return !password.isEmpty() && platform::matchesPasswordHash(password, g.config.HashSenhaSuporte);
}

bool SolicitaOperador(TG& g)
{
    const bool confirmed = g.prompts.askOperator([&g](const QString& code) {
        try {
            return VerificaVendedor(g, code, TipoVendedor::Operador);
        } catch (const Abort&) {
            // A code with letters throws in `ConfereVendedor()`. Caught here, it counts as a
            // failed try and does not end the whole operation.
            return false;
        }
    });
    if (!confirmed)
        g.prompts.ExibeMensagem(u"A Senha do Operador não foi informada corretamente."_s);
    return confirmed;
}

// A blank or unknown code shows a message and returns nothing, but one that is no number throws,
// so callers must be ready for both.
std::optional<Pessoa> ConfereVendedor(TG& g, const QString& code, TipoVendedor kind)
{
    const bool isOperator = kind == TipoVendedor::Operador;
    const QString kindName = isOperator ? u"Operador"_s : u"Vendedor"_s;
    if (isBlank(code)) {
        g.prompts.ExibeMensagem(u"O Código do %1 deve ser informado."_s.arg(kindName));
        return std::nullopt;
    }
    const auto number = platform::parseInteger(code);
    if (!number) {
        refuse(g.prompts, u"Código do %1 inválido."_s.arg(kindName),
               u"Não é permitido digitar letras ou caracteres especiais no Código do %1."_s.arg(kindName));
    }
    // Codes are compared with at least two digits, so "7" finds "07".
    if (const auto row = g.DMXML.CDS_VENDEDOR.find(vendedor::VEN_CODIGO == platform::IntToStrZero(*number, 2))) {
        const QString type = (*row)[vendedor::VEN_TIPO].trimmed();
        // A blank type or "A" serves as either kind; otherwise an operator needs "O" and a seller
        // "V".
        if (type.isEmpty() || type == u"A" || type == (isOperator ? u"O" : u"V")) {
            return Pessoa{(*row)[vendedor::VEN_CODIGO], (*row)[vendedor::VEN_APELIDO]};
        }
    }
    g.prompts.ExibeMensagem(kindName + u" não cadastrado"_s);
    return std::nullopt;
}

// Records the person found, as the session's operator or the sale's seller. A number that belongs
// to nobody clears the earlier choice.
bool VerificaVendedor(TG& g, const QString& code, TipoVendedor kind)
{
    Pessoa& person = kind == TipoVendedor::Operador ? g.sessao.Operador : g.venda.Vendedor;
    const std::optional<Pessoa> found = ConfereVendedor(g, code, kind);
    if (found) {
        person = *found;
    } else if (const auto number = platform::parseInteger(code);
               number && !g.DMXML.CDS_VENDEDOR.find(vendedor::VEN_CODIGO == platform::IntToStrZero(*number, 2))) {
        // Someone of the other kind leaves the one chosen before.
        person = {};
    }
    return found.has_value();
}

} // namespace station
