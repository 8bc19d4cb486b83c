// Ownership of libcurl's objects, for the mail and the web services. Link CURL::libcurl to use it.
#pragma once

#include <QByteArray>

#include <curl/curl.h>

#include <memory>

namespace platform::curl {

struct Release {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
    void operator()(curl_mime* mime) const { curl_mime_free(mime); }
};

using Handle = std::unique_ptr<CURL, Release>;
using List = std::unique_ptr<curl_slist, Release>;
using Mime = std::unique_ptr<curl_mime, Release>;

/// A handle that is safe in any thread and takes TLS 1.2 or later.
Handle makeHandle();

List makeList(const QList<QByteArray>& lines);

} // namespace platform::curl
