// The bands of the A4 receipt: which there are and what they say. Painting them is the band report's business.
#pragma once

#include "printing/danfe/danfe.h"
#include "printing/page/band_report.h"

namespace printing {

inline constexpr int a4BandWidth = 718;

std::vector<Band> a4Bands(const TPdvNFeDANFCEClass& settings, const nfe::TNFe& document);

} // namespace printing
