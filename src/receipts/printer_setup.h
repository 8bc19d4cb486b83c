// Wiring the printouts and the receipt printer from the station's settings, and the cash drawer.
#pragma once

namespace station {
class TG;
}

namespace receipts {

struct Layout {
    bool duasVias = false; ///< Two copies of the NFC-e's receipt, whatever the setting.
    bool a4 = false;       ///< The A4 page, whatever the setting: only it makes a PDF.
};

/// Call it before anything is printed. It shows its errors and throws none. With "UsarFortes" on, the receipt printer
/// is left as it is, and in SAT mode so is everything else.
void ConfiguraImpressora(station::TG& g, Layout layout = {});

/// After the question, when the station asks one, `travarTeclado` locks the input again. Shows its errors.
void AbreGaveta(station::TG& g, bool travarTeclado = false);
/// For a drawer on a serial port: at start, and after the settings are saved. Shows its errors.
void IniciaGaveta(station::TG& g);

} // namespace receipts
