#pragma once
// Pages of the vendor's web site, or the local offline page.

#include <QString>

namespace lumi {

// Caption 94 and a page joined by exactly one "/" ("/updates/x" and
// "subjects.htm" both work).
QString Site_Address(const QString &page);
bool Is_Online();
// Shows the connecting notice for a second, then opens the page of the site,
// or the offline page of the program folder when the site cannot be reached
// or opened; when neither opens, says so with the page's address.
void Open_Web_Page(const QString &page);
// Tells the user that a page did not open, with its address to type.
void Report_Unopened_Page(const QString &address);

}  // namespace lumi
