#pragma once

#include <QString>

// One web site (listing) of a FindWhat account as the engine's listings reply gives it.
class clsWebSiteInfo
{
public:
    QString WebSite_ID; // the engine's id of the web site
    QString URL;        // the web site's URL
};
