// The device maker's shared library, loaded at run time: the published functions, with texts in and bytes out.
#pragma once

#include "sat/error.h"

#include <QByteArray>

#include <functional>

namespace sat {

/// Settings files store the ordinal. The two dynamic models differ in a calling convention that 64-bit Linux does not
/// have, so they bind alike.
enum class TPdvSATModelo { satNenhum, satDinamico_cdecl, satDinamico_stdcall, mfe_Integrador_XML };

/// Calls block until the library returns. A null answer comes back empty.
class TPdvSATClass {
public:
    /// Both are asked anew for every call that passes them to the device.
    TPdvSATClass(std::function<int()> numeroSessao, std::function<QString()> codigoDeAtivacao);
    ~TPdvSATClass();
    TPdvSATClass(const TPdvSATClass&) = delete;
    TPdvSATClass& operator=(const TPdvSATClass&) = delete;

    /// Without a dynamic model every operation refuses.
    TPdvSATModelo Modelo = TPdvSATModelo::satNenhum;
    /// A drive path, a native path, or a bare name for the system's library search.
    QString NomeDLL;

    QString NomeModelo() const;

    /// Binds every function or none. Only `ConsultarUltimaSessaoFiscal`, which older libraries lack, may be missing.
    void Inicializar();
    void DesInicializar();

    QByteArray AssociarAssinatura(const QString& cnpjValue, const QString& assinaturaCNPJs);
    QByteArray AtivarSAT(int subComando, const QString& CNPJ, int cUF);
    QByteArray AtualizarSoftwareSAT();
    QByteArray BloquearSAT();
    QByteArray CancelarUltimaVenda(const QString& chave, const QString& dadosCancelamento);
    QByteArray ComunicarCertificadoICPBRASIL(const QString& certificado);
    QByteArray ConfigurarInterfaceDeRede(const QString& dadosConfiguracao);
    QByteArray ConsultarNumeroSessao(int cNumeroDeSessao);
    QByteArray ConsultarSAT();
    QByteArray ConsultarStatusOperacional();
    QByteArray DesbloquearSAT();
    QByteArray EnviarDadosVenda(const QString& dadosVenda);
    QByteArray ExtrairLogs();
    QByteArray TesteFimAFim(const QString& dadosVenda);
    /// An empty `codigoDeAtivacao` means the current one.
    QByteArray TrocarCodigoDeAtivacao(const QString& codigoDeAtivacao, int opcao, const QString& novoCodigo);
    QByteArray ConsultarUltimaSessaoFiscal();

private:
    void requireModel(QStringView operation) const;
    EPdvSATErro loadError(QStringView function) const;
    template <class... Arguments>
    QByteArray call(QStringView function, const Arguments&... arguments);

    std::function<int()> numeroSessao_;
    std::function<QString()> codigoDeAtivacao_;
    void* library_ = nullptr;
};

} // namespace sat
