#pragma once

#include <QString>

// HTTP GET of a resource into a file or a text. Both calls block until the transfer ends
// (each runs its own event loop and network manager, so they work from any thread) and
// never raise: a failure comes back as a French message. Only http:// is used.
//
// hote: the server, "name" or "name:port" (port 80 by default). url: a path on that server
// ("/img/catalogue.txt") or an absolute "http://" address.
namespace KQZR::InternetUtils {

// Fetches the resource into the file: empty on success, else the error's message. The body
// goes to a temporary file in the same folder, renamed over the file only on success, so a
// failed transfer leaves the file as it was.
QString HttpGetFichier(const QString& hote, const QString& url, const QString& fichier);

// The response body as text, or the error's message when the request failed; reussi (when
// given) tells which.
QString HttpGetTexte(const QString& hote, const QString& url, bool* reussi = nullptr);

// Inactivity limit of a transfer.
constexpr int DelaiHttpMs = 30000;

} // namespace KQZR::InternetUtils
