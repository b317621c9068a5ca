// Opening a web link from the GUI in the desktop's browser: only http and
// https links, handed to xdg-open as its one argument (started directly with
// an argument vector, never through a shell).
#pragma once

#include <functional>
#include <string>
#include <vector>

// How the opener is started: the argument vector; the process id or -1.
// Tests put a recorder here.
using LinkSpawner = std::function<int(const std::vector<std::string>& argv)>;
LinkSpawner& linkSpawner();

// True for "http://..." and "https://..." (scheme in any case) with
// something after the scheme and no control character or blank.
bool isWebLink(const std::string& link);

// Hands a web link to the opener; false (nothing started) for any other text
// or when the opener did not start. The opener is reaped when it ends.
bool openLink(const std::string& link);

// A web link that carries a secret: every local user sees a program's
// command line, so the link goes into the page `pagePath` (saved whole,
// 0600, in a folder that should be the user's alone), which sends the browser
// on to it at once, and the opener is handed only "file://<pagePath>". The
// web page receives the link as it stands. False for a text that is not a
// web link, a page that cannot be saved or an opener that did not start.
bool openPrivateLink(const std::string& link, const std::string& pagePath);
// The page's text for `link` (its HTML, the link escaped for an attribute).
std::string privateLinkPage(const std::string& link);

// One value of a web address's query, percent-encoded byte by byte: all but
// the letters, the digits and "-", ".", "_", "~" become "%XX", so that no
// '&', '=', blank or double-byte character of the value can change the
// address around it. The bytes are the program's own (code page 936).
std::string queryValue(const std::string& value);
