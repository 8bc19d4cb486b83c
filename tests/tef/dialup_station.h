// The dial-up managers of a test: the stand-in installed in their folders under the station's root, and an exchange
// whose host remembers what it was asked and waits only briefly.
#pragma once

#include "demo/stand_ins.h"
#include "platform/paths.h"
#include "support/support.h"
#include "tef/dialup/exchange.h"

#include <QThread>

namespace tef::dialup {

struct RecordingHost : TrocaArquivosHost {
    std::vector<QStringList> shown;
    QStringList warnings, messages, log, steps;
    std::vector<std::pair<QStringList, int>> printed;
    /// The printer fails this many vouchers, and the operator asks this many times to print again.
    int printerFailures = 0, retries = 0, questions = 0;
    bool libraryManager = true;

    void ExibeMensagemTEF(const QStringList& lines) override { shown.push_back(lines); }
    void Aviso(const QString& text) override { warnings += text; }
    void MensagemSimples(const QString& text) override { messages += text; }
    void GravaLog(const QString& line) override { log += line; }
    // The fixed pauses belong to the managers; a test polls at once.
    void Aguarda(int ms) override { QThread::msleep(std::min(ms, 20)); }
    bool ImprimeComprovante(const QStringList& lines, int copies) override
    {
        if (printerFailures > 0) {
            --printerFailures;
            return false;
        }
        printed.emplace_back(lines, copies);
        return true;
    }
    bool TentaImprimirNovamente() override
    {
        ++questions;
        return retries-- > 0;
    }
    void Passo(const QString& text) override { steps += text; }
    bool VerificaGPTEFDLL() override { return libraryManager; }
};

/// The three managers installed and stopped again at the end.
using Managers = demo::DialUpManagers;

} // namespace tef::dialup
