// The sixteen functions that a SAT device's library exports.

#include "sat_device/session.h"

using sat_device::Block;
using sat_device::Session;

namespace {

using Text = const char*;

// The work keeps the pointer and not the text, so `message` must outlive it, as a string literal
// does.
Session::Work saying(Text message)
{
    return [message](Session& s) { return s.answer(message); };
}

} // namespace

extern "C" {

// Like the other exports, it only describes the call and leaves the running to Session::run.
// `__func__` passes on the exported name, so renaming a function changes that text too. Numbers
// are turned into bytes to join the list of arguments.
Text AtivarSAT(int session, int subcommand, Text code, Text cnpj, int cUF)
{
    return Session::run({__func__, 4000}, session, code,
                        {QByteArray::number(subcommand), cnpj, QByteArray::number(cUF)},
                        saying("Ativado corretamente"));
}

Text ComunicarCertificadoICPBRASIL(int session, Text code, Text certificate)
{
    return Session::run({__func__, 5000}, session, code, {certificate}, saying("Certificado transmitido com sucesso"));
}

Text EnviarDadosVenda(int session, Text code, Text sale)
{
    // The lambda refers to this function's parameters, so it may be used only until the call
    // returns; the same goes for the others that capture by reference. 6000 is also saleIssued,
    // the code by which Memory finds sales.
    return Session::run({__func__, 6000}, session, code, {sale}, [&](Session& s) { return s.sell(sale); });
}

Text CancelarUltimaVenda(int session, Text code, Text key, Text request)
{
    // 7000 is also saleCancelled, the code by which Memory finds cancellations.
    return Session::run({__func__, 7000}, session, code, {key, request},
                        [&](Session& s) { return s.cancel(key, request); });
}

Text ConsultarSAT(int session)
{
    // This function takes no activation code, hence the null pointer.
    return Session::run({__func__, 8000}, session, nullptr, {}, saying("SAT em operação"));
}

Text TesteFimAFim(int session, Text code, Text sale)
{
    return Session::run({__func__, 9000}, session, code, {sale}, [&](Session& s) { return s.rehearse(sale); });
}

Text ConsultarStatusOperacional(int session, Text code)
{
    // A member function without arguments serves as the work directly, as it needs only the
    // Session.
    return Session::run({__func__, 10000}, session, code, {}, &Session::status);
}

Text ConsultarNumeroSessao(int session, Text code, int earlier)
{
    // `earlier` is the session asked about, while `session` is that of this call.
    return Session::run({__func__, 11000}, session, code, {QByteArray::number(earlier)},
                        [&](Session& s) { return s.recall(earlier); });
}

Text ConfigurarInterfaceDeRede(int session, Text code, Text settings)
{
    return Session::run({__func__, 12000}, session, code, {settings}, saying("Rede configurada com sucesso"));
}

Text AssociarAssinatura(int session, Text code, Text cnpjs, Text signature)
{
    return Session::run({__func__, 13000}, session, code, {cnpjs, signature}, saying("Assinatura do AC registrada"));
}

Text AtualizarSoftwareSAT(int session, Text code)
{
    return Session::run({__func__, 14000}, session, code, {}, saying("Software atualizado com sucesso"));
}

Text ExtrairLogs(int session, Text code)
{
    return Session::run({__func__, 15000}, session, code, {}, &Session::logs);
}

#ifndef WITHOUT_BLOQUEARSAT
// Left out of one library variant, so that a program looking the function up there does not find
// it. DesbloquearSAT stays in all variants.
Text BloquearSAT(int session, Text code)
{
    return Session::run({__func__, 16000}, session, code, {},
                        [](Session& s) { return s.setBlock(Block::None, Block::Taxpayer); });
}
#endif

Text DesbloquearSAT(int session, Text code)
{
    // The same two states as in BloquearSAT, in reverse order.
    return Session::run({__func__, 17000}, session, code, {},
                        [](Session& s) { return s.setBlock(Block::Taxpayer, Block::None); });
}

Text TrocarCodigoDeAtivacao(int session, Text code, int option, Text newCode, Text confirmation)
{
    // Only the option joins the list of arguments. The new code and its confirmation reach
    // changeCode through the lambda alone, since a Call's data must hold no activation codes.
    return Session::run({__func__, 18000}, session, code, {QByteArray::number(option)},
                        [&](Session& s) { return s.changeCode(newCode, confirmation); });
}

#ifndef WITHOUT_CONSULTARULTIMASESSAOFISCAL
Text ConsultarUltimaSessaoFiscal(int session, Text code)
{
    // Asks without a session number, where ConsultarNumeroSessao names one.
    return Session::run({__func__, 19000}, session, code, {}, [](Session& s) { return s.recall({}); });
}
#endif

} // extern "C"
