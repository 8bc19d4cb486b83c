/*
 * Maps numeric status codes to the Portuguese texts that answers carry, and gives failing checks
 * one way to stop. Status::of looks the code up through usualText, adds any detail and limits the
 * length. rejectIf builds such a Status and throws it, so a chain of checks ends at the first one
 * that fails and its caller needs a single catch. The tables are filled during static
 * initialisation, so Status::of must not be called from another source file's static initialisers.
 */
#include "authority/status.h"

#include <map>

namespace authority {
namespace {

// Texts that are sent exactly as written, without the rejection prefix. The denials 301 to 303
// belong here although their numbers lie among the rejections: membership of this table, not the
// numeric range, decides whether a text gets the prefix. The literals have to be UTF-8, because
// Status::of decodes them as such.
const std::map<int, const char*> outcomes = {
    {100, "Autorizado o uso da NF-e"},
    {101, "Cancelamento de NF-e homologado"},
    {102, "Inutilização de número homologado"},
    {103, "Lote recebido com sucesso"},
    {104, "Lote processado"},
    {105, "Lote em processamento"},
    {106, "Lote não localizado"},
    {107, "Serviço em Operação"},
    {108, "Serviço Paralisado Momentaneamente (curto prazo)"},
    {109, "Serviço Paralisado sem Previsão"},
    {110, "Uso Denegado"},
    {128, "Lote de Evento Processado"},
    {135, "Evento registrado e vinculado a NF-e"},
    {150, "Autorizado o uso da NF-e, autorização fora de prazo"},
    {151, "Cancelamento de NF-e homologado fora de prazo"},
    {155, "Cancelamento homologado fora de prazo"},
    {301, "Uso Denegado: Irregularidade fiscal do emitente"},
    {302, "Uso Denegado: Irregularidade fiscal do destinatário"},
    {303, "Uso Denegado: Destinatário não habilitado a operar na UF"},
};

// Texts without their common prefix, which usualText puts in front; repeating it here would double
// it in the answer. No code stands in both tables. If one did, the text in outcomes would win,
// because that table is searched first. A check that throws a new code needs an entry here, or its
// answer carries only the generic text.
const std::map<int, const char*> rejections = {
    {201, "Número máximo de numeração a inutilizar ultrapassou o limite"},
    {203, "Emissor não habilitado para emissão da NF-e"},
    {204, "Duplicidade de NF-e"},
    {205, "NF-e está denegada na base de dados da SEFAZ"},
    {206, "NF-e já está inutilizada na Base de dados da SEFAZ"},
    {213, "CNPJ-Base do Emitente difere do CNPJ-Base do Certificado Digital"},
    {215, "Falha no schema XML"},
    {217, "NF-e não consta na base de dados da SEFAZ"},
    {218, "NF-e já está cancelada na base de dados da SEFAZ"},
    {222, "Protocolo de Autorização de Uso difere do cadastrado"},
    {224, "A faixa inicial é maior que a faixa final"},
    {225, "Falha no Schema XML do lote de NFe"},
    {228, "Data de Emissão muito atrasada"},
    {236, "Chave de Acesso com dígito verificador inválido"},
    {241, "Um número da faixa já foi utilizado"},
    {253, "Digito Verificador da chave de acesso composta inválida"},
    {256, "Uma NF-e da faixa já está inutilizada na Base de dados da SEFAZ"},
    {290, "Certificado Assinatura inválido"},
    {292, "Certificado Assinatura sem CNPJ"},
    {297, "Assinatura difere do calculado"},
    {298, "Assinatura difere do padrão do Sistema"},
    {373, "Descrição do primeiro item diferente de NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL"},
    {394, "Nota Fiscal sem a informação do QR-Code"},
    {397, "Parâmetro do QR-Code divergente da Nota Fiscal"},
    {462, "Código Identificador do CSC no QR-Code não cadastrado na SEFAZ"},
    {464, "Código de Hash no QR-Code difere do calculado"},
    {483, "Valor do desconto maior que valor do produto"},
    {491, "O tpEvento informado inválido"},
    {493, "Evento não atende o Schema XML específico"},
    {494, "Chave de Acesso inexistente"},
    {501, "Prazo de cancelamento superior ao previsto na Legislação"},
    {502, "Erro na Chave de Acesso - Campo Id não corresponde à concatenação dos campos correspondentes"},
    {528, "Valor do ICMS difere do produto BC e Alíquota"},
    {531, "Total da BC ICMS difere do somatório dos itens"},
    {532, "Total do ICMS difere do somatório dos itens"},
    {533, "Total da BC ICMS-ST difere do somatório dos itens"},
    {534, "Total do ICMS-ST difere do somatório dos itens"},
    {535, "Total do Frete difere do somatório dos itens"},
    {536, "Total do Seguro difere do somatório dos itens"},
    {537, "Total do Desconto difere do somatório dos itens"},
    {539, "Duplicidade de NF-e com diferença na Chave de Acesso"},
    {556, "Justificativa de entrada em contingência não deve ser informada para tipo de emissão normal"},
    {557, "A Justificativa de entrada em contingência deve ser informada"},
    {562, "Código Numérico informado na Chave de Acesso difere do Código Numérico da NF-e"},
    {563, "Já existe pedido de Inutilização com a mesma faixa de inutilização"},
    {564, "Total do Produto / Serviço difere do somatório dos itens"},
    {572, "Erro Atributo ID do evento não corresponde a concatenação dos campos"},
    {573, "Duplicidade de Evento"},
    {574, "O autor do evento diverge do emissor da NF-e"},
    {580, "O evento exige uma NF-e autorizada"},
    {588, "Não é permitida a presença de caracteres de edição entre as tags da mensagem"},
    {594, "O número de sequencia do evento informado é maior que o permitido"},
    {602, "Total do PIS difere do somatório dos itens sujeitos ao ICMS"},
    {603, "Total do COFINS difere do somatório dos itens sujeitos ao ICMS"},
    {604, "Total do vOutro difere do somatório dos itens"},
    {605, "Total do vServ difere do somatório do vProd dos itens sujeitos ao ISSQN"},
    {606, "Total do vBC do ISS difere do somatório dos itens"},
    {607, "Total do ISS difere do somatório dos itens"},
    {610, "Total da NF difere do somatório dos Valores compõe o valor Total da NF"},
    {613, "Chave de Acesso difere da existente em BD"},
    {629, "Valor do Produto difere do produto Valor Unitário de Comercialização e Quantidade Comercial"},
    {630, "Valor do Produto difere do produto Valor Unitário de Tributação e Quantidade Tributável"},
    {685, "Total do Valor Aproximado dos Tributos difere do somatório dos itens"},
    {703, "Data-Hora de Emissão posterior ao horário de recebimento"},
    {704, "NFC-e com Data-Hora de emissão atrasada"},
    {764, "Solicitada resposta síncrona para Lote com mais de uma NF-e (indSinc=1)"},
    {775, "Modelo da NFC-e diferente de 65"},
    {778, "Informado NCM inexistente"},
    {795, "Total do ICMS desonerado difere do somatório dos itens"},
    {861, "Total do FCP difere do somatório dos itens"},
    {865, "Total dos pagamentos menor que o total da nota"},
    {866, "Ausência de troco quando o valor dos pagamentos informados for maior que o total da nota"},
    {869, "Valor do troco incorreto"},
    {912, "NF-e Substituta inexistente"},
    {913, "NF-e Substituta Denegada ou Cancelada"},
    {915, "Valor total da NF-e Substituta difere do valor da NF-e a ser cancelada"},
    {920, "Tipo de Emissão inválido no Cancelamento por Substituição"},
    {927, "Número do item fora da ordem sequencial"},
};

// Does not fail on an unknown code. For example, 100 gives its text unchanged, 215 gives
// "Rejeição: Falha no schema XML", and 999, which is in neither table, gives "Rejeição: Erro não
// catalogado".
QByteArray usualText(int cStat)
{
    if (outcomes.contains(cStat))
        return outcomes.at(cStat);
    return QByteArray("Rejeição: ") + (rejections.contains(cStat) ? rejections.at(cStat) : "Erro não catalogado");
}

} // namespace

// Keeps the code as given, even when it is in no table. With 215 and the detail abc, the text
// becomes "Rejeição: Falha no schema XML [abc]"; an empty detail adds no brackets.
Status Status::of(int cStat, const QByteArray& detail)
{
    constexpr int longestText = 255;
    QByteArray text = usualText(cStat);
    if (!detail.isEmpty())
        text += " [" + detail + ']';
    // The cut is made on a QString, so it counts UTF-16 units and not bytes: cutting the UTF-8
    // bytes could split an accented letter. The result may therefore take more than 255 bytes.
    // Trimming comes after the cut, which may have left a space at the end. A long detail loses
    // its tail and the closing bracket.
    return {cStat, QString::fromUtf8(text).left(longestText).trimmed().toUtf8()};
}

// Being an ordinary function, it has its arguments evaluated even when nothing is wrong. An
// expression that is valid only after an earlier check has passed therefore belongs in a later
// call, not in the detail of the same one.
void rejectIf(bool wrong, int cStat, const QByteArray& detail)
{
    if (wrong)
        throw Status::of(cStat, detail);
}

} // namespace authority
