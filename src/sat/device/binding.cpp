/*
 * Loads the device library and turns each public operation into one call of the exported function
 * with the same name. `Inicializar` opens the library and checks that the required functions
 * exist, but keeps no pointers: `call` looks its function up again each time. `call` also checks
 * the model, puts a session number in front, converts the arguments and copies the answer. The
 * operations therefore only fix the order of the arguments, which has to match the library's own
 * signature. An operation before `Inicializar` or after `DesInicializar` finds no library and
 * throws.
 */
#include "sat/device/binding.h"

#include "platform/paths.h"

#include <dlfcn.h>

namespace sat {
namespace {

// One missing name makes `Inicializar` unload the library and throw, so a function that some
// libraries lack must stay out of this list.
constexpr QStringView requiredFunctions[] = {
    u"AssociarAssinatura",
    u"AtivarSAT",
    u"AtualizarSoftwareSAT",
    u"BloquearSAT",
    u"CancelarUltimaVenda",
    u"ComunicarCertificadoICPBRASIL",
    u"ConfigurarInterfaceDeRede",
    u"ConsultarNumeroSessao",
    u"ConsultarSAT",
    u"ConsultarStatusOperacional",
    u"DesbloquearSAT",
    u"EnviarDadosVenda",
    u"ExtrairLogs",
    u"TesteFimAFim",
    u"TrocarCodigoDeAtivacao",
};

void* entryPoint(void* library, QStringView function)
{
    return library ? dlsym(library, function.toLatin1().constData()) : nullptr;
}

/// An argument as the library takes it. Each text is a copy, because some libraries write to what they are given.
struct TextArgument {
    // Owns the bytes behind the pointer from `value()`, so the argument object must live until the
    // library function has returned.
    QByteArray bytes;
    char* value() { return bytes.data(); }
};

// Has the same `value()` as `TextArgument`, which lets `call` expand texts and numbers with one
// expression.
struct IntegerArgument {
    int number;
    int value() const { return number; }
};

TextArgument toArgument(const QString& text)
{
    return {text.toUtf8()};
}

IntegerArgument toArgument(int number)
{
    return {number};
}

} // namespace

TPdvSATClass::TPdvSATClass(std::function<int()> numeroSessao, std::function<QString()> codigoDeAtivacao)
    : numeroSessao_(std::move(numeroSessao)), codigoDeAtivacao_(std::move(codigoDeAtivacao))
{
}

TPdvSATClass::~TPdvSATClass()
{
    DesInicializar();
}

QString TPdvSATClass::NomeModelo() const
{
    switch (Modelo) {
    case TPdvSATModelo::satDinamico_cdecl:
        return u"Emulador_SAT_Dinamico_cdecl"_s;
    case TPdvSATModelo::satDinamico_stdcall:
        return u"Emulador_SAT_Dinamico"_s;
    default:
        return u"Não Definido"_s;
    }
}

void TPdvSATClass::Inicializar()
{
    requireModel(u"LoadDLLFunctions");
    // A library that is already open stays in use, so a changed `NomeDLL` takes effect only after
    // `DesInicializar`.
    if (library_)
        return;

    const QString path = platform::mapPath(NomeDLL).replace(u'\\', u'/');
    // A bare name has no slash and skips this check, because `dlopen` searches the system's
    // library directories for it.
    if (path.contains(u'/') && !QFileInfo(path).isFile())
        throw EPdvSATErro(u"Arquivo não encontrado: "_s + NomeDLL);

    // An empty name would open the program itself.
    library_ = path.isEmpty() ? nullptr : dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    // A failed `dlopen` shows up here too: with a null `library_` the first lookup fails, and the
    // error names "AssociarAssinatura".
    for (const QStringView function : requiredFunctions) {
        if (!entryPoint(library_, function)) {
            DesInicializar();
            throw loadError(function);
        }
    }
}

void TPdvSATClass::DesInicializar()
{
    // The member is cleared as the handle is handed over, so a second call, such as the
    // destructor's, does nothing.
    if (library_)
        dlclose(std::exchange(library_, nullptr));
}

void TPdvSATClass::requireModel(QStringView operation) const
{
    if (Modelo != TPdvSATModelo::satDinamico_cdecl && Modelo != TPdvSATModelo::satDinamico_stdcall)
        throw EPdvSATErro(u"Procedure: %1 \r\n não implementada para o SAT: %2"_s.arg(operation, NomeModelo()));
}

EPdvSATErro TPdvSATClass::loadError(QStringView function) const
{
    // Both markers are replaced in one pass, so a library name that itself contains "%1" is left
    // as it is.
    return EPdvSATErro(u"Erro ao carregar a função: %1 na Biblioteca: %2"_s.arg(function, NomeDLL));
}

/// Calls `function` with the session number followed by `arguments`.
template <class... Arguments>
QByteArray TPdvSATClass::call(QStringView function, const Arguments&... arguments)
{
    // The checks come before `numeroSessao_` is asked, so a refused call uses up no session
    // number. The activation code has been fetched by then, as it is an argument of `call`.
    requireModel(function);
    using Function = const char* (*)(int, decltype(toArgument(arguments).value())...);
    // The signature is derived from the arguments: a text becomes `char*` and a number `int`.
    // Nothing checks it against the library, so a wrong type or order in a caller still compiles.
    const auto entry = reinterpret_cast<Function>(entryPoint(library_, function));
    if (!entry)
        throw loadError(function);
    // The argument copies are temporaries that last until the end of this statement, and the
    // answer is copied within it. Splitting the statement could leave the library with dangling
    // pointers.
    return QByteArray(entry(numeroSessao_(), toArgument(arguments).value()...));
}

QByteArray TPdvSATClass::AssociarAssinatura(const QString& cnpjValue, const QString& assinaturaCNPJs)
{
    return call(u"AssociarAssinatura", codigoDeAtivacao_(), cnpjValue, assinaturaCNPJs);
}

QByteArray TPdvSATClass::AtivarSAT(int subComando, const QString& CNPJ, int cUF)
{
    // Here the subcommand goes before the activation code, unlike in the other operations.
    return call(u"AtivarSAT", subComando, codigoDeAtivacao_(), CNPJ, cUF);
}

QByteArray TPdvSATClass::AtualizarSoftwareSAT()
{
    return call(u"AtualizarSoftwareSAT", codigoDeAtivacao_());
}

QByteArray TPdvSATClass::BloquearSAT()
{
    return call(u"BloquearSAT", codigoDeAtivacao_());
}

QByteArray TPdvSATClass::CancelarUltimaVenda(const QString& chave, const QString& dadosCancelamento)
{
    return call(u"CancelarUltimaVenda", codigoDeAtivacao_(), chave, dadosCancelamento);
}

QByteArray TPdvSATClass::ComunicarCertificadoICPBRASIL(const QString& certificado)
{
    return call(u"ComunicarCertificadoICPBRASIL", codigoDeAtivacao_(), certificado);
}

QByteArray TPdvSATClass::ConfigurarInterfaceDeRede(const QString& dadosConfiguracao)
{
    return call(u"ConfigurarInterfaceDeRede", codigoDeAtivacao_(), dadosConfiguracao);
}

QByteArray TPdvSATClass::ConsultarNumeroSessao(int cNumeroDeSessao)
{
    // The call runs under a new session number of its own; `cNumeroDeSessao` is the earlier
    // session being asked about.
    return call(u"ConsultarNumeroSessao", codigoDeAtivacao_(), cNumeroDeSessao);
}

QByteArray TPdvSATClass::ConsultarSAT()
{
    return call(u"ConsultarSAT");
}

QByteArray TPdvSATClass::ConsultarStatusOperacional()
{
    return call(u"ConsultarStatusOperacional", codigoDeAtivacao_());
}

QByteArray TPdvSATClass::DesbloquearSAT()
{
    return call(u"DesbloquearSAT", codigoDeAtivacao_());
}

QByteArray TPdvSATClass::EnviarDadosVenda(const QString& dadosVenda)
{
    return call(u"EnviarDadosVenda", codigoDeAtivacao_(), dadosVenda);
}

QByteArray TPdvSATClass::ExtrairLogs()
{
    return call(u"ExtrairLogs", codigoDeAtivacao_());
}

QByteArray TPdvSATClass::TesteFimAFim(const QString& dadosVenda)
{
    return call(u"TesteFimAFim", codigoDeAtivacao_(), dadosVenda);
}

QByteArray TPdvSATClass::TrocarCodigoDeAtivacao(const QString& codigoDeAtivacao, int opcao, const QString& novoCodigo)
{
    const QString current = codigoDeAtivacao.isEmpty() ? codigoDeAtivacao_() : codigoDeAtivacao;
    // The new code is passed twice, since the library takes it together with its confirmation.
    return call(u"TrocarCodigoDeAtivacao", current, opcao, novoCodigo, novoCodigo);
}

QByteArray TPdvSATClass::ConsultarUltimaSessaoFiscal()
{
    // Not among the required functions, so with a library that lacks it this call throws while the
    // others keep working.
    return call(u"ConsultarUltimaSessaoFiscal", codigoDeAtivacao_());
}

} // namespace sat
