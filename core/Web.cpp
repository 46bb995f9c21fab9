/*
 * Builds addresses on the site named by caption 94 and opens pages through the platform's web and
 * message seams, falling back to the offline page named by caption 95 in the program folder, and
 * reporting the address when nothing opens.
 */
#include "Web.h"

#include "Folders.h"
#include "Globals.h"
#include "Platform.h"

namespace lumi {

QString Site_Address(const QString &page)
{
    QString site = Caption(94);
    // Stripping both sides lets one "/" join them: a site ending in "/" with page "/updates/x"
    // gives the site, "/", "updates/x"; an empty page gives the site alone.
    while (site.endsWith(QLatin1Char('/')))
        site.chop(1);
    QString path = page;
    while (path.startsWith(QLatin1Char('/')))
        path.remove(0, 1);
    return path.isEmpty() ? site : site + QLatin1Char('/') + path;
}

bool Is_Online()
{
    return platform().network->Is_Online();
}

void Open_Web_Page(const QString &page)
{
    MessageSeam &messages = *platform().messages;
    Notice notice;
    notice.heightTwips = 2000;
    notice.fontSize = 10;
    notice.text = Caption(372) + QLatin1Char(' ') + Caption(94) + QLatin1Char('\n') + page;
    messages.Show_Notice(notice);
    // The notice stays up for this second before anything opens.
    Wait_Seconds(1);
    const QString address = Site_Address(page);
    WebSeam &web = *platform().web;
    // The site when it answers, else (or when no browser opens it) the
    // offline page; when nothing opens, the address is said.
    const bool opened = (Is_Online() && web.Open_Target(address)) || web.Open_Target(Program_Folder() + Caption(95));
    // Closed before any message box is shown.
    messages.Close_Notice();
    if (!opened)
        Report_Unopened_Page(address);
}

void Report_Unopened_Page(const QString &address)
{
    Message_Box(Caption(373) + QStringLiteral("\n\n") + address, Default_Title(), Buttons::Ok, Icon::Exclamation);
}

}  // namespace lumi
