/*
 * Writes the HTML of a simulated engine from the markers in its data section and reads back what
 * the forms and links on it send. Text stays a QString while a page is put together and becomes
 * bytes in pageBytes(), the last step before the response. In the other direction, request items
 * arrive as percent-decoded bytes and are turned into text by the same charset member. Changing
 * that member between writing a page and reading its post would garble letters outside ASCII.
 */
#include "SimPageParty.h"

#include "AnsiCodePage.h"
#include "SimRequest.h"

#include <QUrl>

SimPageParty::SimPageParty(SimEngineModel& model, const QString& prefix, const QString& dataFile,
                           const QString& engineName, Charset charset)
    : SimEngineParty(model, prefix), charset(charset), m_section(EngineDataSections::read(dataFile).value(engineName))
{}

QByteArray SimPageParty::pageBytes(const QString& html) const
{
    if (charset == Charset::Windows1252)
        return AnsiCodePage::encode(html);
    QString text = html;
    const QString meta = charset == Charset::Utf8Meta ? QStringLiteral("<meta charset=\"utf-8\">")
                         : charset == Charset::Utf8HttpEquiv
                             ? QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">")
                             : QString();
    if (!meta.isEmpty()) {
        const qsizetype open = text.indexOf(QLatin1String("<html>"), 0, Qt::CaseInsensitive);
        // The 6 is the length of "<html>". A tag with attributes does not match, and the
        // declaration then goes to the very start of the text.
        text.insert(open < 0 ? 0 : open + 6, meta);
    }
    return text.toUtf8();
}

SimResponse SimPageParty::page(const QString& html) const
{
    return SimResponse(200, pageBytes(html),
                       charset == Charset::Utf8Header ? QStringLiteral("text/html; charset=utf-8")
                                                      : QStringLiteral("text/html"));
}

SimResponse SimPageParty::page(const QString& route, const QString& html) const
{
    SimResponse response = page(html);
    // Runs on the encoded bytes, after the declaration is in place; the status and Content-Type of
    // the normal page stay.
    response.body = replyOf(route, response.body);
    return response;
}

namespace {

QString textIn(SimPageParty::Charset charset, const QByteArray& bytes)
{
    return charset == SimPageParty::Charset::Windows1252 ? AnsiCodePage::decode(bytes) : QString::fromUtf8(bytes);
}

} // namespace

QString SimPageParty::bodyText(const SimRequest& request, const QString& name) const
{
    return textIn(charset, request.bodyItem(name));
}

QString SimPageParty::queryText(const SimRequest& request, const QString& name) const
{
    return textIn(charset, request.queryItem(name));
}

// The counterpart of queryText(): "é" becomes %E9 in Windows-1252 and %C3%A9 in UTF-8. A plus sign
// is written as %2B, so reading it back does not turn it into a space.
QString SimPageParty::linkValue(const QString& value) const
{
    return QString::fromLatin1(
        QUrl::toPercentEncoding(charset == Charset::Windows1252 ? AnsiCodePage::encode(value) : value.toUtf8()));
}

// Escaping turns a double quote in the text into an entity, so a value cannot end its attribute
// early.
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
    // The content goes in unescaped so that it can hold inputs or links; plain text has to be
    // escaped by the caller.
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
        loginAction(action),
        QStringList{input(QStringLiteral("text"), marker(QStringLiteral("LoginUserNameField")), QString()),
                    input(QStringLiteral("password"), marker(QStringLiteral("LoginPasswordField")), QString())} +
            inputs,
        sBreak);
}

QString SimPageParty::loginAction(const QString& action) const
{
    const QString& site = model().faults.loginFormSite;
    // Only an action starting with "/" is moved to the other site; one that is already a full
    // address stays as it is.
    return site.isEmpty() || !action.startsWith(QLatin1Char('/')) ? action : site + action;
}

QString SimPageParty::loginSession(const SimRequest& request) const
{
    // Uses the same section keys as loginForm(), so the names read here match the inputs written
    // there. A missing input is passed on as an empty text.
    return model().login(bodyText(request, marker(QStringLiteral("LoginUserNameField"))),
                         bodyText(request, marker(QStringLiteral("LoginPasswordField"))));
}
