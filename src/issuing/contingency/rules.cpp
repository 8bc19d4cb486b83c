#include "issuing/contingency/rules.h"

#include "issuing/nfce/setup.h"
#include "platform/text.h"

namespace issuing {
namespace {

using platform::parseInteger;
using enum Acao;

constexpr std::pair<int, Acao> returnCodes[] = {
    {100, Concluida},     // Autorizado o uso da NF-e
    {101, Concluida},     // Cancelamento de NF-e homologado
    {102, Concluida},     // Inutilização de número homologado
    {108, Adiada},        // Serviço paralisado momentaneamente
    {109, Adiada},        // Serviço paralisado sem previsão
    {110, Rejeicao},      // Uso Denegado
    {135, Concluida},     // Evento registrado e vinculado a NF-e
    {150, Concluida},     // Autorizado o uso da NF-e, fora de prazo
    {201, Rejeicao},      // Número máximo de numeração a inutilizar ultrapassou o limite
    {203, Emitente},      // Emissor não habilitado para emissão da NF-e
    {204, Duplicidade},   // Duplicidade de NF-e
    {207, Emitente},      // CNPJ do emitente inválido
    {208, Rejeicao},      // CNPJ do destinatário inválido
    {209, Emitente},      // IE do emitente inválida
    {210, Rejeicao},      // IE do destinatário inválida
    {217, NaoEncontrada}, // NF-e não consta na base de dados da SEFAZ
    {227, Emitente},      // CPF Emitente difere CPF do certificado
    {228, Rejeicao},      // Data da emissão muito atrasada
    {241, Duplicidade},   // Um número da faixa já foi utilizado
    {256, Duplicidade},   // Uma NF-e da faixa já está inutilizada na Base de dados da SEFAZ
    {280, Adiada},        // Certificado transmissor inválido
    {281, Adiada},        // Certificado transmissor fora da validade
    {282, Adiada},        // Certificado transmissor sem CNPJ
    {283, Adiada},        // Certificado transmissor com erro na cadeia de certificação
    {284, Adiada},        // Certificado transmissor revogado
    {285, Adiada},        // Certificado transmissor difere da ICP-Brasil
    {286, Adiada},        // Certificado transmissor com erro no acesso à LCR
    {325, Rejeicao},      // CPF autorizado para Download inválido
    {383, Rejeicao},      // Item com CSOSN indevido
    {471, Rejeicao},      // Informado NCM 00 indevidamente
    {501, Rejeicao},      // Prazo de cancelamento superior ao previsto na Legislação
    {539, Rejeicao},      // Duplicidade de NF-e com diferença na chave
    {562, Rejeicao},      // Código Numérico informado na Chave de Acesso difere do Código Numérico da NF-e
    {563, Concluida},     // Já existe pedido de inutilização com mesma faixa de inutilização
    {573, Duplicidade},   // Duplicidade de evento
    {656, Adiada},        // Consumo indevido
    {778, Rejeicao},      // Informado NCM inexistente
    {779, Rejeicao},      // NFC-e com NCM incompatível
    {999, Adiada},        // Erro não catalogado
};

} // namespace

Acao acaoOf(int cStat)
{
    const auto* found = std::ranges::find(returnCodes, cStat, &std::pair<int, Acao>::first);
    return found == std::end(returnCodes) ? SemRetorno : found->second;
}

bool ValidaChave(const QString& key, const QString& number, qint64 emissionType)
{
    const QString digits = key.trimmed();
    return digits.size() == 44 && platform::isDigits(digits) &&
           parseInteger(digits.mid(25, 9)) == parseInteger(number) && digits[34].digitValue() == emissionType;
}

bool ValidaSequencia(const QString& link, const QString& number, qint64 emissionType)
{
    const std::optional<qint64> first = parseInteger(number);
    return emissionType == emissaoNormal && first && parseInteger(link) > first;
}

} // namespace issuing
