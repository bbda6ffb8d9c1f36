#pragma once

#include <QString>
#include <QUrl>

// The publisher's addresses the program shows or opens. They are settings without a user
// interface: values of the preferences key that override built-in defaults.
namespace PublisherSettings {

// A value of the preferences key, trimmed of white space; the fallback when it is missing or empty.
QString setting(const QString& sName, const QString& sFallback);

// "https://", the host (with an optional port) that the setting names, and the path. A setting that
// is no plain host name is logged under the label and the default host is used.
QUrl address(const QString& sSettingName, const QString& sDefaultHost, const QString& sPath, const QString& sLabel);

// The support e-mail address named in error messages (value SupportEmail).
QString supportEmail();

// The online tutorial: /knowledgebase/quorlen/index.html on the knowledge-base web site (value
// KnowledgeBaseHost).
QString tutorialPage();

// The maker's web site, its page of engines to sign up with (/ppcengines.html), its support page
// and the user guide, all on the host of the value WebSiteHost.
QString webSite();
QString enginesPage();
QString supportPage();
QString userGuide();
// The sign-up overview page (value SignUpPage, a whole address); "" when none is set, and the
// engines page is used.
QString signUpPage();

} // namespace PublisherSettings
