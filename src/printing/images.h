// Pictures in the bit formats of receipt printers, and bar codes as pictures.
#pragma once

#include "platform/error.h"

#include <QByteArray>
#include <QStringList>

class QImage;

namespace printing {

class EPdvImage : public platform::Error {
    using Error::Error;
};

/// Rows from the top, each a whole number of bytes; the highest bit is the leftmost dot, and 1 prints.
struct Raster {
    QByteArray bytes;
    int width = 0;
    int height = 0;
    bool operator==(const Raster&) const = default;
};

bool VerificarBMP(QByteArrayView bmp, bool exigirMonocromatico);
/// Throws `EPdvImage` for anything but a whole 1-bit BMP.
Raster ConverterBMPMonoParaRaster(QByteArrayView bmp, bool inverter);
/// A dot for each pixel brighter than `limiar`; with `inverter`, for each of the others.
Raster ConverterBitmapParaRaster(const QImage& imagem, bool inverter, int limiar);
/// From lines of "1" and "0"; the first gives the width.
Raster ConverterAscIIParaRaster(const QStringList& linhas);
QStringList RasterStrToAscII(const Raster& raster, bool inverter);
/// Horizontal bands, each as its columns from the left with the highest bit on top. Zero bytes a band gives one band.
QByteArrayList ConverterRasterParaColunas(const Raster& raster, int bytesPorBanda);

enum class QrEncoding { Utf8, Utf8WithBom };

/// Error level L, one pixel a module, and a quiet zone of one.
QImage DesenharQRCode(const QString& dados, QrEncoding codificacao);
/// Subset A, one pixel a module and one high, without quiet zones.
QImage drawCode128(const QString& text);
/// Several pixels for each one, so that the viewer or the printer that enlarges a code does not blur its edges.
QImage sharpened(const QImage& code);

} // namespace printing
