// A device library whose functions answer with their name and their arguments, as they received them.
#include <sstream>
#include <string>

namespace {

// Joins the function's name and its arguments with commas: ("ConsultarSAT", 7) gives
// ConsultarSAT,7. Commas inside an argument are not escaped, and texts must not be null, since
// streaming a null const char* is undefined.
const char* echo(const char* function, const auto&... arguments)
{
    // Static so that the returned pointer outlives the call, but its text lasts only until the
    // next one: functions with the same argument types share one instance of this template, and so
    // this string.
    static std::string answer;
    std::ostringstream text;
    text << function;
    ((text << ',' << arguments), ...);
    answer = text.str();
    return answer.c_str();
}

} // namespace

// The parameter list comes in its own parentheses so that its commas do not split it. C linkage
// exports the plain name for lookup, and #function puts that same name into the answer.
#define ECHO(function, parameters, ...)                                                                                \
    extern "C" const char* function parameters                                                                         \
    {                                                                                                                  \
        return echo(#function, __VA_ARGS__);                                                                           \
    }

using Text = const char*;

// After the parameter list, each entry repeats the names in declared order, because the answer
// shows them in the order given here.
ECHO(AssociarAssinatura, (int session, Text code, Text cnpj, Text signature), session, code, cnpj, signature)
ECHO(AtivarSAT, (int session, int command, Text code, Text cnpj, int uf), session, command, code, cnpj, uf)
ECHO(AtualizarSoftwareSAT, (int session, Text code), session, code)
ECHO(CancelarUltimaVenda, (int session, Text code, Text key, Text xml), session, code, key, xml)
ECHO(ComunicarCertificadoICPBRASIL, (int session, Text code, Text certificate), session, code, certificate)
ECHO(ConfigurarInterfaceDeRede, (int session, Text code, Text xml), session, code, xml)
ECHO(ConsultarNumeroSessao, (int session, Text code, int earlier), session, code, earlier)
ECHO(ConsultarStatusOperacional, (int session, Text code), session, code)
ECHO(DesbloquearSAT, (int session, Text code), session, code)
ECHO(EnviarDadosVenda, (int session, Text code, Text xml), session, code, xml)
ECHO(ExtrairLogs, (int session, Text code), session, code)
ECHO(TesteFimAFim, (int session, Text code, Text xml), session, code, xml)
ECHO(TrocarCodigoDeAtivacao, (int session, Text code, int option, Text fresh, Text again), session, code, option, fresh,
     again)
ECHO(BloquearSAT, (int session, Text code), session, code)
ECHO(ConsultarSAT, (int session), session)
ECHO(ConsultarUltimaSessaoFiscal, (int session, Text code), session, code)
