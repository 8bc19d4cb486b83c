// Writing and reading an NFC-e must cost time in proportion to its size: 25 times the items, about 25 times the time.
#include "figures/figures.h"
#include "nfe/document_reader.h"
#include "nfe/document_writer.h"
#include "sample_note/sample_note.h"

namespace {

using namespace nfe;

TNFe saleOf(int items)
{
    TNFe sale;
    sample_note::fill(sale, 123, items);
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
    // A reader that stopped early would look fast, so a wrong count of items throws and ends the
    // measurement.
    if (sale.det.size() != items)
        throw std::runtime_error("The document lost items.");
}

void compare(const std::string& name, const std::function<void()>& small, const std::function<void()>& large)
{
    // Both sizes go into one call, and the medians come back in the order given: the 20 items
    // first, the 500 second.
    const auto times = figures::medianMilliseconds({small, large});
    figures::print(name + "20_ms", times[0]);
    figures::print(name + "500_ms", times[1]);
    // With 2 ms for the small note and 50 ms for the large, this prints 25, which is growth in
    // proportion to the items.
    figures::print(name + "500_over_" + name + "20", times[1] / times[0]);
}

} // namespace

int main()
{
    TNFe small = saleOf(20);
    TNFe large = saleOf(500);
    // Both texts are made once, before any timing, so the reading figures hold no writing.
    const QString smallXml = write(small);
    const QString largeXml = write(large);
    compare(
        "write", [&] { write(small); }, [&] { write(large); });
    compare(
        "read", [&] { read(smallXml, 20); }, [&] { read(largeXml, 500); });
}
