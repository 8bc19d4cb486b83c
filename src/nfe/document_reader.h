// Reads the XML of an NF-e or NFC-e, signed or authorised, back into its model.
#pragma once

#include "nfe/document.h"
#include "nfe/xml/group_reader.h"

namespace nfe {

class TNFeR {
public:
    explicit TNFeR(TNFe& document) : NFe(document) {}

    TNFe& NFe;
    /// Its `Arquivo` is the text to read. Leave its character references as they are: each field decodes its own.
    TLeitor Leitor;

    /// A group that the text lacks stays as it was in the document. Throws `EPdvDFeException` without an Id or a
    /// version, and `ConversionError` for a malformed date or item number.
    void LerXml();
};

} // namespace nfe
