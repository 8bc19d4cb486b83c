// What the file exchange with the dial-up managers needs of the program inside one of its steps: its short and its
// lasting messages, the log, a wait that keeps the windows alive, the library check, and the voucher's printer, sale
// check and step texts. The keys and the hourglass are set by the window around each step, never from here.
#pragma once

#include <QStringList>

namespace tef::dialup {

class TrocaArquivosHost {
public:
    virtual ~TrocaArquivosHost() = default;

    /// The message window's four lines, for three seconds.
    virtual void ExibeMensagemTEF(const QStringList& linhas) = 0;
    /// A warning box titled "Aviso TEF.", the operator's keys back first.
    virtual void Aviso(const QString& texto) = 0;
    /// A plain message box, the operator's keys back first.
    virtual void MensagemSimples(const QString& texto) = 0;
    /// One line of the station's log.
    virtual void GravaLog(const QString& linha) = 0;
    /// Sleeps while the windows stay alive.
    virtual void Aguarda(int milissegundos) = 0;
    /// Through the library: whether its default manager may serve, the operator told when not.
    virtual bool VerificaGPTEFDLL() = 0;
    /// Prints `vias` copies of a voucher; false when it could not.
    virtual bool ImprimeComprovante(const QStringList& linhas, int vias) = 0;
    /// A card's voucher did not print: whether to print it again, as the sale still being paid asks the operator
    /// ("Impressora não Responde. Tentar imprimir novamente ?"), the operator's keys back first.
    virtual bool TentaImprimirNovamente() { return false; }
    /// The voucher step reached `texto`, for the sale's step line.
    virtual void Passo(const QString& /*texto*/) {}
};

} // namespace tef::dialup
