// What the device says: the parsed answer of any command, and the status and network settings that one of them carries.
#pragma once

#include "platform/date_time.h"

#include <QStringList>

namespace sat {

/// The values of `CodigoRetorno` on which the program acts.
namespace retorno {
constexpr int vendaEmitida = 6000;
constexpr int cancelamentoEmitido = 7000;
constexpr int emOperacao = 8000;
constexpr int statusRespondido = 10000;
constexpr int sessaoInexistente = 11003;
constexpr int logsExtraidos = 15000;
} // namespace retorno

struct TPdvSATResposta {
    int CodigoAdicional = 0;
    int numeroSessao = 0;
    int CodigoRetorno = 0;
    QString MensagemRetorno; ///< The whole answer when it has too few fields.
    int CodigoSEFAZ = 0;
    QString MensagemSEFAZ;
    QStringList Campos; ///< Every field, from the session number on.
    QString TextoRetorno;

    /// Never fails: a malformed answer reads as session 0 and code 0.
    void LerRetorno(const QString& answer);
    void Limpar() { *this = {}; }
};

enum class TStatusLan { CONECTADO, NAO_CONECTADO };
enum class TNivelBateria { ALTO, MEDIO, BAIXO };
/// Also holds any other number that a device reports; its text is then empty.
enum class TEstadoOperacao : int {
    DESBLOQUEADO,
    BLOQUEIO_SEFAZ,
    BLOQUEIO_CONTRIBUINTE,
    BLOQUEIO_AUTONOMO,
    BLOQUEIO_DESATIVACAO,
};

/// A cleared status reads as connected and unblocked, so trust it only after an answer with `statusRespondido`.
struct TPdvSATStatus {
    DateTime CERT_EMISSAO;
    DateTime CERT_VENCIMENTO;
    DateTime DH_ATUAL;  ///< The device's clock.
    DateTime DH_CFe;    ///< The last CF-e transmitted to the tax authority.
    DateTime DH_ULTIMA; ///< The last communication with the tax authority.
    TEstadoOperacao ESTADO_OPERACAO = TEstadoOperacao::DESBLOQUEADO;
    QString LAN_MAC;
    QString LISTA_FINAL;
    QString LISTA_INICIAL;
    QString MT_TOTAL;
    QString MT_USADA;
    TNivelBateria NIVEL_BATERIA = TNivelBateria::ALTO;
    QString NSERIE;
    TStatusLan STATUS_LAN = TStatusLan::CONECTADO;
    QString ULTIMO_CFe;
    QString VER_LAYOUT;
    QString VER_SB;

    void Limpar() { *this = {}; }
};

enum class TTipoInterface { infETHE, infWIFI };
enum class TSegSemFio { segNONE, segWEP, segWPA, segWPA2, segWPA_PERSONAL, segWPA_ENTERPRISE };
enum class TTipoLan { lanDHCP, lanPPPoE, lanIPFIX };

/// The device's network settings. `codigo`, `senha` and `proxy_senha` are secrets: never log them.
struct TRede {
    TTipoInterface tipoInter = TTipoInterface::infETHE;
    QString SSID;
    TSegSemFio seg = TSegSemFio::segNONE;
    QString codigo;
    TTipoLan tipoLan = TTipoLan::lanDHCP;
    QString lanIP;
    QString lanMask;
    QString lanGW;
    QString lanDNS1;
    QString lanDNS2;
    QString usuario;
    QString senha;
    int proxy = 0;
    QString proxy_ip;
    int proxy_porta = 0;
    QString proxy_user;
    QString proxy_senha;

    void Limpar() { *this = {}; }
};

/// Fills `status` and the LAN part of `rede` from a status answer. When the answer lacks fields it throws
/// `EPdvSATErro` and changes neither.
void readStatus(const TPdvSATResposta& resposta, TPdvSATStatus& status, TRede& rede);

QString StatusLanToStr(TStatusLan);
QString NivelBateriaToStr(TNivelBateria);
QString EstadoOperacaoToStr(TEstadoOperacao);

/// Any text but "CONECTADO" means not connected.
TStatusLan StrToStatusLan(QStringView text);
/// An unknown text gives the first member, here and below.
TNivelBateria StrToNivelBateria(QStringView text, bool* recognised = nullptr);
TEstadoOperacao StrToEstadoOperacao(QStringView text, bool* recognised = nullptr);
TTipoLan StrToTipoLan(QStringView text, bool* recognised = nullptr);

} // namespace sat
