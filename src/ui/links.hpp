#pragma once
// Addresses outside the application.

#include <QUrl>

namespace quintrel::Links {

// The donation page, set when building (QUINTREL_DONATE_URL); made once.
const QUrl& donate();

// Only a complete http(s) address is opened; anything else opens nothing.
bool opensInBrowser(const QUrl& url);

} // namespace quintrel::Links
