#pragma once

#include "EngineDataSections.h"
#include "SimEngineParty.h"

#include <QString>
#include <QStringList>

// A simulated engine whose account pages are HTML written with the markers of the engine's section
// of the engine data file, as the page-scraping connectors read them: the inputs, cells and forms
// every such party writes, and the login its login form posts.
class SimPageParty : public SimEngineParty
{
public:
    SimPageParty(SimEngineModel& model, const QString& prefix, const QString& dataFile, const QString& engineName);

protected:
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
    // The session of the login a form post carries in those inputs ("" when the model refuses it).
    QString loginSession(const SimRequest& request) const;

    // The text between double quotes, HTML-escaped.
    static QString quoted(const QString& text);

private:
    EngineDataSections::Section m_section;
};
