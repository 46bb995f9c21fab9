#include "Web.h"

#include "Folders.h"
#include "Globals.h"
#include "Platform.h"

namespace lumi {

QString Site_Address(const QString &page)
{
    QString site = Caption(94);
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
    notice.text = QStringLiteral("Connecting to ") + Caption(94) + QLatin1Char('\n') + page;
    messages.Show_Notice(notice);
    Wait_Seconds(1);
    const QString target = Is_Online() ? Site_Address(page) : Program_Folder() + Caption(95);
    platform().web->Open_Target(target);
    messages.Close_Notice();
}

}  // namespace lumi
