/*
 * Checks who may get into the station and what they may do there: login by password or by the
 * launcher's token, rights per program, the manager's authorisation, operator and salesperson
 * codes, and the keyboard lock. Each test makes its own shop, opened only as far as it needs, and
 * calls the station's functions on `g`. Refusals are scripted on `prompts` before the call that
 * causes them, since an unexpected message fails the test.
 */
#include "platform/secrets.h"
#include "shop/shop.h"
#include "station/access.h"

using namespace station;
using namespace demo::usuario;
using shop::Stage;

namespace {

// Company and establishment are typed without leading zeros; the login test checks that the
// session then holds demo::estabelecimento.
Identidade asUser(const QString& code)
{
    return {u"1"_s, u"1"_s, code};
}

} // namespace

TEST(Access, TheLoginRefusesAllButAUserWithTheirOwnPassword)
{
    shop::Shop s({.stage = Stage::Started});
    const QString wrong = u"Usuário ou senha inválidos."_s;
    // Each case spoils one thing: another user's password, none, a user who is not registered, a
    // quote that would end an SQL string, an unknown establishment, a company that is no number. A
    // wrong user and a wrong password get the same message, so it does not tell which of them was
    // wrong.
    const struct {
        Identidade who;
        QString password, message;
    } cases[] = {
        {asUser(caixa.code), gerente.password, wrong},
        {asUser(caixa.code), {}, wrong},
        {asUser(u"ADM"_s), gerente.password, wrong},
        {asUser(u"' OR ''='"_s), gerente.password, wrong},
        {{u"1"_s, u"02"_s, caixa.code}, caixa.password, u"Estabelecimento não cadastrado"_s},
        {{u"um"_s, u"01"_s, caixa.code}, caixa.password, u"Estabelecimento não cadastrado"_s},
    };
    for (const auto& c : cases) {
        s.prompts.expectMessage(c.message);
        EXPECT_FALSE(Login(s.g, c.who, c.password)) << c.who.Usuario;
        EXPECT_FALSE(s.g.sessao.isLoggedIn());
    }
    // Blanks around the typed name do not count, and the session takes the code as it is
    // registered.
    ASSERT_TRUE(Login(s.g, asUser(u" caixa "_s), caixa.password));
    EXPECT_EQ(s.g.sessao.Usuario.Codigo, caixa.code);
    EXPECT_EQ(s.g.sessao.Estabelecimento, demo::estabelecimento);
    EXPECT_FALSE(s.g.sessao.UsuarioGerente);
    EXPECT_FALSE(s.g.ModoTelaUnica);
}

TEST(Access, TheLauncherNeedsTheConfiguredTokenAndARealUser)
{
    shop::Shop s({.stage = Stage::Started});
    s.prompts.expectMessage(u"não está autorizado"_s);
    EXPECT_FALSE(LoginLauncher(s.g, asUser(gerente.code), u"outro"_s));
    s.prompts.expectMessage(u"Usuário não cadastrado: ADM"_s);
    EXPECT_FALSE(LoginLauncher(s.g, asUser(u"ADM"_s), demo::tokenLauncher));
    EXPECT_FALSE(s.g.sessao.isLoggedIn());

    EXPECT_TRUE(LoginLauncher(s.g, asUser(estoquista.code), demo::tokenLauncher));
    EXPECT_TRUE(s.g.ModoTelaUnica);

    // With no token configured, an empty one equals the setting and must still be refused.
    s.g.config.TokenLauncher.clear();
    s.prompts.expectMessage(u"não está autorizado"_s);
    EXPECT_FALSE(LoginLauncher(s.g, asUser(gerente.code), {}));
}

TEST(Access, RightsComeFromTheMapAndOtherwiseOnlyManagersHaveThem)
{
    shop::Shop s({.stage = Stage::Started});
    // The case without a user has to come first: nobody is logged in yet, and nothing here logs
    // out again. Later cases replace the user through the launcher, which needs no password.
    const struct {
        QString user, program;
        bool mayOpen;
    } cases[] = {
        {{}, programa::emissorCupom, false},
        {gerente.code, programa::abrirGaveta, true},
        {caixa.code, programa::emissorCupom, true},
        {caixa.code, programa::abrirGaveta, false},
        {estoquista.code, programa::emissorCupom, false},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(c.user.isEmpty() || LoginLauncher(s.g, asUser(c.user), demo::tokenLauncher));
        if (c.mayOpen) {
            requireRight(s.g, c.program);
        } else {
            s.prompts.expectMessage(u"Usuário não autorizado a realizar este procedimento."_s);
            // A refusal shows its message and then throws, so callers need not test a result. A
            // granted right does neither; any prompt would fail the test.
            EXPECT_THROW(requireRight(s.g, c.program), Abort) << c.user << ' ' << c.program;
        }
    }
}

TEST(Access, OnlyAManagersOrTheSupportPasswordAuthorises)
{
    shop::Shop s({.user = caixa});
    // The three entries are answered in turn: the empty one with its own message, the cashier's
    // and the support password each with SENHA INCORRETA. After the last the operator gives up,
    // which brings the final message and leaves no manager in the session.
    s.prompts.expectManager({{}, caixa.password, u"suporte"_s});
    s.prompts.expectMessage(u"A Senha do Gerente deve ser informada."_s);
    s.prompts.expectMessage(u"SENHA INCORRETA."_s);
    s.prompts.expectMessage(u"SENHA INCORRETA."_s);
    s.prompts.expectMessage(u"Senha inválida."_s);
    EXPECT_FALSE(SolicitaSenhaGerente(s.g));
    EXPECT_EQ(s.g.sessao.Gerente.Codigo, QString());

    // A password typed in capitals is accepted too.
    s.prompts.expectManager({gerente.password.toUpper()});
    EXPECT_TRUE(SolicitaSenhaGerente(s.g));
    EXPECT_EQ(s.g.sessao.Gerente.Nome, gerente.name);

    // The setting must hold a hash. The plain password stored there does not match itself.
    s.g.config.HashSenhaSuporte = u"suporte"_s;
    EXPECT_FALSE(ValidaSenhaSuporte(s.g, u"suporte"_s));
    s.g.config.HashSenhaSuporte = platform::hashPassword(u"suporte"_s);
    s.prompts.expectManager({u"suporte"_s});
    EXPECT_TRUE(SolicitaSenhaGerente(s.g));
    // The support password belongs to no registered manager, so the session records ADM as the one
    // who authorised.
    EXPECT_EQ(s.g.sessao.Gerente.Codigo, u"ADM"_s);
}

TEST(Access, OperatorsAndSalespeopleAreNotInterchangeable)
{
    shop::Shop s;
    // Code 2 is a salesperson only, so as an operator it counts as not registered, though the same
    // code passes as Vendedor below. Code 3 has both roles and ends the series.
    s.prompts.expectOperator({u" "_s, u"7A"_s, u"2"_s, u"3"_s});
    s.prompts.expectMessage(u"O Código do Operador deve ser informado."_s);
    s.prompts.expectMessage(u"Código do Operador inválido."_s);
    s.prompts.expectMessage(u"Operador não cadastrado"_s);
    EXPECT_TRUE(SolicitaOperador(s.g));
    EXPECT_EQ(s.g.sessao.Operador.Codigo, demo::funcionario::ambos.code);

    s.prompts.expectOperator({});
    s.prompts.expectMessage(u"A Senha do Operador não foi informada corretamente."_s);
    EXPECT_FALSE(SolicitaOperador(s.g));

    EXPECT_TRUE(VerificaVendedor(s.g, u"2"_s, TipoVendedor::Vendedor));
    s.prompts.expectMessage(u"Vendedor não cadastrado"_s);
    EXPECT_FALSE(VerificaVendedor(s.g, u"1"_s, TipoVendedor::Vendedor));
    // A registered employee without the role leaves the salesperson chosen before in place,
    // whereas the unknown code 77 clears it. A code that is no number throws instead of returning
    // false.
    EXPECT_EQ(s.g.venda.Vendedor.Nome, demo::funcionario::vendedor.name);
    s.prompts.expectMessage(u"Vendedor não cadastrado"_s);
    EXPECT_FALSE(VerificaVendedor(s.g, u"77"_s, TipoVendedor::Vendedor));
    EXPECT_EQ(s.g.venda.Vendedor.Codigo, QString());
    s.prompts.expectMessage(u"Código do Vendedor inválido."_s);
    EXPECT_THROW(VerificaVendedor(s.g, u"7A"_s, TipoVendedor::Vendedor), Abort);
}

TEST(Access, TheKeyboardOfTheAdministratorIsNeverLocked)
{
    // Closed is enough, because the lock looks at the user's code in the session and the test sets
    // that directly. Neither an empty code nor ADM locks; the cashier's does.
    shop::Shop s({.stage = Stage::Closed});
    for (const QString& user : {QString(), u"ADM"_s, caixa.code}) {
        s.g.sessao.Usuario.Codigo = user;
        TravarTecladoGeral(s.g);
        EXPECT_EQ(s.prompts.isInputLocked, user == caixa.code) << user;
    }
}
