/*
 * Loads the card network's library with `dlopen` and calls its C functions by name. Each wrapper
 * asks `entrada` for the function, which loads the library on first use, then passes its texts as
 * Windows-1252 bytes. When the function cannot be reached, the wrappers answer -1 or false instead
 * of throwing. The only state kept here is the library handle; the dialogue's own state lives in
 * the library, which expects a function to be started, continued until it ends and then finished.
 * Two tables turn result codes into texts for the operator.
 */
#include "tef/binding.h"

#include "platform/encoding.h"
#include "platform/paths.h"

#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

#include <cstring>

namespace tef {
namespace {

// `Carregar` refuses a library that lacks one of these, so a new name here narrows what can be
// loaded. A wrapper's function belongs in the list: otherwise its absence would show only as a -1
// at the call.
constexpr QStringView funcoes[] = {
    u"ConfiguraIntSiTefInterativoEx",
    u"IniciaFuncaoSiTefInterativo",
    u"ContinuaFuncaoSiTefInterativo",
    u"FinalizaFuncaoSiTefInterativo",
    u"EscreveMensagemPermanentePinPad",
    u"ObtemDadoPinPadDiretoEx",
    u"ObtemQuantidadeTransacoesPendentes",
    u"ValidaCampoCodigoEmBarras",
    u"EnviaRecebeSiTefDireto",
    u"VerificaPresencaPinPad",
    u"LeDigitoPinPad",
};

/// A zero-terminated copy in the library's code page.
QByteArray texto(const QString& valor)
{
    return platform::encode(valor, platform::CodePage::Windows1252);
}

/// The bytes up to the terminator, or all of them when there is none.
QString lido(const char* area, qsizetype tamanho)
{
    const void* fim = std::memchr(area, 0, static_cast<size_t>(tamanho));
    const qsizetype usado = fim ? static_cast<const char*>(fim) - area : tamanho;
    return platform::decode(QByteArrayView(area, usado), platform::CodePage::Windows1252);
}

} // namespace

// The class cannot be copied, so the handle has one owner and is closed once.
TPdvTEFCliSiTefAPI::~TPdvTEFCliSiTefAPI()
{
    Descarregar();
}

void TPdvTEFCliSiTefAPI::Carregar()
{
    // A new `NomeDLL` therefore has no effect until `Descarregar` has run.
    if (biblioteca_)
        return;
    const QString caminho = platform::mapPath(NomeDLL).replace(u'\\', u'/');
    // A path with a slash must be an existing file, while a bare name goes to the system's search.
    // An empty name is stopped here because `dlopen` can take it for the program itself.
    // `RTLD_NOW` makes unresolved symbols fail at this point and not in the middle of a payment.
    void* biblioteca = caminho.isEmpty() || (caminho.contains(u'/') && !QFileInfo(caminho).isFile())
                           ? nullptr
                           : dlopen(QFile::encodeName(caminho).constData(), RTLD_NOW | RTLD_LOCAL);
    // A library that did not open fails on the first name, so the message alone does not tell a
    // missing file from a missing function.
    for (const QStringView funcao : funcoes) {
        if (!biblioteca || !dlsym(biblioteca, funcao.toLatin1().constData())) {
            if (biblioteca)
                dlclose(biblioteca);
            throw EPdvTEFErro(u"Erro ao carregar a função:%1 de: %2"_s.arg(funcao, NomeDLL));
        }
    }
    // Stored only once every name was found, so a non-null handle means a complete library.
    biblioteca_ = biblioteca;
}

void TPdvTEFCliSiTefAPI::Descarregar()
{
    // The member is cleared as the handle is closed, so the next wrapper call loads the library
    // again.
    if (biblioteca_)
        dlclose(std::exchange(biblioteca_, nullptr));
}

// Looks the function up at each call and caches nothing, since an address from before
// `Descarregar` would be dangling. After a failed load the handle stays null, so the next call
// tries again.
void* TPdvTEFCliSiTefAPI::entrada(QStringView funcao)
{
    if (!biblioteca_) {
        try {
            Carregar();
        } catch (const EPdvTEFErro&) {
            return nullptr; // the caller answers -1, "Módulo não inicializado"
        }
    }
    return dlsym(biblioteca_, funcao.toLatin1().constData());
}

int TPdvTEFCliSiTefAPI::ConfiguraIntSiTefInterativoEx(const QString& enderecoIP, const QString& codigoLoja,
                                                      const QString& numeroTerminal,
                                                      const QString& parametrosAdicionais)
{
    using Funcao = int (*)(const char*, const char*, const char*, short, const char*);
    // The compiler cannot check this cast, here or in the other wrappers: `Funcao` must match the
    // library's parameters exactly, or the call corrupts its arguments.
    const auto funcao = reinterpret_cast<Funcao>(entrada(u"ConfiguraIntSiTefInterativoEx"));
    if (!funcao)
        return -1;
    // Each `texto` temporary lives until the end of the full expression, so the pointers hold
    // during the call but not after it.
    return funcao(texto(enderecoIP).constData(), texto(codigoLoja).constData(), texto(numeroTerminal).constData(), 0,
                  texto(parametrosAdicionais).constData());
}

int TPdvTEFCliSiTefAPI::IniciaFuncaoSiTefInterativo(int modalidade, const QString& valor, const QString& documento,
                                                    const QString& data, const QString& hora, const QString& operador,
                                                    const QString& restricoes)
{
    using Funcao = int (*)(int, const char*, const char*, const char*, const char*, const char*, const char*);
    const auto funcao = reinterpret_cast<Funcao>(entrada(u"IniciaFuncaoSiTefInterativo"));
    if (!funcao)
        return -1;
    return funcao(modalidade, texto(valor).constData(), texto(documento).constData(), texto(data).constData(),
                  texto(hora).constData(), texto(operador).constData(), texto(restricoes).constData());
}

int TPdvTEFCliSiTefAPI::ContinuaFuncaoSiTefInterativo(int& comando, int& tipoCampo, short& tamanhoMinimo,
                                                      short& tamanhoMaximo, QString& buffer, int continua)
{
    using Funcao = int (*)(int*, int*, short*, short*, char*, int, int);
    const auto funcao = reinterpret_cast<Funcao>(entrada(u"ContinuaFuncaoSiTefInterativo"));
    if (!funcao)
        return -1;
    QByteArray area(tamanhoBuffer, '\0');
    // The cut is made after encoding, so it counts bytes: at most 20000 are copied, and the last
    // of the 20001 stays zero as the terminator.
    const QByteArray resposta = texto(buffer).left(tamanhoBuffer - 1);
    std::memcpy(area.data(), resposta.constData(), static_cast<size_t>(resposta.size()));
    const int resultado =
        funcao(&comando, &tipoCampo, &tamanhoMinimo, &tamanhoMaximo, area.data(), tamanhoBuffer, continua);
    // The outgoing answer is replaced whatever the result is. Only when the function could not be
    // reached does `buffer` keep it.
    buffer = lido(area.constData(), tamanhoBuffer);
    return resultado;
}

bool TPdvTEFCliSiTefAPI::FinalizaFuncaoSiTefInterativo(short confirma, const QString& documento, const QString& data,
                                                       const QString& hora, const QString& parametrosAdicionais)
{
    using Funcao = void (*)(short, const char*, const char*, const char*, const char*);
    const auto funcao = reinterpret_cast<Funcao>(entrada(u"FinalizaFuncaoSiTefInterativo"));
    if (!funcao)
        return false;
    funcao(confirma, texto(documento).constData(), texto(data).constData(), texto(hora).constData(),
           texto(parametrosAdicionais).constData());
    // The library's function returns nothing, so true means that it was called, not that the
    // network accepted the outcome.
    return true;
}

int TPdvTEFCliSiTefAPI::EscreveMensagemPermanentePinPad(const QString& mensagem)
{
    using Funcao = int (*)(const char*);
    const auto funcao = reinterpret_cast<Funcao>(entrada(u"EscreveMensagemPermanentePinPad"));
    return funcao ? funcao(texto(mensagem).constData()) : -1;
}

int TPdvTEFCliSiTefAPI::ObtemDadoPinPad(TPdvTEFDadoPinPad tipo, const QString& chaveAcesso,
                                        const QString& identificador, QString& dado)
{
    // Cleared first, so that no failing path leaves a previous customer's number behind.
    dado.clear();
    // In the order of the enum, whose values start at 1. The CNPJ entry is two adjacent literals
    // that the compiler joins; a comma between them would make four entries and give `Celular` the
    // wrong one.
    static const char* const definicoes[] = {
        "011111DIGITE O CPF                    CONFIRME O CPF  |xxx.xxx.xxx-xx  ",
        "020808CNPJ Entre os 8 digitos iniciais Confirma os 8 ?|xx.xxx.xxx/     "
        "0606CNPJ Entre os 6 digitos finais  Confirma os 6 ? |xxxx-xx         ",
        "011111NUMERO CELULAR                  CONFIRME NUMERO |(xx) xxxxx-xxxx  ",
    };
    const int indice = static_cast<int>(tipo);
    // An enum can carry a value outside its names by a cast; this keeps `indice - 1` within 0 to
    // 2.
    if (indice < 1 || indice > 3)
        return -1;
    using Funcao = int (*)(const char*, const char*, const char*, char*);
    const auto funcao = reinterpret_cast<Funcao>(entrada(u"ObtemDadoPinPadDiretoEx"));
    if (!funcao)
        return -1;
    constexpr qsizetype tamanho = 23;
    char saida[tamanho + 1] = {};
    const int resultado =
        funcao(texto(chaveAcesso).constData(), texto(identificador).constData(), definicoes[indice - 1], saida);
    if (resultado != 0)
        return resultado;
    // Read within the area, terminator or not.
    QString area = lido(saida, tamanho);
    while (area.endsWith(u' '))
        area.chop(1);
    // The first four characters are skipped; a CNPJ takes up to the 19 that remain of 23, the
    // others 14. "XXXX12345678901" gives "12345678901". A reply of four characters or fewer gives
    // an empty `dado` with result 0.
    dado = area.mid(4, tipo == TPdvTEFDadoPinPad::CNPJ ? 19 : 14);
    // The CNPJ comes in two parts with two characters between them, at positions 8 and 9:
    // "12345678YY000195" becomes "12345678000195".
    if (tipo == TPdvTEFDadoPinPad::CNPJ)
        dado.remove(8, 2);
    return resultado;
}

// For the results of `ConfiguraIntSiTefInterativoEx` only. The same number means something else in
// a dialogue: 10 is a folder or PIN pad problem here, but a refusal by the authoriser in
// `TextoErro`.
QString TPdvTEFCliSiTefAPI::TextoConfiguracao(int codigo)
{
    switch (codigo) {
    case 1:
        return u"Endereço IP inválido ou não resolvido"_s;
    case 2:
        return u"Código da loja inválido"_s;
    case 3:
        return u"Código de terminal inválido"_s;
    case 6:
        return u"Erro na inicialização do TCP/IP"_s;
    case 7:
        return u"Falta de memória"_s;
    case 8:
        return u"Não encontrou a CliSiTef ou ela está com problemas"_s;
    case 10:
        return u"Erro de acesso na pasta CliSiTef (possível falta de permissão para escrita) \r\nou o PinPad não "
               u"está devidamente configurado no arquivo CliSiTef.ini \r\nou parâmetros IdLoja e IdTerminal "
               u"inválidos"_s;
    case 11:
        return u"Dados inválidos passados pela automação."_s;
    case 12:
        return u"Modo seguro não ativo (possível falta de configuração no servidor SiTef do arquivo .cha)."_s;
    case 13:
        return u"Caminho da DLL inválido (o caminho completo das bibliotecas está muito grande)."_s;
    default:
        return {};
    }
}

QString TPdvTEFCliSiTefAPI::TextoErro(int codigo)
{
    switch (codigo) {
    case 0:
        return {};
    // Also what the wrappers themselves answer when `entrada` finds no function.
    case -1:
        return u"Módulo não inicializado"_s;
    case -2:
        return u"Operação cancelada pelo operador"_s;
    case -3:
        return u"Fornecido um código de função inválido"_s;
    case -4:
        return u"Falta de memória para rodar a função"_s;
    case -5:
        return u"Sem comunicação com o SiTef"_s;
    case -6:
        return u"Operação cancelada pelo usuário no PinPad"_s;
    case -8:
        return u"A CliSiTef não possui a implementação da função necessária, provavelmente está desatualizada"_s;
    case -9:
        return u"A automação chamou a rotina ContinuaFuncaoSiTefInterativo sem antes iniciar uma função "
               u"iterativa"_s;
    case -10:
        return u"Algum parâmetro obrigatório não foi passado pela automação comercial"_s;
    case -12:
        return u"Erro na execução da rotina iterativa. Provavelmente o processo iterativo anterior não foi "
               u"executado até o final"_s;
    case -13:
        return u"Documento fiscal não encontrado nos registros da CliSiTef."_s;
    case -15:
        return u"Operação cancelada pela automação comercial"_s;
    case -20:
        return u"Parâmetro inválido passado para a função"_s;
    case -21:
        return u"Utilizada uma palavra proibida, por exemplo SENHA, para coletar dados em aberto no pinpad."_s;
    case -25:
        return u"Erro no Correspondente Bancário: Deve realizar sangria."_s;
    case -30:
        return u"Erro de acesso a arquivo"_s;
    case -40:
        return u"Transação negada pelo SiTef"_s;
    case -41:
        return u"Dados inválidos"_s;
    case -43:
        return u"Problema na execução de alguma das rotinas no pinpad"_s;
    case -50:
        return u"Transação não segura"_s;
    case -100:
        return u"Result interno do módulo"_s;
    default:
        // The sign tells who failed: -7 gives "Erros detectados internamente pela rotina (-7)",
        // while 51 gives "Negada pelo autorizador (51)".
        return codigo < 0 ? u"Erros detectados internamente pela rotina (%1)"_s.arg(codigo)
                          : u"Negada pelo autorizador (%1)"_s.arg(codigo);
    }
}

} // namespace tef
