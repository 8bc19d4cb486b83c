#include "printing/escpos/usb_printers.h"

namespace printing {

std::optional<KnownUsbDevice> knownUsbDevice(quint16 vendor, quint16 product)
{
    struct Entry {
        quint16 vendor, product;
        std::optional<TPdvPosPrinterModelo> modelo;
    };
    // From the public USB id list. A USB-serial adapter is left out on purpose: a serial printer may stand behind it.
    static constexpr Entry table[] = {
        {0x04b8, 0x0202, ppEscPosEpson}, // Epson's receipt printers' interface card UB-U05 (TM-T88IV, TM-T70)
        {0x04b8, 0x0e03, ppEscPosEpson}, // Epson TM-T20
        {0x12d1, 0x1001, std::nullopt},  // Huawei HSDPA modem
        {0x2341, 0x0043, std::nullopt},  // Arduino Uno R3
    };
    for (const Entry& entry : table) {
        if (entry.vendor == vendor && entry.product == product)
            return KnownUsbDevice{entry.modelo};
    }
    return std::nullopt;
}

} // namespace printing
