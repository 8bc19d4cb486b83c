// What the tour's sales share: ringing up at the sale screen, and reading back what a closed sale left behind.
#pragma once

#include "data/sale/registro_venda.h"

#include <QString>

#include <functional>
#include <vector>

namespace demo {
struct Product;
}

namespace tour {

class Visit;

/// Prints the title of a step as it starts.
void step(const QString& title);

/// The sale on the screen, by its key, and how many documents stood at the authority or the SAT device before it.
struct Paying {
    QString identifier;
    size_t documentsBefore;
};

Paying payingTheScreensSale(const Visit&);
/// F5 and the products, which must come to `total`.
Paying ringUp(Visit&, const std::vector<demo::Product>& products, const QString& total);
/// From the main menu to the sale screen, for `sell`, and back.
void atTheSaleScreen(Visit&, const std::function<void()>& sell);
/// At the main menu, once the authority is back: the pass that the menu's timer would start in a few minutes.
void runContingencyPass(Visit&);

/// From the main menu, the day's cash summary and F10 to print it, which must hold `expected`; returns the print.
QString printDaySummary(Visit&, const QString& look, const QStringList& expected);

/// A document that stands, at the authority or at the SAT device.
struct Standing {
    QString key;
    int number = 0;
    QString total; ///< as the XML writes it, "40.00"
    QByteArray xml;
};
/// In the order of their issue: the station is in one mode, so one of the two holds them all.
std::vector<Standing> standingDocuments(const Visit&);

/// The sale has closed with one more document standing, of `total` (as the XML writes it), and has left the local
/// files with whatever they write back. Returns the sale as the database has it, and its document.
std::pair<data::RegistroVenda, Standing> requireSold(Visit&, const Paying&, const QString& total);
/// The sale, as the database has it now.
data::RegistroVenda storedSale(const Visit&, const QString& identifier);

/// The sale's one card row: confirmed, for the whole amount, through `network`.
void requireCardRow(const data::RegistroVenda& sale, Currency amount, const QString& network);

} // namespace tour
