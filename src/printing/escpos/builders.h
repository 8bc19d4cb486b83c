// The commands with parameters, in each dialect. models.cpp says which model speaks which.
#pragma once

#include "printing/escpos/command_set.h"

namespace printing::builders {

using Printer = const TPdvPosPrinter&;

QByteArray epsonStyle(Printer, FontStyle, bool on);
QByteArray customStyle(Printer, FontStyle, bool on);
QByteArray sunmiStyle(Printer, FontStyle, bool on);

QByteArray epsonDrawer(Printer, int drawer);
QByteArray starDrawer(Printer, int drawer);
QByteArray bematechDrawer(Printer, int drawer);
QByteArray voxDrawer(Printer, int drawer);

QByteArray epsonBarcode(Printer, const QString& tag, const QByteArray& code);
/// For printers that choose the Code 128 subset themselves.
QByteArray subsetlessBarcode(Printer, const QString& tag, const QByteArray& code);
QByteArray darumaBarcode(Printer, const QString& tag, const QByteArray& code);

QByteArray epsonQrCode(Printer, const QByteArray& data);
QByteArray sunmiQrCode(Printer, const QByteArray& data);
QByteArray customQrCode(Printer, const QByteArray& data);
QByteArray dieboldQrCode(Printer, const QByteArray& data);
QByteArray datecsQrCode(Printer, const QByteArray& data);
QByteArray zjiangQrCode(Printer, const QByteArray& data);
QByteArray bematechQrCode(Printer, const QByteArray& data);
QByteArray voxQrCode(Printer, const QByteArray& data);
QByteArray darumaQrCode(Printer, const QByteArray& data);

QByteArray epsonRegion(Printer);
QByteArray epsonPosition(Printer, int x, int y);

QByteArray epsonRaster(Printer, const Raster&);
QByteArray columnRaster(Printer, const Raster&);
QByteArray columnRasterWithoutFeeds(Printer, const Raster&);

/// Refuses key codes that the printer cannot store a logo under.
using ValidarKeyCodes = std::function<void(const TPdvConfigLogo&)>;
void requirePrintableKeys(const TPdvConfigLogo&);
ValidarKeyCodes requireFirstKey(const QString& maker);
/// Gives the model the printing, storing and erasing of logos by key codes.
void useEpsonLogos(TPdvPosPrinterClass&, const ValidarKeyCodes&);
void useBematechLogos(TPdvPosPrinterClass&);
QByteArray dieboldLogo(Printer);

} // namespace printing::builders
