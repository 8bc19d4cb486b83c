// The NFC-e's closing, for the routines of this folder that already hold the `IssuingLock`.
#pragma once

#include "issuing/message.h"

namespace issuing {

/// The additional information that the NFC-e carries and its receipt prints.
QString nfceMessage(const MessageParts& parts);

/// `GerarXMLVenda_NFCe` without its frame: a failure throws.
void closeNFCeSale(station::TG& g, const Fechamento& fechamento);

} // namespace issuing
