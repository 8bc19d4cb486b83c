/*
 * Creates libcurl objects that free themselves, and turns a failed creation into `std::bad_alloc`.
 */
#include "platform/curl.h"

#include <QList>

namespace platform::curl {

Handle makeHandle()
{
    // Runs once, before the first handle exists.
    static const CURLcode initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
    Handle handle(initialised == CURLE_OK ? curl_easy_init() : nullptr);
    if (!handle)
        throw std::bad_alloc();
    curl_easy_setopt(handle.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle.get(), CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    return handle;
}

List makeList(const QList<QByteArray>& lines)
{
    List list;
    for (const QByteArray& line : lines) {
        curl_slist* head = curl_slist_append(list.get(), line.constData());
        if (!head)
            throw std::bad_alloc();
        // Appending returns the same head for a list that has one; resetting to it would free the
        // list in use.
        if (!list)
            list.reset(head);
    }
    return list;
}

} // namespace platform::curl
