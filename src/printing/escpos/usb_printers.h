// The USB devices whose kind is certain by their vendor and product ids: printers with the command set they speak, and
// devices that are surely no printer.
#pragma once

#include "printing/printer_settings.h"

#include <optional>

namespace printing {

struct KnownUsbDevice {
    /// Nothing for a device that is not a printer.
    std::optional<TPdvPosPrinterModelo> modelo;
};

std::optional<KnownUsbDevice> knownUsbDevice(quint16 vendor, quint16 product);

} // namespace printing
