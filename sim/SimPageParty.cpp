#include "SimPageParty.h"

#include "SimRequest.h"

SimPageParty::SimPageParty(SimEngineModel& model, const QString& prefix, const QString& dataFile,
                           const QString& engineName)
    : SimEngineParty(model, prefix), m_section(EngineDataSections::read(dataFile).value(engineName))
{}

QString SimPageParty::quoted(const QString& text)
{
    return QLatin1Char('"') + text.toHtmlEscaped() + QLatin1Char('"');
}

QString SimPageParty::input(const QString& type, const QString& name, const QString& value) const
{
    return marker(QStringLiteral("FieldStart")) + QStringLiteral(" type=") + quoted(type) + QLatin1Char(' ') +
           marker(QStringLiteral("NameStart")) + quoted(name) + QLatin1Char(' ') +
           marker(QStringLiteral("ValueStart")) + quoted(value) + marker(QStringLiteral("FieldEnd"));
}

QString SimPageParty::cell(const QString& content) const
{
    return marker(QStringLiteral("ColumStart")) + QLatin1Char('>') + content + marker(QStringLiteral("ColumEnd"));
}

QString SimPageParty::form(const QString& action, const QStringList& inputs, const QString& sBreak) const
{
    return marker(QStringLiteral("LoginFormStart")) + QStringLiteral(" method=\"post\" ") +
           marker(QStringLiteral("ActionStart")) + quoted(action) + marker(QStringLiteral("ActionEnd")) +
           QStringLiteral("\r\n") + inputs.join(sBreak) + QStringLiteral("\r\n") +
           marker(QStringLiteral("LoginFormEnd")) + QStringLiteral("\r\n");
}

QString SimPageParty::loginForm(const QString& action, const QStringList& inputs, const QString& sBreak) const
{
    return form(
        action,
        QStringList{input(QStringLiteral("text"), marker(QStringLiteral("LoginUserNameField")), QString()),
                    input(QStringLiteral("password"), marker(QStringLiteral("LoginPasswordField")), QString())} +
            inputs,
        sBreak);
}

QString SimPageParty::loginSession(const SimRequest& request) const
{
    return model().login(QString::fromUtf8(request.bodyItem(marker(QStringLiteral("LoginUserNameField")))),
                         QString::fromUtf8(request.bodyItem(marker(QStringLiteral("LoginPasswordField")))));
}
