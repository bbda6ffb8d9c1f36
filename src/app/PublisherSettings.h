#pragma once

#include <QString>

// The publisher's addresses the program shows or opens. They are settings without a user
// interface: values of the preferences key that override built-in defaults.
namespace PublisherSettings {

// The support e-mail address named in error messages (value SupportEmail).
QString supportEmail();
// The online tutorial: the path /knowledgebase/quorlen/index.html on the knowledge-base web site
// (value KnowledgeBaseHost, a host name with an optional port), always over HTTPS.
QString tutorialPage();

} // namespace PublisherSettings
