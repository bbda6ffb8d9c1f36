/*
 * Answers keyword suggestion requests for the engines listed in the data file. install() adds a
 * route for an engine whose query leaves a place for the keyword; its handler asks SuggestModel
 * which kind of answer the keyword gets, and answerPage() builds the page from the section's
 * markers. The model is held by reference and read per request, so it has to outlive the party,
 * and changes to it show in the next answer.
 */
#include "SuggestParty.h"

#include "AnsiCodePage.h"
#include "SimServer.h"

using namespace EngineDataSections;

void SuggestModel::setSuggestions(const QString& keyword, const QList<SimSuggestion>& suggestions)
{
    m_suggestions.insert(keyword.toLower(), suggestions);
}

QList<SimSuggestion> SuggestModel::suggestions(const QString& keyword) const
{
    const auto it = m_suggestions.constFind(keyword.toLower());
    // An empty list that was set counts as an entry and gives a page without suggestions; the five
    // made ones are for keywords with no entry.
    if (it != m_suggestions.constEnd())
        return *it;
    return {{keyword, QStringLiteral("5120")},
            {QStringLiteral("cheap ") + keyword, QStringLiteral("2048")},
            {keyword + QStringLiteral(" online"), QStringLiteral("1024")},
            {QStringLiteral("best ") + keyword, QStringLiteral("512")},
            {keyword + QStringLiteral(" sale"), QStringLiteral("256")}};
}

void SuggestModel::clear()
{
    m_pages.clear();
    m_suggestions.clear();
}

SuggestParty::SuggestParty(const QString& dataFile, const SuggestModel& model)
    : m_sections(EngineDataSections::read(dataFile)), m_model(model)
{}

QByteArray SuggestParty::page(const QString& section, const QString& keyword) const
{
    return answerPage(section, keyword, SuggestModel::Good);
}

QByteArray SuggestParty::answerPage(const QString& section, const QString& keyword, SuggestModel::Page kind) const
{
    const Section s = m_sections.value(section);
    auto k = [&s](const char* key) { return s.value(QLatin1String(key)); };
    QList<SimSuggestion> suggestions = m_model.suggestions(keyword);
    // A, B, C becomes A, B, A, C, the count repeated along with the keyword. With a single
    // suggestion the copy goes to position 1.
    if (kind == SuggestModel::DuplicateKeyword && !suggestions.isEmpty())
        suggestions.insert(qMin<qsizetype>(2, suggestions.size()), suggestions.first());
    QString html = QStringLiteral("<html><head><title>Keyword suggestions for ") + keyword.toHtmlEscaped() +
                   QStringLiteral("</title></head><body>\n<p>Searches last month</p>\n") + k("SuggestStartString") +
                   QStringLiteral("\n<table>\n");
    for (qsizetype i = 0; i < suggestions.size(); ++i) {
        // Index 1 is the second suggestion. A plain cell replaces its opening count marker, while
        // its closing marker stays.
        const bool countMarked = !(kind == SuggestModel::MissingInnerMarkers && i == 1);
        html += k("SuggestSectionStart") + (countMarked ? k("beginCountSection") : QStringLiteral("<td>")) +
                suggestions[i].count.toHtmlEscaped() + k("endCountSection") + k("begineKeywordSection") +
                suggestions[i].keyword.toHtmlEscaped() + k("endKeywordSection") + k("SuggestSectionEnd") +
                QLatin1Char('\n');
    }
    html += QStringLiteral("</table>\n") + k("SuggestEndString") + QStringLiteral("\n</body></html>\n");
    return AnsiCodePage::encode(html);
}

void SuggestParty::install(SimServer& server)
{
    const Section listed = m_sections.value(QStringLiteral("KeywordBuilder"));
    // Entries are numbered from 1 and the first gap ends the list: with 1, 2 and 4, the last is
    // not reached.
    for (int i = 1; listed.contains(QString::number(i)); ++i) {
        const QString section = listed.value(QString::number(i));
        const QString query = m_sections.value(section).value(QStringLiteral("QuerySuggest1"));
        // An engine without a place for the keyword is passed over, and the numbers after it are
        // still read.
        if (!query.contains(placeholder))
            continue;
        const QString item = openItem(query);
        // section and item are captured by value because they end with this turn of the loop, long
        // before a request arrives.
        server.addRoute(QString(), pathOf(query), [this, section, item](const SimRequest& r) {
            const QString keyword = QString::fromUtf8(r.queryItem(item));
            switch (m_model.page(keyword)) {
            case SuggestModel::EmptyBody:
                return SimResponse(200);
            case SuggestModel::ServerError:
                return SimResponse(500, QByteArrayLiteral("<html><body>Internal Server Error</body></html>"));
            default:
                return SimResponse(200, answerPage(section, keyword, m_model.page(keyword)));
            }
        });
    }
}
