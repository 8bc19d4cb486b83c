// A receipt printer whose transmissions stay in memory.
#pragma once

#include "printing/pos_printer.h"

namespace printing {

struct CapturedPrinter : TPdvPosPrinter {
    explicit CapturedPrinter(TPdvPosPrinterModelo model)
    {
        setModelo(model);
        Porta = u"/dev/null"_s;
        Ativar();
        OnEnviarStringDevice = [this](const QByteArray& bytes) {
            sent += bytes;
            return true;
        };
    }

    /// The bytes of this text alone, without the initialisation.
    QByteArray bytesOf(const QString& text)
    {
        ImprimirLinha({});
        sent.clear();
        Imprimir(text);
        return std::exchange(sent, {});
    }

    QByteArray sent;
};

} // namespace printing
