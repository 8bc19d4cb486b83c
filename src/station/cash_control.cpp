#include "station/cash_control.h"

#include "data/tdmxml.h"
#include "station/log.h"
#include "station/tg.h"

namespace station {

bool AtualizaControlaValores(TG& g, const MovimentoCaixa& movement)
{
    try {
        g.CaixaValorMaximo = g.DMXML.moveCash(movement.Movimentacao, movement.Sangria, movement.Suprimento);
        return true;
    } catch (const platform::Error& error) {
        const QString text = u"Não foi possível gerar o arquivo para Controlar os Valores do Caixa."_s;
        g.prompts.ExibeMensagem(text, error.message());
        GravaLog(g, u"006 - ERRO ao Gerar XML: "_s + text + u' ' + error.message());
        return false;
    }
}

} // namespace station
