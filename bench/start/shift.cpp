/*
 * Drives the whole program by key presses through a number of sales and reports its progress on
 * standard output. The order of the lines is a contract with the process that reads them: ready,
 * scanned, then the peak of memory. `std::endl` flushes each one, so that the reader's clock does
 * not wait for a full buffer.
 */
#include "shift.h"

#include "cashier/cashier.h"
#include "demo/shop.h"
#include "sale/screen/sale_screen.h"
#include "shell/program.h"

#include <fstream>
#include <iostream>

namespace bench {
namespace {

constexpr int itemsInSale = 10;
constexpr int salesBetweenSearches = 20;

/// Unlike getrusage's, this figure owes nothing to the process that started us.
double peakMegabytes()
{
    std::ifstream status("/proc/self/status");
    for (std::string word; status >> word;) {
        // The number after the label is in kB, so 204800 gives 200 megabytes.
        if (double kilobytes = 0; word == "VmHWM:" && status >> kilobytes)
            return kilobytes / 1024;
    }
    throw platform::Error(u"The kernel does not tell the peak of memory."_s);
}

/// Products from all over the catalogue, and a search that has to read the whole of it.
void roamCatalogue(driver::Driver& keys, int sale)
{
    // Starts at 1 because `workShift` has already scanned one item of this sale.
    for (int item = 1; item < itemsInSale; ++item) {
        // Sale 1, item 1 gives 11 * 7919 = 87109 before the remainder, and item 2 lands 7919
        // places further on, wrapping at the catalogue's end.
        const int place = (sale * itemsInSale + item) * 7919 % demo::largeShop.generatedProducts;
        cashier::scan(keys, demo::produto::generated(place));
    }
    if (sale % salesBetweenSearches == 0) {
        keys.press(Qt::Key_F2);
        keys.expectWindow(u"Consulta Preço do Produto"_s);
        keys.enter(u"carioca"_s);
        keys.press(Qt::Key_F8);
    }
}

} // namespace

void workShift(int sales)
{
    shell::Program program;
    driver::Driver keys([](const QString& problem) { qFatal("%s", qPrintable(problem)); });
    keys.start([&] { program.run(); });
    cashier::logIn(keys, demo::usuario::gerente);
    keys.press(Qt::Key_F2);
    cashier::enterSale(keys);
    std::cout << "ready" << std::endl;

    for (int sale = 0; sale < sales; ++sale) {
        cashier::openSale(keys);
        cashier::scan(keys, demo::produto::arroz);
        // The first sale holds this single item; later ones also roam the catalogue.
        if (sale == 0)
            std::cout << "scanned" << std::endl;
        else
            roamCatalogue(keys, sale);
        cashier::openPayment(keys);
        keys.press(Qt::Key_F2);
        keys.expectWindow<sale::Tfrm_Venda>();
    }
    keys.press(Qt::Key_F8);
    cashier::leaveProgram(keys);
    std::cout << peakMegabytes() << std::endl;
}

} // namespace bench
