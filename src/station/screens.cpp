/*
 * Keeps the number of the open screen in this computer's row of PDV_IMPFISCAL. The write and the
 * read both go through `whileOnline`, which skips them off line and turns a `platform::Error` into
 * a log line. `TelaAberta` writes on entry and on exit in one-screen mode, while `g.sessao.Tela`
 * follows it in either mode.
 */
#include "station/screens.h"

#include "data/tdm.h"
#include "station/log.h"
#include "station/start.h"
#include "station/tg.h"

namespace station {
namespace {

data::Where<data::ImpFiscal> thisComputer(const SessaoPDV& sessao)
{
    return IMP_CODIGO_EMPRESA == sessao.Empresa && IMP_CODIGO_ESTAB == sessao.Estabelecimento &&
           IMP_CODIGO == computerName();
}

/// The record only serves a second start, so its failure must not stop a screen.
void whileOnline(TG& g, const std::function<void()>& work)
{
    try {
        if (g.DM.isOnline())
            work();
    } catch (const platform::Error& error) {
        GravaLog(g, u"010 - ERRO de BD: Código da tela aberta. "_s + error.message());
    }
}

} // namespace

void GravaCodigoTela(TG& g, CodigoTela screen)
{
    whileOnline(g, [&] {
        g.DM.write([&](data::Transaction& database) {
            database.update(thisComputer(g.sessao), {IMP_CODIGO_TELA.to(static_cast<qint64>(screen))});
        });
    });
}

CodigoTela LeCodigoTela(TG& g)
{
    CodigoTela screen = CodigoTela::Nenhuma;
    whileOnline(g, [&] {
        if (const auto row = g.DM.read().find(thisComputer(g.sessao)))
            screen = static_cast<CodigoTela>((*row)[IMP_CODIGO_TELA]);
    });
    return screen;
}

// The old `Tela` is saved in the same step that sets the new one, so nested objects must end in
// reverse order: Venda, Pagamento, then Venda again.
TelaAberta::TelaAberta(TG& g, CodigoTela screen) : g_(g), covered_(std::exchange(g.sessao.Tela, screen))
{
    if (g_.ModoTelaUnica)
        GravaCodigoTela(g_, screen);
}

TelaAberta::~TelaAberta()
{
    g_.sessao.Tela = covered_;
    if (g_.ModoTelaUnica)
        GravaCodigoTela(g_, covered_);
}

} // namespace station
