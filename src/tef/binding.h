// The card network's client library, loaded at run time. It runs the whole card dialogue with the network and the
// PIN pad and asks the program for screens and answers through an interactive command protocol.
#pragma once

#include "tef/error.h"

#include <QByteArray>

namespace tef {

/// The name that the library has wherever it is installed.
inline constexpr QStringView nomeBibliotecaCliSiTef = u"CliSiTef32I.dll";

/// What the PIN pad asks the customer for.
enum class TPdvTEFDadoPinPad { CPF = 1, CNPJ = 2, Celular = 3 };

class TPdvTEFCliSiTefAPI {
public:
    /// The interactive dialogue's buffer, terminator included.
    static constexpr int tamanhoBuffer = 20001;

    TPdvTEFCliSiTefAPI() = default;
    ~TPdvTEFCliSiTefAPI();
    TPdvTEFCliSiTefAPI(const TPdvTEFCliSiTefAPI&) = delete;
    TPdvTEFCliSiTefAPI& operator=(const TPdvTEFCliSiTefAPI&) = delete;

    /// A drive path, a native path, or a bare name for the system's library search.
    QString NomeDLL = nomeBibliotecaCliSiTef.toString();

    bool Inicializada() const { return biblioteca_ != nullptr; }
    /// Binds all eleven functions or none; the first one missing throws `EPdvTEFErro` with its name.
    void Carregar();
    void Descarregar();

    int ConfiguraIntSiTefInterativoEx(const QString& enderecoIP, const QString& codigoLoja,
                                      const QString& numeroTerminal, const QString& parametrosAdicionais);
    int IniciaFuncaoSiTefInterativo(int modalidade, const QString& valor, const QString& documento, const QString& data,
                                    const QString& hora, const QString& operador, const QString& restricoes);
    /// `buffer` holds the answer going out and the library's text coming back, each within `tamanhoBuffer` bytes.
    int ContinuaFuncaoSiTefInterativo(int& comando, int& tipoCampo, short& tamanhoMinimo, short& tamanhoMaximo,
                                      QString& buffer, int continua);
    /// False when the function is not bound.
    bool FinalizaFuncaoSiTefInterativo(short confirma, const QString& documento, const QString& data,
                                       const QString& hora, const QString& parametrosAdicionais);
    int EscreveMensagemPermanentePinPad(const QString& mensagem);
    /// The customer's CPF, CNPJ or phone as the PIN pad gave it; empty on failure.
    int ObtemDadoPinPad(TPdvTEFDadoPinPad tipo, const QString& chaveAcesso, const QString& identificador,
                        QString& dado);

    /// The text of a configuration result; empty means success.
    static QString TextoConfiguracao(int codigo);
    /// The text of a dialogue result; empty for 0.
    static QString TextoErro(int codigo);

private:
    void* entrada(QStringView funcao);

    void* biblioteca_ = nullptr;
};

} // namespace tef
