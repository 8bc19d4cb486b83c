// Writing and reading an NFC-e must cost time in proportion to its size: 25 times the items, about 25 times the time.
#include "figures/figures.h"
#include "nfe/document_reader.h"
#include "nfe/document_writer.h"

namespace {

using namespace nfe;

TNFe saleOf(int items)
{
    TNFe sale;
    sale.infNFe.Versao = 4;
    sale.ide = {
        .cUF = 35, .cNF = 5032027, .natOp = u"VENDA"_s, .mod = 65, .serie = 1, .nNF = 123, .dEmi = {2027, 3, 5}};
    sale.emit.CNPJCPF = u"11222333000181"_s;
    for (int number = 1; number <= items; ++number) {
        TDetCollectionItem& item = sale.det.New();
        item.prod = {.cProd = QString::number(number),
                     .nItem = number,
                     .cEAN = u"7891000100103"_s,
                     .xProd = u"PÃO DE AÇÚCAR & CIA 500 G"_s,
                     .NCM = u"19059090"_s,
                     .CFOP = u"5102"_s,
                     .uCom = u"UN"_s,
                     .qCom = 2_brl,
                     .vUnCom = 4.95,
                     .vProd = 9.90_brl,
                     .uTrib = u"UN"_s,
                     .qTrib = 2_brl,
                     .vUnTrib = 4.95};
        item.imposto.ICMS = {.modBC = dbiValorOperacao, .vBC = 9.90_brl, .pICMS = 18_brl, .vICMS = 1.78_brl};
        item.imposto.PIS.CST = pis99;
        item.imposto.COFINS.CST = cof99;
    }
    return sale;
}

QString write(TNFe& sale)
{
    TNFeW writer(sale);
    writer.GerarXml();
    return writer.Gerador.ArquivoFormatoXML;
}

void read(const QString& xml, size_t items)
{
    TNFe sale;
    TNFeR reader(sale);
    reader.Leitor.Arquivo = xml;
    reader.LerXml();
    if (sale.det.size() != items)
        throw std::runtime_error("The document lost items.");
}

void compare(const std::string& name, const std::function<void()>& small, const std::function<void()>& large)
{
    const auto times = figures::medianMilliseconds({small, large});
    figures::print(name + "20_ms", times[0]);
    figures::print(name + "500_ms", times[1]);
    figures::print(name + "500_over_" + name + "20", times[1] / times[0]);
}

} // namespace

int main()
{
    TNFe small = saleOf(20);
    TNFe large = saleOf(500);
    const QString smallXml = write(small);
    const QString largeXml = write(large);
    compare(
        "write", [&] { write(small); }, [&] { write(large); });
    compare(
        "read", [&] { read(smallXml, 20); }, [&] { read(largeXml, 500); });
}
