#include "receipts/tef_voucher.h"

#include "printing/pos_printer.h"
#include "printing/text_layout.h"
#include "receipts/printer_setup.h"
#include "station/tef.h"
#include "station/tg.h"

namespace receipts {
namespace {

/// The voucher's lines come from the card network or a manager's file: they print as text, and only our own cut
/// commands the printer.
void imprimirTexto(station::TG& g, const QStringList& imagem)
{
    QStringList linhas;
    for (const QString& linha : imagem)
        linhas += printing::literal(linha);
    g.PosPrinter.ImprimirLinha(linhas.join(u'\n'));
    g.PosPrinter.ImprimirLinha(u"</corte_parcial>"_s);
}

bool ativar(station::TG& g)
{
    ConfiguraImpressora(g);
    if (!g.PosPrinter.Ativo())
        g.PosPrinter.Ativar();
    g.PosPrinter.ImprimirLinha(u"</zera>"_s);
    return true;
}

} // namespace

void installTefPrinting(station::TG& g)
{
    g.tefHost.imprimeVia = [&g](tef::TPdvTEFDTipoRelatorio, int, const QStringList& imagem) {
        try {
            ativar(g);
            imprimirTexto(g, imagem);
            return true;
        } catch (const platform::Error&) {
            return false;
        }
    };
}

bool ImprimeViaTEFTela(station::TG& g, int via, const QStringList& imagem)
{
    // The library's component asks for each copy in turn: the slow form prints the one asked, not both each time.
    const int vias = std::max(g.config.TefNumeroVias, 1);
    return ImprimeViaTEFTela(g, via, imagem, g.config.ImpressaoRapidaTEF ? vias : 1);
}

bool ImprimeViaTEFTela(station::TG& g, int via, const QStringList& imagem, int vias)
{
    try {
        ativar(g);
        if (!g.config.ImpressaoRapidaTEF) {
            QStringList linhas;
            for (const QString& linha : imagem)
                linhas += u' ' + linha;
            for (int vez = 0; vez < (vias >= 2 ? 2 : 1); ++vez)
                imprimirTexto(g, linhas);
            return true;
        }
        // The customer's copy is the first; with one copy set, the copy asked is printed.
        if (vias >= 2 && via == 1 && g.config.ConfirmaImpressaoTEF &&
            !g.prompts.confirm(u"Deseja Imprimir a Via do Cliente ?"_s, u"Confirmação"_s))
            return true;
        imprimirTexto(g, imagem);
        return true;
    } catch (const platform::Error&) {
        g.prompts.setInputLocked(false);
        return false;
    }
}

} // namespace receipts
