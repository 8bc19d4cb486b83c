/*
 * Ties the NFC-e and SAT components to the station by filling in their callbacks. Status changes
 * go to the screen, the SAT's requests for its activation code and signature are answered from the
 * settings, and its log lines are kept in the station's state and in a text file. The handlers
 * hold the station by reference, so it must outlive them.
 */
#include "issuing/events.h"

#include "platform/files.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "sat/pdv_sat.h"
#include "sefaz/component.h"
#include "station/log.h"
#include "station/tg.h"

#include <QFile>

namespace issuing {

namespace {

/// By the component's status number; empty for those that show nothing.
QString statusText(const station::TG& g, sefaz::TStatusNFe status)
{
    // The position in the list is the status number, so the order must follow `TStatusNFe`. The
    // list is built on each call to show the current timeout and note.
    const QStringList texts = {
        {},
        u"Verificando status do servico na SEFAZ. TimeOut: %1 seg"_s.arg(g.config.TimeOutNFCe),
        u"Enviando NFC-e para SEFAZ."_s,
        u"Recebendo NFC-e da SEFAZ"_s,
        u"Consultando NFC-e. "_s + g.fiscal.NFCeEmConsulta,
        u"Enviando cancelamento NFC-e para SEFAZ."_s,
        u"Enviando pedido de Inutilização na SEFAZ"_s,
        u"Consultando Recibo de Lote na SEFAZ"_s,
        u"Consultando Cadastro..."_s,
        u"Enviando e-mail da NFC-e..."_s,
        u"Enviando Carta de Correção..."_s,
        u"Enviando Evento..."_s,
    };
    // A status beyond the list gives an empty text instead of failing.
    return texts.value(static_cast<int>(status));
}

QString settingOrWarning(station::TG& g, const QString& value, const QString& warning)
{
    if (!platform::isBlank(value))
        return value;
    // The operator is told, and the component still gets an answer, an empty one.
    g.prompts.ExibeMensagemSimples(warning);
    return {};
}

void keepSatLine(station::TG& g, const QString& line)
{
    // Taken from the response as it stands when the line arrives, so the session, code and line
    // are kept together.
    g.fiscal.SessaoSAT = QString::number(g.SAT.Resposta.numeroSessao);
    g.fiscal.RetornoSAT = QString::number(g.SAT.Resposta.CodigoRetorno);
    g.fiscal.StatusSAT = line;
    try {
        platform::appendToFile(satLogPath(), line.toUtf8() + '\n');
    } catch (const platform::FileError&) {
        // The component's own log gets the line too, and a sale must not stop for this copy.
    }
}

} // namespace

void bindNFeEvents(station::TG& g)
{
    g.NFe.OnStatusChange = [&g](sefaz::TStatusNFe status) {
        // The mode is read at each change, so switching it needs no new binding.
        if (!g.ModoTelaUnica)
            g.prompts.showFiscalStatus(statusText(g, status));
    };
}

void bindSatEvents(station::TG& g)
{
    g.SAT.OnGetcodigoDeAtivacao = [&g] {
        return settingOrWarning(g, g.config.SATCodigoAtivacao, u"O Código de Ativação não foi informado"_s);
    };
    g.SAT.OnGetsignAC = [&g] {
        return settingOrWarning(g, g.emitente.SoftwareHouseAssinatura,
                                u"A Assinatura da Sw. House deve ser informada"_s);
    };
    g.SAT.OnGravarLog = [&g](const QString& line) {
        keepSatLine(g, line);
        return false;
    };
}

QString satLogPath()
{
    return platform::mapPath(uR"(C:\Kelm\Pdv\PDV_SAT_LOG.TXT)"_s);
}

void clearSatLog()
{
    // The result is dropped, as there may be no log yet.
    QFile::remove(satLogPath());
}

void ExibeXML(station::TG& g, const QString& xml, const QString& name)
{
    // Not synced: it is only there to be looked at.
    QFile file(platform::besideProgram(name + u"-temp.xml"_s));
    // A write may only reach the buffer, so the flush is checked too. A failure is logged and goes
    // no further.
    if (!file.open(QIODevice::WriteOnly) || file.write(xml.toUtf8()) < 0 || !file.flush())
        station::GravaLog(g, u"022 - AVISO: Não foi possível gravar o arquivo "_s + file.fileName());
}

} // namespace issuing
