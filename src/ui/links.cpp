// The links the window opens.

#include "ui/links.hpp"

namespace quintrel::Links {

const QUrl& donate()
{
    static const QUrl url(QStringLiteral(QUINTREL_DONATE_URL), QUrl::StrictMode);
    return url;
}

bool opensInBrowser(const QUrl& url)
{
    return url.isValid() && (url.scheme() == "https" || url.scheme() == "http") && !url.host().isEmpty();
}

} // namespace quintrel::Links
