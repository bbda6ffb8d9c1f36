#pragma once

#include "EngineDataSections.h"
#include "SimEngineParty.h"
#include "SimResponse.h"

#include <QString>
#include <QStringList>

// A simulated engine whose account pages are HTML written with the markers of the engine's section
// of the engine data file, as the page-scraping connectors read them: the inputs, cells and forms
// every such party writes, and the login its login form posts.
//
// Its pages are written in one charset, and the forms and links posted back are read in it, as a
// site's forms come back in the charset of their page: UTF-8, declared in the reply's Content-Type
// header or in a meta element of the page, or Windows-1252 without any declaration (a site of the
// code page's days, whose letters outside it are written as "?").
class SimPageParty : public SimEngineParty
{
public:
    enum class Charset {
        Utf8Header,    // "Content-Type: text/html; charset=utf-8"
        Utf8Meta,      // <meta charset="utf-8">
        Utf8HttpEquiv, // <meta http-equiv="Content-Type" content="text/html; charset=utf-8">
        Windows1252,   // no declaration at all
    };

    SimPageParty(SimEngineModel& model, const QString& prefix, const QString& dataFile, const QString& engineName,
                 Charset charset);

    // The charset of the pages (each party has its own by default; a test may change it).
    Charset charset;

protected:
    // The answer of a page written in the charset, with its declaration; with a route, the
    // model's malformed reply when it names the route (replyOf).
    SimResponse page(const QString& html) const;
    SimResponse page(const QString& route, const QString& html) const;
    // The bytes of the page: its text in the charset, the meta declaration written after "<html>".
    QByteArray pageBytes(const QString& html) const;
    // A form item posted to the party, and a query item of a link it wrote, read in the charset.
    QString bodyText(const SimRequest& request, const QString& name) const;
    QString queryText(const SimRequest& request, const QString& name) const;
    // A value percent-encoded in the charset, as the party writes it into a link.
    QString linkValue(const QString& value) const;

    // A key of the engine's section ("" when missing).
    QString marker(const QString& key) const { return m_section.value(key); }
    // An input between FieldStart and FieldEnd, its type, name (after NameStart) and value (after
    // ValueStart) quoted.
    QString input(const QString& type, const QString& name, const QString& value) const;
    // A table cell between ColumStart ">" and ColumEnd.
    QString cell(const QString& content) const;
    // A form between LoginFormStart and LoginFormEnd that posts to the action (after ActionStart):
    // the inputs joined by sBreak, with a line break before and after them.
    QString form(const QString& action, const QStringList& inputs, const QString& sBreak = QString()) const;
    // The login form: the empty user-name and password inputs the section names
    // (LoginUserNameField, LoginPasswordField), then the inputs given.
    QString loginForm(const QString& action, const QStringList& inputs, const QString& sBreak = QString()) const;
    // Where a login form posts: the action, or the same path on the model's loginFormSite.
    QString loginAction(const QString& action) const;
    // The session of the login a form post carries in those inputs ("" when the model refuses it).
    QString loginSession(const SimRequest& request) const;

    // The text between double quotes, HTML-escaped.
    static QString quoted(const QString& text);

private:
    EngineDataSections::Section m_section;
};
